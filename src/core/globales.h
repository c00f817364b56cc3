#pragma once
// Process start-up and shutdown of the shared helpers: the application
// folders, the three log channels and the log routines, the banners, the
// process-wide locks.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/Compartido.h"
#include "platform/FechaHora.h"
#include "core/uBloqueos.h"

// The application's name: the last folder of the data folder, the name in
// the log file headers and the name the program gives itself at start.
inline constexpr const char* kNombreAplicacion = "Kestrova";
// Name of the local server of the external log viewer.
inline constexpr const char* kServidorLog = "kestrova_log_server";

// Full paths of the two daily log files, fixed at start-up.
extern std::string ArchivoLogDebug;
extern std::string ArchivoLogInformes;

// Clocks of the timing lines; 0 means unset.
extern Compartido<TDateTime> RelojLogTiempo;
extern Compartido<TDateTime> RelojLogInformes;

// The process-wide locks: core/uBloqueos.h.

// The request to stop the running synchronisation: raised by the main window
// and the login form, cleared by the synchronisation thread when it starts;
// the pass, the uploads and the downloads stop between rows when it is set.
extern std::atomic<bool> CancelarSincro;

// The per-user application data folder, ending with "/".
std::string ObtenerDirectorioApp();
// The folder of the files that ship with the program, ending with "/".
std::string ObtenerDirectorioRecursos();
// The log folder: the data folder followed by "log/".
std::string ObtenerDirectorioLog();

// Log routines: they never throw.
void LogDebug(const std::string& texto);
void LogDebugResultado(const std::string& quien, const std::string& accion, bool exito);
void LogDebugDetalle(const std::string& quien, const std::string& rutina, const std::string& detalle);
void LogTiempo(const std::string& texto);
void LogTiempoDetalle(const std::string& a, const std::string& b, const std::string& c);
void LogTiempoResultado(const std::string& a, const std::string& b, bool flag);
void LogInformes(const std::string& texto);
void LogError(const std::string& texto);
// The error line of a routine that handles a failure itself, turning it into
// its result or going on without it: the login text, ": ", the routine with
// its details ("BorrarDatosAnteriores/Ventas"), " ERROR: " and the message.
void LogErrorRutina(const std::string& rutina, const std::string& mensaje);
// The same inside a catch block, with the message of the exception being
// handled: the what() of a std::exception, else "Error desconocido".
void LogExcepcion(const std::string& rutina);
// These two let file errors reach the caller.
void LogMesa(int mesa, const std::string& titulo, const std::string& contenido);
void AgregarLineaAArchivo(const std::string& linea, const std::string& archivo);

// Seconds between a timing clock and a later moment: the whole milliseconds
// between them (halves up) over 1000, as "0.0000".
std::string FormatearSegundosLog(TDateTime reloj, TDateTime ahora);

// Start-up of the shared unit (folders, channels, banner) and its shutdown.
// Both may run again in the same process: start-up recomputes the paths and
// replaces the channels, shutdown removes them.
void InicializarGlobales();
void FinalizarGlobales();
