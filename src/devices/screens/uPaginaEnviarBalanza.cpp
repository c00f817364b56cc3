/*
 * Fills a checkable list from the scale registry and turns the ticked rows into one upload pass. A
 * row's position in CheckListBox1 is also its index in ListaBalanzas, so the list is refilled each
 * time the page reloads the registry. ActualizarBalanzas is given no widget: questions, progress
 * and the state of the button go through the callbacks of TDialogosSubida, which run on this page.
 * The button and list commands go through EjecutarAccion.
 */
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "ui/uBotonesCaja.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>

#include <exception>

#include "core/globales.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "devices/screens/uListBalanzas.h"
#include "devices/uBalanzaPostgres.h"
#include "devices/uBalanzas.h"
#include "devices/uSubidaKretz.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

// Defined here and not in the header, which only forward-declares TConexionBalanzaPG: the
// unique_ptr needs the complete type to delete it.
TPaginaEnviarBalanza::~TPaginaEnviarBalanza() = default;

TPaginaEnviarBalanza::TPaginaEnviarBalanza(QWidget* owner, TkbmMemTable& productos, std::function<void()> marcarTodos)
    : QWidget(owner),
      BaseDatos(std::make_unique<TConexionBalanzaPG>()),
      productos_(productos),
      marcarTodos_(std::move(marcarTodos)) {
  setObjectName("tsEnviarBalanza");
  auto* capas = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  btnBalanzasRed = new QToolButton(this);
  btnBalanzasRed->setObjectName("btnBalanzasRed");
  btnBalanzasRed->setText("+");
  btnBalanzasRed->setToolTip("Agregar Balanza de Red");
  barra->addWidget(btnBalanzasRed);
  btnBalanzas = new QPushButton("Multiples Balanzas", this);
  btnBalanzas->setObjectName("btnBalanzas");
  barra->addWidget(btnBalanzas);
  barra->addStretch(1);
  capas->addLayout(barra);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  capas->addWidget(CheckListBox1, 1);
  chkEnviarConfiguracion = new QCheckBox("Enviar Configuración", this);
  chkEnviarConfiguracion->setObjectName("chkEnviarConfiguracion");
  capas->addWidget(chkEnviarConfiguracion);
  pgActualizarBalanza = new QProgressBar(this);
  pgActualizarBalanza->setObjectName("pgActualizarBalanza");
  pgActualizarBalanza->setValue(0);
  capas->addWidget(pgActualizarBalanza);
  btnActualizar = new QPushButton("ACTUALIZAR", this);
  btnActualizar->setObjectName("btnActualizar");
  btnActualizar->setToolTip("Actualizar balanza");
  capas->addWidget(btnActualizar);
  actActualizarBalanza = new QAction("Actualizar", this);
  actActualizarBalanza->setObjectName("actActualizarBalanza");
  addAction(actActualizarBalanza);

  // Makes a slot out of a member function. The inner lambdas hold `this` and `f` by value, so the
  // connections stay valid after this local helper is gone.
  const auto accion = [this](void (TPaginaEnviarBalanza::*f)()) {
    return [this, f] { EjecutarAccion("TfrmListProductos", [this, f] { (this->*f)(); }); };
  };
  connect(actActualizarBalanza, &QAction::triggered, this, accion(&TPaginaEnviarBalanza::actActualizarBalanzaExecute));
  // The button triggers the action and not the method, so both ways in share one path.
  connect(btnActualizar, &QPushButton::clicked, actActualizarBalanza, &QAction::trigger);
  connect(btnBalanzasRed, &QToolButton::clicked, this, accion(&TPaginaEnviarBalanza::btnBalanzasRedClick));
  connect(btnBalanzas, &QPushButton::clicked, this, accion(&TPaginaEnviarBalanza::btnBalanzasClick));
  bbtnCargarPuertosBalanzaClick();
}

void TPaginaEnviarBalanza::bbtnCargarPuertosBalanzaClick() {
  try {
    CargarBalanzas();
    // Cleared only after the load: if CargarBalanzas throws, the old rows stay and the error just
    // goes to the log.
    CheckListBox1->clear();
    for (const auto& b : ListaBalanzas) {
      auto* item = new QListWidgetItem(QString::fromStdString(b->Texto()), CheckListBox1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  } catch (const std::exception& e) {
    LogErrorRutina("bbtnCargarPuertosBalanzaClick", e.what());
  }
}

void TPaginaEnviarBalanza::btnBalanzasRedClick() {
  MostrarListaBalanzas(this);
  // The refill drops all ticks, since every row starts unchecked.
  bbtnCargarPuertosBalanzaClick();
}

void TPaginaEnviarBalanza::btnBalanzasClick() {
  // With no hook set the button does nothing.
  if (EnlacesBalanzas.MultiplesBalanzas) EnlacesBalanzas.MultiplesBalanzas(this, productos_);
}

void TPaginaEnviarBalanza::actActualizarBalanzaExecute() {
  // Ticked rows become indexes: rows 0 and 2 of three give {0, 2}. With no tick the empty vector
  // is still passed on.
  std::vector<size_t> tildadas;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->item(i)->checkState() == Qt::Checked) tildadas.push_back(static_cast<size_t>(i));
  TDialogosSubida d;
  d.Preguntar = [this](const std::string& pregunta) {
    QMessageBox caja(QMessageBox::Question, "Confirmación", QString::fromStdString(pregunta),
                     QMessageBox::Yes | QMessageBox::No, this);
    BotonesEnCastellano(caja);
    // Anything but "Yes", closing the box included, counts as a no.
    return caja.exec() == QMessageBox::Yes;
  };
  d.Mensaje = [](const std::string& caption, const std::string& texto, int tipo, int botones) {
    return MessageDlg(caption, texto, static_cast<uint8_t>(tipo), static_cast<uint8_t>(botones));
  };
  d.Progreso = [this](int posicion, int maximo) {
    // The maximum goes first because QProgressBar ignores a value outside its range: 120 of 200
    // would be dropped while the maximum is still 100.
    pgActualizarBalanza->setMaximum(maximo);
    pgActualizarBalanza->setValue(posicion);
  };
  d.ProcesarEventos = [] { QCoreApplication::processEvents(); };
  d.HabilitarBoton = [this](bool b) { btnActualizar->setEnabled(b); };
  // Qt keeps override cursors on a stack, so each call with false needs exactly one later call
  // with true, or the wait cursor stays.
  d.HabilitarAccion = [this](bool b) {
    actActualizarBalanza->setEnabled(b);
    if (b)
      QApplication::restoreOverrideCursor();
    else
      QApplication::setOverrideCursor(Qt::WaitCursor);
  };
  // The page keeps ownership of the connection set and lends a plain pointer for the call.
  ActualizarBalanzas(tildadas, productos_, marcarTodos_, chkEnviarConfiguracion->isChecked(), d, BaseDatos.get());
}
