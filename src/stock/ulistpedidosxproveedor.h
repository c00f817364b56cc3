#pragma once
// The orders stored for one supplier, newest first, and the lines of the
// selected one, headless; read only. The list screen
// (stock/screens/uFormListPedidosPorProveedor.h) shows a
// TListPedidosPorProveedor. The supplier and the order are bound into their
// statements.
#include <string>

#include "platform/TkbmMemTable.h"

class TListPedidosPorProveedor {
 public:
  // Active suppliers; the current row is the supplier shown.
  TkbmMemTable Proveedores;
  // The supplier's orders with "Creacion" and "Entrega" as local date-time
  // texts; the current row is the order whose lines are shown.
  TkbmMemTable PedidosXProveedor;
  // The lines of the current order with the catalogue's name as "Producto".
  TkbmMemTable DetallePedidosXProveedor;

  // The suppliers, the first one current and its orders. Raises when the
  // suppliers cannot be read.
  void Preparar();
  // The supplier field's search ("" switches the filter off), then the
  // orders of the supplier current afterwards.
  void FiltrarProveedores(const std::string& texto);
  // No supplier: nothing. Otherwise its orders, the newest current and its
  // lines; a supplier without orders empties the lines.
  void CargarPedidosDelProveedor();
  // No supplier or no order: nothing. Otherwise the current order's lines
  // whose product is a row of the supplier catalogue.
  void CargarDetalleDelPedido();
  std::string CampoProveedor(const std::string& campo) const;
};
