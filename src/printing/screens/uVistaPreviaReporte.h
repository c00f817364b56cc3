#pragma once
// The preview window of a report document (EnlacesImpresion
// .VistaPreviaReporte): the whole first page in view, zoom, print to a
// system printer chosen in the print dialog (PDF among its outputs), close.
class TReporte;
class QWidget;

void MostrarVistaPreviaReporte(const TReporte& reporte, QWidget* owner = nullptr);
