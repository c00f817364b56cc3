/*
 * Shows notices in the header's single status label: a wrong clock, an expiring certificate, a new
 * version, an overdue backup. Once the window reports itself initialised, and every hour after, a
 * short-lived thread waits, tests the conditions and queues what it finds back to the main thread,
 * where the label is changed. The member aviso_ records which notice the label holds, so that
 * clicks and hiding act on the right one. The background CAEA informing is also started and
 * stopped from here, together with its icon.
 */
#include "shell/ventana/uMainAvisos.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "platform/TThread.h"
#include "services/uInformarCAEAThread.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "sync/uContextoSincro.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uMessageDlg.h"

namespace {

constexpr uint32_t kPila4MiB = 4194304;
constexpr int kHoraMs = 3600000;

// Runs one guarded piece; an error is logged and goes no further.
template <typename F>
void Guardado(const char* nombre, F&& f) {
  // The second handler catches throws not derived from std::exception, so nothing escapes into the
  // Qt event loop or out of the checking thread.
  try {
    f();
  } catch (const std::exception& e) {
    LogError(std::string("TMainAvisos/") + nombre + ": " + e.what());
  } catch (...) {
    LogExcepcion(std::string("TMainAvisos/") + nombre);
  }
}

std::string FechaHoraTexto(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.anio, p.hora, p.minuto, p.segundo);
  return b;
}

// The hourly check: waits, looks, queues the notices, frees itself.
class TComprobarAvisosThread : public TThread {
 public:
  // Created suspended, so that FreeOnTerminate can be set before it runs; the pause is copied
  // here, on the creating thread, rather than read later from the worker.
  TComprobarAvisosThread(TMainAvisos& avisos) : TThread(true, kPila4MiB), avisos_(&avisos), pausa_(avisos.PausaMs) {}

 protected:
  void Execute() override {
    // A wait cut short because the program is ending, or a stop request, leaves without running
    // the check.
    if (Pausa(pausa_, [] { return AplicacionTerminando(); }) || Terminated()) return;
    // The window waits for this thread (EsperarLiberados) before it and its
    // children go, so the object outlives the check.
    avisos_->ComprobarAvisos();
  }

 private:
  TMainAvisos* avisos_;
  int pausa_;
};

}  // namespace

// An empty expiry means nothing to warn about. The day count is rounded down, so the warning
// begins just under 15 days ahead: 14.9 days gives 14 and warns, exactly 15.0 does not.
bool CertificadoPorVencer(const std::string& vencimientoISO, TDateTime ahora) {
  if (vencimientoISO.empty()) return false;
  const TDateTime vence = ISOAFechaLocal(vencimientoISO);
  // Whole days until the expiry; a past expiry always counts.
  const double dias = vence - ahora;
  return dias < 0 || std::floor(dias) <= 14;
}

// Strictly more than three days: a backup exactly 3.0 days old is not yet late. A date of 0, used
// for an unknown one, lies so far back that it counts as late.
bool BackupAtrasado(TDateTime ultimoBackup, TDateTime ahora) { return ultimoBackup < ahora - 3.0; }

namespace {

// Epoch seconds and nanoseconds (UTC) as a local time.
TDateTime FechaLocalDeEpoch(int64_t segundos, uint32_t nanosegundos) {
  // Days are the unit: 43200 seconds add 0.5. The offset is subtracted, so it is positive west of
  // Greenwich; 180 minutes take off 0.125 of a day, three hours.
  return kDiasHasta1970 + static_cast<double>(segundos) / 86400.0 + static_cast<double>(nanosegundos) / 1e6 / kMsPorDia -
         OffsetLocalMinutos() / 1440.0;
}

}  // namespace

// Uses the database file's creation time as the install date. Not every file system records it,
// hence the test of stx_mask even after a successful call; 0 means unknown.
TDateTime FechaInstalacion(const std::string& archivoBase) {
  struct statx st {};
  if (archivoBase.empty() || ::statx(AT_FDCWD, archivoBase.c_str(), 0, STATX_BTIME, &st) != 0 ||
      (st.stx_mask & STATX_BTIME) == 0)
    return 0;
  return FechaLocalDeEpoch(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
}

TDateTime FechaUltimoBackup() {
  // Without a backup the days are counted from the install: a new station
  // is not told it has gone days without one.
  const TDateTime instalacion = FechaInstalacion(dmConnection.ArchivoBaseDatos.Get());
  if (LocalPOS.NombreUltimoBackup.empty()) return instalacion;
  const std::string ruta = ObtenerDirectorioApp() + "backup/" + LocalPOS.NombreUltimoBackup;
  struct stat st {};
  // A recorded backup whose file can no longer be read counts as no backup, and the install date
  // is used again.
  if (::stat(ruta.c_str(), &st) != 0) return instalacion;
  return FechaLocalDeEpoch(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
}

// The header must exist by now: the click filter is installed only here, on the label found at
// this moment.
TMainAvisos::TMainAvisos(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainAvisos");
  tmrAvisos = new QTimer(this);
  tmrAvisos->setObjectName("tmrAvisos");
  tmrAvisos->setInterval(kHoraMs);
  connect(tmrAvisos, &QTimer::timeout, this, &TMainAvisos::tmrAvisosTimer);
  // The first check runs at once instead of an hour later. tmrAvisosTimer tests Inicializado, so
  // that flag has to be set before the signal is emitted.
  connect(&ventana, &TfrmMain::Inicializada, this, [this] {
    tmrAvisos->start();
    tmrAvisosTimer();
  });
  estado_ = Estado();
  if (estado_ != nullptr) estado_->installEventFilter(this);
}

QLabel* TMainAvisos::Estado() const { return Ventana.Header != nullptr ? Ventana.Header->Estado : nullptr; }

void TMainAvisos::tmrAvisosTimer() {
  Guardado("tmrAvisosTimer", [this] {
    if (!Ventana.Inicializado || AplicacionTerminando()) return;
    auto* hilo = new TComprobarAvisosThread(*this);
    // Must come before Start: once running, the thread may finish at any moment, and the pointer
    // is not to be used after that.
    hilo->FreeOnTerminate = true;
    hilo->Start();
  });
}

// Runs on the checking thread, so it touches no widget: each notice is queued to the main thread,
// and the QPointer is tested there in case this object has gone meanwhile.
void TMainAvisos::ComprobarAvisos() {
  Guardado("ComprobarAvisos", [this] {
    const TDateTime ahora = Ventana.Ahora();
    QPointer<TMainAvisos> yo(this);
    const auto encolar = [yo](void (TMainAvisos::*aviso)()) {
      TThread::Queue([yo, aviso] {
        if (yo) (yo.data()->*aviso)();
      });
    };
    if (CertificadoPorVencer(LocalPOS.safipvto, ahora)) encolar(&TMainAvisos::AvisoVencimientoCertificado);
    const bool nueva = EnlacesVentanaPrincipal.HayNuevaVersion && EnlacesVentanaPrincipal.HayNuevaVersion();
    // A new version takes precedence: the backup's age is looked at only when there is none. With
    // no UltimoBackup function set, the date is 0 and the backup counts as late.
    if (nueva)
      encolar(&TMainAvisos::AvisoNuevaVersion);
    else if (BackupAtrasado(UltimoBackup ? UltimoBackup() : 0, ahora))
      encolar(&TMainAvisos::AvisoBackup);
  });
}

// The label holds one notice at a time, so a later call replaces the earlier text, hint and
// colour. A null colour clears the style sheet, and the hand cursor appears only for the two
// notices that react to a click.
void TMainAvisos::Mostrar(TAviso aviso, const std::string& caption, const std::string& hint, const QColor* color) {
  QLabel* e = Estado();
  if (e == nullptr) return;
  aviso_ = aviso;
  e->setText(QString::fromStdString(caption));
  e->setToolTip(QString::fromStdString(hint));
  e->setStyleSheet(color != nullptr ? QString("color: %1;").arg(color->name()) : QString());
  e->setCursor(aviso == TAviso::Backup || aviso == TAviso::NuevaVersion ? Qt::PointingHandCursor : Qt::ArrowCursor);
  e->setVisible(true);
}

void TMainAvisos::MostrarAvisoFecha() {
  const QColor rojo(255, 0, 0);
  Mostrar(TAviso::Fecha, "Aviso: la fecha y hora de este equipo parece estar mal.", "", &rojo);
}

void TMainAvisos::OcultarAvisoFecha() {
  QLabel* e = Estado();
  // Hides only the clock notice; if another one has since taken the label, it stays.
  if (e == nullptr || aviso_ != TAviso::Fecha) return;
  e->setVisible(false);
  e->setStyleSheet("color: #FFFFFF;");
  aviso_ = TAviso::Ninguno;
}

void TMainAvisos::AvisoNuevaVersion() {
  QLabel* e = Estado();
  // This notice never displaces another: it needs the label to be hidden. isHidden asks about the
  // label's own state, so a minimised or covered window does not count as hidden.
  if (e == nullptr || !Ventana.SincronizacionHabilitada || !e->isHidden()) return;
  Ventana.Header->btnActualizaciones->setVisible(true);
  Mostrar(TAviso::NuevaVersion, "Nueva versión disponible para descargar.", "", nullptr);
}

void TMainAvisos::AvisoVencimientoCertificado() {
  Mostrar(TAviso::Certificado, "ATENCIÓN: Su certificado AFIP está por vencer. Renuevelo para seguir facturando.",
          "Configure un nuevo certificado.", nullptr);
}

void TMainAvisos::AvisoBackup() {
  Mostrar(TAviso::Backup, "Hace mas de 3 días que no se hace copia de seguridad.",
          "Click aquí para hacer copia de seguridad", nullptr);
}

void TMainAvisos::AvisoBackupClick() {
  Guardado("AvisoBackupClick", [this] {
    if (CajaTematica("Confirmación", "¿Hacemos la copia de seguridad ahora?", mtInformation, mbYes | mbNo) != mrYes)
      return;
    const int r = EnlacesVentanaPrincipal.MostrarBackup ? EnlacesVentanaPrincipal.MostrarBackup() : mrCancel;
    // The message box and the backup dialog may let queued notices run, so the label is hidden
    // only if it still holds the backup notice. Declining or cancelling leaves the notice up.
    if (r == mrOk && Estado() != nullptr && aviso_ == TAviso::Backup) {
      Estado()->setVisible(false);
      aviso_ = TAviso::Ninguno;
    }
  });
}

// Releasing the mouse on a backup or new-version notice runs its action and consumes the event;
// with other notices the event goes on to the label as usual.
bool TMainAvisos::eventFilter(QObject* objeto, QEvent* evento) {
  // Only the label's own pointer is compared: the filter also sees the
  // label's last events while the window is being destroyed.
  if (evento->type() == QEvent::MouseButtonRelease && objeto == estado_) {
    if (aviso_ == TAviso::Backup) {
      AvisoBackupClick();
      return true;
    }
    if (aviso_ == TAviso::NuevaVersion) {
      Guardado("actConfigActualizarExecute", [] {
        if (EnlacesVentanaPrincipal.ActualizarSistema) EnlacesVentanaPrincipal.ActualizarSistema();
      });
      return true;
    }
  }
  return QObject::eventFilter(objeto, evento);
}

// The icon is hidden even when no thread is held, so calling this again is harmless and writes no
// second log line.
void TMainAvisos::DetenerInformarCAEADeFondo() {
  Ventana.OcultarIconoCAEA();
  if (!Ventana.HiloInformarCAEA) return;
  // Raises the thread's stop flag, waits for its current step, frees it and
  // writes the stop to the reports log.
  DetenerInformarCAEA(Ventana.HiloInformarCAEA);
  LogDebug("DETENER Informar CAEA de Fondo " + FechaHoraTexto(Ventana.Ahora()));
}

void TMainAvisos::IniciarInformarCAEADeFondo() {
  Ventana.MostrarIconoCAEA("Informando CAEA de fondo", false);
  // The window owns the thread. If one were still held, it would be destroyed only after the new
  // object had been constructed.
  Ventana.HiloInformarCAEA = std::make_unique<TInformarCAEAThread>(false);
}
