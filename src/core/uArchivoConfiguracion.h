#pragma once
// The settings file config.json in the application data folder: loading it
// into the settings fields of LocalPOS, saving them back, and the chain of
// copies that lets a damaged file be replaced by the newest readable one.
//
// One file holds several company accounts: its members are profiles (the
// current account in lower case, "local" before login), each an object of
// setting keys whose values are all JSON strings. Every value saved under an
// account is mirrored under "local", so before login the program starts from
// the values of the last save. A save starts from the previous file and keeps
// every key it does not know (the compact controls and the on-screen keyboard
// write keys of their own).
//
// Files next to config.json: "config_backup.json" (copy made after every
// successful load), "config.back1" ... "config.back5" (the last five saved
// files, newest first), and, only while a save runs, "config.backup.json"
// (the file before the save) and "config.temp.json" (the new content before
// it takes the name). Every file is written crash-safely (core/uJSONConfig.h):
// a kill at any moment leaves a config.json that loads and that holds either
// the last completed save or the one in progress.
//
// Loading and saving hold BloqueoConfiguracion for their whole run.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/globales.h"
#include "core/uCamposConfiguracion.h"
#include "core/uJSONConfig.h"
#include "platform/Compartido.h"
#include "platform/SeguridadHilos.h"

// The program's version, "major.minor.release.build", stored under ChangeLog.
inline constexpr const char* kVersionPrograma = "0.1.0.0";

// Size of the on-screen keyboard (not fields of LocalPOS): read from the keys
// KeyboardWidth and KeyboardHeight at every load, written by the keyboard.
extern Compartido<int32_t> KeyboardWidth;
extern Compartido<int32_t> KeyboardHeight;
// The online store's API base, whose path ends in "/v1/" (key URLTiendaNube,
// default "https://api.tiendanube.com/v1/"), and the PEM file of the CAs it
// is trusted with (key CertificadosCATiendaNube; empty: the system's
// bundle): read at every load, not fields of LocalPOS.
extern TextoCompartido URLTiendaNube;
extern TextoCompartido CertificadosCATiendaNube;
// The PEM file of the CAs the delivery platform's API is trusted with (key
// CertificadosCAPedidosYa; empty: the system's bundle), read at every load.
extern TextoCompartido CertificadosCAPedidosYa;

class TArchivoConfiguracion {
 public:
  // The store of the current load or save; empty between operations.
  std::unique_ptr<TJSONConfig> Config;
  // Profile of the current operation.
  std::string Perfil;
  // Default width of the main window's left panel: 70 % of the screen, at
  // least 630 (the reading default of LeftPanel).
  int32_t AnchoPanel = 0;

  // Loads config.json into LocalPOS; a damaged or missing file is replaced by
  // "config_backup.json" or the newest valid "config.backN". With no usable
  // file the user is asked whether to start with a new file.
  void CargarConfig();
  // Up to three tries (100 ms and 200 ms apart) of reading one file into
  // LocalPOS; true on success. Never raises.
  bool CargarIntento(const std::string& archivo);
  // Writes a new settings file holding only a new appID and the two
  // permissions PermitirCobrarTicket and PermitirCerrarMesa. Never raises.
  void CrearConfigNueva(const std::string& archivo);
  // Saves LocalPOS to config.json and rotates the numbered copies; true when
  // the new file is in place or, after three failures, a backup was put
  // back and loaded.
  bool GuardarConfig();

  // One value under the profile, mirrored under "local".
  void EscribirTexto(const std::string& clave, const std::string& texto);
  // A real as "0.#########" with the process's decimal separator.
  void EscribirReal(const std::string& clave, double valor);

  // Every key of the catalogue between Config and LocalPOS.
  void LeerValores();
  void EscribirValores();
};

// The one settings-file object of the program, valid only while a load or a
// save uses it.
extern std::unique_ptr<TArchivoConfiguracion> ConfiguracionActual GUARDED_BY(BloqueoConfiguracion);

// Loads the settings file into LocalPOS (CargarConfig); errors reach the
// caller.
void LeerConfiguracion();

// 32 upper-case hexadecimal digits of a new random GUID.
std::string NuevoAppID();
// True exactly when the file exists, opens and parses into a JSON object.
bool EsJSONValido(const std::string& archivo);
// The Yes/No question; true for Yes (No when no dialog is set).
bool PreguntarSiNo(const std::string& mensaje, const std::string& titulo);
// "0.#########": at most nine decimals, no trailing zeros, no grouping.
std::string FormatearReal9(double valor);
// kVersionPrograma, or "No build information available" without one.
std::string VersionDelPrograma();

// ---------------------------------------------------------------------------
// The key catalogue: the plain keys, copied between the file and the field
// named after them. Keys with rules of their own (appID, ChangeLog, lastuser,
// lastpass, lasttime, LeftPanel, the window bounds, the keyboard size,
// SincronizarTodo, PapelImpresoraPOS and the migrations) are handled in
// LeerValores / EscribirValores and are not all in this table.

using TCampoConfiguracion =
    std::variant<bool TCamposConfiguracion::*, int32_t TCamposConfiguracion::*, double TCamposConfiguracion::*,
                 std::string TCamposConfiguracion::*, std::vector<std::string> TCamposConfiguracion::*>;

struct TClaveConfiguracion {
  static constexpr int kLeer = 1, kEscribir = 2, kAmbos = 3;
  const char* Nombre;
  TCampoConfiguracion Campo;
  // The reading default in its stored form: "T"/"F", "50", "1", "Claro".
  const char* Defecto = "";
  int Uso = kAmbos;  // which of the two plain copies the key takes
  bool Protegida = false;  // stored through ProtegerTexto
  bool ComoReal = false;   // an integer written through EscribirReal
};

// In reading order.
const std::vector<TClaveConfiguracion>& CatalogoConfiguracion();

// The protected keys of the catalogue are stored as this mark followed by
// ProtegerTexto of a check of the text and the text; the mark is no Base64
// character, so no value of the older unmarked form begins with it.
// (lastpass keeps ProtegerTexto's own form for the login form.)
inline constexpr const char* kMarcaTextoProtegido = "$kv1$";

// A protected value as stored, turned back: a marked value that checks out
// gives its text, one that does not gives empty (logged); a value without
// the mark is a value of an older file, protected without a check or plain,
// and is used as it is unless it turns back as the older protected form does
// (see the .cpp for the rule). `clave` names the key in the log line.
std::string LeerTextoProtegido(const std::string& guardado, const std::string& clave = "");

// The API base used when the settings file names none: the environment's
// KESTROVA_URLAPI when set (a development run against a local stand-in),
// else the maker's cloud.
std::string DireccionApiPorDefecto();
// The self-updater's download server: the environment variable
// KESTROVA_URLACTUALIZACIONES when set, else the maker's.
std::string DireccionActualizacionesPorDefecto();
