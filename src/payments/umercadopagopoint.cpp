#include "payments/umercadopagopoint.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <numeric>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uTablasFijas.h"
#include "data/uRegistrosLocales.h"
#include "payments/uMercadoPago.h"
#include "payments/uMercadoPagoComun.h"
#include "platform/TextoAscii.h"

using namespace mp;

std::function<void(int32_t)> TMercadoPagoPointPlus::Esperar = Dormir;

namespace {

std::mutex gBloqueoToken;
std::string gToken;
THistorialConexion gHistorialPoint;

const char* const kListaTerminales = "/terminals/v1/list?limit=50&offset=";
const char* const kSetup = "/terminals/v1/setup";
const char* const kOrdenes = "/v1/orders";
const char* const kOrden = "/v1/orders/";

std::string PlataformaId() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return RecortarBlancos(LocalPOS.PlatformIdMercadoPago);
}

// The headers of every request; `plataforma` false only for the cancel,
// `idempotente` for creation, cancel and refund.
void Cabeceras(TClienteHttp& c, bool plataforma, bool idempotente) {
  Preparar(c, TMercadoPagoPointPlus::Token());
  if (plataforma) c.EstablecerCabecera("x-platform-id", PlataformaId());
  if (idempotente) c.EstablecerCabecera("X-Idempotency-Key", NuevoGUID());
  c.TiempoLecturaEscritura = 60000;
  c.TiempoConexion = 15000;
}

// An amount the orders API writes as a text ("1200.00") or a number.
Currency ImporteOrden(const ordered_json& j, std::initializer_list<const char*> ruta) {
  const ordered_json* p = Miembro(j, ruta);
  if (p && p->is_string()) {
    try {
      return Currency::FromDouble(std::stod(p->get<std::string>()));
    } catch (...) {
      return Currency();
    }
  }
  return Importe(j, ruta);
}

const ordered_json* PrimerPago(const ordered_json& r) {
  const ordered_json* pagos = Miembro(r, {"transactions", "payments"});
  return pagos && pagos->is_array() && !pagos->empty() ? &(*pagos)[0] : nullptr;
}

// The graded GET of an order; "" when no answer came.
std::string LeerOrden(const std::string& idOrden) {
  return GetCalificado(
      gHistorialPoint, Base() + kOrden + TClienteHttp::CodificarURL(idOrden),
      [](TClienteHttp& c) { Cabeceras(c, true, false); }, TMercadoPagoPointPlus::Esperar, nullptr);
}

bool TieneErrores(const ordered_json& r) { return r.is_object() && (r.contains("error") || r.contains("errors")); }

}  // namespace

void TMercadoPagoPointPlus::Token(const std::string& token) {
  std::lock_guard<std::mutex> l(gBloqueoToken);
  gToken = token;
}

std::string TMercadoPagoPointPlus::Token() {
  std::lock_guard<std::mutex> l(gBloqueoToken);
  return gToken;
}

void TMercadoPagoPointPlus::ReiniciarHistorial() { gHistorialPoint.Reiniciar(); }

int32_t TMercadoPagoPointPlus::CalcularCalidadConexion() { return gHistorialPoint.Calcular(); }

bool TMercadoPagoPointPlus::CargarDispositivos(std::vector<std::string>& dispositivos,
                                               std::vector<std::string>& posExternos, std::vector<std::string>& posIds) {
  try {
    struct TTerminal {
      std::string id, externo, pos;
    };
    std::vector<TTerminal> t;
    for (int desplazamiento = 0;; desplazamiento += 50) {
      TClienteHttp c;
      Cabeceras(c, true, false);
      const ordered_json r = Pedir(c, "GET", Base() + kListaTerminales + std::to_string(desplazamiento));
      if (c.Estado() < 200 || c.Estado() > 299)
        throw Exception("la lista de terminales respondió " + std::to_string(c.Estado()));
      const ordered_json* lista = Miembro(r, {"data", "terminals"});
      size_t enPagina = 0;
      if (lista && lista->is_array()) {
        for (const auto& e : *lista) {
          t.push_back({Texto(e, {"id"}), Texto(e, {"external_pos_id"}), Texto(e, {"pos_id"})});
          ++enPagina;
        }
      }
      if (enPagina != 50) break;
    }
    std::stable_sort(t.begin(), t.end(), [](const TTerminal& a, const TTerminal& b) { return a.id < b.id; });
    for (auto* l : {&dispositivos, &posExternos, &posIds}) {
      l->clear();
      l->push_back(kNingunaPointPlus);
    }
    for (const auto& x : t) {
      dispositivos.push_back(x.id);
      posExternos.push_back(x.externo);
      posIds.push_back(x.pos);
    }
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string("Error: ") + e.what());
    return false;
  }
}

bool TMercadoPagoPointPlus::CambiarModoOperacion(const std::string& dispositivo, const std::string& modo,
                                                 std::string& error) {
  const std::string url = Base() + kSetup;
  const std::string prefijo = "Error al pasar a modo PDV el MP Point, ";
  ordered_json terminal = ordered_json::object();
  terminal["id"] = dispositivo;
  terminal["operating_mode"] = modo;
  ordered_json cuerpo = ordered_json::object();
  cuerpo["terminals"] = ordered_json::array({terminal});
  TClienteHttp c;
  try {
    Cabeceras(c, true, false);
    c.Ejecutar("PATCH", url, JsonATexto(cuerpo));
    if (c.Estado() != 200) throw EClienteHttp("HTTP " + std::to_string(c.Estado()));
    const auto r = IntentarTextoAJson(c.Cuerpo());
    const ordered_json* ts = r ? Miembro(*r, {"terminals"}) : nullptr;
    if (ts && ts->is_array() && !ts->empty() && Texto((*ts)[0], {"operating_mode"}) == modo) return true;
    LogDebug(prefijo + "respuesta: " + c.Cuerpo());
    return false;
  } catch (const std::exception& e) {
    LogDebug(prefijo + "respuesta: " + c.Cuerpo());
    LogDebug(prefijo + "status code: " + std::to_string(c.Estado()));
    LogDebug(prefijo + "status text: " + (c.Razon().empty() ? std::string(e.what()) : c.Razon()));
    LogDebug(prefijo + "url: " + url + dispositivo);
    if (c.Estado() == 400) error = "Este punto de venta ya tiene asociado otro point.";
    return false;
  }
}

bool TMercadoPagoPointPlus::CrearOrden(const std::string& terminal, const std::string& referencia,
                                       const std::string& ticket, std::string& idOrden, std::string& error,
                                       Currency importe, bool& sinConexion) {
  idOrden.clear();
  error.clear();
  sinConexion = false;
  ordered_json pago = ordered_json::object();
  pago["amount"] = MonedaATextoPunto(importe, 2);
  ordered_json transacciones = ordered_json::object();
  transacciones["payments"] = ordered_json::array({pago});
  ordered_json point = ordered_json::object();
  point["terminal_id"] = terminal;
  point["print_on_terminal"] = "seller_ticket";
  point["ticket_number"] = ticket;
  ordered_json config = ordered_json::object();
  config["point"] = point;
  ordered_json integracion = ordered_json::object();
  integracion["platform_id"] = PlataformaId();
  ordered_json cuerpo = ordered_json::object();
  cuerpo["type"] = "point";
  cuerpo["external_reference"] = referencia;
  cuerpo["transactions"] = transacciones;
  cuerpo["config"] = config;
  cuerpo["integration_data"] = integracion;
  try {
    TClienteHttp c;
    Cabeceras(c, true, true);
    const ordered_json r = Pedir(c, "POST", Base() + kOrdenes, JsonATexto(cuerpo));
    const ordered_json* errores = Miembro(r, {"errors"});
    if (!errores) {
      const std::string id = Texto(r, {"id"});
      if (!id.empty() && c.Estado() >= 200 && c.Estado() <= 299) {
        idOrden = id;
        {
          TGuardaBloqueo l(BloqueoConfiguracion);
          LocalPOS.paymentIntentId = id;
        }
        // Saved at once: the next payment cancels this order, also after a crash.
        if (!TArchivoConfiguracion().GuardarConfig()) LogError("CrearOrden: no se pudo guardar config.json");
        LogDebug("Mercado Pago Point Plus/Smart [Enviar Pago OK]: (paymentIntentId: " + id + ")");
        return true;
      }
      // An answer without an order is a refusal too, whatever its form.
      error = Texto(r, {"message"});
      if (error.empty()) error = "HTTP " + std::to_string(c.Estado());
    } else {
      error = errores->is_array() && !errores->empty() ? Texto((*errores)[0], {"message"}) : "";
    }
    LogDebug("Mercado Pago Point Plus/Smart [Enviar Pago Error]: " + error + ")");
    return false;
  } catch (const std::exception& e) {
    error = e.what();
    if (AMayusculas(error).find("HOST NAME RESOLUTION") != std::string::npos || FalloDeNombre(error))
      sinConexion = true;
    LogDebug("Mercado Pago Point Plus/Smart [Enviar Pago EXCEPTION]: " + error);
    return false;
  }
}

std::string TMercadoPagoPointPlus::ObtenerEstadoOrden(const std::string& idOrden, std::string& estado,
                                                      std::string& idSalida, Currency& pagado) {
  estado.clear();
  idSalida.clear();
  if (idOrden.empty()) return estado;
  const std::string cuerpo = LeerOrden(idOrden);
  if (gHistorialPoint.Calidad() < 70) LogDebug("MP POINT RESPONSE: " + cuerpo);
  const auto r = IntentarTextoAJson(cuerpo);
  if (cuerpo.empty() || !r || !r->is_object() || r->contains("error")) return estado;
  estado = AMayusculas(Texto(*r, {"status"}));
  const ordered_json* p = PrimerPago(*r);
  pagado = p ? ImporteOrden(*p, {"amount"}) : Currency();
  idSalida = idOrden;
  return estado;
}

bool TMercadoPagoPointPlus::ObtenerPagoOrden(Currency& pagado, std::string& estado, std::string& idOrden,
                                             TResultMediosDePago& resultado) {
  pagado = Currency();
  estado.clear();
  LogDebug("MP POINT Get: " + Base() + kOrden + idOrden);
  const std::string cuerpo = LeerOrden(idOrden);
  if (gHistorialPoint.Calidad() < 70) LogDebug("MP POINT RESPONSE: " + cuerpo);
  if (cuerpo.size() < 11) return false;
  const auto r = IntentarTextoAJson(cuerpo);
  if (!r || !r->is_object()) return false;
  const std::string minusculas = AMinusculas(Texto(*r, {"status"}));
  if (const ordered_json* p = PrimerPago(*r)) {
    resultado.NombreTarjeta = NombreMarcaTarjeta(Texto(*p, {"payment_method", "id"}));
    const ordered_json* cuotas = Miembro(*p, {"payment_method", "installments"});
    // Range-checked before it becomes an int32: a count out of range is not taken.
    if (cuotas && cuotas->is_number_unsigned()) {
      if (cuotas->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)) resultado.Cuotas = cuotas->get<int32_t>();
    } else if (cuotas && cuotas->is_number_integer()) {
      const int64_t n = cuotas->get<int64_t>();
      if (n >= INT32_MIN && n <= INT32_MAX) resultado.Cuotas = static_cast<int32_t>(n);
    }
    resultado.Estado = minusculas;
    pagado = ImporteOrden(*p, {"amount"});
    resultado.MontoAcreditado = pagado;
    resultado.Terminal = Texto(*r, {"config", "point", "terminal_id"});
    resultado.Cupon = Texto(*r, {"config", "point", "ticket_number"});
  }
  if (minusculas == "approved" || minusculas == "finished" || minusculas == "processed") {
    estado = "APPROVED";
    idOrden = Texto(*r, {"id"});
    return true;
  }
  if (!minusculas.empty()) estado = "RECHAZADO";
  return false;
}

bool TMercadoPagoPointPlus::CancelarOrden(const std::string& idOrden) {
  if (idOrden.empty()) return false;
  const auto desde = std::chrono::steady_clock::now();
  const int32_t limite = TiemposMercadoPago.LimiteCancelarOrden;
  for (int intento = 0; intento < 3; ++intento) {
    if (intento > 0) {
      Esperar(TiemposMercadoPago.EsperaCancelarOrden);
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - desde).count();
      if (ms >= limite) break;
    }
    try {
      TClienteHttp c;
      Cabeceras(c, false, true);
      c.Post(Base() + kOrden + TClienteHttp::CodificarURL(idOrden) + "/cancel", "");
      if (FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
      const auto r = IntentarTextoAJson(c.Cuerpo());
      const bool bien = c.Estado() >= 200 && c.Estado() <= 299;
      if (bien && (!r || !TieneErrores(*r))) {
        LogDebug("Mercado Pago Point Plus/Smart [Cancelado OK]: (paymentIntentId: " + idOrden + ")");
        return true;
      }
      const bool no404 = r && r->is_object() && (Texto(*r, {"status"}) == "404" || c.Estado() == 404);
      if (no404 && AMinusculas(Texto(*r, {"message"})).find("doesn't exist!") != std::string::npos) {
        LogDebug("Al cancelar Mercado Pago Point Plus/Smart [Intencion de Pago no existe]: (paymentIntentId: " +
                 idOrden + ")");
        return true;
      }
      LogDebug("Mercado Pago Point Plus/Smart [Cancelado ERROR]: (" + c.Cuerpo() + ")");
    } catch (const std::exception& e) {
      LogDebug(std::string("Mercado Pago Point Plus/Smart [Cancelado EXCEPTION]: (") + e.what() + ")");
    }
  }
  return false;
}

bool TMercadoPagoPointPlus::ReembolsarPago(const std::string& idOrden, Currency importe) {
  return ReembolsoDelImporteRegistrado(idOrden, importe, "Reembolso de Mercado Pago Point Plus/Smart", [&] {
    try {
      TClienteHttp c;
      Cabeceras(c, true, true);
      c.Post(Base() + kOrden + TClienteHttp::CodificarURL(idOrden) + "/refund", "");
      const auto r = IntentarTextoAJson(c.Cuerpo());
      if (r && r->is_object() && !TieneErrores(*r) && Texto(*r, {"status"}) == "refunded") {
        LogDebug("Mercado Pago Point Plus/Smart [Reembolso OK]: (paymentId: " + idOrden + ")");
        return true;
      }
      LogDebug("Mercado Pago Point Plus/Smart [Reembolso ERROR]: (" + c.Cuerpo() + ")");
    } catch (const std::exception& e) {
      LogDebug(std::string("Mercado Pago Point Plus/Smart [Reembolso ERROR]: (") + e.what() + ")");
    }
    return false;
  });
}
