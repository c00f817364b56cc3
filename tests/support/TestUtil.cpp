#include "support/TestUtil.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

std::string CarpetaDePrueba() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  return x ? x : "";
}

std::string LeerArchivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void EscribirArchivo(const std::string& ruta, const std::string& contenido) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f << contenido;
}

namespace {

// One answer on the pipe. Smaller than PIPE_BUF, so each write lands whole
// and answers of different children never mix.
struct Registro {
  int32_t pid;
  uint32_t largo;
  char texto[64];
};

[[noreturn]] void Hijo(int salida, int resultados, int fin, const std::function<std::string()>& trabajo) {
  char c;
  (void)!::read(salida, &c, 1);  // all start when the parent closes the pipe
  Registro r{static_cast<int32_t>(::getpid()), 0, {}};
  try {
    const std::string texto = trabajo();
    r.largo = static_cast<uint32_t>(texto.copy(r.texto, sizeof r.texto));
  } catch (...) {
  }
  (void)!::write(resultados, &r, sizeof r);
  (void)!::read(fin, &c, 1);  // returns when the parent closes its end
  ::_exit(0);
}

}  // namespace

std::vector<RespuestaCopia> EnCopiasSimultaneas(int copias, const std::function<std::string()>& trabajo,
                                               const std::function<void()>& conTodasVivas) {
  int salida[2], resultados[2], fin[2];
  if (::pipe(salida) != 0 || ::pipe(resultados) != 0 || ::pipe(fin) != 0) std::abort();
  std::vector<pid_t> hijos;
  for (int i = 0; i < copias; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "fork: " << std::strerror(errno);
      break;
    }
    if (pid == 0) {
      ::close(salida[1]);
      ::close(resultados[0]);
      ::close(fin[1]);
      Hijo(salida[0], resultados[1], fin[0], trabajo);
    }
    hijos.push_back(pid);
  }
  ::close(salida[0]);
  ::close(resultados[1]);
  ::close(fin[0]);
  ::close(salida[1]);  // go

  std::vector<RespuestaCopia> respuestas;
  while (respuestas.size() < hijos.size()) {
    Registro r;
    const ssize_t n = ::read(resultados[0], &r, sizeof r);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof r)) break;  // every child gone
    respuestas.push_back({r.pid, std::string(r.texto, std::min<size_t>(r.largo, sizeof r.texto))});
  }
  if (conTodasVivas) conTodasVivas();
  ::close(fin[1]);
  for (pid_t p : hijos) ::waitpid(p, nullptr, 0);
  ::close(resultados[0]);
  return respuestas;
}
