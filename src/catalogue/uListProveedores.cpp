/*
 * Composes the supplier list's SELECT and works out the next numeric code for a table. The list
 * gathers its conditions and bound values in a TCondicionesLista, with the recent-purchases filter
 * as a nested set of conditions over Compras. The code helper does run a query, through
 * ObtenerValorTabla.
 */
#include "catalogue/uListProveedores.h"

#include <utility>

#include "catalogue/uCondicionesLista.h"
#include "data/uConsultas.h"
#include "catalogue/uDefinicionFormulario.h"

namespace {

const std::pair<const char*, const char*> kColumnasProveedores[] = {
    {"Codigo", "CAST(Proveedores.sCodProveedor AS TEXT)"},
    {"RazonSocial", "Proveedores.sRazonSocial"},
    {"Condicion", "Proveedores.sCondicionIVA"},
    {"CUIT", "Proveedores.sCuit"},
    {"Localidad", "Proveedores.sLocalidad"},
    {"Telefono", "Proveedores.sTelefono"},
    {"eMail", "Proveedores.sEmail"},
};

const char* Flag(bool v) { return v ? "T" : "F"; }

}  // namespace

TSentenciaSQL ConsultaListProveedores(const TFiltrosProveedores& f) {
  const std::string select =
      "SELECT Proveedores.id AS id, CAST(Proveedores.sCodProveedor AS TEXT) AS Codigo, "
      "Proveedores.sRazonSocial AS RazonSocial, Proveedores.sCondicionIVA AS Condicion, Proveedores.sCuit AS CUIT, "
      "Proveedores.sLocalidad AS Localidad, Proveedores.sTelefono AS Telefono, Proveedores.sEmail AS eMail "
      "FROM Proveedores";
  TCondicionesLista c;
  c.Agregar("(Proveedores.bDeServicios = ? OR Proveedores.bDeProductos = ?)",
            {TValor::Texto(Flag(f.ProveeServicios)), TValor::Texto(Flag(f.ProveeProductos))});
  if (f.DiasConCompras) {
    TCondicionesLista compra;
    // Refers to the outer Proveedores row, so these conditions only make sense nested inside the
    // supplier query.
    compra.Agregar("Compras.idProveedor = Proveedores.id");
    compra.AgregarDesde("Compras.fDocumento", f.Ahora.empty() ? AhoraISO() : f.Ahora, *f.DiasConCompras, false);
    c.AgregarExiste("Compras", compra);
  }
  // A field name missing from the table above leaves the search on the business name.
  const char* columna = "Proveedores.sRazonSocial";
  for (const auto& [alias, expresion] : kColumnasProveedores)
    if (f.CampoFiltro == alias) columna = expresion;
  c.AgregarBusqueda(columna, f.Busqueda);
  c.Agregar("Proveedores.DeletedOn IS NULL");
  return c.Sentencia(select, " ORDER BY CAST(Proveedores.sCodProveedor AS TEXT)");
}

// Both names become part of the SQL text, so they have to be valid identifiers.
std::string SiguienteCodigoNumerico(const std::string& tabla, const std::string& columna) {
  const std::string maximo = ObtenerValorTabla("max(Cast(" + columna + " as integer))", tabla, "");
  int n = 0;
  try {
    // "41" gives "42"; an empty maximum or unreadable text counts as 0 and gives "1". The lookup
    // stands outside the try, so an exception from it reaches the caller.
    n = maximo.empty() ? 0 : EnteroDefinicion(maximo);
  } catch (const std::exception&) {
    n = 0;
  }
  return std::to_string(n + 1);
}
