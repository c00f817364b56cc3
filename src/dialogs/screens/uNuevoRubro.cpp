#include "dialogs/screens/uNuevoRubro.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "dialogs/screens/uGrillaProductos.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"
#include "sale/uAccesoRapido.h"
#include "ui/KestrovaLiteGlobales.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"

namespace {

constexpr const char* kSqlRubros =
    "SELECT * FROM PRODUCTOS WHERE sTipoProducto = 'U' AND bActivo = 'T' AND DeletedON IS NULL ORDER BY "
    "cast(scodproducto as decimal)";

}  // namespace

TfrmNuevoRubro::TfrmNuevoRubro(QWidget* owner) : QDialog(owner) {
  setObjectName("frmNuevoRubro");
  setWindowTitle("Rubros");
  resize(760, 520);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  edtNumber = CrearEntradaTeclado(TituloPanel, this, 0);
  edtNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  capas->addWidget(TituloPanel);

  auto* centro = new QHBoxLayout;
  centro->setSpacing(0);
  pnlNumerico = new QWidget(this);
  pnlNumerico->setObjectName("pnlNumerico");
  const TTeclasNumericas teclas = CrearTeclasNumericas(pnlNumerico, {.Ancho = 60});
  const char* billetes[] = {"100", "200", "500", "1000"};
  QFont fuenteMonto = font();
  fuenteMonto.setPixelSize(22);
  for (int i = 0; i < 4; ++i) {
    auto* b = new TBotonBC(pnlNumerico);
    b->setObjectName("btnMonto" + QString::number(i + 1));
    b->setText(billetes[i]);
    b->setFont(fuenteMonto);
    b->setFixedSize(90, 55);
    b->setFocusPolicy(Qt::NoFocus);
    teclas.Rejilla->addWidget(b, i, 3);
    btnMonto[static_cast<size_t>(i)] = b;
  }
  centro->addWidget(pnlNumerico);

  ProductosGrid = CrearGrillaProductos(
      this, Productos, {{"sCodProducto", "CODIGO", 122}, {"sNombre", "PRODUCTO", 320}}, false);
  ProductosGrid->setObjectName("ProductosGrid");
  centro->addWidget(ProductosGrid, 1);
  capas->addLayout(centro, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
      {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;

  // FormCreate: the quick amounts of "/Billetes", whole numbers.
  if (!LocalPOS.Billetes.empty()) {
    const ordered_json j = IntentarTextoAJson(LocalPOS.Billetes).value_or(ordered_json());
    if (j.is_array())
      for (size_t i = 0; i < 4 && i < j.size(); ++i) {
        double v = 0;
        if (j[i].is_number())
          v = j[i].get<double>();
        else if (j[i].is_string())
          v = StrToFloatSinMiles(j[i].get<std::string>(), 0);
        if (std::fabs(v) < 1e15) btnMonto[i]->setText(QString::number(static_cast<long long>(std::trunc(v))));
      }
  }
  PermitirDecimales = true;
  edtNumber->setText(QString::fromStdString(FormatearMonedaLite(0)));
  // The key filter first sees what this form leaves: arrows and letters
  // are taken here (filters run last installed first).
  Entrada = new TEntradaMonto(edtNumber, actGrabar, PermitirDecimales, this);
  Entrada->ConectarTeclas(teclas);
  for (TBotonBC* b : btnMonto) Entrada->ConectarMontoRapido(b);
  edtNumber->installEventFilter(this);
  ProductosGrid->installEventFilter(this);
  connect(ProductosGrid, &QTableView::clicked, this, [this] {
    if (edtNumber->isEnabled()) edtNumber->setFocus();
  });
  AplicarTema();
}

TfrmNuevoRubro::~TfrmNuevoRubro() {
  // The grid's model watches Productos: it goes first.
  delete ProductosGrid;
}

void TfrmNuevoRubro::AplicarTema() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  const QString fondo = "background:" + t.ColorFondo.name() + ";";
  TituloPanel->setStyleSheet(fondo);
  pnlNumerico->setStyleSheet(fondo);
  edtNumber->setStyleSheet(fondo + "color:" + t.ColorTexto.name() + ";border:none;");
  QFont f = edtNumber->font();
  f.setPixelSize(40);
  edtNumber->setFont(f);
  // The selected row's text contrasts with the theme's highlight.
  ProductosGrid->setStyleSheet(
      QString("QTableView{color:%1;background:%2;alternate-background-color:%3;selection-background-color:%4;"
              "selection-color:%5;}")
          .arg(t.ColorTexto.name(), t.ColorFondoGrilla.name(), t.ColorFilaAlterna.name(), t.ColorSeleccion.name(),
               ColorTextoContraste(t.ColorSeleccion).name()));
  ProductosGrid->setAlternatingRowColors(true);
}

void TfrmNuevoRubro::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  try {
    CargarQueryDesdeFS(kSqlRubros, Productos);
  } catch (const std::exception& ex) {
    LogErrorRutina("TfrmNuevoRubro.FormShow", ex.what());
    MessageDlg("Error", ex.what(), mtError, mbOK);
  }
  if (Productos.Active()) {
    Productos.First();
    if (!IdProductoInicial.empty() && Productos.FindField("id") != nullptr)
      Productos.Locate("id", {TValor::Texto(IdProductoInicial)});
  }
  edtNumber->setFocus();
  edtNumber->selectAll();
}

void TfrmNuevoRubro::ElegirPorLetra(char letra) {
  if (!Productos.Active() || Productos.IsEmpty() || Productos.FindField("sNombre") == nullptr) return;
  const char buscada = AMayusculas(std::string(1, letra))[0];
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (int fila = 1; fila <= Productos.RecordCount(); ++fila) {
      Productos.SetRecNo(fila);
      const std::string nombre = Productos.FieldByName("sNombre").AsString();
      if (!nombre.empty() && AMayusculas(nombre.substr(0, 1))[0] == buscada &&
          AMayusculas(nombre) != AMayusculas(UltimoNombreElegido)) {
        UltimoNombreElegido = nombre;
        return;
      }
    }
    UltimoNombreElegido.clear();
  }
}

bool TfrmNuevoRubro::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  if (objeto == ProductosGrid) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      actGrabar->trigger();
      return true;
    }
    return false;
  }
  if (objeto != edtNumber) return false;
  if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
    if (Productos.Active() && !Productos.IsEmpty()) {
      if (k->key() == Qt::Key_Down && Productos.RecNo() < Productos.RecordCount()) Productos.Next();
      if (k->key() == Qt::Key_Up && Productos.RecNo() > 1) Productos.Prior();
    }
    return true;
  }
  const QString texto = k->text();
  if (texto.size() == 1 && texto[0].unicode() < 128 && std::isalpha(texto[0].toLatin1())) {
    ElegirPorLetra(texto[0].toLatin1());
    return true;
  }
  return false;
}

void TfrmNuevoRubro::actGrabarExecute() {
  // Read as the sale reads it (four decimals), so an amount that would make
  // a line of 0 is refused here.
  if (LeerMonedaConMiles(edtNumber->text().toStdString(), Currency()) == Currency()) {
    MessageDlg("Error", "El total no puede ser cero.", mtError, mbOK);
    return;
  }
  done(mrOk);
}

void TfrmNuevoRubro::actCancelarExecute() { done(mrCancel); }

TRubroElegido ElegirRubroEnDialogo(const std::string& idPreseleccionado) {
  TfrmNuevoRubro f(QApplication::activeWindow());
  f.IdProductoInicial = idPreseleccionado;
  AplicarTemaFormulario(&f);
  TRubroElegido r;
  r.Resultado = f.exec();
  if (r.Resultado == mrOk && f.Productos.Active() && !f.Productos.IsEmpty() && f.Productos.FindField("id") != nullptr)
    r.idProducto = f.Productos.FieldByName("id").AsString();
  r.Importe = f.edtNumber->text().toStdString();
  return r;
}
