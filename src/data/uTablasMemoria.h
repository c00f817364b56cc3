#pragma once
// In-memory working copies of local tables.
//
// Screens, the sale in progress and the local REST server work on an
// in-memory table (TkbmMemTable) holding a copy of one local table: its
// columns in schema order followed by helper columns whose names begin with
// "__" and are never written back to SQLite. This unit builds that layout
// from the local schema, loads the live rows (not soft-deleted) in a fixed
// order per table, reloads a copy whole or only for some ids while keeping
// the user's row, copies one row for the upload of pending rows, sorts a copy
// and renders a table as JSON built by SQLite for the REST server.
//
// Table names are compared upper-cased. They reach SQL only when they are
// plain names (letters, digits and "_", as every table of the program is
// named); the routines that serve the REST server also require that the
// table exists. Values never reach SQL as text: the ids of an id reload are
// bound. The extra condition texts are written by the program.
//
// Every routine runs on the caller's thread with the connection of the call
// (data/uConexion.h); an in-memory table is used by one thread at a time.
#include <string>
#include <vector>

#include "data/uConsultas.h"

class TDataSet;
class TkbmMemTable;
class TSQLQuery;

// Rebuilds the layout of `tabla` from "PRAGMA table_info" of the local table
// and creates the in-memory table's storage, empty. Declared types, upper-
// cased: exactly INTEGER → 32-bit integer; exactly REAL → float; containing
// TEXT → text as wide as the number in brackets (100 without one); anything
// else → text of 100. NOT NULL columns are required. PRODUCTOS and RENGLONES
// get the helper columns __TieneOpcionales and __TieneRG532923; RENGLONES
// also __idObject, __ValorRG532923, __bIVAExento and the sale-line columns
// the local table does not have yet. A missing local table is first created
// from the cloud model and downloaded (the steps CreaTablaDesdeApi and
// CargarTablaDesdeApi of EnlacesDatos, data/uEnlacesDatos.h). False, with the in-memory table left
// as it was, when no account is logged in; False after logging on any other
// failure. A locked database is retried every 50 ms while the lock lasts.
// Never throws. Leaves index maintenance on and the controls enabled.
//
// `faltaDeModelo` says what a missing local table whose model the cloud does
// not have is: a failure like the others (logged as an error), or, for a
// caller with a layout of its own, only a debug line before the false. A
// table the cloud does not synchronise is created from its model and not
// downloaded.
enum class TFaltaDeModelo { EsFalla, LaCubreQuienLlama };
bool CreaEstructura(const std::string& tabla, TkbmMemTable& memtable,
                    TFaltaDeModelo faltaDeModelo = TFaltaDeModelo::EsFalla);

// Loads the live rows of the table, filtered and ordered per table, replacing
// the in-memory table's layout (the query's: texts 256 wide) and rows. For
// PRODUCTOS the condition is not used; products of type 'P' at price 0 in the
// branch's default price list are left out when the branch hides them. A
// table the local database does not have yet leaves the in-memory table as
// it was, with no wait and no error line. A failure is logged and leaves the
// table empty or as it was; never throws.
void CargarTablaEnMemoria(const std::string& tabla, TkbmMemTable& memtable, const std::string& condicion = "");

// Reloads a working copy in place from a fresh load, rebuilds its indexes and
// returns to the row that was current (by id). False when `memtable` is null
// or the layout cannot be built; errors of the reload are logged, never
// raised.
bool RecargarTablaEnMemoria(const std::string& tabla, TkbmMemTable* memtable);

// Refreshes only the rows whose ids are in `ids` (the download's list: each id
// in single quotes, quotes inside doubled, separated by commas): rows present
// are edited (a product keeps its in-memory rStock), the others appended.
// Rows that left the live set stay until the next full load. The ids are
// bound, never spliced. False when `memtable` is null, the list is empty or
// malformed (logged) or the layout cannot be built; otherwise True, also when
// the merge failed part-way (logged, the rows merged so far stay).
bool ActualizarTablaEnMemoria(const std::string& tabla, const std::string& ids, TkbmMemTable* memtable);

// The id list of ActualizarTablaEnMemoria split into its ids: "'a','b''c'"
// gives {"a", "b'c"}; '' is the empty id. Blanks around the commas are
// allowed; anything else (an unquoted item, an unpaired quote, text after a
// closing quote, a missing item, an empty list) throws Exception.
std::vector<std::string> SepararListaDeIds(const std::string& ids);

// Removes every row; the layout stays.
void VaciarTablaMemoria(TkbmMemTable& memtable);

// Gives `memtable` the source's layout without helper columns and, when the
// source has rows, appends a copy of its current row. A failed post is
// cancelled and raised.
void CopiarRegistroEnMemoria(TkbmMemTable& memtable, TDataSet& origen);

// Opens the filtered, ordered SELECT of the table in the caller's query (for
// the REST server's threads). A table that is not a plain name or does not
// exist is refused (logged, query closed); other failures are logged by the
// query runner. Never throws.
void CargarTablaEnQuery(const std::string& tabla, TSQLQuery& query, const std::string& condicion);
// The same with the condition's values bound (named parameters of the
// condition text); unlike the form above it raises when the table is refused
// or the query cannot be opened, so a caller never reads a closed query.
void CargarTablaEnQuery(const std::string& tabla, TSQLQuery& query, const std::string& condicion,
                        const TParametrosSQL& parametros);

// The table's live rows as a JSON array of objects with lower-case keys, or
// with `unico` its first row as one object ("" when there is none); "[]" for
// no rows. Raises on failure, and "Tabla no válida: " for a table that is not
// a plain name or does not exist.
void ObtenerTablaComoJson(std::string& resultado, const std::string& tabla, const std::string& condicion,
                          bool unico);
// The same with the condition's values bound, and without the columns named
// in `sinColumnas` (lower case), which never reach the text.
void ObtenerTablaComoJson(std::string& resultado, const std::string& tabla, const std::string& condicion,
                          bool unico, const TParametrosSQL& parametros, const std::vector<std::string>& sinColumnas);

// Appends the column names that the JSON export uses (the stamps and, for
// PRODUCTOS, the back-office columns left out). Any error is logged and ends
// the list where it stands.
void ObtenerCamposTablaParaJson(const std::string& tabla, std::vector<std::string>& lista);

// Sorts an open in-memory table on the columns (";"-separated), ignoring
// case, and keeps that order while rows change; a closed table is left as it
// is. False on any error, which is logged.
bool ClasificarTablaEnMemoria(TkbmMemTable* memtable, const std::string& columnas);
