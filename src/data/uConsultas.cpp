/*
 * Turns program-written column, table and condition texts into one SELECT, runs it and reduces the
 * rows to a single value or a "|"-terminated list. Consultar is the common path: it picks the
 * connection, binds the values, retries on a lock and puts the caller's prefix before a final
 * error. Each lookup hands it a lambda that reads the open query into a local variable, returned
 * once Consultar has ended without raising. The two list loaders first pass through CrearSiFalta,
 * so a missing table is built before its SELECT runs.
 */
#include "data/uConsultas.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/uFormatosNumeros.h"
#include "data/uConexion.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"

namespace {

// "WHERE " + condition, or nothing for an empty condition.
std::string Donde(const std::string& condicion) { return condicion.empty() ? "" : "WHERE " + condicion; }

// "SELECT %s FROM %s %s": a blank between the table and the condition, and a
// trailing blank when the condition is empty.
std::string Seleccion(const std::string& columna, const std::string& tabla, const std::string& condicion) {
  return "SELECT " + columna + " FROM " + tabla + " " + Donde(condicion);
}

// Runs the query on the connection of the call (or the caller's) with the
// locked-database retry; `leer` reads the open query. A connection that
// cannot be opened raises its own text; any other failure, the prefix and
// the message.
template <typename Leer>
void Consultar(const std::string& prefijo, const std::string& sql, const TParametrosSQL& parametros, Leer leer,
               TSQLite3Connection* propia = nullptr) {
  // Built outside the retried block, so its own errors leave without the prefix. It is declared
  // before the query, which is therefore destroyed first, while its connection and transaction
  // still exist.
  TConexionDeLlamada llamada(propia);
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  const auto mensaje = EjecutarConReintentos(
      [&] {
        // The block can run several times on the same query. A retry finds the text already set
        // and goes straight to Open with the values bound before.
        if (q.SQL() != sql) {
          q.SetSQL(sql);
          AsignarParametros(q, parametros);
        }
        q.Open();
        // Reading is part of the attempt, so a failure while moving through the rows is handled
        // like one in Open. A reader can thus run again from the start and must replace its
        // result, not add to it.
        leer(q);
      },
      [&](const std::string&) { q.Close(); });
  if (mensaje) throw Exception(prefijo + *mensaje);
}

// Every non-NULL first-column value, each followed by "|".
std::string Lista(TSQLQuery& q, const std::function<std::string(const TField&)>& texto) {
  // Starts from an empty text on each call, which keeps a retried read from doubling values. Rows
  // A, NULL, B give "A|B|"; no rows give "".
  std::string r;
  for (q.First(); !q.Eof(); q.Next())
    if (!q.Fields(0).IsNull()) r += texto(q.Fields(0)) + "|";
  return r;
}

// Creates and fills a missing table from the cloud model.
void CrearSiFalta(const std::string& tabla, const std::string& prefijo) {
  // Creation comes before filling, which needs the table. The single try covers the existence
  // check too, and whatever is caught leaves as a plain Exception: callers of the list loaders
  // cannot catch ETablaSinModelo by its type.
  try {
    if (ExisteTabla(tabla)) return;
    PasoCreaTablaDesdeApi(tabla);
    PasoCargarTablaDesdeApi(tabla);
  } catch (const std::exception& e) {
    throw Exception(prefijo + e.what());
  }
}

}  // namespace

std::string ObtenerValorTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                              const TParametrosSQL& parametros) {
  const std::string prefijo = "Error al obtener valor tabla desde FS: ";
  // Only this table may be absent without an error; for another name the SELECT itself fails. The
  // check runs outside Consultar, so its errors get the prefix here.
  if (AMayusculas(tabla) == "FAMILIAS") {
    bool existe = false;
    try {
      existe = ExisteTabla(tabla);
    } catch (const std::exception& e) {
      throw Exception(prefijo + e.what());
    }
    if (!existe) return "";
  }
  std::string r;
  Consultar(prefijo, Seleccion(columna, tabla, condicion), parametros,
            [&](TSQLQuery& q) {
              // No row, NULL and a stored empty text all give the same "" to the caller.
              if (!q.IsEmpty() && !q.Fields(0).IsNull()) r = q.Fields(0).AsString();
            });
  return r;
}

int32_t ObtenerValorTablaInt(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros) {
  int32_t r = kSinValorEntero;
  Consultar("Error valor tabla int desde FS: ", Seleccion(columna, tabla, condicion), parametros, [&](TSQLQuery& q) {
    // The condition of the ternary is the whole "empty or NULL" test, since || binds tighter than
    // ?:.
    r = q.IsEmpty() || q.Fields(0).IsNull() ? kSinValorEntero : q.Fields(0).AsInteger();
  });
  return r;
}

double ObtenerValorTablaReal(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros) {
  // The value is a whole number that a double holds exactly, so callers can compare with ==.
  double r = kSinValorReal;
  Consultar("Error obtener valor tabla real desde FS: ", Seleccion(columna, tabla, condicion), parametros,
            [&](TSQLQuery& q) { r = q.IsEmpty() || q.Fields(0).IsNull() ? kSinValorReal : q.Fields(0).AsFloat(); });
  return r;
}

int32_t ObtenerMaxValorTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros) {
  const std::string prefijo = "Error al maxvalortabla desde FS: ";
  // An aggregate without GROUP BY returns one row even for an empty table, with NULL in it. That
  // NULL becomes 0 and the answer 1; a maximum of 41 gives 42.
  int32_t r = 0;
  Consultar(prefijo, "SELECT max(" + columna + ") FROM " + tabla + " " + Donde(condicion), parametros,
            [&](TSQLQuery& q) { r = q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger(); });
  // The next number must still be a 32-bit number.
  if (r == std::numeric_limits<int32_t>::max())
    throw Exception(prefijo + "Valor fuera de rango: " + std::to_string(int64_t{r} + 1));
  // The check above has excluded 2147483647, so this addition cannot overflow.
  return r + 1;
}

std::string ObtenerResultadoQuery(const std::string& sql, const TParametrosSQL& parametros) {
  std::string r;
  Consultar("Error al obtener query desde FS: ", sql, parametros, [&](TSQLQuery& q) {
    if (!q.IsEmpty() && !q.Fields(0).IsNull()) r = q.Fields(0).AsString();
  });
  return r;
}

bool ObtenerPrecioPorCodigo(const std::string& codigo, std::string& sNombre, Currency& rPrecioU,
                            TSQLite3Connection* conexion) {
  // Both outputs are set before the query, so neither a missing product nor a raised error leaves
  // the caller's earlier values in them.
  sNombre = "NO ENCONTRADO";
  rPrecioU = Currency();
  bool encontrado = false;
  // The code comes from a device on the network: one bound value serves the
  // six places.
  Consultar(
      "Error valor tabla desde FS: ",
      "SELECT sNombre, rPrecioU FROM Productos WHERE sEAN=:codigo or sEAN2=:codigo or sEAN3=:codigo"
      " or sEAN4=:codigo or sEAN5=:codigo or sCodProducto=:codigo",
      {{"codigo", TValor::Texto(codigo)}},
      [&](TSQLQuery& q) {
        if (q.IsEmpty()) return;
        // The statement has no ORDER BY: when several products match the code, the first row
        // SQLite delivers is used.
        q.First();
        sNombre = q.FieldByName("sNombre").AsString();
        rPrecioU = q.FieldByName("rPrecioU").AsCurrency();
        encontrado = true;
      },
      conexion);
  return encontrado;
}

std::string CargarPorcentajesImpuestos(const std::string& condicion, const TParametrosSQL& parametros) {
  const std::string prefijo = "Error tabla impuestos desde FS: ";
  // Must come before the SELECT, which would fail on a missing table.
  CrearSiFalta("Impuestos", prefijo);
  std::string r;
  const char separador = SeparadorDecimal();
  Consultar(prefijo, "SELECT rPorc FROM Impuestos " + Donde(condicion) + " ORDER BY rPorc DESC", parametros,
            [&](TSQLQuery& q) {
              r = Lista(q, [&](const TField& f) {
                // The number is formatted with "." and then changed to the program's separator.
                // With a comma, rates 10.5 and 21 come out as "21,00|10,50|".
                std::string t = RealATexto2Decimales(f.AsFloat());
                std::replace(t.begin(), t.end(), '.', separador);
                return t;
              });
            });
  return r;
}

std::string CargarTiposTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros) {
  const std::string prefijo = "Error al obtener tipos tabla desde FS: ";
  CrearSiFalta(tabla, prefijo);
  std::string sql = Seleccion(columna, tabla, condicion);
  // ORDER BY DISTINCT(x) is not valid SQL, so such a column is left unsorted by this function.
  if (columna.find("DISTINCT(") == std::string::npos) sql += " ORDER BY " + columna + " ASC";
  std::string r;
  Consultar(prefijo, sql, parametros, [&](TSQLQuery& q) { r = Lista(q, [](const TField& f) { return f.AsString(); }); });
  return r;
}

void PasoCreaTablaDesdeApi(const std::string& tabla) {
  // The link is copied once, so the one tested is the one called. When unset nothing is created,
  // and the lookup's SELECT then reports the missing table.
  if (const auto crear = EnlacesDatos.CreaTablaDesdeApi) crear(tabla);
}

void PasoCargarTablaDesdeApi(const std::string& tabla) {
  if (const auto cargar = EnlacesDatos.CargarTablaDesdeApi) cargar(tabla);
}
