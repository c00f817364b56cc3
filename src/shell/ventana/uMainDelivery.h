#pragma once
// The main window's order screens: the delivery board (created once, shown
// from the delivery action and refreshed by the local server while it is
// visible), the order list, the riders list and the rider picker, with the
// window's own steps (loading an order into the sale lines, the kitchen
// ticket, the customer display) and its in-memory riders table.
class TfrmDelivery;

// Adds "TfrmDelivery", "TfrmPedidos" and "TfrmListDelivery" (the riders) to
// the form map (AgregarFormulario) and sets EnlacesServidor.RefrescarDelivery.
void InstalarPantallasDelivery();
// The board while it exists.
TfrmDelivery* TableroDelivery();
