#pragma once
// The working rows of the order routines: a row of a local order table held
// as one value per column of the table's local layout, read with bound
// values and written back as one bound INSERT (a new row) or UPDATE (an
// existing one) with the audit and upload stamps.
#include <optional>
#include <string>
#include <vector>

#include "data/uRegistroGenerico.h"

class TFilaPedido {
 public:
  explicit TFilaPedido(TEstructuraPtr estructura);

  bool Tiene(const std::string& columna) const;
  // NULL for a column the table lacks.
  const TValor& Valor(const std::string& columna) const;
  bool EsNulo(const std::string& columna) const { return Valor(columna).EsNulo(); }
  std::string Texto(const std::string& columna) const;
  double Numero(const std::string& columna) const;
  // Ignored for a column the table lacks.
  void Poner(const std::string& columna, TValor valor);
  void PonerTexto(const std::string& columna, const std::string& v) { Poner(columna, TValor::Texto(v)); }
  void PonerNumero(const std::string& columna, double v) { Poner(columna, TValor::Real(v)); }
  void PonerEntero(const std::string& columna, int64_t v) { Poner(columna, TValor::Entero(v)); }
  // Only while the column is NULL.
  void PonerSiNulo(const std::string& columna, TValor valor);

  const TEstructuraLocal& Estructura() const { return *estructura_; }
  // Not yet stored.
  bool Nueva = true;

  // INSERT of the non-null columns, or UPDATE of every column but id WHERE
  // id = ?, stamped as the order routines stamp (now is `ahora`, ISO-8601).
  TSentenciaSQL Sentencia(const std::string& ahora, const std::string& operador);

 private:
  int Indice(const std::string& columna) const;
  TEstructuraPtr estructura_;
  std::vector<TValor> valores_;
};

// The rows of `tabla` that match `condicion` (a WHERE text with "?"
// markers), in the order the database returns them. Raises "Error al leer
// <tabla>: " + the database's message.
std::vector<TFilaPedido> LeerFilasPedido(const std::string& tabla, const std::string& condicion,
                                         const TParametrosSQL& parametros);
// An empty new row of `tabla` (its local layout). Raises when the table
// cannot be read.
TFilaPedido FilaNuevaPedido(const std::string& tabla);

// ---- Small helpers the order routines share.
// The lines of an order as a routine read them, to be found unchanged inside
// its write: another station may add, change or delete a line of the order
// between the read and the transaction, and a write that replaces or
// deletes every line of the order would then lose it. HuellaLineasPedido
// gives, for the lines read, each line's id, quantity and total (and, with
// `conImpreso`, the quantity printed in the kitchen), sorted; SqlHuellaLineas
// is the same text of the lines stored at that moment under the order bound
// to its one "?". A statement that requires `(SqlHuellaLineas) = ?` with the
// read text changes no row once the lines differ.
std::string HuellaLineasPedido(const std::vector<TFilaPedido>& lineas, bool conImpreso);
std::string SqlHuellaLineas(bool conImpreso);

// A whole-number column of a stored order (a table, line, account, state,
// diners) as an int, cut towards zero as the order routines always read
// them. The tablets and the sync write these rows too: a value no int holds
// (or not a number) is no value of the column, nullopt, never cast into
// another one.
std::optional<int> EnteroDePedido(double v);
// The same, raising `error` followed by the value when no int holds it.
int EnteroDePedido(double v, const std::string& error);
// The same of a grid's text of such a column: "" is 0, and a text that is
// no number is none as well.
std::optional<int> EnteroDePedido(const std::string& texto);

class TDataSet;
// The field's text ("" for a missing column or NULL).
std::string TextoCampo(const TDataSet& t, const char* columna);
// Open and positioned on a row.
bool ConFilas(const TDataSet* t);
// The id without its dashes (the component name of a grouped line).
std::string SinGuiones(std::string id);
// The error box of the order routines: "Error", the prefix, a line feed and
// the error, through EnlacesVenta.MostrarError; logged too.
void MostrarErrorPedido(const std::string& prefijo, const std::string& error);
