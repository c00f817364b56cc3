#pragma once
// Small helpers shared by the tests.
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The machine's time zone (a TZ text such as "<-03>3", the shop's UTC-3)
// for as long as the object lives.
class ZonaHoraria {
 public:
  explicit ZonaHoraria(const char* zona) {
    const char* tz = std::getenv("TZ");
    tenia_ = tz != nullptr;
    if (tz) previa_ = tz;
    setenv("TZ", zona, 1);
    tzset();
  }
  ~ZonaHoraria() {
    if (tenia_)
      setenv("TZ", previa_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool tenia_ = false;
  std::string previa_;
};

// A moment `desplazamiento` away from now (negative: in the past), in UTC
// as "yyyy-mm-ddThh:mm:ssZ", or in the machine's local time as
// "yyyy-mm-dd hh:mm:ss": the dates of a test's rows and orders, so a test
// reads the same on any day.
std::string ISOUTCDesdeAhora(std::chrono::seconds desplazamiento);
std::string LocalDesdeAhora(std::chrono::seconds desplazamiento);

// The per-test XDG_CONFIG_HOME folder.
std::string CarpetaDePrueba();
// Whole content of a file ("" when missing).
std::string LeerArchivo(const std::string& ruta);
// Writes a whole file, replacing it.
void EscribirArchivo(const std::string& ruta, const std::string& contenido);

// A TCP port of 127.0.0.1 that was free a moment ago, taken at random from
// below the kernel's range for ports given to a bind on port 0 (so no
// socket of a test running alongside is given it meanwhile), never twice in
// a process. Nothing listens on it, so a connection to it is refused until
// someone does.
int PuertoLibre();
// A TCP socket listening on 127.0.0.1 at a port the kernel gives (written to
// `puerto`), or -1 when it cannot listen. The caller closes it.
int EscuchaLoopback(int& puerto);

// Polls `listo` until it answers true or `plazo` passes; true when it did.
// With `atenderEventos` the wait serves the main thread's Qt events (the
// calls a worker hands over with Synchronize or Queue); otherwise it sleeps
// between polls.
bool Esperar(const std::function<bool()>& listo, std::chrono::milliseconds plazo = std::chrono::seconds(20),
             bool atenderEventos = false);

// What one child of EnCopiasSimultaneas answered.
struct RespuestaCopia {
  pid_t pid;
  std::string texto;
};

// Runs `trabajo` in `copias` child processes of this test program (so they
// carry its command name), all released at the same instant, as copies of
// the program started together would be. Gathers each child's answer: the
// text `trabajo` returned (at most 64 bytes kept), "" when it threw. The
// children stay alive until every answer is in and `conTodasVivas` has run;
// then they end and are reaped. A child that dies without answering leaves
// fewer answers than copies.
std::vector<RespuestaCopia> EnCopiasSimultaneas(int copias, const std::function<std::string()>& trabajo,
                                               const std::function<void()>& conTodasVivas = {});
