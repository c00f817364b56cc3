#include "data/uTablasLocales.h"

#include <memory>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"

namespace {

bool CuentaEnBlanco() { return EsBlanco(CuentaActual.Get()); }

// The table as a quoted identifier, any double quote inside doubled. A name
// that is not made of letters, digits and "_" must name an object of the
// database (looked up with a bound value); anything else is refused, so no
// text from outside reaches the statement as SQL.
std::string IdentificadorDeTabla(TSQLite3Connection& conexion, TSQLTransaction& transaccion,
                                 const std::string& tabla) {
  if (!EsNombreSQLSimple(tabla)) {
    TSQLQuery q(&conexion, &transaccion);
    q.SetSQL("SELECT 1 FROM sqlite_master WHERE lower(name)=lower(:nombre)");
    q.ParamByName("nombre").SetAsString(tabla);
    q.Open();
    if (q.IsEmpty()) throw Exception("Nombre de tabla no válido: " + tabla);
  }
  return IdentificadorEntreComillas(tabla);
}

// The first column of the first row of the query that `preparar` sets up on
// the call's connection, with the locked-database retry; NULL when there is
// no row. Raises the message of a failure that ends the retry.
template <typename Preparar>
TValor PrimerValor(TConexionDeLlamada& llamada, Preparar preparar) {
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  TValor valor;
  const auto mensaje = EjecutarConReintentos(
      [&] {
        preparar(q);
        q.Open();
        valor = q.IsEmpty() || q.FieldCount() == 0 ? TValor() : q.Fields(0).Value();
      },
      [&](const std::string&) { q.Close(); });
  if (mensaje) throw Exception(*mensaje);
  return valor;
}

// Counts the rows of the table that meet the condition; nothing, after the
// error line, on any failure (a connection that cannot be opened included).
std::optional<int64_t> Contar(const char* rutina, const char* separador, const std::string& tabla,
                              const std::string& condicion) {
  try {
    TConexionDeLlamada llamada;
    const TValor v = PrimerValor(llamada, [&](TSQLQuery& q) {
      q.SetSQL("SELECT COUNT(*) FROM " + IdentificadorDeTabla(llamada.Conexion(), llamada.Transaccion(), tabla) +
               condicion);
    });
    return v.tipo() == TValor::Tipo::Entero ? v.entero() : 0;
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": " + rutina + "/" + tabla + separador + e.what());
    return std::nullopt;
  }
}

// The two existence checks: "No conectado a la BD" when there is no company
// file to connect to; on other failures the error line and the check's prefix with the
// message.
template <typename Preparar>
TValor ConsultaDeExistencia(const char* rutina, const std::string& tabla, const std::string& prefijo,
                            Preparar preparar) {
  std::unique_ptr<TConexionDeLlamada> llamada;
  try {
    llamada = std::make_unique<TConexionDeLlamada>();
  } catch (const std::exception& e) {
    // No company file chosen: these checks have their own words for it. A
    // connection that failed to open raises its own message.
    if (std::string(e.what()) == "No se puede conectar a la BD.") throw Exception("No conectado a la BD");
    throw;
  }
  try {
    return PrimerValor(*llamada, preparar);
  } catch (const std::exception& e) {
    LogError(LocalPOS.lastuser + ": " + rutina + "/" + tabla + " ERROR: " + e.what());
    throw Exception(prefijo + e.what());
  }
}

}  // namespace

bool ExisteTabla(const std::string& tabla) {
  if (CuentaEnBlanco()) return false;
  const TValor v = ConsultaDeExistencia("ExisteTabla", tabla, "Error al veriricar si existe tabla: ", [&](TSQLQuery& q) {
    q.SetSQL("SELECT name FROM sqlite_master WHERE type=:tipo AND lower(name)=:nombre");
    q.ParamByName("tipo").SetAsString("table");
    q.ParamByName("nombre").SetAsString(AMinusculas(tabla));
  });
  return !v.EsNulo();
}

bool ExisteTablaCampo(const std::string& tabla, const std::string& campo) {
  if (CuentaEnBlanco()) return false;
  const TValor v =
      ConsultaDeExistencia("ExisteTablaCampo", tabla, "Error al veriricar si existe tablaCampo: ", [&](TSQLQuery& q) {
        // Equality without case: LIKE would also read "_" and "%" in the
        // column name as wildcards.
        q.SetSQL("SELECT COUNT(*) AS count FROM pragma_table_info(:tabla) WHERE name = :campo COLLATE NOCASE");
        q.ParamByName("tabla").SetAsString(tabla);
        q.ParamByName("campo").SetAsString(campo);
      });
  return v.tipo() == TValor::Tipo::Entero && v.entero() > 0;
}

bool EsTablaVacia(const std::string& tabla) {
  const auto n = Contar("EsTablaVacia", " ERROR:  ", tabla, "");
  return !n || *n == 0;
}

int64_t CuentoRegistros(const std::string& tabla) {
  return Contar("CuentoRegistros", " ERROR: ", tabla, "").value_or(0);
}

bool HayCambiosLocalesPendientes(const std::string& tabla) {
  const auto n =
      Contar("HayCambiosLocalesPendientes", " ERROR:  ", tabla, " WHERE insertedon IS NULL OR updatedon IS NULL");
  return n && *n > 0;
}

bool VerificarIntegridadRapida() {
  try {
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL("PRAGMA quick_check");
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsString() == "ok";
  } catch (...) {
    LogExcepcion("VerificarIntegridadRapida");
    return false;
  }
}
