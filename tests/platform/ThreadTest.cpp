#include "platform/TThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Exception.h"
#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"

namespace {

// A thread whose Execute is a function given by the test.
class HiloDePrueba : public TThread {
 public:
  explicit HiloDePrueba(std::function<void(HiloDePrueba&)> cuerpo, std::atomic<bool>* destruido = nullptr)
      : TThread(true), cuerpo_(std::move(cuerpo)), destruido_(destruido) {}
  ~HiloDePrueba() override {
    // The body refers to this object: stop it before the members go.
    TerminarYEsperar();
    if (destruido_) destruido_->store(true);
  }
  using TThread::Pausa;
  using TThread::Terminated;

 protected:
  void Execute() override { cuerpo_(*this); }

 private:
  std::function<void(HiloDePrueba&)> cuerpo_;
  std::atomic<bool>* destruido_;
};

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { app_ = std::make_unique<AplicacionPrueba<>>(); }
  void TearDown() override {
    TThread::SetManejadorErroresQueue(nullptr);
    app_.reset();
  }

  // Runs the event loop until `hecho` holds; false if it never does (a guard
  // against hanging, not a time measurement).
  static bool Atender(const std::function<bool()>& hecho) { return Esperar(hecho, std::chrono::seconds(30), true); }

  QThread* HiloApp() const { return app_->thread(); }

  std::unique_ptr<QCoreApplication> app_;
};

TEST_F(ThreadTest, ExecuteRunsOnItsOwnThreadOnlyAfterStart) {
  std::atomic<QThread*> donde{nullptr};
  HiloDePrueba h([&](HiloDePrueba&) { donde = QThread::currentThread(); });
  EXPECT_FALSE(h.Started());
  EXPECT_EQ(donde.load(), nullptr);  // created suspended
  h.Start();
  h.Start();  // a second Start is ignored
  h.WaitFor();
  EXPECT_TRUE(h.Finished());
  ASSERT_NE(donde.load(), nullptr);
  EXPECT_NE(donde.load(), HiloApp());
  EXPECT_EQ(h.FatalException(), nullptr);

  // Never started: destroying it neither runs the body nor blocks.
  bool corrio = false;
  { HiloDePrueba nunca([&](HiloDePrueba&) { corrio = true; }); }
  EXPECT_FALSE(corrio);

  // Terminated before it starts: Execute is skipped, the thread still ends.
  HiloDePrueba cancelado([&](HiloDePrueba&) { corrio = true; });
  cancelado.Terminate();
  cancelado.Start();
  cancelado.WaitFor();
  EXPECT_TRUE(cancelado.Finished());
  EXPECT_FALSE(corrio);
}

TEST_F(ThreadTest, SynchronizeRunsOnMainThreadAndWaits) {
  std::vector<QThread*> dondeCorrio;  // touched only on the main thread
  std::atomic<int> visto{0};
  HiloDePrueba h([&](HiloDePrueba&) {
    for (int i = 1; i <= 3; ++i) {
      int valor = 0;
      TThread::Synchronize([&] {
        dondeCorrio.push_back(QThread::currentThread());
        valor = i * 10;
      });
      visto = visto + valor;  // the call has finished when Synchronize returns
    }
  });
  h.Start();
  ASSERT_TRUE(Atender([&] { return h.Finished(); }));
  ASSERT_EQ(dondeCorrio.size(), 3u);
  for (QThread* t : dondeCorrio) EXPECT_EQ(t, HiloApp());
  EXPECT_EQ(visto.load(), 60);

  // On the main thread the call runs at once.
  bool ya = false;
  TThread::Synchronize([&] { ya = true; });
  EXPECT_TRUE(ya);
}

TEST_F(ThreadTest, SynchronizeCarriesExceptionBackToWorker) {
  std::string mensaje;
  HiloDePrueba h([&](HiloDePrueba&) {
    try {
      TThread::Synchronize([] { throw Exception("falla en el hilo principal"); });
    } catch (const Exception& e) {
      mensaje = e.Message();
    }
    TThread::Synchronize([] { throw std::out_of_range("sin capturar"); });
  });
  h.Start();
  ASSERT_TRUE(Atender([&] { return h.Finished(); }));
  EXPECT_EQ(mensaje, "falla en el hilo principal");
  // The second one escaped Execute and is kept for the owner.
  ASSERT_NE(h.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(h.FatalException()), std::out_of_range);
}

TEST_F(ThreadTest, FatalExceptionKeepsWhatEscapedExecute) {
  HiloDePrueba h([](HiloDePrueba&) { throw Exception("Error al conectar"); });
  h.Start();
  h.WaitFor();
  ASSERT_NE(h.FatalException(), nullptr);
  try {
    std::rethrow_exception(h.FatalException());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error al conectar");
  }
}

TEST_F(ThreadTest, QueueDoesNotBlockAndKeepsOrder) {
  constexpr int kLlamadas = 200;
  std::vector<int> orden;  // touched only on the main thread
  std::vector<QThread*> donde;
  std::promise<void> encolado;
  HiloDePrueba h([&](HiloDePrueba&) {
    for (int i = 0; i < kLlamadas; ++i)
      TThread::Queue([&, i] {
        orden.push_back(i);
        donde.push_back(QThread::currentThread());
      });
    encolado.set_value();
  });
  h.Start();
  // The main thread serves nothing while it waits here: if Queue blocked,
  // the worker could never finish queueing.
  ASSERT_EQ(encolado.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(orden.empty());
  ASSERT_TRUE(Atender([&] { return orden.size() == kLlamadas; }));
  for (int i = 0; i < kLlamadas; ++i) ASSERT_EQ(orden[i], i);
  for (QThread* t : donde) ASSERT_EQ(t, HiloApp());

  // Posted from the main thread too it runs later, not inside Queue.
  bool corrio = false;
  TThread::Queue([&] { corrio = true; });
  EXPECT_FALSE(corrio);
  ASSERT_TRUE(Atender([&] { return corrio; }));
}

TEST_F(ThreadTest, QueueHandsExceptionToHandler) {
  std::string recibido;
  TThread::SetManejadorErroresQueue([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& x) {
      recibido = x.Message();
    }
  });
  bool siguienteCorrio = false;
  TThread::Queue([] { throw Exception("No se pudo mostrar"); });
  TThread::Queue([&] { siguienteCorrio = true; });
  ASSERT_TRUE(Atender([&] { return siguienteCorrio; }));
  EXPECT_EQ(recibido, "No se pudo mostrar");
}

TEST_F(ThreadTest, TerminateStopsPollingLoopAndDestructorWaits) {
  std::atomic<bool> dentro{false}, salio{false};
  auto cuerpo = [&](HiloDePrueba& self) {
    dentro = true;
    while (!self.Terminated()) QThread::msleep(1);
    salio = true;
  };
  HiloDePrueba h(cuerpo);
  h.Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  EXPECT_FALSE(h.Finished());
  h.Terminate();
  h.WaitFor();
  EXPECT_TRUE(salio.load());
  EXPECT_TRUE(h.Finished());

  // Destroying a running thread terminates it and waits for it to end.
  dentro = salio = false;
  auto otro = std::make_unique<HiloDePrueba>(cuerpo);
  otro->Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  otro.reset();
  EXPECT_TRUE(salio.load());
}

TEST_F(ThreadTest, WaitForOnMainThreadServesSynchronizeAndOnTerminate) {
  // No event loop runs here but WaitFor's own: the worker's Synchronize and
  // the OnTerminate handler must still be served, or this never returns.
  int enPrincipal = 0;
  QThread* dondeOnTerminate = nullptr;
  HiloDePrueba h([&](HiloDePrueba&) { TThread::Synchronize([&] { ++enPrincipal; }); });
  h.SetOnTerminate([&](TThread* t) {
    EXPECT_EQ(t, &h);
    EXPECT_FALSE(t->Finished());  // runs before the thread counts as finished
    dondeOnTerminate = QThread::currentThread();
  });
  h.Start();
  h.WaitFor();
  EXPECT_EQ(enPrincipal, 1);
  EXPECT_EQ(dondeOnTerminate, HiloApp());
}

TEST_F(ThreadTest, OnTerminateClearedBeforeTheEndIsNotCalled) {
  std::atomic<bool> dentro{false};
  bool llamado = false;
  HiloDePrueba h([&](HiloDePrueba& self) {
    dentro = true;
    while (!self.Terminated()) QThread::msleep(1);
  });
  h.SetOnTerminate([&](TThread*) { llamado = true; });
  h.Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  h.SetOnTerminate(nullptr);
  h.Terminate();
  h.WaitFor();
  EXPECT_FALSE(llamado);
}

TEST_F(ThreadTest, FreeOnTerminateDeletesAfterOnTerminate) {
  std::atomic<bool> destruido{false};
  bool destruidoAlTerminar = true;
  QThread* dondeOnTerminate = nullptr;
  auto* h = new HiloDePrueba([](HiloDePrueba&) {}, &destruido);
  h->FreeOnTerminate = true;
  h->SetOnTerminate([&](TThread*) {
    destruidoAlTerminar = destruido.load();
    dondeOnTerminate = QThread::currentThread();
  });
  h->Start();  // from here on the thread owns itself
  ASSERT_TRUE(Atender([&] { return destruido.load(); }));
  EXPECT_FALSE(destruidoAlTerminar);
  EXPECT_EQ(dondeOnTerminate, HiloApp());

  // Many self-freeing threads at once; ASan reports whatever they leave.
  constexpr int kHilos = 20;
  std::vector<std::atomic<bool>> flags(kHilos);
  for (int i = 0; i < kHilos; ++i) {
    auto* x = new HiloDePrueba([&](HiloDePrueba&) { TThread::Synchronize([] {}); }, &flags[i]);
    x->FreeOnTerminate = true;
    x->Start();
  }
  ASSERT_TRUE(Atender([&] {
    int n = 0;
    for (auto& f : flags) n += f.load();
    return n == kHilos;
  }));
}

TEST_F(ThreadTest, PausaEndsWhenAskedToStopAndOnlyThen) {
  // Asked to stop in the middle of an hour's pause, the thread ends at once:
  // it never sleeps the hour out.
  std::atomic<bool> dentro{false};
  std::atomic<int> resultado{-1};
  HiloDePrueba h([&](HiloDePrueba& self) {
    dentro = true;
    resultado = self.Pausa(3600 * 1000);
  });
  h.Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  h.Terminate();
  ASSERT_TRUE(Atender([&] { return h.Finished(); }));
  EXPECT_EQ(resultado.load(), 1);
  // Already asked to stop: any later pause returns at once, early.
  EXPECT_TRUE(h.Pausa(3600 * 1000));

  // Not asked to stop: the whole time passes and the pause says so.
  HiloDePrueba libre([](HiloDePrueba&) {});
  EXPECT_FALSE(libre.Pausa(0));
  EXPECT_FALSE(libre.Pausa(-5));
  EXPECT_FALSE(libre.Pausa(2));
  EXPECT_FALSE(libre.Pausa(2, [] { return false; }));

  // A stop flag of the owner's ends it too, without Terminate().
  std::atomic<bool> alto{false};
  dentro = false;
  resultado = -1;
  HiloDePrueba conFlag([&](HiloDePrueba& self) {
    dentro = true;
    resultado = self.Pausa(3600 * 1000, [&] { return alto.load(); });
  });
  conFlag.Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  alto = true;
  ASSERT_TRUE(Atender([&] { return conFlag.Finished(); }));
  EXPECT_EQ(resultado.load(), 1);
  EXPECT_FALSE(conFlag.Terminated());
}

TEST_F(ThreadTest, TerminarYEsperarEndsTheRunBeforeReturning) {
  std::atomic<bool> dentro{false}, salio{false};
  HiloDePrueba h([&](HiloDePrueba& self) {
    dentro = true;
    while (!self.Pausa(3600 * 1000)) {
    }
    TThread::Synchronize([] {});  // served by the wait on the main thread
    salio = true;
  });
  h.Start();
  ASSERT_TRUE(Atender([&] { return dentro.load(); }));
  h.TerminarYEsperar();
  EXPECT_TRUE(salio.load());
  EXPECT_TRUE(h.Finished());
  EXPECT_EQ(h.FatalException(), nullptr);

  // Never started: nothing to wait for.
  HiloDePrueba nunca([](HiloDePrueba&) {});
  nunca.TerminarYEsperar();
  EXPECT_FALSE(nunca.Started());

  // From its own run it would wait for itself: refused.
  HiloDePrueba propio([](HiloDePrueba& self) { self.TerminarYEsperar(); });
  propio.Start();
  propio.WaitFor();
  ASSERT_NE(propio.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(propio.FatalException()), Exception);
}

TEST_F(ThreadTest, EsperarLiberadosWaitsUntilSelfFreeingThreadsAreGone) {
  constexpr int kHilos = 8;
  std::vector<std::atomic<bool>> destruidos(kHilos);
  std::atomic<bool> soltar{false};
  for (int i = 0; i < kHilos; ++i) {
    auto* x = new HiloDePrueba(
        [&](HiloDePrueba& self) {
          while (!soltar.load()) self.Pausa(1);
          TThread::Synchronize([] {});  // needs the main thread while it waits
        },
        &destruidos[i]);
    x->FreeOnTerminate = true;
    x->Start();
  }
  // A thread its owner holds is not waited for: it runs on meanwhile.
  std::atomic<bool> propioDentro{false};
  HiloDePrueba propio([&](HiloDePrueba& self) {
    propioDentro = true;
    self.Pausa(3600 * 1000);
  });
  propio.Start();
  ASSERT_TRUE(Atender([&] { return propioDentro.load(); }));

  std::thread soltador([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    soltar = true;
  });
  TThread::EsperarLiberados();
  soltador.join();
  for (int i = 0; i < kHilos; ++i) EXPECT_TRUE(destruidos[i].load()) << i;
  EXPECT_FALSE(propio.Finished());

  // With none left it returns at once.
  TThread::EsperarLiberados();
}

// Without any QCoreApplication there is no main thread to hand work to: the
// calls run on the calling thread, one at a time.
TEST(ThreadSinAplicacionTest, SynchronizeRunsInPlaceSerialised) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  long contador = 0;  // not atomic: only the process-wide lock protects it
  std::atomic<int> enCurso{0}, maximo{0};
  auto cuerpo = [&](HiloDePrueba&) {
    for (int i = 0; i < 500; ++i) {
      TThread::Synchronize([&] {
        int ahora = ++enCurso;
        if (ahora > maximo) maximo = ahora;
        ++contador;
        --enCurso;
      });
      TThread::Queue([&] { ++contador; });
    }
  };
  HiloDePrueba a(cuerpo), b(cuerpo);
  a.Start();
  b.Start();
  a.WaitFor();
  b.WaitFor();
  EXPECT_EQ(contador, 2000);
  EXPECT_EQ(maximo.load(), 1);
  EXPECT_TRUE(TThread::EsHiloPrincipal());
  EXPECT_THROW(TThread::Synchronize([] { throw Exception("x"); }), Exception);
}

TEST(ThreadSinAplicacionTest, EsperarLiberadosBlocksUntilTheLastIsFreed) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  std::atomic<bool> destruido{false};
  std::atomic<bool> soltar{false};
  auto* x = new HiloDePrueba(
      [&](HiloDePrueba& self) {
        while (!soltar.load()) self.Pausa(1);
      },
      &destruido);
  x->FreeOnTerminate = true;
  x->Start();
  std::thread soltador([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    soltar = true;
  });
  TThread::EsperarLiberados();
  soltador.join();
  EXPECT_TRUE(destruido.load());
}

}  // namespace
