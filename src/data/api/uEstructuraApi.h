#pragma once
// Local tables built from the cloud's model definitions, and the fixed local
// indexes of the busiest tables.
//
//   CreaTablaDesdeApi   CREATE TABLE from the model of the table, its indexes
//                       and its schema stamp in Modelos
//   CreaIndices         the fixed index statements of one table
//   MapearTipoDatoApi   server data type -> local column type
//   TextoRequerido      "NOT NULL" / "NULL"
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Creates the local table from the cloud's model and records the model's
// schema stamp (none, with a debug line, when the cloud has no Modelos row
// for the table: it does not synchronise it). Raises ETablaSinModelo
// (data/uConsultas.h) "No se puede obtener estructura de la tabla: " + table,
// with no error line, when the cloud answers that it has no model; the same
// text as a plain Exception, logged, when the model cannot be had or has no
// columns, "Error de JSON: " + message
// when it cannot be read, "Nombre no valido en el modelo de la tabla " +
// table + ": " + name when the model carries a table or column name that is
// not a plain identifier (nothing is created then), SQLite's message when the
// CREATE TABLE fails, and "Error al cargar datos remotos para estado de
// sincronizacion" when the cloud's Modelos rows cannot be read (the table
// stays created).
void CreaTablaDesdeApi(const std::string& tabla);

// Runs the fixed index statements of the table (name compared without case);
// nothing for a table without entries. An index of the list whose name is
// held by another table (the copy a rebuild set aside keeps the indexes the
// table had) is dropped there first, so the table always ends up with every
// index of its list. Ventas and MovCaja also get the triggers of the
// customer balance again (PrepararSaldosEnNube, data/uEstructuraLocal.h). Never
// raises: a failing statement is logged and the next one runs.
void CreaIndices(const std::string& tabla);

// The local column type of a server data type (compared lower-cased); the
// length is used by the character types. Always one of "REAL", "INTEGER",
// "BLOB", "TEXT(<n>)".
std::string MapearTipoDatoApi(const std::string& tipo, int32_t largo);

// "NOT NULL" for a required column, else "NULL".
std::string TextoRequerido(bool requerido);

// The pieces of CreaTablaDesdeApi, for its callers' tests and tools.

// The CREATE TABLE statement of a parsed model. Raises "Nombre no valido en
// el modelo de la tabla " + table + ": " + name when the table or a column
// name is not a plain identifier (a letter or "_", then letters, digits and
// "_"), and "No se puede obtener estructura de la tabla: " + table when the
// model has no columns.
std::string SentenciaCrearTablaDesdeModelo(const std::string& tabla, const nlohmann::ordered_json& modelo);

// The default clause of one column: "default " + the model default written
// for the local type (text quoted with quotes doubled; INTEGER truncated;
// REAL with "." as decimal separator; anything else quoted like a text), or
// "" when the model gives none or a number column's default is not a
// number. A column named idempresa (any case) takes the current company id.
std::string ClausulaDefault(const std::string& columna, const std::string& tipoLocal,
                            const nlohmann::ordered_json& valor);

// The index statements CreaIndices runs for the table, in order.
std::vector<std::string> SentenciasIndices(const std::string& tabla);
