#include "ui/uOnboarding.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

bool ControlVisibleEnRecorrido(const QWidget* control) {
  if (control == nullptr) return false;
  for (const QWidget* w = control; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    const bool pagina = qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
    if (w->isHidden() && !pagina) return false;
  }
  return true;
}

void TOnboardingList::AgregarPaso(const std::string& texto, QWidget* control, bool posDerecha, bool posArriba,
                                  QObject* referencia) {
  if (control == nullptr || !ControlVisibleEnRecorrido(control)) return;
  Agregar(std::make_unique<TOnboardingStep>(texto, control, posDerecha, posArriba, referencia, ""));
}

void TOnboardingList::Agregar(std::unique_ptr<TOnboardingStep> paso) { pasos_.push_back(std::move(paso)); }

TUbicacionRecorrido UbicarCajaRecorrido(QPoint control, QSize tamanioControl, QSize caja, const QRect& pantalla,
                                        bool posDerecha, bool posArriba) {
  TUbicacionRecorrido u;
  // 6. Directly under the control.
  u.Posicion = QPoint(control.x(), control.y() + tamanioControl.height());
  // 7.
  if (u.Posicion.y() + caja.height() > pantalla.y() + pantalla.height() || posArriba) {
    u.Posicion.setY(control.y() - caja.height());
    u.Arriba = true;
  }
  // 8.
  if (u.Posicion.x() + caja.width() > pantalla.x() + pantalla.width() || posDerecha) {
    u.Posicion.setX(control.x() - caja.width() + tamanioControl.width());
    u.Derecha = true;
  }
  return u;
}

TfrmOnboarding::TfrmOnboarding(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmOnboarding");
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(362, 159);
  setStyleSheet("#frmOnboarding, #pnlContainer { background-color: white; } QLabel { color: black; }");
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  pnlContainer = new QWidget(this);
  pnlContainer->setObjectName("pnlContainer");
  pnlContainer->setAttribute(Qt::WA_StyledBackground);
  capas->addWidget(pnlContainer);
  auto* capa = new QVBoxLayout(pnlContainer);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  const auto flecha = [this](const char* nombre, const char* texto) {
    auto* l = new QLabel(QString::fromUtf8(texto), pnlContainer);
    l->setObjectName(nombre);
    l->setAutoFillBackground(true);
    l->setContentsMargins(10, 0, 10, 0);
    QFont f = l->font();
    f.setPixelSize(18);
    f.setBold(true);
    l->setFont(f);
    return l;
  };
  lblTop = flecha("lblTop", "↑");
  capa->addWidget(lblTop);
  lblTexto = new QLabel(pnlContainer);
  lblTexto->setObjectName("lblTexto");
  lblTexto->setWordWrap(true);
  lblTexto->setContentsMargins(10, 10, 10, 10);
  lblTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  capa->addWidget(lblTexto, 1);
  lblBottom = flecha("lblBottom", "↓");
  capa->addWidget(lblBottom);
  Panel1 = new QWidget(pnlContainer);
  Panel1->setObjectName("Panel1");
  auto* botones = new QHBoxLayout(Panel1);
  botones->setContentsMargins(8, 4, 8, 8);
  btnSaltar = new QPushButton("Saltar", Panel1);
  btnSaltar->setObjectName("btnSaltar");
  btnAnterior = new QPushButton(QString::fromUtf8("← Anterior"), Panel1);
  btnAnterior->setObjectName("btnAnterior");
  btnSiguiente = new QPushButton(QString::fromUtf8("Siguiente →"), Panel1);
  btnSiguiente->setObjectName("btnSiguiente");
  botones->addWidget(btnSaltar);
  botones->addStretch(1);
  botones->addWidget(btnAnterior);
  botones->addWidget(btnSiguiente);
  capa->addWidget(Panel1);
  connect(btnSaltar, &QPushButton::clicked, this, &TfrmOnboarding::btnSaltarClick);
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
  connect(btnAnterior, &QPushButton::clicked, this, &TfrmOnboarding::btnAnteriorClick);
  connect(btnSiguiente, &QPushButton::clicked, this, &TfrmOnboarding::btnSiguienteClick);
}

TfrmOnboarding::~TfrmOnboarding() {
  if (LiberarPasos) delete Pasos;
}

QRect TfrmOnboarding::Pantalla() const {
  if (!AreaPantalla.isEmpty()) return AreaPantalla;
  const QWidget* duenio = parentWidget();
  QScreen* s = duenio != nullptr ? duenio->screen() : QGuiApplication::primaryScreen();
  return s != nullptr ? s->geometry() : QRect(0, 0, 1920, 1080);
}

void TfrmOnboarding::MostrarPaso() {
  if (Pasos == nullptr || PasoActual < 0 || PasoActual >= Pasos->Count()) {
    close();
    return;
  }
  // 1.
  TOnboardingStep& paso = (*Pasos)[PasoActual];
  QWidget* control = paso.Control.data();
  // 2. A step whose control is gone or hidden is passed over.
  if (control == nullptr || !ControlVisibleEnRecorrido(control)) {
    if (PasoActual < Pasos->Count() - 1) return btnSiguienteClick();
    close();
    return;
  }
  // 3.
  if (OnCambioPaso) OnCambioPaso(*this);
  // 4.
  const QPoint p = control->mapToGlobal(QPoint(0, 0));
  // 5.
  lblTexto->setText(QString::fromStdString(paso.Texto) + "\n" + QString::number(PasoActual + 1) + " de " +
                    QString::number(Pasos->Count()));
  // 6. to 8.
  const TUbicacionRecorrido u =
      UbicarCajaRecorrido(p, control->size(), size(), Pantalla(), paso.PosDerecha, paso.PosArriba);
  move(u.Posicion);
  lblTop->setVisible(!u.Arriba);
  lblBottom->setVisible(u.Arriba);
  const Qt::Alignment lado = (u.Derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  lblTop->setAlignment(lado);
  lblBottom->setAlignment(lado);
  // 9.
  ActualizarBotones();
  show();
  raise();
  // 10.
  if (control->focusPolicy() != Qt::NoFocus && control->isEnabled()) control->setFocus();
}

void TfrmOnboarding::ActualizarBotones() {
  const int total = Pasos != nullptr ? Pasos->Count() : 0;
  btnAnterior->setEnabled(PasoActual != 0);
  btnSiguiente->setEnabled(PasoActual < total - 1);
  btnSaltar->setText(btnSiguiente->isEnabled() ? "Saltar" : "Listo");
}

void TfrmOnboarding::btnSiguienteClick() {
  if (Pasos == nullptr || PasoActual >= Pasos->Count() - 1) return;
  ++PasoActual;
  MostrarPaso();
}

void TfrmOnboarding::btnAnteriorClick() {
  if (PasoActual <= 0) return;
  --PasoActual;
  MostrarPaso();
}

void TfrmOnboarding::btnSaltarClick() { close(); }

bool TfrmOnboarding::eventFilter(QObject* objeto, QEvent* evento) {
  const auto t = evento->type();
  if ((t == QEvent::ShortcutOverride || t == QEvent::KeyPress) && isVisible() &&
      static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
    // Taken before any shortcut of the screen (its own Escape) sees it.
    evento->accept();
    if (t == QEvent::KeyPress) close();
    return true;
  }
  return TfrmBase::eventFilter(objeto, evento);
}
