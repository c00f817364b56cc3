#pragma once
// Locks that say what they guard. Under clang these macros are its
// thread-safety attributes, and -Wthread-safety reports a guarded value read
// or written without its lock held; under other compilers they are empty.
//
//   GUARDED_BY(b)    on a field or global: read and written only holding b
//   REQUIRES(b)      on a function: its caller holds b
//   ACQUIRE/RELEASE  on a function that takes or gives back a lock
//   CAPABILITY       on a lock type; SCOPED_CAPABILITY on its guard
//
// std::recursive_mutex carries no attributes in libstdc++, so the
// process-wide locks are TBloqueoRecursivo (the same lock, annotated) and are
// held through TGuardaBloqueo. The analysis does not know that a recursive
// lock may be taken twice: a function that already holds one says so with
// REQUIRES rather than taking it again in the same body.
#include <mutex>

#if defined(__clang__)
#define KESTROVA_ATRIBUTO_HILOS(x) __attribute__((x))
#else
#define KESTROVA_ATRIBUTO_HILOS(x)
#endif

#define CAPABILITY(x) KESTROVA_ATRIBUTO_HILOS(capability(x))
#define SCOPED_CAPABILITY KESTROVA_ATRIBUTO_HILOS(scoped_lockable)
#define GUARDED_BY(x) KESTROVA_ATRIBUTO_HILOS(guarded_by(x))
#define PT_GUARDED_BY(x) KESTROVA_ATRIBUTO_HILOS(pt_guarded_by(x))
#define REQUIRES(...) KESTROVA_ATRIBUTO_HILOS(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) KESTROVA_ATRIBUTO_HILOS(acquire_capability(__VA_ARGS__))
#define RELEASE(...) KESTROVA_ATRIBUTO_HILOS(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) KESTROVA_ATRIBUTO_HILOS(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) KESTROVA_ATRIBUTO_HILOS(locks_excluded(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS KESTROVA_ATRIBUTO_HILOS(no_thread_safety_analysis)

// A recursive mutex the analysis knows: the thread that holds it may take it
// again (each lock matched by one unlock).
class CAPABILITY("mutex") TBloqueoRecursivo {
 public:
  TBloqueoRecursivo() = default;
  TBloqueoRecursivo(const TBloqueoRecursivo&) = delete;
  TBloqueoRecursivo& operator=(const TBloqueoRecursivo&) = delete;

  void lock() ACQUIRE() { m_.lock(); }
  void unlock() RELEASE() { m_.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return m_.try_lock(); }

 private:
  std::recursive_mutex m_;
};

// Holds a TBloqueoRecursivo from its construction to the end of its scope.
class SCOPED_CAPABILITY TGuardaBloqueo {
 public:
  explicit TGuardaBloqueo(TBloqueoRecursivo& b) ACQUIRE(b) : b_(b) { b_.lock(); }
  ~TGuardaBloqueo() RELEASE() { b_.unlock(); }
  TGuardaBloqueo(const TGuardaBloqueo&) = delete;
  TGuardaBloqueo& operator=(const TGuardaBloqueo&) = delete;

 private:
  TBloqueoRecursivo& b_;
};
