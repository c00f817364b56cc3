#pragma once
// The status box of a serial fiscal voucher being printed on the
// application's thread: "Imprimiendo comprobante fiscal…" and a "Cancelar"
// button. It is the only thing that takes the user's input while the
// voucher prints (the fiscal waits drop every other input,
// PermitirEntradaFiscal); Cancelar, Esc or its close button ask the
// component to cancel the voucher (TLazCF::CancelarComprobante), and the box
// then says so and waits for the voucher's routine to end. From the close on
// the cancel is no longer offered. The box goes when the voucher ends.
//
// MostrarComprobanteFiscalEnCurso is TLazCF::OnComprobante: the main
// window's fiscal controller gets it at start-up.
#include <QLabel>
#include <QPushButton>

#include "fiscal/uLazCF.h"
#include "ui/uformbase.h"

class TfrmComprobanteFiscalEnCurso : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmComprobanteFiscalEnCurso(TLazCF& cf, QWidget* owner = nullptr);
  // Text and button for the voucher's state.
  void Mostrar(TEstadoComprobante estado);
  // Every way of closing the box asks for the cancel; the box stays until
  // the voucher ends.
  void done(int resultado) override;

  QLabel* lblEstado = nullptr;
  QPushButton* btnCancelar = nullptr;

 private:
  void btnCancelarClick();
  TLazCF& cf_;
};

// Shows, updates or takes away the status box of `cf`'s voucher.
void MostrarComprobanteFiscalEnCurso(TLazCF& cf, TEstadoComprobante estado);
