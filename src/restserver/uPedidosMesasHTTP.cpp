/*
 * Turns one posted order envelope into the single stored order of its table, and closes a table on
 * the main window. The table's stored rows are read first, under TBloqueoPedidosHTTP, and serve to
 * check the request, to carry printed quantities over and to build the fingerprint that guards the
 * replacement. All writes go through one TEscrituraPedidoHTTP and are settled by Confirmar. A
 * refusal leaves by TRechazo with its reply already set, any other failure becomes an error
 * object, and both paths still reach the main window calls made after the lock is released.
 */
#include "restserver/uPedidosMesasHTTP.h"

#include <algorithm>
#include <set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "orders/uPedidoJSON.h"
#include "platform/Exception.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uhttp.h"

namespace {

// A refusal whose reply is already set: nothing is written.
struct TRechazo {};

// Confirmar's exception is recognised by comparing its text with this constant, so the delete
// statement and the catch must go on sharing it.
constexpr const char* kMensajeCobrada = "La mesa ya fue cobrada.";
// Has no branch of its own after Confirmar: it is rethrown and answered by the general handler as
// an error object.
constexpr const char* kMensajeCambio = "El pedido de la mesa cambió mientras se guardaba. Vuelva a intentarlo.";
constexpr const char* kCobrada = R"({"error": "La mesa ya fue cobrada."})";
constexpr const char* kFaltante = R"({"error": "Faltante de items del pedido original."})";
constexpr const char* kCantidadMenor = R"({"error": "Cantidad menor de un producto que en el pedido original."})";
constexpr const char* kMenosItems = R"({"error": "Cantidad de items menor a la del pedido original."})";
constexpr const char* kRegistroLocal = R"({"error": "no se puede actualizar el registro local"})";
// The order row's statement: its failure has a reply of its own.
constexpr const char* kPrefijoPedido = "No se puede Agregar Pedido: ";

// A missing member counts as false. Text is true only when it reads "true" in any letter case, so
// the text "1" is false while the number 1 is true; null, a list or an object raises.
bool Bandera(const ordered_json& j, const char* nombre) {
  if (!j.contains(nombre)) return false;
  const ordered_json& v = j[nombre];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_string()) return Minusculas(v.get<std::string>()) == "true";
  if (v.is_number()) return v.get<double>() != 0;
  throw Exception(std::string("Valor inválido para ") + nombre);
}

// The table name is copied into the handler, because the returned rules can outlive the temporary
// string the caller passed.
TReglasCopia Reglas(const std::string& tabla, std::vector<std::string> omitir) {
  TReglasCopia r;
  r.Omitir = std::move(omitir);
  r.Desconocido = [tabla](const std::string& nombre) { LogDebug("Campo desconocido en " + tabla + ": " + nombre); };
  return r;
}

// The stored order's lines checked against the request's: nullptr when the
// request may replace it, else the refusal.
const char* Negativa(const std::vector<TFilaPedido>& guardadas, const ordered_json& items) {
  // Lines are matched by product, not by line id, and the first request line of the product is the
  // one compared. A request line without "idproducto" raises instead of being refused.
  size_t cantidad = 0;
  for (const TFilaPedido& g : guardadas) {
    ++cantidad;
    const std::string producto = g.Texto("idProducto");
    const ordered_json* igual = nullptr;
    for (const auto& l : items) {
      if (TextoMiembro(l.at("idproducto")) == producto) {
        igual = &l;
        break;
      }
    }
    if (igual == nullptr) return kFaltante;
    const std::optional<double> pedida = NumeroMiembro(igual->at("rcantidad"));
    if (!pedida) throw Exception("Cantidad inválida en el item " + producto);
    if (*pedida < g.Numero("rCantidad")) return kCantidadMenor;
  }
  // Catches what the product match cannot: with two stored lines of product A at quantity 1 and a
  // request holding a single A at 1, both stored lines find that same line, and only 1 < 2 refuses
  // it.
  if (items.size() < cantidad) return kMenosItems;
  return nullptr;
}

}  // namespace

// Works in a fixed order: read the stored order, refuse or accept, settle the order id, then write
// the guard, the deletions, the order row, the lines and the add-ons as one unit. The checks come
// before the first write, so a refusal has nothing to undo.
std::string CrearPedidoDeMesa(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  std::string respuesta;
  bool cerrar = false;
  int mesa = 0;
  {
    // Held from the first read to Confirmar, and released at the end of this block, before the
    // main window is called.
    TBloqueoPedidosHTTP bloqueo;
    try {
      ordered_json j = TextoAJson(cuerpo);
      cerrar = Bandera(j, "cerrar_mesa");
      const bool modificada = Bandera(j, "modificada");
      ordered_json& pedido = j.at("pedido");
      if (!pedido.is_object()) throw Exception("\"pedido\" no es un objeto");
      mesa = MesaDeMiembro(pedido.at("imesa"));
      // Set before the first refusal can happen, since the main window calls at the end take no
      // table argument.
      hilo.iMesa = mesa;

      // Table 0 leaves both lists empty, so a counter order skips the line comparison, the
      // fingerprint and the deletions.
      std::vector<TFilaPedido> cabeceras, lineas;
      if (mesa != 0) {
        cabeceras = LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
        if (!cabeceras.empty())
          lineas = LeerFilasPedido("PedidosItems", "idPedido = ?",
                                   {TParametroSQL(1, TValor::Texto(cabeceras.front().Texto("id")))});
      }
      // An edit of table 5 that arrives after its order is gone is refused here; without
      // "modificada" the same body would start a new order.
      if (mesa != 0 && modificada && cabeceras.empty()) {
        respuesta = kCobrada;
        throw TRechazo{};
      }
      ordered_json& items = j.at("items");
      if (!items.is_array()) throw Exception("\"items\" no es una lista");
      // An order that is no longer open is not edited, whatever the client
      // says: one that carries its sale, or lines of an order already
      // charged (and deleted) that a station still held.
      const bool cobrado = std::any_of(cabeceras.begin(), cabeceras.end(),
                                       [](const TFilaPedido& c) { return !c.Texto("idVenta").empty(); });
      // The items have not been checked to be objects yet, and operator[] on a const json needs
      // the member to exist, so both tests come before the id is read.
      const bool lineaCobrada = std::any_of(items.begin(), items.end(), [](const ordered_json& l) {
        return l.is_object() && l.contains("id") && EsLineaCobrada(TextoMiembro(l["id"]));
      });
      if (mesa != 0 && (cobrado || lineaCobrada)) {
        LogMesa(mesa, "CrearPedidoDeMesa", "Rechazado: la mesa ya fue cobrada");
        respuesta = kCobrada;
        throw TRechazo{};
      }
      if (!cabeceras.empty()) {
        if (const char* negativa = Negativa(lineas, items)) {
          respuesta = negativa;
          throw TRechazo{};
        }
        // What the kitchen already has stays printed.
        for (auto& l : items) {
          // Must run before the lines get their final ids further down, because the match with the
          // stored lines needs the id as it was sent.
          if (!l.is_object() || !l.contains("id")) continue;
          const std::string id = Minusculas(TextoMiembro(l["id"]));
          for (const TFilaPedido& g : lineas) {
            if (Minusculas(g.Texto("id")) != id) continue;
            const TValor& impreso = g.Valor("iCantidadImpreso");
            // The stored value wins over the sent one: with 2 printed in the database and 0 in the
            // request, the line goes on with 2. A stored null stays null.
            l["icantidadimpreso"] = impreso.EsNulo() ? ordered_json(nullptr) : ordered_json(g.Numero("iCantidadImpreso"));
            if (l.contains("fcarga")) l["fcarga"] = g.Texto("fCarga");
            // Databases of older data versions mark a printed line in bImpreso.
            if (!g.EsNulo("bImpreso")) l["bimpreso"] = g.Texto("bImpreso");
            break;
          }
        }
      }
      // Every earlier order of the table goes in the same transaction.
      std::set<std::string> borrados;
      // Also handed to ClaveDeFila later, so that it knows which orders' rows go away in this same
      // save.
      for (const TFilaPedido& c : cabeceras) borrados.insert(c.Texto("id"));

      std::string id = TextoMiembro(pedido.at("id"));
      if (id.empty()) {
        respuesta = kRegistroLocal;
        LogTiempo("CrearPedidoDeMesa: pedido sin id");
        throw TRechazo{};
      }
      // A stored id is kept only by a counter order sent again (it is
      // updated); the table's own earlier order and any other order's id
      // make a new one.
      bool actualizarPedido = false;
      // Each round looks the id up again, so a generated id is tested like a sent one. When table
      // 4 sends its stored id X again, X is still in the database here, the new order takes
      // another id, and X is deleted below.
      for (;;) {
        const auto guardado = LeerFilasComprobante("Pedidos", "SELECT iMesa FROM Pedidos WHERE id = ?",
                                                   {TParametroSQL(1, TValor::Texto(id))});
        if (guardado.empty()) break;
        const TValor& m = guardado[0][0];
        // A stored order without a table counts as a counter order, the same as table 0, whether
        // the number comes back as an integer or a real.
        const bool mostrador = m.EsNulo() || (m.tipo() == TValor::Tipo::Entero ? m.entero() == 0 : m.real() == 0);
        if (mesa == 0 && mostrador) {
          actualizarPedido = true;
          break;
        }
        id = NuevoGUID();
      }
      pedido["id"] = id;

      TFilaPedido fila = FilaNuevaPedido("Pedidos");
      fila.Nueva = !actualizarPedido;
      std::vector<std::string> propias = ColumnasPropiasDelPedido();
      CopiarMiembrosAFila(pedido, fila, Reglas("Pedidos", propias));
      // Set after the copy, so these values win over whatever the body carried for the same
      // columns.
      fila.PonerTexto("id", id);
      fila.PonerEntero("iOrigen", 1);
      fila.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
      if (fila.Texto("idCliente").empty()) fila.PonerTexto("idCliente", ClienteGenericoHTTP());
      // Comes after the copy as well, so closing the table overrides a state sent in the body.
      if (cerrar) fila.PonerEntero("iEstado", 7);
      LogMesa(mesa, "CrearPedidoDeMesa", "Endpoint");

      TEscrituraPedidoHTTP w;
      if (!cabeceras.empty()) {
        // The stored lines the request was checked against, and whose
        // printed quantities it took, are the order's lines still: a line
        // another station added or changed meanwhile is not deleted with
        // the order it replaces.
        const bool conImpreso = FilaNuevaPedido("PedidosItems").Tiene("iCantidadImpreso");
        const std::string previo = cabeceras.front().Texto("id");
        // Sets the id to itself and so changes no data; the statement exists for its WHERE. It
        // matches only while the fingerprint computed in SQL equals the one of the lines read
        // earlier, both built with the same conImpreso so that they are comparable. It has to
        // precede the deletions, which remove the row it looks for.
        w.Sentencia("Pedidos", "UPDATE Pedidos SET id = id WHERE id = ? AND (" + SqlHuellaLineas(conImpreso) + ") = ?",
                    {TParametroSQL(1, TValor::Texto(previo)), TParametroSQL(2, TValor::Texto(previo)),
                     TParametroSQL(3, TValor::Texto(HuellaLineasPedido(lineas, conImpreso)))},
                    "Error borrando el pedido: ", kMensajeCambio);
      }
      for (const std::string& b : borrados) {
        const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(b))};
        // The earlier order must still be uncharged when it is replaced: a
        // charge that got in first rolls the whole save back.
        w.Sentencia("Pedidos", "DELETE FROM Pedidos WHERE id = ? AND (idVenta IS NULL OR idVenta = '')", p,
                    "Error borrando el pedido: ", kMensajeCobrada);
        // Lines and add-ons need no condition of their own: they share the transaction with the
        // guarded delete of their order.
        w.Sentencia("PedidosItems", "DELETE FROM PedidosItems WHERE idPedido = ?", p, "Error borrando el pedido: ");
        w.Sentencia("Pedidosstock", "DELETE FROM Pedidosstock WHERE idPedido = ?", p, "Error borrando el pedido: ");
      }
      w.Guardar(fila, kPrefijoPedido);
      // The reply is taken before the loop below rewrites the items: it carries the final order id
      // and the stored printed quantities, but the line ids as the client sent them.
      respuesta = JsonATexto(j, FormatoNumerosJson::TodosCuatroDecimales);

      std::set<std::string> usadosLineas, usadosOpciones;
      // Starts with the stored line ids, in lower case, so that ClaveDeFila sees them as taken;
      // add-on ids start with none.
      for (const TFilaPedido& g : lineas) usadosLineas.insert(Minusculas(g.Texto("id")));
      for (auto& l : items) {
        if (!l.is_object()) throw Exception("Un item del pedido no es un objeto");
        bool actualizar = false;
        const std::string idLinea = ClaveDeFila("PedidosItems", l.contains("id") ? TextoMiembro(l["id"]) : "", id,
                                                borrados, usadosLineas, &actualizar);
        // The row is filled from this object, so the final ids must be in it before
        // CopiarMiembrosAFila runs.
        l["id"] = idLinea;
        l["idpedido"] = id;
        LogDebug("CrearPedidoItemDeMesa: " + (l.contains("snombre") ? TextoMiembro(l["snombre"]) : std::string()));
        TFilaPedido item = FilaNuevaPedido("PedidosItems");
        item.Nueva = !actualizar;
        TReglasCopia reglas = Reglas("PedidosItems", {"opcionales", "insertedon", "updatedon", "deletedon"});
        CopiarMiembrosAFila(l, item, reglas);
        // Unlike on the order row, a company sent with the line is kept; the station's only fills
        // an empty one.
        if (item.Texto("idEmpresa").empty()) item.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
        for (const char* marca : {"besadicional", "sidrenglonpadre"})
          if (const ordered_json* v = MiembroSinCaso(l, marca))
            LogDebug(std::string("CrearPedidoItemDeMesa ") + marca + ": " + TextoMiembro(*v));
        LogMesa(mesa, "CrearPedidoItemDeMesa Endpoint",
                item.Texto("sNombre") + " (" + item.Texto("idNumLinea") + ")");
        w.Guardar(item, "No se puede Agregar PedidoItem: ");
        if (!l.contains("opcionales")) continue;
        ordered_json& opcionales = l["opcionales"];
        if (!opcionales.is_array()) throw Exception("No se puede Agregar PedidosStock: \"opcionales\" no es una lista");
        for (auto& o : opcionales) {
          if (!o.is_object()) throw Exception("No se puede Agregar PedidosStock: un opcional no es un objeto");
          const std::string idOpcion = o.contains("id") ? TextoMiembro(o["id"]) : std::string();
          // A line may come without an id, but an add-on may not: the exception gives up the whole
          // order.
          if (idOpcion.empty())
            throw Exception("No se puede Agregar PedidosStock: El registro no tiene el campo clave id");
          o["idpedido"] = id;
          bool actualizarOpcion = false;
          const std::string clave =
              ClaveDeFila("Pedidosstock", idOpcion, id, borrados, usadosOpciones, &actualizarOpcion);
          TFilaPedido opcion = FilaNuevaPedido("Pedidosstock");
          opcion.Nueva = !actualizarOpcion;
          CopiarMiembrosAFila(o, opcion, Reglas("Pedidosstock", {"insertedon", "updatedon", "deletedon"}));
          opcion.PonerTexto("id", clave);
          if (opcion.Texto("idEmpresa").empty()) opcion.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
          // An add-on sent without a line number takes that of the line it hangs from.
          opcion.PonerSiNulo("idNumLinea", item.Valor("idNumLinea"));
          w.Guardar(opcion, "No se puede Agregar PedidosStock: ");
        }
      }
      try {
        // A failure of the order row is known by its prefix and one of the uncharged check by its
        // whole text; both have fixed replies. The rest goes to the outer handler.
        w.Confirmar();
      } catch (const std::exception& e) {
        if (std::string(e.what()).rfind(kPrefijoPedido, 0) == 0) {
          LogTiempo("CrearPedidoDeMesa: " + MensajeParaRegistro(e));
          respuesta = kRegistroLocal;
        } else if (std::string(e.what()) == kMensajeCobrada) {
          LogMesa(mesa, "CrearPedidoDeMesa", "Rechazado: la mesa ya fue cobrada");
          respuesta = kCobrada;
        } else {
          throw;
        }
      }
    } catch (const TRechazo&) {
      // A refusal: the reply is set and nothing was written.
    } catch (const std::exception& e) {
      LogTiempo("Error en CrearPedidoDeMesa: " + MensajeParaRegistro(e));
      respuesta = ObjetoError(MensajeParaCliente(e));
    }
  }
  hilo.RefrescarMesasEnMain();
  hilo.RefrescarMesasConPedidosEnMain();
  hilo.NotificarCambioPedidosEnMain();
  hilo.ActualizarMesaEnMain();
  if (mesa == 0) hilo.AvisoNuevoPedidoEnMain();
  if (cerrar) hilo.CerrarMesaEnMain();
  return respuesta;
}

// Has no catch of its own: a body that is not JSON or lacks "mesa" raises to the caller, before
// the main window is asked to close anything.
std::string EndpointCerrarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  const ordered_json j = TextoAJson(cuerpo);
  hilo.iMesa = MesaDeMiembro(j.at("mesa"));
  hilo.CerrarMesaEnMain();
  return R"({"error": "false"})";
}
