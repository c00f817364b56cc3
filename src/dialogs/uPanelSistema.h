#pragma once
// What the system panel ("Acerca de Kestrova") shows, computed without a
// widget: the shortcut list of the main window, the state of each local web
// app, the live machine report, the day's debug log file and the company
// data kept locally for documents.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/uEnlacesSistema.h"
#include "platform/FechaHora.h"

// The shortcut list: one line per command whose shortcut has a text
// (commands without a shortcut, or with one the conversion calls "Unknown" or
// "Desconocido", are skipped): "F2: " + hint when visible, "F7: Reservada
// para [" + hint + "]" when hidden; sorted, framed by the "PRINCIPAL" and
// "GENERAL" headings and followed by the two form keys.
std::vector<std::string> CargarAccesosRapidos(const std::vector<TAccionVentana>& acciones);

// One local web app of port 8000.
struct TWebApp {
  std::string Panel;   // "pnlCD", "pnlVP", ...
  std::string Nombre;  // "Pantalla al Cliente", ...
  std::string Ruta;    // "" (root), "/vp/", ...
  bool ConHabilitacion = true;  // false: the order-state screen, always on
  bool Habilitada = false;
};
// The five apps in panel order, enabled as the point of sale and the
// settings say now.
std::vector<TWebApp> WebAppsSistema();

// The state line of an app and its colour (0xRRGGBB).
struct TEstadoWebApp {
  std::string Texto;
  uint32_t Color = 0;
};
inline constexpr uint32_t kColorActivo = 0x39DF1C;
inline constexpr uint32_t kColorErrorInicio = 0xFF8080;
inline constexpr uint32_t kColorInactivo = 0xE4523A;
// "Estado: Activo" when enabled and the server runs, "Estado: Error al
// iniciar" when enabled and it does not, "Estado: Inactivo" when disabled (an
// app without an enabling flag is never inactive).
TEstadoWebApp EstadoWebApp(const TWebApp& app, bool servidorActivo);
// "URL: http://" + host + ":8000" + path, and the address alone (the hint).
std::string DireccionWebApp(const std::string& host, const TWebApp& app);

// "12.34 °C", or "--" for a reading of exactly 0.
std::string TextoTemperatura(double celsius);
// A share of 0 to 1 as "12.50%".
std::string TextoCarga(double share);

// The report's values as text.
struct TInformeSistema {
  std::string NombreEquipo;
  std::string IPv4;
  std::string SistemaOperativo;
  std::string Uptime;
  std::string UptimeApp;
  std::string TemperaturaActual;
  std::string TemperaturaPromedio;
  std::string MemoriaTotal;
  std::string MemoriaLibre;
  std::string ProcesadorActual;
  std::string ProcesadorPromedio;
  std::string AlmacenamientoTotal;
  std::string AlmacenamientoLibre;
  std::string IPPublica;
};
// Reads the machine now (temperature, load and free memory and disk
// refreshed, the samples of the averages fed) and formats every value.
// Raises when a reading fails; the caller keeps the values it had.
TInformeSistema LeerInformeSistema(TDateTime ahora);

// The debug log of the day the program started: "debug-yyyymmdd.log" in the
// log folder of the data folder.
std::string ArchivoRegistroDelInicio();

// The company data kept locally for documents: for each of trade name,
// business name and tax id (in that order), the edit's trimmed text becomes
// the local setting when it differs (trimmed, upper case) from the cloud's
// value, else the setting is emptied; then the values used on documents are
// derived again (AplicarDatosEmpresaLocales).
struct TDatosEmpresaLocales {
  std::string RazonSocial;
  std::string NombreFantasia;
  std::string CUIT;
};
// The local settings as they stand (what the form's edits open with).
TDatosEmpresaLocales LeerDatosEmpresaLocales();
void GuardarDatosEmpresaLocales(const TDatosEmpresaLocales& editados);
// The rule for one pair: the setting to keep.
std::string DatoEmpresaLocal(const std::string& editado, const std::string& nube);
