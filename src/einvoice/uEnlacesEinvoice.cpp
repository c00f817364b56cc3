/*
 * Defines the shared hook record, whose function members start out empty.
 */
#include "einvoice/uEnlacesEinvoice.h"

TEnlacesEinvoice EnlacesEinvoice;
