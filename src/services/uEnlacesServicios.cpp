#include "services/uEnlacesServicios.h"

TEnlacesServicios EnlacesServicios;
