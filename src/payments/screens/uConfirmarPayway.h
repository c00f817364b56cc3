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
// Configured when the company has a tax id and the terminal id is set.
#include "payments/screens/uConfirmarTerminalNube.h"

// The text of a payment request whose answer and look-up both failed.
std::string TextoEnvioInciertoPayway(const std::string& referencia);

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
