/*
 * Keeps the map from form name to opener and the interim answer for names it lacks. Parts of the
 * composition root add openers with AgregarFormulario, and AbrirFormularioRegistrado later finds
 * and runs them. The map must be emptied before the same names are added again, because a
 * duplicate throws.
 */
#include "shell/enlaces/uEnlacesMenu.h"

#include <QApplication>

#include <map>

#include "core/globales.h"
#include "platform/Exception.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uRespuestaProvisoria.h"
#include "ui/uMessageDlg.h"

TEnlacesMenu EnlacesMenu;

void AvisarFuncionNoDisponible(const std::string& nombre) {
  LogDebug(nombre + ": todavía no está disponible");
  // Widgets exist only under a QApplication (a QCoreApplication has no screen).
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    CajaTematica(kNombreAplicacion, kFuncionNoDisponible, mtInformation, mbOK);
}

int AbrirFormularioNoDisponible(const std::string& formulario, QWidget*, const std::string&) {
  AvisarFuncionNoDisponible("AbrirFormulario: la pantalla " + formulario);
  return 2;
}

// Sets just these two hooks; the other members of e stay as they were.
void InstalarMenuProvisorio(TEnlacesMenu& e) {
  e.AbrirFormulario = Provisorio(AbrirFormularioNoDisponible);
  e.VolverALaVenta = [] {};
}

namespace {

// The static is built on first use, so it is ready whatever the order in which globals are
// initialised.
std::map<std::string, TAbridorFormulario>& Formularios() {
  static std::map<std::string, TAbridorFormulario> formularios;
  return formularios;
}

}  // namespace

void AgregarFormulario(const std::string& formulario, TAbridorFormulario abrir) {
  // emplace leaves an existing entry alone and answers false in second, so the first opener
  // survives the throw.
  if (!Formularios().emplace(formulario, std::move(abrir)).second) {
    const std::string error = "AgregarFormulario: la pantalla " + formulario + " ya tiene quien la abra";
    LogError(error);
    throw Exception(error);
  }
}

int AbrirFormularioRegistrado(const std::string& formulario, QWidget* ventana, const std::string& dato) {
  const auto f = Formularios().find(formulario);
  if (f == Formularios().end()) return AbrirFormularioNoDisponible(formulario, ventana, dato);
  // A copy: the screen may reach the start-up again while it is open.
  const TAbridorFormulario abrir = f->second;
  return abrir(ventana, dato);
}

bool FormularioRegistrado(const std::string& formulario) { return Formularios().count(formulario) == 1; }

std::vector<std::string> FormulariosRegistrados() {
  std::vector<std::string> nombres;
  // std::map iterates in key order, which gives the sorted result.
  for (const auto& [nombre, abrir] : Formularios()) nombres.push_back(nombre);
  return nombres;
}

void QuitarFormulariosRegistrados() { Formularios().clear(); }
