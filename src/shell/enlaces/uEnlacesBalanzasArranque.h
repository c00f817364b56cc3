#pragma once
// The label scales' hooks of the composition root: the product list's page
// "Enviar a balanza" (devices/screens), the scale screens' serial ports and
// synchronisation screen.
void InstalarEnlacesSubidaBalanzas();
