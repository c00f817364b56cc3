#pragma once
// A helper program of the tests (built into <build>/tests) run in a child
// process with its standard output on a pipe, so that a crash test can wait
// for what it prints, kill it with SIGKILL at any point and start it again.
// The child is killed when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

class ProcesoHijo {
 public:
  // Starts <build>/tests/<programa> with the arguments.
  ProcesoHijo(const std::string& programa, const std::vector<std::string>& argumentos);
  ~ProcesoHijo();
  ProcesoHijo(const ProcesoHijo&) = delete;
  ProcesoHijo& operator=(const ProcesoHijo&) = delete;

  // Reads the output until it holds `marca`, the output ends or 60 s pass.
  bool LeerHasta(const std::string& marca);
  // Kills the child at once (SIGKILL) and reaps it; true when the signal
  // ended it.
  bool Matar();
  const std::string& Salida() const { return salida_; }

 private:
  int Esperar();
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string salida_;
};
