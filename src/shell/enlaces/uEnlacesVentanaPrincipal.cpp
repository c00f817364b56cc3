#include "shell/enlaces/uEnlacesVentanaPrincipal.h"

TEnlacesVentanaPrincipal EnlacesVentanaPrincipal;
