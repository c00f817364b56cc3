/*
 * Defines the two global hook structs, whose members start out empty.
 */
#include "shell/enlaces/uEnlacesConfiguracion.h"

TEnlacesConfiguracion EnlacesConfiguracion;
TEnlacesConfiguracionPagos EnlacesConfiguracionPagos;
