#pragma once
// Helpers that touch the desktop around the program: the companion browser
// of the web apps, restarting the program, the update package name, the
// text overlay of a camera, sounds, the window zoom, printer lookups, the
// machine's name, a small option picker, menu cloning, button order, keypad
// focus, filling a combo box from a query, a message-pumping wait, and the
// hooks that screens call and that do nothing in this system.
//
// Main thread only (they create windows, touch controls or pump events).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/uEnlacesUI.h"

class QAction;
class QKeySequence;
class QLineEdit;
class QWidget;
class TDataSet;
class TKestrovaLiteComboBox;


// A shortcut of the layout in this platform's keys: "Meta" becomes Ctrl
// (and Ctrl+Meta a single Ctrl).
QKeySequence AtajoLocal(const std::string& atajo);

// Opens the web app at `url` in the companion browser and returns the
// browser's process id; 0 when no browser was found or downloaded, or when
// the address is not http or https (logged). The browser gets its
// arguments as a vector, never through a shell. A browser that fails to
// start raises.
int64_t AbrirWebApp(const std::string& url, int offsetSuperior, bool pantallaCompleta, bool segundoMonitor);
TNavegador UbicarNavegador();
bool OfrecerDescargaNavegador();
// The headless answers of the hooks (uEnlacesUI.h), installed as they are
// by the shell: "kestrova-browser" beside the program's executable or in the
// per-user folder "browser" of the data folder, with the
// window options, when the file exists; QProcess::startDetached; leaving the
// application's event loop.
TNavegador UbicarNavegadorJuntoAlPrograma();
bool IniciarProcesoDesacoplado(const std::string& programa, const std::vector<std::string>& argumentos, int64_t* pid);
void SalirDelPrograma();
// Logs the reason, stops the main window's servers, notes that the program
// is to start again (unless it runs with -F / --fullscreen) and ends this
// one (TerminarPrograma). The new copy is started by
// IniciarReinicioPendiente once this one has closed its database and
// released its lock, so two copies never work on one account.
void ReiniciarAplicacion(const std::string& motivo);
// True while a restart is noted and not started yet.
bool HayReinicioPendiente();
// Starts the noted restart once; false when none was noted or it could not
// start (logged).
bool IniciarReinicioPendiente();
// The update package of this platform: "MACx64.zip" on macOS x86-64,
// "OTHERxxx.zip" anywhere else.
std::string NombrePaqueteActualizacion();
// One UDP datagram with the text to host:port; a failure is logged with
// "No se puede enviar texto a camara: " and goes no further.
void EnviarTextoACamara(const std::string& host, int puerto, const std::string& texto);
// Plays the sound file on the shared player and returns at once. A machine
// without an audio output plays nothing and logs that once.
void ReproducirSonido(const std::string& archivo);
// Scales the main window's fonts to the zoom setting, keeping its width.
void AplicarZoom(QWidget* principal);
// True when the network printer list holds the name (case ignored).
bool EsImpresoraDeRed(const std::string& nombre);
// True when the system printer list holds the name and it is not
// "<Ninguna>".
bool ExisteImpresora(const std::string& nombre);
// Always false: reports use their default font.
bool FuenteDisponible(const std::string& archivoFuente);
// The machine's network node name (at most 255 characters); empty when it
// cannot be read.
std::string ObtenerNombreEquipo();
// Shows the options (split at ";", blank items left out; the ID of an item
// is the text before its first ":") and returns the ID chosen, or empty
// when cancelled. An empty title reads "Seleccione una Opción".
std::string SeleccionarOpcion(const std::string& titulo, const std::string& opciones);
// A new item with the source's text, shortcut, enabled state and action,
// named after it plus "Copia", with a clone of each sub-item in order.
std::unique_ptr<QAction> ClonarMenuItem(QAction* origen);
// When both exist and a lies left of b, their horizontal places swap.
void IntercambiarPosicionBotones(QWidget* a, QWidget* b);
// Prepares an edit for a key from an on-screen keypad: a content selected
// whole on entry is cleared, the edit takes the focus with its caret where
// it was.
void EnfocarEdit(QLineEdit* edit);
// Clears the combo box, adds one entry per row (the two fields' texts) and
// selects the first.
void CargarComboDesdeDataSet(TKestrovaLiteComboBox& combo, TDataSet& datos, const std::string& campoID,
                             const std::string& campoTexto);
// Serves the event loop until more than that many milliseconds have passed.
void EsperarMilisegundos(int milisegundos);

// Hooks the screens call that do nothing in this system.
void RegistrarVistaPantalla(const std::string& clave, const std::string& titulo);
void RegistrarEvento(const std::string& categoria, const std::string& accion);
void TrasLogin();
void AlCerrarPrincipal();
void AbrirWebAppInterna(int64_t pid);
bool FinalizarPerifericos();
