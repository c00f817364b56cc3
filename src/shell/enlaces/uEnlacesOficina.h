#pragma once
// The part of the composition root that wires the back-office tabs: the
// "Ventas", "Stock", "Caja" and "Compras" tabs beside the sale screen (over the window's
// actions and tables, the permission login of the shell), the quick panel's
// deposit and withdrawal buttons into the cash tab, the credit note loaded
// into the sale screen, the VAT books and the exchange ticket of the menu.
// InstalarEnlaces (shell/enlaces/uEnlacesArranque.h) calls it after its own
// installs.
//
//   EnlacesVentanaPrincipal.CrearPestanasOficina   CrearPestanasOficina (backoffice/screens)
//   EnlacesVenta.CreaMovStockItem                  the stock tab's CreaMovStockItem (the sale
//                                                  screen's product list lent to that tab); the
//                                                  tab's entry, list and "Cargar como venta" reach
//                                                  the sale screen
//   EnlacesAccesoRapido.NuevoMovimientoCaja        the cash tab's actNuevoMovCajaPanelExecute
//   EnlacesBackoffice.PrepararNotaCredito          the sale screen: cleared, credit-note mode,
//                                                  caption, customer and lines
//   form map (AgregarFormulario)                   "TfrmIVAVentas", "TfrmIVACompras", "TfrmCambio"
//                                                  (the exchange loads the sale and prepares the
//                                                  credit note on result 1)
class TPestanaCaja;
class TPestanaStock;
class TPestanaVentas;

void InstalarEnlacesOficina();
// The tabs of the main window, or null while it has none.
TPestanaVentas* PestanaVentasActual();
TPestanaCaja* PestanaCajaActual();
TPestanaStock* PestanaStockActual();
