#pragma once
// The statement that stores a row of any table downloaded from the cloud API
// as JSON: the local table's own columns decide which members are taken.
//
// For each local column (lower-case name, table order) the member of exactly
// that name gives the value, by its JSON kind:
//   - null: "insertedon" / "updatedon" take the current time (FechaAISO);
//     Familias.sfamilia "---"; Productos.sfamilia the first family name of
//     Familias; Clientes.ilistadeprecios '1'; any other null no value;
//   - number: written with up to 15 significant digits and "."; for
//     Productos.rpreciou the price is first compared with the stored one
//     (see CambiosDePrecio);
//   - string: Familias.sfamilia / Productos.sfamilia empty take the default
//     as for null; otherwise the text;
//   - Boolean, object, array, absent: no value.
// Table names are compared in upper case for these cases.
//
// CambiosDePrecio receives one line per product whose downloaded price
// differs from the stored one (a product not stored yet always differs):
// code " - " name, cut to 35 bytes with "..." and padded with blanks to 35
// characters, then the currency symbol and the price right-aligned in
// 11 - decimals characters with the money decimals, then a line feed.
//
// Two forms of the same statement:
//   - ObtenerSQLInsertDesdeJson: SQL text with the values as literals (texts
//     quoted, inner quotes doubled), "INSERT OR REPLACE INTO" or "INSERT
//     INTO". It belongs to the record classes' base TTabla, which does not
//     exist yet; it is a free function with the same arguments until it can
//     move there.
//   - ObtenerInsertDesdeJson: the columns and their values, for statements
//     with bound values. The table download stores rows with
//     GuardarFilaDesdeJson, which uses this form.
//
// The column list is read from the database on every call. Its failures
// ("Error al Cargar Crear Estructura En String List: ...") and those of the
// family lookup reach the caller; a failure of the price check is dropped
// (no line; the column is still written). The timing line names the table,
// the row's id and the number of columns, never the values.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/uRegistroGenerico.h"

// The columns a JSON row gives values to, with their values. Literales holds
// the SQL literal of each value (the text form).
struct TInsertDesdeJson {
  TEstructuraPtr Estructura;
  std::vector<const TColumnaLocal*> Columnas;
  std::vector<TValor> Valores;
  std::vector<std::string> Literales;
};

// The bound form: which columns get which values.
TInsertDesdeJson ObtenerInsertDesdeJson(const std::string& tabla, const nlohmann::ordered_json& fila,
                                        std::string& CambiosDePrecio);

// The text form. The table goes in as a quoted identifier, the column names
// too; literals are joined as they are.
void ObtenerSQLInsertDesdeJson(std::string& SQL, const std::string& tabla, const nlohmann::ordered_json& fila,
                               bool reemplazar, std::string& CambiosDePrecio);

// Stores one downloaded row: ObtenerInsertDesdeJson, then the upsert of
// ArmarInsertarOActualizar run with EjecutarQuery (values bound). A local
// column the row does not carry keeps its value, and a local row still
// waiting for its upload is not overwritten. The result is EjecutarQuery's;
// failures of the column list or the family lookup raise.
bool GuardarFilaDesdeJson(const std::string& tabla, const nlohmann::ordered_json& fila,
                          std::string& CambiosDePrecio, std::string& error);

// One line of CambiosDePrecio.
std::string LineaCambioDePrecio(const std::string& codigo, const std::string& nombre, double precio);
