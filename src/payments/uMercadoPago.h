#pragma once
// tMercadoPago: the REST client of the company's Mercado Pago account.
//
// Created per use and freed by its user. Every call makes its own HTTP
// client, catches its own failures and answers its initial value ("---",
// "-1", "", false) instead of raising. The address is LocalPOS.URLMercadoPago
// followed by the call's path. The account values the whole program shares
// (client id and secret, access token, user id in LocalPOS under
// BloqueoDatosPOS; the token's expiry TokenMPObtenido, the POS's QR image
// address QRMercadoPago, the brand name EmpresaMercadoPago and MPEstadoQR
// below) are read when a call starts.
//
// Set-up and token (the token refresher calls them through
// IClienteMercadoPagoToken): the access token, the brand name, the store of
// branch N ("suc" N, "Sucursal " N) and the POS of point of sale M ("pv" M),
// the POS's QR image. Payments: the QR order of the POS and its deletion,
// the payment of an order found by its external reference (through the
// merchant order, grading the connection), the voucher text, incoming
// transfers, and the refund of a payment.
//
// Secrets: the access token and the client secret are never logged; the
// logged addresses leave the "access_token" value out.
//
// Threads: any; each object is used by one thread at a time. The connection
// history (five samples) is process-wide: every tMercadoPago constructed
// starts it afresh.
#include <cstdint>
#include <functional>
#include <string>

#include "checkout/uProveedoresPago.h"
#include "platform/Compartido.h"
#include "platform/Currency.h"
#include "services/uTokenThread.h"

// HTTP status of the last QR-image request (0 before any answer).
extern Compartido<int32_t> MPEstadoQR;

// The waits and time-outs of the Mercado Pago calls and dialogs, in
// milliseconds: one process-wide record, read when a call or dialog starts.
// Tests shorten them.
struct TTiemposMercadoPago {
  int32_t EsperaReintento = 1000;      // between merchant-order attempts
  int32_t LentoOrden = 5000;           // a good answer slower than this is a bad sample
  int32_t LentoOtros = 4799;           // a 3xx answer slower than this is a bad sample
  int32_t LecturaOrden = 60000;        // I/O time-out of one merchant-order attempt
  int32_t LecturaBusqueda = 60000;     // I/O time-out of the payment search and voucher
  int32_t Conexion = 15000;            // connect time-out of those calls
  int32_t Paso = 250;                  // between the dialog's worker steps and polls
  int32_t ConfirmarManual = 20000;     // until the dialog offers "Confirmar"
  int32_t EsperaCierre = 100;          // after deleting the order on close
};
extern TTiemposMercadoPago TiemposMercadoPago;

// A merchant order's status pair.
struct TPaymentStatus {
  std::string status, status_detail;
};

// The share of good answers among the samples of the history, 0 to 100.
int32_t CalidadConexionMP();

// The account is set up for payments: client id and secret both set (after
// trimming), or else an access token.
bool CuentaMercadoPagoConfigurada();

// T − 10 % ≤ A ≤ T + 10 % (bounds included): an incoming transfer of T is
// taken for a requested A.
bool MontoDentroDeTolerancia(Currency transferido, Currency pedido);

class tMercadoPago : public IClienteMercadoPagoToken {
 public:
  tMercadoPago();

  std::string Client_id, Client_secret, Access_token, User_id, Payment_id;

  // Token and set-up.
  bool ObtenerAccessToken() override;
  std::string AccessToken() const override { return Access_token; }
  std::string UserId() const override { return User_id; }
  std::string ObtenerNombreEmpresa() override;
  std::string BuscarSucursal(const std::string& idSucursal) override;
  bool CrearSucursal(const std::string& idSucursal) override;
  std::string ObtenerPOS(int32_t pv) override;
  bool CrearPOS(int32_t pv) override;
  // Also stores the answer's status in MPEstadoQR.
  std::string ObtenerQRCodigo(const std::string& pv) override;
  bool DescargarImagen(const std::string& direccion, std::string& destino);

  // The QR order of point of sale `pv` for importe + cashOut; its id, "---"
  // when the answer carries none.
  std::string EnviarPagoQR(const std::string& referencia, int32_t pv, Currency importe, Currency cashOut);
  // Deletes the POS's pending QR order; the answer's "status", "-1" when
  // every try failed.
  std::string BorrarOrdenQR(int32_t pv);
  // Payments searched by external reference: the last one's status and
  // amount, the first approved one's id.
  void BuscarPagoPorReferencia(std::string& estado, const std::string& referencia, Currency& importe,
                               std::string& idPago);
  // The merchant order of the reference (grading the connection).
  void ObtenerOrdenComercial(TPaymentStatus& estado, const std::string& referencia, Currency& pagado,
                             std::string& idPago, TResultMediosDePago& resultado);
  static int32_t CalcularCalidadConexion();
  // The voucher text of a payment, "" when there is none.
  std::string ObtenerComprobantePago(const std::string& idPago);
  // The whole answer of the last three minutes' transfers when one of them
  // matches `importe` and is not recorded in MovCaja.sRefPago yet; "-1"
  // otherwise.
  std::string BuscarTransferencias(Currency importe);
  // Refunds the whole payment; true when the answer says "approved".
  bool ReembolsarPago(const std::string& idPago);

  // How the waits between attempts are made (tests replace it), and
  // whether its user stopped: the merchant-order lookup makes no further
  // attempt once it answers true. Set by the thread that uses the object.
  std::function<void(int32_t ms)> Esperar;
  std::function<bool()> Detenido;
};

// The refund of a Mercado Pago QR payment of `importe`: refused, with
// nothing sent, when the payment was recorded in MovCaja ("MERCADO PAGO",
// sRefPago = id) for another amount; otherwise ReembolsarPago.
bool ReembolsarMercadoPago(const std::string& idPago, Currency importe);
