#include "ui/uAviso.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/uKestrovaTheme.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

int CuentaRegresiva = 0;
QPointer<TfrmAviso> frmAviso;

namespace {

// The text without leading and trailing characters of codes 0 to 32.
bool SoloBlancos(const std::string& texto) {
  for (unsigned char c : texto)
    if (c > 32) return false;
  return true;
}

}  // namespace

TAnilloGiratorio::TAnilloGiratorio(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void TAnilloGiratorio::Girar(int grados) {
  Angulo = (Angulo + grados) % 360;
  update();
}

void TAnilloGiratorio::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen lapiz(ColorLinea, AnchoLinea);
  lapiz.setCapStyle(Qt::FlatCap);
  p.setPen(lapiz);
  const int m = AnchoLinea / 2 + 1;
  const QRect area = rect().adjusted(m, m, -m, -m);
  // Qt counts sixteenths of a degree, counter-clockwise from three o'clock.
  p.drawArc(area, -Angulo * 16, -(360 * Valor / 100) * 16);
}

TfrmAviso::TfrmAviso(QWidget* owner, const TTiemposAviso& tiempos) : TfrmBase(owner) {
  setObjectName("frmAviso");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  setFixedSize(768, 242);
  setAutoFillBackground(true);
  setStyleSheet("#frmAviso { background-color: #979797; }");
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  Pie = new QWidget(this);
  Pie->setObjectName("Pie");
  Pie->setFocusPolicy(Qt::StrongFocus);
  Pie->setAttribute(Qt::WA_StyledBackground);
  Pie->setStyleSheet("#Pie { background-color: #4A4A4A; }");
  auto* capaPie = new QHBoxLayout(Pie);
  capaPie->setContentsMargins(100 + 20, 20, 20, 20);
  lblInfo = new QLabel("Imprimiendo...", Pie);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setAlignment(Qt::AlignCenter);
  lblInfo->setWordWrap(true);
  QFont fuente = lblInfo->font();
  fuente.setBold(true);
  fuente.setPixelSize(32);
  lblInfo->setFont(fuente);
  lblInfo->setStyleSheet("color: white;");
  // The label keeps its own font and colour through the form preparation.
  SetTag(lblInfo, -1);
  capaPie->addWidget(lblInfo);
  BCRadialProgressBar1 = new TAnilloGiratorio(Pie);
  BCRadialProgressBar1->setObjectName("BCRadialProgressBar1");
  BCRadialProgressBar1->setGeometry(16, 64, 100, 100);
  capas->addWidget(Pie, 1);

  Pie1 = new QWidget(this);
  Pie1->setObjectName("Pie1");
  Pie1->setFixedHeight(38);
  Pie1->setAttribute(Qt::WA_StyledBackground);
  Pie1->setStyleSheet("#Pie1 { background-color: #4A4A4A; }");
  auto* capaPie1 = new QHBoxLayout(Pie1);
  capaPie1->setContentsMargins(5, 5, 5, 5);
  capaPie1->addStretch(1);
  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  btnCancelar = new TBotonSVG(Pie1);
  btnCancelar->setObjectName("btnCancelar");
  btnCancelar->setFixedSize(75, 28);
  btnCancelar->SetTema(BGRASVGTheme1);
  btnCancelar->SetColorTexto(Qt::white);
  capaPie1->addWidget(btnCancelar);
  capas->addWidget(Pie1);

  actOk = new QAction("Ok", this);
  actOk->setObjectName("actOk");
  actOk->setShortcut(QKeySequence(Qt::Key_F10));
  actOk->setShortcutContext(Qt::WindowShortcut);
  actOk->setVisible(false);
  addAction(actOk);
  connect(actOk, &QAction::triggered, this, &TfrmAviso::actOkExecute);
  // The button is the action's face: its caption and visibility follow it.
  const auto seguir = [this] {
    btnCancelar->setText(actOk->text());
    btnCancelar->setVisible(actOk->isVisible());
  };
  connect(actOk, &QAction::changed, this, seguir);
  seguir();
  connect(btnCancelar, &QAbstractButton::clicked, actOk, &QAction::trigger);

  // Esc is taken by an action without a handler, so the key does nothing.
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(QKeySequence(Qt::Key_Escape));
  actCancelar->setShortcutContext(Qt::WindowShortcut);
  addAction(actCancelar);

  tmrWait = new QTimer(this);
  tmrWait->setObjectName("tmrWait");
  tmrWait->setInterval(tiempos.Espera);
  connect(tmrWait, &QTimer::timeout, this, &TfrmAviso::tmrWaitTimer);
  tmrAutoClose = new QTimer(this);
  tmrAutoClose->setObjectName("tmrAutoClose");
  tmrAutoClose->setInterval(tiempos.Cierre);
  connect(tmrAutoClose, &QTimer::timeout, this, &TfrmAviso::tmrAutoCloseTimer);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(tiempos.Giro);
  connect(Timer2, &QTimer::timeout, this, &TfrmAviso::Timer2Timer);
  tmrWait->start();

  // FormCreate: the ring shows no percentage, an arc of a fifth.
  BCRadialProgressBar1->Valor = 20;
}

void TfrmAviso::ActualizarMensaje(const std::string& Texto) {
  // 1. The 5-second wait counts from this call.
  tmrWait->stop();
  tmrWait->start();
  // 2.
  actOk->setVisible(false);
  // 3.
  CuentaRegresiva = 1;
  const bool vacio = SoloBlancos(Texto);
  // 4.
  if (!vacio) {
    const QString texto = QString::fromStdString(Texto);
    if (lblInfo->text() != texto) {
      CuentaRegresiva = 3;
      lblInfo->setText(texto);
      if (!isVisible()) show();
    }
  }
  // 5.
  if (vacio) {
    tmrAutoClose->start();
    CuentaRegresiva = 1;
  }
  // 6.
  if (isVisible()) {
    update();
    Pie->setFocus();
  }
}

void TfrmAviso::AplicarTema() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  BGRASVGTheme1->SetImagenBoton(t.SVGFondoBoton());
  QFont fuente = lblInfo->font();
  if (!t.FuenteTexto.empty()) fuente.setFamily(QString::fromStdString(t.FuenteTexto));
  lblInfo->setFont(fuente);
  BCRadialProgressBar1->ColorLinea = t.ColorPrimario.isValid() ? t.ColorPrimario : QColor(0xec, 0x75, 0x43);
  BCRadialProgressBar1->update();
}

void TfrmAviso::actOkExecute() { close(); }

void TfrmAviso::tmrWaitTimer() {
  tmrWait->stop();
  actOk->setVisible(true);
  CuentaRegresiva = 5;
}

void TfrmAviso::tmrAutoCloseTimer() {
  actOk->setText("OK(" + QString::number(CuentaRegresiva) + ")");
  --CuentaRegresiva;
  if (CuentaRegresiva <= 0) close();
}

void TfrmAviso::Timer2Timer() { BCRadialProgressBar1->Girar(10); }

void TfrmAviso::FormShow() {
  AplicarTema();
  // Centred on the form that keeps the box.
  if (QWidget* duenio = parentWidget()) {
    const QRect g = duenio->window()->frameGeometry();
    move(g.center() - QPoint(width() / 2, height() / 2));
  }
  CuentaRegresiva = 3;
  Pie->setFocus();
  Timer2->start();
}

void TfrmAviso::closeEvent(QCloseEvent* e) {
  FormClose();
  // Hidden, not freed; a dialog's own close would go through reject, which
  // the box leaves without effect.
  QWidget::closeEvent(e);
}

void TfrmAviso::FormClose() {
  tmrWait->stop();
  Timer2->stop();
  tmrAutoClose->stop();
  lblInfo->clear();
  actOk->setText("OK");
}

void CrearAvisoCompartido(QWidget* ventana, const TTiemposAviso& tiempos) {
  delete frmAviso.data();
  frmAviso = new TfrmAviso(ventana, tiempos);
  AplicarTemaFormulario(frmAviso);
}

void ActualizarAvisoCompartido(const std::string& texto) {
  if (frmAviso.isNull()) return;
  frmAviso->ActualizarMensaje(texto);
  QCoreApplication::processEvents();
}
