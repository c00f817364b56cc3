/*
 * Gives the checkout's global hooks their storage; each starts empty until assigned.
 */
#include "checkout/uEnlacesCobro.h"

TEnlacesCobro EnlacesCobro;
