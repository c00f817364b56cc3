#pragma once
// The tax authority's login ticket (WSAA) and its process-wide cache.
//
// Every call to a tax-authority service carries a token and a sign that
// WSAA issues for one service and a limited time. TAFIPFEv1 builds the login
// ticket request (TRA), signs it as CMS with the point of sale's key and
// certificate, sends it to WSAA's loginCms and keeps the ticket per service
// group: "wsfe" and "wsmtxca" form the e-invoice group, every other service
// name (compared exactly, so "WSFE" too) the registry group.
//
// LoginAfipWSFE and LoginAfipPadron decide when to log in: they reuse the
// ticket saved in the settings (AFIPTOKEN, AFIPSIGN, AFIPEXPIRATION, or the
// ...PERSONA values of the registry) until its expiry passes, and save a new
// one back.
//
// Times: a TRA carries true UTC times marked "Z"; an expiry is read with its
// UTC offset, and one that cannot be read counts as expired (a login
// follows).
//
// Threads: the checkout's invoice thread, the background CAEA thread and the
// main thread log in. One lock serialises the cache, the saved ticket values
// and the whole of a login, so two threads never ask WSAA for the same group
// at once. Tokens and signs never reach a log line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uPersonaA5.h"

struct TTicketAcceso {
  std::string Token;
  std::string Sign;
  std::string Expiracion;  // as WSAA sent it, e.g. 2025-03-01T22:15:30.123-03:00
};

class TAFIPFEv1 {
 public:
  TAFIPFEv1() = delete;

  // A usable token and sign of the service into the outputs (which start
  // empty); true when they are. A cached ticket whose saved expiry lies
  // ahead is returned without a call. Otherwise a login: true with the new
  // ticket; false with `error` = the failure's message + " (" + the
  // answer text + ")", also when an older ticket is still held, or
  // "No se pudo obtener token y sign para la Factura Electrónica. " when
  // the answer carries no credentials. The taxpayer id and the common name
  // are not part of the request.
  static bool ObtenerTokenSign(const std::string& cuit, const std::string& nombreComun, const std::string& llavePEM,
                               const std::string& certificadoPEM, const std::string& servicio, std::string& token,
                               std::string& sign, std::string& error);

  // The signed TRA for `servicio`: the base64 lines of the PEM-written CMS
  // (content attached, signer's certificate, no signed attributes), without
  // the armour lines, each ended by LF; read whole whatever its length. ""
  // when the key or certificate is missing or unreadable; never raises.
  static std::string FirmarTRA(const std::string& cuit, const std::string& nombreComun, const std::string& llavePEM,
                               const std::string& certificadoPEM, const std::string& servicio);
  // The nine-line TRA, joined by LF, no LF after the last line.
  static std::string GenerarTRA(const std::string& idUnico, const std::string& generacion,
                                const std::string& expiracion, const std::string& servicio);
  // "yyyy-mm-ddThh:nn:ss.zzzZ" of a UTC instant (milliseconds since 1970).
  static std::string FormatearFechaHoraTRA(int64_t msUTC);

  // In production only: clears the e-invoice group's ticket in memory and
  // the saved AFIPTOKEN, AFIPSIGN and AFIPEXPIRATION. Never fails.
  static void LimpiarTicketsAcceso();

  // The cached ticket of the service's group, and its replacement.
  static TTicketAcceso Ticket(const std::string& servicio);
  static void CargarTicket(const std::string& servicio, const TTicketAcceso& ticket);
  // Empties both groups (program end).
  static void VaciarTickets();

  // ---- Operations. Each opens its own proxy, sends one request with the
  // caller's token, sign and issuer tax id, and copies what it needs of the
  // answer. None validates its inputs.

  // The advance code (CAEA) of a fortnight: period yyyymm, fortnight 1 (days
  // 1-15) or 2. True with the code and its last valid day as the service
  // sends them; false with `error` when the call fails or the answer
  // carries errors (a refusal is a failure: the codes then stay empty).
  static bool SolicitarCAEA(int64_t cuit, const std::string& token, const std::string& sign, int32_t periodo,
                            int16_t orden, std::string& caea, std::string& vigenciaHasta, std::string& error);
  static bool ConsultarCAEA(int64_t cuit, const std::string& token, const std::string& sign, int32_t periodo,
                            int16_t orden, std::string& caea, std::string& vigenciaHasta, std::string& error);

  // The stored data of one voucher. Ok is set true before the call; any
  // error sets it false and leaves the fields already copied.
  // ConsultarComprobante takes WSMTXCA when the company's switch is on.
  static void ConsultarComprobanteTipo(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                       const std::string& sign, int32_t puntoVenta, const std::string& codigo,
                                       int64_t numero);
  static void ConsultarComprobante(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                   const std::string& sign, int32_t puntoVenta, int32_t tipo, int64_t numero);
  static void ConsultarComprobanteWSFEv1(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                         const std::string& sign, int32_t puntoVenta, int32_t tipo, int64_t numero);
  // From the answer's comprobante: CodAutorizacion in decimal, FchProceso
  // yyyymmddhhnnss, FchVto yyyymmdd, ImpTotal in the general number form;
  // CbteTipo and PtoVta as sent; Resultado and EmisionTipo untouched.
  static void ConsultarComprobanteWSMTXCA(TFEConsultarComprobanteResult& r, int64_t cuit, const std::string& token,
                                          const std::string& sign, int32_t puntoVenta, int32_t tipo,
                                          int64_t numero);

  // The last authorised number. With the WSMTXCA switch on it is asked to
  // WSMTXCA (production or homologation by the point of sale's flag).
  static void ConsultarUltimoAutorizado(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit,
                                        const std::string& token, const std::string& sign, int32_t puntoVenta,
                                        const std::string& codigo);
  // WSFEv1: Ok with the answer's numbers; an answer with errors (a refused
  // query) is Ok false with the errors in Error, never "number 0"; a failed
  // call Ok false with its message.
  static void ConsultarUltimoAutorizadoWSFEv1(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit,
                                              const std::string& token, const std::string& sign, int32_t puntoVenta,
                                              const std::string& codigo);

  // The registry lookup of a tax id; errors reach the caller.
  static void ConsultarPadron(A5Result& r, int64_t cuit, const std::string& token, const std::string& sign);

  // The WSFEv1 health check: each output true when its server answers "OK";
  // false (outputs false) when the call fails. Logs one debug line.
  static bool FEDummy(bool& appServer, bool& authServer, bool& dbServer);
};

// True for "wsfe" and "wsmtxca".
bool EsGrupoFactura(const std::string& servicio);

// An ISO 8601 date-time with optional milliseconds and offset ("Z",
// "+hh:mm", "-hh:mm"; none: local time) as milliseconds since 1970 UTC;
// nothing when it cannot be read.
std::optional<int64_t> ISOAMilisegundosUTC(const std::string& texto);
// True when the expiry lies at least one millisecond after `ahoraMsUTC`; an
// unreadable or empty expiry is not in force.
bool ExpiracionVigente(const std::string& expiracion, int64_t ahoraMsUTC);

// The clock of the login (milliseconds since 1970 UTC); tests set their own,
// an empty function puts the system clock back.
void EstablecerRelojAFIP(std::function<int64_t()> reloj);
int64_t AhoraAFIPMs();

// The logins the program calls: true when a ticket of the group is in
// hand; after a fresh e-invoice ticket the CAEA of the current fortnight is
// consulted (and requested when the service has none) unless the saved one
// (AFIPCAEA1Q... or AFIPCAEA2Q...) already belongs to this period; a
// failure there leaves the saved codes alone and does not fail the login; false (nothing called) when the company's country is not Argentina.
// Raise EErrorKeyCrt when the point of sale has no key or certificate and
// EErrorTokenSign "Error al Obtener Token y Sign ARCA: " + the error text
// when the login fails. After success the ticket is in the settings values.
bool LoginAfipWSFE();
bool LoginAfipPadron();
// The same with the key and certificate given (the point of sale's
// sAfipKey and sAfipCrt), the country check done by the caller.
bool LoginAfipWSFEConCredenciales(const std::string& llavePEM, const std::string& certificadoPEM);
bool LoginAfipPadronConCredenciales(const std::string& llavePEM, const std::string& certificadoPEM);
