#include "shell/enlaces/uEnlacesShell.h"

TEnlacesShell EnlacesShell;
