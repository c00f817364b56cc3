/*
 * Builds the SQL and its named parameters for reads of the database, and CargarQueryDesdeFS runs
 * them and fills the caller's table. Typed values travel as parameters, so the SQL text grows only
 * by fixed fragments.
 */
#include "dialogs/uConsultaEliminados.h"

#include <cmath>

#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"

namespace {

// A LIKE pattern that finds the text itself: "%", "_" and the escape
// character lose their meaning.
std::string PatronLiteral(const std::string& texto) {
  // The text "50%_a" becomes "%50\%\_a%". The backslash works as an escape only because the query
  // says ESCAPE '\'.
  std::string p = "%";
  for (char c : texto) {
    if (c == '%' || c == '_' || c == '\\') p += '\\';
    p += c;
  }
  return p + "%";
}

}  // namespace

void CargarEliminados(TDateTime desde, TDateTime hasta, const std::string& vendedor, TkbmMemTable& destino) {
  const std::string inicio = FechaAISO(std::floor(desde));
  // floor drops the time of day: a `hasta` of 45000.25 gives 45001, the exclusive upper bound.
  const std::string fin = FechaAISO(std::floor(hasta) + 1);
  std::string sql =
      "SELECT e.iMesa, strftime('%d/%m/%Y %H:%M:%S', e.fEliminacion, 'localtime') AS fEliminacion, e.sLinea, "
      "m.sMotivo, e.sOperador, e.sVendedor FROM PedidosItemsEliminados e "
      "JOIN MotivosEliminacion m ON e.idMotivo = m.id "
      "WHERE e.fEliminacion >= :desde AND e.fEliminacion < :hasta";
  TParametrosSQL p{{"desde", TValor::Texto(inicio)}, {"hasta", TValor::Texto(fin)}};
  // Condition and parameter are added together, so :vendedor is bound exactly when the SQL
  // mentions it.
  if (!vendedor.empty()) {
    sql += " AND e.sVendedor LIKE :vendedor ESCAPE '\\'";
    p.emplace_back("vendedor", TValor::Texto(PatronLiteral(vendedor)));
  }
  // The prefix e. matters: the selected column of the same name is day-first text, which would
  // sort "02/01/2025" before "31/12/2024".
  sql += " ORDER BY e.fEliminacion";
  CargarQueryDesdeFS(sql, p, destino);
}

void CargarMotivosEliminacion(TkbmMemTable& destino) {
  CargarQueryDesdeFS("SELECT * FROM MOTIVOSELIMINACION WHERE DeletedON IS NULL", destino);
}

void CargarMotivosEliminacionOrdenados(TkbmMemTable& destino) {
  CargarQueryDesdeFS("SELECT * FROM MOTIVOSELIMINACION where DeletedOn is NULL ORDER BY sMotivo", destino);
}

void CargarComentarios(TkbmMemTable& destino) {
  CargarQueryDesdeFS("SELECT * FROM COMENTARIOS WHERE DeletedON IS NULL", destino);
}
