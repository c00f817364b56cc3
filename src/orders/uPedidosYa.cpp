/*
 * Polls the PedidosYa order service in a loop and sends order state changes and heartbeats back to
 * it. A pass runs two listings, one unfiltered and one of confirmed or rejected orders, and passes
 * each 200 body through RespuestaOrdenes to the parser run by Synchronize. Requests work on their
 * own copy of address, token and certificates; a 401 can empty the shared token, and passes then
 * send nothing until it is filled again. Request failures are logged here and end as false or as a
 * skipped listing.
 */
#include "orders/uPedidosYa.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

namespace {

struct TDestinoPedidosYa {
  std::string Base, Token, CertificadosCA;
};

// Read once per request, so RevisarAutorizacion compares against the very token that was sent.
// Trailing slashes go because the routes begin with one: "host/api//" becomes "host/api".
TDestinoPedidosYa Destino() {
  TDestinoPedidosYa d;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    d.Base = LocalPOS.URLPedidosYa;
  }
  d.CertificadosCA = CertificadosCAPedidosYa.Get();
  while (!d.Base.empty() && d.Base.back() == '/') d.Base.pop_back();
  d.Token = LocalPOS.TokenPedidosYa.Get();
  return d;
}

void Preparar(TClienteHttp& c, const TDestinoPedidosYa& d) {
  c.TiempoConexion = 10000;
  c.TiempoLecturaEscritura = 60000;
  c.TamanoMaximoCuerpo = 16 * 1024 * 1024;
  c.CertificadosCA = d.CertificadosCA;
  c.EstablecerCabecera("Authorization", d.Token);
  c.EstablecerCabecera("Content-Type", "application/json");
  c.EstablecerCabecera("Accept", "application/json");
}

// The platform no longer takes the token: it is dropped (unless the token
// thread already replaced it) so that the next login pass gets a new one.
// The token thread logs in only while the token is empty, so it never
// writes between the comparison and the clearing.
void RevisarAutorizacion(const TClienteHttp& c, const TDestinoPedidosYa& d) {
  if (c.Estado() != 401) return;
  if (LocalPOS.TokenPedidosYa.Get() == d.Token) LocalPOS.TokenPedidosYa = "";
}

std::string ErrorEstado(const TClienteHttp& c) {
  return "HTTP " + std::to_string(c.Estado()) + (c.Razon().empty() ? "" : " " + c.Razon());
}

void Listar(TPedidosYaThread& hilo, const std::string& ruta) {
  try {
    const TDestinoPedidosYa d = Destino();
    TClienteHttp c;
    Preparar(c, d);
    c.Get(d.Base + ruta);
    RevisarAutorizacion(c, d);
    if (c.Estado() != 200) throw Exception(ErrorEstado(c));
    hilo.RespuestaOrdenes = c.Cuerpo();
    // Synchronize returns only after the parser has run, so the next listing cannot overwrite
    // RespuestaOrdenes while it is being read.
    TThread::Synchronize([&hilo] { ProcesarOrdenesPedidosYa(hilo); });
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de listar ordenes PedidosYA: ") + e.what());
  }
}

bool EnviarEvento(const ordered_json& cuerpo) {
  try {
    const TDestinoPedidosYa d = Destino();
    TClienteHttp c;
    Preparar(c, d);
    c.Post(d.Base + "/v3/events", JsonATexto(cuerpo));
    RevisarAutorizacion(c, d);
    if (c.Estado() < 200 || c.Estado() > 299) throw Exception(ErrorEstado(c));
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de Heart Beat PedidosYA: ") + e.what());
    return false;
  }
}

bool CambiarEstado(const std::string& idOrden, const char* estado) {
  int64_t numero = 0;
  const char* fin = idOrden.data() + idOrden.size();
  const auto [p, ec] = std::from_chars(idOrden.data(), fin, numero);
  // The whole text must be a number that fits int64_t: "123" passes, while "12a" stops before the
  // end and an oversized value sets ec.
  if (idOrden.empty() || ec != std::errc() || p != fin) {
    LogDebug("Exception de Heart Beat PedidosYA: número de orden inválido \"" + idOrden + "\"");
    return false;
  }
  ordered_json cuerpo = ordered_json::object();
  cuerpo["action"] = "STATE_CHANGE";
  cuerpo["order"] = numero;
  cuerpo["state"] = estado;
  return EnviarEvento(cuerpo);
}

int64_t SegundosEnteros(TDateTime a, TDateTime b) {
  // Days become milliseconds and are rounded before the cut to seconds, so 119999.9999 ms counts
  // as 120 s, not 119. The sign is dropped, so a clock set back also counts as elapsed time.
  return static_cast<int64_t>(std::llround(std::fabs(a - b) * 86400000.0) / 1000);
}

}  // namespace

TPedidosYaThread::TPedidosYaThread() : TThread(true, 4 * 1024 * 1024) {}

// Execute uses this class's members, so it must have ended before they are destroyed.
TPedidosYaThread::~TPedidosYaThread() { TerminarYEsperar(); }

void TPedidosYaThread::Pasada() {
  try {
    if (!LocalPOS.TokenPedidosYa.Get().empty()) {
      ListarOrdenesPedidosYa(*this);
      ListarOrdenesConfirmadasRechazadasPedidosYa(*this);
    }
    const TDateTime ahora = Reloj();
    // The token is read again because a listing may just have cleared it. UltimoHeartBeat moves
    // only on success, so a failed heartbeat is retried on the next pass.
    if (!LocalPOS.TokenPedidosYa.Get().empty() && SegundosEnteros(ahora, UltimoHeartBeat) > 119 &&
        HeartBeatPedidosYa())
      UltimoHeartBeat = ahora;
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception PedidosYa: ") + e.what());
  }
}

void TPedidosYaThread::Execute() {
  // Backdated by 120 s, which exceeds 119, so the first pass holding a token sends a heartbeat at
  // once.
  UltimoHeartBeat = Reloj() - 120.0 / 86400.0;
  while (!Terminated()) {
    Pasada();
    Pausa(IntervaloMs);
  }
}

void ListarOrdenesPedidosYa(TPedidosYaThread& hilo) { Listar(hilo, "/v3/orders?limit=100"); }

void ListarOrdenesConfirmadasRechazadasPedidosYa(TPedidosYaThread& hilo) {
  Listar(hilo, "/v3/orders?state=CONFIRMED,REJECTED&limit=100");
}

void ProcesarOrdenesPedidosYa(TPedidosYaThread& hilo) {
  try {
    const ordered_json respuesta = TextoAJson(hilo.RespuestaOrdenes);
    if (!respuesta.is_object() || !respuesta.contains("data")) throw Exception("respuesta sin \"data\"");
    const ordered_json& data = respuesta["data"];
    if (!data.is_array()) return;
    const std::string vendedor = hilo.VendedorActual ? hilo.VendedorActual() : std::string();
    bool nuevos = false;
    // The call stands left of || so that later orders are still processed once one has returned
    // true.
    for (const ordered_json& orden : data) nuevos = ProcesarOrdenPedidosYa(orden, vendedor) || nuevos;
    if (nuevos && hilo.Aviso) hilo.Aviso();
  } catch (const std::exception& e) {
    LogDebug(std::string("Exception de procesar ordenes PedidosYA: ") + e.what());
  }
}

bool HeartBeatPedidosYa() { return EnviarEvento(ordered_json{{"action", "HEART_BEAT"}}); }

bool ConfirmarOrdenPedidosYa(const std::string& idOrden) { return CambiarEstado(idOrden, "CONFIRMED"); }

bool RechazarOrdenPedidosYa(const std::string& idOrden) { return CambiarEstado(idOrden, "REJECT"); }
