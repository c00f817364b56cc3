/*
 * Lets the user add, edit and delete the entries of the global ListaBalanzas, shown in a list
 * widget that mirrors it row by row. An accepted change alters the vector, stores it with
 * GuardarBalanzas, refills the widget and updates the buttons. Widget rows are used directly as
 * vector indexes, so both must keep the same order.
 */
#include "devices/screens/uListBalanzas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "devices/screens/uNuevaBalanza.h"
#include "devices/uBalanzas.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmListBalanzas::TfrmListBalanzas(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmListBalanzas");
  setWindowTitle("Balanzas");
  resize(520, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  KestrovaLiteFormHeader1 = new TKestrovaLiteFormHeader(this);
  KestrovaLiteFormHeader1->setObjectName("KestrovaLiteFormHeader1");
  KestrovaLiteFormHeader1->SetCaption("Balanzas");
  capas->addWidget(KestrovaLiteFormHeader1);
  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(12, 8, 12, 0);
  const auto boton = [this, barra](const char* nombre, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(nombre);
    barra->addWidget(b);
    return b;
  };
  btnAgregar = boton("btnAgregar", "Agregar");
  btnEditar = boton("btnEditar", "Editar");
  btnEliminar = boton("btnEliminar", "Eliminar");
  barra->addStretch(1);
  capas->addLayout(barra);
  lbBalanzas = new QListWidget(this);
  lbBalanzas->setObjectName("lbBalanzas");
  capas->addWidget(lbBalanzas, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Guardar->hide();
  capas->addWidget(Footer);

  // Turns a member function into a click handler that runs through EjecutarAccion under the form's
  // name.
  const auto accion = [this](void (TfrmListBalanzas::*f)()) {
    return [this, f] { EjecutarAccion("TfrmListBalanzas", [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { done(mrOk); }, [this] { done(mrCancel); },
      {.NombreAceptar = "actGuardar", .Footer = Footer});
  actGuardar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(btnAgregar, &QPushButton::clicked, this, accion(&TfrmListBalanzas::btnAgregarClick));
  connect(btnEditar, &QPushButton::clicked, this, accion(&TfrmListBalanzas::btnEditarClick));
  connect(btnEliminar, &QPushButton::clicked, this, accion(&TfrmListBalanzas::btnEliminarClick));
  connect(lbBalanzas, &QListWidget::currentRowChanged, this, [this] { ActualizarBotones(); });
  // Both signals are needed because ActualizarBotones reads the current row and the selection, and
  // either can change without the other.
  connect(lbBalanzas, &QListWidget::itemSelectionChanged, this, [this] { ActualizarBotones(); });

  // The load comes first, since CargarListaBalanzas only copies what ListaBalanzas holds at that
  // moment.
  CargarBalanzas();
  CargarListaBalanzas();
  ActualizarBotones();
}

// Refilling drops the current row and the selection, so callers run ActualizarBotones afterwards.
void TfrmListBalanzas::CargarListaBalanzas() {
  lbBalanzas->clear();
  for (const auto& b : ListaBalanzas) lbBalanzas->addItem(QString::fromStdString(b->Texto()));
}

void TfrmListBalanzas::ActualizarBotones() {
  const bool hay = lbBalanzas->currentRow() >= 0 && !lbBalanzas->selectedItems().isEmpty();
  btnEditar->setEnabled(hay);
  btnEliminar->setEnabled(hay);
}

void TfrmListBalanzas::btnAgregarClick() {
  TfrmNuevaBalanza f(this);
  AplicarTemaFormulario(&f);
  if (f.exec() != mrOk) return;
  // The new record moves from the dialog into the list; it has to be taken before `f` goes out of
  // scope.
  if (auto nueva = f.TomarNueva()) ListaBalanzas.push_back(std::move(nueva));
  GuardarBalanzas();
  CargarListaBalanzas();
  ActualizarBotones();
}

void TfrmListBalanzas::btnEditarClick() {
  const int i = lbBalanzas->currentRow();
  if (i < 0 || i >= static_cast<int>(ListaBalanzas.size())) return;
  // The editor changes the record only when it saves.
  TfrmNuevaBalanza f(this);
  AplicarTemaFormulario(&f);
  // The editor only borrows the record and writes straight into it, so after mrOk there is nothing
  // to copy back, just the list to store.
  f.Balanza = ListaBalanzas[static_cast<size_t>(i)].get();
  f.MostrarBalanza();
  if (f.exec() != mrOk) return;
  GuardarBalanzas();
  CargarListaBalanzas();
  // The refill lost the selection. Editing changes neither count nor order, so row i is still the
  // same scale.
  lbBalanzas->setCurrentRow(i);
  ActualizarBotones();
}

void TfrmListBalanzas::btnEliminarClick() {
  const int i = lbBalanzas->currentRow();
  if (i < 0 || i >= static_cast<int>(ListaBalanzas.size())) return;
  const std::string texto = lbBalanzas->item(i)->text().toStdString();
  if (MessageDlg("Eliminar Balanza", "¿Confirma eliminar la balanza \"" + texto + "\"?", mtConfirmation,
                 mbOK | mbCancel) != mrOk)
    return;
  // Later entries move down one: with three scales, deleting row 1 makes the old row 2 the new row
  // 1. The refill below brings the widget's rows back in step with the vector.
  ListaBalanzas.erase(ListaBalanzas.begin() + i);
  GuardarBalanzas();
  CargarListaBalanzas();
  ActualizarBotones();
}

void MostrarListaBalanzas(QWidget* owner) {
  TfrmListBalanzas f(owner);
  AplicarTemaFormulario(&f);
  f.exec();
}
