/*
 * Runs one background upload for each accepted scale from a modal screen. btnActualizarClick
 * checks the ticked scales in list order, narrows Productos to the marked rows and calls
 * IniciarTrabajo, which gives the worker its own copy, a panel and then a start. The key, the
 * scale's index in ListaBalanzas as text, links the entry in Trabajos with the object names in the
 * panel. Workers report through the callbacks in their Panel member, and have to be stopped and
 * waited for before the screen goes.
 */
#include "devices/screens/uSincroBalanzas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>

#include <exception>

#include "core/globales.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "devices/screens/uListBalanzas.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uBalanzas.h"
#include "devices/uSincroBalanzas.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void Avisar(QWidget* w, const std::string& texto) { QMessageBox::information(w, "Información", Q(texto)); }

// Trimmed of blanks and control characters on both sides.
bool SoloBlancos(const std::string& t) {
  // The cast matters where char is signed: the first byte of "ñ" in UTF-8 is 0xC3, which is 195
  // here and so not blank, but would be negative and pass for a blank without it.
  for (char c : t)
    if (static_cast<unsigned char>(c) > ' ') return false;
  // An empty text also ends here and counts as blank.
  return true;
}

}  // namespace

TfrmSincroBalanzas::TfrmSincroBalanzas(QWidget* owner)
    : TfrmBase(owner), BaseDatos(std::make_shared<TConexionBalanzaPG>()) {
  setObjectName("frmSincroBalanzas");
  setWindowTitle("Sincronización Balanzas");
  resize(640, 560);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("SINCRONIZACION BALANZAS");
  capas->addWidget(Header);

  auto* panel1 = new QWidget(this);
  panel1->setObjectName("Panel1");
  auto* barra = new QHBoxLayout(panel1);
  barra->setContentsMargins(12, 8, 12, 0);
  btnBalanzasRed = new QToolButton(panel1);
  btnBalanzasRed->setObjectName("btnBalanzasRed");
  btnBalanzasRed->setText("+");
  btnBalanzasRed->setToolTip("Agregar Balanza");
  barra->addWidget(btnBalanzasRed, 0, Qt::AlignTop);
  CheckListBox1 = new QListWidget(panel1);
  CheckListBox1->setObjectName("CheckListBox1");
  CheckListBox1->setMaximumHeight(120);
  barra->addWidget(CheckListBox1, 1);
  auto* derecha = new QVBoxLayout;
  btnActualizar = new QPushButton("ACTUALIZAR", panel1);
  btnActualizar->setObjectName("btnActualizar");
  btnActualizar->setToolTip("Actualizar balanza");
  derecha->addWidget(btnActualizar);
  chkEnviarConfiguracion = new QCheckBox("Enviar Configuración", panel1);
  chkEnviarConfiguracion->setObjectName("chkEnviarConfiguracion");
  derecha->addWidget(chkEnviarConfiguracion);
  derecha->addStretch(1);
  barra->addLayout(derecha);
  capas->addWidget(panel1);

  sbTrabajos = new QScrollArea(this);
  sbTrabajos->setObjectName("sbTrabajos");
  sbTrabajos->setWidgetResizable(true);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns it and
  // the job panels in it.
  contenido_ = new QWidget;
  pila_ = new QVBoxLayout(contenido_);
  pila_->setContentsMargins(8, 8, 8, 8);
  // This stretch stays the last entry of the layout, so that the panels put in before it gather at
  // the top.
  pila_->addStretch(1);
  sbTrabajos->setWidget(contenido_);
  capas->addWidget(sbTrabajos, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  // There is nothing to save on leaving: the ticks are stored as they change, so only the cancel
  // side of the footer is used.
  Footer->Eliminar->hide();
  Footer->Guardar->hide();
  capas->addWidget(Footer);

  const auto accion = [this](void (TfrmSincroBalanzas::*f)()) {
    return [this, f] { EjecutarAccion("TfrmSincroBalanzas", [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [] {}, [this] { actCancelarExecute(); }, {.Footer = Footer});
  actCancelar = acciones.Cancelar;
  connect(btnBalanzasRed, &QToolButton::clicked, this, accion(&TfrmSincroBalanzas::btnBalanzasRedClick));
  connect(btnActualizar, &QPushButton::clicked, this, accion(&TfrmSincroBalanzas::btnActualizarClick));
  // Filling the list also emits itemChanged. Without the cargando_ test, the first row added would
  // already write half-loaded ticks back to the registry.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
    if (!cargando_) EjecutarAccion("TfrmSincroBalanzas", [this] { CheckListBox1ClickCheck(); });
  });
  CargarBalanzasEnLista();
}

// Covers a screen destroyed without passing through done(). After done() the map is empty and this
// call does nothing.
TfrmSincroBalanzas::~TfrmSincroBalanzas() { DetenerTrabajos(); }

void TfrmSincroBalanzas::done(int r) {
  // The jobs end before the dialog closes, whichever result it closes with.
  DetenerTrabajos();
  TfrmBase::done(r);
}

void TfrmSincroBalanzas::DetenerTrabajos() {
  // Two passes on purpose: all jobs are asked to stop before the first wait, so they wind down
  // side by side. Three jobs that need 2, 3 and 1 seconds take about 3 together, not 6. The thread
  // objects are freed only after the last wait.
  for (auto& [clave, t] : Trabajos) t->Terminate();
  for (auto& [clave, t] : Trabajos) t->WaitFor();
  Trabajos.clear();
}

void TfrmSincroBalanzas::CargarBalanzasEnLista() {
  // Setting flags and check state on a row already in the list fires itemChanged, so the handler
  // is muted for the whole fill.
  cargando_ = true;
  try {
    CargarBalanzas();
    CheckListBox1->clear();
    for (const auto& b : ListaBalanzas) {
      auto* item = new QListWidgetItem(Q(b->Texto()), CheckListBox1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(b->checked ? Qt::Checked : Qt::Unchecked);
    }
  } catch (const std::exception& e) {
    LogErrorRutina("CargarBalanzasEnLista", e.what());
  }
  // Reached after a logged load error too; if the flag stayed true, later ticks by the user would
  // not be stored.
  cargando_ = false;
}

void TfrmSincroBalanzas::CheckListBox1ClickCheck() {
  // Copies every row, as the signal's item is not passed on. The double bound stops at the shorter
  // of list and registry, which can differ after a load that failed halfway.
  for (int i = 0; i < CheckListBox1->count() && static_cast<size_t>(i) < ListaBalanzas.size(); ++i)
    ListaBalanzas[static_cast<size_t>(i)]->checked = CheckListBox1->item(i)->checkState() == Qt::Checked;
  GuardarBalanzas();
}

void TfrmSincroBalanzas::btnBalanzasRedClick() {
  MostrarListaBalanzas(this);
  CargarBalanzasEnLista();
}

void TfrmSincroBalanzas::actCancelarExecute() { done(mrCancel); }

// Works scale by scale, and a failed check ends the whole run. With 0, 1 and 2 ticked and no
// connection set for 1, job 0 is already started and goes on, 1 brings the notice and 2 is not
// reached.
void TfrmSincroBalanzas::btnActualizarClick() {
  bool alguna = false;
  for (size_t i = 0; i < ListaBalanzas.size(); ++i) {
    const TBalanza& b = *ListaBalanzas[i];
    if (!b.checked) continue;
    alguna = true;
    const int modelo = CodigoModeloBalanza(b.modelo);
    if (modelo == 2) {
      Avisar(this, "Modelo NO soportado. Utilice las exportaciones de archivo TXT o CSV para importarlos desde direvi.");
      return;
    }
    if (SoloBlancos(b.conexion)) {
      Avisar(this, "Seleccione una método de conexión con la balanza.");
      return;
    }
    // With no open table or no rows the scale is passed over without a notice. `alguna` is already
    // true, so the closing message stays away as well.
    if (!Productos.Active() || Productos.IsEmpty()) continue;
    int seleccionados = 0;
    {
      // The braces limit this guard to the counting loop; it is gone before the filter is set.
      ControlesDeshabilitados pausa(Productos);
      for (Productos.First(); !Productos.Eof(); Productos.Next())
        if (Productos.FieldByName("Seleccionado").AsInteger() == 1) ++seleccionados;
    }
    if (seleccionados == 0) {
      Avisar(this, "No hay registros seleccionados");
      return;
    }
    // The filter is what restricts the worker's copy: IniciarTrabajo copies Productos as it stands
    // now, with only the marked rows showing.
    Productos.SetFilter([](const TDataSet& ds) { return ds.FieldByName("Seleccionado").AsInteger() == 1; });
    Productos.SetFiltered(true);
    try {
      IniciarTrabajo(std::to_string(i), b.nombre, modelo, b.tipo, std::string(1, ModeloBalanza(modelo).Letra),
                     b.conexion);
      // Counted while the filter is on, so it is the number of marked rows.
      Seleccionados = ContarRegistros(Productos);
    } catch (...) {
      // The filter is lifted before the exception travels on; otherwise the next run would see a
      // table still cut down to the marked rows.
      Productos.SetFiltered(false);
      throw;
    }
    Productos.SetFiltered(false);
  }
  if (!alguna) Avisar(this, "Seleccione una método de conexión con la balanza.");
}

QWidget* TfrmSincroBalanzas::PanelTrabajo(const std::string& clave) const {
  // Looks among the direct children of contenido_ only and by full name: key "0" finds "panel0",
  // not "paneltitulo0", which lies one level deeper.
  return contenido_->findChild<QWidget*>(Q("panel" + clave), Qt::FindDirectChildrenOnly);
}

void TfrmSincroBalanzas::IniciarTrabajo(const std::string& clave, const std::string& nombre, int modelo,
                                        const std::string& tipo, const std::string& letra,
                                        const std::string& conexion) {
  // The panel, not the thread, marks a key as taken. A finished job keeps its panel, so the same
  // scale can be sent to again only after "Cancelar" has removed it.
  if (PanelTrabajo(clave)) {
    Avisar(this, "Ya esta en uso la impresora numero " + clave);
    return;
  }
  auto t = std::make_unique<TSincroBalanzasThread>();
  // Rows, settings and the tick box are read here, on the main thread, so the worker needs neither
  // the screen's table nor its widgets.
  CopiarDatasetEnMemoria(t->Productos, Productos, true);
  t->Modelo = modelo;
  t->Tipo = tipo;
  t->Letra = letra;
  t->Clave = clave;
  t->Conexion = conexion;
  t->EnviarConfiguracion = chkEnviarConfiguracion->isChecked();
  t->BaseDatos = BaseDatos;
  CrearPanelTrabajo(clave, nombre, *t);
  // `t` is empty after the move, so the reference is taken first; the object itself does not move.
  // The job is in Trabajos before it starts, where CancelarTrabajoClick and DetenerTrabajos can
  // find it.
  TSincroBalanzasThread& trabajo = *t;
  Trabajos[clave] = std::move(t);
  trabajo.Start();
}

QWidget* TfrmSincroBalanzas::CrearPanelTrabajo(const std::string& clave, const std::string& nombre,
                                               TSincroBalanzasThread& t) {
  auto* panel = new QWidget(contenido_);
  panel->setObjectName(Q("panel" + clave));
  panel->setFixedHeight(200);
  auto* capas = new QVBoxLayout(panel);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(8);
  auto* barra = new QProgressBar(panel);
  barra->setObjectName(Q("progressbar" + clave));
  barra->setFixedHeight(30);
  barra->setValue(0);
  capas->addWidget(barra);
  auto* titulo = new QWidget(panel);
  titulo->setObjectName(Q("paneltitulo" + clave));
  titulo->setFixedHeight(30);
  auto* filaTitulo = new QHBoxLayout(titulo);
  filaTitulo->setContentsMargins(2, 0, 2, 0);
  auto* etiqueta = new QLabel(Q(nombre), titulo);
  filaTitulo->addWidget(etiqueta);
  filaTitulo->addStretch(1);
  auto* cancelar = new QPushButton("Cancelar", titulo);
  cancelar->setObjectName(Q("btnCancelar" + clave));
  filaTitulo->addWidget(cancelar);
  capas->addWidget(titulo);
  auto* memo = new QPlainTextEdit(panel);
  memo->setObjectName(Q("memo" + clave));
  memo->setReadOnly(true);
  capas->addWidget(memo, 1);
  // Inserts just above the closing stretch. With two panels the count is 3, so the third panel
  // goes in at 2 and the stretch moves to 3.
  pila_->insertWidget(pila_->count() - 1, panel);
  // The key is captured by value, because the parameter is only a reference and the click comes
  // long after this call.
  connect(cancelar, &QPushButton::clicked, this,
          [this, clave] { EjecutarAccion("TfrmSincroBalanzas", [this, clave] { CancelarTrabajoClick(clave); }); });

  // The worker reaches its panel only through these, on the main thread, and
  // finds nothing once the panel is gone.
  const QPointer<QProgressBar> b(barra);
  const QPointer<QPlainTextEdit> m(memo);
  t.Panel.IniciarBarra = [b](int maximo) {
    if (!b) return;
    b->setMaximum(maximo);
    b->setValue(0);
  };
  // The screen's own event loop keeps running while jobs work, so the step
  // runs no nested one: a "Cancelar" inside it would wait for a worker that
  // waits for this very step.
  t.Panel.AvanzarBarra = [b] {
    // Steps beyond the maximum are ignored, so the bar stops at full.
    if (b && b->value() < b->maximum()) b->setValue(b->value() + 1);
  };
  t.Panel.AgregarLinea = [m](const std::string& linea) {
    if (m) m->appendPlainText(Q(linea));
  };
  return panel;
}

void TfrmSincroBalanzas::CancelarTrabajoClick(const std::string& clave) {
  const auto it = Trabajos.find(clave);
  if (it != Trabajos.end()) {
    // The wait comes before the erase, which destroys the thread object, and before the panel is
    // removed. A key without a job skips this and only loses its panel.
    it->second->TerminarYEsperar();
    Trabajos.erase(it);
  }
  if (QWidget* panel = PanelTrabajo(clave)) {
    pila_->removeWidget(panel);
    delete panel;
  }
}

void MostrarSincroBalanzas(QWidget* owner, TDataSet& productos) {
  TfrmSincroBalanzas f(owner);
  AplicarTemaFormulario(&f);
  // Done before exec(), since btnActualizarClick reads f.Productos. As it is a copy, the filter
  // set there never touches the caller's table.
  CopiarDatasetEnMemoria(f.Productos, productos, true);
  f.exec();
}
