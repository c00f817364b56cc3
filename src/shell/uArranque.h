#pragma once
// The program's start-up and shutdown, in their fixed order:
//
//   1. the data folder and its log folder are created (every missing level,
//      so a fresh home gets them before the first log line and nothing is
//      written to the working directory); the log channels open;
//   2. the single-instance guard starts empty (UnicaInstancia, uLogin.h);
//   3. the application object; every library's hooks; the data module;
//      a first settings file on a fresh installation (so nobody is asked
//      about a file that never existed);
//   4. the login form, modal (uLogin.h);
//   5. result 1: the main window (shell/ventana/uMain.h) is created, initialised and
//      shown, and the event loop runs until it closes (its close saves the
//      settings and stops every thread and server); any other result: no
//      main window;
//   6. the guard deletes this copy's lock file (never another copy's), the
//      shared connection closes, the threads that free themselves are
//      waited for, and the log writes its closing banner.
//
// Exit codes: 0 after a normal end or a cancelled login; 11 after the
// fourth counted failed login.
#include <QStringList>

#include <memory>

class QApplication;

// Step 1 of the start-up: the data folder and its "log" folder, every
// missing level. Never raises (a failure shows when a file cannot be opened).
void PrepararCarpetas();

// On a fresh installation (no config.json and none of its copies) writes a
// new settings file, so the first load finds one.
void PrepararConfiguracionInicial();

// The login form, shown modally; its modal result.
int EjecutarLogin();

// True when the command line carries the kiosk option "F" / "fullscreen"
// (with one or two dashes, the long form in any case).
bool OpcionPantallaCompleta(const QStringList& argumentos);

// After a successful login: creates the main window, initialises and shows
// it (MostrarLogin) and runs the event loop until it closes; the loop's
// result.
int CrearVentanaPrincipal();

// The exit code after a login ended with `resultadoLogin` and no main window
// ran: 11 for the fourth counted failure, else 0.
int CodigoDeSalida(int resultadoLogin);

// Step 6's guard: deletes this copy's lock file when the guard names an
// account (a declined second copy names none) and empties the guard.
void LiberarGuarda();

// The whole program, steps 1 to 6; the process's exit code.
class TArranque {
 public:
  // Steps 1 to 3.
  TArranque(int& argc, char** argv);
  // Step 6.
  ~TArranque();
  TArranque(const TArranque&) = delete;
  TArranque& operator=(const TArranque&) = delete;

  // Steps 4 and 5; the exit code.
  int Ejecutar();

 private:
  std::unique_ptr<QApplication> app_;
};
