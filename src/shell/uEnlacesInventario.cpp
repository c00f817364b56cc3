/*
 * Adds the stock recalculation and inventory screens to the menu's form opener and answers the
 * catalogue's stock history hook. The opener is a chain: a name not handled here goes on to the
 * handler installed before.
 */
#include "shell/uEnlacesInventario.h"

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "shell/uEnlacesMenu.h"
#include "shell/uMain.h"
#include "stock/screens/uFormHistorialStock.h"
#include "stock/screens/uFormInventario.h"
#include "stock/screens/uFormRecalcularStock.h"

void InstalarEnlacesInventario() {
  // The init-capture copies the current handler before the assignment replaces it. Whatever
  // installs a plain handler must therefore run earlier, or it would cut this link off.
  EnlacesMenu.AbrirFormulario = [anterior = EnlacesMenu.AbrirFormulario](const std::string& formulario,
                                                                        QWidget* ventana, const std::string& dato) {
    if (formulario == "TfrmRecalcularStock") return AbrirRecalcularStock(ventana);
    if (formulario != "TfrmInventario") return anterior ? anterior(formulario, ventana, dato) : 0;
    // The cast gives null for a null window or one of another class; the inventory then opens with
    // three null tables.
    auto* v = qobject_cast<TfrmMain*>(ventana);
    return AbrirInventario(ventana, v ? v->TablaEnMemoria("Productos") : nullptr,
                           v ? v->TablaEnMemoria("tblMovStock") : nullptr,
                           v ? v->TablaEnMemoria("tblMovStockItems") : nullptr);
  };
  EnlacesCatalogo.HistorialProducto = [](QWidget* owner, const std::string& codigo, const std::string& nombre,
                                         double stock, const std::string& idProducto) {
    AbrirHistorialStock(owner, codigo, nombre, stock, idProducto);
  };
}
