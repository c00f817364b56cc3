#pragma once
// The label scales the shop sends prices to: one record per scale in the
// process-wide list ListaBalanzas, kept in "balanzas.json" in the data
// folder (one file for the whole installation), and the table of scale
// models, the one place of their codes, names, letters, speeds and routes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One configured scale. `modelo` and `tipo` are decimal texts: the model
// code ("0" to "9") and the connection kind ("0" serial, "1" TCP).
struct TBalanza {
  bool checked = false;  // ticked for the next synchronisation
  std::string id;        // a GUID, made when the scale is first saved
  std::string conexion;  // serial device name (kind 0) or network address (kind 1)
  std::string modelo;
  std::string nombre;
  std::string tipo;

  // How every list shows it: the name, a blank and the connection between
  // parentheses.
  std::string Texto() const { return nombre + " (" + conexion + ")"; }
};

// The one list of scales, in the order they were added; the position of a
// scale is its index in every list built from it. It owns its records.
extern std::vector<std::unique_ptr<TBalanza>> ListaBalanzas;

// Reloads ListaBalanzas from "balanzas.json". No file: the list keeps what
// it holds. The file loads whole or not at all: a malformed file, or an
// element that misses a key or holds a value of the wrong kind, leaves the
// list as it was (logged), and the next save keeps that file as
// "balanzas.json.corrupto" before writing.
void CargarBalanzas();
// Writes ListaBalanzas to "balanzas.json" (a compact array, members "id",
// "nombre", "modelo", "tipo", "conexion" as strings, "checked" a boolean)
// through a temporary file renamed over it. A failure is logged and leaves
// the previous file.
void GuardarBalanzas();
// The file's path.
std::string ArchivoBalanzas();

// The upload a scale of a model gets for one kind of connection.
enum class TRutaBalanza {
  Ninguna,         // skipped without a message
  Rechazada,       // the model is not supported: the pass tells so and stops
  Kretz,           // Kretz records, serial or TCP (ports below)
  ReportTV,        // Report TV records over TCP
  SystelPLU,       // Systel PLU messages, serial or TCP
  SystelPostgres,  // the Systel scale database
};

struct TModeloBalanza {
  int Codigo;
  const char* Nombre;  // as the editor lists it
  const char* Marca;
  char Letra;          // device letter of the sync jobs
  char LetraLista;     // record letter of the product list's uploads
  int Velocidad;       // serial speed; 0 when the model has no serial route
  TRutaBalanza RutaSerial;
  TRutaBalanza RutaTCP;
};

// The models 0 to 9, in code order.
const std::vector<TModeloBalanza>& ModelosBalanza();
// The model of a code; any other code gets letter H, no speed and no route.
const TModeloBalanza& ModeloBalanza(int codigo);
// The code of a stored `modelo` text; -1 when it is not a whole number.
int CodigoModeloBalanza(const std::string& modelo);
// The route of a scale: TCP for kind "1", serial for any other.
TRutaBalanza RutaDeBalanza(const TBalanza& b);

// The scales' fixed TCP ports, in one record so that tests can point them
// at free loopback ports.
struct TPuertosBalanza {
  int Kretz = 1001;
  int ReportTV = 9101;
  int Systel = 10001;
};
extern TPuertosBalanza PuertosBalanza;

// A price as a scale's record carries it: a whole number of units of its
// last decimal (`decimales` 0 whole units, 1 tenths, 2 cents), rounded as the
// till rounds the price it charges (to four decimals, then halves away from
// zero), so 1.005 is 101 cents, as the till's 1.01, never the 100 that
// 1.005 x 100 gives in binary floating point. Nothing for a price that is
// negative or no finite amount of money.
std::optional<int64_t> PrecioParaBalanza(double precio, int decimales);
