#pragma once
// TfrmConfirmarUnicobros: one card payment on the Unicobros terminal of the
// settings ("/UnicobrosDeviceCompany" followed by "/UnicobrosDevice"),
// through the Unicobros API (payments/uUnicobros.h), in the shared flow of
// TfrmConfirmarTerminalNube.
//
// Before the payment the worker takes the company's key and token and
// cancels whatever operation is open on the terminal; the operation goes
// with the reference, which the poll then reads the coupon by. A refused
// send shows "Error: " and the service's text and sets "ALREADY"; a host
// name that does not resolve shows the no-connection view. An approval
// counts only for the requested amount (less than 0.01 apart); the payment
// id handed back is the approving coupon's.
//
// A cancel is never left in silence: after a granted cancel, or a refused
// one as the window closes anyway, the coupon of the reference sent is read
// once more (the customer may have paid just before it). An approved coupon
// (TextoCuponTrasCancelarUnicobros), or a refused cancel with none found
// (TextoCuponSinCancelarUnicobros), is logged and shown to the cashier once
// the dialog has closed with 2, when no step of the poll reaches it any
// more; it is never taken as this payment, and the API has no reversal.
//
// Configured when key, token, maker prefix and serial are set.
#include "payments/screens/uConfirmarTerminalNube.h"

// The text of a coupon approved on the terminal after its cancel.
std::string TextoCuponTrasCancelarUnicobros(Currency aprobado, const std::string& idCupon);
// The text of an operation whose cancel the terminal did not grant, and which
// it may still charge, as the dialog closes; no coupon was found for it.
std::string TextoCuponSinCancelarUnicobros(Currency importe, const std::string& referencia);

class TfrmConfirmarUnicobros : public TfrmConfirmarTerminalNube {
  Q_OBJECT

 public:
  explicit TfrmConfirmarUnicobros(QWidget* owner = nullptr);
  ~TfrmConfirmarUnicobros() override { DetenerTrabajo(); }

  bool SinConexion = false;
  // Maker prefix and serial, read from the settings when created.
  std::string Prefijo, Serie;
  std::string Terminal() const { return Prefijo + Serie; }
  // The reference whose operation went out last ("" none).
  std::string ReferenciaEnviada;

 protected:
  bool Configurado() override;
  bool Enviar(TConfirmarTerminalNubeThread& hilo) override;
  bool ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado, std::string& id,
                       TResultMediosDePago& resultado) override;
  bool CancelarEnProveedor() override;
  // The coupon read once more after the cancel: approved, the cashier is
  // told it was charged; a refused cancel as the window closes is told too.
  std::string AvisoTrasCancelar(bool cancelado) override;
  // The API has no reversal: an approval not wanted is annulled on the
  // terminal by the cashier.
  bool RevertirEnProveedor(std::string& error) override {
    error = "Unicobros no permite revertir el pago desde el programa";
    return false;
  }
  bool PuedeRevertir() const override { return false; }
  // The approving coupon's id, or the operation's reference before one.
  std::string ReferenciaAprobada() const override { return IdPago.empty() ? Referencia : IdPago; }
  int32_t Calidad() override;
  bool CompararImporte() const override { return true; }
  bool EstadoConConexionEstable() const override { return true; }
  void MarcarMostrado(bool mostrado) override;
  void LiberarOperacion() override { IdOperacion.clear(); }
};
