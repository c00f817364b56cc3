#pragma once
// A row of Secuencias: a number sequence of the company for one whole-number
// key column of one table, kept as the cloud sends it. New rows are not
// numbered from it (see ObtenerSiguienteNumero).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TSecuencias : public TTablaDe<TSecuencias> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idtabla;
  TNullable<std::string> idcampo;
  TNullable<int32_t> isecuencia;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TSecuencias>& Descriptor();
};

// The number for a new row of `tabla` keyed by the whole-number column
// `columna`: one more than the column's largest value, 1 for an empty table.
// Runs under BloqueoEscritura and remembers the last number it gave per
// database, table and column, so two threads asking before either has
// stored its row never get the same number. Secuencias is not advanced.
// Errors of the look-up are raised.
int32_t ObtenerSiguienteNumero(const std::string& columna, const std::string& tabla);
