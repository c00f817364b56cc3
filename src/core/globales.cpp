// Placeholder so that the tree links while the logging unit is written.
#include "core/globales.h"

#include <cstdlib>

std::string ArchivoLogDebug;
std::string ArchivoLogInformes;
Compartido<TDateTime> RelojLogTiempo;
Compartido<TDateTime> RelojLogInformes;
std::recursive_mutex BloqueoPedidos;
std::recursive_mutex BloqueoComandas;
std::recursive_mutex BloqueoLogMesa;
std::recursive_mutex BloqueoConfiguracion;
std::recursive_mutex BloqueoDatosPOS;
std::recursive_mutex BloqueoEstructuras;
std::recursive_mutex BloqueoEscritura;

std::string ObtenerDirectorioApp() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  std::string base = (x && *x) ? std::string(x) + "/" : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config/";
  return base + "Kestrova/";
}
std::string ObtenerDirectorioRecursos() { return "./Resources/"; }
std::string ObtenerDirectorioLog() { return ObtenerDirectorioApp() + "log/"; }
void LogDebug(const std::string&) {}
void LogDebugResultado(const std::string&, const std::string&, bool) {}
void LogDebugDetalle(const std::string&, const std::string&, const std::string&) {}
void LogTiempo(const std::string&) {}
void LogTiempoDetalle(const std::string&, const std::string&, const std::string&) {}
void LogTiempoResultado(const std::string&, const std::string&, bool) {}
void LogInformes(const std::string&) {}
void LogError(const std::string&) {}
void LogMesa(int, const std::string&, const std::string&) {}
void AgregarLineaAArchivo(const std::string&, const std::string&) {}
void InicializarGlobales() {}
void FinalizarGlobales() {}
