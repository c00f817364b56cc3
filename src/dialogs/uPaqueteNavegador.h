#pragma once
// The companion browser package: "kestrova_browser.zip" in the data folder,
// unpacked into a per-user folder only when its SHA-256 is the one the
// program ships for it, every entry a plain relative file or folder (no
// "..", no absolute path, no link) and the whole unpacked size within a
// bound. The worker thread of the download dialog runs it and reports to
// the dialog on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/TThread.h"

inline constexpr const char* kPaqueteNavegador = "kestrova_browser.zip";
// The browser program inside the package.
inline constexpr const char* kProgramaNavegador = "kestrova-browser";

// The SHA-256 (lower-case hexadecimal) the package must have; the program's
// own value unless a test sets another. Empty: no package is accepted.
extern std::string Sha256PaqueteNavegador;
// The largest unpacked size accepted, in bytes (1 GiB unless a test sets
// another).
extern int64_t LimiteDescompresionNavegador;

// The per-user folder the package unpacks into (data folder + "browser/").
std::string CarpetaNavegadorUsuario();
// The package's path (data folder + kPaqueteNavegador).
std::string ArchivoPaqueteNavegador();
// The lower-case hexadecimal SHA-256 of a file; empty when it cannot be read.
std::string Sha256DeArchivo(const std::string& archivo);

// Checks and unpacks the package into the per-user folder. On any failure
// nothing of it is left there, the reason is logged and the answer is false.
bool InstalarPaqueteNavegador();

// The dialog's worker: installs the package, then calls the end handler on
// the main thread (unless the dialog's guard has expired).
class TfrmDescargarBrowserThread : public TThread {
 public:
  TfrmDescargarBrowserThread(std::weak_ptr<void> guardia, std::function<void(bool error)> descargaFinalizada,
                             std::function<void(int64_t total, int64_t posicion)> progreso);
  int64_t Total = 0;
  int64_t Posicion = 0;
  bool Error = false;

  // Progress reported during the work (on the worker thread): stored, then
  // shown on the main thread; after a stop request total and position are
  // 100.
  void DatosRecibidos(int64_t total, int64_t posicion);

 protected:
  void Execute() override;

 private:
  std::weak_ptr<void> guardia_;
  std::function<void(bool)> descargaFinalizada_;
  std::function<void(int64_t, int64_t)> progreso_;
};
