#include "shell/uRegistroExcepciones.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/globales.h"
#include "platform/TThread.h"
#include "shell/uCajasMensaje.h"
#include "ui/uMessageDlg.h"

namespace {

std::atomic<TRegistroExcepciones*> gActivo{nullptr};
// The terminate handler in force before the active registry took over.
std::atomic<std::terminate_handler> gTerminarAnterior{nullptr};

std::string Estampa() {
  const std::time_t t = std::time(nullptr);
  std::tm partes{};
  localtime_r(&t, &partes);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &partes);
  return b;
}

// Runs when an exception leaves the program: the file gets it, then the
// handler that was there before decides how the process ends.
[[noreturn]] void AlTerminar() {
  if (TRegistroExcepciones* r = gActivo.load()) {
    if (std::exception_ptr e = std::current_exception()) {
      const std::string linea = Estampa() + " terminate: " + MensajeExcepcion(e) + "\n";
      const std::string archivo = r->Archivo();
      if (!archivo.empty())
        if (std::FILE* f = std::fopen(archivo.c_str(), "a")) {
          std::fputs(linea.c_str(), f);
          std::fclose(f);
        }
    }
  }
  if (std::terminate_handler h = gTerminarAnterior.load(); h != nullptr && h != AlTerminar) h();
  std::abort();
}

}  // namespace

std::string MensajeExcepcion(std::exception_ptr error) {
  if (!error) return "error desconocido";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "error desconocido";
  }
}

TRegistroExcepciones::TRegistroExcepciones() {
  registroAnterior_ = gActivo.exchange(this);
  anterior_ = std::set_terminate(AlTerminar);
  if (anterior_ != AlTerminar) gTerminarAnterior = anterior_;
  // A queued call's error is written down, not shown: it comes from
  // background work the user did not start and may repeat at every round.
  TThread::SetManejadorErroresQueue([](std::exception_ptr e) {
    if (TRegistroExcepciones* r = gActivo.load()) r->Registrar("Queue", e, false);
  });
}

TRegistroExcepciones::~TRegistroExcepciones() {
  // Everything process-wide goes back as it was found.
  std::set_terminate(anterior_);
  if (anterior_ != AlTerminar) gTerminarAnterior = nullptr;
  gActivo = registroAnterior_;
  if (registroAnterior_ == nullptr) TThread::SetManejadorErroresQueue(nullptr);
}

TRegistroExcepciones* TRegistroExcepciones::Activo() { return gActivo.load(); }

void TRegistroExcepciones::EstablecerArchivo(const std::string& archivo) {
  std::error_code ec;
  const std::filesystem::path carpeta = std::filesystem::path(archivo).parent_path();
  if (!carpeta.empty()) std::filesystem::create_directories(carpeta, ec);
  std::lock_guard<std::mutex> l(m_);
  archivo_ = archivo;
}

std::string TRegistroExcepciones::Archivo() const {
  std::lock_guard<std::mutex> l(m_);
  return archivo_;
}

bool TRegistroExcepciones::Escribir(const std::string& linea) {
  std::lock_guard<std::mutex> l(m_);
  if (archivo_.empty()) return false;
  std::FILE* f = std::fopen(archivo_.c_str(), "a");
  if (f == nullptr) return false;
  const bool ok = std::fputs(linea.c_str(), f) >= 0;
  return std::fclose(f) == 0 && ok;
}

void TRegistroExcepciones::Registrar(const std::string& origen, std::exception_ptr error, bool mostrar) {
  try {
    const std::string mensaje = MensajeExcepcion(error);
    LogError("Excepción no controlada (" + origen + "): " + mensaje);
    if (!Escribir(Estampa() + " " + origen + ": " + mensaje + "\n") && !Archivo().empty())
      LogError("No se pudo escribir " + Archivo());
    if (!mostrar || !TThread::EsHiloPrincipal()) return;
    if (Mostrar)
      Mostrar(mensaje);
    else
      CajaTematica("Error", "Se produjo un error no controlado: " + mensaje, mtError, mbOK);
  } catch (...) {
    LogExcepcion("TRegistroExcepciones/" + origen);
  }
}
