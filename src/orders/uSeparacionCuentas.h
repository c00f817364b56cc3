#pragma once
// Bill splitting and sub-accounts of a table order: the split lists built
// from the table's stored items, the split written back into the same order,
// and the sub-accounts a table holds.
//
// The sub-account of an item is PedidosItems.iCuenta (0 or NULL: the table
// as a whole). The split rewrites the table's order in place, holding
// BloqueoPedidos, in one transaction: an item whose units all stay in one
// list only changes its iCuenta; an item whose units went to several lists
// becomes one row per list, each with the item's unit price, comment,
// add-on link and options (copied to the new line number), its quantity,
// its share in cents of the item's net, tax and total amounts (the last
// row takes the rounding remainder, so the order's totals do not change and
// the rows, each charged the amounts it holds, charge what the item did),
// the item's discount rate over its own net, and its share of the printed
// quantity, for the item and for each kitchen printer that printed it alone
// (ComandasPorImpresora): the first lists take the units the kitchen
// already saw, so no unit is printed twice or skipped. Nothing goes
// through the sale screen. A failure rolls everything back.
#include <string>
#include <vector>

// One entry of a split list: one unit of an item ("1 X " + name), the
// whole of an item with a fractional quantity (the quantity as money + " X "
// + name), or the whole of an item of more than 999 units (the units + " X "
// + name), which goes to one sub-account as it is. `idItem` is the
// PedidosItems row it comes from.
struct TProducto {
  std::string Texto, idProducto;
  double Precio = 0;
  double Cantidad = 0;
  std::string idItem;
};

// The table's items dealt into `cantidadCuentas` lists (index 0 is
// sub-account 1): each item in the list of its iCuenta, or in list 1 when
// that is below 1, NULL or above the count. False (and no list) when the
// local PedidosItems has no iCuenta column. A failed read raises.
bool CargarListasCuentas(int mesa, int cantidadCuentas, std::vector<std::vector<TProducto>>& listas);

// Writes the split of `listas` (index K-1 is sub-account K) into table
// `mesa`'s order as described above. Items that no entry names (a quantity
// of 0 or less, or added after the lists were read) are left as they are.
// Raises Exception with the reason, and changes nothing, when the table has
// no order, when an entry names an item that is gone or the units listed of
// an item differ from its stored quantity (the order changed meanwhile), or
// when the database fails.
void GuardarSeparacionCuentas(int mesa, const std::vector<std::vector<TProducto>>& listas);

// True when the local PedidosItems has the column iCuenta.
bool PedidosConCuentas();
// The number of items of table `mesa`'s order in a numbered sub-account.
int ItemsEnSubcuentas(int mesa);
// The distinct sub-accounts of table `mesa`'s items in ascending order, NULL
// counted as 0.
std::vector<int> CuentasDeMesa(int mesa);
