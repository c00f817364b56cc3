#pragma once
// The program's last word on an error nobody handled.
//
// While a TRegistroExcepciones lives (the main window owns one from its
// creation to its destruction) it is the process's handler of such errors:
//   - any error a caller hands to Registrar is appended to the log file with
//     the time and its origin, and told to the user in the themed error box;
//   - an exception of a call queued to the main thread (TThread::Queue) that
//     its call did not catch is appended to the file and the error log only;
//   - an exception that reaches std::terminate is appended to the file (no
//     box: the process is ending), then the previous terminate handler runs.
// Its destructor gives both process-wide handlers back as it found them, so
// nothing of it outlives the window.
//
// Until EstablecerArchivo names a file the errors go to the error log only.
// Registrar never throws; the file is written under a lock, so any thread
// may call it (the box is shown only on the main thread).
#include <exception>
#include <functional>
#include <mutex>
#include <string>

class TRegistroExcepciones {
 public:
  TRegistroExcepciones();
  ~TRegistroExcepciones();
  TRegistroExcepciones(const TRegistroExcepciones&) = delete;
  TRegistroExcepciones& operator=(const TRegistroExcepciones&) = delete;

  // The log file ("Exception.log" of the log folder, set by the window's
  // initialisation); its folder is created when missing.
  void EstablecerArchivo(const std::string& archivo);
  std::string Archivo() const;

  // Records the error: one line "yyyy-mm-dd hh:nn:ss origen: message" in the
  // file and the error log, then, when `mostrar`, the box (main thread only).
  void Registrar(const std::string& origen, std::exception_ptr error, bool mostrar = true);

  // Shows the text of a recorded error. Empty: the themed error box
  // ("Error", "Se produjo un error no controlado: " + message).
  std::function<void(const std::string& texto)> Mostrar;

  // The registry that handles the process's errors now, or nullptr.
  static TRegistroExcepciones* Activo();

 private:
  // Appends the line; false when the file could not be written.
  bool Escribir(const std::string& linea);

  mutable std::mutex m_;
  std::string archivo_;
  std::terminate_handler anterior_ = nullptr;
  TRegistroExcepciones* registroAnterior_ = nullptr;
};

// The message of an error for the log: what() of a standard exception, or
// "error desconocido".
std::string MensajeExcepcion(std::exception_ptr error);
