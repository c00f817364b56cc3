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

class TfrmConfirmarPayway : public TfrmConfirmarTerminalNube {
  Q_OBJECT

 public:
  explicit TfrmConfirmarPayway(QWidget* owner = nullptr);
  ~TfrmConfirmarPayway() override { DetenerTrabajo(); }

  std::string Metodo = "CARD";
  int32_t Cuotas = 1;

 protected:
  bool Configurado() override;
  bool Enviar(TConfirmarTerminalNubeThread& hilo) override;
  bool ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado, std::string& id,
                       TResultMediosDePago& resultado) override;
  bool CancelarEnProveedor() override;
  int32_t Calidad() override;
  bool CompararImporte() const override { return false; }
  bool EstadoConConexionEstable() const override { return false; }
  void MarcarMostrado(bool mostrado) override;
};
