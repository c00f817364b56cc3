#pragma once
// What several fuzz programs share: the input split into the values of
// columns, rows of an in-memory table filled from them, and the
// point-of-sale settings a sale line reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"

// The input split at line feeds (one value per line; an empty one is NULL).
inline std::vector<std::string> Lineas(const uint8_t* datos, size_t tamano) {
  std::vector<std::string> r(1);
  for (size_t i = 0; i < tamano; ++i) {
    if (datos[i] == '\n')
      r.emplace_back();
    else
      r.back() += static_cast<char>(datos[i]);
  }
  return r;
}

// A column of a table filled from the input: a text (up to 200 bytes) or a
// real, as the program's tables read them from the database.
struct TColumnaFuzz {
  const char* nombre;
  bool real;
};

// Makes `tabla` with the columns and fills up to `filas` rows from the
// values in order, one column after the other (an empty value is NULL; a
// real is read with strtod, so any double comes in). False when the table
// refuses a value (not a finite number), as the database would not give it.
inline bool LlenarTabla(TkbmMemTable& tabla, const std::vector<TColumnaFuzz>& columnas,
                        const std::vector<std::string>& valores, size_t filas) {
  for (const TColumnaFuzz& c : columnas)
    tabla.AddFieldDef(c.nombre, c.real ? TFieldType::ftFloat : TFieldType::ftString, 200);
  tabla.CreateTable();
  tabla.Open();
  const size_t n = columnas.size();
  try {
    for (size_t f = 0; f * n < valores.size() && f < filas; ++f) {
      tabla.Append();
      for (size_t c = 0; c < n && f * n + c < valores.size(); ++c) {
        const std::string& v = valores[f * n + c];
        if (v.empty()) continue;
        if (columnas[c].real)
          tabla.FieldByName(columnas[c].nombre).SetAsFloat(std::strtod(v.c_str(), nullptr));
        else
          tabla.FieldByName(columnas[c].nombre).SetAsString(v.substr(0, 200));
      }
      tabla.Post();
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// The settings of an Argentine point of sale with two decimals.
inline void AjustesDePuntoDeVenta() {
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.sPais = "Argentina";
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.VersionDatos = 30;
  LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
}
