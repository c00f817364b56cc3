#pragma once
// TQRBind: the client of the bank's QR-payment REST API ("Bind (QR)"), one
// object per use. The cash register's static QR code, the closed pending
// sale order the customer pays by scanning it, the payment notifications of
// that order, its deletion, and the chargebacks that refund a payment.
//
// Every call makes its own HTTP client and sends "x-entidad" (the entity
// identifier setting), "x-aplicacion" "KESTROVA" and
// "Ocp-Apim-Subscription-Key" (the protected subscription key, never
// logged); the POSTs add "x-correlation-id" and the JSON content headers.
// No call raises: a failure is logged and answered false.
//
// Thread-safe as far as one object is used by one thread at a time (the
// dialog's worker, or the chargeback on the main thread).
#include <cstdint>
#include <string>

#include "platform/Currency.h"

class TQRBind {
 public:
  // The point of sale's cash-register code and the company's merchant code.
  TQRBind(std::string codigoCaja, std::string codigoComercio);

  std::string codigoCaja, codigoComercio;
  std::string estado;         // state of the last transaction read
  int64_t idOrdenVenta = -1;  // last sale order or chargeback created
  std::string identificador;  // identifier read from the last notification
  Currency monto;             // amount of the last notification
  std::string qrCode;         // the cash register's static QR text

  bool generacionQREstatico();
  bool crearOrdenDeVentaCerradaPendiente(Currency montoTotal);
  // True when a notification of `idOrden` was read (a missing
  // "idOrdenVentaQr" counts as that order); one of another order is
  // discarded, logged.
  bool consultarNotificacionesDeVenta(int64_t idOrden);
  bool darDeBajaOrdenDeVenta(int64_t idOrden);
  bool crearContracargo(const std::string& referencia, Currency importe);
  bool consultarNotificacionesDeContracargo(const std::string& referencia);
};

// The waits of the bank-QR payment and chargeback, in milliseconds (tests
// shorten them).
struct TTiemposQRBind {
  int32_t ReintentoQR = 100;         // between static-QR attempts
  int32_t AntesDeConsultar = 15000;  // after the order, before the first query
  int32_t Consulta = 3000;           // between notification queries
  int32_t Limite = 180000;           // no query after this much elapsed time
  int32_t Inicio = 250;              // from showing the dialog to its worker
  int32_t ConfirmarManual = 20000;   // until the dialog offers "Confirmar"
  int32_t EsperaCierre = 100;        // after deleting the order on close
};
extern TTiemposQRBind TiemposQRBind;

// The point of sale's bank codes (cash register, merchant), trimmed.
std::string CodigoCajaQRBind();
std::string CodigoComercioQRBind();
