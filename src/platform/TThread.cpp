#include "platform/TThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace {

// Set by the thread's very last step, the destructor of its thread-local
// objects, which runs after Qt's own end of the thread (the wake-up of
// QThread::wait). QThread::wait may return on a flag Qt reads under a lock
// the race detector cannot see; waiting for this flag too orders everything
// the thread did, Qt's end included, before the QThread is deleted.
struct AvisoDeSalida {
  std::shared_ptr<std::atomic<bool>> salio;
  ~AvisoDeSalida() {
    if (salio) salio->store(true, std::memory_order_release);
  }
};

// Once the thread has run (its run() was entered), waits the moment it takes
// to leave it for good.
void EsperarSalida(const std::atomic<bool>& salio) {
  while (!salio.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace

class TThread::Hilo final : public QThread {
 public:
  explicit Hilo(TThread* dueno) : dueno_(dueno) {}

  const std::shared_ptr<std::atomic<bool>> salio = std::make_shared<std::atomic<bool>>(false);

 protected:
  void run() override {
    thread_local AvisoDeSalida aviso;
    aviso.salio = salio;
    dueno_->Correr();
  }

 private:
  TThread* dueno_;
};

namespace {

// Serialises Synchronize and Queue calls when there is no application.
std::recursive_mutex& CerrojoSinAplicacion() {
  static std::recursive_mutex m;
  return m;
}

std::mutex mManejador;
std::function<void(std::exception_ptr)>& ManejadorErroresQueue() {
  static std::function<void(std::exception_ptr)> f;
  return f;
}

void ReportarErrorQueue(std::exception_ptr e) {
  std::function<void(std::exception_ptr)> f;
  {
    std::lock_guard<std::mutex> l(mManejador);
    f = ManejadorErroresQueue();
  }
  if (f) {
    f(e);
    return;
  }
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    qWarning("Error en una llamada diferida al hilo principal: %s", x.what());
  } catch (...) {
    qWarning("Error desconocido en una llamada diferida al hilo principal");
  }
}

// A thread that frees itself runs its destructor on its own thread, where its
// QThread cannot be waited for or deleted. Such QThreads are kept here and
// deleted by the next thread created (or never, at exit: still reachable).
struct Terminados {
  struct Terminado {
    std::unique_ptr<QThread> hilo;
    std::shared_ptr<std::atomic<bool>> salio;
  };
  std::mutex m;
  std::vector<Terminado> hilos;

  void Agregar(std::unique_ptr<QThread> h, std::shared_ptr<std::atomic<bool>> salio) {
    std::lock_guard<std::mutex> l(m);
    hilos.push_back({std::move(h), std::move(salio)});
  }
  void Liberar() {
    std::vector<Terminado> listos;
    {
      std::lock_guard<std::mutex> l(m);
      listos.swap(hilos);
    }
    for (auto& t : listos) {
      t.hilo->wait();  // returns as soon as run() has unwound
      EsperarSalida(*t.salio);
    }
  }
};

Terminados& HilosTerminados() {
  static auto* t = new Terminados;  // never destroyed: threads may still end during exit
  return *t;
}

// The threads EsperarLiberados waits for: started with FreeOnTerminate set
// and not yet freed.
struct Liberables {
  std::mutex m;
  std::condition_variable cv;
  int64_t enCurso = 0;

  void Sumar() {
    std::lock_guard<std::mutex> l(m);
    ++enCurso;
  }
  void Restar() {
    std::lock_guard<std::mutex> l(m);
    --enCurso;
    cv.notify_all();
  }
};

Liberables& HilosLiberables() {
  static auto* l = new Liberables;  // never destroyed, as above
  return *l;
}

}  // namespace

TThread::TThread(bool CreateSuspended, uint32_t StackSize) : hilo_(std::make_unique<Hilo>(this)) {
  HilosTerminados().Liberar();
  if (StackSize > 0) hilo_->setStackSize(StackSize);
}

TThread::~TThread() {
  if (QThread::currentThread() == hilo_.get()) {
    // Freed on its own thread (FreeOnTerminate): the QThread must outlive run().
    std::shared_ptr<std::atomic<bool>> salio = hilo_->salio;
    HilosTerminados().Agregar(std::move(hilo_), std::move(salio));
    return;
  }
  if (started_.load()) TerminarYEsperar();
}

void TThread::Start() {
  if (started_.exchange(true)) return;
  if (FreeOnTerminate.load()) {
    liberable_ = true;
    HilosLiberables().Sumar();
  }
  hilo_->start();
}

void TThread::IniciarSiNoSuspendido(bool CreateSuspended) {
  if (!CreateSuspended) Start();
}

void TThread::Terminate() {
  terminated_.store(true);
  // Under the pause's lock, so a Pausa between its check and its wait still
  // hears it.
  std::lock_guard<std::mutex> l(mPausa_);
  cvPausa_.notify_all();
}

void TThread::TerminarYEsperar() {
  Terminate();
  WaitFor();
}

bool TThread::Pausa(int32_t ms, const std::function<bool()>& detener) {
  using Reloj = std::chrono::steady_clock;
  const auto fin = Reloj::now() + std::chrono::milliseconds(std::max<int32_t>(ms, 0));
  for (;;) {
    if (Terminated()) return true;
    if (detener && detener()) return true;
    const auto ahora = Reloj::now();
    if (ahora >= fin) return false;
    const auto hasta = detener ? std::min(fin, ahora + std::chrono::milliseconds(kPasoPausaMs)) : fin;
    std::unique_lock<std::mutex> l(mPausa_);
    if (Terminated()) return true;
    cvPausa_.wait_until(l, hasta);
  }
}

void TThread::WaitFor() {
  if (QThread::currentThread() == hilo_.get()) {
    // Its own destructor, when it frees itself, has nothing left to wait for.
    if (finished_.load()) return;
    throw Exception("Un hilo no puede esperar su propia terminación");
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    hilo_->wait();
  } else {
    // On the main thread: serve the calls workers post to it while waiting,
    // and nothing else (no user input, no timers), as the thread may be one
    // of those waiting for such a call.
    while (!hilo_->wait(QDeadlineTimer(5))) QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
  }
  // Pairs with the store at the end of the run: everything the thread did is
  // visible here, also to tools that cannot see inside Qt's own wait. A
  // thread that ran also waits for its last step (see AvisoDeSalida).
  if (finished_.load(std::memory_order_acquire)) EsperarSalida(*hilo_->salio);
}

void TThread::SetOnTerminate(std::function<void(TThread*)> manejador) {
  std::lock_guard<std::mutex> l(mOnTerminate_);
  onTerminate_ = std::move(manejador);
}

void TThread::Correr() {
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      fatalException_ = std::current_exception();
    }
  }
  const bool liberar = FreeOnTerminate.load();
  bool hayManejador;
  {
    std::lock_guard<std::mutex> l(mOnTerminate_);
    hayManejador = static_cast<bool>(onTerminate_);
  }
  if (hayManejador) {
    try {
      Synchronize([this] {
        std::function<void(TThread*)> f;
        {
          std::lock_guard<std::mutex> l(mOnTerminate_);
          f = onTerminate_;
        }
        if (f) f(this);
      });
    } catch (...) {
      if (!fatalException_) fatalException_ = std::current_exception();
    }
  }
  // Read before the end is published: an owner may delete the object then.
  const bool contado = liberable_;
  finished_.store(true, std::memory_order_release);
  if (liberar) delete this;
  if (contado) HilosLiberables().Restar();
}

void TThread::EsperarLiberados() {
  Liberables& h = HilosLiberables();
  QCoreApplication* app = QCoreApplication::instance();
  const bool principal = app != nullptr && QThread::currentThread() == app->thread();
  std::unique_lock<std::mutex> l(h.m);
  while (h.enCurso > 0) {
    if (!principal) {
      h.cv.wait(l);
      continue;
    }
    // The main thread serves the calls the ending threads post to it, as
    // WaitFor does.
    h.cv.wait_for(l, std::chrono::milliseconds(5));
    l.unlock();
    QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    l.lock();
  }
}

bool TThread::EsHiloPrincipal() {
  QCoreApplication* app = QCoreApplication::instance();
  return app == nullptr || QThread::currentThread() == app->thread();
}

void TThread::Synchronize(const std::function<void()>& llamada) {
  if (!llamada) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    std::lock_guard<std::recursive_mutex> l(CerrojoSinAplicacion());
    llamada();
    return;
  }
  if (QThread::currentThread() == app->thread()) {
    llamada();
    return;
  }
  std::exception_ptr error;
  // The worker's writes before the call are ordered before it (enviada), and
  // the call's effects before the worker goes on (hecha), also for tools that
  // cannot see inside Qt's blocking connection.
  std::atomic<bool> hecha{false};
  std::atomic<bool> enviada{false};
  enviada.store(true, std::memory_order_release);
  QMetaObject::invokeMethod(
      app,
      [&] {
        (void)enviada.load(std::memory_order_acquire);
        try {
          llamada();
        } catch (...) {
          error = std::current_exception();
        }
        hecha.store(true, std::memory_order_release);
      },
      Qt::BlockingQueuedConnection);
  // The application can go away with the call still posted: the wait then
  // ends without the call having run.
  if (!hecha.load(std::memory_order_acquire))
    throw Exception("La aplicación terminó antes de atender una llamada del hilo");
  if (error) std::rethrow_exception(error);
}

void TThread::Queue(std::function<void()> llamada) {
  if (!llamada) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    std::lock_guard<std::recursive_mutex> l(CerrojoSinAplicacion());
    try {
      llamada();
    } catch (...) {
      ReportarErrorQueue(std::current_exception());
    }
    return;
  }
  // An exception must not cross Qt's event loop: it is caught here.
  QMetaObject::invokeMethod(
      app,
      [f = std::move(llamada)] {
        try {
          f();
        } catch (...) {
          ReportarErrorQueue(std::current_exception());
        }
      },
      Qt::QueuedConnection);
}

void TThread::SetManejadorErroresQueue(std::function<void(std::exception_ptr)> manejador) {
  std::lock_guard<std::mutex> l(mManejador);
  ManejadorErroresQueue() = std::move(manejador);
}
