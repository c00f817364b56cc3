#pragma once
// POST "limpiarmesa" of the local server: a LAN order client that charged a
// table releases it here, {"param_codigo", "param_idvendedor", "imesa"} (the
// pairing pair is checked by the router like every order route). The whole
// order of that table is deleted on the main window (as the window deletes a
// charged table's order), the selection screen and the displays told. Table
// 0 (a charged counter sale) deletes nothing. The answer is {"error":
// "false"} when done, {"error": <message>} for a body without a valid table
// number.
#include <string>

class TTCPHttpThrd;

std::string EndpointLimpiarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo);

// Registers the route's handler (called at start-up next to
// RegistrarRutasPedidos).
void RegistrarRutaLimpiarMesa();
