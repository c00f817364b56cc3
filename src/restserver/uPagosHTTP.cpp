/*
 * Answers the local server's payment, fiscal and device routes. A guest's payment request passes
 * AccesoDeMesa and then OrigenValido, which decrypts the page's proof with the vector kept in
 * LocalPOS, before Mercado Pago or the pending list is touched. EndpointAbrirPagoMPQR charges the
 * stored total and adds an entry to MercadoPagoList; EndpointConsultarPagoMPQR later finds that
 * entry by its reference. Closings run on the main thread through Cierre, and device registration
 * goes by the status held in whitelist.
 */
#include "restserver/uPagosHTTP.h"

#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "core/uContextoPOS.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidoJSON.h"
#include "orders/uQRMesas.h"
#include "restserver/uAutenticacionHTTP.h"
#include "payments/uMercadoPago.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uMensajesHTTP.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"

const char* const kSinImpresoraFiscal = "No hay impresora fiscal configurada.";

// The decoder takes groups of four characters, so missing padding is put back first. salida is
// assigned last: a false result leaves it as it was.
bool DeBase64(std::string texto, std::string& salida) {
  while (texto.size() % 4) texto += '=';
  std::string r(texto.size() / 4 * 3 + 1, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(texto.data()), static_cast<int>(texto.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts whole groups of three bytes and turns padding into zero bytes, so one
  // byte is taken off for each trailing '='. "QUI" becomes "QUI=", decodes to n = 3 and ends as
  // the 2 bytes "AB".
  size_t largo = static_cast<size_t>(n);
  for (size_t i = texto.size(); i > 0 && texto[i - 1] == '='; --i) --largo;
  r.resize(largo);
  salida = r;
  return true;
}

std::string VectorAESPagina() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.VectorAESPaginaMesas;
}

void EstablecerVectorAESPagina(const std::string& iv) {
  TGuardaBloqueo l(BloqueoConfiguracion);
  LocalPOS.VectorAESPaginaMesas = iv;
}

// Later blocks of the data are not decrypted. A short vector, bad Base64 or an OpenSSL error also
// gives "", which OrigenValido then refuses because no table number fits in it.
std::string DescifrarAES128(const std::string& base64, const std::string& clave) {
  std::string datos;
  const std::string iv = VectorAESPagina();
  if (clave.size() < 16 || iv.size() < 16 || !DeBase64(base64, datos) || datos.size() < 16) return "";
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return "";
  unsigned char salida[32];
  int n = 0;
  // Padding has to be off before the update: with it on, OpenSSL holds back the last full block
  // until the final call and n would be 0. The update may write one block more than it is given,
  // hence 32 bytes of room for 16 of input.
  bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(clave.data()),
                               reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
            EVP_DecryptUpdate(ctx, salida, &n, reinterpret_cast<const unsigned char*>(datos.data()), 16) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok || n < 16) return "";
  return std::string(reinterpret_cast<char*>(salida), 16);
}



namespace {

// A missing member, a null one and a j that is no object read as "". The contains test comes first
// because operator[] on a const object must not be asked for an absent key.
std::string Texto(const ordered_json& j, const char* nombre) {
  return j.contains(nombre) && !j[nombre].is_null() ? TextoMiembro(j[nombre]) : std::string();
}

}  // namespace

std::string MarcaHoraPago() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo);
  return b;
}

namespace {

// The ordering page's proof that the request comes from table `mesa`.
bool OrigenValido(const ordered_json& j, int mesa) {
  const std::string fecha = Texto(j, "sfecha");
  if (fecha.size() < 16) return false;
  std::string claro = DescifrarAES128(Texto(j, "sdata"), fecha.substr(0, 16));
  if (claro.size() > 16) claro.resize(16);
  const std::string numero = std::to_string(mesa);
  // The length test guards the subtraction, which would wrap for a text shorter than the number,
  // such as the "" of a failed decryption. For table 12 and a 16-character text the comparison
  // covers positions 14 and 15.
  return claro.size() >= numero.size() && claro.compare(claro.size() - numero.size(), numero.size(), numero) == 0;
}

// On success the reply is the request's own body, or {} for an empty one. The catch sits inside
// the lambda so that a printer error becomes the reply there instead of leaving the synchronised
// call.
std::string Cierre(bool z, const std::string& cuerpo) {
  std::string respuesta = cuerpo.empty() ? "{}" : cuerpo;
  SincronizarEnPrincipal([&] {
    try {
      if (!EnlacesServidor.CierreFiscal) throw Exception(kSinImpresoraFiscal);
      EnlacesServidor.CierreFiscal(z);
    } catch (const std::exception& e) {
      respuesta = RespuestaExcepcion(e.what());
    }
  });
  return respuesta;
}

}  // namespace

// The proofs are tried in turn and the first that holds is enough. conTokenMesa = false leaves out
// the table's own token, and so does a mesa of 0 or less. On false the caller has to return the
// reply itself.
bool AccesoDeMesa(TTCPHttpThrd& hilo, const ordered_json& j, int mesa, bool conTokenMesa) {
  if (ValidarAuthToken(ObtenerBearerToken(hilo.CabecerasSolicitud))) return true;
  if (j.is_object() && j.contains("param_idvendedor") && j.contains("param_codigo") &&
      hilo.ValidarCodigoEmparejamiento(TextoMiembro(j["param_idvendedor"]), TextoMiembro(j["param_codigo"])))
    return true;
  if (conTokenMesa && j.is_object() && mesa > 0 && TokenMesaValido(LocalPOS.sDominio, LocalPOS.idDeposito, mesa, Texto(j, "token")))
    return true;
  hilo.Estado = 401;
  return false;
}

std::string DireccionQRProxy(const TTCPHttpThrd& hilo, const std::string& direccion) {
  return "http://" + hilo.DireccionLocal() + ":8000/imagenes?url=" + direccion;
}

std::string CrearOrdenQRMesa(TTCPHttpThrd& hilo, int mesa, Currency importe) {
  // Mercado Pago charges cents: the order and the pending payment are made
  // for the same amount to the cent (a weighed line is stored to four
  // decimals).
  importe = RedondearCentavos(importe);
  const std::string referencia = "MESA_" + MarcaHoraPago() + "_" + std::to_string(mesa);
  tMercadoPago mp;
  mp.BorrarOrdenQR(mesa);
  const std::string orden = mp.EnviarPagoQR(referencia, mesa, importe, Currency());
  const std::string qr = mp.ObtenerQRCodigo(std::to_string(mesa));
  // EnviarPagoQR reports failure as "-1" or "---". The pending entry is added after this test, so
  // a failed opening leaves nothing for the checker to follow.
  if (orden == "-1" || orden == "---" || qr.empty()) return R"({"error": true, "mensaje": "Error al generar QR en MP"})";
  MercadoPagoList().Agregar(mesa, importe, referencia);
  ordered_json r;
  r["error"] = false;
  r["qr"] = DireccionQRProxy(hilo, qr);
  r["referencia"] = referencia;
  r["estado"] = "pendiente";
  return JsonATexto(r);
}

// One lock covers both reads, so the order and its lines come from the same state. An order
// without lines still gives a total, which callers must tell apart from none.
std::optional<Currency> TotalGuardadoDeMesa(int mesa) {
  TBloqueoPedidosHTTP bloqueo;
  const auto cabeceras = LeerFilasPedido("Pedidos", "iMesa = ? ORDER BY rowid", {TParametroSQL(1, TValor::Entero(mesa))});
  if (cabeceras.empty()) return std::nullopt;
  // The lines are added with their four decimals and rounded once at the end: two lines of 1.2345
  // make 2.4690 and so 2.47, where rounding each first would give 2.46.
  Currency total;
  for (const TFilaPedido& i : LeerFilasPedido("PedidosItems", "idPedido = ?",
                                              {TParametroSQL(1, TValor::Texto(cabeceras.front().Texto("id")))}))
    total = total + Currency::FromDouble(i.Numero("rTotal"));
  // What the guests pay, in cents: lines of weighed products are stored to
  // four decimals.
  return RedondearCentavos(total);
}

// Nothing is caught here: a malformed body or a missing imesa leaves as an exception, unlike in
// the query below. A bearer token or pairing pair satisfies AccesoDeMesa but does not replace the
// origin proof.
std::string EndpointAbrirPagoMPQR(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  const ordered_json j = TextoAJson(cuerpo);
  const int mesa = MesaDeMiembro(j.at("imesa"));
  if (!AccesoDeMesa(hilo, j, mesa)) return kRespuestaNoAutorizado;
  if (!OrigenValido(j, mesa)) return R"({"error": true, "estado": "errorconexion"})";
  // The table's stored order is what the guests pay, whatever "rtotal" says.
  const std::optional<Currency> guardado = TotalGuardadoDeMesa(mesa);
  if (!guardado)
    return "{\"error\": true, \"estado\": \"errornoencontrado\", \"mensaje\": " +
           JsonATexto(ordered_json("No se encontró pedido activo para la mesa " + std::to_string(mesa))) + "}";
  const Currency total = *guardado;
  const std::string referencia = Texto(j, "sreferencia");
  tMercadoPago mp;
  // The old order is removed before the payments are listed. The other way round, a guest could
  // pay the old code after the listing, and that payment would be missing from anteriores and be
  // taken for the new order's.
  mp.BorrarOrdenQR(mesa);
  // The page may use a reference again, also after a restart that forgot
  // the earlier orders under it: the payments Mercado Pago lists under it
  // before the new order is placed paid those orders, never this one.
  // Without that listing the order is not placed.
  std::vector<std::string> anteriores;
  if (!mp.PagosAprobadosPorReferencia(referencia, anteriores)) {
    LogError("Pago QR de la mesa " + std::to_string(mesa) + " no abierto: Mercado Pago no listó los pagos de la " +
             "referencia " + referencia);
    return R"({"error": true, "estado": "errorenviarpago"})";
  }
  const std::string orden = mp.EnviarPagoQR(referencia, mesa, total, Currency());
  const std::string qr = mp.ObtenerQRCodigo(std::to_string(mesa));
  if (orden == "-1" || orden == "---" || qr.empty()) return R"({"error": true, "estado": "errorenviarpago"})";
  MercadoPagoList().Agregar(mesa, total, referencia, std::move(anteriores));
  return "{\"error\": false, \"estado\": " + JsonATexto(ordered_json(DireccionQRProxy(hilo, qr))) + "}";
}

std::string EndpointConsultarPagoMPQR(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  // This reply stands when no entry has the reference and also when an exception ends the try,
  // such as one from a malformed body.
  std::string respuesta = R"({"error": true, "estado": "errornoencontrado"})";
  try {
    const ordered_json j = TextoAJson(cuerpo);
    const int mesa = MesaDeMiembro(j.at("imesa"));
    if (!AccesoDeMesa(hilo, j, mesa)) return kRespuestaNoAutorizado;
    if (!OrigenValido(j, mesa)) return R"({"error": true, "estado": "errorconexion"})";
    const std::string referencia = Texto(j, "sreferencia");
    MercadoPagoList().ConBloqueo([&](std::vector<std::unique_ptr<TMercadoPagoItem>>& items) {
      // The page names the reference and may use it again: the latest order
      // under it answers, never an earlier one that was paid.
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto& i = *it;
        if (i->Referencia != referencia) continue;
        // Estado 1 is turned into 2 by the first query that sees it, and 2 keeps answering
        // "aprobado", so a page that asks again gets the same reply.
        if (i->Estado == 1 || i->Estado == 2) {
          i->Estado = 2;
          respuesta = R"({"error": false, "estado": "aprobado"})";
        } else {
          respuesta = R"({"error": true, "estado": "pendiente"})";
        }
        // Stops at the newest match even when it is unpaid: with a reference opened twice, the
        // first at 2 and the second at 0, the answer is "pendiente".
        break;
      }
    });
  } catch (const std::exception& e) {
    LogDebug("EndpointConsultarPagoMPQR: " + MensajeParaRegistro(e));
  }
  return respuesta;
}

std::string EndpointCierreX(TTCPHttpThrd&, const std::string& cuerpo) { return Cierre(false, cuerpo); }
std::string EndpointCierreZ(TTCPHttpThrd&, const std::string& cuerpo) { return Cierre(true, cuerpo); }

// The MAC address is the device's key. A rejected device gets 403 and nothing is written; a
// pending or authorized one has its last_seen and app data updated; an unknown one, or one with
// another status, is entered as pending in both tables.
std::string EndpointRegisterDevice(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  // Set ahead of the checks, so the early return for a missing MAC address, manufacturer or model
  // goes out as 400. A body that does not parse ends in the catch and gets 500.
  hilo.Estado = 400;
  std::string respuesta = R"({"status": "error", "message": "Invalid request"})";
  try {
    const ordered_json j = TextoAJson(cuerpo);
    const std::string mac = Texto(j, "macAddress"), fabricante = Texto(j, "manufacturer"), modelo = Texto(j, "model");
    if (mac.empty() || fabricante.empty() || modelo.empty()) return respuesta;
    const std::string app = Texto(j, "appType"), version = Texto(j, "appVersion");
    const int64_t ahora = MilisegundosDesde1970();
    const TParametroSQL pMac(1, TValor::Texto(mac));
    const auto filas = LeerFilasComprobante("whitelist", "SELECT status, rejected_at FROM whitelist WHERE macAddress = ?",
                                            {pMac});
    std::string error;
    if (!filas.empty()) {
      const std::string estado = filas[0][0].tipo() == TValor::Tipo::Texto ? std::string(filas[0][0].texto()) : "";
      if (estado == "rejected") {
        hilo.Estado = 403;
        const TValor& r = filas[0][1];
        // The time may come back as an integer or a real. A real is cut to a whole number, since
        // to_string would add six decimals to it; other types give the JSON literal null, without
        // quotes.
        const std::string cuando = r.tipo() == TValor::Tipo::Entero ? std::to_string(r.entero())
                                   : r.tipo() == TValor::Tipo::Real ? std::to_string(static_cast<int64_t>(r.real()))
                                                                     : "null";
        return "{\"status\": \"rejected\", \"message\": \"Device has been rejected and cannot register again\", "
               "\"rejected_at\": " + cuando + "}";
      }
      if (estado == "pending" || estado == "authorized") {
        if (EjecutarQuery("whitelist", "UPDATE whitelist SET last_seen = ?, app_type = ?, app_version = ? "
                          "WHERE macAddress = ?",
                          {TParametroSQL(1, TValor::Entero(ahora)), TParametroSQL(2, TValor::Texto(app)),
                           TParametroSQL(3, TValor::Texto(version)), TParametroSQL(4, TValor::Texto(mac))},
                          error)) {
          hilo.Estado = 200;
          return estado == "pending" ? R"({"status": "pending", "message": "Device authorization still pending"})"
                                     : R"({"status": "approved", "message": "Device already authorized"})";
        }
      }
    }
    // The statements are confirmed together. Each insert follows a delete of the same MAC address,
    // so registering again replaces the device's rows instead of adding to them, and request_count
    // starts again at 1.
    TEscrituraPedidoHTTP w;
    w.Sentencia("whitelist", "DELETE FROM whitelist WHERE macAddress = ?", {pMac}, "");
    w.Sentencia("whitelist",
                "INSERT INTO whitelist (macAddress, device_name, date_added, last_seen, app_type, app_version, status, "
                "rejected_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', NULL)",
                {pMac, TParametroSQL(2, TValor::Texto(Texto(j, "deviceName"))), TParametroSQL(3, TValor::Entero(ahora)),
                 TParametroSQL(4, TValor::Entero(ahora)), TParametroSQL(5, TValor::Texto(app)),
                 TParametroSQL(6, TValor::Texto(version))},
                "");
    w.Sentencia("pending_devices", "DELETE FROM pending_devices WHERE macAddress = ?", {pMac}, "");
    w.Sentencia("pending_devices",
                "INSERT INTO pending_devices (macAddress, manufacturer, model, device_name, app_type, app_version, "
                "android_version, first_seen, last_seen, request_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                {pMac, TParametroSQL(2, TValor::Texto(fabricante)), TParametroSQL(3, TValor::Texto(modelo)),
                 TParametroSQL(4, TValor::Texto(Texto(j, "deviceName"))), TParametroSQL(5, TValor::Texto(app)),
                 TParametroSQL(6, TValor::Texto(version)), TParametroSQL(7, TValor::Texto(Texto(j, "androidVersion"))),
                 TParametroSQL(8, TValor::Entero(ahora)), TParametroSQL(9, TValor::Entero(ahora))},
                "");
    // The status and the reply change to success after Confirmar has returned; if it throws, the
    // answer becomes a 500.
    w.Confirmar();
    hilo.Estado = 200;
    respuesta = R"({"status": "pending", "message": "Device approval required"})";
  } catch (const std::exception& e) {
    LogTiempo("EndpointRegisterDevice: " + MensajeParaRegistro(e));
    hilo.Estado = 500;
    respuesta = R"({"status": "error", "message": "Internal error"})";
  }
  return respuesta;
}
