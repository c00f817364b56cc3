#pragma once
// What the start-up and the login need from screens built later (the
// dialogs of subsystem 21): the wipe-data dialog and the restore-from-backup
// dialog the login form opens from its status bar. One struct, one global
// instance, installed by the composition root (shell/enlaces/uEnlacesArranque.h).
//
// An empty member is the headless default described beside it.
#include <functional>
#include <string>

// What the wipe-data dialog answered.
struct TRespuestaLavarropas {
  int Resultado = 2;                 // modal result: 1 accepted
  std::string Texto;                 // the confirmation word as typed
  bool BorrarConfiguracion = false;  // "Borrar Configuración" checked
};

struct TEnlacesShell {
  // The wipe-data dialog, shown modally. Empty: cancelled.
  std::function<TRespuestaLavarropas()> Lavarropas;
  // The restore-from-backup dialog for the current account, shown modally.
  // Empty: nothing is restored.
  std::function<void()> RecuperarBackup;
};
extern TEnlacesShell EnlacesShell;
