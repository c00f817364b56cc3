// kestrova_screens: draws every form and control of the screens libraries
// offscreen, in the light and in the dark theme, into
// <folder>/<form>-claro.png and <folder>/<form>-oscuro.png (folder: the first
// argument, build/screens by default), so the screens can be looked at
// without a display. Ends with 1 when a drawing comes out empty.
//
// A new form joins by adding one line to Pantallas(): its name and how to
// build it as the program does (filled and themed), not yet shown.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uTema.h"
#include "ui/uformbase.h"
#include "ui/uinputquery.h"
#include "ui/ukeyboard.h"

namespace {

struct TPantalla {
  std::string nombre;
  std::function<std::unique_ptr<QWidget>()> crear;
};

// A control shown alone: on a themed panel of the given width, as a form
// holding it would show it.
template <typename Control>
std::unique_ptr<QWidget> Muestra(int ancho, const std::function<void(Control&)>& preparar) {
  auto w = std::make_unique<QWidget>();
  w->setFixedWidth(ancho);
  auto* capas = new QVBoxLayout(w.get());
  capas->setContentsMargins(16, 16, 16, 16);
  auto* control = new Control(w.get());
  capas->addWidget(control);
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  preparar(*control);
  AplicarTema(w.get());
  return w;
}

std::vector<TPantalla> Pantallas() {
  std::vector<TPantalla> p;
  p.push_back({"Tfrmmessagedlg", [] {
                 return PrepararMessageDlg("Confirmar", "¿Desea cerrar la caja del turno actual?", mtConfirmation,
                                           mbYes | mbNo, true);
               }});
  p.push_back({"Tfrmmessagedlg_aviso", [] {
                 return PrepararMessageDlg("Atención", "El precio del producto es cero.", mtWarning, mbOK, true);
               }});
  p.push_back({"Tfrmmessagedlg_error", [] {
                 return PrepararMessageDlg(
                     "Error",
                     "No se pudo conectar con el servidor. Verifique la conexión a internet y vuelva a intentarlo; "
                     "las ventas se guardan en este equipo y se enviarán cuando vuelva la conexión. Si el problema "
                     "continúa, comuníquese con soporte técnico indicando el código de error que figura en el "
                     "registro.",
                     mtError, mbOK, true);
               }});
  p.push_back({"TfrmBase", [] {
                 auto f = std::make_unique<TfrmBase>();
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmInputNumberCode", [] {
                 auto f = std::make_unique<TfrmInputNumberCode>();
                 f->setWindowTitle("Supervisor");
                 f->Label1->setText("Ingrese el código de supervisor");
                 AplicarTemaFormulario(f.get());
                 f->edtNumber->setText("1234");
                 return f;
               }});
  p.push_back({"TfrmInputQuery", [] {
                 auto f = std::make_unique<TfrmInputQuery>();
                 f->setWindowTitle("Mesa");
                 f->Edit->SetTexto("Nombre de la mesa");
                 f->Edit->Edit->setText("Terraza 4");
                 return f;
               }});
  p.push_back({"TfrmSeleccionarOpcion", [] {
                 auto f = std::make_unique<TfrmSeleccionarOpcion>();
                 f->setWindowTitle("Seleccione una Opción");
                 f->Titulo->SetCaption("Seleccione una Opción");
                 for (const char* o : {"1:Efectivo", "2:Tarjeta de débito", "3:Tarjeta de crédito", "4:QR"})
                   f->Lista->AddItem(o, o);
                 f->Lista->Items->setCurrentRow(1);
                 return f;
               }});
  p.push_back({"TfrmKeyboard", [] {
                 auto f = std::make_unique<TfrmKeyboard>();
                 f->resize(650, 250);
                 return f;
               }});
  p.push_back({"TKestrovaLiteMaterialEdit", [] {
                 return Muestra<TKestrovaLiteMaterialEdit>(360, [](TKestrovaLiteMaterialEdit& e) {
                   e.SetTexto("Razón social");
                   e.Edit->setText("Almacén Don José");
                 });
               }});
  p.push_back({"TKestrovaLiteMaterialFloatSpinEdit", [] {
                 return Muestra<TKestrovaLiteMaterialFloatSpinEdit>(360, [](TKestrovaLiteMaterialFloatSpinEdit& e) {
                   e.SetTexto("Precio");
                   e.EditNumero()->SetValue(1234.5);
                 });
               }});
  p.push_back({"TKestrovaLiteMaterialSpinEdit", [] {
                 return Muestra<TKestrovaLiteMaterialSpinEdit>(360, [](TKestrovaLiteMaterialSpinEdit& e) {
                   e.SetTexto("Cantidad");
                   e.EditNumero()->SetValue(3);
                 });
               }});
  p.push_back({"TKestrovaLiteComboBox", [] {
                 return Muestra<TKestrovaLiteComboBox>(360, [](TKestrovaLiteComboBox& c) {
                   c.AddItem("1", "Consumidor final");
                   c.AddItem("2", "Responsable inscripto");
                   c.setCurrentIndex(0);
                 });
               }});
  p.push_back({"TKestrovaLiteListBox", [] {
                 return Muestra<TKestrovaLiteListBox>(360, [](TKestrovaLiteListBox& l) {
                   for (const char* n : {"Efectivo", "Tarjeta de débito", "Tarjeta de crédito", "Mercado Pago", "QR"})
                     l.AddItem(n, n);
                   l.Items->setCurrentRow(2);
                   l.setFixedHeight(5 * l.Items->sizeHintForRow(0) + 2);
                 });
               }});
  p.push_back({"TKestrovaLiteSearchBox", [] {
                 return Muestra<TKestrovaLiteSearchBox>(
                     420, [](TKestrovaLiteSearchBox& b) { b.Edit->setPlaceholderText("Buscar producto o código"); });
               }});
  p.push_back({"TKestrovaGroupBox", [] {
                 return Muestra<TKestrovaGroupBox>(420, [](TKestrovaGroupBox& g) {
                   g.SetCaption("Datos del cliente");
                   auto* capas = new QVBoxLayout(&g);
                   capas->setContentsMargins(g.contentsMargins());
                   auto* e = new TKestrovaLiteMaterialEdit(&g);
                   e->SetTexto("C.U.I.T.");
                   e->Edit->setText("20-12345678-9");
                   capas->addWidget(e);
                 });
               }});
  p.push_back({"TKestrovaLiteFormHeader", [] {
                 return Muestra<TKestrovaLiteFormHeader>(420,
                                                         [](TKestrovaLiteFormHeader& h) { h.SetCaption("Clientes"); });
               }});
  p.push_back({"TKestrovaLiteFormFooter",
               [] { return Muestra<TKestrovaLiteFormFooter>(520, [](TKestrovaLiteFormFooter&) {}); }});
  p.push_back({"TKestrovaHeader", [] {
                 auto w = std::make_unique<TKestrovaHeader>();
                 w->resize(1180, 70);
                 w->btnPagar->show();
                 for (auto* b : {w->btnWebApps1, w->btnWebApps2, w->btnWebApps3}) b->setText("W");
                 return std::unique_ptr<QWidget>(std::move(w));
               }});
  return p;
}

bool Dibujar(QWidget& w, const QString& archivo) {
  w.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QImage img = w.grab().toImage();
  w.hide();
  if (img.isNull() || img.width() == 0) return false;
  return img.save(archivo, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screens");
  if (!QDir().mkpath(carpeta)) {
    std::fprintf(stderr, "kestrova_screens: no se puede crear la carpeta %s\n", carpeta.toLocal8Bit().constData());
    return 1;
  }
  // The keyboard buttons show in the drawings.
  LocalPOS.MostrarBotonTeclado = true;
  int fallas = 0;
  for (const char* tema : {"Claro", "Oscuro"}) {
    CargarTema(nullptr, "Kestrova", tema, 100);
    const QString sufijo = QString::fromLatin1(tema).toLower();
    for (const auto& p : Pantallas()) {
      auto w = p.crear();
      const QString archivo = carpeta + "/" + QString::fromStdString(p.nombre) + "-" + sufijo + ".png";
      if (Dibujar(*w, archivo)) {
        std::printf("%s\n", archivo.toLocal8Bit().constData());
      } else {
        std::fprintf(stderr, "kestrova_screens: no se pudo dibujar %s\n", archivo.toLocal8Bit().constData());
        ++fallas;
      }
    }
  }
  TKestrovaTheme::Liberar();
  return fallas ? 1 : 0;
}
