/*
 * Defines the one shared instance; its members start empty, their headless defaults.
 */
#include "sale/uEnlacesVenta.h"

TEnlacesVenta EnlacesVenta;
