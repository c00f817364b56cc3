#pragma once
// The notices of the main window's header: one status label that shows one
// notice at a time (the computer's clock seems wrong, a new version can be
// downloaded, the point of sale's tax certificate is about to expire or has
// expired, no backup for more than three days), the hourly check that raises
// them, and the start and stop of the background CAEA informing.
//
// The check runs on a thread of its own (TComprobarAvisosThread) that only
// reads values and queues the notices to the main thread; everything else
// here runs on the main thread.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

#include "platform/FechaHora.h"

class QLabel;
class QTimer;
class TfrmMain;

// The certificate notice is due: the expiry (ISO text in UTC, converted to
// local time) is known and lies at most 14 whole days ahead of `ahora`, or
// has passed already (an expired certificate is always announced).
bool CertificadoPorVencer(const std::string& vencimientoISO, TDateTime ahora);
// The backup notice is due: the last backup (0: never) is earlier than three
// days before `ahora`.
bool BackupAtrasado(TDateTime ultimoBackup, TDateTime ahora);
// The modification time of the last backup archive (LocalPOS.NombreUltimoBackup
// in the backup folder), local time; without one, the install's time
// (FechaInstalacion of the company database); 0 when neither is known.
TDateTime FechaUltimoBackup();
// The install's time: the creation time of the database file, local time; 0
// when the file or its file system does not tell it.
TDateTime FechaInstalacion(const std::string& archivoBase);

// Which notice the status label shows.
enum class TAviso { Ninguno, Fecha, NuevaVersion, Certificado, Backup };

class TMainAvisos : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window; its notices timer (one hour) starts
  // when the window's initialisation ends, and its first run is at once.
  explicit TMainAvisos(TfrmMain& ventana);

  TfrmMain& Ventana;
  QTimer* tmrAvisos;
  // The time of the last backup; tests set their own.
  std::function<TDateTime()> UltimoBackup = FechaUltimoBackup;
  // The pause of the check's thread before it looks (2000 ms).
  int PausaMs = 2000;

  // The timer's handler: when the window is initialised, the check on a
  // thread of its own.
  void tmrAvisosTimer();
  // The check itself, on the calling thread: the certificate notice, then a
  // newer version or else the backup notice, each queued to the main thread.
  void ComprobarAvisos();

  // The notices (main thread).
  void MostrarAvisoFecha();
  // Hides the clock notice when it is the one shown.
  void OcultarAvisoFecha();
  void AvisoNuevaVersion();
  void AvisoVencimientoCertificado();
  void AvisoBackup();
  // Click of the backup notice: the question, then the backup dialog; a
  // backup made hides the notice.
  void AvisoBackupClick();
  TAviso AvisoActual() const { return aviso_; }

  // The background CAEA informing and its icon.
  void DetenerInformarCAEADeFondo();
  void IniciarInformarCAEADeFondo();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QLabel* Estado() const;
  void Mostrar(TAviso aviso, const std::string& caption, const std::string& hint, const QColor* color);
  TAviso aviso_ = TAviso::Ninguno;
  QLabel* estado_ = nullptr;  // the header's status label, for the filter
};
