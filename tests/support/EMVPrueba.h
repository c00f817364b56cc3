#pragma once
// The EMV terminal program of the tests: support/emv_prueba.py copied into
// the test's folder under the program's own name, executable, with its
// reply, exit status and delay set per case. It records every request line
// it was started with.
#include <string>
#include <vector>

class EMVPrueba {
 public:
  // Copies the script into `carpeta`.
  explicit EMVPrueba(const std::string& carpeta);
  ~EMVPrueba();
  const std::string& Ruta() const { return ruta_; }
  // The next runs print `salida`, wait `esperaMs` and exit with `estado`.
  void Responder(const std::string& salida, int estado = 0, int esperaMs = 0);
  std::vector<std::string> Solicitudes() const;
  // How many runs have printed their reply.
  size_t Respondidas() const;
  // The process ids of the runs so far, and whether that process still
  // exists (a zombie counts as ended).
  std::vector<int> Procesos() const;
  static bool Vive(int pid);

 private:
  std::string carpeta_, ruta_;
};
