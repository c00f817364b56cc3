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
// Start(); a class built with CreateSuspended = false calls Start() as the
// last statement of its own constructor.
//
// Ending: after Execute returns (or throws: the exception is kept in
// FatalException), the OnTerminate handler, when set, runs on the main thread
// through Synchronize; then Finished() becomes true; then, with
// FreeOnTerminate set, the object deletes itself on its own thread — the
// owner must not touch it after Start(). Otherwise the owner deletes it; the
// destructor of a running thread sets Terminated and waits for it. A derived
// class whose Execute uses the derived class's own members must do that
// itself (Terminate(); WaitFor();) in its destructor, before they go.
//
// The main thread is the thread of the QCoreApplication, whose event loop
// must be running (or be pumped) for Synchronize and Queue to be served.
// Without any QCoreApplication (command-line tools, some tests) there is no
// main thread to hand work to: Synchronize and Queue then run the call at
// once on the calling thread, under one process-wide lock, so such calls are
// still serialised with each other.
#include <atomic>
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
  // Asks Execute to stop: sets the flag it polls. A thread terminated before
  // it starts skips Execute.
  void Terminate() { terminated_.store(true); }
  // Blocks until the thread has ended (at once when it never started). On the
  // main thread it serves Synchronize and Queue calls meanwhile, so a worker
  // that synchronises cannot deadlock against it. Throws Exception when called
  // from Execute (the thread would wait for itself); from the destructor of a
  // thread that frees itself it returns at once.
  void WaitFor();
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

 protected:
  virtual void Execute() = 0;
  bool Terminated() const { return terminated_.load(); }

 private:
  class Hilo;
  void Correr();  // body of the new thread

  std::unique_ptr<Hilo> hilo_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::exception_ptr fatalException_;
  std::mutex mOnTerminate_;
  std::function<void(TThread*)> onTerminate_;
};
