// GET /api/health on the local HTTP server beside nginx, both started here
// on free loopback ports in processes of their own (nginx with its access
// log off, answering the same body and CORS lines), with 1, 16 and 64
// keep-alive clients: requests per second (pedidos_s; the server's run also
// prints nginx's figure and its share of it, de_nginx) and p50/p99 latency; and the
// servers' resident memory with 200 connections open. Then the web apps'
// files from one document root for both: a 100 KiB picture and the kitchen
// display's script (read as text lines and rewritten for the client's
// address by the server), 16 keep-alive clients.
//
// The server's process is this same program run with "--servidor-http
// <port>" (its per-request log lines go to /dev/null there).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "restserver/uArchivosEstaticos.h"
#include "restserver/uhttp.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

int PuertoLibre() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  close(fd);
  return ntohs(a.sin_port);
}

int Conectar(int puerto) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One keep-alive client.
class Cliente {
 public:
  explicit Cliente(int puerto) : fd_(Conectar(puerto)) {}
  ~Cliente() {
    if (fd_ >= 0) close(fd_);
  }
  bool Valido() const { return fd_ >= 0; }
  // One request and its whole answer; false on any failure.
  bool Salud() { return Pedir("GET /api/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"); }
  bool Pedir(const std::string& kPedido) {
    if (send(fd_, kPedido.data(), kPedido.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(kPedido.size())) return false;
    buf_.clear();
    for (;;) {
      const size_t fin = buf_.find("\r\n\r\n");
      if (fin != std::string::npos) {
        // "Content-length" here, "Content-Length" from nginx.
        size_t p = buf_.find("ontent-");
        while (p != std::string::npos && p < fin && buf_.compare(p + 8, 6, "ength:") != 0) p = buf_.find("ontent-", p + 1);
        if (p == std::string::npos || p > fin) return false;
        const size_t largo = std::strtoul(buf_.c_str() + p + 14, nullptr, 10);
        if (buf_.size() >= fin + 4 + largo) return buf_.compare(0, 12, "HTTP/1.1 200") == 0;
      }
      char b[65536];
      const ssize_t n = recv(fd_, b, sizeof b, 0);
      if (n <= 0) return false;
      buf_.append(b, static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
  std::string buf_;
};

bool EsperarPuerto(int puerto) {
  for (int i = 0; i < 200; ++i) {
    const int fd = Conectar(puerto);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// Resident memory in KiB of a process and its children.
long MemoriaResidente(pid_t raiz) {
  auto rss = [](const std::string& pid) {
    std::ifstream f("/proc/" + pid + "/status");
    std::string linea;
    while (std::getline(f, linea))
      if (linea.rfind("VmRSS:", 0) == 0) return std::atol(linea.c_str() + 6);
    return 0L;
  };
  long total = rss(std::to_string(raiz));
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
      std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
      std::string todo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      const size_t p = todo.rfind(')');
      if (p == std::string::npos) continue;
      char estado = 0;
      int padre = 0;
      if (std::sscanf(todo.c_str() + p + 1, " %c %d", &estado, &padre) == 2 && padre == raiz) total += rss(e->d_name);
    }
    closedir(d);
  }
  return total;
}

// Processor time in microseconds (user and system) of a process and its
// children: the servers' cost per request, which a busy machine bends less
// than their rates.
double TiempoProcesador(pid_t raiz) {
  auto tiempo = [](const std::string& pid, int* padre) {
    std::ifstream f("/proc/" + pid + "/stat");
    std::string todo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t p = todo.rfind(')');
    if (p == std::string::npos) return 0.0;
    char estado = 0;
    int suPadre = 0;
    unsigned long usuario = 0, sistema = 0;
    if (std::sscanf(todo.c_str() + p + 1, " %c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &estado, &suPadre,
                    &usuario, &sistema) != 4)
      return 0.0;
    if (padre) *padre = suPadre;
    return static_cast<double>(usuario + sistema) * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  double total = tiempo(std::to_string(raiz), nullptr);
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
      int padre = 0;
      const double t = tiempo(e->d_name, &padre);
      if (padre == raiz) total += t;
    }
    closedir(d);
  }
  return total;
}

// A server process of the benchmark.
struct Servidor {
  pid_t pid = -1;
  int puerto = 0;
  fs::path carpeta;
  ~Servidor() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int estado = 0;
      waitpid(pid, &estado, 0);
    }
    if (!carpeta.empty()) {
      std::error_code ec;
      fs::remove_all(carpeta, ec);
    }
  }
};

std::string Programa() {
  char ruta[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
  return n > 0 ? std::string(ruta, static_cast<size_t>(n)) : "";
}

pid_t Lanzar(const std::vector<std::string>& args) {
  std::vector<char*> v;
  for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
  v.push_back(nullptr);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, v[0], &acciones, nullptr, v.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  return r == 0 ? pid : -1;
}

// The document root of both servers: a 100 KiB picture and the kitchen
// display's script of the program's web apps.
const fs::path& Raiz() {
  static const fs::path r = [] {
    const fs::path d = fs::temp_directory_path() / ("bench_htdocs_" + std::to_string(getpid()));
    fs::create_directories(d / "kvs");
    std::string imagen = std::string("\x89PNG\r\n\x1a\n", 8);
    for (size_t i = imagen.size(); i < 100 * 1024; ++i) imagen += static_cast<char>(i * 131 % 251);
    std::ofstream(d / "imagen.png", std::ios::binary) << imagen;
    fs::copy_file(KESTROVA_HTDOCS "/kvs/app.js", d / "kvs/app.js", fs::copy_options::overwrite_existing);
    return d;
  }();
  return r;
}

Servidor& Kestrova() {
  static Servidor s = [] {
    Servidor n;
    n.puerto = PuertoLibre();
    n.pid = Lanzar({Programa(), "--servidor-http", std::to_string(n.puerto), Raiz().string() + "/"});
    if (n.pid <= 0 || !EsperarPuerto(n.puerto)) n.puerto = 0;
    return n;
  }();
  return s;
}

std::string RutaNginx() {
  for (const char* r : {"/usr/sbin/nginx", "/usr/bin/nginx"})
    if (access(r, X_OK) == 0) return r;
  return "";
}

Servidor& Nginx() {
  static Servidor s = [] {
    Servidor n;
    const std::string nginx = RutaNginx();
    if (nginx.empty()) return n;
    n.puerto = PuertoLibre();
    n.carpeta = fs::temp_directory_path() / ("bench_nginx_" + std::to_string(getpid()));
    fs::create_directories(n.carpeta / "logs");
    const std::string c = n.carpeta.string();
    std::ofstream conf(n.carpeta / "nginx.conf");
    // The same answer as the server's health route: body, content type and CORS lines.
    conf << "daemon off;\nworker_processes auto;\npid " << c << "/nginx.pid;\nerror_log " << c
         << "/logs/error.log;\nevents { worker_connections 4096; }\n"
         << "http {\n  access_log off;\n  keepalive_requests 1000000;\n  keepalive_timeout 120s;\n"
         << "  client_body_temp_path " << c << "/cuerpo;\n  proxy_temp_path " << c << "/proxy;\n"
         << "  fastcgi_temp_path " << c << "/fcgi;\n  uwsgi_temp_path " << c << "/uwsgi;\n  scgi_temp_path " << c
         << "/scgi;\n  server {\n    listen 127.0.0.1:" << n.puerto << ";\n    location = /api/health {\n"
         << "      default_type application/json;\n"
         << "      add_header Access-Control-Allow-Origin \"*\";\n"
         << "      add_header Access-Control-Allow-Methods \"GET, POST, PATCH, PUT, DELETE, OPTIONS\";\n"
         << "      add_header Access-Control-Allow-Headers \"Origin, Content-Type, X-Auth-Token, Authorization, "
            "X-Device-Fingerprint, X-Encryption-Version, X-Device-Mac, X-HTTP-Mode\";\n"
         << "      add_header Access-Control-Max-Age 86400;\n"
         << "      return 200 '{\"status\":\"ok\",\"timestamp\":\"2026-12-19T12:00:00\"}\\n';\n    }\n"
         << "    location / {\n      root " << Raiz().string() << ";\n"
         << "      types { text/javascript js; image/png png; }\n    }\n  }\n}\n";
    conf.close();
    n.pid = Lanzar({nginx, "-p", c, "-c", (n.carpeta / "nginx.conf").string()});
    if (n.pid <= 0 || !EsperarPuerto(n.puerto)) n.puerto = 0;
    return n;
  }();
  return s;
}

// The latencies of every thread of one run, gathered for the percentiles,
// and the requests every thread served.
std::mutex mLatencias;
std::vector<double> gLatencias;
int64_t gPedidos = 0;
// nginx's requests per second for each client count (its runs come first),
// so the server's run prints its share beside it.
std::map<int, double> gPorSegundoNginx;

void Salud(benchmark::State& state, Servidor& (*servidor)()) {
  Servidor& s = servidor();
  if (s.puerto == 0) {
    state.SkipWithError("the server did not start (nginx missing?)");
    return;
  }
  if (state.thread_index() == 0) {
    std::lock_guard<std::mutex> l(mLatencias);
    gLatencias.clear();
    gPedidos = 0;
  }
  const double procesadorAntes = state.thread_index() == 0 ? TiempoProcesador(s.pid) : 0;
  Cliente c(s.puerto);
  if (!c.Valido() || !c.Salud()) {
    state.SkipWithError("no answer");
    return;
  }
  std::vector<double> propias;
  propias.reserve(1 << 16);
  Reloj::time_point inicio{};
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    if (propias.empty()) inicio = t0;
    if (!c.Salud()) {
      state.SkipWithError("request failed");
      break;
    }
    propias.push_back(std::chrono::duration<double, std::micro>(Reloj::now() - t0).count());
  }
  const double segundos = std::chrono::duration<double>(Reloj::now() - inicio).count();
  state.SetItemsProcessed(state.iterations());
  {
    std::lock_guard<std::mutex> l(mLatencias);
    gLatencias.insert(gLatencias.end(), propias.begin(), propias.end());
    gPedidos += static_cast<int64_t>(propias.size());
  }
  // Every thread reports the shared percentiles; the counters are averaged.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard<std::mutex> l(mLatencias);
  std::vector<double> v = gLatencias;
  if (v.empty()) return;
  // Every thread's requests over this thread's time: the run's rate.
  const double porSegundo = segundos > 0 ? static_cast<double>(gPedidos) / segundos : 0;
  state.counters["pedidos_s"] = benchmark::Counter(porSegundo, benchmark::Counter::kAvgThreads);
  // Only the first thread measured the processor time: it alone reports it.
  if (state.thread_index() == 0)
    state.counters["cpu_us_pedido"] = benchmark::Counter(
        (TiempoProcesador(s.pid) - procesadorAntes) / static_cast<double>(gPedidos) * state.threads(),
        benchmark::Counter::kAvgThreads);
  if (servidor == Nginx) {
    gPorSegundoNginx[state.threads()] = porSegundo;
  } else if (const auto n = gPorSegundoNginx.find(state.threads()); n != gPorSegundoNginx.end() && n->second > 0) {
    state.counters["nginx_pedidos_s"] = benchmark::Counter(n->second, benchmark::Counter::kAvgThreads);
    state.counters["de_nginx"] = benchmark::Counter(porSegundo / n->second, benchmark::Counter::kAvgThreads);
  }
  std::sort(v.begin(), v.end());
  state.counters["p50_us"] = benchmark::Counter(v[v.size() / 2], benchmark::Counter::kAvgThreads);
  state.counters["p99_us"] = benchmark::Counter(v[std::min(v.size() - 1, v.size() * 99 / 100)],
                                                benchmark::Counter::kAvgThreads);
}

void BM_SaludKestrova(benchmark::State& state) { Salud(state, Kestrova); }
void BM_SaludNginx(benchmark::State& state) { Salud(state, Nginx); }
BENCHMARK(BM_SaludNginx)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SaludKestrova)->Threads(1)->Threads(16)->Threads(64)->UseRealTime()->MinTime(1.0);

// 200 connections open, each served once: the resident memory they add.
void Memoria(benchmark::State& state, Servidor& (*servidor)()) {
  Servidor& s = servidor();
  if (s.puerto == 0) {
    state.SkipWithError("the server did not start (nginx missing?)");
    return;
  }
  long antes = 0, con = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    antes = MemoriaResidente(s.pid);
    state.ResumeTiming();
    std::vector<std::unique_ptr<Cliente>> abiertos;
    for (int i = 0; i < 200; ++i) {
      abiertos.push_back(std::make_unique<Cliente>(s.puerto));
      if (!abiertos.back()->Valido() || !abiertos.back()->Salud()) {
        state.SkipWithError("a connection failed");
        return;
      }
    }
    state.PauseTiming();
    con = MemoriaResidente(s.pid);
    state.ResumeTiming();
  }
  state.counters["rss_kib"] = static_cast<double>(con);
  state.counters["rss_200_conexiones_kib"] = static_cast<double>(con - antes);
}

void BM_MemoriaKestrova(benchmark::State& state) { Memoria(state, Kestrova); }
void BM_MemoriaNginx(benchmark::State& state) { Memoria(state, Nginx); }
BENCHMARK(BM_MemoriaNginx)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoriaKestrova)->Iterations(3)->Unit(benchmark::kMillisecond);

// The files of the document root, 16 keep-alive clients.
void Archivo(benchmark::State& state, Servidor& (*servidor)(), const char* ruta) {
  Servidor& s = servidor();
  if (s.puerto == 0) {
    state.SkipWithError("the server did not start (nginx missing?)");
    return;
  }
  const std::string pedido = std::string("GET ") + ruta + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  Cliente c(s.puerto);
  if (!c.Valido() || !c.Pedir(pedido)) {
    state.SkipWithError("no answer");
    return;
  }
  for (auto _ : state)
    if (!c.Pedir(pedido)) {
      state.SkipWithError("request failed");
      break;
    }
  state.SetItemsProcessed(state.iterations());
}

void BM_ImagenNginx(benchmark::State& state) { Archivo(state, Nginx, "/imagen.png"); }
void BM_ImagenKestrova(benchmark::State& state) { Archivo(state, Kestrova, "/imagen.png"); }
void BM_ScriptCocinaNginx(benchmark::State& state) { Archivo(state, Nginx, "/kvs/app.js"); }
void BM_ScriptCocinaKestrova(benchmark::State& state) { Archivo(state, Kestrova, "/kvs/app.js"); }
BENCHMARK(BM_ImagenNginx)->Threads(16)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ImagenKestrova)->Threads(16)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ScriptCocinaNginx)->Threads(16)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ScriptCocinaKestrova)->Threads(16)->UseRealTime()->MinTime(1.0);

int ServidorHijo(int puerto, const std::string& raiz) {
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGTERM);
  sigaddset(&senales, SIGINT);
  pthread_sigmask(SIG_BLOCK, &senales, nullptr);
  RegistrarManejadorEstatico(ServirArchivoEstatico);
  TTCPHttpDaemon servidor(raiz, puerto, "127.0.0.1");
  int senal = 0;
  sigwait(&senales, &senal);
  servidor.Detener();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--servidor-http") == 0) return ServidorHijo(std::atoi(argv[2]), argv[3]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
