#pragma once
// The seller list's query, headless (the form:
// catalogue/screens/uFormListVendedores.h).
#include <string>

#include "data/uRegistroGenerico.h"

struct TFiltrosVendedores {
  bool SoloActivos = true;  // a seller whose flag is empty counts as active
  std::string CampoFiltro = "Nombre";
  std::string Busqueda;
};
// id, Codigo, Apellido, Nombre, Localidad, Telefono, Email, Activo of the
// live sellers, ordered by the code as text ("10" before "2").
TSentenciaSQL ConsultaListVendedores(const TFiltrosVendedores& f);
