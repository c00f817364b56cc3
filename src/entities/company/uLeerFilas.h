#pragma once
// Reading a few columns of a SELECT with bound values, for the routines of
// the operator and event-log tables.
#include <optional>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"

// One row: each column as text, nullopt for NULL.
using TFilaTexto = std::vector<std::optional<std::string>>;

// Runs the SELECT on the connection of the call (shared on the main thread,
// private otherwise), a locked database tried again as the data layer does,
// and gives all its rows. Raises Exception(prefijo + SQLite's message) when
// it fails; the message never carries the bound values.
std::vector<TFilaTexto> LeerFilas(const std::string& sql, const TParametrosSQL& parametros,
                                  const std::string& prefijo);
