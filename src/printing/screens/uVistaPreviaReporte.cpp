#include "printing/screens/uVistaPreviaReporte.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "printing/uReporte.h"

void MostrarVistaPreviaReporte(const TReporte& reporte, QWidget* owner) {
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setDocName(QString::fromStdString(reporte.Titulo()));
  impresora.setCopyCount(reporte.Copias);
  QPrintPreviewDialog d(&impresora, owner ? owner : QApplication::activeWindow());
  d.setObjectName("frmVistaPreviaReporte");
  d.setWindowTitle(QString::fromStdString(reporte.Titulo()));
  QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d, [&reporte](QPrinter* p) { reporte.Dibujar(*p); });
  if (auto* vista = d.findChild<QPrintPreviewWidget*>()) vista->fitInView();
  d.exec();
}
