#include "printing/screens/uConfigImpresoras.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"

namespace {

constexpr const char* kPrompt = "Ingrese la dirección de la impresora:";

TBotonBC* Boton(QWidget* padre, const char* nombre, const char* caption) {
  auto* b = new TBotonBC(padre);
  b->setObjectName(nombre);
  b->setText(QString::fromUtf8(caption));
  b->setMinimumSize(110, 36);
  return b;
}

}  // namespace

TfrmConfigImpresoras::TfrmConfigImpresoras(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmConfigImpresoras");
  setWindowTitle("Impresoras de Red");
  resize(420, 420);
  Header = new TKestrovaLiteFormHeader(this);
  Header->SetCaption("Impresoras de Red de Comandas");
  btnAgregar = Boton(this, "btnAgregar", "Agregar");
  btnEditar = Boton(this, "btnEditar", "Editar");
  btnEliminar = Boton(this, "btnEliminar", "Eliminar");
  lbImpresoras = new QListWidget(this);
  lbImpresoras->setObjectName("lbImpresoras");
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();

  auto* botones = new QHBoxLayout;
  botones->addWidget(btnAgregar);
  botones->addWidget(btnEditar);
  botones->addWidget(btnEliminar);
  botones->addStretch(1);
  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(16, 8, 16, 8);
  cuerpo->addLayout(botones);
  cuerpo->addWidget(lbImpresoras, 1);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addLayout(cuerpo, 1);
  capas->addWidget(Footer);

  CrearAccionesDialogo(this, [this] { actGuardarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = Footer});
  connect(btnAgregar, &QAbstractButton::clicked, this, &TfrmConfigImpresoras::btnAgregarClick);
  connect(btnEditar, &QAbstractButton::clicked, this, &TfrmConfigImpresoras::btnEditarClick);
  connect(btnEliminar, &QAbstractButton::clicked, this, &TfrmConfigImpresoras::btnEliminarClick);
  connect(lbImpresoras, &QListWidget::itemSelectionChanged, this, &TfrmConfigImpresoras::ActualizarBotones);
  AplicarEstilo();
}

void TfrmConfigImpresoras::AplicarEstilo() { AplicarTemaFormulario(this); }

void TfrmConfigImpresoras::FormShow() {
  lbImpresoras->clear();
  for (const std::string& i : LocalPOS.Impresoras) lbImpresoras->addItem(QString::fromStdString(i));
  ActualizarBotones();
}

void TfrmConfigImpresoras::ActualizarBotones() {
  const bool seleccion = !lbImpresoras->selectedItems().isEmpty();
  btnAgregar->setEnabled(true);
  btnEditar->setEnabled(seleccion);
  btnEliminar->setEnabled(seleccion);
}

void TfrmConfigImpresoras::btnAgregarClick() {
  std::string valor;
  if (InputQuery("Agregar Impresora", kPrompt, valor) && !RecortarBlancos(valor).empty())
    lbImpresoras->addItem(QString::fromStdString(RecortarBlancos(valor)));
  ActualizarBotones();
}

void TfrmConfigImpresoras::btnEditarClick() {
  const QList<QListWidgetItem*> s = lbImpresoras->selectedItems();
  if (s.isEmpty()) return;
  std::string valor = s[0]->text().toStdString();
  if (InputQuery("Editar Impresora", kPrompt, valor) && !RecortarBlancos(valor).empty())
    s[0]->setText(QString::fromStdString(RecortarBlancos(valor)));
}

void TfrmConfigImpresoras::btnEliminarClick() {
  const QList<QListWidgetItem*> s = lbImpresoras->selectedItems();
  if (s.isEmpty()) return;
  const std::string texto = "¿Confirma eliminar la impresora \"" + s[0]->text().toStdString() + "\"?";
  if (MessageDlg("Eliminar Impresora", texto, mtConfirmation, mbOK | mbCancel) != 1) return;
  delete s[0];
  ActualizarBotones();
}

void TfrmConfigImpresoras::actGuardarExecute() {
  std::vector<std::string> lista;
  for (int i = 0; i < lbImpresoras->count(); ++i) lista.push_back(lbImpresoras->item(i)->text().toStdString());
  {
    // The spooler thread reads the list under this lock.
    TGuardaBloqueo l(BloqueoConfiguracion);
    LocalPOS.Impresoras = lista;
  }
  done(1);
}

void TfrmConfigImpresoras::actCancelarExecute() { done(2); }

bool EditarImpresorasRed(QWidget* owner) {
  TfrmConfigImpresoras f(owner);
  return f.exec() == 1;
}
