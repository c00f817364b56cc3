/*
 * Forks a helper with its output on a pipe and keeps all it has printed, so LeerHasta also finds a
 * mark that arrived during an earlier wait. Esperar clears the process id after reaping, which
 * keeps the destructor from signalling a child already gone.
 */
#include "support/ProcesoHijo.h"

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

ProcesoHijo::ProcesoHijo(const std::string& programa, const std::vector<std::string>& argumentos) {
  const std::string ruta = std::string(KESTROVA_BINARY_DIR) + "/tests/" + programa;
  std::vector<std::string> args{ruta};
  args.insert(args.end(), argumentos.begin(), argumentos.end());
  // These pointers lead into the strings of args, which must stay unchanged until execv.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int tubo[2];
  if (pipe(tubo) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // Dies with the test, however the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(tubo[1], STDOUT_FILENO);
    close(tubo[0]);
    close(tubo[1]);
    execv(ruta.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
    // test.
    _exit(127);
  }
  // While the parent held this end, read would never report the end of the output.
  close(tubo[1]);
  fd_ = tubo[0];
}

ProcesoHijo::~ProcesoHijo() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Esperar();
  }
  if (fd_ >= 0) close(fd_);
}

bool ProcesoHijo::LeerHasta(const std::string& marca) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (salida_.find(marca) == std::string::npos) {
    if (std::chrono::steady_clock::now() > fin) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return salida_.find(marca) != std::string::npos;
    salida_.append(buf, static_cast<size_t>(n));
  }
  return true;
}

bool ProcesoHijo::Matar() {
  kill(pid_, SIGKILL);
  return WIFSIGNALED(Esperar());
}

int ProcesoHijo::Esperar() {
  int estado = 0;
  if (pid_ > 0) waitpid(pid_, &estado, 0);
  pid_ = -1;
  return estado;
}
