#pragma once
// The login window: the operator types "user@account" and a password; the
// window fills in what it remembers, logs in by itself when the password was
// remembered, verifies the attempt (shell/uVerificarOperador.h), counts the
// failures and makes the operator wait after each failure that returns an
// error, runs the first synchronisation of a new database before it closes,
// and offers the support doors of its status bar (restore a backup, wipe
// the account's local data, remote support).
//
// It ends with modal result 1 (an operator is logged in), 2 (cancelled or
// closed) or 11 (the fourth counted failure).
//
// Main thread only.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/uUnicaInstancia.h"
#include "shell/uEsperaReintento.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

class tSincronizar;

// Modal result of the fourth counted failure.
inline constexpr int kResultadoDemasiadosFallos = 11;
// The process's single-instance guard: the login names the account and
// takes its lock; the start-up releases it at the end (shell/uArranque.h).
extern TUnicaInstancia UnicaInstancia;

// Counted failures that end the login.
inline constexpr int kMaximoFallosLogin = 4;

class TfrmLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLogin(QWidget* owner = nullptr);
  ~TfrmLogin() override;

  TVisorSVG* imgLogo;
  TKestrovaLiteMaterialEdit* edtUsuario;
  TKestrovaLiteMaterialEdit* edtPassword;
  QCheckBox* chkRecordar;
  TBotonSVG* btnSalir;
  TBotonSVG* btnEntrar;
  QProgressBar* ProgressBar;
  QLabel* lblInicializando;
  QWidget* pnlLogin;
  QWidget* pnlStatus;
  QLabel* imgRestore;
  QLabel* imgWipeData;
  QLabel* lblInfo;
  QAction* ActionLogin;  // Enter
  QAction* ActionSalir;  // Esc
  QTimer* Timer1;        // status line, every 1000 ms
  QTimer* tmrClick;      // end of a click series on the status line, 800 ms
  QTimer* tmrAutoLogin;  // the auto-login, once, 3000 ms after creation
  // The first synchronisation's progress on the bar, every 250 ms while it runs.
  QTimer* tmrProgresoSincro;
  // The wait after a failed attempt (2, 4, 8, ... s); its clock is injectable.
  TEsperaReintento* TimerEntrarEnabled;
  TTemaBotonSVG* TemaBoton;
  TTemaBotonSVG* TemaBotonAccion;

  // Counted failures of this form's life.
  int32_t FallosLogin() const { return fallos_; }
  // The first synchronisation's thread while it runs, else null.
  tSincronizar* HiloSincro() const { return hiloSincro_; }
  // The pause between the end of the first synchronisation and the close.
  int32_t PausaFinalMs = 1000;

  // The logo, the buttons' tiles and the status icons in the colours of the
  // theme loaded now (the login loads the light one when it is created).
  void PrepararImagenes();

  // Closing through the title bar, or reject(): result 2.
  void reject() override;

 public slots:
  void btnEntrarClick();
  void btnCancelarClick();
  void edtUsuarioChange();
  void Timer1Timer();
  void tmrAutoLoginTimer();
  void lblInfoClick();
  void imgWipeDataClick();
  void imgRestoreClick();
  void imgLogoDblClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void FormCreate();
  void FormShow();
  // Steps 2 to 7 of an attempt; `error` gets the attempt's error text.
  void Intentar(std::string& error);
  // After a successful decision: opens the session (shared connection, model,
  // first synchronisation, working values, "Login" event). Raises.
  void AbrirSesion(bool online, bool baseNueva);
  // The messages of a failed attempt and its counting.
  void InformarFallo(const std::string& error);
  void ChequearBaseDeDatos();
  void Contar();
  void CambioEstadoSincro(int32_t estado);
  void OcultarProgreso();

  bool autoLoginPermitido_ = true;
  bool pantallaCompleta_ = false;
  int32_t contadorClicks_ = 0;
  int32_t fallos_ = 0;
  tSincronizar* hiloSincro_ = nullptr;
  bool enIntento_ = false;
  bool loginRegistrado_ = false;
  // Tells the synchronisation's status handler that the form is gone.
  std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// The support door's wipe: moves the account's local files (its database
// with the companions and the copies a restore or a reset left, and, with
// `borrarConfiguracion`, its ".json" side files) into a new dated folder of
// the data folder, "limpieza_<cuenta>_yyyymmdd_hhnnss". Nothing else in the
// data folder is touched. False (nothing moved) for an account name that may
// not name files; false when a file could not be moved (the ones moved stay
// in the folder). `carpeta` gets the folder's path.
bool ApartarDatosCuenta(const std::string& cuenta, bool borrarConfiguracion, std::string& carpeta);

// The login's remote support: starts "support" beside the executable when it
// exists (not waited for). True when started.
bool SoporteTecnico();
