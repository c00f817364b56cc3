#pragma once
// The main window's one-second upkeep (tmrSegundos) and its status
// indicators: the clock and date, the synchronisation label and progress
// bar, the cloud API icon, the icons of order connectors that lost their
// link, the trusted or wrong computer clock, the daily
// backup, a refused cloud login, and the nudges to the customer display,
// the CAEA informing, the notifications and the order connectors.
//
// Every step of the tick runs in its own guard: a failing step is logged and
// the next one runs. The tick runs on the main thread and reads the
// checkers' results (which their threads publish in atomics and locked
// values); no thread touches a control.
//
// The synchronisation timer (tmrSincronizarTimer) and the synchronisation
// commands stay on the window (shell/ventana/uMain.h).
#include <QColor>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/FechaHora.h"
#include "services/uChequeos.h"

class QTimer;
class TVisorSVG;
class TfrmMain;

// The API icon for a link state: colour and hint (lines joined by "\n";
// %s of the hints is TiempoRelativo from the last good access, or from now
// minus the uptime, to now).
struct TIconoAPI {
  QColor Color;
  std::string Hint;
};
TIconoAPI IconoAPI(TAPIStatus estado, TDateTime ultimoAccesoOK, int64_t uptimeSegundos, TDateTime ahora);

// The computer's public address as the time service last reported it.
std::string IPPublica();

class TMainTimers : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window; the one-second timer starts when the
  // window's initialisation ends. The status icons it adds (the API icon)
  // go into the window's status bar.
  explicit TMainTimers(TfrmMain& ventana);

  TfrmMain& Ventana;
  QTimer* tmrSegundos;
  TVisorSVG* imgNoInternet;
  // The order connectors that reported their link lost: the web cart and
  // the LAN orders (red, beside the API icon).
  TVisorSVG* imgPedidosWebNO;
  TVisorSVG* imgPedidosLanNO;

  // The checkers whose results the tick reads; none: their steps do nothing.
  // Whoever sets them keeps them alive while this object lives.
  TCheckAPIConnection* ChequeoAPI = nullptr;
  TCheckInternetTime* ChequeoHora = nullptr;

  // Tick state.
  TDateTime UltimoReinicioCAEA = 0;  // the creation time minus one day
  TDateTime UltimoPedidoVendedor = 0;
  TDateTime UltimaConsultaTienda = 0;
  bool RelojErroneo = false;
  // The day (whole days of TDateTime) of the last automatic backup tried.
  int64_t DiaUltimoBackupAutomatico = -1;
  // The last backup's time; tests set their own.
  std::function<TDateTime()> UltimoBackup;
  // The pause after a refused login stops the synchronisation (1000 ms).
  int EsperaTokenMs = 1000;

  void tmrSegundosTimer();
  // Shows whether the computer's clock is trusted (true: the clock in the
  // theme's colour, the clock notice hidden; false: red clock and the clock
  // notice).
  void AvisoFechaSistema(bool correcto);
  // "Sincronización Manual": the flag and the setting follow the check.
  void actSincronizacionManualExecute();

 private:
  void PasoCAEA(TDateTime ahora);
  void PasoVendedor(TDateTime ahora);
  void PasoTiendaNube(TDateTime ahora);
  void PasoCustomerDisplay(TDateTime ahora);
  void PasoEtiquetaSincro(TDateTime ahora);
  void PasoReloj(TDateTime ahora);
  void PasoBackup(TDateTime ahora);
  void PasoTokenRechazado(TDateTime ahora);
  void PasoIconoAPI(TDateTime ahora);
  void PasoChequeoHora(TDateTime ahora);
  void PasoConectoresCaidos();

  QColor colorAPI_{1, 2, 3};
  std::string hintAPI_;
  bool avisandoToken_ = false;  // the box of a refused login is open or was shown for this token
  bool mostrandoBackup_ = false;
};
