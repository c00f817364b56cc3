#pragma once
// The part of the composition root that wires the sale-side dialogs of
// subsystem 21 (dialogs/screens) into the sale screen and the main menu:
//
//   EnlacesMenu.ConsultarPrecios         TfrmConsultaDePrecios on the window's Productos for
//                                        the sale's price list, the scanner aimed at its entry
//   EnlacesAccesoRapido.ElegirRubro      TfrmNuevoRubro with the item preselected
//   EnlacesAccesoRapido.ElegirProductoDeLista
//                                        TfrmListas on the window's Productos: a named list as a
//                                        picker (toolbar hidden), "" the lists' editor
//   TPanelAccesoRapido::EditarBotonDeMesa
//                                        TfrmEditarBotonDeMesa over the window (ConectarDialogosVenta,
//                                        called where the tile area is made)
//
// InstalarEnlaces (shell/enlaces/uEnlacesArranque.h) calls InstalarEnlacesDialogosVenta
// after the interim menu answers, so these answer instead.
class TPanelAccesoRapido;

void InstalarEnlacesDialogosVenta();
void ConectarDialogosVenta(TPanelAccesoRapido& area);
