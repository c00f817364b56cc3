#pragma once
// The part of the composition root that wires the purchase entry window
// (stock/screens) into the main window:
//
//   EnlacesMenu.NuevaCompra              actNuevaCompraExecute: the window's tblMovCaja
//                                        handed over, the screen shown without modality,
//                                        on top
//   EnlacesStock.NuevoProducto           NuevoProducto (catalogue/screens) over the given
//                                        products, the window's Productosextendido
//   EnlacesStock.ProductosVentana        the window's Productos
//
// InstalarEnlaces (shell/enlaces/uEnlacesArranque.h) calls InstalarEnlacesCompras.
void InstalarEnlacesCompras();

// Part of EnlacesVentanaPrincipal.CrearDialogosCompartidos: makes the
// window's TfrmNuevaCompra, once, hidden.
class QWidget;
void CrearNuevaCompraDeVentana(QWidget* ventana);
