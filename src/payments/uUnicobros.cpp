/*
 * Talks to the Unicobros service for one card terminal at a time. A payment starts with
 * EnviarPago, after which ObtenerCupon is polled by the same reference until it reports approved
 * or rejected, and CancelarOperacion closes what is open on the terminal. The credentials must be
 * set before any request, since Cabeceras copies them into each new client. The dialog flag must
 * be on as well, or ObtenerCupon ignores the coupon it reads. Only the coupon requests feed the
 * connection history that CalcularCalidadConexion grades.
 */
#include "payments/uUnicobros.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "payments/uMercadoPago.h"
#include "payments/uMercadoPagoComun.h"
#include "payments/uTerminalesNubeComun.h"
#include "platform/TextoAscii.h"

using namespace mp;

TTiemposUnicobros TiemposUnicobros;

namespace {

// Guards gClave and gToken, so that a request on one thread cannot read a pair that Credenciales
// is halfway through replacing.
std::mutex gBloqueo;
std::string gClave, gToken;
THistorialConexion gHistorial;
// Atomic because the dialog and the coupon poll use it from different threads without taking
// gBloqueo.
std::atomic<bool> gDialogoMostrado{false};

void Pausa(int32_t ms) {
  if (TiemposUnicobros.Esperar)
    TiemposUnicobros.Esperar(ms);
  else
    Dormir(ms);
}

// Trailing slashes are dropped because the callers append paths that begin with "/": a setting
// ending in "/" would otherwise give "//p/pos".
std::string BaseUnicobros() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  std::string b = RecortarBlancos(LocalPOS.URLUnicobros);
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

// The key and token on every request, the JSON headers as each request asks.
ordered_json PedirUnicobros(TClienteHttp& c, const std::string& metodo, const std::string& url,
                            const std::string& cuerpo = {}) {
  return terminales::Pedir(c, metodo, url, cuerpo, "Unicobros");
}

// Has to run on every new client, as headers and time-outs belong to the client object. The pair
// is copied under the lock and the lock released, so the request itself runs without it.
void Cabeceras(TClienteHttp& c, bool aceptar, bool tipo) {
  std::string clave, token;
  {
    std::lock_guard<std::mutex> l(gBloqueo);
    clave = gClave;
    token = gToken;
  }
  c.EstablecerCabecera("x-api-key", clave);
  c.EstablecerCabecera("x-access-token", token);
  if (aceptar) c.EstablecerCabecera("Accept", "application/json");
  if (tipo) c.EstablecerCabecera("Content-Type", "application/json");
  c.TiempoLecturaEscritura = 60000;
  c.TiempoConexion = 15000;
}

// The same address serves the send (POST) and the cancel (DELETE), which is why a cancel needs no
// operation id. The terminal's name is escaped so that it stays one segment of the path.
std::string RutaTerminal(const std::string& terminal) {
  return BaseUnicobros() + "/p/pos/" + TClienteHttp::CodificarURL(terminal) + "/operation";
}

// A code found neither here nor in Rechaza, the empty one included, leaves the coupon pending and
// the poll goes on.
bool Aprueba(const std::string& c) {
  return c == "200" || c == "210" || c == "300" || c == "301" || c == "302" || c == "303";
}
bool Rechaza(const std::string& c) {
  return c == "401" || c == "402" || c == "601" || c == "602" || c == "603" || c == "606" || c == "610";
}

}  // namespace

void TUnicobros::Credenciales(const std::string& clave, const std::string& token) {
  std::lock_guard<std::mutex> l(gBloqueo);
  gClave = clave;
  gToken = token;
}

void TUnicobros::CredencialesDeEmpresa() { Credenciales(UnicobrosApiKey.Get(), UnicobrosAccessToken.Get()); }

bool TUnicobros::ObtenerDispositivos(std::vector<std::string>& lista) {
  try {
    // Collected apart from `lista`, which is replaced only after the last page has been read; a
    // failure on page 3 leaves the form's list whole.
    std::vector<std::string> series;
    for (int pagina = 0;; ++pagina) {
      // A service that answers full pages without end would keep the list
      // growing: the walk stops after the most pages a shop's account has.
      if (pagina >= kPaginasMaximasUnicobros) {
        LogTiempo("Unicobros dispositivos: se leyeron " + std::to_string(pagina) + " paginas; no se piden mas");
        break;
      }
      const std::string url = BaseUnicobros() + "/p/pos/?page=" + std::to_string(pagina);
      TClienteHttp c;
      Cabeceras(c, true, false);
      LogTiempo("Unicobros dispositivos: " + url);
      c.Get(url);
      LogTiempo("Unicobros dispositivos: HTTP " + std::to_string(c.Estado()) + " " + c.Cuerpo());
      if (c.Estado() != 200) throw EClienteHttp("HTTP " + std::to_string(c.Estado()));
      const auto r = IntentarTextoAJson(c.Cuerpo());
      const ordered_json* docs = r ? Miembro(*r, {"data", "docs"}) : nullptr;
      if (!docs || !docs->is_array()) throw Exception("la respuesta no trae data.docs");
      for (const auto& d : *docs) {
        const ordered_json* sn = Miembro(d, {"terminalSN"});
        // An entry without a serial is skipped, but it still counts in docs->size() below, so a
        // full page holding one is not mistaken for the last.
        if (sn && !sn->is_null()) series.push_back(Texto(d, {"terminalSN"}));
      }
      // A page under 15 entries is the last. With exactly 30 terminals, pages 0 and 1 are full and
      // an empty page 2 ends the walk.
      if (docs->size() < 15) break;
    }
    std::sort(series.begin(), series.end());
    lista.clear();
    lista.push_back(kNingunaUnicobros);
    lista.insert(lista.end(), series.begin(), series.end());
    LogTiempo("Obtener Dispositivos Unicobros");
    return true;
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error: ") + e.what());
    return false;
  }
}

bool TUnicobros::EnviarPago(const std::string& terminal, const std::string& referencia, std::string& idOperacion,
                            std::string& error, bool& sinConexion, Currency importe) {
  // The outputs are cleared first, so an id or a message left from an earlier send cannot be taken
  // for this one's.
  idOperacion.clear();
  error.clear();
  sinConexion = false;
  ordered_json cuerpo = ordered_json::object();
  cuerpo["total"] = JsonImporte(importe);
  cuerpo["currency"] = "ARS";
  cuerpo["reference"] = referencia;
  try {
    TClienteHttp c;
    Cabeceras(c, false, true);
    const ordered_json r = PedirUnicobros(c, "POST", RutaTerminal(terminal), JsonATexto(cuerpo));
    // The HTTP status is not checked on this path: an "error" member marks the refusal, and its
    // "message", when there is one, becomes the text for the caller.
    if (Miembro(r, {"error"})) {
      if (Miembro(r, {"message"})) error = Texto(r, {"message"});
      LogDebug("Unicobros [Enviar Pago Error]: " + error + ")");
      return false;
    }
    const std::string uid = Texto(r, {"data", "uid"});
    // Without an id the send is not reported as done; the throw turns it into a failure with this
    // text, as for an empty body.
    if (uid.empty()) throw Exception("la respuesta no trae data.uid");
    idOperacion = uid;
    // Not kept in "/paymentIntentId": that setting is the Point Plus order's,
    // and the open operation is cancelled by its terminal, not its id.
    LogDebug("Unicobros [Enviar Pago OK]: (paymentIntentId: " + uid + ")");
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    sinConexion = FalloDeNombre(error);
    LogDebug("Unicobros [Enviar Pago EXCEPTION]: " + error);
    return false;
  }
}

// A try that raises counts as failed and the next one follows. The pause comes after a successful
// try too, before true is returned.
bool TUnicobros::CancelarOperacion(const std::string& terminal) {
  const auto desde = std::chrono::steady_clock::now();
  for (int intento = 0; intento < 3; ++intento) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - desde).count();
    // The first try runs whatever the limit. With tries of 6 s and pauses of 1 s, the second
    // starts at 7 s and a third, due at 14 s, is past the 10 s limit and not made.
    if (intento > 0 && ms >= TiemposUnicobros.LimiteCancelar) break;
    bool bien = false;
    try {
      TClienteHttp c;
      Cabeceras(c, true, false);
      const ordered_json r = PedirUnicobros(c, "DELETE", RutaTerminal(terminal));
      const ordered_json* res = Miembro(r, {"result"});
      // Only a JSON true counts as cancelled; a missing "result", a text or a number leads to
      // another try.
      bien = res && res->is_boolean() && res->get<bool>();
      if (bien) LogDebug("Unicobros [Cancelado OK]");
    } catch (const std::exception& e) {
      LogDebug(std::string("Unicobros [Cancelado EXCEPTION]: (") + e.what() + ")");
    }
    Pausa(TiemposUnicobros.PausaCancelar);
    if (bien) return true;
  }
  return false;
}

bool TUnicobros::ObtenerCupon(const std::string& referencia, Currency& importe, std::string& estado,
                              std::string& idCupon, TResultMediosDePago& resultado) {
  // Amount and state start empty on each call. `idCupon` and `resultado` keep their earlier
  // content wherever the coupon brings no value.
  importe = Currency();
  estado.clear();
  bool aprobado = false;
  const std::string url = BaseUnicobros() + "/2.0/transactions/coupons/" + TClienteHttp::CodificarURL(referencia);
  LogTiempo("Unicobros Get: " + url);
  // Only a longer answer that is not JSON brings another pass. A failed request gives "" and ends
  // the loop, leaving the repeat to the next poll.
  for (int pasada = 0; pasada < 3; ++pasada) {
    TClienteHttp c;
    Cabeceras(c, true, true);
    const std::string cuerpo = terminales::GetGraduado(gHistorial, c, url, TiemposUnicobros.Lento,
                                                       TiemposUnicobros.Reintento, Pausa, "Unicobros");
    std::string codigo;
    // A body of 10 characters or fewer, the "" of a failed request included, is read as no coupon
    // yet.
    if (cuerpo.size() > 10) {
      const auto r = IntentarTextoAJson(cuerpo);
      if (!r) continue;  // the whole request again
      const ordered_json* datos = Miembro(*r, {"data"});
      const ordered_json* cupon = datos && datos->is_array() && !datos->empty() ? &(*datos)[0] : nullptr;
      // Asked after the request, which can take long: an answer that arrives once the dialog has
      // closed writes nothing into `resultado` and does not approve.
      if (cupon && DialogoMostrado()) {
        if (Miembro(*cupon, {"source", "name"})) resultado.NombreTarjeta = Texto(*cupon, {"source", "name"});
        // Numbers are range-checked before they become integers: a count or
        // a total out of range is not taken.
        if (const ordered_json* n = Miembro(*cupon, {"installment_count"}); n && n->is_number()) {
          const double v = std::trunc(n->get<double>());
          if (v >= INT32_MIN && v <= INT32_MAX) resultado.Cuotas = static_cast<int32_t>(v);
        }
        if (Miembro(*cupon, {"status"})) {
          codigo = AMinusculas(Texto(*cupon, {"status"}));
          resultado.Estado = codigo;
        }
        if (Miembro(*cupon, {"updated"})) resultado.FechaAcreditacion = Texto(*cupon, {"updated"});
        if (const ordered_json* t = Miembro(*cupon, {"total"}); t && t->is_number()) {
          // FromRaw takes ten-thousandths, so a total of 250.5 becomes 2505000.
          const double diezmilesimos = t->get<double>() * 10000.0;
          // The upper bound is strict because 2^63 itself does not fit in 64 bits; llround has no
          // defined result outside this range.
          if (diezmilesimos >= -9223372036854775808.0 && diezmilesimos < 9223372036854775808.0) {
            importe = Currency::FromRaw(std::llround(diezmilesimos));
            resultado.MontoAcreditado = importe;
          }
        }
        if (Miembro(*cupon, {"card_number"})) {
          const std::string tarjeta = Texto(*cupon, {"card_number"});
          // Drops the first 12 characters, which leaves the last four of a 16-digit number; a
          // shorter text of up to 12 gives "".
          resultado.NumerosTarjeta = tarjeta.size() > 12 ? tarjeta.substr(12) : std::string();
        }
        if (Aprueba(codigo)) {
          estado = "APPROVED";
          aprobado = true;
          if (Miembro(*cupon, {"id"})) idCupon = Texto(*cupon, {"id"});
        } else if (Rechaza(codigo)) {
          estado = "RECHAZADO";
        }
      }
    }
    break;
  }
  return aprobado;
}

int32_t TUnicobros::CalcularCalidadConexion() { return gHistorial.Calcular(); }

void TUnicobros::ReiniciarHistorial() { gHistorial.Reiniciar(); }

bool TUnicobros::EstaConfigurado(const std::string& prefijo, const std::string& serie) {
  std::string clave, token;
  {
    std::lock_guard<std::mutex> l(gBloqueo);
    clave = gClave;
    token = gToken;
  }
  // Trimmed before the comparison, so the "<Ninguna>" entry of the list counts as no terminal even
  // with blanks around it.
  const std::string s = RecortarBlancos(serie);
  return !RecortarBlancos(clave).empty() && !RecortarBlancos(token).empty() && !RecortarBlancos(prefijo).empty() &&
         !s.empty() && s != kNingunaUnicobros;
}

void TUnicobros::DialogoMostrado(bool mostrado) { gDialogoMostrado = mostrado; }

bool TUnicobros::DialogoMostrado() { return gDialogoMostrado.load(); }
