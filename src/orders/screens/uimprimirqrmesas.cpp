/*
 * Shows, opens and prints the QR code of one table's ordering address. seMesaChange rebuilds
 * direccion_ from the spin box, and the picture, the link, the A4 preview and the receipt ticket
 * all take the address from it, so they agree with each other.
 */
#include "orders/screens/uimprimirqrmesas.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "orders/uQRMesas.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "printing/uImpresion.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {
// A null image from GenerarQR is passed on as it is. Otherwise the code is brought to `lado`
// pixels without smoothing, which keeps the edges of its squares hard for a scanner.
QImage ImagenQR(const std::string& direccion, int lado) {
  QImage qr = GenerarQR(direccion, lado);
  return qr.isNull() ? qr : qr.scaled(lado, lado, Qt::KeepAspectRatio, Qt::FastTransformation);
}
}  // namespace

// Positions and sizes are fractions of the page, so the layout holds at any resolution. With 1000
// x 1400 the heading uses a 35 pixel font in a band from y 140 to 280, the code is 600 wide at x
// 200, y 350, and the table caption's band starts at y 996 (350 + 600 + 46). The lower limits of
// 10 and 12 keep the font size above zero on tiny pages.
void PintarPaginaQRMesa(QPainter& p, int ancho, int alto, const std::string& direccion, int mesa) {
  p.fillRect(0, 0, ancho, alto, Qt::white);
  p.setPen(Qt::black);
  QFont f = p.font();
  f.setPixelSize(std::max(alto / 40, 10));
  p.setFont(f);
  p.drawText(QRect(0, alto / 10, ancho, alto / 10), Qt::AlignCenter,
             QString::fromUtf8("Para hacer su pedido escanee el siguiente código"));
  const int lado = ancho * 6 / 10;
  p.drawImage(QRect((ancho - lado) / 2, alto / 4, lado, lado), ImagenQR(direccion, lado));
  f.setPixelSize(std::max(alto / 25, 12));
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, alto / 4 + lado + alto / 30, ancho, alto / 10), Qt::AlignCenter,
             QString("Mesa %1").arg(mesa));
}

TfrmQRMesas::TfrmQRMesas(QWidget* owner) : QDialog(owner), IPLocal(ObtenerIPLocal()) {
  setObjectName("frmQRMesas");
  setWindowTitle("Impresion de QR de mesas");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* capas = new QVBoxLayout(this);
  BarcodeQR = new QLabel(this);
  BarcodeQR->setObjectName("BarcodeQR");
  BarcodeQR->setFixedSize(260, 260);
  BarcodeQR->setAlignment(Qt::AlignCenter);
  capas->addWidget(BarcodeQR, 0, Qt::AlignHCenter);
  Label1 = new QLabel("LINK", this);
  Label1->setObjectName("Label1");
  Label1->setCursor(Qt::PointingHandCursor);
  Label1->setStyleSheet("color: blue;");
  Label1->setWordWrap(true);
  // QLabel has no clicked signal; eventFilter turns a mouse release on the label into Label1Click.
  Label1->installEventFilter(this);
  capas->addWidget(Label1);
  auto* fila = new QFormLayout;
  seMesa = new QSpinBox(this);
  seMesa->setObjectName("seMesa");
  seMesa->setMinimum(1);
  // With a table count of 0 the range is still 1 to 1.
  seMesa->setMaximum(std::max<int>(LocalPOS.iCantidadDeMesas, 1));
  seMesa->setValue(1);
  fila->addRow("Mesa", seMesa);
  capas->addLayout(fila);
  auto* botones = new QHBoxLayout;
  btnImprimir = new QPushButton("Imp. A4", this);
  btnImprimir->setObjectName("btnImprimir");
  bttnImprimirComandera = new QPushButton("Imp. POS", this);
  bttnImprimirComandera->setObjectName("bttnImprimirComandera");
  btnAceptar = new QPushButton("OK", this);
  btnAceptar->setObjectName("btnAceptar");
  btnAceptar->setShortcut(Qt::Key_F10);
  for (QPushButton* b : {btnImprimir, bttnImprimirComandera, btnAceptar}) botones->addWidget(b);
  capas->addLayout(botones);

  // Builds a slot that runs the given method and turns an exception into a log entry and a
  // message, because an exception must not travel out of a slot into Qt's event loop. `rutina` is
  // kept as a pointer, so it has to be a string literal.
  const auto manejar = [this](const char* rutina, void (TfrmQRMesas::*h)()) {
    return [this, rutina, h] {
      try {
        (this->*h)();
      } catch (const std::exception& e) {
        LogErrorRutina(std::string("TfrmQRMesas.") + rutina, e.what());
        MessageDlg("Error", e.what(), mtError, mbOK);
      }
    };
  };
  connect(seMesa, qOverload<int>(&QSpinBox::valueChanged), this, manejar("seMesaChange", &TfrmQRMesas::seMesaChange));
  connect(btnImprimir, &QPushButton::clicked, this, manejar("btnImprimirClick", &TfrmQRMesas::btnImprimirClick));
  connect(bttnImprimirComandera, &QPushButton::clicked, this,
          manejar("bttnImprimirComanderaClick", &TfrmQRMesas::bttnImprimirComanderaClick));
  connect(btnAceptar, &QPushButton::clicked, this, [this] { done(mrOk); });
  AplicarTema(this);
  // The spin box got its value before the signal was connected, so the code and the link are still
  // empty here.
  manejar("seMesaChange", &TfrmQRMesas::seMesaChange)();
}

void TfrmQRMesas::seMesaChange() {
  direccion_ = DireccionQRMesa(IPLocal, LocalPOS.sDominio, LocalPOS.idDeposito, seMesa->value());
  BarcodeQR->setPixmap(QPixmap::fromImage(ImagenQR(direccion_, BarcodeQR->width())));
  Label1->setText(QString::fromStdString(direccion_));
}

bool TfrmQRMesas::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == Label1 && evento->type() == QEvent::MouseButtonRelease) {
    Label1Click();
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmQRMesas::Label1Click() { QDesktopServices::openUrl(QUrl(QString::fromStdString(direccion_))); }

void TfrmQRMesas::btnImprimirClick() {
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setPageSize(QPageSize(QPageSize::A4));
  impresora.setPageOrientation(QPageLayout::Portrait);
  // Full page puts the painter's origin at the paper's corner, which matches the fullRectPixels
  // size used for painting.
  impresora.setFullPage(true);
  if (!LocalPOS.Impresora.empty() && LocalPOS.Impresora != kSinImpresora)
    impresora.setPrinterName(QString::fromStdString(LocalPOS.Impresora));
  QPrintPreviewDialog vista(&impresora, this);
  vista.setWindowTitle("QR Mesas");
  const std::string direccion = direccion_;
  const int mesa = seMesa->value();
  // The preview can ask for the page again, for example after a change of paper, so the lambda
  // paints all of it each time from its own copies.
  connect(&vista, &QPrintPreviewDialog::paintRequested, &vista, [direccion, mesa](QPrinter* pr) {
    QPainter p(pr);
    const QRect r = pr->pageLayout().fullRectPixels(pr->resolution());
    PintarPaginaQRMesa(p, r.width(), r.height(), direccion, mesa);
  });
  vista.exec();
}

void TfrmQRMesas::bttnImprimirComanderaClick() {
  EnviarTrabajoDeImpresion(LocalPOS.Impresora, "QR Mesa", "QR Mesa", TicketQRMesa(direccion_, seMesa->value()), true,
                           false, false);
}
