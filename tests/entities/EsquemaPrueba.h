#pragma once
// The columns every table of the row classes must have, in CREATE order:
// name, declared SQL type, NOT NULL, and (where a test pins it) the value
// type of the field behind the column. The lists are copied by hand from the
// table definitions and never derived from the classes: they are the
// independent check of them, shared by every table test.
#include <string_view>
#include <vector>

// The value type a column's field must have. TextoNumerico is a text field
// whose values are numbers, kept in a REAL column (the customer's price
// list). SinIndicar leaves the field's type unchecked.
enum TipoValor { Texto, TextoNumerico, Entero, Entero64, Dinero, SinIndicar };

struct ColumnaEsperada {
  const char* nombre;
  const char* tipo;  // declared SQL type
  bool noNulo;
  TipoValor valor = SinIndicar;
};

// The expected columns of a table, by the name its row class gives it
// ("Ventas", "Movcaja"). Throws std::out_of_range for a table not listed, so
// a test of an unknown table fails instead of checking nothing.
const std::vector<ColumnaEsperada>& ColumnasEsperadas(std::string_view tabla);
