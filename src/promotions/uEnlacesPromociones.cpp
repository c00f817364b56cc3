/*
 * Holds the one shared instance, whose members all start empty.
 */
#include "promotions/uEnlacesPromociones.h"

TEnlacesPromociones EnlacesPromociones;
