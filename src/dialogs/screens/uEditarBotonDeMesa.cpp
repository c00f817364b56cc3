/*
 * Edits one table button in place: its number, roundness and size. FormShow copies the button's
 * state into the controls, and done copies it back only on mrOk, so cancelling leaves the button
 * untouched. The combo ends with Mostrador, which stands for tag 0, and FormShow relies on that
 * last place. BotonMesa must be set between construction and exec; while it is null, both methods
 * leave the button part out.
 */
#include "dialogs/screens/uEditarBotonDeMesa.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/uContextoPOS.h"
#include "sale/uEnlacesVenta.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {
// Serves as both the list text and the value that done compares with, so the two can't drift
// apart.
constexpr const char* kMostrador = "Mostrador";
}

// Both ends are included: a range of 5 to 8 gives 5, 6, 7, 8 and Mostrador. Without a range, 3
// tables give 1, 2, 3 and Mostrador. An upper end below the lower one leaves Mostrador alone.
QStringList ItemsListaMesas() {
  QStringList r;
  const int desde = LocalPOS.RangoDeMesas ? LocalPOS.RangoDeMesasDesde : 1;
  const int hasta = LocalPOS.RangoDeMesas ? LocalPOS.RangoDeMesasHasta : LocalPOS.iCantidadDeMesas;
  for (int i = desde; i <= hasta; ++i) r << QString::number(i);
  r << kMostrador;
  return r;
}

TfrmEditarBotonDeMesa::TfrmEditarBotonDeMesa(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEditarBotonDeMesa");
  setWindowTitle(QString::fromUtf8("Editar Botón de Mesa"));
  resize(360, 240);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  CaptionTitulo->SetCaption("Editar Botón");
  capas->addWidget(CaptionTitulo);

  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(16, 8, 16, 8);
  auto* fila = new QHBoxLayout;
  lblMesa = new QLabel("Mesa:", this);
  lblMesa->setObjectName("lblMesa");
  cbListaMesas = new QComboBox(this);
  cbListaMesas->setObjectName("cbListaMesas");
  cbListaMesas->setEditable(false);
  fila->addWidget(lblMesa);
  fila->addWidget(cbListaMesas, 1);
  cuerpo->addLayout(fila);
  chkRedonda = new QCheckBox("Redonda", this);
  chkRedonda->setObjectName("chkRedonda");
  chkGrande = new QCheckBox("Grande", this);
  chkGrande->setObjectName("chkGrande");
  cuerpo->addWidget(chkRedonda);
  cuerpo->addWidget(chkGrande);
  capas->addLayout(cuerpo, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, [this] { done(mrOk); }, [this] { done(mrCancel); },
                           {.NombreAceptar = "actOK", .CaptionAceptar = "OK", .Footer = Footer});
  actOK = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  Footer->Guardar->setText("OK");

  // FormCreate.
  cbListaMesas->addItems(ItemsListaMesas());
}

void TfrmEditarBotonDeMesa::FormShow() {
  if (BotonMesa == nullptr) return;
  const int tag = Tag(BotonMesa);
  // With items 5 to 8, tag 6 selects index 1. Tag 12 is not found, and the resulting -1 leaves the
  // combo without a choice, which done reads as an empty text.
  cbListaMesas->setCurrentIndex(tag != 0 ? cbListaMesas->findText(QString::number(tag)) : cbListaMesas->count() - 1);
  chkRedonda->setChecked(BotonMesa->Redondo());
  chkGrande->setChecked(BotonMesa->Grande());
}

void TfrmEditarBotonDeMesa::done(int r) {
  if (r == mrOk && BotonMesa != nullptr) {
    const QString elegido = cbListaMesas->currentText();
    // 1. and 2. No choice (a number outside the range): the number stays.
    if (elegido == kMostrador) {
      // Caption, tag and NroMesa change together here and in the branch below, so that they agree
      // on the number.
      BotonMesa->SetCaption(kMostrador);
      SetTag(BotonMesa, 0);
      BotonMesa->NroMesa = 0;
    } else if (!elegido.isEmpty()) {
      BotonMesa->SetCaption(elegido);
      SetTag(BotonMesa, elegido.toInt());
      BotonMesa->NroMesa = elegido.toInt();
    }
    // 3.
    BotonMesa->SetRedondo(chkRedonda->isChecked());
    BotonMesa->SetGrande(chkGrande->isChecked());
    // 4.
    if (EnlacesVenta.ActualizarMesas) EnlacesVenta.ActualizarMesas();
    BotonMesa->update();
  }
  // Closing comes last, after the button has its final state.
  TfrmBase::done(r);
}

void EditarBotonDeMesa(TMesaButton* boton, QWidget* owner) {
  auto* f = new TfrmEditarBotonDeMesa(owner);
  // With this attribute exec deletes the dialog when it ends, so f must not be used after that
  // call.
  f->setAttribute(Qt::WA_DeleteOnClose);
  AplicarTemaFormulario(f);
  // Set before exec because FormShow reads through it. The button has to outlive the dialog, as
  // done writes to it.
  f->BotonMesa = boton;
  f->exec();
}
