/*
 * Registers the stock screens' openers in the form map and hooks the stock history into the
 * catalogue, with the window's tables looked up only when the inventory is opened.
 */
#include "shell/enlaces/uEnlacesInventario.h"

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "stock/screens/uFormHistorialStock.h"
#include "stock/screens/uFormInventario.h"
#include "stock/screens/uFormRecalcularStock.h"

void InstalarEnlacesInventario() {
  AgregarFormulario("TfrmRecalcularStock",
                    [](QWidget* ventana, const std::string&) { return AbrirRecalcularStock(ventana); });
  AgregarFormulario("TfrmInventario", [](QWidget* ventana, const std::string&) {
    // A window that is not a TfrmMain gives null here, and AbrirInventario then receives null for
    // all three tables.
    auto* v = qobject_cast<TfrmMain*>(ventana);
    return AbrirInventario(ventana, v ? v->TablaEnMemoria("Productos") : nullptr,
                           v ? v->TablaEnMemoria("tblMovStock") : nullptr,
                           v ? v->TablaEnMemoria("tblMovStockItems") : nullptr);
  });
  EnlacesCatalogo.HistorialProducto = [](QWidget* owner, const std::string& codigo, const std::string& nombre,
                                         double stock, const std::string& idProducto) {
    AbrirHistorialStock(owner, codigo, nombre, stock, idProducto);
  };
}
