/*
 * Holds order rows in memory against the local table's real columns and writes them back as SQL.
 * LeerFilasPedido or FilaNuevaPedido creates a TFilaPedido that shares the table structure,
 * callers change values by column name, and Sentencia stamps the audit columns and builds the
 * INSERT or UPDATE. Separately, HuellaLineasPedido and SqlHuellaLineas compute the same
 * fingerprint of an order's lines, one from rows in memory and the other inside SQLite, so the two
 * must change together.
 */
#include "orders/uFilasPedido.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "sale/uEnlacesVenta.h"

namespace {

// Valor returns a reference, so an unknown column needs a null that outlives the call.
const TValor kNulo{};

std::string Identificador(const std::string& nombre) {
  std::string r = "\"";
  for (char c : nombre) {
    // A quote inside a name is doubled, as SQL requires: a"b becomes "a""b".
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

double ComoNumero(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Entero: return static_cast<double>(v.entero());
    case TValor::Tipo::Real: return v.real();
    case TValor::Tipo::Logico: return v.logico() ? 1 : 0;
    case TValor::Tipo::Texto: {
      try {
        // Only a leading number is needed: "3.5 kg" gives 3.5. A text without one, or out of
        // range, gives 0.
        return std::stod(std::string(v.texto()));
      } catch (...) {
        return 0;
      }
    }
    case TValor::Tipo::Nulo: break;
  }
  return 0;
}

}  // namespace

// valores_ runs parallel to Columnas and starts all null. Its size is read from estructura_, so
// estructura_ has to be declared before it in the class.
TFilaPedido::TFilaPedido(TEstructuraPtr estructura)
    : estructura_(std::move(estructura)), valores_(estructura_->Columnas.size()) {}

int TFilaPedido::Indice(const std::string& columna) const {
  const auto& cs = estructura_->Columnas;
  const std::string m = AMinusculas(columna);
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i].Minusculas == m) return static_cast<int>(i);
  return -1;
}

bool TFilaPedido::Tiene(const std::string& columna) const { return Indice(columna) >= 0; }

const TValor& TFilaPedido::Valor(const std::string& columna) const {
  const int i = Indice(columna);
  return i < 0 ? kNulo : valores_[static_cast<size_t>(i)];
}

std::string TFilaPedido::Texto(const std::string& columna) const {
  const TValor& v = Valor(columna);
  switch (v.tipo()) {
    case TValor::Tipo::Texto: return std::string(v.texto());
    case TValor::Tipo::Entero: return std::to_string(v.entero());
    case TValor::Tipo::Real: {
      const double d = v.real();
      // Whole reals lose their decimals, 3.0 giving "3", while 2.5 gives "2.500000". The limit
      // keeps the cast well inside 64 bits.
      if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
      return std::to_string(d);
    }
    default: return {};
  }
}

double TFilaPedido::Numero(const std::string& columna) const { return ComoNumero(Valor(columna)); }

void TFilaPedido::Poner(const std::string& columna, TValor valor) {
  const int i = Indice(columna);
  // A column the table lacks is ignored without notice, so Sentencia can stamp audit columns on
  // tables that do not have them all.
  if (i >= 0) valores_[static_cast<size_t>(i)] = std::move(valor);
}

void TFilaPedido::PonerSiNulo(const std::string& columna, TValor valor) {
  if (Tiene(columna) && EsNulo(columna)) Poner(columna, std::move(valor));
}

// This changes the row as well as building the text: the stamps stay in its values. Nueva is not
// cleared, so calling it again on a new row gives another INSERT.
TSentenciaSQL TFilaPedido::Sentencia(const std::string& ahora, const std::string& operador) {
  if (Nueva) {
    Poner("InsertedOn", TValor::Texto(ahora));
    Poner("UpdatedOn", TValor());
    PonerSiNulo("fCreacion", TValor::Texto(ahora));
    Poner("sOperadorCreacion", TValor::Texto(operador));
  } else {
    Poner("UpdatedOn", TValor());
    Poner("fModificacion", TValor::Texto(ahora));
    Poner("sOperadorModificacion", TValor::Texto(operador));
  }
  TSentenciaSQL s;
  const auto& cs = estructura_->Columnas;
  if (Nueva) {
    std::string columnas, marcas;
    for (size_t i = 0; i < cs.size(); ++i) {
      // Nulls are left out so the table's own defaults apply. A row with id and rTotal set and the
      // rest null gives ("id", "rTotal") VALUES (?, ?).
      if (valores_[i].EsNulo()) continue;
      if (!columnas.empty()) {
        columnas += ", ";
        marcas += ", ";
      }
      columnas += Identificador(cs[i].Nombre);
      marcas += "?";
      // Parameters are numbered from 1 in the order of their marks, so each must be added together
      // with its "?".
      s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, valores_[i]);
    }
    s.Texto = "INSERT INTO " + Identificador(estructura_->Tabla) + " (" + columnas + ") VALUES (" + marcas + ")";
    return s;
  }
  std::string asignaciones;
  for (size_t i = 0; i < cs.size(); ++i) {
    // Every column but the id is written, nulls included, so clearing a value reaches the table.
    // It also means that a change made to the stored row since it was read is overwritten.
    if (cs[i].Minusculas == "id") continue;
    if (!asignaciones.empty()) asignaciones += ", ";
    asignaciones += Identificador(cs[i].Nombre) + " = ?";
    s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, valores_[i]);
  }
  s.Texto = "UPDATE " + Identificador(estructura_->Tabla) + " SET " + asignaciones + " WHERE \"id\" = ?";
  // Bound last because its mark comes last. With a null id the condition matches no row and
  // nothing is updated.
  s.Parametros.emplace_back(static_cast<int>(s.Parametros.size()) + 1, Valor("id"));
  return s;
}

// `condicion` goes into the statement as written, so values belong in `parametros`, bound to its
// marks.
std::vector<TFilaPedido> LeerFilasPedido(const std::string& tabla, const std::string& condicion,
                                         const TParametrosSQL& parametros) {
  TEstructuraPtr e;
  try {
    e = EstructuraLocal(tabla);
  } catch (const std::exception& ex) {
    throw Exception("Error al leer " + tabla + ": " + ex.what());
  }
  if (!e->Existe()) throw Exception("Error al leer " + tabla + ": no such table: " + tabla);
  std::string columnas;
  // Naming the columns in the structure's order is what lets f[i] be stored under Columnas[i]
  // below.
  for (const auto& c : e->Columnas) columnas += (columnas.empty() ? "" : ", ") + Identificador(c.Nombre);
  const auto filas = LeerFilasComprobante(
      tabla, "SELECT " + columnas + " FROM " + Identificador(tabla) + " WHERE " + condicion, parametros);
  std::vector<TFilaPedido> r;
  r.reserve(filas.size());
  for (const auto& f : filas) {
    TFilaPedido fila(e);
    for (size_t i = 0; i < f.size() && i < e->Columnas.size(); ++i) fila.Poner(e->Columnas[i].Nombre, f[i]);
    // Marks the row as stored, so that Sentencia builds an UPDATE.
    fila.Nueva = false;
    r.push_back(std::move(fila));
  }
  return r;
}

TFilaPedido FilaNuevaPedido(const std::string& tabla) {
  TEstructuraPtr e = EstructuraLocal(tabla);
  if (!e->Existe()) throw Exception("Error al leer " + tabla + ": no such table: " + tabla);
  return TFilaPedido(e);
}

std::string TextoCampo(const TDataSet& t, const char* columna) {
  const TField* f = t.FindField(columna);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

bool ConFilas(const TDataSet* t) { return t != nullptr && t->Active() && !t->IsEmpty(); }

std::string SinGuiones(std::string id) {
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return id;
}

void MostrarErrorPedido(const std::string& prefijo, const std::string& error) {
  const std::string texto = prefijo + "\n" + error;
  // Logged before it is shown, so the error is recorded even when no display function is
  // installed.
  LogError(texto);
  if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", texto);
}

namespace {

// Quantities and amounts to four decimals, as the order keeps them, rounded
// the way SQLite's round(x) rounds (add a half away from zero, then cut), so
// both sides give the same integer for the same stored value. A value too
// large to have a fraction is left as it is, and the cast to an integer
// holds it within 64 bits, as SQLite's CAST does. Not a number (a text such
// as "nan" a tablet or the sync stored) is 0, as SQLite reads such a text.
std::string DiezMilesimos(double v) {
  // Scaled to an integer so both sides compare exact texts: 2.5 becomes "25000".
  double x = v * 10000;
  if (std::isnan(x)) return "0";
  if (x >= -4503599627370496.0 && x <= 4503599627370496.0)
    x = static_cast<double>(static_cast<int64_t>(x + (x < 0 ? -0.5 : 0.5)));
  int64_t n = 0;
  // These bounds are the doubles next to the 64-bit limits; past them the cast would be undefined,
  // so the value is pinned instead.
  if (x < -9223372036854774784.0)
    n = std::numeric_limits<int64_t>::min();
  else if (x > 9223372036854774784.0)
    n = std::numeric_limits<int64_t>::max();
  else
    n = static_cast<int64_t>(x);
  return std::to_string(n);
}

}  // namespace

std::optional<int> EnteroDePedido(double v) {
  try {
    // Turns the conversion error into nullopt, so the other overloads can choose between raising
    // and passing it on.
    return TruncarAInt32(v);
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

int EnteroDePedido(double v, const std::string& error) {
  if (const std::optional<int> n = EnteroDePedido(v)) return *n;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.15g", v);
  throw Exception(error + texto);
}

std::optional<int> EnteroDePedido(const std::string& texto) {
  // An empty text counts as 0, while one that is not a number gives nullopt.
  if (texto.empty()) return 0;
  try {
    return EnteroDePedido(std::stod(texto));
  } catch (const std::logic_error&) {
    // stod's two exceptions, for no number and for out of range, both derive from logic_error.
    return std::nullopt;
  }
}

std::string HuellaLineasPedido(const std::vector<TFilaPedido>& lineas, bool conImpreso) {
  std::vector<std::string> claves;
  claves.reserve(lineas.size());
  for (const TFilaPedido& l : lineas) {
    // A line with id A, quantity 2, total 5.5 and nothing printed gives "A|20000|55000|-" with
    // conImpreso. Null quantities and totals count as 0, but a null printed quantity is "-",
    // distinct from a printed 0.
    std::string k = l.Texto("id") + "|" + DiezMilesimos(l.EsNulo("rCantidad") ? 0 : l.Numero("rCantidad")) + "|" +
                    DiezMilesimos(l.EsNulo("rTotal") ? 0 : l.Numero("rTotal"));
    if (conImpreso)
      k += "|" + (l.EsNulo("iCantidadImpreso") ? std::string("-") : DiezMilesimos(l.Numero("iCantidadImpreso")));
    claves.push_back(std::move(k));
  }
  // Byte order, as SQLite's default collation sorts the texts.
  std::sort(claves.begin(), claves.end());
  std::string r;
  for (const std::string& k : claves) r += (r.empty() ? "" : ";") + k;
  return r;
}

std::string SqlHuellaLineas(bool conImpreso) {
  const std::string cuatro = "CAST(round(IFNULL(%, 0) * 10000) AS INTEGER)";
  auto columna = [&](const std::string& c) {
    std::string t = cuatro;
    // Replaces the single "%" of the template with the column name, so all the columns round by
    // the same expression.
    t.replace(t.find('%'), 1, c);
    return t;
  };
  std::string k = "id || '|' || " + columna("rCantidad") + " || '|' || " + columna("rTotal");
  if (conImpreso)
    k += " || '|' || CASE WHEN iCantidadImpreso IS NULL THEN '-' ELSE " + columna("iCantidadImpreso") + " END";
  // The outer IFNULL gives an order without lines the empty text, as the loop in
  // HuellaLineasPedido does. The only mark takes the order's id.
  return "SELECT IFNULL(group_concat(k, ';' ORDER BY k), '') FROM (SELECT " + k +
         " AS k FROM PedidosItems WHERE idPedido = ?)";
}
