/*
 * Draws the cash closing report row by row on a paged paint device and offers the same drawing in
 * a print preview. One routine serves both uses: the preview calls it again whenever the dialog
 * asks for its pages. A single vertical position runs through heading and rows, and the heading
 * resets it on every new page.
 */
#include "backoffice/screens/uReporteCierreCaja.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgRenderer>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "platform/TextoAscii.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Takes the text with a dot and two decimals, then swaps in the configured separator: with a
// comma, 1.50 becomes 1,50.
QString Cantidad(double v) {
  std::string t = RealATextoPunto(v, 2);
  for (char& c : t)
    if (c == '.') c = SeparadorDecimal();
  return Q(t);
}

}  // namespace

bool PintarReporteCierre(const std::string& reporte, QPagedPaintDevice& d, const TEncabezadoCierre& e,
                         const std::vector<TFilaInforme>& filas) {
  if (AMinusculas(reporte) != "cierrecaja") return false;
  // Set before the painter opens, because the scale and the page height below are read from this
  // layout.
  d.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 25, 0, 0),
                              QPageLayout::Point));
  QPainter p(&d);
  if (!p.isActive()) return false;
  // The layout is drawn in points of the page (612 × 792).
  const QRectF pagina = d.pageLayout().paintRectPoints();
  // Device units per point: a viewport 10200 wide over 612 points gives about 16.67.
  const double escala = p.viewport().width() / pagina.width();
  p.scale(escala, escala);
  const double ancho = pagina.width();
  // Sizes in points of the page (the painter is scaled to them), whatever
  // the device's resolution.
  const auto fuente = [](int puntos, bool negrita) {
    QFont f("Roboto");
    // A point size would be converted with the device's resolution and then enlarged again by the
    // painter's scale.
    f.setPixelSize(puntos);
    f.setBold(negrita);
    return f;
  };
  const QFont normal = fuente(9, false), negrita = fuente(9, true), titulo = fuente(14, true);

  double y = 0;
  // Leaves the normal font set and y at the first row: 50, plus three lines of 16, plus 8, 16 and
  // 4, is 126. The rows rely on both.
  const auto encabezado = [&] {
    QSvgRenderer logo(QStringLiteral(":/ui/logo.svg"));
    if (logo.isValid()) logo.render(&p, QRectF(30, 0, 90, 40));
    p.setFont(titulo);
    p.drawText(QRectF(130, 0, ancho - 160, 40), Qt::AlignVCenter | Qt::AlignLeft, Q(e.Titulo));
    p.setFont(normal);
    const std::pair<const char*, const std::string*> campos[] = {
        {"Punto de Venta:", &e.idPV},     {"Cajero:", &e.Cajero},          {"Ult. Sincronización:", &e.UltimaSincronizacion},
        {"Impreso:", &e.Impreso},         {"Inicio de Caja:", &e.Inicio},  {"Cierre de Caja:", &e.Cierre}};
    y = 50;
    for (size_t i = 0; i < 6; ++i) {
      const double x = i % 2 == 0 ? 30 : ancho / 2;
      p.setFont(negrita);
      p.drawText(QRectF(x, y, 110, 14), Qt::AlignLeft, QString::fromUtf8(campos[i].first));
      p.setFont(normal);
      p.drawText(QRectF(x + 112, y, ancho / 2 - 150, 14), Qt::AlignLeft, Q(*campos[i].second));
      // The fields go in pairs, so y moves down only after the right-hand one.
      if (i % 2 == 1) y += 16;
    }
    y += 8;
    p.setFont(negrita);
    p.drawText(QRectF(30, y, 330, 14), Qt::AlignLeft, QStringLiteral("NOMBRE"));
    p.drawText(QRectF(360, y, 100, 14), Qt::AlignRight, QStringLiteral("CANTIDAD"));
    p.drawText(QRectF(470, y, 110, 14), Qt::AlignRight, QStringLiteral("TOTAL"));
    y += 16;
    p.drawLine(QPointF(30, y), QPointF(ancho - 30, y));
    y += 4;
    p.setFont(normal);
  };
  encabezado();
  const double alto = pagina.height() - 30;
  for (const TFilaInforme& f : filas) {
    // Tested before drawing, so no row is cut. With 767 points of height the limit is 737, and
    // from 126 on 43 rows of 14 fit on a page.
    if (y + 14 > alto) {
      d.newPage();
      encabezado();
    }
    p.drawText(QRectF(30, y, 330, 14), Qt::AlignLeft, Q(f.Nombre));
    p.drawText(QRectF(360, y, 100, 14), Qt::AlignRight, Cantidad(f.Cantidad));
    p.drawText(QRectF(470, y, 110, 14), Qt::AlignRight, "$ " + Q(FormatearMoneda(f.Total)));
    y += 14;
  }
  return p.end();
}

void PrevisualizarReporteCierre(QWidget* owner, const std::string& impresora, const TEncabezadoCierre& encabezado,
                                const std::vector<TFilaInforme>& filas) {
  QPrinter impresoraQt(QPrinter::HighResolution);
  impresoraQt.setPrinterName(Q(impresora));
  impresoraQt.setDocName(QStringLiteral("Comprobante"));
  QPrintPreviewDialog vista(&impresoraQt, owner);
  vista.setWindowTitle(QStringLiteral("Comprobante"));
  // Capturing by reference holds because exec returns only once the dialog is closed, while the
  // arguments still exist.
  QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, [&](QPrinter* destino) {
    PintarReporteCierre("CIERRECAJA", *destino, encabezado, filas);
  });
  vista.exec();
}
