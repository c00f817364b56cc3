/*
 * Builds the SELECT behind a customer list from the chosen filters, and a predicate that narrows
 * an in-memory customer table as text is typed. The two share no state: the first returns
 * statement text with its bound values, the second runs in code against one row at a time. Column
 * names that reach the statement come from fixed text here, since a name cannot be bound as a
 * value can.
 */
#include "catalogue/uListClientes.h"

#include <cctype>
#include <utility>

#include "catalogue/uCondicionesLista.h"

namespace {

// The result columns a title click may make the search column, with the
// expression the condition compares.
const std::pair<const char*, const char*> kColumnasClientes[] = {
    {"Codigo", "CAST(Clientes.sCodCliente AS TEXT)"},
    {"RazonSocial", "Clientes.sRazonSocial"},
    {"Condicion", "Clientes.sCondicionIVA"},
    {"CUIT", "Clientes.sCUIT"},
    {"Credito", "Clientes.bCredito"},
    {"Localidad", "Clientes.sLocalidad"},
    {"Telefono", "Clientes.sTelefono"},
    {"eMail", "Clientes.sEmail"},
    {"Tipo", "coalesce(TiposCliente.sTipoCliente, '(ninguno)')"},
};

// Works byte by byte; the cast keeps a byte above 127 from reaching tolower as a negative number,
// which is undefined.
std::string Minusculas(std::string_view t) {
  std::string r(t);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

}  // namespace

TSentenciaSQL ConsultaListClientes(const TFiltrosClientes& f) {
  // Without the colour column the query selects a constant white, so the result has the same
  // columns either way.
  const std::string select =
      std::string("SELECT Clientes.id AS id, ") + (f.ConColor ? "Clientes.sColor" : "'#FFFFFF'") +
      " AS sColor, CAST(Clientes.sCodCliente AS TEXT) AS Codigo, Clientes.sRazonSocial AS RazonSocial, "
      "Clientes.sCondicionIVA AS Condicion, Clientes.sCUIT AS CUIT, Clientes.bCredito AS Credito, "
      "Clientes.sLocalidad AS Localidad, Clientes.sTelefono AS Telefono, Clientes.sEmail AS eMail, "
      "Clientes.soperadorcreacion AS soperadorcreacion, "
      "coalesce(TiposCliente.sTipoCliente, '(ninguno)') AS Tipo "
      "FROM Clientes LEFT JOIN TiposCliente ON TiposCliente.id = Clientes.idTipoCliente";
  TCondicionesLista c;
  if (f.idTipoCliente) c.Agregar("Clientes.idTipoCliente = ?", {TValor::Texto(*f.idTipoCliente)});
  if (f.SoloConCredito) c.Agregar("Clientes.bCredito = 'T'");
  if (f.DiasConVentas) {
    // A sale of the customer dated within the days, both moments local.
    TCondicionesLista venta;
    // Ties the subquery to the outer row; without it one recent sale to anybody would let every
    // customer through.
    venta.Agregar("Ventas.idCliente = Clientes.id");
    venta.AgregarDesde("Ventas.fDocumento", f.Ahora.empty() ? AhoraISO() : f.Ahora, *f.DiasConVentas, false);
    c.AgregarExiste("Ventas", venta);
  }
  // An unknown CampoFiltro leaves this default in place: "CUIT" searches Clientes.sCUIT,
  // "Domicilio" searches the name.
  const char* columna = "Clientes.sRazonSocial";
  for (const auto& [alias, expresion] : kColumnasClientes)
    if (f.CampoFiltro == alias) columna = expresion;
  c.AgregarBusqueda(columna, f.Busqueda);
  c.Agregar("Clientes.DeletedOn IS NULL");
  return c.Sentencia(select, " ORDER BY Clientes.sCodCliente ");
}

TDataSet::Filtro FiltroSeleccionarCliente(const std::string& texto) {
  const std::string t = Minusculas(texto);
  struct Campos {
    int activo = -1, nombre = -1, domicilio = -1, telefono = -1, cuit = -1, documento = -1, codigo = -1;
    bool resuelto = false;
  };
  // The field positions are looked up on the first row and kept in the closure, so one predicate
  // must serve tables with the same field layout.
  return [t, c = Campos{}](const TDataSet& d) mutable {
    if (!c.resuelto) {
      c = {d.IndiceCampo("bActivo"),  d.IndiceCampo("sRazonSocial"), d.IndiceCampo("sDomicilio"),
           d.IndiceCampo("sTelefono"), d.IndiceCampo("sCUIT"),       d.IndiceCampo("sDocumento"),
           d.IndiceCampo("sCodCliente"), true};
    }
    // An absent field reads as empty text: without bActivo no row passes, and other absent fields
    // simply never match.
    auto valor = [&d](int campo) { return campo < 0 ? std::string() : Minusculas(d.Fields(campo).AsString()); };
    if (valor(c.activo) != "t") return false;
    if (t.empty()) return true;
    for (int campo : {c.nombre, c.domicilio})
      if (valor(campo).find(t) != std::string::npos) return true;
    // rfind from position 0 tests the beginning alone: "30" finds "3012" but not "1230".
    for (int campo : {c.telefono, c.cuit, c.documento})
      if (valor(campo).rfind(t, 0) == 0) return true;
    return valor(c.codigo) == t;
  };
}
