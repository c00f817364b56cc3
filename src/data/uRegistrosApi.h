#pragma once
// Rows of the cloud API (JSON objects whose member names are lower-case
// column names) turned into local rows and in-memory rows, and the column
// lists of the local tables.
//
// Column lists: each of the 50 tables that have a record class keeps a
// list of its local columns (lower case, table order), for the database
// file it was read from. The lists are the kept layouts of
// data/uRegistroGenerico.h; the record builders read them,
// CreaEstructuraEnStringList refills them from the database.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/uRegistroGenerico.h"

class TkbmMemTable;

// True for the 50 tables that have a record class (name in any case).
bool EsTablaConRegistro(const std::string& tabla);

// Stores one API row in its local table. The row is read over the local
// columns (TRegistroGenerico::CrearDesdeJson); in tables with insertedon and
// updatedon an unset stamp becomes the current time (a row from the cloud is
// never taken for a pending upload); a familias row without sfamilia gets
// "---" and a productos row without one the first family name, when
// Familias exists.
//
// The row is stored as an upsert on the table's key over the columns it
// carries (ArmarInsertarOActualizar): a local column the row lacks keeps its
// value, and a local row still waiting for its upload is left as it is.
//
// `clave` only names the row in the log. A table outside the 50 writes
// nothing and returns True; a `fila` that is not a JSON object writes nothing
// and returns False with an error text. Never raises: any failure gives
// False, its message in `error` and a log line (without the row's values).
bool ActualizarInsertarRegistroLocalJsonTools(const std::string& tabla, const std::string& clave,
                                              const nlohmann::ordered_json& fila, std::string& error);

// Refills the column list of the table from the database, under
// BloqueoEstructuras. True when the table is one of the 50 (a table missing
// locally gives an empty list). Another name reads the table and keeps
// nothing: False. A failure is logged and gives False; the list keeps what it
// held. Never raises.
bool CreaEstructuraEnStringList(const std::string& tabla);
// The column names of any table, in a list of the caller's (emptied first;
// empty after a failure). True on success. Never raises.
bool CreaEstructuraEnStringList(const std::string& tabla, std::vector<std::string>& lista);

// The reading steps of CreaEstructuraEnStringList, raising: a failure is
// logged and raised as "Error al Cargar Crear Estructura En String List: " +
// message. Gives the table's layout; keeps nothing.
TEstructuraLocal LeerEstructuraEnStringList(const std::string& tabla);

// The column list a record builder uses: the kept list of the table, read
// first while it is empty (as the builders do). Raises as
// LeerEstructuraEnStringList.
TEstructuraPtr ListaColumnasTabla(const std::string& tabla);

// ---------------------------------------------------------------------------
// API rows into in-memory tables.

// Appends every API row of the table to the in-memory table (opened when
// closed), downloaded through EnlacesDatos.DescargaTablaApi; while that is
// not installed it raises "Cliente de la API no disponible". Nothing
// downloaded: the error line and "Error al cargar datos remotos. (" + tabla +
// ")" raised. Raises on failures; the rows posted before a failure stay.
void CargarTablaDesdeApi(const std::string& tabla, TkbmMemTable& tabla_memoria);
// The appending step of CargarTablaDesdeApi, for rows already downloaded: per
// element a row; each field takes the member named like its lower-case name.
// Integer fields: a number truncated toward zero (range-checked by the
// field), null or absent 0 with a debug line "Asignando 0 a campo Integer
// NULL: <campo> en tabla <tabla>", any other kind 0. Other fields: a
// Boolean, number or text as such, null / object / array the empty text, an
// absent member leaves it null. A failed assignment is logged ("Error
// asignando campo ...") and raised.
void AgregarFilasApiATabla(const std::string& tabla, const nlohmann::ordered_json& filas,
                           TkbmMemTable& tabla_memoria);

// Appends the objects of a JSON array text as rows: each field takes the
// member of exactly its name; a Boolean, number or text is assigned, any
// other value or an absent member leaves it null. A text that is not JSON is
// logged and adds nothing; other failures raise.
void CargarTablaDesdeJson(const std::string& json, TkbmMemTable& tabla_memoria);

// Redefines the in-memory table's fields from the first object of a JSON
// array text: a number member gives a floating field, any other a text field
// of 250; none required (a definition that cannot be made is logged and
// skipped). The table is left closed with its new fields. An empty array (or
// no object first) gives False and changes nothing; a failure while
// redefining is logged and gives False. A text that is not JSON raises
// "Error de JSON: " + the parser's message.
bool CrearEstructuraDesdeJson(const std::string& json, TkbmMemTable& tabla_memoria);
