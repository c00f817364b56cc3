#include "fiscal/uTiemposFiscales.h"

#include <QCoreApplication>
#include <QEventLoop>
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

}  // namespace

bool EnHiloDeAplicacion() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void AtenderEventosFiscales() {
  if (!EnHiloDeAplicacion()) return;
  TAtendiendo atendiendo;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool AtendiendoEventosFiscales() { return profundidadEventos > 0; }

void EsperarMs(int32_t ms) {
  if (ms <= 0) return;
  if (!EnHiloDeAplicacion()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // User input waits until the printer is done: a click cannot start a
  // second sale, or close the screen that holds this one, mid-voucher.
  TAtendiendo atendiendo;
  QEventLoop bucle;
  QTimer::singleShot(ms, Qt::PreciseTimer, &bucle, &QEventLoop::quit);
  bucle.exec(QEventLoop::ExcludeUserInputEvents);
}
