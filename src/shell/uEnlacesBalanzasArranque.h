#pragma once
// The label scales' hooks of the composition root: the product list's page
// "Enviar a balanza" (devices/screens), the scale screens' serial ports and
// synchronisation screen, and the stand-in product list that hosts the page
// from the menu until the real list is built.
void InstalarEnlacesSubidaBalanzas();
