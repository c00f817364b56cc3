#pragma once
// The payment, fiscal and device routes of the local server.
//
// "abrirpagompqr" / "consultarpagompqr": the table's guests pay by Mercado
// Pago QR from the ordering page. The request proves its origin: "sdata"
// decrypted (DescifrarAES128, key the first 16 characters of "sfecha") must
// end with the table number, else {"error": true, "estado":
// "errorconexion"} and Mercado Pago is not called. Opening replaces the
// table's QR order, registers the pending payment and answers the proxied QR
// image address; the query answers "pendiente" until the Mercado Pago
// checker approved it, then "aprobado". A reference opened again answers
// for its latest opening, which an earlier order's payment does not pay:
// the approved payments listed under the reference before the order is
// placed are the pending payment's earlier ones, which the checker passes
// over (also after a restart forgot the earlier openings). Without that
// listing the opening answers "errorenviarpago" and places no order.
//
// "cierrex" / "cierrez": the fiscal printer's daily closings, as one
// synchronised call on the main thread (EnlacesServidor.CierreFiscal); an
// error answers {"error": <message>, "error_code":"EXCEPTION"}, «No hay
// impresora fiscal configurada.» when none is.
//
// "register-device": a companion app asks approval for its device
// (whitelist, pending_devices): "Device approval required" the first time,
// "Device authorization still pending" while pending, "Device already
// authorized", or 403 for a rejected device.
#include <optional>
#include <string>

#include "platform/Currency.h"
#include "platform/Json.h"

class TTCPHttpThrd;

// The in-store QR order of table `mesa` for `importe` rounded to cents (reference
// "MESA_<yyyymmddhhnnss>_<mesa>", point of sale "pv<mesa>"), registered among
// the pending QR payments; the reply of "cobrar-mesa".
std::string CrearOrdenQRMesa(TTCPHttpThrd& hilo, int mesa, Currency importe);
// The stored total of the table's order (the first by rowid, the sum of its
// lines, rounded to cents), read under the orders lock; none when the table
// has no order. A QR order of a table charges this, never the client's
// amount.
std::optional<Currency> TotalGuardadoDeMesa(int mesa);
// The local time as yyyymmddhhnnss.
std::string MarcaHoraPago();
// "http://<local address>:8000/imagenes?url=<address>".
std::string DireccionQRProxy(const TTCPHttpThrd& hilo, const std::string& direccion);

// Who may pay for table `mesa`: a bearer token, the seller pairing pair of
// the body, or the table's own token ("token", orders/uQRMesas.h). A refusal
// sets status 401; its reply is kRespuestaNoAutorizado.
bool AccesoDeMesa(TTCPHttpThrd& hilo, const nlohmann::ordered_json& cuerpo, int mesa, bool conTokenMesa = true);

// The first 16 bytes of the Base64 text decrypted with AES-128-CBC under the
// 16 characters of `clave` and the ordering page's initialisation vector;
// "" when the text has fewer than 16 bytes or the key fewer than 16
// characters.
std::string DescifrarAES128(const std::string& base64, const std::string& clave);
// Standard Base64 decoded (padding optional); false when it is not Base64.
bool DeBase64(std::string texto, std::string& salida);
// The initialisation vector shared with the ordering page (16 bytes): the
// setting VectorAESPaginaMesas.
std::string VectorAESPagina();
void EstablecerVectorAESPagina(const std::string& iv);

std::string EndpointAbrirPagoMPQR(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointConsultarPagoMPQR(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointCierreX(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointCierreZ(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointRegisterDevice(TTCPHttpThrd& hilo, const std::string& cuerpo);
// «No hay impresora fiscal configurada.»
extern const char* const kSinImpresoraFiscal;
