#pragma once
// The layout of a local table as SQLite reports it, and a generic row object
// over that layout.
//
// The layout is what every writer of this layer checks names against: a
// table or column name reaches SQL text only when the local schema has it,
// and always quoted as an identifier. Values never reach SQL text; they are
// bound ("?" markers, in order).
//
// Layouts are kept per table (lower-case name) for the database file they
// were read from. A kept layout is read again when it is empty (a table
// missing locally keeps asking), when RefrescarEstructuraLocal is called for
// it (the synchronisation does so for every table it changed, through
// CreaEstructuraEnStringList), or when a writer meets a column that the kept
// layout lacks. They are all forgotten when another database file is chosen,
// when the shared connection is closed or freed (a restored backup, a new
// login) and when a backup takes the file's place; the upkeep that adds a
// column forgets its table's. Reading and replacing a kept layout happen under
// BloqueoEstructuras; callers receive an immutable snapshot.
//
// TRegistroGenerico stands in for the per-table record classes until they
// exist: one optional value per local column, filled from a JSON row of the
// cloud API, written as a plain INSERT or as an upsert on the table's key.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/uEjecutarQuery.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"

struct TColumnaLocal {
  std::string Nombre;      // as the schema spells it
  std::string Minusculas;  // lower case
  std::string Tipo;        // declared type, upper case ("TEXT(36)", "REAL", "")
  bool NoNulo = false;
  int PosicionClave = 0;  // 1-based position in the primary key; 0 outside it

  // Declared as text: the type contains "TEXT", "CHAR" or "CLOB".
  bool EsTexto() const;
};

struct TEstructuraLocal {
  std::string Tabla;  // as the caller named it
  std::vector<TColumnaLocal> Columnas;  // in table order
  // The columns a row is identified by for an upsert: the primary key in key
  // order; for a table without one, the first unique index (not partial, on
  // plain columns); empty when the table has neither.
  std::vector<std::string> ClaveUnica;

  bool Existe() const { return !Columnas.empty(); }
  // By name, ignoring ASCII case; null when the table has no such column.
  const TColumnaLocal* Buscar(std::string_view nombre) const;
  bool Tiene(std::string_view nombre) const { return Buscar(nombre) != nullptr; }
  // The lower-case names in table order.
  std::vector<std::string> NombresMinusculas() const;
};

using TEstructuraPtr = std::shared_ptr<const TEstructuraLocal>;

// Reads the layout of the table from the local database (the table name is
// bound, never spliced) on the connection of the call. A table missing
// locally gives an empty layout. A locked database is retried every 50 ms up
// to MaximoIntentosBloqueo() attempts; any other failure raises Exception
// with SQLite's message (or the connection's own text).
TEstructuraLocal LeerEstructuraLocal(const std::string& tabla);

// The kept layout of the table (under the caller's spelling of its name),
// read first when none is kept or the kept one is empty. Raises as
// LeerEstructuraLocal.
TEstructuraPtr EstructuraLocal(const std::string& tabla);
// The kept layout of the table as it is (null when none is kept); reads
// nothing.
TEstructuraPtr EstructuraLocalGuardada(const std::string& tabla);
// The layout under the caller's spelling of the table name (statements name
// the table as their caller wrote it); the same object when it matches.
TEstructuraPtr ConNombreDeTabla(TEstructuraPtr estructura, const std::string& tabla);
// Reads the layout again and keeps it; returns it. Raises as
// LeerEstructuraLocal, leaving the kept layout as it was.
TEstructuraPtr RefrescarEstructuraLocal(const std::string& tabla);
// Replaces the kept layout (used by CreaEstructuraEnStringList, which reads
// under its own rules).
void GuardarEstructuraLocal(const std::string& tabla, TEstructuraPtr estructura);
// Forgets every kept layout (a database reset or a new account).
void OlvidarEstructurasLocales();
// A statement with "?" markers and the values they take, in order.
struct TSentenciaSQL {
  std::string Texto;
  TParametrosSQL Parametros;
};

// "INSERT INTO t (a, b) VALUES (?, ?)" over the given columns of the
// layout. `columnas` and `valores` go in pairs.
TSentenciaSQL ArmarInsert(const TEstructuraLocal& estructura, const std::vector<const TColumnaLocal*>& columnas,
                          const std::vector<TValor>& valores);

// The statement that stores a row that came from the cloud without losing
// what the local row holds:
//   INSERT INTO t (a, b, c) VALUES (?, ?, ?)
//     ON CONFLICT (<ClaveUnica>) DO UPDATE SET b = excluded.b, c = excluded.c
//     WHERE t.InsertedOn IS NOT NULL AND t.UpdatedOn IS NOT NULL
// Only the named columns are written, so a column the row does not carry
// keeps its local value (INSERT OR REPLACE would delete the row and insert it
// again, emptying them). The WHERE, present when the table has both stamp
// columns, leaves untouched a local row that still waits for its upload.
// On a conflict a Modelos row keeps its local UltimaModificacionDML and
// UltimaModificacionDDL (what this station has downloaded and rebuilt).
// When every named column is part of the key there is nothing to update: DO
// NOTHING. A table without a primary key or unique index cannot meet a
// conflict: a plain INSERT.
TSentenciaSQL ArmarInsertarOActualizar(const TEstructuraLocal& estructura,
                                       const std::vector<const TColumnaLocal*>& columnas,
                                       const std::vector<TValor>& valores);

// What a row object offers to be stored by AgregarRegistroLocalDesdeTabla:
// its plain INSERT, values bound. The per-table record classes implement it.
class TRegistroInsertable {
 public:
  virtual ~TRegistroInsertable() = default;
  virtual TSentenciaSQL SentenciaInsert() const = 0;
};

// A row of any local table: one optional value per column of its layout.
// An unset column is left out of both statements; a JSON null leaves it
// unset.
class TRegistroGenerico : public TRegistroInsertable {
 public:
  explicit TRegistroGenerico(TEstructuraPtr estructura);

  // A row from a JSON object of the cloud API: each column takes the member
  // named like its lower-case name (exact match; the first of repeated
  // members). A null or absent member leaves the column unset. A string is
  // taken as text; a number as a whole number when it is one and as a real
  // kept to four decimals otherwise. A column declared as text whose member
  // is a number, Boolean, object or array gets the empty text; another
  // column whose member is a Boolean, object or array gets 0. A value that is
  // not an object gives a row with nothing set.
  static TRegistroGenerico CrearDesdeJson(TEstructuraPtr estructura, const nlohmann::ordered_json& fila);

  const TEstructuraLocal& Estructura() const { return *estructura_; }
  // True when the column exists and holds a value.
  bool Asignado(std::string_view columna) const;
  // The value of a set column; null when unset or unknown.
  const TValor* Valor(std::string_view columna) const;
  // Sets a column; a name the layout lacks raises Exception.
  void Asignar(std::string_view columna, TValor valor);
  void Quitar(std::string_view columna);

  // Plain INSERT of the set columns.
  TSentenciaSQL SentenciaInsert() const override;
  // ArmarInsertarOActualizar of the set columns.
  TSentenciaSQL SentenciaInsertarOActualizar() const;

 private:
  int Indice(std::string_view columna) const;
  void Asignados(std::vector<const TColumnaLocal*>& columnas, std::vector<TValor>& valores) const;

  TEstructuraPtr estructura_;
  std::vector<std::optional<TValor>> valores_;
};

// A real as the statements of this layer store it: kept to four decimals,
// the value of its RealASQL literal.
double RealCuatroDecimales(double valor);
