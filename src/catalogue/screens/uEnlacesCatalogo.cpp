/*
 * Defines the one shared hook set, each member empty until assigned.
 */
#include "catalogue/screens/uEnlacesCatalogo.h"

TEnlacesCatalogo EnlacesCatalogo;
