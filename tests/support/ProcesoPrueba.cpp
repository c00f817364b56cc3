/*
 * Starts child processes in groups of their own, reads what they print and stops them.
 * ServidorDePrueba joins the pieces: it launches a server with its output on a pipe, reads until a
 * complete port line arrives, and ends the process if none does. EjecutarPrograma uses the same
 * launcher but waits for the program to finish. Whoever calls LanzarProceso directly must reap the
 * process, which TerminarProceso does.
 */
#include "support/ProcesoPrueba.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

pid_t LanzarProceso(std::vector<std::string> args, const posix_spawn_file_actions_t* acciones) {
  if (args.empty()) return -1;
  // The process dies with the test that started it, however the test ends
  // (a crash, ctest's time-out, a kill by hand): setpriv sets the parent's
  // death signal and then runs the program in its place. Its own process
  // group lets TerminarProceso stop whatever it started in turn.
  args.insert(args.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
  // Taken after the insertion above, which moves the strings and would leave earlier pointers
  // dangling.
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
  // Group 0 means the child's own process id, so kill(-pid) reaches the child and its descendants
  // that stay in the group.
  posix_spawnattr_setpgroup(&atributos, 0);
  pid_t pid = -1;
  // Success here means that setpriv was launched; a program that setpriv cannot find shows up
  // later as an exit status.
  const int r = posix_spawnp(&pid, argv[0], acciones, &atributos, argv.data(), environ);
  posix_spawnattr_destroy(&atributos);
  return r == 0 ? pid : -1;
}

int EjecutarPrograma(std::vector<std::string> args) {
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = LanzarProceso(std::move(args), &acciones);
  posix_spawn_file_actions_destroy(&acciones);
  if (pid < 0) return -1;
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// The predicate sees all the text so far, not just the last piece, and is asked once before
// reading. Time-out and end of output both return the partial text, so the caller must check it
// again.
std::string LeerSalidaHasta(int fd, const std::function<bool(const std::string&)>& completo,
                            std::chrono::milliseconds plazo) {
  std::string leido;
  const auto limite = std::chrono::steady_clock::now() + plazo;
  while (!completo(leido)) {
    // Recomputed on each turn, so that neither signals nor a trickle of output stretches the total
    // wait beyond the limit.
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (resta.count() <= 0) break;
    pollfd pf{fd, POLLIN, 0};
    const int n = poll(&pf, 1, static_cast<int>(resta.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    char buf[256];
    const ssize_t k = read(fd, buf, sizeof buf);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    leido.append(buf, static_cast<size_t>(k));
  }
  return leido;
}

int ValorDeLinea(const std::string& texto, const std::string& clave) {
  const size_t p = texto.find(clave + " ");
  if (p == std::string::npos) return 0;
  // Without the line feed the number may be cut short: "PUERTO 80" gives 0, since "81" may still
  // be on its way. "PUERTO 8081" with its line feed is read from offset 0 + 6 + 1 = 7 and gives
  // 8081.
  if (texto.find('\n', p) == std::string::npos) return 0;
  return std::atoi(texto.c_str() + p + clave.size() + 1);
}

void TerminarProceso(pid_t& pid) {
  if (pid <= 0) return;
  // The process group first (LanzarProceso's children lead their own), the
  // process alone when it leads none.
  const auto senal = [pid](int s) {
    if (kill(-pid, s) != 0) kill(pid, s);
  };
  senal(SIGTERM);
  // Waited for without reaping, so the group's id stays its own until what
  // the process left behind in it has been killed too.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < limite) {
    siginfo_t info{};
    const int w = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // With WNOHANG, a running child leaves the zeroed si_pid at 0. An error other than EINTR, such
    // as no such child, also ends the wait.
    if ((w == 0 && info.si_pid == pid) || (w < 0 && errno != EINTR)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  senal(SIGKILL);
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
  }
  pid = -1;
}

ServidorDePrueba::ServidorDePrueba(std::vector<std::string> args) {
  int tubo[2];
  if (pipe(tubo) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
  // Closed after the dup2, so the server holds the pipe only as its standard output.
  posix_spawn_file_actions_addclose(&acciones, tubo[0]);
  posix_spawn_file_actions_addclose(&acciones, tubo[1]);
  pid_ = LanzarProceso(std::move(args), &acciones);
  posix_spawn_file_actions_destroy(&acciones);
  // With this copy closed, a server that dies before naming its port ends the read at once instead
  // of using up the ten seconds.
  close(tubo[1]);
  if (pid_ < 0) {
    close(tubo[0]);
    throw std::runtime_error("no se pudo iniciar el servidor de prueba");
  }
  const std::string salida = LeerSalidaHasta(
      tubo[0], [](const std::string& t) { return ValorDeLinea(t, "PUERTO") != 0; }, std::chrono::seconds(10));
  close(tubo[0]);
  puerto_ = ValorDeLinea(salida, "PUERTO");
  if (puerto_ == 0) {
    // A constructor that throws gets no destructor call, so the process has to be stopped here.
    TerminarProceso(pid_);
    throw std::runtime_error("el servidor de prueba no informó su puerto");
  }
}

namespace {

// A free function because its result feeds the base class constructor, before the ServidorEco
// members exist. The key is passed only along with a certificate.
std::vector<std::string> ArgumentosEco(const std::string& cert, const std::string& clave) {
  std::vector<std::string> args = {"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_http_eco.py", "--puerto", "0"};
  if (!cert.empty()) args.insert(args.end(), {"--tls", cert, clave});
  return args;
}

}  // namespace

ServidorEco::ServidorEco(const std::string& cert, const std::string& clave)
    : ServidorDePrueba(ArgumentosEco(cert, clave)) {}
