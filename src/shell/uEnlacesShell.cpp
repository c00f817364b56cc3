/*
 * Defines the one global hook set the login dialog calls.
 */
#include "shell/uEnlacesShell.h"

TEnlacesShell EnlacesShell;
