#pragma once
// The part of the composition root that wires the stock screens of the
// inventory, the recalculation and the stock history into the main window:
//
//   form map (AgregarFormulario)         "TfrmInventario" (stock/screens) over the window's
//                                        Productos, tblMovStock and tblMovStockItems; result 1
//                                        starts the menu's background recalculation;
//                                        "TfrmRecalcularStock" (stock/screens)
//   EnlacesCatalogo.HistorialProducto    AbrirHistorialStock, TfrmHistorialStock (stock/screens)
//
// InstalarEnlaces (shell/enlaces/uEnlacesArranque.h) calls it after its own installs.
void InstalarEnlacesInventario();
