/*
 * Defines the one shared instance, whose function members start out empty.
 */
#include "dialogs/uEnlacesSistema.h"

TEnlacesSistema EnlacesSistema;
