#pragma once
// The payment devices the main window connects at start: the CliSiTef PIN
// pad (the vendor's library, loaded at run time from the resources folder)
// and the Cashlogy cash machine (one command per thread over TCP), with the
// PIN pad's status icon imgCliSiTef.
//
// Until the payment terminals' own connectors exist, this unit holds small
// ones of its own: TConectorCliSiTef resolves the library's configuration,
// PIN-pad presence and message calls; TCashlogyThread sends one command line
// ("#I#" initialise, "#E#" end) to the machine's address and takes an answer
// starting with "#0#" as success. The connectors are process-wide (the
// payment screens use them) and are set and cleared on the main thread.
#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include <atomic>

#include "platform/TThread.h"

class QLabel;
class TfrmMain;

// The CliSiTef library: loaded from a folder, its calls resolved by name.
class TConectorCliSiTef {
 public:
  // Looks for the library file kArchivoLibreria in `carpeta` and loads it
  // when it is there.
  explicit TConectorCliSiTef(const std::string& carpeta);
  ~TConectorCliSiTef();
  TConectorCliSiTef(const TConectorCliSiTef&) = delete;
  TConectorCliSiTef& operator=(const TConectorCliSiTef&) = delete;

  static constexpr const char* kArchivoLibreria = "libclisitef.so";
  // The full path of the library file looked for.
  const std::string& RutaLibreria() const { return ruta_; }
  bool LibreriaCargada() const { return biblioteca_ != nullptr; }

  // The library's configuration call; 0 means success. -1 without library.
  int ConfiguraIntSiTefInterativoEx(const std::string& servidor, const std::string& comercio,
                                    const std::string& terminal, const std::string& parametros);
  // Whether a PIN pad answers.
  bool PinPadPresente();
  // A permanent message on the PIN pad's display.
  void EscribirMensajePinPad(const std::string& texto);

 private:
  std::string ruta_;
  void* biblioteca_ = nullptr;
};

// The process-wide CliSiTef connector, or nullptr.
TConectorCliSiTef* ConectorCliSiTef();
// Frees it (the settings form turning CliSiTef off, the shutdown).
void LiberarConectorCliSiTef();

// One cash-machine command (0 initialise, 1 end) on a thread of its own.
class TCashlogyThread : public TThread {
 public:
  TCashlogyThread(bool CreateSuspended, int comando);
  const int Comando;
  std::atomic<bool> Exito{false};
  // The machine's address, "host" or "host:port" (port 8092 when none).
  std::string Direccion;
  int TiempoEsperaMs = 5000;

 protected:
  void Execute() override;
};

// The two production servers of the card processor (compared in lower
// case; any other server is homologation).
extern const std::vector<std::string> kServidoresCliSiTefProduccion;

class TMainDispositivos : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window: the PIN-pad icon goes into its status
  // bar; the CliSiTef set-up runs when the initialisation ends, the
  // Cashlogy initialise command at once and its end command at destruction.
  explicit TMainDispositivos(TfrmMain& ventana);
  ~TMainDispositivos() override;

  TfrmMain& Ventana;
  QLabel* imgCliSiTef;
  // Where the certificate "ca_cert_prod.pem" and the library are looked for
  // (the resources folder; tests set their own).
  std::string CarpetaRecursos;

  void ConfigurarCliSiTef();
  void IniciarCashlogy();
  void FinalizarCashlogy();
  // The end of a cash-machine command, on the main thread.
  void CashlogyOnTerminate(int comando, bool exito);

 private:
  void ComandoCashlogy(int comando);
};
