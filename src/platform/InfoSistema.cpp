/*
 * Gathers facts about the Linux host by parsing small kernel and system text files, calling
 * statvfs, uname and getifaddrs, and running external programs. The file readers are stateless:
 * each opens its file anew under the root it is given, scans it line by line and falls back to a
 * neutral value. The one piece of shared state is the default root, guarded by a mutex. CPU load
 * takes two steps, since the kernel gives only cumulative counters: take two readings some time
 * apart, then compare them. Both public ways of running a program go through one helper that
 * spawns, reads and reaps the child under a single deadline.
 */
#include "platform/InfoSistema.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/TextoAscii.h"

extern char** environ;

namespace {

// Guards raizSistema; readers receive a copy made under the lock, so a later change of root does
// not affect a call already under way.
std::mutex mRaiz;
std::string raizSistema;

// Plain concatenation: `ruta` must start with "/", so an empty root yields the absolute path
// itself.
std::string Ruta(const std::string& raiz, const char* ruta) { return raiz + ruta; }

// Accepts the text only if the whole of it, once trimmed, is one number: "42 " gives 42, while
// "42x", "+42", an empty text or a value too large for T gives false.
template <typename T>
bool LeerNumero(const std::string& texto, T& valor) {
  const std::string t = RecortarBlancos(texto);
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), valor);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// A value of os-release: shell-like, optionally in double quotes (with
// backslash escapes) or single quotes.
std::string ValorOSRelease(const std::string& crudo) {
  const std::string v = RecortarBlancos(crudo);
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return v.substr(1, v.size() - 2);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string r;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      // The backslash is dropped and the next character taken literally, so \" becomes ". A
      // backslash right before the closing quote has nothing to escape and is kept.
      if (v[i] == '\\' && i + 2 < v.size()) ++i;
      r.push_back(v[i]);
    }
    return r;
  }
  return v;
}

}  // namespace

std::string RaizSistema() {
  std::lock_guard<std::mutex> l(mRaiz);
  return raizSistema;
}

void EstablecerRaizSistema(std::string raiz) {
  std::lock_guard<std::mutex> l(mRaiz);
  raizSistema = std::move(raiz);
}

TMemoriaSistema LeerMemoria(const std::string& raiz) {
  TMemoriaSistema m;
  std::ifstream f(Ruta(raiz, "/proc/meminfo"));
  std::map<std::string, int64_t> kb;
  std::string linea;
  while (std::getline(f, linea)) {
    const size_t dp = linea.find(':');
    if (dp == std::string::npos) continue;
    std::istringstream resto(linea.substr(dp + 1));
    int64_t n = 0;
    // The extraction stops at the number, leaving the "kB" unit unread; lines without a usable
    // number are not stored, so they count as absent below.
    if (resto >> n && n >= 0) kb[linea.substr(0, dp)] = n;
  }
  auto valor = [&](const char* clave) -> std::optional<int64_t> {
    auto it = kb.find(clave);
    if (it == kb.end()) return std::nullopt;
    return it->second;
  };
  if (auto t = valor("MemTotal")) m.total = *t * 1024;
  if (auto a = valor("MemAvailable")) {
    m.disponible = *a * 1024;
  } else if (auto libre = valor("MemFree")) {
    // Without MemFree the figure stays 0, but missing Buffers or Cached merely add nothing.
    m.disponible = (*libre + valor("Buffers").value_or(0) + valor("Cached").value_or(0)) * 1024;
  }
  return m;
}

TTiemposCPU LeerTiemposCPU(const std::string& raiz) {
  TTiemposCPU t;
  std::ifstream f(Ruta(raiz, "/proc/stat"));
  std::string linea;
  while (std::getline(f, linea)) {
    // The trailing space matters: it matches the line of the whole machine and not those of single
    // cores ("cpu0", "cpu1").
    if (linea.rfind("cpu ", 0) != 0) continue;
    // user nice system idle iowait irq softirq steal; guest time is already
    // counted in user and nice.
    std::istringstream campos(linea.substr(4));
    uint64_t v[8] = {};
    int n = 0;
    while (n < 8 && campos >> v[n]) ++n;
    // The idle time is the fourth field, so a shorter line is useless and the result stays
    // invalid. Later fields are optional: "cpu 100 0 50 800 50" gives total 1000 and idle 850 (800
    // + 50 of iowait).
    if (n < 4) return t;
    for (int i = 0; i < n; ++i) t.total += v[i];
    t.ocioso = v[3] + (n > 4 ? v[4] : 0);
    t.valido = true;
    return t;
  }
  return t;
}

double UsoCPUEntre(const TTiemposCPU& antes, const TTiemposCPU& despues) {
  // Also protects the unsigned subtraction below, which would wrap to a huge number if the second
  // total were smaller. With totals 1000 and 1200 and idle 850 and 1000, the result is (200 - 150)
  // / 200 = 0.25.
  if (!antes.valido || !despues.valido || despues.total <= antes.total) return 0;
  const double total = static_cast<double>(despues.total - antes.total);
  // The kernel's iowait counter may step back; the idle share is then 0.
  const double ocioso = despues.ocioso > antes.ocioso ? static_cast<double>(despues.ocioso - antes.ocioso) : 0.0;
  return std::clamp((total - ocioso) / total, 0.0, 1.0);
}

int64_t LeerInicioSistema(const std::string& raiz) {
  std::ifstream f(Ruta(raiz, "/proc/stat"));
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.rfind("btime ", 0) != 0) continue;
    int64_t s = 0;
    return LeerNumero(linea.substr(6), s) && s > 0 ? s : 0;
  }
  return 0;
}

double LeerTemperaturaCPU(const std::string& raiz) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path carpeta = Ruta(raiz, "/sys/class/thermal");
  // Zones in their kernel order (thermal_zone2 before thermal_zone10).
  std::vector<std::pair<int, fs::path>> zonas;
  // The error_code forms keep a missing or unreadable folder from throwing: the loop simply ends
  // with the zones found so far.
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    int n = 0;
    if (nombre.rfind("thermal_zone", 0) == 0 && LeerNumero(nombre.substr(12), n)) zonas.emplace_back(n, it->path());
  }
  std::sort(zonas.begin(), zonas.end());

  double primera = 0;
  for (const auto& [n, zona] : zonas) {
    std::ifstream ft(zona / "temp");
    std::string texto;
    int64_t miligrados = 0;
    // Zero and negative readings count as unusable, which lets `primera == 0` below mean that no
    // fallback has been chosen yet.
    if (!std::getline(ft, texto) || !LeerNumero(texto, miligrados) || miligrados <= 0) continue;
    // The kernel reports thousandths of a degree: 52000 is 52.0.
    const double grados = static_cast<double>(miligrados) / 1000.0;
    std::ifstream fy(zona / "type");
    std::string tipo;
    std::getline(fy, tipo);
    tipo = AMinusculas(RecortarBlancos(tipo));
    if (tipo == "x86_pkg_temp" || tipo.find("cpu") != std::string::npos) return grados;
    if (primera == 0) primera = grados;
  }
  return primera;
}

std::map<std::string, std::string> LeerOSRelease(const std::string& raiz) {
  std::map<std::string, std::string> r;
  std::ifstream f(Ruta(raiz, "/etc/os-release"));
  if (!f) f.open(Ruta(raiz, "/usr/lib/os-release"));
  std::string linea;
  while (std::getline(f, linea)) {
    const std::string l = RecortarBlancos(linea);
    if (l.empty() || l[0] == '#') continue;
    const size_t igual = l.find('=');
    if (igual == std::string::npos || igual == 0) continue;
    // Assignment, so the last of repeated names wins.
    r[l.substr(0, igual)] = ValorOSRelease(l.substr(igual + 1));
  }
  return r;
}

TAlmacenamiento LeerAlmacenamiento(const std::string& carpeta) {
  TAlmacenamiento a;
  struct statvfs s {};
  if (carpeta.empty() || statvfs(carpeta.c_str(), &s) != 0) return a;
  // Block counts are in units of f_frsize; f_bsize stands in only when that is reported as 0.
  const auto bloque = static_cast<int64_t>(s.f_frsize ? s.f_frsize : s.f_bsize);
  a.total = static_cast<int64_t>(s.f_blocks) * bloque;
  // f_bavail leaves out the blocks reserved for the superuser, so `libre` can be less than all the
  // free space.
  a.libre = static_cast<int64_t>(s.f_bavail) * bloque;
  return a;
}

std::string LeerNombreEquipo() {
  struct utsname u {};
  if (uname(&u) != 0) return "";
  return u.nodename;
}

TNucleo LeerNucleo() {
  struct utsname u {};
  if (uname(&u) != 0) return {};
  return {u.sysname, u.machine};
}

std::vector<std::string> DireccionesIPv4() {
  std::vector<std::string> r;
  ifaddrs* lista = nullptr;
  if (getifaddrs(&lista) != 0) return r;
  for (const ifaddrs* i = lista; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the null test must come before the family
    // is read. Loopback is not filtered out.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    char texto[INET_ADDRSTRLEN] = {};
    const auto* dir = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (inet_ntop(AF_INET, &dir->sin_addr, texto, sizeof texto)) r.emplace_back(texto);
  }
  freeifaddrs(lista);
  return r;
}

namespace {

// A null `entrada` connects the child's input to /dev/null; a non-null one, even if empty, gives
// it a pipe. The limit covers both reading the output and waiting for the exit.
std::optional<std::string> Ejecutar(const std::vector<std::string>& argumentos, const std::string* entrada,
                                    int limiteMs) {
  if (argumentos.empty() || argumentos[0].empty()) return std::nullopt;
  if (entrada != nullptr && entrada->size() > 65536) return std::nullopt;  // would not fit the pipe
  int tubo[2];
  // Close-on-exec keeps these descriptors from leaking into spawned programs; the copies made by
  // dup2 onto 0 and 1 do not carry the flag, so the child keeps those.
  if (pipe2(tubo, O_CLOEXEC) != 0) return std::nullopt;
  int tuboEntrada[2] = {-1, -1};
  if (entrada != nullptr) {
    if (pipe2(tuboEntrada, O_CLOEXEC) != 0) {
      close(tubo[0]);
      close(tubo[1]);
      return std::nullopt;
    }
    // Written whole before the child starts (it fits the pipe's buffer), so
    // no write can find the reading end gone.
    size_t escrito = 0;
    while (escrito < entrada->size()) {
      const ssize_t n = write(tuboEntrada[1], entrada->data() + escrito, entrada->size() - escrito);
      if (n > 0)
        escrito += static_cast<size_t>(n);
      else if (!(n < 0 && errno == EINTR))
        break;
    }
    // With the writing end closed, the child meets end of file after the last byte instead of
    // waiting for more.
    close(tuboEntrada[1]);
    if (escrito < entrada->size()) {
      close(tuboEntrada[0]);
      close(tubo[0]);
      close(tubo[1]);
      return std::nullopt;
    }
  }

  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  if (entrada != nullptr)
    posix_spawn_file_actions_adddup2(&acciones, tuboEntrada[0], 0);
  else
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  // The parent must drop its own writing end, or read() would never report end of file once the
  // child finishes.
  close(tubo[1]);
  if (entrada != nullptr) close(tuboEntrada[0]);
  if (error != 0) {
    close(tubo[0]);
    return std::nullopt;
  }

  // Read everything while the child runs, so it never blocks on a full pipe.
  std::string salida;
  bool bien = true;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteMs);
  for (;;) {
    const auto quedan =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (quedan <= 0) {
      bien = false;
      break;
    }
    pollfd p{tubo[0], POLLIN, 0};
    // Waits at most one second at a time, and never beyond the deadline, which is checked again on
    // each turn.
    const int listo = poll(&p, 1, static_cast<int>(std::min<int64_t>(quedan, 1000)));
    if (listo < 0 && errno == EINTR) continue;
    if (listo < 0) {
      bien = false;
      break;
    }
    if (listo == 0) continue;
    char buf[4096];
    const ssize_t n = read(tubo[0], buf, sizeof buf);
    if (n > 0) {
      salida.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      bien = false;
      break;
    }
  }
  close(tubo[0]);
  // A child that closed its output may still run: it gets what is left of
  // the time limit to end.
  int estado = 0;
  // WNOHANG answers 0 while the child still runs, hence the 5 ms pauses. The exit status is
  // collected but not examined.
  while (bien) {
    const pid_t r = waitpid(pid, &estado, WNOHANG);
    if (r == pid) return salida;
    if (r < 0 && errno != EINTR) return salida;  // already reaped elsewhere
    if (std::chrono::steady_clock::now() >= limite)
      bien = false;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Reached only after a failure or the deadline. The blocking wait after the kill reaps the child
  // so that no zombie remains; output read so far is discarded.
  kill(pid, SIGKILL);
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> EjecutarYLeerSalida(const std::vector<std::string>& argumentos, int limiteMs) {
  return Ejecutar(argumentos, nullptr, limiteMs);
}

std::optional<std::string> EjecutarConEntradaYLeerSalida(const std::vector<std::string>& argumentos,
                                                         const std::string& entrada, int limiteMs) {
  return Ejecutar(argumentos, &entrada, limiteMs);
}
