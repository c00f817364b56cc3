#pragma once
// The checks of the local server's JSON API: bearer tokens issued by the
// seller login, the device whitelist, the seller pairing pair; the guard
// that refuses an address after repeated wrong secrets; the random texts of
// tokens.
//
// Secrets are compared in constant time (their SHA-256 digests with
// CRYPTO_memcmp, so neither the content nor the length shows in the time),
// SQL values are bound, and no token or code is written to a log.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TRelojAutenticacion = std::chrono::system_clock;

// An issued token.
struct TAuthToken {
  std::string token;   // 32 characters of A-Z, a-z, 0-9
  std::string seller;  // id of the seller row
  TRelojAutenticacion::time_point created;
  TRelojAutenticacion::time_point expires;
};

// `largo` characters of A-Z, a-z, 0-9 from OpenSSL's random generator, each
// equally likely. Raises when the generator fails.
std::string GenerarCadenaAleatoria(int largo);

// Adds a token to the process-wide list; `vidaMs` is held to 1 .. 86400000.
void RegistrarAuthToken(const std::string& token, const std::string& vendedor, int64_t vidaMs);
// True when an unexpired entry has exactly this token; expired entries met
// on the way (from the newest) are removed. "" is never valid.
bool ValidarAuthToken(const std::string& token);
// Empties the list (tests; the end of the program).
void VaciarAuthTokens();
size_t CantidadAuthTokens();

// The pair accepted when the seller id and code equal the two settings
// VendedorEmparejamientoLAN and CodigoEmparejamientoLAN (both non-empty), or
// when an active, not deleted Vendedores row has that id and that
// sCodigoEmparejamiento. Either text empty: false. Database errors are
// raised.
bool ValidarCodigoEmparejamiento(const std::string& idVendedor, const std::string& codigo);

// The members "param_idvendedor" and "param_codigo" of a JSON object body
// (a text, or an integer written as its digits; the first of a repeated
// member), read in one pass that keeps nothing else of the body, so a
// large body costs no memory of its own. Members not found, or a body that
// is not a JSON object, leave the texts empty.
void ParEmparejamientoDelCuerpo(const std::string& cuerpo, std::string& idVendedor, std::string& codigo);

// Equal texts, in a time that does not depend on their content or length.
bool SecretosIguales(const std::string& a, const std::string& b);

// The first header line beginning "Authorization:" (these letters exactly):
// the text after its first "Bearer ", without surrounding blanks and control
// characters; "" when there is none.
std::string ObtenerBearerToken(const std::vector<std::string>& cabeceras);
// The first header line whose name is x-device-mac (any case): its value
// trimmed, case kept; "".
std::string ObtenerMacDispositivo(const std::vector<std::string>& cabeceras);

// The device check of a request: the whitelist status of its X-Device-Mac.
struct TResultadoDispositivo {
  int Estado = 500;
  std::string Texto;
  std::string Situacion;  // the status found: "", "pending", "rejected", "authorized", other
};
TResultadoDispositivo VerificarDispositivo(const std::vector<std::string>& cabeceras);

// The guard of wrong secrets: ten failed checks from one address within a
// minute refuse that address, right secrets included, for 60 s.
class TGuardiaIntentos {
 public:
  static constexpr int kFallosMaximos = 10;
  static constexpr std::chrono::seconds kVentana{60};
  static constexpr std::chrono::seconds kBloqueo{60};
  bool Bloqueada(const std::string& direccion);
  void Fallo(const std::string& direccion);
  void Vaciar();
};
TGuardiaIntentos& GuardiaIntentos();

// The clock of token expiry and of the guard; tests move it. Empty: the
// system clock.
void EstablecerRelojAutenticacion(std::function<TRelojAutenticacion::time_point()> reloj);
TRelojAutenticacion::time_point AhoraAutenticacion();

// The seller login of the route POST "login", for a caller at `direccion`:
// body {"usuario", "password", "ttl"}; the seller is the active, not deleted
// row whose sCodVendedor equals "usuario" in any case, the password its
// pairing code (an empty one never logs in); "ttl" defaults to 3600000 ms and
// is held to 1 .. 86400000. The answer text: the token object or
// {"error": true, "message": ...}. Never raises.
std::string LoginVendedor(const std::string& cuerpo, const std::string& direccion);
constexpr int64_t kVidaTokenPorDefectoMs = 3600000;
constexpr int64_t kVidaTokenMaximaMs = 86400000;
