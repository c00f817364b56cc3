#include "ui/ukeyboard.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "core/uArchivoConfiguracion.h"
#include "ui/KestrovaLiteGlobales.h"
#include "ui/uControlesSVG.h"

namespace {

// The window belongs to the form of the control that opened it, so it goes
// with that form at the latest.
QPointer<TfrmKeyboard>& Abierto() {
  static QPointer<TfrmKeyboard> teclado;
  return teclado;
}

constexpr const char* kFilas[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKLÑ", "ZXCVBNM,.-"};

}  // namespace

TfrmKeyboard::TfrmKeyboard(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmKeyboard");
  setWindowTitle("Teclado");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setMinimumSize(650, 250);
  resize(std::max<int>(650, KeyboardWidth), std::max<int>(250, KeyboardHeight));
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x1A, 0x1A, 0x1A));
  setPalette(p);
  setAutoFillBackground(true);

  auto* rejilla = new QGridLayout(this);
  rejilla->setContentsMargins(6, 6, 6, 6);
  rejilla->setSpacing(4);
  auto tecla = [this](const QString& texto) {
    auto* b = new TBotonBC(this);
    b->setText(texto);
    b->setFocusPolicy(Qt::NoFocus);
    b->EstadoNormal.Fondo = QColor(0x3A, 0x3A, 0x3A);
    b->EstadoNormal.AltoFuente = 18;
    b->EstadoHover = b->EstadoNormal;
    b->EstadoHover.Fondo = QColor(0x55, 0x55, 0x55);
    b->EstadoPresionado = b->EstadoHover;
    b->EstadoPresionado.Fondo = QColor(0x77, 0x77, 0x77);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(b, &QAbstractButton::clicked, this, [this, texto] { Pulsar(texto == "ESPACIO" ? " " : texto); });
    return b;
  };
  int fila = 0;
  for (const char* letras : kFilas) {
    const QString s = QString::fromUtf8(letras);
    for (int i = 0; i < s.size(); ++i) rejilla->addWidget(tecla(s.mid(i, 1)), fila, i);
    ++fila;
  }
  rejilla->addWidget(tecla("ESPACIO"), fila, 0, 1, 8);
  rejilla->addWidget(tecla("<-"), fila, 8, 1, 2);
}

void TfrmKeyboard::Pulsar(const QString& tecla) {
  if (!Edit) return;
  if (tecla == "<-")
    Edit->backspace();
  else
    Edit->insert(tecla);
}

void TfrmKeyboard::closeEvent(QCloseEvent* e) {
  GuardarValorConfigLite("KeyboardWidth", std::to_string(width()));
  GuardarValorConfigLite("KeyboardHeight", std::to_string(height()));
  KeyboardWidth = width();
  KeyboardHeight = height();
  QWidget::closeEvent(e);
}

TfrmKeyboard* TecladoAbierto() { return Abierto().data(); }

TfrmKeyboard* AbrirTeclado(QWidget* control, QLineEdit* edit) {
  // 1. The previous window goes first.
  delete Abierto().data();
  auto* t = new TfrmKeyboard(control ? control->window() : nullptr);
  Abierto() = t;
  t->Edit = edit;
  // 2.
  t->show();
  // 3. Centred under the control, never past the screen's left edge.
  if (control) {
    const QPoint p = control->mapToGlobal(QPoint((control->width() - int(KeyboardWidth)) / 2, 0));
    const int top = control->mapToGlobal(QPoint(0, 0)).y() + control->height();
    t->move(std::max(0, p.x()), top);
  }
  return t;
}

void DirigirTeclado(QLineEdit* edit) {
  if (TfrmKeyboard* t = TecladoAbierto()) t->Edit = edit;
}
