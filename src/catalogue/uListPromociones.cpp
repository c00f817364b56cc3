/*
 * Builds the SELECT behind the promotion list: a fixed column list, then conditions gathered with
 * their bound values in a TCondicionesLista, which returns the finished statement. The kind number
 * is turned into its name inside the SQL, and that same expression serves the search, so a search
 * on the kind matches the words the list shows. The query is only composed here; running it is
 * left to the caller.
 */
#include "catalogue/uListPromociones.h"

#include <utility>

#include "catalogue/uCondicionesLista.h"

namespace {

// A quote inside the text is doubled, as SQL requires: D'Angelo becomes 'D''Angelo'.
std::string Literal(const std::string& t) {
  std::string r = "'";
  for (char c : t) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r + "'";
}

// A NULL kind or one outside 0 to 9 matches no WHEN and shows as empty text.
std::string ExpresionTipo() {
  std::string e = "CASE Promociones.iTipo";
  for (int i = 0; i < 10; ++i) e += " WHEN " + std::to_string(i) + " THEN " + Literal(NombreTipoPromocion(i));
  return e + " ELSE '' END";
}

std::string Momento(const char* columna) {
  return std::string("strftime('%d/%m/%Y %H:%M:%S', Promociones.") + columna + ", 'localtime')";
}

}  // namespace

std::string NombreTipoPromocion(int tipo) {
  if (tipo < 0 || tipo > 9) return "";
  std::string n = kTiposPromocion[tipo];
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

TSentenciaSQL ConsultaListPromociones(const TFiltrosPromociones& f) {
  const std::string tipo = ExpresionTipo();
  const std::string select = "SELECT Promociones.id AS id, Promociones.sDescripcion AS Descripcion, "
                             "Promociones.sLeyendaTicket AS LeyendaTicket, " +
                             tipo + " AS Tipo, " + Momento("fVigenciaDesde") + " AS VigenciaDesde, " +
                             Momento("fVigenciaHasta") +
                             " AS VigenciaHasta, Promociones.bActivo AS Activo, Promociones.bLunes AS Lunes, "
                             "Promociones.bMartes AS Martes, Promociones.bMiercoles AS Miercoles, "
                             "Promociones.bJueves AS Jueves, Promociones.bViernes AS Viernes, "
                             "Promociones.bSabado AS Sabado, Promociones.bDomingo AS Domingo FROM Promociones";
  TCondicionesLista c;
  if (f.Tipo) c.Agregar("Promociones.iTipo = ?", {TValor::Entero(*f.Tipo)});
  if (f.SoloActivas) c.Agregar("Promociones.bActivo = 'T'");
  if (f.SoloVigentes) {
    // Taken once and bound twice, so both bounds are tested against the same instant.
    const std::string ahora = f.Ahora.empty() ? AhoraISO() : f.Ahora;
    // julianday() turns both sides into numbers, so the bounds compare by time and not letter by
    // letter.
    c.Agregar("(Promociones.fVigenciaDesde IS NULL OR Promociones.fVigenciaDesde = '' OR "
              "julianday(Promociones.fVigenciaDesde) <= julianday(?)) AND "
              "(Promociones.fVigenciaHasta IS NULL OR Promociones.fVigenciaHasta = '' OR "
              "julianday(Promociones.fVigenciaHasta) >= julianday(?))",
              {TValor::Texto(ahora), TValor::Texto(ahora)});
  }
  const std::pair<const char*, std::string> columnas[] = {
      {"sDescripcion", "Promociones.sDescripcion"}, {"Descripcion", "Promociones.sDescripcion"},
      {"Tipo", tipo},                              {"VigenciaDesde", Momento("fVigenciaDesde")},
      {"VigenciaHasta", Momento("fVigenciaHasta")}, {"Activo", "Promociones.bActivo"},
  };
  // An unknown field name leaves the search on the description. The name is only compared with the
  // table's aliases and does not enter the SQL.
  std::string columna = "Promociones.sDescripcion";
  for (const auto& [alias, expresion] : columnas)
    if (f.CampoFiltro == alias) columna = expresion;
  c.AgregarBusqueda(columna, f.Busqueda);
  c.Agregar("Promociones.DeletedOn IS NULL");
  return c.Sentencia(select, " ORDER BY Promociones.sDescripcion");
}
