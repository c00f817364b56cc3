#pragma once
// The payment terminals and wallets as the collection screens see them.
//
// Every provider (Mercado Pago QR, Point, Point Plus/Smart and transfers,
// Clover, the CliSiTef PIN pad, the bank QR "Bind", Payway, Yappy,
// Unicobros, SuperPos, the Cashlogy cash machine) is reached through one
// object, TProveedoresPago: Confirmar opens that provider's confirmation
// dialog modally with a TSolicitudPago and answers what it closed with; the
// refund calls of a credit note and the affiliate-balance query sit beside
// it. The providers themselves are a subsystem of their own; until it is
// installed there is no such object and no provider medium is offered.
// Tests hand a scripted one.
//
// Main thread only: each call waits for its dialog or client.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Currency.h"

enum class TProveedorPago {
  MercadoPagoQR,
  MercadoPagoPoint,
  MercadoPagoPointPlus,
  MercadoPagoTransferencia,
  Clover,
  CliSiTef,
  QRBind,
  Payway,
  Yappy,
  Unicobros,
  SuperPos,
  Cashlogy,
  BAC,  // the EMV terminal program
};
const char* NombreProveedorPago(TProveedorPago p);

// The card details a terminal reports, copied whole into the payment line.
struct TResultMediosDePago {
  int32_t Cuotas = 1;
  std::string NombreTarjeta, Estado, FechaAcreditacion, NumerosTarjeta, Lote, Cupon, Terminal, Descripcion;
  Currency MontoAcreditado, Comision, Impuestos;
};

// What one confirmation dialog is given.
struct TSolicitudPago {
  TProveedorPago Proveedor = TProveedorPago::MercadoPagoQR;
  Currency Importe;                                 // the amount charged (with the plan's surcharge)
  std::string Etiqueta;                             // the amount as shown: two decimals and the symbol
  std::string Referencia;                           // the sale's id (without "-" for Clover and the PIN pad)
  Currency CashOut;                                 // Mercado Pago QR and transfers: cash withdrawn
  std::string MetodoPago;                           // Payway: "CARD" or "QR_CODE"
  int32_t Cuotas = 1;                               // Payway and the PIN pad
  int32_t TipoTarjeta = 0;                          // PIN pad: 0 debit, 1 credit, 3 QR
  std::string Descripcion;                          // PIN pad: the text shown on the terminal
  bool ModoQR = false;                              // SuperPos QR
  bool Devolucion = false;                          // PIN pad refund of an earlier payment
  std::string ReferenciaADevolver, FechaADevolver;  // "DDMMYYYY"
  int32_t Operacion = 2;                            // Cashlogy: 2 collect, 3 pay out
  std::string IdOperacion;                          // Cashlogy: the operation's GUID
};

// What the dialog closed with.
struct TRespuestaPago {
  int Resultado = 2;        // modal result: 1 approved
  std::string Id;           // payment id, transaction reference or transfer id
  std::string Estado;       // the provider's last status when not approved
  std::string Descripcion;  // a card text to name the line with ("" none)
  bool ConTarjeta = false;  // Tarjeta holds the card details
  TResultMediosDePago Tarjeta;
  // Cashlogy: taken in or paid out; transfers: the one chosen (0: not
  // known); a late approval recorded in the sale: the amount charged.
  Currency ImporteMovido;
};

// The collection on screen while it is open: its sale's id and how it takes
// a provider payment that arrived after that provider's dialog had closed (a
// late Clover approval the cashier chose to record in the sale). Set by the
// collection when it opens, emptied when it closes.
struct TCobroEnPantalla {
  const void* Cobro = nullptr;  // the collection that set it; null: none open
  std::string IdVenta;
  // Adds the approved payment as a line of the sale (Clover: Id, the card
  // details, ImporteMovido the amount charged).
  std::function<void(TProveedorPago proveedor, const TRespuestaPago& pago)> Registrar;
};

class TProveedoresPago {
 public:
  virtual ~TProveedoresPago() = default;
  TCobroEnPantalla CobroEnPantalla;
  // Whether the provider is enabled and fully set up on this point of sale
  // (credentials, device, connector present and ready).
  virtual bool Disponible(TProveedorPago proveedor) const = 0;
  // Opens the provider's confirmation dialog modally and answers its result.
  virtual TRespuestaPago Confirmar(const TSolicitudPago& solicitud) = 0;
  // Refund of a whole Mercado Pago QR payment of `importe` with the
  // company's credentials; refused, unsent, for any amount but the payment's.
  virtual bool ReembolsarMercadoPago(const std::string& idPago, Currency importe) = 0;
  // Refund of a Point Plus payment for the amount.
  virtual bool ReembolsarPointPlus(const std::string& idPago, Currency importe) = 0;
  // Payway: obtains the access token and asks the terminal to reverse the
  // whole payment of `importe`; refused, unsent, for any amount but the
  // payment's. True when both succeed (the reversal's text starts "OK:").
  virtual bool ReversarPayway(const std::string& idPago, Currency importe) = 0;
  // Bank QR: asks a chargeback; true when accepted.
  virtual bool CrearContracargoBind(const std::string& referencia, Currency importe) = 0;
  // Bank QR: the chargeback's state ("DEVUELTA" ...), "" while unknown.
  virtual std::string EstadoContracargoBind(const std::string& referencia) = 0;
};
