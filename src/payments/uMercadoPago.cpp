/*
 * Talks to the Mercado Pago API for QR orders, payment searches, refunds, transfers and Point
 * readers, and keeps the list of pending QR payments. A typical call copies the account with
 * Cuenta, builds its address on Base, sends it through Pedir inside TresIntentos or UnIntento, and
 * reads the answer with Miembro, Texto and Importe. Failed tries are logged and surface as markers
 * such as "-1", "---" or false. Merchant-order lookups go through GetCalificado instead, which
 * feeds the history behind CalidadConexionMP. Calls that use the client's own Access_token need it
 * filled beforehand; the others read the account from LocalPOS.
 */
#include "payments/uMercadoPago.h"

#include "payments/uMercadoPagoComun.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

Compartido<int32_t> MPEstadoQR{0};
TTiemposMercadoPago TiemposMercadoPago;

namespace mp {

// The connection history of the merchant-order lookups.
THistorialConexion gHistorial;

// Copies the account under the lock so that callers can make slow requests without holding it. The
// values are trimmed here, so callers can put them into addresses directly.
TCuentaMP Cuenta() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  return {RecortarBlancos(LocalPOS.mpAccess_token), RecortarBlancos(LocalPOS.mpUser_id),
          RecortarBlancos(LocalPOS.idSucursal)};
}

std::string Base() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  // An empty setting selects the public API address. Trailing slashes are then removed because the
  // callers' paths begin with one: a setting ending in "//" would otherwise give three in a row.
  std::string b = LocalPOS.URLMercadoPago.empty() ? std::string("https://api.mercadopago.com") : LocalPOS.URLMercadoPago;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

// A client with the JSON headers (and the bearer token when given).
void Preparar(TClienteHttp& c, const std::string& token) {
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
  if (!token.empty()) c.EstablecerCabecera("Authorization", "Bearer " + token);
}

// A name-resolution failure, as the transport or the status text reports it.
bool FalloDeNombre(const std::string& texto) {
  // Upper-casing makes the search independent of the wording's case, so "Could not resolve host"
  // matches through "RESOLVE HOST". Pedir and GetCalificado raise their own text in the first
  // form, which this test recognises again further up.
  const std::string t = AMayusculas(texto);
  return t.find("HOST NAME RESOLUTION") != std::string::npos || t.find("RESOLVE HOST") != std::string::npos;
}

// One request; raises on a transport failure, a name-resolution failure and
// a body that is not JSON when `json` is asked for.
ordered_json Pedir(TClienteHttp& c, const std::string& metodo, const std::string& url, const std::string& cuerpo) {
  c.Ejecutar(metodo, url, cuerpo);
  // Some failures arrive as a status text instead of an exception; raising here makes both kinds
  // take the same retry path.
  if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
  // An empty body becomes a null value, which Miembro and Texto read as having no members. The
  // HTTP status is not examined here, so an error answer in JSON is returned like any other and
  // the caller has to recognise it by its contents.
  if (c.Cuerpo().empty()) return ordered_json();
  std::string error;
  auto j = IntentarTextoAJson(c.Cuerpo(), &error);
  // The parser's text would quote the answer, which may carry a token.
  if (!j) throw Exception("la respuesta de Mercado Pago no es JSON");
  return *j;
}

// Runs `intento` up to three times: a try that raises is dropped (its
// reason logged without the answer) and the next one starts at once; the
// first that completes ends the loop. True when one completed.
bool TresIntentos(const char* rutina, const std::function<void()>& intento) {
  // Completing means only that nothing was raised: an `intento` that returns early because it
  // found nothing also ends the loop with true. Since it may run again after a partial run, it has
  // to reset whatever it accumulates, as ObtenerComprobantePago does with its text.
  for (int i = 0; i < 3; ++i) {
    try {
      intento();
      return true;
    } catch (const std::exception& e) {
      LogDebug(std::string(rutina) + ": intento " + std::to_string(i + 1) + " fallido: " + e.what());
    }
  }
  return false;
}

// One attempt that swallows its failure (logged).
bool UnIntento(const char* rutina, const std::function<void()>& intento) {
  // For calls that are not repeated. The caller's result variable keeps its starting value when
  // the try raises before assigning it, which is how "-1" comes to stand for failure as well as
  // for not found.
  try {
    intento();
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string(rutina) + ": " + e.what());
    return false;
  }
}

// Walks nested objects one name at a time, so {"qr", "image"} reads the image inside qr. Null is
// returned as soon as a step is missing or its parent is not an object. The pointer refers into
// `j` and must not outlive it. A member that is present with a JSON null still gives a non-null
// pointer.
const ordered_json* Miembro(const ordered_json& j, std::initializer_list<const char*> ruta) {
  const ordered_json* p = &j;
  for (const char* m : ruta) {
    if (!p->is_object()) return nullptr;
    auto it = p->find(m);
    if (it == p->end()) return nullptr;
    p = &*it;
  }
  return p;
}

// A member as text: strings as they are, numbers in decimal, "" for null,
// absent or anything else.
std::string Texto(const ordered_json& j, std::initializer_list<const char*> ruta) {
  const ordered_json* p = Miembro(j, ruta);
  if (!p || p->is_null()) return "";
  if (p->is_string()) return p->get<std::string>();
  if (p->is_number_integer()) return std::to_string(p->get<int64_t>());
  if (p->is_number_unsigned()) return std::to_string(p->get<uint64_t>());
  // Real numbers keep the JSON library's own notation, and booleans come out as "true" or "false".
  if (p->is_number() || p->is_boolean()) return p->dump();
  return "";
}

// Gives the key under which a transfer is recognised as already used: its external reference, or
// its id when that reference is blank. BuscarTransferencias compares this key with sRefPago, so a
// payment stored under another key would not be found there.
std::string ReferenciaTransferencia(const ordered_json& transferencia) {
  const std::string ref = Texto(transferencia, {"external_reference"});
  return RecortarBlancos(ref).empty() ? Texto(transferencia, {"id"}) : ref;
}

// An absent amount and one sent as text both read as zero, so a caller that must tell zero from
// missing has to look at the member itself.
Currency Importe(const ordered_json& j, std::initializer_list<const char*> ruta) {
  const ordered_json* p = Miembro(j, ruta);
  if (!p || !p->is_number()) return Currency();
  return Currency::FromDouble(p->get<double>());
}

// The presence of the member decides, whatever its value, including null.
bool TieneError(const ordered_json& j) { return j.is_object() && j.contains("error"); }

// The address for the log, with the value of "access_token" left out.
std::string SinToken(const std::string& url) {
  // Addresses carry the token as a query value, so they pass through here before being logged.
  // With "x?access_token=abc&b=1", `fin` is the position of "&" and the result is
  // "x?access_token=&b=1"; when the token comes last, everything after the equals sign is dropped.
  const size_t p = url.find("access_token=");
  if (p == std::string::npos) return url;
  const size_t fin = url.find('&', p);
  return url.substr(0, p) + "access_token=" + (fin == std::string::npos ? "" : url.substr(fin));
}

std::string NombreComercio() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  // The trade name is preferred; a blank one falls back to the legal name, so the order titles
  // still name a seller.
  return RecortarBlancos(LocalPOS.sNombreFantasia).empty() ? LocalPOS.sRazonSocial : LocalPOS.sNombreFantasia;
}

// "2024-05-01T12:34:56.000-03:00" as "01/05/2024 12:34:56"; "" when it is
// not such a text.
std::string FechaISO(const std::string& iso) {
  // The length is tested first because the indexing and the substr calls below need 19 characters.
  // Only the separators are checked, not the digits, and the fraction and the zone are dropped
  // without converting the time.
  if (iso.size() < 19 || iso[4] != '-' || iso[7] != '-' || (iso[10] != 'T' && iso[10] != ' ')) return "";
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 8);
}

// The default wait of a client. It cannot be interrupted, which is why a worker replaces Esperar
// with its own pause while it runs.
void Dormir(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace mp

using namespace mp;

// Returns the grade left by the last Calcular, without computing it again.
int32_t CalidadConexionMP() { return gHistorial.Calidad(); }

void THistorialConexion::Reiniciar() {
  // The value -1 marks a slot without a sample; Calcular leaves such slots out, so the first
  // lookups after a reset are graded on their own.
  for (auto& m : muestras_) m = -1;
  contador_ = 0;
  calidad_ = 0;
}

void THistorialConexion::Muestra(int32_t valor) {
  // The five slots form a ring: the sixth sample (counter 5) goes to slot 0 and replaces the
  // oldest.
  muestras_[static_cast<size_t>(contador_.load() % 5)] = valor;
  ++contador_;
}

void THistorialConexion::SinConexion() {
  Muestra(0);
  // A name that does not resolve counts as a full loss of connection, so the good samples are
  // wiped as well. Recovery is then gradual: the first good lookup gives 1 of 5, a grade of 20,
  // and the second gives 40.
  for (auto& s : muestras_) s = 0;
  ++contador_;
}

int32_t THistorialConexion::Calcular() {
  int32_t contadas = 0, buenas = 0;
  for (const auto& m : muestras_) {
    const int32_t v = m.load();
    // Only 0 and 1 are counted. With samples 1, 1, 0, -1, -1 there are 3 counted and 2 good, so
    // the grade is 67.
    if (v == 0 || v == 1) ++contadas;
    if (v == 1) ++buenas;
  }
  // No samples yet gives 0, which also avoids dividing by zero; it is the same grade as a lost
  // connection.
  const int32_t p = contadas == 0 ? 0 : static_cast<int32_t>(std::lround(100.0 * buenas / contadas));
  calidad_ = p;
  return p;
}

// Makes up to five GETs, records how they went in `h` and returns the body of the last answer
// received, which may belong to an error status. A 2xx answer ends the loop, other statuses are
// tried again after a wait, and an exception ends it at once. The empty string means that no
// answer came or that it had no body; `sinNombre` tells the name failure apart.
std::string GetCalificado(THistorialConexion& h, const std::string& url, const std::function<void(TClienteHttp&)>& preparar,
                          const std::function<void(int32_t)>& esperar, const std::function<bool()>& detenido,
                          bool* sinNombre) {
  // One copy of the timings serves all the tries of this lookup.
  const TTiemposMercadoPago t = TiemposMercadoPago;
  if (sinNombre) *sinNombre = false;
  std::string cuerpo;
  for (int vez = 0; vez < 5; ++vez) {
    // Checked before each request, so a stop during the wait prevents the next one from being
    // sent.
    if (detenido && detenido()) break;
    TClienteHttp c;
    preparar(c);
    c.TiempoConexion = t.Conexion;
    c.TiempoLecturaEscritura = t.LecturaOrden;
    const auto desde = std::chrono::steady_clock::now();
    try {
      c.Get(url);
      // Raised inside the try so that a name failure reported as a status text reaches the same
      // handler as one thrown by the transport.
      if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
    } catch (const std::exception& e) {
      const std::string m = AMayusculas(e.what());
      // The order of the tests matters: a name failure empties the history, any other failure adds
      // one bad sample, and an exception that names status 429 adds none, in line with the
      // handling of that code below.
      if (FalloDeNombre(m)) {
        h.SinConexion();
        if (sinNombre) *sinNombre = true;
      } else if (m.find("STATUS CODE: 429") == std::string::npos) {
        h.Muestra(0);
        h.Calcular();
      }
      LogDebug(std::string("Consulta calificada de Mercado Pago: ") + e.what());
      break;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - desde).count();
    const int32_t codigo = c.Estado();
    cuerpo = c.Cuerpo();
    if (codigo >= 200 && codigo <= 299) {
      // A correct answer that takes longer than LentoOrden still counts as a bad sample, so the
      // grade measures speed as well as success. The body is used either way.
      h.Muestra(ms > t.LentoOrden ? 0 : 1);
      break;
    }
    if (codigo == 429) {
      // Rate limiting does not lower the grade.
    } else if (codigo < 400) {
      // These answers can lower the grade when slow but never raise it; a quick one leaves no
      // sample.
      if (ms > t.LentoOtros) h.Muestra(0);
    } else {
      h.Muestra(0);
      LogDebug("Error de conexión. Código de estado: " + std::to_string(codigo));
    }
    // No wait follows the fifth try. The wait is the caller's, so a worker can cut it short.
    if (vez < 4 && esperar) esperar(t.EsperaReintento);
  }
  // Runs on all the ways out of the loop, so CalidadConexionMP reflects this lookup as soon as it
  // returns, even when it was stopped or rate limited.
  h.Calcular();
  return cuerpo;
}

bool CuentaMercadoPagoConfigurada() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  // Either a complete client id and secret pair or a token alone is enough; an id without its
  // secret does not count.
  return (!RecortarBlancos(LocalPOS.mpClient_id).empty() && !RecortarBlancos(LocalPOS.mpClient_secret).empty()) ||
         !RecortarBlancos(LocalPOS.mpAccess_token).empty();
}

bool MontoDentroDeTolerancia(Currency transferido, Currency pedido) {
  // The margin is 10% of the transferred amount, not of the requested one, and both limits are
  // included. A transfer of 1000 accepts requests from 900 to 1100. Seen from a request of 1000, a
  // transfer of 1111 passes (999.90 is the lower limit) and one of 1112 does not (1000.80).
  const Currency margen = Currency::MulDiv(transferido, Currency::FromInt(10), Currency::FromInt(100));
  return transferido - margen <= pedido && pedido <= transferido + margen;
}

tMercadoPago::tMercadoPago(bool reiniciarHistorial) : Esperar(Dormir) {
  // The history is shared by all the clients, so resetting it also discards the samples that other
  // clients took.
  if (reiniciarHistorial) gHistorial.Reiniciar();
}

// ---------------------------------------------------------------------------
// Token and set-up

bool tMercadoPago::ObtenerAccessToken() {
  std::string clientId, token, usuario;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    clientId = RecortarBlancos(LocalPOS.mpClient_id);
    token = RecortarBlancos(LocalPOS.mpAccess_token);
    usuario = LocalPOS.mpUser_id;
  }
  // A company with a fixed token asks for none.
  if (clientId.empty() && !token.empty()) {
    Access_token = token;
    User_id = usuario;
    return true;
  }
  // Old credentials are dropped first, so a failed request does not leave the client with a token
  // it could still use.
  Access_token.clear();
  User_id.clear();
  // Marks the shared token as expired now and empties it, so it no longer counts as an available
  // token.
  const auto vencido = [] {
    LocalPOS.TokenMPObtenido = Now();
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.mpAccess_token.clear();
  };
  bool obtenido = false;
  TresIntentos("ObtenerAccessToken", [&] {
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/x-www-form-urlencoded");
    c.EstablecerCabecera("Accept", "application/json");
    const std::string cuerpo = "grant_type=client_credentials&client_id=" + TClienteHttp::CodificarURL(Client_id) +
                               "&client_secret=" + TClienteHttp::CodificarURL(Client_secret);
    ordered_json r;
    try {
      r = Pedir(c, "POST", Base() + "/oauth/token", cuerpo);
    } catch (const EClienteHttp& e) {
      // Only a name failure expires the shared token at this point; other transport errors leave
      // it alone. Both are raised again so that TresIntentos makes the next try.
      if (FalloDeNombre(e.what())) vencido();
      throw;
    }
    const std::string t = Texto(r, {"access_token"});
    // An answer without a token is final: returning normally ends the retries, since the server
    // did reply.
    if (t.empty()) {
      vencido();
      obtenido = false;
      return;
    }
    Access_token = t;
    User_id = Texto(r, {"user_id"});
    // Dates count in days, so 21600 / 86400 is 0.25, and the stored moment is six hours ahead.
    LocalPOS.TokenMPObtenido = Now() + 21600.0 / 86400.0;
    obtenido = true;
  });
  return obtenido;
}

std::string tMercadoPago::ObtenerNombreEmpresa() {
  // Stays "---" when the three tries fail; an answer without a brand name gives "" instead.
  std::string nombre = "---";
  TresIntentos("ObtenerNombreEmpresa", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r = Pedir(c, "GET", Base() + "/users/me?access_token=" + TClienteHttp::CodificarURL(Access_token));
    nombre = Texto(r, {"company", "brand_name"});
  });
  return nombre;
}

std::string tMercadoPago::BuscarSucursal(const std::string& idSucursal) {
  // Covers a failed request, an error answer and an empty list alike, so the caller cannot tell
  // from "-1" that the branch does not exist.
  std::string id = "-1";
  const TCuentaMP cta = Cuenta();
  UnIntento("BuscarSucursal", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r = Pedir(c, "GET",
                                 Base() + "/users/" + TClienteHttp::CodificarURL(cta.usuario) +
                                     "/stores/search?access_token=" + TClienteHttp::CodificarURL(cta.token) +
                                     "&external_id=suc" + TClienteHttp::CodificarURL(idSucursal));
    if (TieneError(r)) return;
    const ordered_json* res = Miembro(r, {"results"});
    if (res && res->is_array() && !res->empty()) {
      const std::string v = Texto((*res)[0], {"id"});
      if (!v.empty()) id = v;
    }
  });
  return id;
}

bool tMercadoPago::CrearSucursal(const std::string& idSucursal) {
  const TCuentaMP cta = Cuenta();
  ordered_json cuerpo = ordered_json::object();
  cuerpo["name"] = "Sucursal " + idSucursal;
  ordered_json ubicacion = ordered_json::object();
  ubicacion["street_number"] = "3039";
  ubicacion["street_name"] = "Caseros";
  ubicacion["city_name"] = "Belgrano";
  ubicacion["state_name"] = "Capital Federal";
  ubicacion["latitude"] = -32.8897322;
  ubicacion["longitude"] = -68.8443275;
  ubicacion["reference"] = "Sucursal de la empresa";
  cuerpo["location"] = ubicacion;
  // This prefix and number form the key that BuscarSucursal searches for, CrearPOS links to and
  // EnviarPagoQR puts in its path. The four have to change together.
  cuerpo["external_id"] = "suc" + idSucursal;
  return UnIntento("CrearSucursal", [&] {
    TClienteHttp c;
    Preparar(c);
    c.Post(Base() + "/users/" + TClienteHttp::CodificarURL(cta.usuario) +
               "/stores?access_token=" + TClienteHttp::CodificarURL(cta.token),
           JsonATexto(cuerpo));
    if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
  });
}

std::string tMercadoPago::ObtenerPOS(int32_t pv) {
  const std::string m = std::to_string(pv);
  LogTiempo("ObtenerPOS: Consultando POS " + m);
  std::string id = "-1";
  const TCuentaMP cta = Cuenta();
  UnIntento("ObtenerPOS", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r =
        Pedir(c, "GET", Base() + "/pos?access_token=" + TClienteHttp::CodificarURL(cta.token) + "&external_id=pv" + m);
    const ordered_json* res = Miembro(r, {"results"});
    if (TieneError(r) || !res || !res->is_array() || res->empty()) return;
    const std::string v = Texto((*res)[0], {"external_id"});
    // The returned value is the external id, such as "pv3" for point of sale 3, not the number
    // Mercado Pago assigned to it.
    if (!v.empty()) id = v;
    if (id != "-1")
      LogTiempo("ObtenerPOS: POS " + m + " encontrado");
    else
      LogTiempo("ObtenerPOS: No se encontró el POS " + m + ": " + c.Cuerpo());
  });
  return id;
}

bool tMercadoPago::CrearPOS(int32_t pv) {
  const std::string m = std::to_string(pv);
  LogTiempo("Creando MP POS " + m);
  const TCuentaMP cta = Cuenta();
  ordered_json cuerpo = ordered_json::object();
  cuerpo["name"] = "pv" + m;
  cuerpo["fixed_amount"] = true;
  cuerpo["category"] = 621102;
  // Ties the point of sale to the branch configured in LocalPOS, so a branch with that external id
  // has to exist already.
  cuerpo["external_store_id"] = "suc" + cta.sucursal;
  cuerpo["external_id"] = "pv" + m;
  return UnIntento("CrearPOS", [&] {
    TClienteHttp c;
    Preparar(c);
    c.Post(Base() + "/pos?access_token=" + TClienteHttp::CodificarURL(cta.token), JsonATexto(cuerpo));
    if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
  });
}

std::string tMercadoPago::ObtenerQRCodigo(const std::string& pv) {
  // Cleared before the request so the status of an earlier one cannot be taken for this one's.
  // TextoPagoRechazado turns this number into the text about the connection or the account link.
  MPEstadoQR = 0;
  std::string imagen;
  const TCuentaMP cta = Cuenta();
  // The client lives outside the JSON handling so that its status can be read in the handler as
  // well.
  TClienteHttp c;
  UnIntento("ObtenerQRCodigo", [&] {
    Preparar(c);
    ordered_json r;
    try {
      r = Pedir(c, "GET",
                Base() + "/pos?external_id=pv" + TClienteHttp::CodificarURL(pv) +
                    "&access_token=" + TClienteHttp::CodificarURL(cta.token));
    } catch (...) {
      // The status is stored before raising again because UnIntento swallows the exception; an
      // answer that is not JSON still leaves its HTTP code for the dialog.
      MPEstadoQR = c.Estado();
      LogDebug("Obtener QR Codigo HTTP: " + std::to_string(c.Estado()));
      throw;
    }
    MPEstadoQR = c.Estado();
    LogDebug("Obtener QR Codigo HTTP: " + std::to_string(c.Estado()));
    const ordered_json* res = Miembro(r, {"results"});
    if (TieneError(r) || !res || !res->is_array() || res->empty()) return;
    imagen = Texto((*res)[0], {"qr", "image"});
  });
  return imagen;
}

bool tMercadoPago::DescargarImagen(const std::string& direccion, std::string& destino) {
  return UnIntento("DescargarImagen", [&] {
    TClienteHttp c;
    Preparar(c);
    // Limits the body to 16 MiB. `destino` is assigned after the download, so it keeps its
    // previous content when the request raises.
    c.TamanoMaximoCuerpo = 16 * 1024 * 1024;
    c.Get(direccion);
    destino = c.Cuerpo();
  });
}

// ---------------------------------------------------------------------------
// Orders and payments

std::string tMercadoPago::EnviarPagoQR(const std::string& referencia, int32_t pv, Currency importe, Currency cashOut) {
  std::string id = "---";
  // The account, amounts and reference are fixed before the first try, so a repeated PUT sends
  // exactly the same order.
  const TCuentaMP cta = Cuenta();
  const std::string titulo = "COMPRA EN " + NombreComercio();
  ordered_json cuerpo = ordered_json::object();
  cuerpo["external_reference"] = referencia;
  // The total includes the cash handed out while the item carries the sale alone. With a sale of
  // 1000 and 500 in cash, the total is 1500, the item 1000 and cash_out 500.
  cuerpo["total_amount"] = JsonImporte(importe + cashOut);
  cuerpo["title"] = titulo;
  cuerpo["description"] = titulo;
  ordered_json item = ordered_json::object();
  item["title"] = titulo;
  item["currency_id"] = "ARS";
  item["unit_measure"] = "unit";
  item["unit_price"] = JsonImporte(importe);
  item["quantity"] = 1;
  item["total_amount"] = JsonImporte(importe);
  cuerpo["items"] = ordered_json::array({item});
  // The member is left out altogether when no cash is requested.
  if (cashOut > Currency()) {
    ordered_json co = ordered_json::object();
    co["amount"] = JsonImporte(cashOut);
    cuerpo["cash_out"] = co;
  }
  const std::string texto = JsonATexto(cuerpo, FormatoNumerosJson::RealesCuatroDecimales);
  TresIntentos("EnviarPagoQR", [&] {
    TClienteHttp c;
    Preparar(c, cta.token);
    const ordered_json r = Pedir(c, "PUT",
                                 Base() + "/instore/qr/seller/collectors/" + TClienteHttp::CodificarURL(cta.usuario) +
                                     "/stores/suc" + TClienteHttp::CodificarURL(cta.sucursal) + "/pos/pv" +
                                     std::to_string(pv) + "/orders",
                                 texto);
    const std::string v = Texto(r, {"id"});
    // An answer without an id completes the try, so it is not repeated and the result stays "---",
    // which the dialog reads as a refused order.
    if (!v.empty()) id = v;
  });
  return id;
}

std::string tMercadoPago::BorrarOrdenQR(int32_t pv) {
  // Three outcomes can be told apart: "-1" when no try completed, "" when the answer had no status
  // (an empty body, for instance), and otherwise the status received.
  std::string estado = "-1";
  const TCuentaMP cta = Cuenta();
  const std::string url = Base() + "/mpmobile/instore/qr/" + TClienteHttp::CodificarURL(cta.usuario) + "/pv" +
                          std::to_string(pv) + "?access_token=" + TClienteHttp::CodificarURL(cta.token);
  LogTiempo("MP Post: " + SinToken(url));
  TresIntentos("BorrarOrdenQR", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r = Pedir(c, "DELETE", url);
    estado = r.is_object() ? Texto(r, {"status"}) : "";
  });
  return estado;
}

void tMercadoPago::BuscarPagoPorReferencia(std::string& estado, const std::string& referencia, Currency& importe,
                                           std::string& idPago,
                                           const std::function<bool(const std::string& id, Currency importe)>& acepta) {
  // The outputs are cleared first, so a search that fails or finds nothing cannot return data from
  // an earlier payment.
  estado.clear();
  idPago.clear();
  Payment_id.clear();
  importe = Currency();
  const std::string url = Base() + "/v1/payments/search?external_reference=" + TClienteHttp::CodificarURL(referencia) +
                          "&access_token=" + TClienteHttp::CodificarURL(Access_token);
  LogTiempo("MP QR Get: " + SinToken(url));
  TresIntentos("BuscarPagoPorReferencia", [&] {
    TClienteHttp c;
    Preparar(c);
    c.TiempoLecturaEscritura = TiemposMercadoPago.LecturaBusqueda;
    c.TiempoConexion = TiemposMercadoPago.Conexion;
    const ordered_json r = Pedir(c, "GET", url);
    const ordered_json* total = Miembro(r, {"paging", "total"});
    const ordered_json* res = Miembro(r, {"results"});
    if (!total || !total->is_number() || total->get<double>() <= 0 || !res || !res->is_array()) return;
    for (const auto& e : *res) {
      estado = Texto(e, {"status"});
      importe = Importe(e, {"transaction_amount"});
      // The filter lets the caller pass over an approved payment, such as one it already knew, and
      // go on to the next. Only an accepted payment fills idPago, so that is the sign of success;
      // estado and importe hold those of the last element examined.
      if (estado == "approved" && (!acepta || acepta(Texto(e, {"id"}), importe))) {
        Payment_id = idPago = Texto(e, {"id"});
        break;
      }
    }
  });
}

// Unlike BuscarPagoPorReferencia, this tells "none" from "unknown": true with an empty list means
// the server answered that nothing is approved, while false means no usable answer came and the
// list says nothing.
bool tMercadoPago::PagosAprobadosPorReferencia(const std::string& referencia, std::vector<std::string>& ids) {
  ids.clear();
  const TCuentaMP cta = Cuenta();
  const std::string url = Base() + "/v1/payments/search?external_reference=" + TClienteHttp::CodificarURL(referencia) +
                          "&access_token=" + TClienteHttp::CodificarURL(cta.token);
  LogTiempo("MP QR Get: " + SinToken(url));
  return TresIntentos("PagosAprobadosPorReferencia", [&] {
    ids.clear();
    TClienteHttp c;
    Preparar(c);
    c.TiempoLecturaEscritura = TiemposMercadoPago.LecturaBusqueda;
    c.TiempoConexion = TiemposMercadoPago.Conexion;
    const ordered_json r = Pedir(c, "GET", url);
    // Raising makes TresIntentos ask again, so an error answer is not taken for an empty list.
    if (c.Estado() != 200) throw Exception("HTTP " + std::to_string(c.Estado()));
    const ordered_json* total = Miembro(r, {"paging", "total"});
    const ordered_json* res = Miembro(r, {"results"});
    // A total of 0 may come without a results list, but a positive total without one is treated as
    // a broken answer and tried again.
    if (!total || !total->is_number() || (total->get<double>() > 0 && (!res || !res->is_array())))
      throw Exception("la respuesta de Mercado Pago no lista pagos");
    if (!res || !res->is_array()) return;
    for (const auto& e : *res)
      if (Texto(e, {"status"}) == "approved") ids.push_back(Texto(e, {"id"}));
  });
}

void tMercadoPago::ObtenerOrdenComercial(TPaymentStatus& estado, const std::string& referencia, Currency& pagado,
                                         std::string& idPago, TResultMediosDePago& resultado) {
  // The cleared status is what the polling worker sees when nothing could be read, and makes it
  // ask again.
  estado = {};
  Payment_id.clear();
  idPago.clear();
  pagado = Currency();
  const TCuentaMP cta = Cuenta();
  const std::string url = Base() + "/merchant_orders?external_reference=" + TClienteHttp::CodificarURL(referencia);
  for (int intento = 0; intento < 3; ++intento) {
    bool sinNombre = false;
    // Each pass can make up to five requests of its own, so an answer that is never valid JSON may
    // cost fifteen. Esperar and Detenido are the client's, which lets a worker interrupt them.
    const std::string cuerpo = GetCalificado(
        gHistorial, url, [&](TClienteHttp& c) { Preparar(c, cta.token); }, Esperar, Detenido, &sinNombre);
    if (sinNombre) estado = {};
    if (cuerpo.empty()) return;
    // Reading the answer: a try that fails here is repeated.
    const auto r = IntentarTextoAJson(cuerpo);
    if (!r) {
      LogDebug("ObtenerOrdenComercial: la respuesta no es JSON");
      continue;
    }
    const ordered_json* total = Miembro(*r, {"total"});
    const ordered_json* elementos = Miembro(*r, {"elements"});
    // An answer that lists no orders is valid, so it returns with an empty status and is not tried
    // again here.
    if (!total || !total->is_number() || total->get<double>() <= 0 || !elementos || !elementos->is_array()) return;
    for (const auto& e : *elementos) {
      estado.status = Texto(e, {"status"});
      resultado.Estado = estado.status;
      estado.status_detail = Texto(e, {"status_detail"});
      pagado = Importe(e, {"paid_amount"});
      resultado.MontoAcreditado = pagado;
      // The scan stops at the first closed order. Without one, the outputs describe the last order
      // listed, whose status and paid amount may still change.
      if (estado.status == "closed") {
        const ordered_json* pagos = Miembro(e, {"payments"});
        if (pagos && pagos->is_array() && !pagos->empty()) {
          // The payment id and date come from the first payment of the closed order only, while
          // the amount is the order's total paid.
          Payment_id = idPago = Texto((*pagos)[0], {"id"});
          const std::string fecha = Texto((*pagos)[0], {"date_approved"});
          if (!fecha.empty()) resultado.FechaAcreditacion = fecha;
        }
        break;
      }
    }
    return;
  }
}

int32_t tMercadoPago::CalcularCalidadConexion() { return gHistorial.Calcular(); }

std::string tMercadoPago::ObtenerComprobantePago(const std::string& idPago) {
  std::string texto;
  if (RecortarBlancos(idPago).empty()) return texto;
  TresIntentos("ObtenerComprobantePago", [&] {
    // Each try starts with no text, so a failed one cannot leave half a receipt before the next.
    texto.clear();
    TClienteHttp c;
    Preparar(c);
    c.TiempoLecturaEscritura = TiemposMercadoPago.LecturaBusqueda;
    c.TiempoConexion = TiemposMercadoPago.Conexion;
    const ordered_json r = Pedir(c, "GET",
                                 Base() + "/v1/payments/" + TClienteHttp::CodificarURL(idPago) +
                                     "?&access_token=" + TClienteHttp::CodificarURL(Access_token));
    // Only an answer with a collector is taken for a payment; anything else leaves the receipt
    // empty, without another try.
    if (!r.is_object() || !r.contains("collector_id")) return;
    const std::string ref = Texto(r, {"external_reference"});
    const std::string monto = "Monto: $" + FormatearMoneda(Importe(r, {"transaction_amount"}));
    const std::string tipo = "Tipo: " + Texto(r, {"payment_type_id"}) + " / " + Texto(r, {"payment_method_id"});
    const std::string fecha = "Fecha: " + FechaISO(Texto(r, {"date_approved"}));
    const std::string operacion = "NUMERO DE OPERACION: " + idPago;
    std::vector<std::string> l;
    // Card payments get the long receipt with the last digits and the authorisation code;
    // otherwise the payer's identification selects the short one. With neither, `l` stays empty
    // and so does the result.
    if (Miembro(r, {"card", "last_four_digits"})) {
      const std::string descriptor = Texto(r, {"statement_descriptor"});
      l = {"COMPRA A: " + descriptor,
           "Ref.: " + ref,
           " ",
           monto,
           fecha,
           " ",
           "           TARJETA",
           tipo,
           "Terminada en: " + Texto(r, {"card", "last_four_digits"}),
           Texto(r, {"card", "cardholder", "identification", "type"}) + ": " +
               Texto(r, {"card", "cardholder", "identification", "number"}),
           "COD.AUTORIZACION: " + Texto(r, {"authorization_code"}),
           " ",
           "EN EL RESUMEN DE TU TARJETA VERAS LA COMPRA ",
           "A NOMBRE \"" + descriptor + "\"",
           " ",
           operacion};
    } else if (Miembro(r, {"payer", "identification"})) {
      l = {"Ref.: " + ref,
           " ",
           monto,
           fecha,
           " ",
           tipo,
           Texto(r, {"payer", "identification", "type"}) + ": " + Texto(r, {"payer", "identification", "number"}),
           "eMail: " + Texto(r, {"payer", "email"}),
           " ",
           operacion};
    }
    for (const auto& x : l) texto += x + "\n";
  });
  return texto;
}

std::string tMercadoPago::BuscarTransferencias(Currency importe) {
  std::string resultado = "-1";
  const TCuentaMP cta = Cuenta();
  UnIntento("BuscarTransferencias", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r = Pedir(c, "GET",
                                 Base() +
                                     "/v1/payments/search?sort=date_created&criteria=desc&range=date_created&begin_"
                                     "date=NOW-3MINUTES&end_date=NOW&access_token=" +
                                     TClienteHttp::CodificarURL(cta.token) +
                                     "&operation_type=money_transfer,account_fund");
    const ordered_json* res = Miembro(r, {"results"});
    if (!res || !res->is_array()) return;
    for (const auto& e : *res) {
      // Amounts outside the 10% margin are passed over before the table is consulted, which avoids
      // a query for each unrelated transfer.
      if (!MontoDentroDeTolerancia(Importe(e, {"transaction_amount"}), importe)) continue;
      // A transfer already taken for a payment is not offered again; the
      // reference comes from outside and is bound, never spliced.
      const std::string ref = ReferenciaTransferencia(e);
      if (!ref.empty() &&
          !ObtenerValorTabla("sRefPago", "MovCaja", "sRefPago = ?", {TParametroSQL(1, TValor::Texto(ref))}).empty())
        continue;
      // The result is the whole answer, not the matching transfer alone, so the caller still has
      // to pick the element. If the table lookup raises, UnIntento leaves "-1" and nothing is
      // offered.
      resultado = c.Cuerpo();
      return;
    }
  });
  return resultado;
}

bool tMercadoPago::ReembolsarPago(const std::string& idPago) {
  bool aprobado = false;
  const TCuentaMP cta = Cuenta();
  ordered_json cuerpo = ordered_json::object();
  cuerpo["status"] = "refunded";
  cuerpo["status_detail"] = "refunded";
  TresIntentos("ReembolsarPago", [&] {
    TClienteHttp c;
    Preparar(c, cta.token);
    const ordered_json r =
        Pedir(c, "PUT", Base() + "/payouts/refunds/" + TClienteHttp::CodificarURL(idPago), JsonATexto(cuerpo));
    // Only "approved" counts as refunded. Another status completes the try and returns false; a
    // further try is made only when one raises.
    aprobado = Texto(r, {"status"}) == "approved";
  });
  return aprobado;
}

// Compares the amount with the one recorded in MovCaja before letting `reembolsar` run, so only a
// whole payment is refunded. A record of 1500.00 refuses a request for 1000.00. The provider's
// call comes in as a function, and condPago selects that provider's movements.
bool ReembolsoDelImporteRegistrado(const std::string& idPago, Currency importe, const char* quien,
                                   const std::function<bool()>& reembolsar, const char* condPago) {
  if (RecortarBlancos(idPago).empty()) return false;
  double registrado = kSinValorReal;
  try {
    // Only positive movements are looked at, so a refund recorded with a negative amount under the
    // same reference is not taken for the payment.
    registrado =
        ObtenerValorTablaReal("rImporte", "MovCaja", "sRefPago = ? AND sCondPago = ? AND rImporte > 0",
                              {TParametroSQL(1, TValor::Texto(idPago)), TParametroSQL(2, TValor::Texto(condPago))});
  } catch (const std::exception& e) {
    // Without the recorded amount nothing proves the refund is whole.
    LogError(std::string(quien) + ": " + e.what());
    return false;
  }
  // kSinValorReal means no movement was found; there is nothing to compare then and the refund
  // goes ahead. The comparison is exact, without the margin MontoPagadoAprueba allows.
  if (registrado != kSinValorReal && Currency::FromDouble(registrado) != importe) {
    LogError(std::string(quien) + " " + idPago + " rechazado: el pago fue de " +
             MonedaATextoPunto(Currency::FromDouble(registrado), 2) + " y se pidió devolver " +
             MonedaATextoPunto(importe, 2));
    return false;
  }
  return reembolsar();
}

bool ReembolsarMercadoPago(const std::string& idPago, Currency importe) {
  // The client is created inside the lambda, so a refund refused by the amount check makes no
  // request.
  return ReembolsoDelImporteRegistrado(idPago, importe, "Reembolso de Mercado Pago", [&] {
    tMercadoPago mp;
    return mp.ReembolsarPago(idPago);
  });
}

// ---------------------------------------------------------------------------
// Point readers

namespace {

std::string BasePoint() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  // There is no default address here, unlike Base: an empty setting gives an empty base.
  std::string b = LocalPOS.URLMercadoPagoPoint;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

std::string LectorPoint() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.mpDevice_Name;
}

// The first `n` characters of a UTF-8 text (a character is never split).
std::string PrimerosCaracteres(const std::string& s, size_t n) {
  size_t i = 0, cuenta = 0;
  while (i < s.size() && cuenta < n) {
    // Takes the leading byte, then all its continuation bytes (those of the form 10xxxxxx), as one
    // character. For "AÑO" and n = 2 this copies three bytes, because Ñ takes two.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++cuenta;
  }
  return s.substr(0, i);
}

}  // namespace

std::string DescripcionIntentoPoint(const std::string& nombreComercio) {
  // The fixed part uses 10 of the 17 characters, which leaves 7 for the name: "PANADERIA SOL"
  // gives "COMPRA EN PANADER".
  return PrimerosCaracteres("COMPRA EN " + nombreComercio, 17);
}

std::string tMercadoPago::CancelarIntentoPoint(const std::string& dispositivo) {
  std::string estado = "-1";
  const std::string url = BasePoint() + "/point/services/integrations/v1/attempt/device/" +
                          TClienteHttp::CodificarURL(dispositivo) +
                          "?access_token=" + TClienteHttp::CodificarURL(Access_token);
  LogTiempo("MP Point Delete: " + SinToken(url));
  TresIntentos("CancelarIntentoPoint", [&] {
    TClienteHttp c;
    Preparar(c);
    const ordered_json r = Pedir(c, "DELETE", url);
    // Same convention as BorrarOrdenQR: "" is an answer without a status, and "-1" means no try
    // completed.
    estado = r.is_object() ? Texto(r, {"status"}) : "";
  });
  return estado;
}

// Returns the intent's id when the reader accepted it, the raw answer when it did not, and "-1"
// when no answer came. In that last case `incierto` decides what the caller may do: when true, the
// reader may already be charging.
std::string tMercadoPago::CrearIntentoPoint(std::string& referencia, Currency importe, bool* incierto) {
  std::string resultado = "-1";
  std::string ref;
  for (char ch : referencia)
    if (ch != '-') ref += ch;
  // The caller's reference is rewritten without hyphens and in upper case ("ab12-cd" becomes
  // "AB12CD"). This is the form sent to Mercado Pago, so later searches have to use it.
  referencia = AMayusculas(ref);
  ordered_json cuerpo = ordered_json::object();
  cuerpo["amount"] = JsonImporte(importe);
  cuerpo["description"] = DescripcionIntentoPoint(NombreComercio());
  cuerpo["device_name"] = LectorPoint();
  cuerpo["cc_type"] = "credit_card";
  cuerpo["external_reference"] = referencia;
  const std::string texto = JsonATexto(cuerpo, FormatoNumerosJson::RealesCuatroDecimales);
  const std::string url =
      BasePoint() + "/point/services/integrations/v1?access_token=" + TClienteHttp::CodificarURL(Access_token);
  LogTiempo("MP Point Post: " + SinToken(url));
  if (incierto) *incierto = false;
  // The intent charges the customer: it is sent again only when nothing
  // reached Mercado Pago (the name did not resolve, the connection was
  // refused); a lost answer may have left it on the reader.
  for (int intento = 0; intento < 3; ++intento) {
    TClienteHttp c;
    Preparar(c);
    try {
      c.Post(url, texto);
    } catch (const std::exception& e) {
      LogDebug(std::string("CrearIntentoPoint: intento ") + std::to_string(intento + 1) + ": " + e.what());
      // Only a request that was not sent may be repeated; any other exception leaves the loop with
      // the outcome marked as uncertain.
      if (c.SinEnviar()) continue;
      if (incierto) *incierto = true;
      LogError("CrearIntentoPoint: sin respuesta, el lector pudo recibir el intento " + referencia);
      break;
    }
    if (FalloDeNombre(c.Razon())) {
      LogDebug("CrearIntentoPoint: intento " + std::to_string(intento + 1) + ": HOST NAME RESOLUTION");
      continue;
    }
    // The raw body is kept first, so a refusal reaches the caller with its details; the id
    // replaces it only when the status is OPEN and an id is present.
    resultado = c.Cuerpo();
    const auto r = IntentarTextoAJson(c.Cuerpo());
    if (r && r->is_object() && AMayusculas(Texto(*r, {"status"})) == "OPEN" && !Texto(*r, {"id"}).empty())
      resultado = Texto(*r, {"id"});
    break;
  }
  return resultado;
}

// ---------------------------------------------------------------------------
// Pending QR payments

void TMercadoPagoList::Agregar(int32_t pv, Currency importe, const std::string& referencia,
                               std::vector<std::string> pagosAnteriores) {
  // The item is built before taking the lock, which then covers only the insertion. Because the
  // list holds pointers, an item keeps its address when the vector grows.
  auto item = std::make_unique<TMercadoPagoItem>();
  item->PuntoDeVenta = pv;
  item->Importe = importe;
  item->Referencia = referencia;
  item->PagosAnteriores = std::move(pagosAnteriores);
  std::lock_guard<std::mutex> l(m_);
  items_.push_back(std::move(item));
}

bool TMercadoPagoList::Consultar(const std::string& referencia) {
  std::lock_guard<std::mutex> l(m_);
  // Searches from the newest item back, and the first match decides, so an older item with the
  // same reference is never consulted.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    auto& i = *it;
    if (i->Referencia != referencia) continue;
    // Moves state 1 to 2 and accepts 2 again, so repeated queries keep returning true. Any other
    // state returns false and is left as it was.
    if (i->Estado == 1 || i->Estado == 2) {
      i->Estado = 2;
      return true;
    }
    return false;
  }
  return false;
}

void TMercadoPagoList::ConBloqueo(const std::function<void(std::vector<std::unique_ptr<TMercadoPagoItem>>&)>& f) {
  std::lock_guard<std::mutex> l(m_);
  // The function runs with the mutex held, and this mutex is not recursive: calling Agregar or
  // Consultar from it would block. References to the items should not be kept after it returns, as
  // another thread may change the list.
  f(items_);
}

TMercadoPagoList& MercadoPagoList() {
  // Created on the first call, which the language guarantees to happen once even when several
  // threads arrive together.
  static TMercadoPagoList lista;
  return lista;
}
