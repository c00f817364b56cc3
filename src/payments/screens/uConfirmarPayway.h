#pragma once
// TfrmConfirmarPayway: one card or QR payment on the Payway terminal of the
// setting "/PaywayTerminalID", through the Payway cloud (payments/upayway.h),
// in the shared flow of TfrmConfirmarTerminalNube.
//
// Before the payment the worker obtains a token (without one it ends and
// the starting text stays until the cashier cancels) and, on the main
// thread, clears the requests still pending on the terminal, showing
// "Limpiando pagos pendientes..." on the main window while
// "/LimpiarOperacionesPendientesPayway" is on. The payment request goes with
// Metodo ("CARD" or "QR_CODE") and Cuotas; a refused one ("-1") shows
// "Error: " and sets "ALREADY". The poll reads the payment id's status; an
// approval is not compared with the amount (the status carries none).
//
// A payment cancelled is never lost in silence: after a cancel the payment
// is read once more, and an approval, or a refused cancel as the window
// closes anyway, is logged with the payment id and shown to the cashier
// (TextoPagoPaywayTrasCancelar, TextoPagoPaywaySinCancelar); the dialog
// still ends with 2 and nothing is reversed by itself. Closed while the
// request went out, the worker cancels the payment it created and, refused,
// tells so the same way once the dialog has closed.
//
// Configured when the company has a tax id and the terminal id is set.
#include "payments/screens/uConfirmarTerminalNube.h"

// The text of a payment request whose answer and look-up both failed.
std::string TextoEnvioInciertoPayway(const std::string& referencia);
// The text of a payment the terminal charged although the dialog cancelled it.
std::string TextoPagoPaywayTrasCancelar(Currency importe, const std::string& idPago);
// The text of a payment whose cancel the terminal did not grant, and which it
// may still charge, as the dialog closes.
std::string TextoPagoPaywaySinCancelar(Currency importe, const std::string& idPago);

class TfrmConfirmarPayway : public TfrmConfirmarTerminalNube {
  Q_OBJECT

 public:
  explicit TfrmConfirmarPayway(QWidget* owner = nullptr);
  ~TfrmConfirmarPayway() override { DetenerTrabajo(); }

  std::string Metodo = "CARD";
  int32_t Cuotas = 1;
  // The "ecr_transaction_id" of the last payment request.
  std::string ReferenciaEnvio;

 protected:
  bool Configurado() override;
  bool Enviar(TConfirmarTerminalNubeThread& hilo) override;
  bool ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado, std::string& id,
                       TResultMediosDePago& resultado) override;
  bool CancelarEnProveedor() override;
  // The payment read once more after the cancel: approved, the cashier is
  // told it was charged; a refused cancel as the window closes is told too.
  std::string AvisoTrasCancelar(bool cancelado) override;
  // The whole payment reversed at the terminal (menu "Reversal Kestrova",
  // two copies).
  bool RevertirEnProveedor(std::string& error) override;
  bool PuedeRevertir() const override { return true; }
  std::string ReferenciaAprobada() const override { return IdPago; }
  int32_t Calidad() override;
  bool CompararImporte() const override { return false; }
  bool EstadoConConexionEstable() const override { return false; }
  void MarcarMostrado(bool mostrado) override;
};
