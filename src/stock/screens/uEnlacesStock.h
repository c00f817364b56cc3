#pragma once
// What the purchase and stock forms reach above their library: the product
// editor of the catalogue's forms and the main window's product working
// copy. Installed by the composition root (shell/enlaces/uEnlacesArranque.h); an
// empty member is the headless default described beside it.
#include <functional>

class QWidget;
class TkbmMemTable;

struct TEnlacesStock {
  // The product editor on a new product (NuevoProducto): appended to
  // `productos` and stored when the user saves. Empty: the purchase's
  // "Nuevo Producto" button is hidden.
  std::function<void(TkbmMemTable& productos, QWidget* owner)> NuevoProducto;
  // The main window's product working copy (TfrmMain.Productos), or null.
  // Empty: none (the purchase then changes only the database).
  std::function<TkbmMemTable*()> ProductosVentana;
};
extern TEnlacesStock EnlacesStock;
