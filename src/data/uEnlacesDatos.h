#pragma once
// What the data layer needs from outside its lower units: the cloud client
// (data/api, which sits above the units that call it), the purge, the
// screens' message box and the main window's tables. One struct, one global
// instance, installed by the shell at start-up (shell/enlaces/uEnlacesArranque.h) on
// the main thread before any thread runs.
//
// An empty member is the headless default described beside it, so the
// library runs in tests and tools with no screen and no cloud. Tests set the
// members they need and put `EnlacesDatos = {}` back when they end.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

class TDataSet;

struct TEnlacesDatos {
  // The plain message box (one OK button). Empty: the text is written as an
  // error line.
  std::function<void(const std::string& texto)> AvisoSimple;

  // The cloud writers of kind-1 tables (insert, update). Empty: the write
  // fails with "Cliente de la API no disponible".
  std::function<bool(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error)>
      AgregarRegistroRemoto;
  std::function<bool(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error)>
      ActualizarRegistroRemoto;

  // The two steps that build a missing local table from the cloud model:
  // create it from the model, then download all its rows. Their results are
  // not examined; what they raise fails the lookup that needed the table.
  // Empty: nothing is done.
  std::function<void(const std::string& tabla)> CreaTablaDesdeApi;
  std::function<void(const std::string& tabla)> CargarTablaDesdeApi;

  // The download of all rows of a table (with a filter, "" for none) as a
  // JSON array. Empty: CargarTablaDesdeApi into memory raises "Cliente de la
  // API no disponible".
  std::function<nlohmann::ordered_json(const std::string& tabla, const std::string& filtro)> DescargaTablaApi;

  // The purge of old transaction data that a backup runs when
  // LocalPOS.LimpiarDatosViejos is set, given LocalPOS.DiasDatosALimpiar.
  // Empty: the backup skips it.
  std::function<bool(int32_t dias)> LimpiarDatosViejos;

  // What the orders purge asks of the main window once the rows are gone, in
  // this order. Empty: skipped.
  std::function<void()> RefrescarMesas;
  std::function<void()> RefrescarMesasConPedidos;
  std::function<void()> NotificarCambioPedidos;
};
extern TEnlacesDatos EnlacesDatos;
