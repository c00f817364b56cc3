// The scale list with two scales, the scale editor filled for a TCP scale,
// and the product list's page "Enviar a balanza" on those scales.
#include <QPlainTextEdit>
#include <QProgressBar>
#include <memory>

#include "devices/screens/uListBalanzas.h"
#include "devices/screens/uNuevaBalanza.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "devices/screens/uSincroBalanzas.h"
#include "devices/uBalanzas.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uPrepararFormulario.h"

namespace {

// Each builder first refills the global ListaBalanzas through DosBalanzas, then makes its form
// from those entries and themes it, so no drawing depends on what an earlier one left in the list.
// The editor holds a plain pointer into that list and must be gone before the next builder clears
// it; main sees to this, as its pointer to the form ends with each turn of the loop. The theme is
// chosen from TemaOscuro, after main has loaded the theme of the current pass.
template <typename Form>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<Form> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTemaFormulario(f.get());
  return f;
}

void DosBalanzas() {
  ListaBalanzas.clear();
  for (auto [nombre, modelo, tipo, conexion] :
       {std::tuple{"Mostrador", "0", "0", "/dev/ttyUSB0"}, std::tuple{"Fiambrería", "4", "1", "192.168.0.40"}}) {
    auto b = std::make_unique<TBalanza>();
    b->nombre = nombre;
    b->modelo = modelo;
    b->tipo = tipo;
    b->conexion = conexion;
    ListaBalanzas.push_back(std::move(b));
  }
}

std::unique_ptr<QWidget> Editor() {
  DosBalanzas();
  auto f = std::make_unique<TfrmNuevaBalanza>();
  f->Balanza = ListaBalanzas[1].get();
  f->MostrarBalanza();
  return Tematizado(std::move(f));
}

std::unique_ptr<QWidget> Pagina() {
  DosBalanzas();
  // Static, so the table outlives this function along with the page built on it. It gets no fields
  // or rows here.
  static TkbmMemTable productos;
  auto w = std::make_unique<QWidget>();
  w->resize(520, 420);
  auto* capas = new QVBoxLayout(w.get());
  auto* pagina = new TPaginaEnviarBalanza(w.get(), productos, [] {});
  capas->addWidget(pagina);
  pagina->CheckListBox1->item(1)->setCheckState(Qt::Checked);
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(w.get());
  return w;
}

// The synchronisation screen with both scales ticked and a finished job
// panel for each.
std::unique_ptr<QWidget> Sincro() {
  DosBalanzas();
  for (auto& b : ListaBalanzas) b->checked = true;
  auto f = std::make_unique<TfrmSincroBalanzas>();
  // Serial Report TV scales have no route: the jobs end at once.
  f->IniciarTrabajo("0", "Mostrador", 6, "0", "D", "/dev/ttyUSB0");
  f->IniciarTrabajo("1", "Fiambrería", 6, "0", "D", "/dev/ttyUSB1");
  // The jobs are stopped before their memos and bars are written by hand below.
  f->DetenerTrabajos();
  const char* memos[] = {"Por sincronizar 3 registros.\n42: MANZANA --> OK\n43: PERA --> OK",
                         "Por sincronizar 3 registros.\nError al conectar con balanza: Error TCP: Connection refused"};
  for (int i = 0; i < 2; ++i) {
    const QString k = QString::number(i);
    // The object names end in the id given to IniciarTrabajo, "0" or "1". With another id there,
    // findChild would return null and this line would crash.
    f->findChild<QPlainTextEdit*>("memo" + k)->setPlainText(memos[i]);
    auto* barra = f->findChild<QProgressBar*>("progressbar" + k);
    barra->setMaximum(3);
    // 2 of 3 for the first scale, as its memo has two OK lines; 0 of 3 for the one whose memo ends
    // in a connection error.
    barra->setValue(i == 0 ? 2 : 0);
  }
  return Tematizado(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmListBalanzas", [] {
                 DosBalanzas();
                 return Tematizado(std::make_unique<TfrmListBalanzas>());
               }});
  p.push_back({"frmNuevaBalanza", Editor});
  p.push_back({"tsEnviarBalanza", Pagina});
  p.push_back({"frmSincroBalanzas", Sincro});
}

const TRegistroPantallas registro(Agregar);

}  // namespace
