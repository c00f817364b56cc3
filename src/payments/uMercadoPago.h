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
// starts it afresh, unless it is made for a lookup that grades nothing (the
// pending-payments checker).
//
// Point card readers (through the Point integration API at
// LocalPOS.URLMercadoPagoPoint): the intent pending on a reader is cleared,
// and a new intent sent to the reader "/mpDevice_Name".
//
// Pending QR payments of the local server's clients: TMercadoPagoList, one
// per process, followed by TMercadoPagoThread (payments/uMercadoPagoThread.h).
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  int32_t PasadaPendientes = 1000;     // between two passes of the pending-payments checker
  int32_t EsperaCancelarOrden = 1000;  // between Point Plus cancel attempts
  int32_t LimiteCancelarOrden = 10000; // no cancel attempt starts after this much time
};
extern TTiemposMercadoPago TiemposMercadoPago;

// A merchant order's status pair.
struct TPaymentStatus {
  std::string status, status_detail;
};

// A connection history: five samples (-1 none, 1 good, 0 bad), the count
// of samples taken (which picks the slot) and the last grade.
class THistorialConexion {
 public:
  THistorialConexion() { Reiniciar(); }
  void Reiniciar();
  void Muestra(int32_t valor);
  // A name-resolution failure: every slot bad.
  void SinConexion();
  // The share of good answers among the samples, 0 to 100, kept as the grade.
  int32_t Calcular();
  int32_t Calidad() const { return calidad_.load(); }

 private:
  std::array<std::atomic<int32_t>, 5> muestras_;
  std::atomic<int32_t> contador_{0};
  std::atomic<int32_t> calidad_{0};
};

class TClienteHttp;
// Up to five GETs of `url` (headers by `preparar`), grading each answer into
// `h`: 2xx ends (good unless slower than LentoOrden); 429 is not graded; a
// 3xx slower than LentoOtros and any 4xx/5xx are bad; a transport failure
// ends (bad; a name-resolution failure makes every slot bad and sets
// *sinNombre). `esperar` runs between attempts; `detenido` stops before
// one. The body of the last answer, "" when none came.
std::string GetCalificado(THistorialConexion& h, const std::string& url,
                          const std::function<void(TClienteHttp&)>& preparar,
                          const std::function<void(int32_t)>& esperar, const std::function<bool()>& detenido,
                          bool* sinNombre = nullptr);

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
  explicit tMercadoPago(bool reiniciarHistorial = true);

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
  // amount, the first approved one's id. Given `acepta`, an approved payment
  // it refuses (by id and amount) is passed over: the first one it takes
  // gives the status, amount and id.
  void BuscarPagoPorReferencia(std::string& estado, const std::string& referencia, Currency& importe,
                               std::string& idPago,
                               const std::function<bool(const std::string& id, Currency importe)>& acepta = nullptr);
  // The ids of the approved payments listed under `referencia` (the
  // company's token); false when no try got the listing (a transport
  // failure, another status than 200, an answer that lists nothing).
  bool PagosAprobadosPorReferencia(const std::string& referencia, std::vector<std::string>& ids);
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

  // Point readers. Clears the intent pending on `dispositivo`: the answer's
  // "status" ("" when absent), "-1" when every try failed.
  std::string CancelarIntentoPoint(const std::string& dispositivo);
  // Sends an intent of `importe` to the reader "/mpDevice_Name". The
  // reference comes back without "-" and in upper case, as it was sent. The
  // intent's id when the reader took it ("open"), else the whole answer,
  // "-1" when every try failed. Sent again only when nothing left the
  // station; an answer lost after sending gives "-1" with `incierto` set
  // (the reader may hold the intent: its payment is still searched by the
  // reference).
  std::string CrearIntentoPoint(std::string& referencia, Currency importe, bool* incierto = nullptr);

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
// The rule above around any whole-payment refund `reembolsar` (logged as
// `quien`) of a payment recorded under `condPago`: false, unsent, for an
// empty id, an unreadable record or another amount than the recorded one.
bool ReembolsoDelImporteRegistrado(const std::string& idPago, Currency importe, const char* quien,
                                   const std::function<bool()>& reembolsar, const char* condPago = "MERCADO PAGO");

// The description of a Point intent: "COMPRA EN " and the company's display
// name, cut to its first 17 characters.
std::string DescripcionIntentoPoint(const std::string& nombreComercio);

// One pending QR payment of a local-server client.
class TMercadoPagoItem {
 public:
  int32_t PuntoDeVenta = 0;
  Currency Importe;
  std::string Referencia;
  int32_t Estado = 0;  // 0 pending, 1 approved (checker), 2 approved and reported
  std::string IdPago;
  // An approved payment of the reference for another amount, already logged.
  std::string IdPagoOtroImporte;
  // The approved payments listed under the reference before this item's
  // order was placed: they paid earlier orders, never this one.
  std::vector<std::string> PagosAnteriores;
};

// The process-wide list of pending QR payments. Every access holds its lock;
// the checker holds it for a whole pass. Items stay for the life of the
// process.
class TMercadoPagoList {
 public:
  // A new pending item (state 0, no payment id), with the payments of the
  // reference that are not its own.
  void Agregar(int32_t pv, Currency importe, const std::string& referencia,
               std::vector<std::string> pagosAnteriores = {});
  // The last item of `referencia` (the latest order under a reference used
  // again): approved (state 1 or 2, which becomes 2) or not; false for an
  // unknown reference.
  bool Consultar(const std::string& referencia);
  // Runs `f` on the items under the lock.
  void ConBloqueo(const std::function<void(std::vector<std::unique_ptr<TMercadoPagoItem>>&)>& f);

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<TMercadoPagoItem>> items_;
};
TMercadoPagoList& MercadoPagoList();
