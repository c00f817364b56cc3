#include "support/TestUtil.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <QCoreApplication>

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
// Whether a TCP socket can bind 127.0.0.1 at `puerto` now (0: any port,
// which is then written back).
bool Enlazable(int& puerto) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  socklen_t n = sizeof a;
  const bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  if (s >= 0) close(s);
  if (ok) puerto = ntohs(a.sin_port);
  return ok;
}
}  // namespace

int EscuchaLoopback(int& puerto) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s, 1) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    close(s);
    return -1;
  }
  puerto = ntohs(a.sin_port);
  return s;
}

int PuertoLibre() {
  // Below the range the kernel takes ports from for a bind on port 0: the
  // stand-ins and clients of the tests running alongside cannot be given
  // this port between now and the bind of whoever asked for it.
  int efimeroDesde = 32768;
  {
    std::ifstream f("/proc/sys/net/ipv4/ip_local_port_range");
    int d = 0, h = 0;
    if (f >> d >> h && d > 0 && h >= d) efimeroDesde = d;
  }
  const int alto = efimeroDesde - 1, bajo = std::max(10000, alto - 20000);
  if (alto - bajo >= 1000) {
    static std::mutex m;
    static std::set<int> dados;  // never the same port twice in this process
    static std::mt19937 azar(std::random_device{}());
    std::lock_guard<std::mutex> l(m);
    for (int intento = 0; intento < 200; ++intento) {
      int p = std::uniform_int_distribution<int>(bajo, alto)(azar);
      if (dados.count(p) == 0 && Enlazable(p)) {
        dados.insert(p);
        return p;
      }
    }
  }
  int p = 0;
  const bool ok = Enlazable(p);
  EXPECT_TRUE(ok) << "no se pudo reservar un puerto de 127.0.0.1";
  return ok ? p : 0;
}

bool Esperar(const std::function<bool()>& listo, std::chrono::milliseconds plazo, bool atenderEventos) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (!listo()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    if (atenderEventos)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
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

namespace {

std::string FormatoDesdeAhora(std::chrono::seconds desplazamiento, bool utc, const char* formato) {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + desplazamiento);
  std::tm tm{};
  if (utc)
    gmtime_r(&t, &tm);
  else
    localtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, formato, &tm);
  return texto;
}

}  // namespace

std::string ISOUTCDesdeAhora(std::chrono::seconds desplazamiento) {
  return FormatoDesdeAhora(desplazamiento, true, "%Y-%m-%dT%H:%M:%SZ");
}

std::string LocalDesdeAhora(std::chrono::seconds desplazamiento) {
  return FormatoDesdeAhora(desplazamiento, false, "%Y-%m-%d %H:%M:%S");
}
