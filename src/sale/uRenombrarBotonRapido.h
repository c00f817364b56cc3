#pragma once
// "Cambiar Nombre" of a quick-access product button: the new text becomes
// the product's button text (Productos.sPLUText) in the in-memory product
// table and is saved like any edit of a product (ActualizarRegistro), so
// the button keeps it after a reload and on the other points of sale.
#include <string>

class TkbmMemTable;

// What the rename did.
enum class TResultadoRenombrar {
  SinCambio,  // blank or unchanged text, or a product not in the table
  Guardado,   // stored: the button shows the new text
  Error,      // the save failed: `error` holds why, the button keeps its text
};

// Renames the product `idProducto` of `Productos` from `actual` to the
// trimmed `nuevo`.
TResultadoRenombrar RenombrarBotonRapido(TkbmMemTable& Productos, const std::string& idProducto,
                                         const std::string& actual, const std::string& nuevo, std::string& error);
