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
// A cancel the terminal grants is followed by one read of the reference's
// coupon: the customer may have paid just before it. An approved coupon is
// logged and shown to the cashier (the API has no reversal), never taken as
// this payment; the dialog still ends with 2.
//
// Configured when key, token, maker prefix and serial are set.
#include "payments/screens/uConfirmarTerminalNube.h"

// The text of a coupon approved on the terminal after its cancel.
std::string TextoCuponTrasCancelarUnicobros(Currency aprobado, const std::string& idCupon);

class TfrmConfirmarUnicobros : public TfrmConfirmarTerminalNube {
  Q_OBJECT

 public:
  explicit TfrmConfirmarUnicobros(QWidget* owner = nullptr);
  ~TfrmConfirmarUnicobros() override { DetenerTrabajo(); }

  bool SinConexion = false;
  // Maker prefix and serial, read from the settings when created.
  std::string Prefijo, Serie;
  std::string Terminal() const { return Prefijo + Serie; }

 protected:
  bool Configurado() override;
  bool Enviar(TConfirmarTerminalNubeThread& hilo) override;
  bool ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado, std::string& id,
                       TResultMediosDePago& resultado) override;
  bool CancelarEnProveedor() override;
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
