#include "support/SocatPty.h"

#include "support/ProcesoPrueba.h"

#include <fcntl.h>
#include <cerrno>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

TSocatPty::TSocatPty(const std::string& carpeta, const std::string& nombreA, const std::string& nombreB)
    : a_(carpeta + "/" + nombreA), b_(carpeta + "/" + nombreB) {
  const std::string log = carpeta + "/socat.log";
  std::vector<std::string> args = {"socat", "-d", "-d", "pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_};
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&acciones, STDOUT_FILENO, STDERR_FILENO);
  pid_ = LanzarProceso(args, &acciones);
  posix_spawn_file_actions_destroy(&acciones);
  if (pid_ < 0) {
    throw std::runtime_error("no se pudo iniciar socat");
  }

  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::error_code ec;
  while (!(std::filesystem::exists(a_, ec) && std::filesystem::exists(b_, ec))) {
    int estado = 0;
    if (waitpid(pid_, &estado, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("socat terminó antes de crear los enlaces");
    }
    if (std::chrono::steady_clock::now() > limite) {
      Detener();
      throw std::runtime_error("socat no creó los enlaces a tiempo");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TSocatPty::~TSocatPty() { Detener(); }

void TSocatPty::Detener() { TerminarProceso(pid_); }
