/*
 * Defines the single global instance, whose callback starts out empty.
 */
#include "entities/uEnlacesEntidades.h"

TEnlacesEntidades EnlacesEntidades;
