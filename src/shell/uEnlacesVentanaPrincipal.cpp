/*
 * Defines the one global hook set of the main window.
 */
#include "shell/uEnlacesVentanaPrincipal.h"

TEnlacesVentanaPrincipal EnlacesVentanaPrincipal;
