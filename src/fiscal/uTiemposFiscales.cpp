#include "fiscal/uTiemposFiscales.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

TTiemposFiscales TiemposFiscales;

namespace {

thread_local int profundidadEventos = 0;

class TAtendiendo {
 public:
  TAtendiendo() { ++profundidadEventos; }
  ~TAtendiendo() { --profundidadEventos; }
  TAtendiendo(const TAtendiendo&) = delete;
  TAtendiendo& operator=(const TAtendiendo&) = delete;
};

// Input the user makes: a shortcut only comes from a key; the others count
// when they came from the window system (a program's own close or click
// passes).
bool EsEntradaDelUsuario(const QEvent& e) {
  switch (e.type()) {
    case QEvent::Shortcut: return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::Close: return e.spontaneous();
    default: return false;
  }
}

// Drops the user's input aimed outside `destino` (see PermitirEntradaFiscal).
class TFiltroEntradaFiscal : public QObject {
 public:
  using QObject::QObject;
  QPointer<QObject> destino;
  bool eventFilter(QObject* receptor, QEvent* e) override {
    if (!destino || !EsEntradaDelUsuario(*e)) return false;
    for (QObject* o = receptor; o; o = o->parent())
      if (o == destino) return false;
    return true;
  }
};

// The filter lives with the application; null once it went.
QPointer<TFiltroEntradaFiscal> filtroEntrada;

QEventLoop::ProcessEventsFlags FlagsDeEspera() {
  return filtroEntrada && filtroEntrada->destino ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
}

}  // namespace

void PermitirEntradaFiscal(QObject* destino) {
  if (!EnHiloDeAplicacion()) return;
  if (!filtroEntrada) {
    if (!destino) return;
    filtroEntrada = new TFiltroEntradaFiscal(QCoreApplication::instance());
  }
  filtroEntrada->destino = destino;
  if (destino)
    QCoreApplication::instance()->installEventFilter(filtroEntrada);
  else
    QCoreApplication::instance()->removeEventFilter(filtroEntrada);
}

bool EnHiloDeAplicacion() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void AtenderEventosFiscales() {
  if (!EnHiloDeAplicacion()) return;
  TAtendiendo atendiendo;
  QCoreApplication::processEvents(FlagsDeEspera());
}

bool AtendiendoEventosFiscales() { return profundidadEventos > 0; }

void EsperarMs(int32_t ms) {
  if (ms <= 0) return;
  if (!EnHiloDeAplicacion()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // User input waits until the printer is done, or (with a voucher's
  // status box up) only reaches that box: a click cannot start a second
  // sale, or close the screen that holds this one, mid-voucher.
  TAtendiendo atendiendo;
  QEventLoop bucle;
  QTimer::singleShot(ms, Qt::PreciseTimer, &bucle, &QEventLoop::quit);
  bucle.exec(FlagsDeEspera());
}
