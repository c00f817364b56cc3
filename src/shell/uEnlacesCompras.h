#pragma once
// The part of the composition root that wires the purchase entry window
// (stock/screens) into the main window:
//
//   EnlacesVentanaPrincipal.CrearDialogosCompartidos
//                                        also makes the window's TfrmNuevaCompra, once, hidden
//   EnlacesMenu.NuevaCompra              actNuevaCompraExecute: the window's tblMovCaja
//                                        handed over, the screen shown without modality,
//                                        on top
//   EnlacesStock.NuevoProducto           NuevoProducto (catalogue/screens) over the given
//                                        products, the window's Productosextendido
//   EnlacesStock.ProductosVentana        the window's Productos
//
// InstalarEnlaces (shell/uEnlacesArranque.h) calls InstalarEnlacesCompras
// after it set CrearDialogosCompartidos.
void InstalarEnlacesCompras();
