/*
 * Shows three device lists that behave as one selection and applies each decision as it is made.
 * CargarListas reads the entries into Listas and fills the list boxes in the same order, so a row
 * number is also the index into the matching vector. A user's selection goes through Seleccionar,
 * which records the active list in seleccionada_ and clears the other two. Resolving or deleting a
 * device then forgets the selection and reloads everything. cargando_ mutes the selection signals
 * that the code itself causes.
 */
#include "dialogs/screens/uDispositivos.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmDispositivos::TfrmDispositivos(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmDispositivos");
  setWindowTitle("Dispositivos");
  resize(802, 476);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Dispositivos");
  capa->addWidget(Header);
  auto* columnas = new QHBoxLayout;
  // The list box comes back through the reference parameter lista, the group around it as the
  // return value.
  const auto grupo = [&](const char* gb, const char* lb, const char* caption, QListWidget*& lista) {
    auto* g = new TKestrovaGroupBox(this);
    g->setObjectName(gb);
    g->SetCaption(QString::fromUtf8(caption));
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(8, 40, 8, 8);
    lista = new QListWidget(g);
    lista->setObjectName(lb);
    v->addWidget(lista);
    columnas->addWidget(g, 1);
    return g;
  };
  gbPendientes = grupo("gbPendientes", "lbPendientes", "Pendientes de Autorización", lbPendientes);
  gbAsociados = grupo("gbAsociados", "lbAsociados", "Asociados", lbAsociados);
  gbRechazados = grupo("gbRechazados", "lbRechazados", "Rechazados", lbRechazados);
  capa->addLayout(columnas, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capa->addWidget(Footer);

  actGuardar = new QAction("GUARDAR", this);
  actGuardar->setObjectName("actGuardar");
  actGuardar->setShortcut(Qt::Key_F10);
  actCancelar = new QAction("CANCELAR", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  actEliminar = new QAction("ELIMINAR", this);
  actEliminar->setObjectName("actEliminar");
  for (QAction* a : {actGuardar, actCancelar, actEliminar}) addAction(a);
  connect(actGuardar, &QAction::triggered, this, [this] { actGuardarExecute(); });
  connect(actCancelar, &QAction::triggered, this, [this] { actCancelarExecute(); });
  connect(actEliminar, &QAction::triggered, this,
          [this] { EjecutarAccion("actEliminarExecute", [this] { actEliminarExecute(); }); });
  connect(Footer->Guardar, &QAbstractButton::clicked, actGuardar, &QAction::trigger);
  connect(Footer->Cancelar, &QAbstractButton::clicked, actCancelar, &QAction::trigger);
  connect(Footer->Eliminar, &QAbstractButton::clicked, actEliminar, &QAction::trigger);
  // Only the user's selections count, not those a reload makes.
  connect(lbPendientes, &QListWidget::itemSelectionChanged, this, [this] {
    if (!cargando_) EjecutarAccion("lbPendientesSelectionChange", [this] { lbPendientesSelectionChange(); });
  });
  connect(lbAsociados, &QListWidget::itemSelectionChanged, this, [this] {
    if (!cargando_) lbAsociadosSelectionChange();
  });
  connect(lbRechazados, &QListWidget::itemSelectionChanged, this, [this] {
    if (!cargando_) lbRechazadosSelectionChange();
  });

  // FormCreate
  CargarListas();
  // No list is active until the user picks a row, so deleting does nothing before that.
  seleccionada_ = nullptr;
}

// Any pointer other than the first two falls through to Rechazados, so pass one of the three list
// boxes. The reference points into Listas, whose contents the next CargarListas replaces.
const std::vector<TWhitelist>& TfrmDispositivos::Entradas(QListWidget* lista) const {
  return lista == lbPendientes ? Listas.Pendientes : lista == lbAsociados ? Listas.Asociados : Listas.Rechazados;
}

void TfrmDispositivos::CargarListas() {
  // Emptying a list that has a selected row emits a selection change. Without the flag the
  // handlers would run on half-loaded lists and change seleccionada_.
  cargando_ = true;
  // The :: picks the free function; without it the name would mean this method.
  Listas = ::CargarListas();
  for (QListWidget* l : {lbPendientes, lbAsociados, lbRechazados}) {
    l->clear();
    for (const TWhitelist& w : Entradas(l)) l->addItem(QString::fromStdString(w.macAddress));
  }
  cargando_ = false;
}

void TfrmDispositivos::Seleccionar(QListWidget* lista) {
  seleccionada_ = lista;
  // Clearing the other lists emits their signals as well. Unmuted, a row cleared in Rechazados
  // would make that list the active one and clear the one just chosen. The flag ends as false
  // whatever it was before, so this must not be called during a load.
  cargando_ = true;
  for (QListWidget* l : {lbPendientes, lbAsociados, lbRechazados})
    if (l != lista) l->clearSelection();
  cargando_ = false;
}

void TfrmDispositivos::lbAsociadosSelectionChange() { Seleccionar(lbAsociados); }

void TfrmDispositivos::lbRechazadosSelectionChange() { Seleccionar(lbRechazados); }

void TfrmDispositivos::lbPendientesSelectionChange() {
  Seleccionar(lbPendientes);
  const int fila = lbPendientes->currentRow();
  // Deselecting a row also leads here, and currentRow can outlast the selection, so both are
  // tested before asking.
  if (fila < 0 || fila >= static_cast<int>(Listas.Pendientes.size()) || lbPendientes->selectedItems().isEmpty())
    return;
  // A copy, so the entry stays valid while the message box runs its own event loop.
  const TWhitelist pendiente = Listas.Pendientes[static_cast<size_t>(fila)];
  const int r = MessageDlg(windowTitle().toStdString(), "¿Asociar dispositivo " + pendiente.macAddress + "?",
                           mtConfirmation, mbYes | mbNo);
  // Any other answer, such as a closed box, decides nothing and the device stays pending.
  if (r != mrYes && r != mrNo) return;
  ResolverDispositivo(pendiente, r == mrYes);
  seleccionada_ = nullptr;
  CargarListas();
}

void TfrmDispositivos::actEliminarExecute() {
  if (seleccionada_ == nullptr) return;
  const int fila = seleccionada_->currentRow();
  const std::vector<TWhitelist>& entradas = Entradas(seleccionada_);
  // With row 2 selected in lbAsociados, the entry deleted is Listas.Asociados[2]. The range test
  // guards the index, and the selection test stops a leftover current row from being deleted.
  if (seleccionada_->selectedItems().isEmpty() || fila < 0 || fila >= static_cast<int>(entradas.size())) return;
  // Passes a reference into Listas, so this has to come before the reload.
  EliminarDispositivo(entradas[static_cast<size_t>(fila)]);
  seleccionada_ = nullptr;
  CargarListas();
}

// Nothing is stored on closing. Only the result differs, 1 here and 2 for cancelling, and
// cancelling undoes none of the changes already made.
void TfrmDispositivos::actGuardarExecute() { done(1); }

void TfrmDispositivos::actCancelarExecute() { done(2); }

int AbrirDispositivos(QWidget* owner) {
  TfrmDispositivos f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
