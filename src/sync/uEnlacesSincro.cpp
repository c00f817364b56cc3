/*
 * Defines the one global EnlacesSincro; its four members start empty.
 */
#include "sync/uEnlacesSincro.h"

TEnlacesSincro EnlacesSincro;
