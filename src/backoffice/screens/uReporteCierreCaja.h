#pragma once
// The page-size closing report "CIERRECAJA": our own QPainter layout of a
// US-letter portrait page (612 × 792 points, top margin 25): the logo, the
// title, the captions "Punto de Venta:", "Cajero:", "Ult. Sincronización:",
// "Impreso:", "Inicio de Caja:", "Cierre de Caja:" beside the header's
// values, the column titles "NOMBRE", "CANTIDAD", "TOTAL" and one line per
// row ("$ " before the total), on as many pages as the rows need.
#include <functional>
#include <string>
#include <vector>

#include "backoffice/uInformesCierre.h"

class QPagedPaintDevice;
class QWidget;

// Draws the report on the device (a QPrinter or a QPdfWriter). The name of
// the layout is matched without regard to case; false for any other name.
bool PintarReporteCierre(const std::string& reporte, QPagedPaintDevice& dispositivo, const TEncabezadoCierre& encabezado,
                         const std::vector<TFilaInforme>& filas);

// Shows the report in the print preview on the system printer `impresora`
// (raw mode off), from which it is printed or saved.
void PrevisualizarReporteCierre(QWidget* owner, const std::string& impresora, const TEncabezadoCierre& encabezado,
                                const std::vector<TFilaInforme>& filas);
