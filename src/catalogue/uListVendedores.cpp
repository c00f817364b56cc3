/*
 * Composes the seller list's SELECT: fixed columns, then the active, search and not-deleted
 * conditions gathered in a TCondicionesLista, which closes the statement with the order.
 */
#include "catalogue/uListVendedores.h"

#include <utility>

#include "catalogue/uCondicionesLista.h"

namespace {

const std::pair<const char*, const char*> kColumnasVendedores[] = {
    {"Codigo", "CAST(Vendedores.sCodVendedor AS TEXT)"},
    {"Apellido", "Vendedores.sApellido"},
    {"Nombre", "Vendedores.sNombre"},
    {"Localidad", "Vendedores.sLocalidad"},
    {"Telefono", "Vendedores.sTelefono"},
    {"Email", "Vendedores.sEmail"},
    {"Activo", "Vendedores.bActivo"},
};

}  // namespace

TSentenciaSQL ConsultaListVendedores(const TFiltrosVendedores& f) {
  const std::string select =
      "SELECT Vendedores.id AS id, CAST(Vendedores.sCodVendedor AS TEXT) AS Codigo, Vendedores.sApellido AS Apellido, "
      "Vendedores.sNombre AS Nombre, Vendedores.sLocalidad AS Localidad, Vendedores.sTelefono AS Telefono, "
      "Vendedores.sEmail AS Email, Vendedores.bActivo AS Activo FROM Vendedores";
  TCondicionesLista c;
  // In SQL, NULL <> 'F' is not true, so without coalesce the sellers with no flag would drop out
  // of the list.
  if (f.SoloActivos) c.Agregar("coalesce(Vendedores.bActivo, '') <> 'F'");
  // The fallback when CampoFiltro matches no alias in the table above.
  const char* columna = "Vendedores.sNombre";
  for (const auto& [alias, expresion] : kColumnasVendedores)
    if (f.CampoFiltro == alias) columna = expresion;
  c.AgregarBusqueda(columna, f.Busqueda);
  c.Agregar("Vendedores.DeletedOn IS NULL");
  return c.Sentencia(select, " ORDER BY CAST(Vendedores.sCodVendedor AS TEXT)");
}
