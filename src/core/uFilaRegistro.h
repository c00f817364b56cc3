#pragma once
// One row of the event log as the telemetry builds it, and the writer that
// stores it (EnlacesCore.EscritorRegistro, core/uEnlacesCore.h). Kept apart
// so the hooks of the core library need not include the telemetry unit.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

// One value to bind: NULL, an integer, a real or a text.
using TValorRegistro = std::variant<std::monostate, int64_t, double, std::string>;
struct TColumnaRegistro {
  std::string nombre;
  TValorRegistro valor;
};
// Columns in statement order.
using FilaRegistro = std::vector<TColumnaRegistro>;

// Writes a row into a table. Answers True when the row was stored, False when
// the table does not exist (the event is dropped silently); raises the error
// text when the insert failed. The writer is EnlacesCore.EscritorRegistro
// (core/uEnlacesCore.h).
using TEscritorRegistro = std::function<bool(const std::string& tabla, const FilaRegistro& fila)>;
