#pragma once
// Row writers of the local database.
//
// Screens, the checkout and the local REST server save rows from the current
// row of a data set whose fields are named like the table's columns (usually
// an in-memory working table), or from a record object that builds its own
// INSERT. AgregarRegistro / ActualizarRegistro decide by the table's sync
// kind (Modelos.iTipoSincro) whether the row goes to the cloud API (kind 1)
// or to the local table (kinds 0, 2, 3, and tables without a Modelos row);
// the *Local writers write locally.
//
// Every statement goes through EjecutarQuery, so writes are serialised by
// BloqueoEscritura. Values are always bound: the statement text holds "?"
// markers only. Table and column names come from the data set's fields and
// are accepted only when the local table has them (quoted as identifiers);
// fields whose names start with "__" are helper columns of in-memory tables
// and are never written.
//
// Values written (by the field's kind): null NULL; text and memo the text;
// integer kinds the whole number; float and BCD the real kept to four
// decimals (the value a "0.0000" literal would store); other kinds the value
// the field holds.
//
// Stamps (only where the data set has a field of that name, any case): now
// is FechaAISO of the current time, operator ExtraerUsuario(lastuser).
//   AgregarRegistroLocal:   InsertedOn, fCreacion now; sOperadorCreacion
//                           operator; the rest as the row holds them (a new
//                           row has UpdatedOn NULL: it waits for upload).
//   ActualizarRegistroLocal: fModificacion now; sOperadorModificacion
//                           operator.
//   ActualizarRegistro (local kinds) clears UpdatedOn in the data set row
//                           first, so the changed row waits for upload.
//
// A failed writer logs "<lastuser>: <writer>/<tabla>/<clave> ERROR:  <text>";
// the text may carry the statement (with markers, never values) and SQLite's
// message.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/uRegistroGenerico.h"
#include "platform/TDataSet.h"

// The user part of a login text: what comes before the first "@" (the whole
// text when there is none; empty for empty).
std::string ExtraerUsuario(const std::string& texto);

// The cloud writers of kind-1 tables belong to the cloud API client
// (AgregarRegistroRemoto and ActualizarRegistroRemoto of EnlacesDatos,
// installed at start-up). While one is not installed, the write fails with
// "Cliente de la API no disponible".

// New row. Kind 1: inserted through the cloud API (which also stores it
// locally); when that fails the data set's current row is deleted. Kinds 0,
// 2, 3 and no Modelos row: AgregarRegistroLocal. Any other kind: False,
// nothing written. A failure of the kind lookup raises.
bool AgregarRegistro(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);
// Changed row. Kind 1: updated through the cloud API, nothing local. Kinds 0,
// 2, 3 and no Modelos row: UpdatedOn cleared in the data set row, then
// ActualizarRegistroLocal. Any other kind: False. A failure of the kind
// lookup raises.
bool ActualizarRegistro(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);

// The table's sync kind (Modelos.iTipoSincro; kSinValorEntero for a table
// without a Modelos row). Raises as ObtenerValorTablaInt.
int32_t TipoSincroTabla(const std::string& tabla);
// Kinds written to the local table (0, 2, 3 and no Modelos row).
bool EsTipoSincroLocal(int32_t tipo);

// The INSERT that AgregarRegistroLocal runs for the data set's current row
// (stamps and key as there), not run: for callers that write several rows in
// one transaction of their own. Raises on a table or column the local schema
// lacks.
TSentenciaSQL SentenciaAgregarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset);
// INSERT of the data set's current row. An integer key column gets the next
// number of the column (ObtenerSiguienteSecuencia), which is also set in the
// data set row; a text key is written as the row holds it. Never raises.
bool AgregarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                          std::string& error);
// UPDATE of every field but the key, WHERE key = the row's key value. Raises
// "Error: Campo Clave para actualizacion de registro en blanco." for an empty
// key column name; other failures give False, and the stored row is read
// back into the data set row (by its id).
bool ActualizarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                             std::string& error);
// UPDATE when a row with the key exists, INSERT otherwise. Raises for an
// empty key column name as above. The check is not under the write lock: two
// threads adding the same new key at once may both insert, and the second
// fails with the unique-constraint error.
bool ActualizarInsertarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset,
                                     std::string& error);
// ActualizarInsertarRegistroLocal of a JSON object: an in-memory table with
// the local table's columns (CreaEstructura) gets one row whose fields take
// the members named like their lower-case names; the others stay NULL. With
// no key column name, the first required column is the key. Not an object:
// False, nothing written. Never raises.
bool ActualizarInsertarRegistroLocalDesdeJson(const std::string& tabla, const std::string& clave,
                                              const nlohmann::ordered_json& json, std::string& error);
// The record's own INSERT run with EjecutarQuery. No record: True, nothing
// done. Never raises.
bool AgregarRegistroLocalDesdeTabla(const std::string& tabla, const TRegistroInsertable* registro,
                                    std::string& error);
// DELETE of the row with the data set row's key (for good: nothing is
// recorded for the upload). Never raises.
bool BorrarRegistroLocal(const std::string& tabla, const std::string& clave, TDataSet& dataset, std::string& error);

// Edits the target's current row (`editar`) or appends one, copies every
// source field that the target has under the same name (any case), and
// posts. A failure cancels the target row and raises.
void CopiarRegistroDataset(bool editar, TDataSet& origen, TDataSet& destino);

// A new random GUID: 36 lower-case characters, 8-4-4-4-12 hexadecimal
// digits. Raises "Longitud invalida creando GUID" if one ever comes out
// otherwise.
std::string NuevoGUID();

// The largest value of the column plus one; 1 for an empty table. Raises as
// ObtenerMaxValorTabla.
int32_t ObtenerSiguienteSecuencia(const std::string& columna, const std::string& tabla);
