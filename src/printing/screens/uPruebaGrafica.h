#pragma once
// The graphic test print: a normal (not raw) page on a system printer, for
// the settings screen and the printer wizard, beside the raw ESC/POS test
// page of uImpresion.h.
#include <string>

class QPagedPaintDevice;

// Draws "Prueba Kestrova" in 14-point type at (200, 200) of one page of the
// named system printer. The name is not checked first and the print-in-
// progress flag is not taken; a printer that cannot start the document
// raises "No se pudo imprimir en <name>".
void ImprimirPruebaGrafica(const std::string& impresora);
// The same drawing on a page of any paint device (the printer above, or a
// PDF writer in tests).
void DibujarPruebaGrafica(QPagedPaintDevice& pagina);
