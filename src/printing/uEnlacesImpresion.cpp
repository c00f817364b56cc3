/*
 * Defines the one global instance, with each link empty until installed.
 */
#include "printing/uEnlacesImpresion.h"

TEnlacesImpresion EnlacesImpresion;
