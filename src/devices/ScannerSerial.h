#pragma once
// The serial barcode scanner. One worker thread per process owns the
// scanner's port, reads one code at a time and hands it to the entry field it
// was started on, as if typed there and confirmed with Enter; the screen that
// owns the field does the lookup. Four procedures of the main thread start,
// stop, query and observe that one thread.
//
// A code ends at CR or LF, or at a silence of more than 200 ms after its last
// byte. Bytes after a terminator stay buffered for the next code, so two codes
// in one chunk are two deliveries; a code longer than 256 bytes is dropped
// (logged). Status: 0 inactive, 1 active, 2 error (a failed open or read);
// a working scanner that stays idle is reopened every 21 empty read
// attempts, and stays active.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/uTiemposSerie.h"
#include "platform/PuertoSerie.h"
#include "platform/TThread.h"

// The entry field codes are written into. Every call is made on the main
// thread.
class IDestinoScanner {
 public:
  virtual ~IDestinoScanner() = default;
  // False once the field is gone: nothing is delivered to it then.
  virtual bool Existe() const = 0;
  // The field's text (UTF-8).
  virtual std::string Texto() const = 0;
  // Sets the text, the caret at its end and nothing selected.
  virtual void AsignarTexto(const std::string& texto) = 0;
  // Calls the field's key-down handler with `tecla` (13, Enter) and no
  // shift key, as a key typed by the user.
  virtual void TeclaPulsada(uint16_t& tecla) = 0;
};

class TScannerThread : public TThread {
 public:
  // Created suspended with a 4 MiB stack, freeing itself when it ends; the
  // port is the trimmed "/PuertoScannerSerial" at 9600 baud, 8N1, no flow
  // control. The waits are those of TiemposSerie at this moment.
  explicit TScannerThread(std::shared_ptr<IDestinoScanner> destino);
  ~TScannerThread() override;

  // Asks the thread to end after its current read; it closes its port and
  // frees itself. Any thread may call it.
  void Detener() { FDetener = true; }
  int Estado() const { return FEstado.load(); }

  // Called on the main thread with the thread each time the status changes;
  // set and read on the main thread only.
  std::function<void(TScannerThread*)> FOnCambioEstado;

  // The longest code kept pending; more bytes without a terminator drop it.
  static constexpr size_t kLargoMaximoCodigo = 256;
  // Empty read attempts in a row before the port is reopened.
  static constexpr int kIntentosVaciosAntesDeReabrir = 20;

 protected:
  void Execute() override;

 private:
  bool Conectar();
  void Desconectar();
  std::string LeerCodigo();
  void EntregarCodigo();
  void CambiarEstado(int nuevo);
  // Moves the bytes received into the pending code; true with `codigo` set
  // when a terminator completed one (the bytes after it stay received).
  bool TomarCodigo(std::string& codigo);

  std::shared_ptr<IDestinoScanner> FDestino;
  std::atomic<bool> FDetener{false};
  std::string FCodigo;
  std::atomic<int> FEstado{0};
  uint16_t FTecla = 13;
  std::unique_ptr<TPuertoSerie> FSerial;
  std::string FPuerto;
  // "/UsarScannerSerial" as it was at the start: the settings dialog
  // rewrites the whole settings record on the main thread while this thread
  // runs, and restarts the scanner after it anyway.
  const bool FUsar;
  const TTiemposSerie FTiempos;
  std::string FRecibido;    // bytes read and not yet looked at
  std::string FPendiente;   // the code being received
  bool FDescartando = false;  // dropping an overlong code up to its terminator or a silence
};

// The running scanner thread, null when none runs. Main thread only; it does
// not own the thread.
extern TScannerThread* HiloScanner;

// When none runs and "/UsarScannerSerial" is on, starts a scanner thread
// writing into `destino`; otherwise nothing (a running thread keeps its
// target). The port setting is the callers' to check.
void IniciarScannerSerial(std::shared_ptr<IDestinoScanner> destino);
// Tells the running thread to stop and forgets it, without waiting.
void DetenerScannerSerial();
// The running thread's status, 0 when none runs.
int EstadoScannerSerial();
// Sets the running thread's status handler (not called at once); nothing
// when none runs.
void AsignarEventoScannerSerial(std::function<void(TScannerThread*)> manejador);
// The end of the program: stops the running thread and waits until every
// thread that frees itself (the scanner's among them) is gone.
void FinalizarScannerSerial();
