#include "services/uEnlacesServicios.h"

#include "services/uInformarCAEAThread.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"

TEnlacesServicios EnlacesServicios;
