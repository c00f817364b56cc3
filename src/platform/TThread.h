#pragma once
// A worker thread: derive, override Execute(), create, Start().
//
// Execute() runs on a new thread (a QThread). It should poll Terminated() and
// return soon once it is set. Results reach the main (application) thread
// through Synchronize (blocking) or Queue (not blocking).
//
// Creation: C++ runs a base constructor before the derived object exists, so
// the base can never start the thread itself (Execute would not yet be the
// derived one). A thread created suspended is started by its creator with
// Start(); a class that takes CreateSuspended ends its own constructor with
// IniciarSiNoSuspendido(CreateSuspended).
//
// Running: a loop in Execute checks Terminated() and sleeps with Pausa(),
// which Terminate() cuts short at once.
//
// Ending: after Execute returns (or throws: the exception is kept in
// FatalException), the OnTerminate handler, when set, runs on the main thread
// through Synchronize; then Finished() becomes true; then, with
// FreeOnTerminate set, the object deletes itself on its own thread — the
// owner must not touch it after Start() (EsperarLiberados waits for such
// threads). Otherwise the owner deletes it; the destructor of a running
// thread sets Terminated and waits for it. A derived class whose Execute uses
// the derived class's own members must stop the run itself before they go:
// its destructor calls TerminarYEsperar() first.
//
// The main thread is the thread of the QCoreApplication, whose event loop
// must be running (or be pumped) for Synchronize and Queue to be served.
// Without any QCoreApplication (command-line tools, some tests) there is no
// main thread to hand work to: Synchronize and Queue then run the call at
// once on the calling thread, under one process-wide lock, so such calls are
// still serialised with each other.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TThread {
 public:
  explicit TThread(bool CreateSuspended, uint32_t StackSize = 0);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts Execute on the new thread; once only (a second call is ignored).
  void Start();
  // Asks Execute to stop: sets the flag it polls and wakes a Pausa() in
  // progress. A thread terminated before it starts skips Execute. Any thread
  // may call it, any number of times.
  void Terminate();
  // Blocks until the thread has ended (at once when it never started). On the
  // main thread it serves Synchronize and Queue calls meanwhile, so a worker
  // that synchronises cannot deadlock against it. Throws Exception when called
  // from Execute (the thread would wait for itself); from the destructor of a
  // thread that frees itself it returns at once.
  void WaitFor();
  // Terminate(), then WaitFor(): when it returns, Execute and the OnTerminate
  // handler are over. Never started: returns at once. From the destructor of
  // a thread that frees itself (where the run is already over) it returns at
  // once too, so a derived destructor may call it whichever way the object
  // goes. Throws Exception when called from Execute, as WaitFor does.
  void TerminarYEsperar();
  bool Finished() const { return finished_.load(); }
  bool Started() const { return started_.load(); }

  // The exception that escaped Execute (or OnTerminate), null if none. Read it
  // after WaitFor() or once Finished() is true; the owner re-raises it with
  // std::rethrow_exception on its own thread.
  std::exception_ptr FatalException() const { return Finished() ? fatalException_ : nullptr; }

  // Handler run on the main thread when the thread ends (see above). Setting
  // or clearing it on the main thread takes effect even while the thread is
  // ending: the handler is looked up on the main thread, just before the call.
  void SetOnTerminate(std::function<void(TThread*)> manejador);

  // Read by the thread once Execute has returned.
  std::atomic<bool> FreeOnTerminate{false};

  // Runs `llamada` on the main thread and waits for it; on the main thread it
  // runs at once. An exception thrown by it is rethrown here, in the caller.
  static void Synchronize(const std::function<void()>& llamada);
  // Posts `llamada` to run later on the main thread, in the order posted, and
  // returns at once. An exception thrown by it is handed to the handler set
  // with SetManejadorErroresQueue (by default it is written to the Qt log).
  static void Queue(std::function<void()> llamada);
  static void SetManejadorErroresQueue(std::function<void(std::exception_ptr)> manejador);
  // True on the main thread, or anywhere when there is no QCoreApplication.
  static bool EsHiloPrincipal();

  // Blocks until every thread that frees itself has ended and been freed:
  // each thread counts from a Start() made with FreeOnTerminate already set
  // until its object has been deleted (a thread that sets the flag only
  // later is not waited for). Their owners hold no pointer to wait on, so
  // this is how the end of the program, or a test, knows they are gone. On
  // the main thread it serves Synchronize and Queue calls meanwhile, as
  // WaitFor does. Never call it from the Execute of such a thread (it would
  // wait for itself).
  static void EsperarLiberados();

 protected:
  virtual void Execute() = 0;
  bool Terminated() const { return terminated_.load(); }

  // The last statement of a derived constructor that takes CreateSuspended:
  // starts the thread unless it was created suspended.
  void IniciarSiNoSuspendido(bool CreateSuspended);

  // Sleeps `ms` (nothing for 0 or less), ending early once the thread is
  // asked to stop: Terminate() wakes it at once, without polling. `detener`,
  // when given, is one more reason to end early (a flag the owner sets
  // instead of calling Terminate()); it is checked every kPasoPausaMs, on the
  // pausing thread, never under a lock of the thread. True when it ended for
  // either reason (also when one held already), false when the whole time
  // passed. Meant for Execute and what it calls; safe from any thread.
  bool Pausa(int32_t ms, const std::function<bool()>& detener = nullptr);
  static constexpr int32_t kPasoPausaMs = 20;

 private:
  class Hilo;
  void Correr();  // body of the new thread

  std::unique_ptr<Hilo> hilo_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  bool liberable_ = false;  // counted by EsperarLiberados (set by Start)
  std::mutex mPausa_;
  std::condition_variable cvPausa_;
  std::exception_ptr fatalException_;
  std::mutex mOnTerminate_;
  std::function<void(TThread*)> onTerminate_;
};
