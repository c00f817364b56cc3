/*
 * Shows one application-modal box while a serial voucher prints, and turns the button and every
 * attempt to close the dialog into a cancel call on the controller. States arrive through the free
 * function at the end: the first one other than ecNinguno creates the box, later ones relabel it,
 * and ecNinguno deletes it. The box's own handlers only ask for the cancel and leave its lifetime
 * to that function.
 */
#include "fiscal/screens/uComprobanteFiscalEnCurso.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include "fiscal/uTiemposFiscales.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uPrepararFormulario.h"

TfrmComprobanteFiscalEnCurso::TfrmComprobanteFiscalEnCurso(TLazCF& cf, QWidget* owner) : TfrmBase(owner), cf_(cf) {
  setObjectName("frmComprobanteFiscalEnCurso");
  setWindowTitle(QString::fromUtf8("Impresora fiscal"));
  setWindowModality(Qt::ApplicationModal);
  lblEstado = new QLabel(this);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setAlignment(Qt::AlignCenter);
  lblEstado->setMinimumWidth(320);
  btnCancelar = new QPushButton(QString::fromUtf8("Cancelar"), this);
  btnCancelar->setObjectName("btnCancelar");
  btnCancelar->setAutoDefault(false);
  auto* capas = new QVBoxLayout(this);
  capas->setSizeConstraint(QLayout::SetFixedSize);  // a small box, as big as its text
  capas->setContentsMargins(24, 20, 24, 20);
  capas->setSpacing(16);
  capas->addWidget(lblEstado);
  capas->addWidget(btnCancelar, 0, Qt::AlignHCenter);
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  AplicarTemaFormulario(this);
  // Large enough to read and to press on a counter's touch screen.
  QFont fuente = lblEstado->font();
  fuente.setPointSizeF(fuente.pointSizeF() * 1.3);
  lblEstado->setFont(fuente);
  btnCancelar->setMinimumSize(160, 44);
  Mostrar(ecEnCurso);
}

void TfrmComprobanteFiscalEnCurso::Mostrar(TEstadoComprobante estado) {
  const char* texto = "Imprimiendo comprobante fiscal…";
  if (estado == ecCancelado) texto = "Cancelando el comprobante fiscal…";
  if (estado == ecCerrando) texto = "Cerrando el comprobante fiscal…";
  lblEstado->setText(QString::fromUtf8(texto));
  btnCancelar->setEnabled(estado == ecEnCurso);
}

// The base done() is not called and the result is ignored, so the dialog stays visible. Hiding it
// here would leave the voucher printing with no status on screen.
void TfrmComprobanteFiscalEnCurso::done(int) { btnCancelarClick(); }

void TfrmComprobanteFiscalEnCurso::btnCancelarClick() {
  EjecutarAccion("btnCancelarClick", [this] { cf_.CancelarComprobante(); });
}

void MostrarComprobanteFiscalEnCurso(TLazCF& cf, TEstadoComprobante estado) {
  // One voucher prints at a time on the application's thread.
  static QPointer<TfrmComprobanteFiscalEnCurso> caja;
  if (estado == ecNinguno) {
    // The permission is withdrawn while the box still exists, so it is not left naming a deleted
    // widget. Deleting a null pointer does nothing, so ecNinguno without a box is harmless.
    PermitirEntradaFiscal(nullptr);
    // The routine ends the voucher outside the box's own handlers.
    delete caja.data();
    return;
  }
  // QPointer turns null when the box is deleted, here or with its parent window, so the next state
  // builds a new one.
  if (!caja) {
    caja = new TfrmComprobanteFiscalEnCurso(cf, QApplication::activeWindow());
    caja->setAttribute(Qt::WA_DeleteOnClose, false);
    PermitirEntradaFiscal(caja);
    caja->show();
  }
  caja->Mostrar(estado);
}
