#pragma once
// The helper program subida_interrumpida (support/tools) running one upload
// pass against the cloud stand-in in a child process, its standard output
// on a pipe, so that a crash test can kill it with SIGKILL at any point of
// the pass and start it again. The child is killed when the object goes.
#include <sys/types.h>

#include <string>
#include <vector>

class PasadaDeSubida {
 public:
  // Uploads the pending rows of the tables in order (Ventas and Registro when
  // none is given) from the database file to the API base URL.
  PasadaDeSubida(const std::string& base, const std::string& urlApi, const std::vector<std::string>& tablas = {});
  ~PasadaDeSubida();
  PasadaDeSubida(const PasadaDeSubida&) = delete;
  PasadaDeSubida& operator=(const PasadaDeSubida&) = delete;

  // Reads the output until it holds `marca` ("LISTO\n" before the pass,
  // "FIN 1\n" after it), the output ends or 60 s pass.
  bool LeerHasta(const std::string& marca);
  // SIGKILL; true when the signal ended it.
  bool Matar();
  const std::string& Salida() const { return salida_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string salida_;
};
