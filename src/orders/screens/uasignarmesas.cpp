/*
 * Lets the user distribute the tables of the configured range among the active sellers. The
 * constructor reads the sellers once into the combo and activos_; from then on AsignacionMesas
 * holds the state and the two lists are just a view of it. The arrow buttons change
 * AsignacionMesas and call RefrescarListas, which rebuilds both lists, as does choosing another
 * seller. Guardar is called only when the user accepts.
 */
#include "orders/screens/uasignarmesas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/globales.h"
#include "core/uMesas.h"
#include "platform/TDataSet.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {
std::string Campo(const TDataSet& t, const char* nombre) {
  const TField* f = t.FindField(nombre);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}
// Trims spaces and tabs at both ends. It serves the surname + " " + name join: an empty surname
// with "Ana" gives " Ana", shown as "Ana". Text with nothing but blanks gives an empty string.
std::string SinBlancos(std::string s) {
  const auto a = s.find_first_not_of(" \t");
  const auto b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
// Returns the selected table numbers from top to bottom. The row text is the data: RefrescarListas
// writes plain numbers, so any decoration added to a row would break toInt.
std::vector<int> Seleccion(const QListWidget& l) {
  std::vector<int> r;
  for (int i = 0; i < l.count(); ++i)
    if (l.item(i)->isSelected()) r.push_back(l.item(i)->text().toInt());
  return r;
}
}  // namespace

TfrmAsignarMesas::TfrmAsignarMesas(TDataSet& vendedores, const std::string& archivo, QWidget* owner)
    : QDialog(owner), AsignacionMesas(archivo) {
  setObjectName("frmAsignarMesas");
  setWindowTitle("Asignar Mesas");
  resize(520, 460);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("ASIGNAR MESAS");
  capas->addWidget(Header);
  auto* cuerpo = new QWidget(this);
  auto* g = new QGridLayout(cuerpo);
  cbVendedores = new QComboBox(cuerpo);
  cbVendedores->setObjectName("cbVendedores");
  g->addWidget(cbVendedores, 0, 0, 1, 3);
  g->addWidget(new QLabel("Sin asignar:", cuerpo), 1, 0);
  g->addWidget(new QLabel("Asignado a:", cuerpo), 1, 2);
  lbPendientes = new QListWidget(cuerpo);
  lbPendientes->setObjectName("lbPendientes");
  lbAsignados = new QListWidget(cuerpo);
  lbAsignados->setObjectName("lbAsignados");
  for (QListWidget* l : {lbPendientes, lbAsignados}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  g->addWidget(lbPendientes, 2, 0);
  g->addWidget(lbAsignados, 2, 2);
  auto* flechas = new QVBoxLayout;
  btnAgregar = new QPushButton("->", cuerpo);
  btnAgregar->setObjectName("btnAgregar");
  btnSacar = new QPushButton("<-", cuerpo);
  btnSacar->setObjectName("btnSacar");
  flechas->addStretch(1);
  flechas->addWidget(btnAgregar);
  flechas->addWidget(btnSacar);
  flechas->addStretch(1);
  g->addLayout(flechas, 2, 1);
  capas->addWidget(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  CrearAccionesDialogo(this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = Footer});
  Footer->Eliminar->hide();

  // The active sellers in table order.
  if (vendedores.Active())
    for (vendedores.First(); !vendedores.Eof(); vendedores.Next()) {
      // A NULL or missing bActivo reads as empty text and so leaves the seller out as well.
      if (Campo(vendedores, "bActivo") != "T") continue;
      activos_.push_back(Campo(vendedores, "id"));
      cbVendedores->addItem(QString::fromStdString(SinBlancos(Campo(vendedores, "sApellido") + " " + Campo(vendedores, "sNombre"))),
                            QString::fromStdString(activos_.back()));
    }
  if (cbVendedores->count() > 0) cbVendedores->setCurrentIndex(0);
  // Connected after the combo is filled, so that loading sellers does not rebuild the lists for
  // each change of index; the direct call below does it once.
  connect(cbVendedores, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { RefrescarListas(); });
  connect(btnAgregar, &QPushButton::clicked, this, [this] { btnAgregarClick(); });
  connect(btnSacar, &QPushButton::clicked, this, [this] { btnSacarClick(); });
  RefrescarListas();
  AplicarTema(this);
}

// An empty combo has no current data, which gives an empty string; the callers take that as "no
// seller".
std::string TfrmAsignarMesas::VendedorElegido() const { return cbVendedores->currentData().toString().toStdString(); }

// Rebuilds both lists over the range, both ends included. With tables 1 to 5, seller A holding 2
// and seller B holding 4, choosing A gives 1, 3, 5 as unassigned and 2 as assigned.
void TfrmAsignarMesas::RefrescarListas() {
  int32_t desde = 1, hasta = 1;
  ObtenerRangoDeMesas(desde, hasta);
  const std::string elegido = VendedorElegido();
  lbPendientes->clear();
  lbAsignados->clear();
  for (int t = desde; t <= hasta; ++t) {
    // Only active sellers are asked, so a table held solely by an inactive one is listed as
    // unassigned. A table held by two active sellers appears under both and never as unassigned.
    const bool deAlguno = std::any_of(activos_.begin(), activos_.end(),
                                      [&](const std::string& v) { return AsignacionMesas.EstaAsignada(v, t); });
    if (!deAlguno) lbPendientes->addItem(QString::number(t));
    if (!elegido.empty() && AsignacionMesas.EstaAsignada(elegido, t)) lbAsignados->addItem(QString::number(t));
  }
}

void TfrmAsignarMesas::btnAgregarClick() {
  if (lbPendientes->currentItem() == nullptr || VendedorElegido().empty()) return;
  // The selection has to be read before the refresh, which clears the list it lives in.
  AsignacionMesas.Asignar(VendedorElegido(), Seleccion(*lbPendientes));
  RefrescarListas();
}

void TfrmAsignarMesas::btnSacarClick() {
  if (lbAsignados->currentItem() == nullptr || VendedorElegido().empty()) return;
  AsignacionMesas.Quitar(VendedorElegido(), Seleccion(*lbAsignados));
  RefrescarListas();
}

void TfrmAsignarMesas::actGrabarExecute() {
  try {
    AsignacionMesas.Guardar();
  } catch (const std::exception& e) {
    // The dialog stays open with the changes.
    LogErrorRutina("TfrmAsignarMesas.actGrabarExecute", e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
    return;
  }
  done(mrOk);
}

void TfrmAsignarMesas::actCancelarExecute() { done(mrCancel); }
// Escape and closing the window arrive here; the override makes them return mrCancel, like the
// cancel button, instead of QDialog's own Rejected.
void TfrmAsignarMesas::reject() { done(mrCancel); }

// Returns mrOk after a successful save and mrCancel otherwise. If the sellers table is active, its
// cursor is left at the end, since the constructor walks through it.
int MostrarAsignarMesas(TDataSet& vendedores, QWidget* owner) {
  TfrmAsignarMesas f(vendedores, ArchivoAsignarMesas(), owner);
  return f.exec();
}
