/*
 * Holds the menu's shared hook table and its first, interim handlers.
 */
#include "shell/uEnlacesMenu.h"

#include <QApplication>

#include "core/globales.h"
#include "shell/uCajasMensaje.h"
#include "shell/uRespuestaProvisoria.h"
#include "ui/uMessageDlg.h"

TEnlacesMenu EnlacesMenu;

void AvisarFuncionNoDisponible(const std::string& nombre) {
  LogDebug(nombre + ": todavía no está disponible");
  // Widgets exist only under a QApplication (a QCoreApplication has no screen).
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    CajaTematica(kNombreAplicacion, kFuncionNoDisponible, mtInformation, mbOK);
}

// Assigns outright, without keeping an earlier handler, so it must run before the installers that
// wrap AbrirFormulario. VolverALaVenta gets an empty body to stay callable.
void InstalarMenuProvisorio(TEnlacesMenu& e) {
  e.AbrirFormulario = Provisorio([](const std::string& formulario, QWidget*, const std::string&) {
    AvisarFuncionNoDisponible("AbrirFormulario: la pantalla " + formulario);
    return 2;
  });
  e.VolverALaVenta = [] {};
}
