#pragma once
// A web-cart order stored as one order of the point of sale.
//
// The web order (the flat order JSON of the web cart: "id", "idcliente",
// "imesa", "imodoenvio", "sobservacion", the customer's "snombre",
// "sdocumento", "smail", "sdomicilio", "stelefono", the payment
// "itipopago"/"rmontopago", "rdistanciagps" and "items", each with "id",
// "idproducto", "rcantidad" and "sopcionales") gives ids, quantities and the
// customer's data; prices, taxes, names and costs come from the point of
// sale's own product list. The order is pending (iEstado 0, origin 2): a
// delivery order (iTipo 2) for "imodoenvio" 0 or absent, else a counter
// order (iTipo 0) paid "EFE", or "CRE" for mode 2.
//
// Prices: the unit price of the company's web price list
// (Empresas.iListaDePreciosOrder: 1 rPrecioU, n rPrecioU<n>); the line's
// rNeto and rImpuestos are computed from that same price, so the line's
// amounts agree with its rTotal.
//
// A product the local list lacks is not dropped: its line is stored under
// the generic product ("/RubroGenerico") named "Producto no encontrado
// (<id>)", with the generic product's price, so staff see that the web
// order held more than the point of sale knows.
//
// A second delivery of the same order (same "id") rewrites the order row
// and its lines in place, and replaces the add-on rows (PedidosStock) of
// the order with the ones it carries, while the order is still pending
// (iEstado 0, not invoiced). One that staff took already (accepted, invoiced,
// sent, cancelled by the web) is left as it is and the import reports it
// with its stored kind and line count; one another station takes during the
// import makes the transaction fail with nothing of it stored.
//
// The whole import is one transaction held under BloqueoPedidos: it commits
// entirely or leaves nothing new stored. Failures raise Exception with the
// reason (the caller shows "Error procesando orden: ").
#include <string>

class TDataSet;

struct TListasPedidoWeb {
  // The main window's product list (id, sCodProducto, sTipoProducto,
  // sNombre, rPrecioU[, rPrecioU<n>], rPorcIVA, rPorcDGR, rCostoU,
  // idFamilia). A filter on it is switched off during the import and put
  // back afterwards, as is its current row.
  TDataSet* Productos = nullptr;
  // The add-on products with their default quantity (id, rCantidad).
  // Null: every add-on counts 1.
  TDataSet* ProductosExtendido = nullptr;
  // The seller list, positioned on the current seller. Null or empty: no
  // seller id is written.
  TDataSet* Vendedores = nullptr;
};

struct TPedidoWebImportado {
  std::string id;
  int iTipo = 0;
  int Lineas = 0;
};

TPedidoWebImportado ImportarPedidoWeb(const std::string& texto, TListasPedidoWeb& listas);

// The name of the line of a product the point of sale does not know.
std::string NombreProductoNoEncontrado(const std::string& idProducto);

// A state change of the web cart ({"id", "iestado"}): only "1" and "-1" are
// written to the stored order (bound values); any other state, or a change
// without id, changes nothing. A failure is shown ("No se Puede actualizar
// el pedido. Error", or "Error modificando orden: " for a text that does not
// read) through the order routines' error box; nothing is raised. True when
// the statement ran.
bool ActualizarEstadoPedidoWeb(const std::string& cambio);
