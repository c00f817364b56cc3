/*
 * Defines the global set of hooks, whose function members start out empty.
 */
#include "backoffice/uEnlacesBackoffice.h"

TEnlacesBackoffice EnlacesBackoffice;
