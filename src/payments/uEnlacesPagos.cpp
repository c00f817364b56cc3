/*
 * Defines the single shared set of shell callbacks, initially all empty.
 */
#include "payments/uEnlacesPagos.h"

TEnlacesPagos EnlacesPagos;
