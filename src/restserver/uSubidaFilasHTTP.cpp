/*
 * Takes one uploaded row from JSON text to a local table. SubirFila checks the pairing pair,
 * copies the members into a row, adds the station's own values, writes with a single confirmation,
 * and then has the main window refreshed. Errors while the row is filled travel as a type of their
 * own, because their reply depends on the route, while a failed write gives the same reply on
 * every route.
 */
#include "restserver/uSubidaFilasHTTP.h"

#include <memory>
#include <optional>
#include <set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "orders/uPedidoJSON.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uhttp.h"

namespace {

constexpr const char* kRegistroLocal = R"({"error": "no se puede actualizar el registro local"})";

// An error while the row was filled, with the member being copied.
struct TErrorRelleno {
  // The struct does not derive from std::exception, so the general handlers pass it by and it
  // reaches its own catch with the member's name intact.
  std::string Mensaje, Campo;
};

}  // namespace

const std::vector<TRutaSubida>& RutasSubida() {
  static const std::vector<TRutaSubida> r = {
      {"pedidos", "Pedidos", true},         {"pedidositems", "PedidosItems", true},
      {"pedidosweb", "Pedidos", true},      {"ventasitems", "VentasItems", false},
      {"movstock", "MovStock", false},      {"movcaja", "MovCaja", false},
  };
  return r;
}

std::string SubirFila(TTCPHttpThrd& hilo, const TRutaSubida& ruta, const std::string& cuerpo) {
  const std::string clave = ruta.Clave;
  const bool esPedido = clave == "pedidos" || clave == "pedidosweb";
  std::string respuesta;
  // Becomes true only after Confirmar has returned; the refreshes at the end rely on it.
  bool escrito = false;
  {
    // The optional lets the lock be taken for order routes only. It is released at the end of this
    // block, before the main window is notified.
    std::optional<TBloqueoPedidosHTTP> bloqueo;
    if (ruta.Pedido) bloqueo.emplace();
    try {
      ordered_json j = TextoAJson(cuerpo);
      // A missing member counts as "" and still goes through the check, so a body without the pair
      // takes the same path as one with a wrong pair.
      const std::string id = j.contains("param_idvendedor") ? TextoMiembro(j["param_idvendedor"]) : "";
      const std::string codigo = j.contains("param_codigo") ? TextoMiembro(j["param_codigo"]) : "";
      if (!hilo.ValidarCodigoEmparejamiento(id, codigo)) {
        respuesta.clear();
      } else {
        // The pair has to leave the object before the copy, since a member that names no column is
        // an error.
        j.erase("param_idvendedor");
        j.erase("param_codigo");
        TFilaPedido fila = FilaNuevaPedido(ruta.Tabla);
        std::string miembro;
        try {
          TReglasCopia reglas;
          // Points the copy at a variable declared outside the try, so the catch below can still
          // tell which member was being copied.
          reglas.MiembroActual = &miembro;
          reglas.NumeroInvalidoEsError = !esPedido;
          reglas.Omitir = esPedido ? ColumnasPropiasDelPedido() : std::vector<std::string>{};
          CopiarMiembrosAFila(j, fila, reglas);
          if (esPedido) {
            // Set after the copy, so the station's values stand whatever the body held.
            fila.PonerEntero("iOrigen", 1);
            fila.PonerTexto("idEmpresa", LocalPOS.idEmpresa);
          }
          if (clave == "ventasitems") {
            fila.PonerEntero("idPV", LocalPOS.IdPVActual);
            // The sale is found by the idVenta the row has just taken, so this lookup cannot move
            // before the copy.
            const std::string numero = ObtenerValorTabla("idNumDoc", "Ventas", "id = ?",
                                                         {TParametroSQL(1, TValor::Texto(fila.Texto("idVenta")))});
            fila.PonerTexto("idNumDoc", numero);
          }
        } catch (const std::exception& e) {
          throw TErrorRelleno{MensajeParaRegistro(e), miembro};
        }
        const std::string idFila = fila.Texto("id");
        TEscrituraPedidoHTTP w;
        // The ids whose deletion is already part of w. They are still stored at this point, which
        // matters for the existence test below.
        std::set<std::string> reemplazados;
        if (clave == "pedidos") {
          // The table's orders (a counter order: only the same id) go first.
          // The table as the row took it (members match columns in any case);
          // a table number no int holds refuses the row.
          const int mesa = fila.EsNulo("iMesa") ? 0 : TruncarAInt32(fila.Numero("iMesa"));
          // With table 5, every stored order of table 5 is replaced; with 0 or no table, only the
          // order with the same id, so other counter orders stay.
          const auto filas =
              mesa != 0 ? LeerFilasComprobante("Pedidos", "SELECT id FROM Pedidos WHERE iMesa = ?",
                                               {TParametroSQL(1, TValor::Entero(mesa))})
                        : LeerFilasComprobante("Pedidos", "SELECT id FROM Pedidos WHERE id = ?",
                                               {TParametroSQL(1, TValor::Texto(idFila))});
          for (const auto& f : filas) {
            const std::string viejo(f[0].texto());
            reemplazados.insert(viejo);
            const TParametrosSQL p = {TParametroSQL(1, TValor::Texto(viejo))};
            w.Sentencia("PedidosItems", "DELETE FROM PedidosItems WHERE idPedido = ?", p, "");
            w.Sentencia("Pedidosstock", "DELETE FROM Pedidosstock WHERE idPedido = ?", p, "");
            w.Sentencia("Pedidos", "DELETE FROM Pedidos WHERE id = ?", p, "");
          }
        }
        bool existe = false;
        // If the uploaded id is among the orders being deleted, the row counts as new: a query
        // would still find it and lead to an update of a row that w removes first.
        if (!idFila.empty() && !reemplazados.count(idFila))
          existe = !LeerFilasComprobante(ruta.Tabla, std::string("SELECT 1 FROM ") + ruta.Tabla + " WHERE id = ?",
                                         {TParametroSQL(1, TValor::Texto(idFila))})
                        .empty();
        fila.Nueva = !existe;
        try {
          // Thrown inside this try so that a missing id gets the same reply as a failed write.
          // Confirmar is then not reached, so the deletions gathered in w are not confirmed
          // either.
          if (idFila.empty()) throw Exception("El registro no tiene el campo clave id");
          w.Guardar(fila, "");
          w.Confirmar();
          respuesta = cuerpo;
          escrito = true;
        } catch (const std::exception& e) {
          LogTiempo(std::string("No se puede actualizar registro local ") + ruta.Tabla + ": " + MensajeParaRegistro(e));
          respuesta = kRegistroLocal;
        }
      }
    } catch (const TErrorRelleno& e) {
      if (clave == "ventasitems") {
        respuesta = R"({"error": "no se puede actualizar el registro local", "exception": )" +
                    JsonATexto(ordered_json(e.Mensaje)) + R"(, "field" : )" + JsonATexto(ordered_json(e.Campo)) +
                    "}";
      } else if (ruta.Pedido) {
        LogTiempo("Error en " + clave + ": " + e.Mensaje);
        respuesta.clear();
      } else {
        // A throw from a catch block is not caught by the handlers beside it, so for "movstock"
        // and "movcaja" this leaves SubirFila. The message is wrapped because TErrorRelleno is
        // known only in here.
        throw Exception(e.Mensaje);
      }
    } catch (const std::exception& e) {
      // Outside the order routes the exception goes on to the caller unchanged.
      if (!ruta.Pedido) throw;
      LogTiempo("Error en " + clave + ": " + MensajeParaRegistro(e));
      respuesta.clear();
    }
  }
  // Runs whatever the outcome was, while the refreshes below need a confirmed write.
  if (clave == "pedidos") hilo.RefrescarMesasEnMain();
  if (escrito && clave == "pedidositems") hilo.RefrescarMesasConPedidosEnMain();
  if (escrito && clave == "pedidosweb") {
    hilo.RefrescarMesasEnMain();
    hilo.RefrescarMesasConPedidosEnMain();
    hilo.AvisoNuevoPedidoEnMain();
  }
  return respuesta;
}
