#include "orders/uBarridoComandas.h"

#include <exception>

#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "orders/uFilasPedido.h"
#include "platform/TkbmMemTable.h"

namespace {

// The latest zone offset (+14:00) and the earliest (-12:00): an order's text
// of fCreacion lies at most this far from its moment in UTC, so a text range
// on the index narrows the rows before the exact comparison in UTC.
constexpr double kMargenHusoDias = 14.0 / 24.0;

}  // namespace

std::string SqlBarridoComandas(bool imprimirEnMostrador) {
  std::string sql =
      "SELECT * FROM Pedidos WHERE ((iOrigen IN (0, 1) AND iEstado IN (0, 4, 7)) OR (iOrigen = 2 AND iEstado = 1) "
      "OR (iOrigen = 0 AND iEstado = 1 AND iTipo = 2) OR (iOrigen = 0 AND iEstado = 1 AND iTipo = 3)) "
      "AND fCreacion >= :piso AND julianday(fCreacion) >= julianday(:desde)";
  if (!imprimirEnMostrador)
    sql +=
        " AND ((iMesa > 0 AND iEstado NOT IN (0) AND iTipo NOT IN (5)) OR (iMesa = 0 AND iOrigen = 0 AND iEstado = 1 "
        "AND iTipo = 2))";
  sql +=
      " AND EXISTS (SELECT 1 FROM PedidosItems WHERE PedidosItems.idPedido = Pedidos.id AND "
      "(round(iCantidadImpreso, 4) < round(rCantidad, 4) OR round(iCantidadImpreso, 4) > round(rCantidad, 4) OR "
      "iCantidadImpreso = 0 OR iCantidadImpreso IS NULL))";
  return sql;
}

TParametrosSQL ParametrosBarridoComandas(TDateTime ahora) {
  const TDateTime desde = ahora - 0.5;
  return {TParametroSQL("piso", TValor::Texto(FechaAISO(desde - kMargenHusoDias))),
          TParametroSQL("desde", TValor::Texto(FechaAISO(desde)))};
}

int BarrerComandas(TkbmMemTable& pedidos, bool imprimirEnMostrador, int mesaActual, TDateTime ahora,
                   const std::function<void(const std::string& idPedido)>& imprimir) {
  // A failed load must not leave the rows of the previous sweep behind.
  if (pedidos.Active()) pedidos.EmptyTable();
  CargarQueryDesdeFS(SqlBarridoComandas(imprimirEnMostrador), ParametrosBarridoComandas(ahora), pedidos);
  if (!pedidos.Active() || pedidos.IsEmpty()) return 0;
  LogDebug("Timer Comandas con " + std::to_string(pedidos.RecordCount()) + " Pedidos");
  int impresos = 0;
  for (pedidos.First(); !pedidos.Eof(); pedidos.Next()) {
    const TField* mesa = pedidos.FindField("iMesa");
    // The orders come from the tablets and the sync: a table number no int
    // holds is no table, so not the one on screen.
    const int numero = mesa == nullptr || mesa->IsNull() ? 0 : EnteroDePedido(mesa->AsFloat()).value_or(0);
    if (mesaActual != 0 && numero == mesaActual) continue;
    const std::string id = pedidos.FieldByName("id").AsString();
    // One order that cannot print (its kitchen printer missing, a printer
    // error) must not hold back the others: it stays pending for the next
    // sweep, and the reason is logged.
    try {
      imprimir(id);
      ++impresos;
    } catch (const std::exception& e) {
      LogErrorRutina("tmrComanderaTimer", "pedido " + id + ": " + e.what());
    } catch (...) {
      LogErrorRutina("tmrComanderaTimer", "pedido " + id + ": error desconocido");
    }
  }
  return impresos;
}
