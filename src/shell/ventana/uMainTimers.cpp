/*
 * Runs the main window's periodic jobs from a one-second timer that starts when the window reports
 * itself initialised. Each tick takes the time once and passes it through a fixed list of steps,
 * each wrapped in Paso so that an exception is logged and the next step still runs. Order matters:
 * the later steps that touch the synchronisation label and progress bar override what earlier ones
 * set in the same tick. Work belonging to other units is reached through the
 * EnlacesVentanaPrincipal hooks, which are tested before use, or by finding the unit among the
 * window's children.
 */
#include "shell/ventana/uMainTimers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "services/uInformarCAEAThread.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainAvisos.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "sync/uContextoSincro.h"
#include "sync/uSyncThread.h"
#include "ui/uControlesSVG.h"
#include "ui/uEscritorio.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"
#include "core/uServidorLAN.h"

namespace {

// A marker kept in place of a token: PasoTokenRechazado reads a token equal to this text as a
// refused login.
constexpr const char* kTokenRechazado = "login failed";
constexpr const char* kNubeSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>"
    "<path fill=\"#000000\" d=\"M19.35 10.04C18.67 6.59 15.64 4 12 4 9.11 4 6.6 5.64 5.35 8.04 2.34 8.36 0 10.91 0 "
    "14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96z\"/></svg>";

// A cloud crossed out, for the web cart's lost link.
constexpr const char* kNubeCaidaSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>"
    "<path fill=\"#000000\" d=\"M19.35 10.04C18.67 6.59 15.64 4 12 4c-1.48 0-2.85.43-4.01 1.17l1.46 1.46C10.21 "
    "6.23 11.08 6 12 6c3.04 0 5.5 2.46 5.5 5.5v.5H19c1.66 0 3 1.34 3 3 0 1.13-.64 2.11-1.56 2.62l1.45 1.45C23.16 "
    "18.16 24 16.68 24 15c0-2.64-2.05-4.78-4.65-4.96zM3 5.27l2.75 2.74C2.56 8.15 0 10.77 0 14c0 3.31 2.69 6 6 "
    "6h11.73l2 2L21 20.73 4.27 4 3 5.27zM7.73 10l8 8H6c-2.21 0-4-1.79-4-4s1.79-4 4-4h1.73z\"/></svg>";
// A network crossed out, for the LAN orders' lost link.
constexpr const char* kRedCaidaSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>"
    "<path fill=\"#000000\" d=\"M15 2H9v6h2v2H5v4H2v6h6v-6H7v-2h10v2h-1v6h6v-6h-3v-4h-6V8h2V2zM3 "
    "3l18 18-1.4 1.4L1.6 4.4 3 3z\"/></svg>";

// Builds a red status icon that starts hidden; PasoConectoresCaidos then decides on each tick
// whether it shows. With no bar it has no parent and enters no layout.
TVisorSVG* IconoRojo(QWidget* barra, const char* nombre, const char* svg, const char* hint) {
  auto* icono = new TVisorSVG(barra);
  icono->setObjectName(nombre);
  icono->Relleno = 2;
  icono->setFixedSize(28, 22);
  icono->SetSVG(TKestrovaTheme::RecolorearSVG(svg, QColor(255, 0, 0)));
  icono->setToolTip(hint);
  icono->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(icono);
  return icono;
}

// Guards gIPPublica, which PasoChequeoHora writes and IPPublica reads, so that a reader on another
// thread never sees a half-written string.
std::mutex gMIP;
std::string gIPPublica;

// The distance is absolute: the order of the arguments does not matter, and a moment in the future
// counts like one equally far in the past.
int64_t Milisegundos(TDateTime a, TDateTime b) {
  return std::llabs(FechaHoraAMilisegundos(a) - FechaHoraAMilisegundos(b));
}
// Whole minutes, rounded down: 119,999 ms gives 1.
int64_t MinutosEntre(TDateTime a, TDateTime b) { return Milisegundos(a, b) / 60000; }
int64_t SegundosEntre(TDateTime a, TDateTime b) { return Milisegundos(a, b) / 1000; }

std::string HoraMinuto(const PartesFecha& p) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", p.hora, p.minuto);
  return b;
}

// "HH:mm" to minutes of the day; -1 when it is not such a time.
int MinutosDelDia(const std::string& hhmm) {
  int h = 0, m = 0;
  char resto = 0;
  // The extra %c catches trailing text: "02:30" fills two fields and gives 150, "02:30x" fills
  // three and gives -1, and "2" fills one and gives -1.
  if (std::sscanf(hhmm.c_str(), "%d:%d%c", &h, &m, &resto) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return -1;
  return h * 60 + m;
}

void ColorTexto(QLabel* l, const QColor& c) {
  if (l != nullptr) l->setStyleSheet(QString("color: %1;").arg(c.name()));
}

// Runs the step at once. A return inside the lambda ends that step only, and no exception gets out
// into the Qt event loop, which must not receive one.
template <typename F>
void Paso(const char* nombre, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError(std::string("tmrSegundosTimer/") + nombre + ": " + e.what());
  } catch (...) {
    LogExcepcion(std::string("tmrSegundosTimer/") + nombre);
  }
}

}  // namespace

TIconoAPI IconoAPI(TAPIStatus estado, TDateTime ultimoAccesoOK, int64_t uptimeSegundos, TDateTime ahora) {
  switch (estado) {
    case asDisconnected:
      return {QColor(255, 0, 0),
              "Sin conexión a la API\nÚltimo acceso exitoso: " + TiempoRelativo(ultimoAccesoOK, ahora)};
    case asUnstable:
      return {QColor(255, 255, 0), "Conexión inestable a la API\nFallos recientes detectados\nÚltimo acceso exitoso: " +
                                       TiempoRelativo(ultimoAccesoOK, ahora)};
    case asConnected:
    // A state outside the known ones is shown as connected.
    default:
      // The theme's icon colour: white on the dark theme, black on the light.
      return {ColorIconosTema,
              "API conectada\nUptime: " + TiempoRelativo(ahora - static_cast<double>(uptimeSegundos) / 86400.0, ahora)};
  }
}

// Returns a copy made under the lock. It is empty until the clock check has supplied an address.
std::string IPPublica() {
  std::lock_guard<std::mutex> l(gMIP);
  return gIPPublica;
}

TMainTimers::TMainTimers(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainTimers");
  // One day back, as if the last restart had been at this time yesterday;
  // DebeReiniciarInformarCAEA judges from this date.
  UltimoReinicioCAEA = ventana.Ahora() - 1.0;
  // Kept as a callable, so PasoBackup asks for the date only when a backup falls due.
  UltimoBackup = FechaUltimoBackup;
  tmrSegundos = new QTimer(this);
  tmrSegundos->setObjectName("tmrSegundos");
  tmrSegundos->setInterval(1000);
  connect(tmrSegundos, &QTimer::timeout, this, &TMainTimers::tmrSegundosTimer);
  // The timer is not started here: no tick comes before the window's signal.
  connect(&ventana, &TfrmMain::Inicializada, tmrSegundos, qOverload<>(&QTimer::start));
  // These are plain pointers to objects the window owns, so they must be taken again whenever the
  // window replaces its checkers. The steps that use them accept null.
  connect(&ventana, &TfrmMain::ChequeosCambiados, this, [this] {
    ChequeoHora = Ventana.ChequeoHora.get();
    ChequeoAPI = Ventana.ChequeoAPI.get();
  });

  // The API icon sits in the status bar beside the synchronisation label.
  QWidget* barra = ventana.pnlEstado;
  imgNoInternet = new TVisorSVG(barra);
  imgNoInternet->setObjectName("imgNoInternet");
  imgNoInternet->Relleno = 2;
  imgNoInternet->setFixedSize(28, 22);
  imgNoInternet->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(imgNoInternet);
  imgPedidosWebNO = IconoRojo(barra, "imgPedidosWebNO", kNubeCaidaSVG, "Carrito web desconectado");
  imgPedidosLanNO = IconoRojo(barra, "imgPedidosLanNO", kRedCaidaSVG, "Pedidos en red local desconectados");

  if (QAction* manual = ventana.Accion("actSincronizacionManual"))
    connect(manual, &QAction::triggered, this, &TMainTimers::actSincronizacionManualExecute);
}

void TMainTimers::actSincronizacionManualExecute() {
  // Qt flips a checkable action before it emits triggered, so this is already the new state.
  const bool manual = Ventana.Accion("actSincronizacionManual")->isChecked();
  LocalPOS.sincromanual = manual;
  // The flag and its text form are set together so that they always agree.
  LocalPOS.sincromanualTexto = manual ? "T" : "F";
}

void TMainTimers::tmrSegundosTimer() {
  // Once the program is closing nothing new is started or asked.
  if (AplicacionTerminando()) return;
  // One reading for the whole tick, so the steps judge the same moment.
  const TDateTime ahora = Ventana.Ahora();
  if (Ventana.Inicializado) {
    Paso("CAEA", [&] { PasoCAEA(ahora); });
    Paso("Vendedor", [&] { PasoVendedor(ahora); });
    Paso("TiendaNube", [&] { PasoTiendaNube(ahora); });
    Paso("CustomerDisplay", [&] { PasoCustomerDisplay(ahora); });
    Paso("ProgressBar", [&] { Ventana.pbSincro->setVisible(Ventana.HiloSincro != nullptr); });
    Paso("lblSincro", [&] { PasoEtiquetaSincro(ahora); });
    // Placed after lblSincro because that step may just have written the time of the last pass;
    // the offline text has to win in each tick.
    Paso("ModoOffline", [&] {
      if (!Ventana.Accion("actMainModoOffline")->isChecked()) return;
      QFont f = Ventana.lblSincro->font();
      f.setBold(true);
      Ventana.lblSincro->setFont(f);
      ColorTexto(Ventana.lblSincro, QColor(0, 0, 0));
      Ventana.lblSincro->setProperty("tag", 5);
      Ventana.lblSincro->setText("Sincronización Desactivada (Modo Offline)");
    });
    // The thread pointer is dropped only when Detener returns false. Otherwise it is kept, and the
    // next tick asks again without blocking this one on purpose.
    Paso("SincronizacionDeshabilitada", [&] {
      if (Ventana.SincronizacionHabilitada) return;
      // The pass ends by itself once asked to.
      if (Ventana.HiloSincro != nullptr && !tSincronizar::Detener(Ventana.HiloSincro, true))
        Ventana.HiloSincro = nullptr;
      // Overrides the ProgressBar step, which shows the bar while a thread pointer is still held.
      Ventana.pbSincro->setVisible(false);
    });
    Paso("Reloj", [&] { PasoReloj(ahora); });
    Paso("Backup", [&] { PasoBackup(ahora); });
    Paso("Actualizacion", [&] {
      // Held back while a synchronisation thread exists; a later tick makes the offer.
      if (Ventana.HiloSincro == nullptr && EnlacesVentanaPrincipal.OfrecerActualizacionDescargada)
        EnlacesVentanaPrincipal.OfrecerActualizacionDescargada();
    });
    Paso("Notificaciones", [&] {
      if (auto* n = Ventana.findChild<TMainNotificaciones*>())
        if (n->UltimaCarga < static_cast<TDateTime>(LocalPOS.UltimasNotificaciones)) n->CargarNotificaciones();
    });
    Paso("PedidosLAN", [&] {
      // Passes at seconds 0, 10, 20 and so on: 12:00:20 goes through, 12:00:21 returns.
      if (DecodificarFechaHora(ahora).segundo % 10 != 0) return;
      const auto& e = EnlacesVentanaPrincipal;
      bool lan = false;
      {
        // "/IPKestrova" is written by the presence broadcast's thread.
        TGuardaBloqueo l(BloqueoConfiguracion);
        // The answer is copied out under the lock and the lock released before the connector is
        // touched, so the broadcast's thread does not wait for a start or a stop.
        lan = LocalPOS.HacerPedidosEnLAN && !LocalPOS.IPKestrova.empty();
      }
      if (lan) {
        if (e.IniciarConectorPedidosLAN) e.IniciarConectorPedidosLAN();
      } else if (e.DetenerConectorPedidosLAN) {
        e.DetenerConectorPedidosLAN();
      }
    });
    Paso("Token", [&] { PasoTokenRechazado(ahora); });
    Paso("ConectoresCaidos", [&] { PasoConectoresCaidos(); });
  }
  // The last two steps stand outside the Inicializado test because they depend only on their
  // checkers, which may be null.
  Paso("IconoAPI", [&] { PasoIconoAPI(ahora); });
  Paso("ChequeoHora", [&] { PasoChequeoHora(ahora); });
}

void TMainTimers::PasoCAEA(TDateTime ahora) {
  if (!LocalPOS.InformarCAEADeFondo || !DebeReiniciarInformarCAEA(UltimoReinicioCAEA, ahora)) return;
  if (auto* a = Ventana.findChild<TMainAvisos*>()) {
    a->DetenerInformarCAEADeFondo();
    a->IniciarInformarCAEADeFondo();
  }
  // Recorded even when there is no notices unit, so the step waits until the next restart falls
  // due instead of trying every second.
  UltimoReinicioCAEA = ahora;
}

void TMainTimers::PasoVendedor(TDateTime ahora) {
  // The full hour has to pass: 59 minutes 59 seconds counts as 59 and returns.
  if (!LocalPOS.HacerPedidosEnLAN || IPKestrovaActual().empty() || MinutosEntre(ahora, UltimoPedidoVendedor) < 60)
    return;
  // The prompt may still be open from an earlier tick: never a second one.
  if (frmInputNumberCode == nullptr && EnlacesVentanaPrincipal.PedirCodigoVendedor)
    EnlacesVentanaPrincipal.PedirCodigoVendedor();
  // Restarted whether or not a prompt was opened, so the next attempt is an hour away.
  UltimoPedidoVendedor = ahora;
}

void TMainTimers::PasoTiendaNube(TDateTime ahora) {
  if (MinutosEntre(ahora, UltimaConsultaTienda) < LocalPOS.RecibirPedidosDeTiendaNubeCadaMinutos) return;
  // Noted before the call, so a query that throws waits out the whole interval and is not repeated
  // on the next tick.
  UltimaConsultaTienda = ahora;
  if (EnlacesVentanaPrincipal.ConsultarTiendaNube) EnlacesVentanaPrincipal.ConsultarTiendaNube();
}

void TMainTimers::PasoCustomerDisplay(TDateTime ahora) {
  auto* d = Ventana.findChild<TMainDisplay*>();
  // A request is pending while its time is later than the last send.
  if (d == nullptr || d->Solicitud <= d->UltimoEnvio) return;
  if (SegundosEntre(d->Solicitud, d->UltimoEnvio) >= 1) {
    // A display that is not ready leaves the request as it is, and the next tick tries again.
    if (d->Listo) d->EnviarJSONCustomerDisplay();
  } else {
    // Asked within the second of the last send: it goes out on a later tick.
    d->Solicitud = ahora;
  }
}

void TMainTimers::PasoEtiquetaSincro(TDateTime ahora) {
  const TDateTime ultima = LocalPOS.UltimaSincronizacion;
  // Leaves the label alone in manual mode, and before any pass has been recorded.
  if (Ventana.Accion("actSincronizacionManual")->isChecked() || ultima <= 0) return;
  const int64_t m = MinutosEntre(ahora, ultima);
  QLabel* l = Ventana.lblSincro;
  QFont f = l->font();
  // Bold from one hour on; the colour and the tag change from 720 minutes, which is 12 hours. A
  // pass 75 minutes old is therefore only bold.
  f.setBold(m >= 60);
  l->setFont(f);
  if (m >= 720) {
    // The colour stays once set: a later good pass changes only the style.
    ColorTexto(l, QColor(0, 0, 0));
    l->setProperty("tag", 5);
  }
  // While the bar shows, the text is left to whoever reports the running pass.
  if (!Ventana.pbSincro->isVisible())
    l->setText(QString::fromStdString("Sincronizado " + TiempoRelativo(ultima, ahora)));
}

void TMainTimers::PasoReloj(TDateTime ahora) {
  // The clock row of the right column repeats the bar's clock; each label is
  // compared on its own, as the window's first show sets only the bar's.
  const QString hora = QString::fromStdString(HoraMinuto(DecodificarFechaHora(ahora)));
  const QString fecha = QString::fromStdString(FechaLarga(ahora));
  // The pairs point at the two local strings above, so they are valid only inside this method.
  const std::pair<QLabel*, const QString*> etiquetas[] = {{Ventana.lblReloj, &hora},
                                                          {Ventana.findChild<QLabel*>("lblReloj1"), &hora},
                                                          {Ventana.lblFecha, &fecha},
                                                          {Ventana.findChild<QLabel*>("lblFecha1"), &fecha}};
  // The clock text changes once a minute, so the ticks in between write nothing. A label that the
  // window lacks is skipped.
  for (const auto& [l, texto] : etiquetas)
    if (l != nullptr && l->text() != *texto) l->setText(*texto);
}

void TMainTimers::PasoConectoresCaidos() {
  // The connectors report a lost link; the synchronisation timer's watchdog
  // stops them while their icon shows.
  const auto& e = EnlacesVentanaPrincipal;
  // An unset hook counts as no lost link and hides the icon. For the LAN icon this replaces, on
  // each tick, whatever MostrarCaido last chose.
  imgPedidosWebNO->setVisible(e.ConectorCarritoWebCaido && e.ConectorCarritoWebCaido());
  imgPedidosLanNO->setVisible(e.ConectorPedidosLANCaido && e.ConectorPedidosLANCaido());
}

void TMainTimers::PasoBackup(TDateTime ahora) {
  // Once a day, at or after the hour of the setting, unless a backup was made
  // today already: a tick missed at the very minute (the program closed, a
  // modal dialog open) no longer skips the day.
  const int hora = MinutosDelDia(LocalPOS.HoraBackup.empty() ? "02:00" : LocalPOS.HoraBackup);
  // A dialog opened by MostrarBackup may run its own event loop, in which ticks go on arriving;
  // the flag stops them from opening a second one.
  if (hora < 0 || mostrandoBackup_) return;
  const PartesFecha p = DecodificarFechaHora(ahora);
  // The whole part of a date is its day number: 45000.75 gives 45000.
  const int64_t hoy = static_cast<int64_t>(std::floor(ahora));
  // With the hour at 02:00 and the program first opened at 14:00, 840 is not below 120, so the
  // backup is still due.
  if (p.hora * 60 + p.minuto < hora || DiaUltimoBackupAutomatico == hoy) return;
  const TDateTime ultimo = UltimoBackup ? UltimoBackup() : 0;
  // Marked before the remaining tests and the call, so the day gets one attempt even if a backup
  // already exists or the call throws.
  DiaUltimoBackupAutomatico = hoy;
  if (ultimo > 0 && static_cast<int64_t>(std::floor(ultimo)) == hoy) return;
  if (!EnlacesVentanaPrincipal.MostrarBackup) return;
  mostrandoBackup_ = true;
  try {
    EnlacesVentanaPrincipal.MostrarBackup();
  } catch (...) {
    // Cleared on this path too, or no later day could show the backup. The exception goes on to
    // Paso, which logs it.
    mostrandoBackup_ = false;
    throw;
  }
  mostrandoBackup_ = false;
}

void TMainTimers::PasoTokenRechazado(TDateTime ahora) {
  if (LocalPOS.TokenAPI.Get() != kTokenRechazado) {
    // Any other token arms the warning again for the next refusal.
    avisandoToken_ = false;
    return;
  }
  // Once per refused login: not again while the box is open, nor before the
  // marker token has been replaced.
  if (avisandoToken_) return;
  // Set before the waiting and the message box, during which further ticks may arrive and would
  // otherwise repeat the warning.
  avisandoToken_ = true;
  LocalPOS.lastuser.clear();
  LocalPOS.lastpass.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    Ventana.DetenerSincro();
    EsperarMilisegundos(EsperaTokenMs);
  } catch (...) {
    // A failed stop is only logged, so the cursor is restored and the operator is still told.
    LogExcepcion("tmrSegundosTimer/DetenerSincro");
  }
  QApplication::restoreOverrideCursor();
  const char* texto = "Verifique usuario y contraseña para sincronizar.";
  Ventana.lblSincro->setText(texto);
  const PartesFecha p = DecodificarFechaHora(ahora);
  char sello[32];
  // The year is cut to two digits: 2031 is written as 31.
  std::snprintf(sello, sizeof sello, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto,
                p.segundo);
  LogDebug(std::string(sello) + " Error de token: " + texto);
  // Set before the box opens, so that ticks arriving meanwhile already find synchronisation
  // disabled and stop what is left of it.
  Ventana.SincronizacionHabilitada = false;
  CajaTematica("Error", "Error al verificar la cuenta online. El usuario y contraseña no son validos", mtError, mbOK);
}

void TMainTimers::PasoIconoAPI(TDateTime ahora) {
  // Without a checker there is no state to report, so the icon is hidden instead of showing an old
  // one.
  if (ChequeoAPI == nullptr) {
    imgNoInternet->setVisible(false);
    return;
  }
  imgNoInternet->setVisible(true);
  const TIconoAPI icono =
      IconoAPI(ChequeoAPI->Estado.load(), ChequeoAPI->UltimoAccesoOK, ChequeoAPI->Uptime.load(), ahora);
  // The drawing and hint are rebuilt only when one of them changed. Comparing the colour also
  // picks up a change of theme while connected.
  if (icono.Color == colorAPI_ && icono.Hint == hintAPI_) return;
  colorAPI_ = icono.Color;
  hintAPI_ = icono.Hint;
  imgNoInternet->SetSVG(TKestrovaTheme::RecolorearSVG(kNubeSVG, icono.Color));
  imgNoInternet->setToolTip(QString::fromStdString(icono.Hint));
}

void TMainTimers::PasoChequeoHora(TDateTime ahora) {
  if (ChequeoHora == nullptr) return;
  {
    // The lock is held just for the copy and is released before the clock is judged.
    std::lock_guard<std::mutex> l(gMIP);
    gIPPublica = ChequeoHora->IPPublica.Get();
  }
  // Wrong: the service answered with a time more than 30 whole minutes away.
  const TDateTime internet = ChequeoHora->HoraInternet;
  // 30 minutes 59 seconds counts as 30 and passes; 31 minutes is wrong, whether the clock runs
  // fast or slow. Until a time has been read, the clock is not called wrong.
  const bool erroneo = ChequeoHora->HoraLeida && internet != 0 && MinutosEntre(ahora, internet) > 30;
  // Only a change goes further, so a clock that stays wrong is announced and logged once, not
  // every second.
  if (erroneo == RelojErroneo) return;
  RelojErroneo = erroneo;
  AvisoFechaSistema(!erroneo);
  if (erroneo) InsertarRegistro(99, "Cambio de hora, la fecha esta mal " + LocalPOS.lastuser);
}

// Colours the clock and date labels and shows or hides the notice. It is called when the verdict
// changes, so the red stays until the clock is found right again.
void TMainTimers::AvisoFechaSistema(bool correcto) {
  // A trusted clock takes the theme's text colour back: the clock sits on the
  // information bar, whose colour follows the theme (white would vanish on
  // the light one).
  for (QLabel* l : {Ventana.lblReloj, Ventana.lblFecha, Ventana.findChild<QLabel*>("lblReloj1"),
                    Ventana.findChild<QLabel*>("lblFecha1")}) {
    if (l == nullptr) continue;
    if (correcto)
      l->setStyleSheet(QString());
    else
      ColorTexto(l, QColor(255, 0, 0));
  }
  auto* avisos = Ventana.findChild<TMainAvisos*>();
  // The labels are already done by now; without a notices unit only the colour tells the operator.
  if (avisos == nullptr) return;
  if (correcto)
    avisos->OcultarAvisoFecha();
  else
    avisos->MostrarAvisoFecha();
}
