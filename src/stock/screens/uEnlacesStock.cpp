/*
 * Defines the one shared set of hooks, empty until installed.
 */
#include "stock/screens/uEnlacesStock.h"

TEnlacesStock EnlacesStock;
