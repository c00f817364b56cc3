#pragma once
// Network printing through the spool folder.
//
// Code that prints to a raw network printer never talks to it: it hands the
// bytes to a short-lived TTCPPrinter, which stores them as one JSON job file
// in the folder "spooler" of the application data folder. The one long-lived
// TSpooler sends the pending jobs, oldest first, to the printer's raw port
// (9100 unless LocalPOS.PuertoImpresorasRed says otherwise), deletes each job
// the printer took whole (every byte written, the connection ended cleanly)
// and marks the others "Error" to try them again in a later cycle. A printer
// that fails is tried again after a pause that grows with each failure; the
// other printers' jobs are not held up by it, and the error icon names it. A
// job file that is not JSON is logged once and not tried again; the
// print-jobs form lists it as damaged so that it can be deleted.
// It also watches the state of the first configured printer that is a system
// printer and the free disk space, and tells the main window through the
// IVentanaSpooler calls, run on the main thread. The window and the printing
// service come from EnlacesServicios (VentanaSpooler, ServicioImpresion).
//
// Job file: "yyyy-mm-dd-HH-MM-ss-zzz.tmp" (local creation time, so names
// sort in creation order) holding one compact JSON object with the string
// members content, host, time ("dd/mm/yyyy HH:MM:ss:zzz"), owner, status
// ("Pendiente", "Error") and data (standard Base64 of the bytes to send).
#include <atomic>
#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/FechaHora.h"
#include "platform/TThread.h"

// Default TCP port of the raw network printers.
inline constexpr int32_t kPuertoImpresoraRed = 9100;
// Below this many free bytes the main window shows the disk-space warning.
inline constexpr int64_t kEspacioLibreMinimo = 250000000;

// Hints of the spooler icon.
inline constexpr const char* kHintImprimiendo = "Trabajos de Impresión";
inline constexpr const char* kHintErrorImpresion = "Error en Impresión";

// The spool folder: the application data folder followed by "spooler/".
std::string CarpetaSpooler();

// "yyyy-mm-dd-HH-MM-ss-zzz.tmp" and "dd/mm/yyyy HH:MM:ss:zzz" of a local time.
std::string NombreTrabajoSpooler(TDateTime momento);
std::string HoraTrabajoSpooler(TDateTime momento);

// Writes one job file in the spool folder (created when missing) and answers
// its full path. The file appears whole: it is written and flushed under a
// name that does not end in ".tmp" and then linked to its job name, which
// never replaces an existing job; when the name of `momento` is taken, the
// next free millisecond names the job (and gives its `time`). Raises
// Exception when the file cannot be written; nothing is left behind then.
std::string GuardarTrabajoSpooler(const std::string& contenido, const std::string& host, const std::string& owner,
                                  const std::string& datos, TDateTime momento);

// The job writer: one thread per network print, freeing itself when it ends.
class TTCPPrinter : public TThread {
 public:
  TTCPPrinter(bool CreateSuspended, uint32_t StackSize);
  ~TTCPPrinter() override;

  std::string Contenido;            // description of the job ("Recibo", "Comanda", ...)
  std::string Host;                 // address or name of the network printer
  std::vector<std::string> Lineas;  // the chunks of the bytes to send, joined as they are

  void AgregarLineas(const std::vector<std::string>& lineas);

 protected:
  // Writes the job file (nothing when Lineas is empty) and ends. A failure
  // is logged and leaves no job file.
  void Execute() override;
};

// The main window's status icons, as the spooler drives them. The calls run
// on the main thread while the spooler waits; one that raises is logged and
// the spooler goes on.
class IVentanaSpooler {
 public:
  virtual ~IVentanaSpooler() = default;
  // Spooler icon visible with this hint; `error` picks the print-error
  // picture (tinted red) instead of the printer picture (theme colour).
  virtual void MostrarIconoSpooler(const std::string& hint, bool error) = 0;
  virtual void OcultarIconoSpooler() = 0;
  virtual void MostrarAvisoEspacioDisco(bool visible) = 0;
};

// State of a system printer as the printing service reports it.
enum class TEstadoImpresora { Lista, Imprimiendo, Detenida, Indefinido };

// The platform's printing service, as far as the spooler reads it. Reading a
// state must not change the printer selection that screens print with.
class IServicioImpresion {
 public:
  virtual ~IServicioImpresion() = default;
  virtual bool ExisteImpresora(const std::string& nombre) = 0;
  // Raises when the state cannot be read.
  virtual TEstadoImpresora EstadoImpresora(const std::string& nombre) = 0;
};

// The spool loop. The main window creates it running and asks it to stop
// when it closes; once terminated, no more calls reach the window.
class TSpooler : public TThread {
 public:
  // Takes the printing service of EnlacesServicios; without one there is no
  // printer to watch.
  TSpooler(bool CreateSuspended, uint32_t StackSize);
  ~TSpooler() override;

  // Set when the current job failed to connect or to write; cleared at the
  // start of each cycle and of each job.
  std::atomic<bool> ErrorEnTrabajo{false};

  // Waits of the loop and of a delivery, in milliseconds; set before Start.
  int32_t EsperaCicloMs = 2000;
  int32_t EsperaConexionMs = 1000;  // connection and first-write time-out
  int32_t EsperaFalloMs = 1000;     // pause after a failed delivery
  int32_t EsperaTrasEnvioMs = 1000; // twice this, at most, for the printer to close after the bytes
  // A printer whose job failed is left alone for this long, doubled after
  // each further failure up to the maximum; its other jobs wait meanwhile
  // and the other printers' jobs go out.
  int32_t EsperaReintentoMs = 2000;
  int32_t EsperaReintentoMaximaMs = 60000;
  // Free bytes of the volume of the working folder; -1 when unreadable.
  // Replaceable (before Start) where the disk cannot be made to fill up.
  std::function<int64_t()> EspacioLibre;

  // Sends the jobs of the spool folder, oldest first, each printer's apart:
  // after a printer fails a job, its later jobs wait for its next try.
  void ProcesarCola();
  // The current pause of a failing printer in ms; 0 when it is not failing.
  int32_t PausaImpresora(const std::string& host) const;
  // Tries to deliver one job file; see the source for the steps.
  void Print(const std::string& archivo);

  // The main-window notifications.
  void MostrarImprimiendo();
  void MostrarErrorImpresion();
  // The error icon naming the failing network printers.
  void MostrarErrorImpresion(const std::string& impresoras);
  void OcultarIcono();
  void VerificarEspacioDisco(int64_t espacioLibre);

 protected:
  void Execute() override;

 private:
  void VigilarImpresora();
  void Notificar(const std::function<void(IVentanaSpooler&)>& llamada);

  struct TEsperaImpresora {
    int32_t PausaMs = 0;
    std::chrono::steady_clock::time_point Proximo;
  };
  std::map<std::string, TEsperaImpresora> esperas_;  // failing printers by host
  std::set<std::string> danados_;  // job files that are not JSON: left for the print-jobs form

  std::shared_ptr<IServicioImpresion> impresion_;
  bool imprimiendo_ = false;       // the watched system printer is printing
  bool errorImpresora_ = false;    // the watched system printer is in error
};
