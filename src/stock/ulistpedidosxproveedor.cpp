/*
 * Three tables hang one from the other: the current row of Proveedores selects the orders, and the
 * current row of PedidosXProveedor selects the lines. Nothing here reacts to a change of row, so
 * after moving in one table the method that loads the next has to be called. Loading the orders
 * goes on to load the lines of the first one by itself.
 */
#include "stock/ulistpedidosxproveedor.h"

#include "data/uEjecutarQuery.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "stock/uNuevaCompra.h"

namespace {

// Reads the current row; a missing field, a closed or empty table and a NULL all give an empty
// text, so callers need no checks of their own.
std::string Texto(const TDataSet& d, const std::string& campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr && d.Active() && !d.IsEmpty() && !f->IsNull() ? f->AsString() : "";
}
bool HayFilas(const TDataSet& d) { return d.Active() && !d.IsEmpty(); }

}  // namespace

std::string TListPedidosPorProveedor::CampoProveedor(const std::string& campo) const {
  return Texto(Proveedores, campo);
}

void TListPedidosPorProveedor::Preparar() {
  CargarQueryDesdeFS("SELECT * FROM Proveedores where bActivo='T' ORDER BY sRazonSocial", Proveedores);
  if (!Proveedores.Active()) throw Exception("No se pueden leer los proveedores.");
  Proveedores.First();
  CargarPedidosDelProveedor();
}

void TListPedidosPorProveedor::FiltrarProveedores(const std::string& texto) {
  // The filter can leave another supplier current, or none, so the orders are loaded again at
  // once.
  FiltrarProveedoresPorTexto(Proveedores, texto);
  CargarPedidosDelProveedor();
}

void TListPedidosPorProveedor::CargarPedidosDelProveedor() {
  if (!HayFilas(Proveedores)) {
    // Nothing to show for no supplier (a filter matching none).
    if (PedidosXProveedor.Active()) VaciarTablaMemoria(PedidosXProveedor);
    if (DetallePedidosXProveedor.Active()) VaciarTablaMemoria(DetallePedidosXProveedor);
    return;
  }
  CargarQueryDesdeFS(
      "SELECT *, strftime('%d/%m/%Y %H:%M:%S', datetime(fCreacion, 'localtime')) Creacion, "
      "strftime('%d/%m/%Y %H:%M:%S', datetime(fEntrega, 'localtime')) Entrega FROM PedidosXProveedor "
      "where idProveedor = ? ORDER BY fCreacion DESC",
      {TParametroSQL(1, TValor::Texto(Texto(Proveedores, "id")))}, PedidosXProveedor);
  if (HayFilas(PedidosXProveedor)) {
    PedidosXProveedor.First();
    CargarDetalleDelPedido();
  } else if (DetallePedidosXProveedor.Active()) {
    // Without this the lines of the previously shown supplier's order would stay in the table.
    VaciarTablaMemoria(DetallePedidosXProveedor);
  }
}

void TListPedidosPorProveedor::CargarDetalleDelPedido() {
  // Returns without emptying the lines; CargarPedidosDelProveedor clears them itself when there is
  // no order.
  if (!HayFilas(Proveedores) || !HayFilas(PedidosXProveedor)) return;
  CargarQueryDesdeFS(
      "SELECT DPP.idNumLinea, DPP.rCantidad, DPP.rTotal, DPP.rImpuestos, DPP.rDescuentos, PPP.sNombre AS Producto "
      "FROM DetallePedidosXProveedor DPP, ProductosXProveedor PPP where DPP.idPedido = ? AND "
      "PPP.id = DPP.idProducto ORDER BY DPP.idNumLinea",
      {TParametroSQL(1, TValor::Texto(Texto(PedidosXProveedor, "id")))}, DetallePedidosXProveedor);
  if (HayFilas(DetallePedidosXProveedor)) DetallePedidosXProveedor.First();
}
