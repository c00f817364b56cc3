#pragma once
// Deferred refreshes of the tables screen, posted by the line events and the
// table timers and moves. Each runs after the current event, on the main
// thread, so the tables screen is never repainted in the middle of a line
// change; when it runs while a numeric spin edit has the focus (a line's
// quantity or price being typed) it does nothing, so the cashier's typing
// is not disturbed.
//
// The refresh itself is EnlacesVenta.ActualizarMesa / ActualizarMesas (the
// tables screen); empty hooks make both do nothing.

// Refreshes the button of the table open on the sale screen (MesaActual as
// it is when the call runs; nothing without a sale screen or a table).
void RefrescarMesaActualDiferido();
// Refreshes every button of the tables screen.
void RefrescarMesasDiferido();
