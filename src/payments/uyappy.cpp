/*
 * Talks to the service in JSON over a fresh HTTP client per call, with the keys, token and
 * transaction id kept in process-wide strings. CopiarCredenciales has to run before AbrirSesion,
 * since Preparar sends what was last copied and an empty key leaves its header out. AbrirSesion
 * stores the token that the QR, status and closing calls require; without one they give up before
 * any request. GenerarQR stores the transaction id that TransaccionId hands to whoever polls
 * ObtenerEstadoTransaccion. Transport exceptions are caught in each call and become its failure
 * result.
 */
#include "payments/uyappy.h"

#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/uMercadoPagoComun.h"
#include "payments/uNumeroJsonPagos.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

// Guards the four strings below. It is not recursive, so code holding it must not call HayToken,
// TransaccionId, Token or Preparar.
std::mutex bloqueo;
std::string apiKey, secretKey, token, transaccion;

// Trailing slashes are cut because the callers append paths that start with "/": "x/api//" becomes
// "x/api".
std::string Base() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  std::string b = RecortarBlancos(LocalPOS.URLYappy);
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

// A client with the headers of every request; the token unless opening.
void Preparar(TClienteHttp& c, bool conToken) {
  // One lock for all the headers, so the keys and token come from the same moment. The client
  // keeps copies, and the lock is gone before the request runs. A key with a line break makes
  // EstablecerCabecera throw, which is why the callers do this inside their try.
  std::lock_guard<std::mutex> l(bloqueo);
  c.TiempoConexion = 15000;
  c.TiempoLecturaEscritura = 60000;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
  c.EstablecerCabecera("api-key", apiKey);
  c.EstablecerCabecera("secret-key", secretKey);
  if (conToken) c.EstablecerCabecera("authorization", token);
}

bool HayToken() {
  std::lock_guard<std::mutex> l(bloqueo);
  return !token.empty();
}

}  // namespace

bool TYappy::AbrirSesion(const std::string& deviceId, const std::string& deviceName, const std::string& user,
                         const std::string& groupId) {
  try {
    TClienteHttp c;
    Preparar(c, false);
    // A braced list of pairs that start with a text becomes a JSON object, so the nesting gives
    // body.device.{id, name, user} with group_id beside device.
    const ordered_json cuerpo = {
        {"body", {{"device", {{"id", deviceId}, {"name", deviceName}, {"user", user}}}, {"group_id", groupId}}}};
    c.Post(Base() + "/v1/session/device", JsonATexto(cuerpo));
    LogDebug("Yappy; AbrirSesion; status: " + std::to_string(c.Estado()));
    if (c.Estado() != 200) return false;
    const auto j = IntentarTextoAJson(c.Cuerpo());
    const ordered_json* t = j ? mp::Miembro(*j, {"body", "token"}) : nullptr;
    // An empty token counts as failure, because HayToken reads empty as no session.
    if (!t || !t->is_string() || t->get<std::string>().empty()) return false;
    // Locked only now, after the exchange, so a slow server does not block other threads that read
    // the state.
    std::lock_guard<std::mutex> l(bloqueo);
    token = t->get<std::string>();
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string("Yappy; AbrirSesion; Exception: ") + e.what());
    return false;
  }
}

std::string TYappy::GenerarQR(Currency total, Currency tax, Currency tip, Currency discount) {
  if (!HayToken()) return "";
  {
    std::lock_guard<std::mutex> l(bloqueo);
    // Cleared before the request, so a failure at any later step cannot leave the previous sale's
    // id to be polled.
    transaccion.clear();
  }
  try {
    TClienteHttp c;
    Preparar(c, true);
    // The subtotal is worked back from the total, so that sub_total + tax + tip - discount =
    // total: 11.70 with tax 0.70, tip 2.00 and discount 1.00 sends 10.00.
    const ordered_json cuerpo = {{"body",
                                  {{"charge_amount",
                                    {{"sub_total", NumeroJsonPagos(total - tax - tip + discount)},
                                     {"tax", NumeroJsonPagos(tax)},
                                     {"tip", NumeroJsonPagos(tip)},
                                     {"discount", NumeroJsonPagos(discount)},
                                     {"total", NumeroJsonPagos(total)}}}}}};
    c.Post(Base() + "/v1/qr/generate/DYN", JsonATexto(cuerpo));
    LogDebug("Yappy; GenerarQR; status: " + std::to_string(c.Estado()));
    if (c.Estado() != 200) return "";
    const auto j = IntentarTextoAJson(c.Cuerpo());
    if (!j) return "";
    const ordered_json* id = mp::Miembro(*j, {"body", "transactionId"});
    const ordered_json* hash = mp::Miembro(*j, {"body", "hash"});
    // A QR without its own transaction id is refused: polling the previous
    // sale's transaction could approve this sale with that payment.
    {
      std::lock_guard<std::mutex> l(bloqueo);
      // An id that is missing or not a text is stored as empty, which the check below turns into a
      // refusal.
      transaccion = id && id->is_string() ? id->get<std::string>() : std::string();
    }
    // TransaccionId takes the lock itself, so the block above must have ended by here.
    if (!hash || !hash->is_string() || TransaccionId().empty()) return "";
    LogDebug("Yappy; GenerarQR; transactionId: " + TransaccionId());
    return hash->get<std::string>();
  } catch (const std::exception& e) {
    LogDebug(std::string("Yappy; GenerarQR; Exception: ") + e.what());
    return "";
  }
}

// A filled `error` means no status was obtained. A 200 answer that yields no JSON leaves both
// fields empty, so an empty `error` alone does not prove a known status.
TYappy::TPaymentStatus TYappy::ObtenerEstadoTransaccion(const std::string& transactionId) {
  TPaymentStatus r;
  if (!HayToken()) {
    r.error = "No token available";
    return r;
  }
  try {
    TClienteHttp c;
    Preparar(c, true);
    // Encoded so the id stays one path segment: "a/b" goes out as "a%2Fb".
    c.Get(Base() + "/v1/transaction/" + TClienteHttp::CodificarURL(transactionId));
    if (c.Estado() != 200) {
      r.error = "Connection error";
      return r;
    }
    const auto j = IntentarTextoAJson(c.Cuerpo());
    r.status = j ? mp::Texto(*j, {"body", "status"}) : "";
    return r;
  } catch (const std::exception& e) {
    LogDebug(std::string("Yappy; ObtenerEstadoTransaccion; Exception: ") + e.what());
    r.error = "Connection error";
    return r;
  }
}

bool TYappy::CerrarSesion() {
  if (!HayToken()) return false;
  try {
    TClienteHttp c;
    Preparar(c, true);
    c.Ejecutar("DELETE", Base() + "/v1/session/device");
    LogDebug("Yappy; CerrarSesion; status: " + std::to_string(c.Estado()));
    return c.Estado() == 200;
  } catch (const std::exception& e) {
    LogDebug(std::string("Yappy; CerrarSesion; Exception: ") + e.what());
    return false;
  }
}

// Texts of blanks alone count as unset. This reads the settings, not the copied keys, so true does
// not mean CopiarCredenciales has run.
bool TYappy::EstaConfigurado() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return !RecortarBlancos(LocalPOS.sYappyApiKey).empty() && !RecortarBlancos(LocalPOS.sYappySecretKey).empty() &&
         !RecortarBlancos(LocalPOS.sYappyGroupId).empty() && !RecortarBlancos(LocalPOS.sYappyDeviceId).empty();
}

void TYappy::CopiarCredenciales() {
  std::string a, s;
  {
    // The settings lock is released before the client's own is taken; never holding both leaves no
    // lock order to respect.
    TGuardaBloqueo l(BloqueoDatosPOS);
    a = RecortarBlancos(LocalPOS.sYappyApiKey);
    s = RecortarBlancos(LocalPOS.sYappySecretKey);
  }
  // Both keys change under one lock, so Preparar cannot pair a new API key with an old secret. The
  // token is left alone.
  std::lock_guard<std::mutex> l(bloqueo);
  apiKey = a;
  secretKey = s;
}

std::string TYappy::TransaccionId() {
  std::lock_guard<std::mutex> l(bloqueo);
  return transaccion;
}

std::string TYappy::Token() {
  std::lock_guard<std::mutex> l(bloqueo);
  return token;
}

// Afterwards the calls that need a token stop at HayToken, and a new session needs
// CopiarCredenciales first.
void TYappy::ClearState() {
  std::lock_guard<std::mutex> l(bloqueo);
  apiKey.clear();
  secretKey.clear();
  token.clear();
  transaccion.clear();
}
