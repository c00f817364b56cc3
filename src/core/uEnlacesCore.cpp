/*
 * Defines the single EnlacesCore instance, whose members start out empty.
 */
#include "core/uEnlacesCore.h"

TEnlacesCore EnlacesCore;
