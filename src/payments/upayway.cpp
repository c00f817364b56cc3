#include "payments/upayway.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "payments/uMercadoPago.h"
#include "payments/uMercadoPagoComun.h"
#include "payments/uTerminalesNubeComun.h"
#include "platform/TextoAscii.h"

using namespace mp;

TTiemposPayway TiemposPayway;

namespace {

std::mutex gBloqueo;
std::string gToken;
THistorialConexion gHistorial;
std::atomic<bool> gDialogoMostrado{false};

const char* const kPagos = "/v1/paystore_terminals/terminal_payments/payments";
const char* const kSinRespuestaClara = " (Payway pudo haberlo hecho: verifíquelo en la terminal antes de repetirlo)";

void Pausa(int32_t ms) {
  if (TiemposPayway.Esperar)
    TiemposPayway.Esperar(ms);
  else
    Dormir(ms);
}

std::string BasePayway() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  std::string b = RecortarBlancos(LocalPOS.URLPayway);
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b;
}

std::string TerminalConfigurada() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return RecortarBlancos(LocalPOS.PaywayTerminalID);
}

std::string Cuit() { return CuitComercioPayway.Get(); }

void GuardarToken(std::string t) {
  std::lock_guard<std::mutex> l(gBloqueo);
  gToken = std::move(t);
}

// The frame of every request but the token one.
void Cabeceras(TClienteHttp& c) {
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
  c.EstablecerCabecera("Authorization", "Bearer " + TPayway::Token());
}

// One request of the frame above; raises on a transport failure, a failed
// name resolution and an answer that is not JSON (the attempt failed).
ordered_json PedirPayway(TClienteHttp& c, const std::string& metodo, const std::string& url,
                         const std::string& cuerpo = {}) {
  Cabeceras(c);
  return terminales::Pedir(c, metodo, url, cuerpo, "Payway");
}

ordered_json PedirPayway(const std::string& metodo, const std::string& url, const std::string& cuerpo = {}) {
  TClienteHttp c;
  return PedirPayway(c, metodo, url, cuerpo);
}

// The answer of a reversal or a settlement: its errors, the id of its data
// member, or the unknown body.
std::string ResultadoOperacion(const ordered_json& r, const char* datos, const char* id, const std::string& cuerpo) {
  if (const ordered_json* e = Miembro(r, {"errors"})) {
    if (!e->is_array() || e->empty()) return "ERROR: Respuesta de error desconocida";
    return "ERROR: " + Texto((*e)[0], {"code"}) + " - " + Texto((*e)[0], {"message"});
  }
  if (const ordered_json* d = Miembro(r, {datos})) return "OK: " + Texto(*d, {id});
  return "UNKNOWN_RESPONSE: " + cuerpo;
}

// Up to three attempts of a POST whose answer `leer` turns into the result;
// a failed attempt waits, the third gives "ERROR: " and its reason. The
// POST creates something (a reversal, a settlement), so only a request
// that never left the station is sent again; one that may have reached the
// cloud without a readable answer ends at once, telling to check the
// terminal.
std::string TresIntentosConPausa(const char* rutina, const std::string& url, const std::string& cuerpo,
                                 const std::function<std::string(const ordered_json&, const std::string&)>& leer) {
  std::string error;
  for (int intento = 0; intento < 3; ++intento) {
    TClienteHttp c;
    try {
      const ordered_json r = PedirPayway(c, "POST", url, cuerpo);
      return leer(r, c.Cuerpo());
    } catch (const std::exception& e) {
      error = e.what();
      LogDebug(std::string("Payway ") + rutina + ": intento " + std::to_string(intento + 1) + " fallido: " + error);
      if (!c.SinEnviar()) return "ERROR: " + error + std::string(kSinRespuestaClara);
      if (intento < 2) Pausa(TiemposPayway.Reintento);
    }
  }
  return "ERROR: " + error;
}

// A member read as text, then as a whole number written with at least
// `digitos` digits into `destino`; left as it was when it is not a number.
void NumeroConCeros(const ordered_json& j, const char* miembro, int digitos, std::string& destino) {
  if (!Miembro(j, {miembro})) return;
  const std::string t = RecortarBlancos(Texto(j, {miembro}));
  try {
    size_t fin = 0;
    const long long n = std::stoll(t, &fin);
    if (fin != t.size()) return;
    char b[32];
    std::snprintf(b, sizeof b, "%.*lld", digitos, n);
    destino = b;
  } catch (const std::exception&) {
    LogDebug(std::string("Payway: ") + miembro + " no numérico");
  }
}

// "yyyy-mm-ddThh:nn:ss.zzzZ" of a moment, in UTC.
std::string FechaUTC(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return b;
}

}  // namespace

bool TPayway::ObtenerAccessToken() {
  std::string credenciales;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    credenciales = RecortarBlancos(LocalPOS.PaywayCredenciales);
  }
  const std::string url = BasePayway() + "/v1/oauth/accesstoken?grant_type=client_credentials";
  for (int intento = 0; intento < 3; ++intento) {
    try {
      TClienteHttp c;
      c.EstablecerCabecera("Authorization", "Basic " + credenciales);
      c.Get(url);
      if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
      if (c.Estado() != 200) throw EClienteHttp("HTTP " + std::to_string(c.Estado()));
      const auto r = IntentarTextoAJson(c.Cuerpo());
      if (!r) throw Exception("la respuesta no es JSON");
      const std::string t = Texto(*r, {"access_token"});
      if (Miembro(*r, {"access_token"}) && !t.empty()) {
        GuardarToken(t);
        LogDebug("Payway: token obtenido");
        return true;
      }
      GuardarToken("");
      LogDebug("Payway: la respuesta del token no trae access_token");
      return false;
    } catch (const std::exception& e) {
      LogDebug(std::string("Payway ObtenerAccessToken: intento ") + std::to_string(intento + 1) +
               " fallido: " + e.what());
    }
  }
  // No stale token outlives a request that obtained none.
  GuardarToken("");
  return false;
}

std::string TPayway::Token() {
  std::lock_guard<std::mutex> l(gBloqueo);
  return gToken;
}

std::string TPayway::EnviarPago(const std::string& metodo, int32_t cuotas, Currency importe,
                                const std::string& referencia, bool& incierto) {
  std::string id = "-1";
  incierto = false;
  // Whole cents, the nearest one.
  const int64_t raw = importe.Raw();
  const int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
  std::string version;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    version = LocalPOS.VersionPrograma;
  }
  ordered_json d = ordered_json::object();
  d["subnet_acquirer_id"] = "2";
  d["payment_amount"] = std::to_string(centavos);
  d["terminal_menu_text"] = "Pago Kestrova";
  d["ecr_provider"] = "Velmoranex";
  d["ecr_name"] = "Kestrova";
  d["ecr_version"] = version;
  d["change_amount"] = "0";
  // The request's own reference: a lost answer is found again by it.
  if (referencia.empty())
    d["ecr_transaction_id"] = nullptr;
  else
    d["ecr_transaction_id"] = referencia;
  d["installments_number"] = std::to_string(cuotas);
  d["bank_account_type"] = nullptr;
  d["payment_plan_id"] = nullptr;
  d["print_method"] = "MOBITEF_NON_FISCAL";
  d["print_copies"] = "BOTH";
  d["card_brand_product"] = nullptr;
  d["terminal_operation_method"] = metodo;
  d["qr_benefit_code"] = true;
  d["trx_receipt_notes"] = "nota impresa en el ticket";
  d["card_holder_id"] = nullptr;
  d["terminals_list"] = ordered_json::array({{{"terminal_id", TerminalConfigurada()}}});
  ordered_json cuerpo = ordered_json::object();
  cuerpo["payment_request_data"] = d;
  const std::string url = BasePayway() + kPagos + "?cuit_cuil=" + TClienteHttp::CodificarURL(Cuit());
  for (int intento = 0; intento < 3; ++intento) {
    TClienteHttp c;
    try {
      const ordered_json r = PedirPayway(c, "POST", url, JsonATexto(cuerpo));
      if (const ordered_json* p = Miembro(r, {"payment_data"})) id = Texto(*p, {"payment_id"});
      if (id.empty()) id = "-1";
      break;  // the cloud answered: created or refused, never sent again
    } catch (const std::exception& e) {
      LogDebug(std::string("Payway EnviarPago: intento ") + std::to_string(intento + 1) + " sin respuesta: " +
               e.what());
    }
    // Nothing left the station: the same request goes again.
    if (c.SinEnviar()) continue;
    // The answer was lost: the cloud may hold the payment all the same.
    std::string hallado;
    if (referencia.empty() || !BuscarPagoPorReferencia(referencia, hallado)) {
      incierto = true;
      LogError("Payway EnviarPago: no se sabe si la terminal recibió el pago " + referencia);
      break;
    }
    if (!hallado.empty()) {
      id = hallado;
      break;
    }
  }
  LogDebug("Payway EnviarPago: payment_id " + id);
  return id;
}

bool TPayway::BuscarPagoPorReferencia(const std::string& referencia, std::string& idPago) {
  idPago.clear();
  ordered_json filtros = ordered_json::array();
  filtros.push_back({{"operation", "eq"}, {"field", "ecr_transaction_id"}, {"values", {referencia}}});
  filtros.push_back({{"operation", "eq"}, {"field", "req_terminal_id"}, {"values", {TerminalConfigurada()}}});
  ordered_json cuerpo = ordered_json::object();
  cuerpo["filters"] = filtros;
  cuerpo["paging"] = {{"page_size", "10"}, {"page_number", "0"}};
  cuerpo["sorting"] = {{"sort_order", "ASC"}, {"sort_by", "payment_id"}};
  const std::string url = BasePayway() + kPagos + "/searches?cuit_cuil=" + TClienteHttp::CodificarURL(Cuit());
  for (int intento = 0; intento < 3; ++intento) {
    try {
      TClienteHttp c;
      const ordered_json r = PedirPayway(c, "POST", url, JsonATexto(cuerpo));
      if (c.Estado() < 200 || c.Estado() > 299) throw EClienteHttp("HTTP " + std::to_string(c.Estado()));
      const ordered_json* lista = Miembro(r, {"content_response"});
      if (!lista || !lista->is_array()) throw Exception("la búsqueda no trae content_response");
      for (const auto& e : *lista) {
        const ordered_json* p = Miembro(e, {"payment_data"});
        // The filter chose it; an echoed reference must still be ours.
        const std::string ecr = p ? Texto(*p, {"ecr_transaction_id"}) : std::string();
        if (p && (ecr.empty() || ecr == referencia)) {
          idPago = Texto(*p, {"payment_id"});
          break;
        }
      }
      LogDebug("Payway BuscarPagoPorReferencia " + referencia + ": " + (idPago.empty() ? "ninguno" : idPago));
      return true;
    } catch (const std::exception& e) {
      LogDebug(std::string("Payway BuscarPagoPorReferencia: intento ") + std::to_string(intento + 1) +
               " fallido: " + e.what());
      if (intento < 2) Pausa(TiemposPayway.Reintento);
    }
  }
  return false;
}

bool TPayway::ObtenerEstadoPago(const std::string& idPago, Currency& importe, std::string& estado,
                                TResultMediosDePago& resultado) {
  estado.clear();
  importe = Currency();
  bool aprobado = false;
  const std::string url = BasePayway() + kPagos + "/" + TClienteHttp::CodificarURL(idPago) +
                          "?subnet_acquirer_id=2&cuit_cuil=" + TClienteHttp::CodificarURL(Cuit());
  LogTiempo("Payway Get: " + url);
  for (int pasada = 0; pasada < 3; ++pasada) {
    TClienteHttp c;
    Cabeceras(c);
    c.TiempoLecturaEscritura = 60000;
    c.TiempoConexion = 15000;
    const std::string cuerpo =
        terminales::GetGraduado(gHistorial, c, url, TiemposPayway.Lento, TiemposPayway.Reintento, Pausa, "Payway");
    std::string leido;
    if (cuerpo.size() > 10) {
      const auto r = IntentarTextoAJson(cuerpo);
      if (!r) {
        LogDebug("Payway ObtenerEstadoPago: la respuesta no es JSON");
        continue;  // the whole request again
      }
      if (const ordered_json* p = Miembro(*r, {"payment_data"})) {
        if (DialogoMostrado()) {
          leido = Texto(*p, {"payment_status"});
          resultado.Estado = leido;
        }
        if (Miembro(*p, {"terminal_id"})) resultado.Terminal = Texto(*p, {"terminal_id"});
        NumeroConCeros(*p, "batch_number", 3, resultado.Lote);
        NumeroConCeros(*p, "transaction_receipt", 4, resultado.Cupon);
      }
    }
    if (EstadoPaywayAprobado(leido)) {
      estado = "APPROVED";
      aprobado = true;
    } else if (leido == "DECLINED" || leido == "ERROR") {
      estado = "RECHAZADO";
    }
    break;
  }
  return aprobado;
}

bool TPayway::CancelarPago(const std::string& idPago, std::string* estado) {
  bool deshecho = false;
  if (estado) estado->clear();
  const std::string url = BasePayway() + kPagos + "/" + TClienteHttp::CodificarURL(idPago) +
                          "/cancellations?subnet_acquirer_id=2&cuit_cuil=" + TClienteHttp::CodificarURL(Cuit());
  TresIntentos("Payway CancelarPago", [&] {
    const ordered_json r = PedirPayway("PUT", url);
    const std::string e = Texto(r, {"payment_data", "payment_status"});
    deshecho = e == "AUTOMATIC_UNDONE" || e == "UNDONE";
    if (estado) *estado = e;
  });
  LogDebug("Payway CancelarPago " + idPago + (deshecho ? ": deshecho" : ": no deshecho"));
  return deshecho;
}

std::string TPayway::SolicitarReversa(const std::string& idPago, const std::string& textoMenu, int32_t copias,
                                      const std::string& terminal, const std::string& idTransaccionECR) {
  if (idPago.empty()) return "ERROR: Payment ID requerido";
  const std::string t = terminal.empty() ? TerminalConfigurada() : terminal;
  if (t.empty()) return "ERROR: No se ha configurado un Terminal ID";
  ordered_json d = ordered_json::object();
  d["subnet_acquirer_id"] = "2";
  d["payment_id"] = idPago;
  if (!idTransaccionECR.empty()) d["ecr_transaction_id"] = idTransaccionECR;
  d["terminal_menu_text"] = textoMenu.empty() ? std::string("Reversal Kestrova") : textoMenu;
  d["print_copies"] = copias;
  d["terminals_list"] = ordered_json::array({{{"terminal_id", t}}});
  ordered_json cuerpo = ordered_json::object();
  cuerpo["reversal_request_data"] = d;
  const std::string r = TresIntentosConPausa(
      "SolicitarReversa",
      BasePayway() + "/v1/paystore_terminals/terminal_reversals/reversals?cuit_cuil=" +
          TClienteHttp::CodificarURL(Cuit()),
      JsonATexto(cuerpo),
      [](const ordered_json& j, const std::string& c) { return ResultadoOperacion(j, "reversal_data", "payment_id", c); });
  LogDebug("Payway SolicitarReversa " + idPago + ": " + r);
  return r;
}

std::string TPayway::SolicitarCierreDeLote(const std::string& terminal, bool imprimirRecibo) {
  const std::string t = terminal.empty() ? TerminalConfigurada() : terminal;
  if (t.empty()) return "ERROR: No se ha configurado un Terminal ID";
  const std::string url = BasePayway() +
                          "/v1/paystore_terminals/terminal_settlements/settlements?subnet_acquirer_id=2&cuit_cuil=" +
                          TClienteHttp::CodificarURL(Cuit()) + "&terminal_id=" + TClienteHttp::CodificarURL(t) +
                          "&print_receipt=" + (imprimirRecibo ? "true" : "false");
  const std::string r = TresIntentosConPausa("SolicitarCierreDeLote", url, "", [](const ordered_json& j, const std::string& c) {
    return ResultadoOperacion(j, "settlements_data", "settlement_id", c);
  });
  LogDebug("Payway SolicitarCierreDeLote " + t + ": " + r);
  return r;
}

std::vector<std::string> TPayway::LimpiarOperacionesPendientes(const std::string& terminal) {
  std::vector<std::string> lineas;
  const std::string t = terminal.empty() ? TerminalConfigurada() : terminal;
  if (t.empty()) {
    lineas.push_back("ERROR: No se ha configurado un Terminal ID");
    return lineas;
  }
  const std::string url = BasePayway() + kPagos + "/searches?cuit_cuil=" + TClienteHttp::CodificarURL(Cuit());
  int64_t paginas = 1, tamano = 10;
  int64_t procesadas = 0;
  for (int64_t pagina = 0; pagina < paginas; ++pagina) {
    if (pagina > 0) Pausa(TiemposPayway.EntrePaginas);
    // The window of the last day, in UTC as its "Z" says, so the newest
    // requests fall inside it whatever the station's time zone.
    const auto ahora = std::chrono::system_clock::now();
    ordered_json filtros = ordered_json::array();
    filtros.push_back({{"operation", "btw"},
                       {"field", "payment_date"},
                       {"values", {FechaUTC(ahora - std::chrono::hours(24)), FechaUTC(ahora)}}});
    filtros.push_back({{"operation", "eq"}, {"field", "req_terminal_id"}, {"values", {t}}});
    filtros.push_back({{"operation", "eq"}, {"field", "payment_status"}, {"values", {"PAYMENT_REQUEST"}}});
    ordered_json cuerpo = ordered_json::object();
    cuerpo["filters"] = filtros;
    cuerpo["paging"] = {{"page_size", std::to_string(tamano)}, {"page_number", std::to_string(pagina)}};
    cuerpo["sorting"] = {{"sort_order", "ASC"}, {"sort_by", "payment_id"}};
    std::string error;
    bool hecha = false;
    for (int intento = 0; intento < 3 && !hecha; ++intento) {
      try {
        const ordered_json r = PedirPayway("POST", url, JsonATexto(cuerpo));
        // Read as reals and range-checked before they become integers: the
        // pages at most kPaginasMaximasPayway, a page size out of 1 to 1000
        // is not taken.
        if (const ordered_json* n = Miembro(r, {"total_pages"}); n && n->is_number()) {
          const double v = n->get<double>();
          paginas = v >= kPaginasMaximasPayway ? kPaginasMaximasPayway : v >= 0 ? static_cast<int64_t>(v) : 0;
        }
        if (const ordered_json* n = Miembro(r, {"page_size"}); n && n->is_number()) {
          const double v = n->get<double>();
          if (v >= 1 && v <= 1000) tamano = static_cast<int64_t>(v);
        }
        if (const ordered_json* lista = Miembro(r, {"content_response"}); lista && lista->is_array()) {
          for (const auto& e : *lista) {
            const ordered_json* p = Miembro(e, {"payment_data"});
            if (!p) continue;
            const std::string id = Texto(*p, {"payment_id"});
            try {
              lineas.push_back((CancelarPago(id) ? "Cancelado exitosamente: " : "Error al cancelar: ") + id);
            } catch (const std::exception& x) {
              lineas.push_back("Excepción al cancelar " + id + ": " + x.what());
            }
            Pausa(TiemposPayway.EntreCancelaciones);
          }
        }
        hecha = true;
      } catch (const std::exception& e) {
        error = e.what();
        LogDebug("Payway LimpiarOperacionesPendientes: página " + std::to_string(pagina) + ": " + error);
        if (intento < 2) Pausa(TiemposPayway.Reintento);
      }
    }
    if (!hecha) lineas.push_back("Error en página " + std::to_string(pagina) + ": " + error);
    ++procesadas;
  }
  lineas.push_back("");
  lineas.push_back("=== RESUMEN ===");
  lineas.push_back("Páginas procesadas: " + std::to_string(procesadas));
  lineas.push_back("Terminal utilizado: " + t);
  return lineas;
}

bool TPayway::EstaConfigurado() { return !Cuit().empty() && !TerminalConfigurada().empty(); }

int32_t TPayway::CalcularCalidadConexion() { return gHistorial.Calcular(); }

void TPayway::ReiniciarHistorial() { gHistorial.Reiniciar(); }

void TPayway::DialogoMostrado(bool mostrado) { gDialogoMostrado = mostrado; }

bool TPayway::DialogoMostrado() { return gDialogoMostrado.load(); }

bool EstadoPaywayAprobado(const std::string& estado) { return estado == "CONFIRMED" || estado == "APPROVED"; }

bool ReversarPagoPayway(const std::string& idPago, Currency importe) {
  return ReembolsoDelImporteRegistrado(
      idPago, importe, "Reversión de Payway",
      [&] {
        if (!TPayway::ObtenerAccessToken()) {
          LogError("Reversión de Payway " + idPago + ": no se obtuvo el token");
          return false;
        }
        return TPayway::SolicitarReversa(idPago, "Reembolso", 2, TerminalConfigurada()).rfind("OK:", 0) == 0;
      },
      "PAYWAY");
}
