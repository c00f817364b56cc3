#pragma once
// TProveedoresPagoSistema: the program's one TProveedoresPago
// (checkout/uProveedoresPago.h), through which the collection screens reach
// the payment providers. Each provider adds its availability rule, its
// confirmation dialog and its refund here.
//
// Mercado Pago QR: offered when the account is configured (client id and
// secret, or an access token); Confirmar opens TfrmConfirmarMP; the refund
// of a payment goes through ReembolsarMercadoPago (payments/uMercadoPago.h),
// which refuses any amount but the payment's. Mercado Pago Point (a reader
// named), Point Plus/Smart (a token and a linked terminal; its refund
// refuses any amount but the order's) and incoming transfers
// ("/TransferenciasMP" and the account) open their own dialogs.
//
// Clover - Fiserv: offered while the process holds a Clover connector
// (payments/uCloverBase.h); Confirmar opens TfrmConfirmarClover.
//
// CliSiTef PIN pad ("PinPad - Fiserv"): offered while the connector exists
// and its PIN pad answers present; Confirmar opens TfrmConfirmarCliSiTef for
// the payment or the refund and answers the transaction reference.
//
// The Cashlogy cash machine ("/Cashlogy"): Confirmar opens
// TfrmConfirmarCashlogy for the cash part and answers what was handed over.
// BAC ("/UsarPOSBac"): Confirmar opens TfrmConfirmarBAC and answers the
// reference number and the card's brand and last four digits.
// The bank QR ("Bind (QR)", with the point of sale's cash-register code),
// SuperPos (its device's host and token) and Yappy (the branch's keys and
// the device id) open their own dialogs; a credit note refunds a bank-QR
// payment by a chargeback at the bank.
// Payway ("Payway (Tarjeta)", "Payway (QR)"): offered when the company has a
// tax id and "/PaywayTerminalID" is set; Confirmar opens TfrmConfirmarPayway
// with the method and instalments; ReversarPayway reverses a whole payment
// and refuses any amount but the recorded one. Unicobros: offered when the
// company's key and token and the terminal's prefix and serial are set;
// Confirmar opens TfrmConfirmarUnicobros.
//
// The other providers are not offered yet: their dialog answers 2 and their
// refunds false, logged.
//
// Main thread only.
#include "checkout/uProveedoresPago.h"

class QWidget;

class TProveedoresPagoSistema : public TProveedoresPago {
 public:
  bool Disponible(TProveedorPago proveedor) const override;
  TRespuestaPago Confirmar(const TSolicitudPago& solicitud) override;
  bool ReembolsarMercadoPago(const std::string& idPago, Currency importe) override;
  bool ReembolsarPointPlus(const std::string& idPago, Currency importe) override;
  bool ReversarPayway(const std::string& idPago, Currency importe) override;
  bool CrearContracargoBind(const std::string& referencia, Currency importe) override;
  std::string EstadoContracargoBind(const std::string& referencia) override;
};

// The process-wide object the shell hands to the collection screens.
TProveedoresPagoSistema& ProveedoresPagoSistema();
