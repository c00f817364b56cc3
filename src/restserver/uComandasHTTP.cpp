#include "restserver/uComandasHTTP.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidoJSON.h"
#include "platform/Exception.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uhttp.h"

namespace {

constexpr const char* kRegistroLocal = R"({"error": "no se puede actualizar el registro local"})";

std::string Estado(const std::string& estado, const std::string& mensaje, const std::string& id) {
  ordered_json r = ordered_json::object();
  r["status"] = estado;
  if (!mensaje.empty()) r["message"] = mensaje;
  if (!id.empty()) r["id"] = id;
  return JsonATexto(r);
}

std::string TextoO(const ordered_json& j, const char* nombre, const std::string& defecto) {
  return j.contains(nombre) && !j[nombre].is_null() ? TextoMiembro(j[nombre]) : defecto;
}

TReglasCopia Silenciosa(std::vector<std::string> omitir) {
  TReglasCopia r;
  r.Omitir = std::move(omitir);
  r.Desconocido = [](const std::string&) {};
  return r;
}

bool VacioONulo(const TFilaPedido& f, const char* c) { return f.EsNulo(c) || f.Texto(c).empty(); }

// The state update of one order or line; the reply.
std::string ActualizarEstado(const std::string& tabla, const std::string& cuerpo, bool errorSiFalla) {
  const ordered_json j = TextoAJson(cuerpo);
  const std::string id = TextoMiembro(j.at("id"));
  LogTiempoResultado("KVS", id, true);
  TBloqueoPedidosHTTP bloqueo;
  try {
    const std::optional<double> estado = j.contains("iestado") ? NumeroMiembro(j["iestado"]) : std::nullopt;
    if (!estado) throw Exception("Falta iestado");
    // The state is an int everywhere it is read: a value outside that range
    // (or not finite) is refused before it becomes one.
    const double entero = std::trunc(*estado);
    if (!std::isfinite(entero) || entero < std::numeric_limits<int32_t>::min() ||
        entero > std::numeric_limits<int32_t>::max())
      throw Exception("iestado fuera de rango");
    std::string error;
    const bool ok = EjecutarQuery(
        tabla, "UPDATE " + tabla + " SET iEstado = ? WHERE id = ?",
        {TParametroSQL(1, TValor::Entero(static_cast<int64_t>(entero))), TParametroSQL(2, TValor::Texto(id))}, error);
    if (!ok) {
      LogTiempoResultado("KVS", error, false);
      if (errorSiFalla) return kRegistroLocal;
    }
    return cuerpo;
  } catch (const std::exception& e) {
    LogTiempoResultado("KVS", MensajeParaRegistro(e), false);
    return kRegistroLocal;
  }
}

}  // namespace

std::string EndpointRecibirComanda(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string id;
  try {
    {
      TBloqueoPedidosHTTP bloqueo;
      const ordered_json j = TextoAJson(cuerpo);
      if (!j.is_object() || !j.contains("pedido") || !j.contains("items"))
        return R"({"status":"error","message":"Faltan campos requeridos"})";
      const ordered_json& pedido = j["pedido"];
      const ordered_json& items = j["items"];
      id = pedido.is_object() && pedido.contains("id") ? TextoMiembro(pedido["id"]) : "";
      if (id.empty()) return R"({"status":"error","message":"Falta ID del pedido"})";
      const std::string origen = TextoO(j, "nombre_origen", "Desconocido");
      const std::string referencia = TextoO(j, "referencia", "");
      if (!ObtenerValorTabla("id", "Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))}).empty()) {
        LogTiempo("KVS: Comanda " + id + " ya existe, ignorando duplicado");
        return Estado("ok", "Comanda ya existe", id);
      }
      const std::string ahora = AhoraPedidoHTTP();
      TFilaPedido fila = FilaNuevaPedido("Pedidos");
      CopiarMiembrosAFila(pedido, fila, Silenciosa(ColumnasPropiasDelPedido()));
      fila.PonerTexto("id", id);
      fila.PonerEntero("iOrigen", 99);
      const std::string nota = "[KVS:" + origen + "]";
      fila.PonerTexto("sObservacion", VacioONulo(fila, "sObservacion") ? nota : fila.Texto("sObservacion") + " " + nota);
      fila.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
      if (VacioONulo(fila, "fCarga")) fila.PonerTexto("fCarga", ahora);
      fila.PonerSiNulo("fModificacion", TValor::Texto(ahora));
      fila.PonerTexto("sReferencia", referencia);
      TEscrituraPedidoHTTP w;
      w.Guardar(fila, "Error guardando pedido: ");
      LogTiempo("KVS: Pedido " + id + " recibido de " + origen);
      if (!items.is_array()) throw Exception("Error guardando pedido: \"items\" no es una lista");
      std::set<std::string> usadosLineas, usadosOpciones;
      for (const auto& l : items) {
        if (!l.is_object()) throw Exception("Error guardando pedido: un item no es un objeto");
        TFilaPedido item = FilaNuevaPedido("PedidosItems");
        CopiarMiembrosAFila(l, item, Silenciosa({"opcionales", "insertedon", "updatedon", "deletedon"}));
        bool actualizar = false;
        item.PonerTexto("id", ClaveDeFila("PedidosItems", item.Texto("id"), id, {}, usadosLineas, &actualizar));
        item.Nueva = !actualizar;
        item.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
        item.PonerTexto("idPedido", id);
        item.PonerSiNulo("fCarga", TValor::Texto(ahora));
        w.Guardar(item, "Error guardando pedido: item: ");
        if (!l.contains("opcionales") || !l["opcionales"].is_array()) continue;
        for (const auto& o : l["opcionales"]) {
          if (!o.is_object()) throw Exception("Error guardando pedido: un opcional no es un objeto");
          TFilaPedido opcion = FilaNuevaPedido("Pedidosstock");
          bool actualizarOpcion = false;
          opcion.PonerTexto("id", ClaveDeFila("Pedidosstock", TextoO(o, "id", ""), id, {}, usadosOpciones,
                                              &actualizarOpcion));
          opcion.Nueva = !actualizarOpcion;
          opcion.PonerTexto("idPedido", id);
          opcion.Poner("idNumLinea", item.Valor("idNumLinea"));
          opcion.PonerTexto("idProducto", TextoO(o, "idproducto", ""));
          const std::optional<double> cantidad = o.contains("rcantidad") ? NumeroMiembro(o["rcantidad"]) : 1.0;
          opcion.PonerNumero("rCantidad", cantidad.value_or(1));
          opcion.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
          w.Guardar(opcion, "Error guardando pedido: opcional: ");
        }
      }
      try {
        w.Confirmar();
      } catch (const std::exception& e) {
        LogTiempo("KVS Error: " + MensajeParaRegistro(e));
        return Estado("error", MensajeParaCliente(e), "");
      }
    }
    hilo.RefrescarMesasEnMain();
    hilo.RefrescarMesasConPedidosEnMain();
    hilo.NotificarCambioPedidosEnMain();
    hilo.AvisarPantallaClienteEnMain();
    LogTiempo("KVS: Comanda " + id + " procesada exitosamente");
    return Estado("ok", "", id);
  } catch (const std::exception& e) {
    LogTiempo("KVS Exception: " + MensajeParaRegistro(e));
    return Estado("error", MensajeParaCliente(e), "");
  }
}

std::string EndpointPedidosKDS(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  const std::string r = ActualizarEstado("Pedidos", cuerpo, true);
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarDeliveryEnMain();
  hilo.AvisarPantallaClienteEnMain();
  return r;
}

std::string EndpointItemsKDS(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  const std::string r = ActualizarEstado("PedidosItems", cuerpo, true);
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarMesasConPedidosEnMain();
  hilo.RefrescarDeliveryEnMain();
  hilo.AvisarPantallaClienteEnMain();
  return r;
}
