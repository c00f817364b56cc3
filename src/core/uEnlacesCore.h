#pragma once
// What the core library needs from higher layers: the data layer's cipher
// and telemetry table, the screens' question and main window. One struct,
// one global instance, installed by the shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread before any thread runs.
//
// An empty member is the headless default described beside it, so the
// library runs in tests and tools with no screen and no database. Tests set
// the members they need and put `EnlacesCore = {}` back when they end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/uFilaRegistro.h"

// Bounds and state of the main window, written to the settings file when the
// window exists.
struct TGeometriaVentana {
  int32_t NormalLeft = 0, NormalTop = 0, NormalWidth = 0, NormalHeight = 0;
  int32_t RestoredLeft = 0, RestoredTop = 0, RestoredWidth = 0, RestoredHeight = 0;
  int32_t WindowState = 0;
  int32_t LeftPanel = 0;  // current width of the left panel
};

struct TEnlacesCore {
  // EncriptarTexto / DesencriptarTexto of the data layer, for the protected
  // keys of the settings file. Empty: protected keys are written empty (never
  // in clear) and read as empty.
  std::function<std::string(const std::string&)> ProtegerTexto;
  std::function<std::string(const std::string&)> DesprotegerTexto;
  // The modal Yes/No question (the message dialog implements it). Empty: the
  // answer is No, so a program without screens never creates a new settings
  // file on its own.
  std::function<bool(const std::string& mensaje, const std::string& titulo)> PreguntarSiNo;
  // The name of the first installed printer that looks like a ticket
  // printer, or empty. Empty: empty.
  std::function<std::string()> BuscarImpresoraTicket;
  // Width of the screen in pixels, -1 when unknown. Empty: unknown.
  std::function<int32_t()> AnchoPantalla;
  // The main window's bounds, or nothing while it does not exist. Empty:
  // nothing.
  std::function<std::optional<TGeometriaVentana>()> GeometriaVentanaPrincipal;
  // Chooses between the company data of the settings file and the server's
  // (AplicarDatosEmpresaLocales); run after RazonSocial, NombreFantasia and
  // CUIT are read. Empty: nothing.
  std::function<void()> AplicarDatosEmpresaLocales;
  // Writes a telemetry row into its table (a bound INSERT of the data layer;
  // see TEscritorRegistro). Empty: every event is dropped.
  TEscritorRegistro EscritorRegistro;
};
extern TEnlacesCore EnlacesCore;
