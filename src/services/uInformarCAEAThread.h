#pragma once
// Background informing of the sales issued under the point of sale's advance
// authorisation code (CAEA): one after another, oldest first, each pending
// sale of this point of sale is reported to the tax authority, with a pause
// between two reports. The run stops at the first failure, or when the
// authority's last number for the voucher type differs from the last one
// informed here, and leaves the error icon on the main window until the next
// start; every step goes to the reports log.
//
// The tax-authority client and the main window are reached through
// EnlacesServicios, installed at start-up: the client (ClienteCAEA) and the
// three icon notifications (MostrarInformandoCAEA, MostrarErrorCAEA,
// OcultarIconoCAEA), which run on the main thread (Synchronize).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Compartido.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"

class TSQLQuery;
class TSQLite3Connection;

// The tax authority's answer to the last authorised number of a voucher
// type and point of sale.
struct TUltimoAutorizado {
  bool ok = false;  // answered
  int32_t PuntoDeVenta = 0;
  std::string TipoComprobante;
  int32_t Numero = 0;
  std::string Error;
};

// What the informing needs of the tax-authority client.
class IClienteCAEA {
 public:
  virtual ~IClienteCAEA() = default;
  // The current login ticket of the e-invoice service; empty texts when
  // there is none.
  virtual void TicketAcceso(std::string& token, std::string& sign) = 0;
  virtual TUltimoAutorizado ConsultarUltimoAutorizado(int64_t cuit, const std::string& token,
                                                      const std::string& sign, int32_t puntoDeVenta,
                                                      const std::string& tipoComprobante) = 0;
  // Reports the sale; on success it marks it informed and leaves `error`
  // empty, on failure it fills `error` (or raises).
  virtual void InformarVentaCAEA(const std::string& idVenta, std::string& error, bool soloEstePV) = 0;
};
// Hints of the background-task icon while the informing runs and after it
// failed.
inline constexpr const char* kHintInformandoCAEA = "Informando CAEA...";
inline constexpr const char* kHintErrorInformarCAEA =
    "Error al informar CAEA... mire el registro para mas información.";

class TInformarCAEAThread : public TThread {
 public:
  static constexpr uint32_t kTamanoPila = 4194304;
  static constexpr int32_t kPausaMs = 2000;

  // Runs at once unless created suspended (a 4 MiB stack). The owner frees
  // it; freeing stops the run and waits for its end.
  explicit TInformarCAEAThread(bool CreateSuspended = false);
  ~TInformarCAEAThread() override;

  // The error text of the last failed report.
  TextoCompartido UltimoError;
  // Set when a report or the number check failed; set by the main window to
  // make the run stop (it ends within a pause step).
  std::atomic<bool> HuboError{false};
  // The client used by this run (EnlacesServicios.ClienteCAEA when created).
  std::shared_ptr<IClienteCAEA> Cliente;

 protected:
  void Execute() override;
  // The pause between two reports: waits `ms`, ending early when the run is
  // asked to stop (Terminate() or HuboError).
  virtual void Esperar(int32_t ms);

 private:
  // The pending sale, the oldest first; false when none is left.
  bool BuscarPendiente();
  // The number of the last sale informed with the pending sale's type under
  // the point of sale's advance-code number; 0 when none.
  int64_t BuscarUltimoInformado(int32_t idPVCAEA);
  void InformarPendientes();
  void InformarVentaActual();
  bool Detener() const { return HuboError.load() || Terminated(); }

  // The icon notifications, run on the main thread; a failing one is logged
  // and never stops the informing.
  void MostrarInformando();
  void MostrarError();
  void OcultarIcono();

  // The pending sale the run works on.
  struct TVentaPendiente {
    std::string id;
    std::string idTipoDoc;
    int64_t idPV = 0;  // the point of sale shown: idPVCAEA, or idPV when that is 0
    int64_t idNumDoc = 0;
    Currency rTotBruto;
  };
  std::optional<TVentaPendiente> pendiente_;
  std::unique_ptr<TSQLite3Connection> conexion_;
  std::unique_ptr<TSQLQuery> qPendiente_;
  std::unique_ptr<TSQLQuery> qUltimo_;
};

// True when a new informing run is due: none was started (ultimoInicio <= 0)
// or more than 11 whole hours have passed since the last start.
bool DebeReiniciarInformarCAEA(TDateTime ultimoInicio, TDateTime ahora);
// Stops and frees the thread, when there is one: sets its HuboError so its
// loop ends, frees it (which waits for it) and logs "DETENER Informar CAEA de
// Fondo " with the date and time to the reports log.
void DetenerInformarCAEA(std::unique_ptr<TInformarCAEAThread>& hilo);
