/*
 * Issues signed payment tokens for a table's stored order and later checks them against the list
 * of Mercado Pago payments. EndpointGenerarQRPagoWeb places the QR order, adds the payment under a
 * new reference and answers a token with the same table, total and reference.
 * EndpointValidarPagoWeb checks the token's signature and expiry, finds the payment by reference
 * and reports its state. The first approval moves Estado from 1 to 2 and puts the token in the
 * used list, which lives in this process's memory behind mUsados.
 */
#include "restserver/uLinksPagoHTTP.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/globales.h"
#include "data/uSecretos.h"
#include "orders/uPedidoJSON.h"
#include "payments/uMercadoPago.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "restserver/uAutenticacionHTTP.h"
#include "restserver/uPagosHTTP.h"
#include "restserver/uVentaHTTP.h"
#include "restserver/uhttp.h"

namespace {

struct TTokenUsado {
  std::string Token;
  // Steady time, so setting the system clock does not change a used token's age.
  std::chrono::steady_clock::time_point Uso;
  int Mesa = 0;
  double Total = 0;
  std::string Referencia;
};

// Guards the list from Usados(); take it before touching the list. It is not recursive, so a
// function holding it must not call another that locks it.
std::mutex mUsados;
std::vector<TTokenUsado>& Usados() {
  static std::vector<TTokenUsado> v;
  return v;
}

int64_t RelojLocal() {
  // The difference is in days, half a day giving 43200 seconds. Rounding absorbs the small error
  // of a day's fraction held in a double.
  return static_cast<int64_t>(std::llround((Now() - kDiasHasta1970) * 86400.0));
}
int64_t (*relojToken)() = &RelojLocal;

std::string Base64(const std::string& bytes) {
  // Four characters for each group of three bytes begun, plus the NUL that EVP_EncodeBlock writes:
  // 32 bytes need 45, and the resize leaves 44.
  std::string r(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  r.resize(static_cast<size_t>(n));
  return r;
}

std::string DosDec(double v) { return DosDecimales(v); }

}  // namespace

std::string Base64URL(const std::string& bytes) {
  std::string s = Base64(bytes);
  for (char& c : s) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

std::string HMACSHA256(const std::string& clave, const std::string& datos) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  // A null result means md was not filled, so nothing may be signed with it. During validation the
  // exception is caught and the token counts as invalid.
  if (!HMAC(EVP_sha256(), clave.data(), static_cast<int>(clave.size()),
            reinterpret_cast<const unsigned char*>(datos.data()), datos.size(), md, &largo))
    throw Exception("No se pudo firmar el token de pago");
  return std::string(reinterpret_cast<char*>(md), largo);
}

int64_t SegundosTokenPago() { return relojToken(); }
// A null argument restores RelojLocal, so relojToken always has a function to call.
void EstablecerRelojTokenPago(int64_t (*reloj)()) { relojToken = reloj ? reloj : &RelojLocal; }

std::string GenerarTokenPagoWeb(int mesa, const std::string& referencia, double total, const std::string& clave,
                                int64_t iat) {
  const std::string cabecera = Base64URL(R"({"alg":"HS256","typ":"JWT"})");
  // The reference goes through the JSON writer to be quoted and escaped. An iat of 1000 gives an
  // exp of 1300; the nonce makes two tokens with the same data differ.
  const std::string carga = Base64URL("{\"mesa\":" + std::to_string(mesa) + ",\"total\":" + DosDec(total) +
                                      ",\"ref\":" + JsonATexto(ordered_json(referencia)) + ",\"iat\":" +
                                      std::to_string(iat) + ",\"exp\":" + std::to_string(iat + 300) +
                                      ",\"nonce\":\"" + GenerarCadenaAleatoria(16) + "\"}");
  // The signature covers the encoded text, which validation can take straight from the token
  // without building the JSON again.
  return cabecera + "." + carga + "." + Base64URL(HMACSHA256(clave, cabecera + "." + carga));
}

std::string GenerarTokenPagoWeb(int mesa, const std::string& referencia, double total) {
  return GenerarTokenPagoWeb(mesa, referencia, total, ObtenerClaveFirmaPagos(), SegundosTokenPago());
}

bool TokenYaUsado(const std::string& token) {
  std::lock_guard<std::mutex> l(mUsados);
  for (const TTokenUsado& t : Usados())
    if (t.Token == token) return true;
  return false;
}

void RegistrarTokenUsado(const std::string& token, int mesa, const std::string& referencia, double total) {
  {
    // The inner block frees the lock before the purge below, which takes the same mutex and would
    // otherwise deadlock.
    std::lock_guard<std::mutex> l(mUsados);
    Usados().push_back({token, std::chrono::steady_clock::now(), mesa, total, referencia});
  }
  unsigned char b = 0;
  // Cleaning runs on a random share of calls: 15 of the 256 byte values pass (0-4, 100-104,
  // 200-204), about 6 %.
  if (RAND_bytes(&b, 1) == 1 && b % 100 < 5) PurgarTokensUsados();
}

void PurgarTokensUsados() {
  std::lock_guard<std::mutex> l(mUsados);
  auto& v = Usados();
  const auto ahora = std::chrono::steady_clock::now();
  // Walks backwards so that an erase shifts entries already looked at and skips none.
  for (size_t i = v.size(); i > 0; --i)
    if (std::chrono::duration_cast<std::chrono::hours>(ahora - v[i - 1].Uso).count() > 24)
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

void VaciarTokensUsados() {
  std::lock_guard<std::mutex> l(mUsados);
  Usados().clear();
}

std::string EndpointGenerarQRPagoWeb(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  const ordered_json j = TextoAJson(cuerpo);
  const int mesa = MesaDeMiembro(j.at("mesa"));
  if (!AccesoDeMesa(hilo, j, mesa)) return kRespuestaNoAutorizado;
  // The link charges the table's stored order, never the client's "total".
  const std::optional<Currency> guardado = TotalGuardadoDeMesa(mesa);
  if (!guardado) return RespuestaMensajeError("No se encontró pedido activo para la mesa " + std::to_string(mesa));
  const double total = guardado->ToDouble();
  // This reference ties together the QR order, the pending payment and the token; validation finds
  // the payment by it.
  const std::string referencia = "WEB_" + MarcaHoraPago() + "_" + std::to_string(mesa) + "_" +
                                 GenerarCadenaAleatoria(6);
  const std::string token = GenerarTokenPagoWeb(mesa, referencia, total);
  tMercadoPago mp;
  mp.BorrarOrdenQR(mesa);
  const std::string orden = mp.EnviarPagoQR(referencia, mesa, Currency::FromDouble(total), Currency());
  const std::string qr = mp.ObtenerQRCodigo(std::to_string(mesa));
  // A failed order returns before Agregar, so it leaves no pending payment behind.
  if (orden == "-1" || orden == "---" || qr.empty()) return R"({"error": true, "mensaje": "Error al generar QR en MP"})";
  MercadoPagoList().Agregar(mesa, Currency::FromDouble(total), referencia);
  ordered_json r;
  r["error"] = false;
  r["qr"] = DireccionQRProxy(hilo, qr);
  r["token"] = token;
  r["referencia"] = referencia;
  r["estado"] = r["qr"];
  return JsonATexto(r);
}

std::string EndpointValidarPagoWeb(TTCPHttpThrd&, const std::string& cuerpo) {
  const ordered_json j = TextoAJson(cuerpo);
  const std::string token = TextoMiembro(j.at("token"));
  if (TokenYaUsado(token))
    return R"({"error": true, "estado": "token_ya_usado", "mensaje": "Este token ya fue procesado anteriormente"})";
  int mesa = 0;
  double total = 0;
  std::string referencia;
  bool valido = false;
  try {
    // Accepts exactly two dots: in "h.p.s", a is 1, b is 3, and no dot follows. With fewer, b ends
    // as npos and the token stays invalid.
    const size_t a = token.find('.'), b = a == std::string::npos ? a : token.find('.', a + 1);
    if (b != std::string::npos && token.find('.', b + 1) == std::string::npos) {
      std::string carga = token.substr(a + 1, b - a - 1), texto;
      // Undoes the letter swap of Base64URL but adds no "=" back, so DeBase64 has to accept
      // unpadded text.
      for (char& c : carga) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
      }
      if (DeBase64(carga, texto)) {
        const ordered_json p = TextoAJson(texto);
        // These values are read before the signature is checked; nothing may use them until valido
        // is known to be true.
        mesa = MesaDeMiembro(p.at("mesa"));
        total = NumeroMiembro(p.at("total")).value_or(0);
        referencia = TextoMiembro(p.at("ref"));
        // An expiry no 64-bit integer holds makes the token invalid.
        const int64_t exp = TruncarAInt64(NumeroMiembro(p.at("exp")).value_or(0));
        const std::string firma = Base64URL(HMACSHA256(ObtenerClaveFirmaPagos(), token.substr(0, b)));
        // The last second counts: an exp of 1300 still passes at 1300 and fails at 1301.
        valido = SecretosIguales(firma, token.substr(b + 1)) && exp >= SegundosTokenPago();
      }
    }
  } catch (const std::exception&) {
    valido = false;
  }
  if (!valido) return R"({"error": true, "estado": "token_invalido"})";
  std::string respuesta;
  bool aprobadoAhora = false;
  MercadoPagoList().ConBloqueo([&](std::vector<std::unique_ptr<TMercadoPagoItem>>& items) {
    for (auto& i : items) {
      if (i->Referencia != referencia) continue;
      // The total went through two-decimal text and back to a double, so it is compared within a
      // cent and not for equality.
      if (i->PuntoDeVenta == mesa && std::fabs(i->Importe.ToDouble() - total) < 0.01) {
        if (i->Estado == 1) {
          i->Estado = 2;
          aprobadoAhora = true;
          respuesta = R"({"error": false, "estado": "approved"})";
        } else if (i->Estado == 2) {
          respuesta = R"({"error": false, "estado": "approved", "mensaje": "Pago ya procesado anteriormente"})";
        } else {
          respuesta = R"({"error": false, "estado": "pending"})";
        }
      } else {
        respuesta = "{\"error\": true, \"estado\": \"datos_no_coinciden\", \"debug\": {\"mesa_jwt\": " +
                    std::to_string(mesa) + ", \"mesa_mp\": " + std::to_string(i->PuntoDeVenta) +
                    ", \"total_jwt\": " + DosDec(total) + ", \"total_mp\": " + DosDec(i->Importe.ToDouble()) + "}}";
      }
      // Leaves the lambda at the first item with this reference, so the "not found" answer below
      // is not written over the result.
      return;
    }
    respuesta = "{\"error\": true, \"estado\": \"referencia_no_encontrada\", \"debug\": {\"referencia\": " +
                JsonATexto(ordered_json(referencia)) + ", \"items_en_lista\": " + std::to_string(items.size()) + "}}";
  });
  // Done after ConBloqueo has returned, so mUsados is not taken inside that call.
  if (aprobadoAhora) RegistrarTokenUsado(token, mesa, referencia, total);
  return respuesta;
}
