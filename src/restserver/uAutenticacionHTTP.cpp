/*
 * Decides who may use the HTTP server: it issues and checks bearer tokens, verifies pairing codes
 * and device registrations, and limits failed logins by address. LoginVendedor ties most of it
 * together: it parses the body, asks the guard about the address, compares the stored code, and
 * then either records a failure or registers a new token. Tokens and failures live in process
 * memory, each behind its own mutex, so a restart forgets them. Time comes from
 * AhoraAutenticacion, which a replaceable clock can drive. Secrets are compared through
 * SecretosIguales.
 */
#include "restserver/uAutenticacionHTTP.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/Json.h"

namespace {

// Guards the token list. Callers read the clock before taking it, so it is not held together with
// mReloj.
std::mutex mTokens;
// Built on first use, so code running during static initialisation already finds a constructed
// list.
std::vector<TAuthToken>& Tokens() {
  static std::vector<TAuthToken> lista;
  return lista;
}

std::mutex mReloj;
std::function<TRelojAutenticacion::time_point()>& Reloj() {
  static std::function<TRelojAutenticacion::time_point()> r;
  return r;
}

std::string SinBlancosNiControles(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Returns the 32 raw bytes of the digest, not hexadecimal text.
std::string Digesto(const std::string& s) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(s.data(), s.size(), d, &n, EVP_sha256(), nullptr) != 1) throw Exception("Error calculando SHA-256");
  return std::string(reinterpret_cast<char*>(d), n);
}

// The unsigned char parameter is needed because tolower is undefined for negative values other
// than EOF, which a plain char may hold.
std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The lifetime a login asks for, held to 1 ms .. one day. A fraction or an
// exponent is bounded before it becomes an integer (1e300 does not fit one).
int64_t VidaPedida(const ordered_json& j) {
  const auto it = j.find("ttl");
  if (it == j.end()) return kVidaTokenPorDefectoMs;
  // Tested before the signed read: a value above the int64 range would turn negative there and end
  // up as 1 ms instead of the maximum.
  if (it->is_number_unsigned()) return std::clamp<uint64_t>(it->get<uint64_t>(), 1, kVidaTokenMaximaMs);
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // Written as a negation so that NaN would also give 1. A value of 0.5 gives 1 and 2.7 is cut
    // to 2.
    if (!(d >= 1)) return 1;
    return d >= static_cast<double>(kVidaTokenMaximaMs) ? kVidaTokenMaximaMs : static_cast<int64_t>(d);
  }
  // Negative integers end here and become 1. A ttl that is no number, such as a text, makes get
  // throw, and LoginVendedor turns that into its error answer.
  return std::clamp<int64_t>(it->get<int64_t>(), 1, kVidaTokenMaximaMs);
}

// Condition of the seller rows that may pair or log in.
constexpr const char* kVendedorVigente = "(DeletedOn IS NULL OR DeletedOn = '') AND bActivo = 'T'";

}  // namespace

// A length of zero or less gives an empty string. A failure of the random source throws, so no
// partly filled string is returned.
std::string GenerarCadenaAleatoria(int largo) {
  static const char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kTamano = sizeof kAlfabeto - 1;  // 62
  // Bytes at or above the largest multiple of 62 are thrown away, so every
  // character is equally likely.
  constexpr unsigned kTope = 256 - 256 % kTamano;
  std::string r;
  r.reserve(static_cast<size_t>(std::max(0, largo)));
  unsigned char b[64];
  while (static_cast<int>(r.size()) < largo) {
    if (RAND_bytes(b, sizeof b) != 1) throw Exception("Error generando números aleatorios");
    for (unsigned char c : b) {
      // 256 % 62 is 8, so the limit is 248. Without this test the letters A to H would each come
      // from five byte values and the other characters from four.
      if (c >= kTope) continue;
      r += kAlfabeto[c % kTamano];
      if (static_cast<int>(r.size()) == largo) break;
    }
  }
  return r;
}

// An empty function brings back the system clock.
void EstablecerRelojAutenticacion(std::function<TRelojAutenticacion::time_point()> reloj) {
  std::lock_guard<std::mutex> l(mReloj);
  Reloj() = std::move(reloj);
}

// The replacement clock runs with mReloj held, so it must not call this function or
// EstablecerRelojAutenticacion: the mutex is not recursive.
TRelojAutenticacion::time_point AhoraAutenticacion() {
  std::lock_guard<std::mutex> l(mReloj);
  return Reloj() ? Reloj()() : TRelojAutenticacion::now();
}

namespace {

// Reads only the two top-level members; everything else is skipped as it
// passes.
class TLectorPar : public nlohmann::json::json_sax_t {
 public:
  std::string Id, Codigo;
  bool null() override { return Valor(""); }
  bool boolean(bool) override { return Valor(""); }
  bool number_integer(number_integer_t v) override { return Valor(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Valor(std::to_string(v)); }
  bool number_float(number_float_t, const string_t&) override { return Valor(""); }
  bool string(string_t& v) override { return Valor(v); }
  bool binary(binary_t&) override { return Valor(""); }
  // An object given as the value of a wanted member clears the target, so that member stays empty
  // and nothing inside the object is taken for it.
  bool start_object(std::size_t) override {
    ++profundidad_;
    miembro_ = nullptr;
    return true;
  }
  bool key(string_t& k) override {
    miembro_ = nullptr;
    if (profundidad_ != 1) return true;
    // The first occurrence of a name wins; a repeated one finds its flag set and its value is
    // skipped.
    if (k == "param_idvendedor" && !idVisto_) {
      miembro_ = &Id;
      idVisto_ = true;
    } else if (k == "param_codigo" && !codigoVisto_) {
      miembro_ = &Codigo;
      codigoVisto_ = true;
    }
    return true;
  }
  bool end_object() override {
    --profundidad_;
    miembro_ = nullptr;
    return true;
  }
  bool start_array(std::size_t) override {
    // A top-level array is no object: nothing to take from it.
    if (profundidad_ == 0) return false;
    // Arrays count as depth too: in {"a":[{"param_codigo":"x"}]} the inner key is met at depth 3
    // and ignored.
    ++profundidad_;
    miembro_ = nullptr;
    return true;
  }
  bool end_array() override {
    --profundidad_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // Stores a scalar in the member chosen by key and then lets go of it, so one key takes one
  // value. Integers arrive as decimal text, 7 as "7"; null, booleans and fractions arrive as "".
  bool Valor(const std::string& v) {
    if (miembro_ != nullptr) *miembro_ = v;
    miembro_ = nullptr;
    return true;
  }
  int profundidad_ = 0;
  std::string* miembro_ = nullptr;
  bool idVisto_ = false, codigoVisto_ = false;
};

}  // namespace

void ParEmparejamientoDelCuerpo(const std::string& cuerpo, std::string& idVendedor, std::string& codigo) {
  idVendedor.clear();
  codigo.clear();
  TLectorPar lector;
  // The last argument asks for strict parsing: text after the JSON value makes the whole body
  // fail. The pair is moved out only after a complete parse, so values read before an error do not
  // reach the caller.
  const bool completo = nlohmann::json::sax_parse(cuerpo, &lector, nlohmann::json::input_format_t::json, true);
  // A malformed body gives no pair, as a body that is not an object.
  if (!completo) return;
  idVendedor = std::move(lector.Id);
  codigo = std::move(lector.Codigo);
}

// Digests give both sides the same 32 bytes, which CRYPTO_memcmp needs whatever the lengths of the
// texts. Two empty strings are equal here, so callers must rule out empty secrets themselves.
bool SecretosIguales(const std::string& a, const std::string& b) {
  const std::string da = Digesto(a), db = Digesto(b);
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

void RegistrarAuthToken(const std::string& token, const std::string& vendedor, int64_t vidaMs) {
  // Held to the login's bounds, so no lifetime can overflow the clock.
  vidaMs = std::clamp<int64_t>(vidaMs, 1, kVidaTokenMaximaMs);
  const auto ahora = AhoraAutenticacion();
  std::lock_guard<std::mutex> l(mTokens);
  Tokens().push_back({token, vendedor, ahora, ahora + std::chrono::milliseconds(vidaMs)});
}

// A token stops being valid at the very instant of its expiry. The walk goes from newest to
// oldest, so an erase shifts only entries already checked. It ends at the first match, so expired
// entries older than that stay until a later call reaches them.
bool ValidarAuthToken(const std::string& token) {
  if (token.empty()) return false;
  const auto ahora = AhoraAutenticacion();
  std::lock_guard<std::mutex> l(mTokens);
  auto& lista = Tokens();
  for (size_t i = lista.size(); i-- > 0;) {
    if (lista[i].expires <= ahora) {
      lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (SecretosIguales(lista[i].token, token)) return true;
  }
  return false;
}

void VaciarAuthTokens() {
  std::lock_guard<std::mutex> l(mTokens);
  Tokens().clear();
}

// Expired tokens that no validation has removed yet are counted too.
size_t CantidadAuthTokens() {
  std::lock_guard<std::mutex> l(mTokens);
  return Tokens().size();
}

// Accepts either the LAN pair held in the configuration or the code stored for a current seller.
// The LAN pair is copied out so that the lock is released before the digests and the table query.
bool ValidarCodigoEmparejamiento(const std::string& idVendedor, const std::string& codigo) {
  if (idVendedor.empty() || codigo.empty()) return false;
  std::string vendedorLAN, codigoLAN;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    vendedorLAN = LocalPOS.VendedorEmparejamientoLAN;
    codigoLAN = LocalPOS.CodigoEmparejamientoLAN;
  }
  // Both compared, whatever the first gives, so the time tells nothing.
  if (!vendedorLAN.empty() && !codigoLAN.empty()) {
    const bool vendedor = SecretosIguales(idVendedor, vendedorLAN);
    const bool clave = SecretosIguales(codigo, codigoLAN);
    if (vendedor && clave) return true;
  }
  const std::string guardado =
      ObtenerValorTabla("sCodigoEmparejamiento", "Vendedores", std::string("id = :id AND ") + kVendedorVigente,
                        {{"id", TValor::Texto(idVendedor)}});
  // An empty result, from a missing seller or an unset code, is refused before the comparison.
  return !guardado.empty() && SecretosIguales(guardado, codigo);
}

// The first line that starts with exactly "Authorization:" decides, even if it carries no "Bearer
// ", whose length is the 7 skipped below.
std::string ObtenerBearerToken(const std::vector<std::string>& cabeceras) {
  for (const std::string& l : cabeceras) {
    if (l.rfind("Authorization:", 0) != 0) continue;
    const size_t p = l.find("Bearer ");
    if (p == std::string::npos) return "";
    return SinBlancosNiControles(l.substr(p + 7));
  }
  return "";
}

std::string ObtenerMacDispositivo(const std::vector<std::string>& cabeceras) {
  for (const std::string& l : cabeceras) {
    // 13 is the length of "x-device-mac:". The name matches in any case, and substr shortens
    // itself on shorter lines.
    if (Minusculas(l.substr(0, 13)) != "x-device-mac:") continue;
    return SinBlancosNiControles(l.substr(l.find(':') + 1));
  }
  return "";
}

// A request without the header and an address absent from the table both leave Situacion empty and
// get the 401 answer. A status outside the four handled gives 500 with no text.
TResultadoDispositivo VerificarDispositivo(const std::vector<std::string>& cabeceras) {
  TResultadoDispositivo r;
  const std::string mac = ObtenerMacDispositivo(cabeceras);
  if (!mac.empty())
    r.Situacion = ObtenerValorTabla("status", "whitelist", "macAddress = :mac", {{"mac", TValor::Texto(mac)}});
  if (r.Situacion.empty()) {
    r.Estado = 401;
    r.Texto = R"({"status": "unknown", "message": "Device not registered"})";
  } else if (r.Situacion == "pending") {
    r.Estado = 200;
    r.Texto = R"({"status": "pending", "message": "Device authorization pending"})";
  } else if (r.Situacion == "rejected") {
    r.Estado = 403;
    r.Texto = R"({"status": "rejected", "message": "Device has been rejected", "rejected_at": 0})";
  } else if (r.Situacion == "authorized") {
    std::string nombre =
        ObtenerValorTabla("device_name", "whitelist", "macAddress = :mac", {{"mac", TValor::Texto(mac)}});
    if (nombre.empty()) nombre = mac;
    r.Estado = 200;
    // The dump supplies the quotes and escapes of the name; with the replace handler, invalid
    // UTF-8 becomes replacement characters instead of an exception.
    r.Texto = R"({"status": "authorized", "message": "Device authorized", "id": 0, "username": )" +
              nlohmann::json(nombre).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
  } else {
    r.Estado = 500;
  }
  return r;
}

namespace {
// momentos holds recent failures, oldest first. hasta is the end of the block; its default is the
// clock's epoch, which reads as not blocked.
struct TFallos {
  std::deque<TRelojAutenticacion::time_point> momentos;
  TRelojAutenticacion::time_point hasta{};
};
std::mutex mGuardia;
std::map<std::string, TFallos>& Fallos() {
  static std::map<std::string, TFallos> m;
  return m;
}
}  // namespace

TGuardiaIntentos& GuardiaIntentos() {
  static TGuardiaIntentos g;
  return g;
}

bool TGuardiaIntentos::Bloqueada(const std::string& direccion) {
  const auto ahora = AhoraAutenticacion();
  std::lock_guard<std::mutex> l(mGuardia);
  // find instead of operator[], so asking about an address does not create an entry for it.
  auto it = Fallos().find(direccion);
  return it != Fallos().end() && ahora < it->second.hasta;
}

void TGuardiaIntentos::Fallo(const std::string& direccion) {
  const auto ahora = AhoraAutenticacion();
  std::lock_guard<std::mutex> l(mGuardia);
  auto& m = Fallos();
  // Addresses whose failures are all old are forgotten, so the map stays small.
  if (m.size() > 4096)
    for (auto it = m.begin(); it != m.end();)
      it = (it->second.hasta <= ahora && (it->second.momentos.empty() || it->second.momentos.back() + kVentana <= ahora))
               ? m.erase(it)
               : std::next(it);
  TFallos& f = m[direccion];
  while (!f.momentos.empty() && f.momentos.front() + kVentana <= ahora) f.momentos.pop_front();
  // The window slides: failures older than kVentana have just been dropped from the front, so the
  // size is the count of recent ones, this one included.
  f.momentos.push_back(ahora);
  if (static_cast<int>(f.momentos.size()) >= kFallosMaximos) {
    f.hasta = ahora + kBloqueo;
    // The count starts again from zero, so after the block it takes another kFallosMaximos
    // failures to bring the next one.
    f.momentos.clear();
    LogTiempo("Servidor HTTP: demasiados intentos fallidos desde " + direccion + ", rechazada por 60 s");
  }
}

void TGuardiaIntentos::Vaciar() {
  std::lock_guard<std::mutex> l(mGuardia);
  Fallos().clear();
}

// A blocked address, an unknown user and a wrong password get the same answer, so the reply does
// not tell them apart.
std::string LoginVendedor(const std::string& cuerpo, const std::string& direccion) {
  const std::string invalidas = R"({"error": true, "message": "Invalid credentials"})";
  try {
    // The reader's message ends with the text it stopped at, which may be
    // the password: only the reason and the position are told.
    std::string error;
    const std::optional<ordered_json> leido = IntentarTextoAJson(cuerpo, &error);
    // If the marker is not in the message, find gives npos and substr keeps the whole text.
    if (!leido) throw Exception(error.substr(0, error.find(" (cerca de ")));
    const ordered_json& j = *leido;
    if (!j.is_object()) throw Exception("El cuerpo no es un objeto JSON");
    // A missing member gives "", but one of another type, such as a number, throws and ends in the
    // catch below.
    const std::string usuario = j.value("usuario", std::string());
    const std::string password = j.value("password", std::string());
    const int64_t ttl = VidaPedida(j);
    // Comes before the queries, and returns without recording a failure, so attempts made during a
    // block do not lengthen it.
    if (GuardiaIntentos().Bloqueada(direccion)) return invalidas;
    std::string id, guardado;
    if (!usuario.empty()) {
      id = ObtenerValorTabla("id", "Vendedores", std::string("lower(sCodVendedor) = lower(:u) AND ") + kVendedorVigente,
                             {{"u", TValor::Texto(usuario)}});
      if (!id.empty())
        guardado = ObtenerValorTabla("sCodigoEmparejamiento", "Vendedores", "id = :id", {{"id", TValor::Texto(id)}});
    }
    // The digest comparison runs even without a seller, so a wrong user and
    // a wrong password take the same time.
    const bool coincide = SecretosIguales(guardado, password);
    // The emptiness tests are needed besides coincide: a seller without a stored code and an empty
    // password would compare as equal.
    if (id.empty() || guardado.empty() || password.empty() || !coincide) {
      GuardiaIntentos().Fallo(direccion);
      return invalidas;
    }
    const std::string token = GenerarCadenaAleatoria(32);
    RegistrarAuthToken(token, id, ttl);
    nlohmann::ordered_json r;
    r["id"] = token;
    // The lifetime after clamping, in milliseconds, which may differ from the one requested.
    r["ttl"] = ttl;
    r["created"] = FechaAISO(Now());
    r["userId"] = id;
    return r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    LogTiempo(std::string("Servidor HTTP: login de vendedor fallido: ") + e.what());
    return R"({"error": true, "message": )" +
           nlohmann::json(std::string(e.what())).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "}";
  }
}
