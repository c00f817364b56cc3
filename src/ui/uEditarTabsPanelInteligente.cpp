/*
 * Builds the tab-name dialog and carries its edits back to the panel. FormShow copies the panel's
 * tabs into ListBox1 and records their indexes in origen_, which the add and remove handlers then
 * keep row for row with the list. The panel is untouched until actOKExecute, which turns origen_
 * into a map from old index to new; cancelling just closes. While llenando_ is set, the two
 * handlers that tie the list to Edit1 ignore changes made by the code itself.
 */
#include "ui/uEditarTabsPanelInteligente.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uPrepararFormulario.h"

namespace {

TBotonBC* NuevoBoton(QWidget* padre, const char* nombre, const char* caption) {
  auto* b = new TBotonBC(padre);
  b->setObjectName(nombre);
  b->setText(QString::fromUtf8(caption));
  b->setMinimumSize(110, 36);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

TfrmEditarTabsPanelInteligente::TfrmEditarTabsPanelInteligente(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEditarTabsPanelInteligente");
  setWindowTitle(QString::fromUtf8("Editar Pestañas"));
  resize(462, 512);
  Header = new TKestrovaLiteFormHeader(this);
  Header->SetCaption("Editar Pestañas");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setSpacing(4);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(17);
  Button1 = NuevoBoton(this, "Button1", "Agregar");
  Button2 = NuevoBoton(this, "Button2", "Eliminar");
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");

  auto* botones = new QHBoxLayout;
  botones->addWidget(Button1);
  botones->addWidget(Button2);
  botones->addStretch(1);
  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(16, 8, 16, 8);
  cuerpo->addWidget(ListBox1, 1);
  cuerpo->addWidget(Edit1);
  cuerpo->addLayout(botones);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addLayout(cuerpo, 1);
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actOKExecute(); }, [this] { actCancelExecute(); },
      {.NombreAceptar = "actOK", .NombreCancelar = "actCancel", .Footer = Footer, .FooterCancela = false});
  actOK = acciones.Aceptar;
  actCancel = acciones.Cancelar;
  connect(Button1, &QAbstractButton::clicked, this, &TfrmEditarTabsPanelInteligente::Button1Click);
  connect(Button2, &QAbstractButton::clicked, this, &TfrmEditarTabsPanelInteligente::Button2Click);
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int fila) {
    // Row -1 means that no entry is current. Without llenando_, the setText below would fire
    // textChanged and write the text back into the item.
    if (fila < 0 || llenando_) return;
    llenando_ = true;
    Edit1->setText(ListBox1->item(fila)->text());
    llenando_ = false;
  });
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& texto) {
    if (llenando_) return;
    QListWidgetItem* item = ListBox1->currentItem();
    // An emptied edit leaves the item's last name in place, so clearing the box to retype does not
    // blank the tab.
    if (item && item->isSelected() && !texto.isEmpty()) item->setText(texto);
  });
  AplicarTemaFormulario(this);
}

void TfrmEditarTabsPanelInteligente::FormShow() {
  llenando_ = true;
  ListBox1->clear();
  origen_.clear();
  if (Pestanias) {
    const QStringList tabs = Pestanias->Tabs();
    for (int i = 0; i < tabs.size(); ++i) {
      ListBox1->addItem(tabs[i]);
      origen_.push_back(i);
    }
  }
  llenando_ = false;
}

void TfrmEditarTabsPanelInteligente::Button1Click() {
  ListBox1->addItem(QString::fromUtf8("Nueva Pestaña ") + QString::number(ListBox1->count() + 1));
  origen_.push_back(-1);
}

void TfrmEditarTabsPanelInteligente::Button2Click() {
  if (ListBox1->count() < 2) return;
  std::vector<int> filas;
  for (QListWidgetItem* item : ListBox1->selectedItems()) filas.push_back(ListBox1->row(item));
  // Highest row first, so each removal leaves the rows still to go at their old numbers: of rows 1
  // and 3, row 3 goes first. It also puts row 0 last, where pop_back can spare it.
  std::sort(filas.rbegin(), filas.rend());
  // A panel always keeps one tab: when every entry is selected, the first
  // stays.
  if (int(filas.size()) == ListBox1->count()) filas.pop_back();
  llenando_ = true;
  for (int fila : filas) {
    delete ListBox1->takeItem(fila);
    origen_.erase(origen_.begin() + fila);
  }
  llenando_ = false;
}

void TfrmEditarTabsPanelInteligente::actOKExecute() {
  // Pestanias turns null if the panel is destroyed meanwhile; OK then just closes the dialog.
  if (Pestanias) {
    QStringList tabs;
    for (int i = 0; i < ListBox1->count(); ++i) tabs << ListBox1->item(i)->text();
    // Where each former tab went; deleted ones (-1) send their buttons to
    // the first tab.
    std::vector<int> destino(size_t(Pestanias->Tabs().size()), -1);
    // With former tabs A, B, C, if B is deleted and one is added, origen_ is {0, 2, -1} and
    // destino becomes {0, -1, 1}.
    for (size_t i = 0; i < origen_.size(); ++i)
      if (origen_[i] >= 0 && size_t(origen_[i]) < destino.size()) destino[size_t(origen_[i])] = int(i);
    // destino is sized from the former tabs, so it must be built before SetTabs replaces them.
    Pestanias->SetTabs(tabs);
    Pestanias->ReasignarPestanias(destino);
  }
  done(mrOk);
}

void TfrmEditarTabsPanelInteligente::actCancelExecute() { done(mrCancel); }
