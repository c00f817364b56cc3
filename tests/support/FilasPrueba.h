#pragma once
// Rows for the tests' databases: one row with the columns given
// and every other NOT NULL column of the table filled with 0 or '', so a
// test names only what it is about.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/TextoAscii.h"

// A text as an SQL literal, quotes doubled.
inline std::string LiteralSQL(const std::string& texto) {
  std::string r = "'";
  for (char c : texto) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r + "'";
}

// INSERT of the columns given (SQL literals); the other NOT NULL columns 0
// or ''.
inline void InsertarFilaCompleta(const std::string& tabla, std::vector<std::pair<std::string, std::string>> columnas) {
  const std::string obligatorias = ObtenerValorTabla("group_concat(name || ':' || type, '|')",
                                                     "pragma_table_info('" + tabla + "')", "\"notnull\" = 1");
  size_t i = 0;
  while (i < obligatorias.size()) {
    size_t fin = obligatorias.find('|', i);
    if (fin == std::string::npos) fin = obligatorias.size();
    const std::string c = obligatorias.substr(i, fin - i);
    const std::string nombre = c.substr(0, c.find(':'));
    const bool real = c.find("REAL") != std::string::npos || c.find("INT") != std::string::npos;
    bool dada = false;
    for (const auto& [k, v] : columnas) dada = dada || AMinusculas(k) == AMinusculas(nombre);
    if (!dada) columnas.emplace_back(nombre, real ? "0" : "''");
    i = fin + 1;
  }
  std::string nombres, valores;
  for (const auto& [k, v] : columnas) {
    nombres += (nombres.empty() ? "" : ", ") + k;
    valores += (valores.empty() ? "" : ", ") + v;
  }
  std::string error;
  ASSERT_TRUE(EjecutarQuery(tabla, "INSERT INTO " + tabla + " (" + nombres + ") VALUES (" + valores + ")", error))
      << error;
}
