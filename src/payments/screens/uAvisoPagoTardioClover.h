#pragma once
// TfrmAvisoPagoTardioClover: the box of a Clover approval that came after
// its payment dialog closed (payments/uPagoTardioClover.h). It shows the
// approval's payment id, reference and amount and the choices offered:
// "Registrar el pago en la venta" while the sale's collection is on screen,
// and "Anular en la terminal". It closes only once a choice went through; a
// choice that fails shows its reason in lblError and the box stays, so the
// charged card is never left unaccounted. Esc and the title bar's close do
// nothing.
//
// OfrecerPagoTardioClover opens it modally for the given collection and the
// process's connector; the device's answer to a reversal is shown by
// MostrarAnulacionClover, and a refused reversal offers the payment again.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

#include "payments/uPagoTardioClover.h"

class TfrmAvisoPagoTardioClover : public QDialog {
  Q_OBJECT

 public:
  TfrmAvisoPagoTardioClover(const TPagoClover& pago, const std::vector<TOpcionPagoTardio>& opciones,
                            QWidget* owner = nullptr);

  QLabel *lblTexto, *lblError;
  QPushButton *btnRegistrar, *btnAnular;
  // Runs the choice; answers the options left on failure (with the reason
  // in `error`), or nothing when it went through.
  std::function<bool(TOpcionPagoTardio opcion, std::string& error, std::vector<TOpcionPagoTardio>& quedan)> Elegir;

  void reject() override {}
  // The options shown, in order.
  std::vector<TOpcionPagoTardio> Opciones() const;

 private:
  void Mostrar(const std::vector<TOpcionPagoTardio>& opciones);
  void Pulsar(TOpcionPagoTardio opcion);
};

// Opens the box for `pago` against `proveedores` (the collection on screen;
// nullptr offers only the reversal) and CloverConnector(); `aviso` is shown
// first in lblError ("" none).
void OfrecerPagoTardioClover(const TPagoClover& pago, TProveedoresPago* proveedores, const std::string& aviso = "");
// The device's answer to a reversal sent from the box: told when done; a
// refused one offers its payment again.
void MostrarAnulacionClover(const std::string& id, bool anulado, const std::string& motivo,
                            TProveedoresPago* proveedores);
