#pragma once
// The supplier list's query and the next supplier code, headless (the form:
// catalogue/screens/uFormListProveedores.h).
#include <optional>
#include <string>

#include "data/uRegistroGenerico.h"

struct TFiltrosProveedores {
  bool ProveeProductos = true, ProveeServicios = true;
  std::optional<int> DiasConCompras;  // "Con compras en los ultimos" N "días"
  std::string CampoFiltro = "RazonSocial";
  std::string Busqueda;
  std::string Ahora;  // ISO UTC; "" now
};
// id, Codigo, RazonSocial, Condicion, CUIT, Localidad, Telefono, eMail of
// the live suppliers, ordered by the code as text ("10" before "9").
TSentenciaSQL ConsultaListProveedores(const TFiltrosProveedores& f);

// The largest code of the table read as an integer, plus one (deleted rows
// count, a code that is no number counts 0; 1 for none), as text.
std::string SiguienteCodigoNumerico(const std::string& tabla, const std::string& columna);

// The entries of the supplier dialog's VAT condition, the preset second.
inline constexpr const char* kCondicionesProveedor[] = {"Responsable Inscripto", "Monotributista", "Eventual"};
