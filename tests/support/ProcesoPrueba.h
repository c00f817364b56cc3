#pragma once
// Child processes of the tests (the cloud stand-in, the echo server, socat,
// openssl): start, wait for what they print, stop by process id.
#include <sys/types.h>

#include <spawn.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Starts args[0] (looked up in PATH) with the arguments and the file actions
// (may be null), in a process group of its own and killed when the test
// process dies. The process id, or -1 when it could not be started.
pid_t LanzarProceso(std::vector<std::string> args, const posix_spawn_file_actions_t* acciones);

// Runs a program to its end, stdin and output on /dev/null. Its exit status;
// -1 when it could not be started or was killed.
int EjecutarPrograma(std::vector<std::string> args);

// Reads from `fd` until `completo` says yes for what was read, the other
// end closes, or `plazo` passes. What was read.
std::string LeerSalidaHasta(int fd, const std::function<bool(const std::string&)>& completo,
                            std::chrono::milliseconds plazo);

// The number n of the first "<clave> n" in `texto` once its line is complete;
// 0 before that.
int ValorDeLinea(const std::string& texto, const std::string& clave);

// Stops the process and its process group: SIGTERM, then SIGKILL when it
// has not ended within three seconds; reaps it and sets `pid` to -1.
// Nothing when `pid` <= 0.
void TerminarProceso(pid_t& pid);

// A server of the tests (a Python script that prints "PUERTO <n>" once it
// listens on 127.0.0.1): started with stdin on /dev/null, its port read
// within ten seconds, stopped when the object goes away. Throws
// std::runtime_error when it cannot be started or names no port.
class ServidorDePrueba {
 public:
  explicit ServidorDePrueba(std::vector<std::string> args);
  ~ServidorDePrueba() { TerminarProceso(pid_); }
  ServidorDePrueba(const ServidorDePrueba&) = delete;
  ServidorDePrueba& operator=(const ServidorDePrueba&) = delete;

  int Puerto() const { return puerto_; }

 private:
  pid_t pid_ = -1;
  int puerto_ = 0;
};

// The echo server of tests/support (servidor_http_eco.py) on a free port of
// 127.0.0.1, serving HTTPS with the certificate and key when given: "/eco"
// and any path without a route of its own echo the request as JSON,
// "/estado/<n>/<reason>" answers that status (the script lists the rest).
class ServidorEco : public ServidorDePrueba {
 public:
  explicit ServidorEco(const std::string& cert = "", const std::string& clave = "");

  // "127.0.0.1:<port>".
  std::string Anfitrion() const { return "127.0.0.1:" + std::to_string(Puerto()); }
  // "<esquema>://127.0.0.1:<port><ruta>".
  std::string Url(const std::string& ruta, const std::string& esquema = "http") const {
    return esquema + "://" + Anfitrion() + ruta;
  }
};
