#include "printing/screens/uPruebaGrafica.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include "platform/Exception.h"

namespace {

bool Dibujar(QPagedPaintDevice& pagina) {
  QPainter p;
  if (!p.begin(&pagina)) return false;
  QFont fuente = p.font();
  fuente.setPointSize(14);
  p.setFont(fuente);
  p.drawText(200, 200, QStringLiteral("Prueba Kestrova"));
  return p.end();
}

}  // namespace

void DibujarPruebaGrafica(QPagedPaintDevice& pagina) {
  if (!Dibujar(pagina)) throw Exception("No se pudo dibujar la prueba de impresión");
}

void ImprimirPruebaGrafica(const std::string& impresora) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::NativeFormat);
  printer.setPrinterName(QString::fromStdString(impresora));
  if (!printer.isValid() || !Dibujar(printer)) throw Exception("No se pudo imprimir en " + impresora);
}
