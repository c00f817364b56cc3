#pragma once
// The local server's part of the composition root: EnlacesServidor
// (restserver/uEnlacesServidor.h) answered by the main window's table unit
// (shell/ventana/uMainMesas.h), the order store and the kitchen printing, and the
// order routes registered in the server's route table. Without a main window
// each hook does nothing.

// Installs the hooks and registers the order routes. Called by
// InstalarEnlaces, before the main window starts the server.
void InstalarEnlacesServidor();
