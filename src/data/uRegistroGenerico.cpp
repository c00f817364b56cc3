#include "data/uRegistroGenerico.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "data/uConexion.h"
#include "data/uEstructuraLocal.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Layout.

bool TColumnaLocal::EsTexto() const {
  // The search is case-sensitive and relies on Tipo being upper case, as LeerEstructuraLocal
  // leaves it. A column declared "varchar(20)" is held as "VARCHAR(20)" and matches through
  // "CHAR".
  return Tipo.find("TEXT") != std::string::npos || Tipo.find("CHAR") != std::string::npos ||
         Tipo.find("CLOB") != std::string::npos;
}

// The pointer returned refers into Columnas, so it lasts only while this layout lives and its
// vector is unchanged.
const TColumnaLocal* TEstructuraLocal::Buscar(std::string_view nombre) const {
  for (const auto& c : Columnas)
    if (IgualesSinMayusculas(c.Nombre, nombre)) return &c;
  return nullptr;
}

std::vector<std::string> TEstructuraLocal::NombresMinusculas() const {
  std::vector<std::string> r;
  r.reserve(Columnas.size());
  for (const auto& c : Columnas) r.push_back(c.Minusculas);
  return r;
}

namespace {

// Runs one read on the connection of the call with the locked-database
// retry; raises the message of the failure that ended it.
void LeerConReintentos(const std::string& sql, const TParametrosSQL& parametros,
                       const std::function<void(TSQLQuery&)>& leer) {
  TConexionDeLlamada llamada;
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  q.SetSQL(sql);
  // The callback may run more than once, because a retry repeats the whole read. Whatever `leer`
  // fills must therefore be emptied at its start, or rows of an interrupted attempt would appear
  // twice.
  const auto falla = EjecutarConReintentos([&] {
    q.Close();
    AsignarParametros(q, parametros);
    q.Open();
    leer(q);
    q.Close();
  });
  // An attempt that raised skipped its own Close, so the query is closed here before the failure
  // is passed on.
  q.Close();
  if (falla) throw Exception(*falla);
}

}  // namespace

TEstructuraLocal LeerEstructuraLocal(const std::string& tabla) {
  TEstructuraLocal e;
  e.Tabla = tabla;
  const TParametrosSQL nombre{TParametroSQL(1, TValor::Texto(tabla))};
  LeerConReintentos("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)", nombre, [&](TSQLQuery& q) {
    e.Columnas.clear();
    for (q.First(); !q.Eof(); q.Next()) {
      TColumnaLocal c;
      c.Nombre = q.Fields(0).AsString();
      c.Minusculas = AMinusculas(c.Nombre);
      c.Tipo = AMayusculas(q.Fields(1).AsString());
      c.NoNulo = !q.Fields(2).IsNull() && q.Fields(2).AsLargeInt() > 0;
      c.PosicionClave = q.Fields(3).IsNull() ? 0 : static_cast<int>(q.Fields(3).AsLargeInt());
      e.Columnas.push_back(std::move(c));
    }
  });

  // These pointers refer into e.Columnas, which must not grow or be reordered until the names are
  // copied. Sorting by key position matters for composite keys: with columns a, b and PRIMARY KEY
  // (b, a), ClaveUnica becomes {b, a}.
  std::vector<const TColumnaLocal*> clave;
  for (const auto& c : e.Columnas)
    if (c.PosicionClave > 0) clave.push_back(&c);
  std::sort(clave.begin(), clave.end(),
            [](const TColumnaLocal* a, const TColumnaLocal* b) { return a->PosicionClave < b->PosicionClave; });
  for (const auto* c : clave) e.ClaveUnica.push_back(c->Nombre);

  // Without a primary key, the first unique index on plain columns (an
  // expression index names no column and cannot be an upsert target; a
  // partial one needs its WHERE repeated).
  if (e.ClaveUnica.empty() && e.Existe()) {
    // One row arrives per indexed column, and the ordering keeps the rows of an index together and
    // its columns in index order. The grouping below depends on that.
    LeerConReintentos(
        "SELECT il.name, ii.name FROM pragma_index_list(?) AS il JOIN pragma_index_info(il.name) AS ii "
        "WHERE il.\"unique\" = 1 AND il.partial = 0 ORDER BY il.seq, ii.seqno",
        nombre, [&](TSQLQuery& q) {
          e.ClaveUnica.clear();
          std::string indice;
          std::vector<std::string> columnas;
          bool valido = true;
          // Finishes the index being collected and keeps it only if no earlier one was accepted.
          // With rows (ix1, NULL), (ix2, b), (ix2, c), ix1 is rejected for its unnamed column and
          // ClaveUnica ends as {b, c}.
          auto cerrar = [&] {
            if (!indice.empty() && valido && e.ClaveUnica.empty()) e.ClaveUnica = columnas;
          };
          for (q.First(); !q.Eof(); q.Next()) {
            const std::string ix = q.Fields(0).AsString();
            if (ix != indice) {
              cerrar();
              indice = ix;
              columnas.clear();
              valido = true;
            }
            if (q.Fields(1).IsNull())
              valido = false;
            else
              columnas.push_back(q.Fields(1).AsString());
          }
          // The loop closes an index only when the next one begins, so the last one must be closed
          // here.
          cerrar();
        });
  }
  return e;
}

namespace {

// Kept layouts by lower-case table name, of the database file they were
// read from. Another file chosen (a company change, another account's
// check) or the shared connection closed or freed (a restore, a reset)
// forgets them: its tables may differ.
struct TEstructurasDeBase {
  std::string base;
  unsigned generacion = 0;
  std::map<std::string, TEstructuraPtr> tablas;
};

// The file path and connection generation are compared on each access, so a change of either
// empties the map before it can be used. The reference is to shared state and must not be used
// after the lock is released.
std::map<std::string, TEstructuraPtr>& Estructuras() REQUIRES(BloqueoEstructuras) {
  static TEstructurasDeBase m GUARDED_BY(BloqueoEstructuras);
  std::string base = dmConnection.RutaBaseDatos().Get();
  const unsigned generacion = GeneracionConexionGlobal();
  if (base != m.base || generacion != m.generacion) {
    m.tablas.clear();
    m.base = std::move(base);
    m.generacion = generacion;
  }
  return m.tablas;
}

}  // namespace

TEstructuraPtr ConNombreDeTabla(TEstructuraPtr estructura, const std::string& tabla) {
  if (!estructura || estructura->Tabla == tabla) return estructura;
  // Kept layouts are shared and immutable, so the new spelling goes on a copy and other holders
  // see no change.
  auto copia = std::make_shared<TEstructuraLocal>(*estructura);
  copia->Tabla = tabla;
  return copia;
}

TEstructuraPtr EstructuraLocal(const std::string& tabla) {
  TGuardaBloqueo l(BloqueoEstructuras);
  auto& m = Estructuras();
  const auto it = m.find(AMinusculas(tabla));
  if (it != m.end() && it->second->Existe()) return ConNombreDeTabla(it->second, tabla);
  // The lock is still held here and RefrescarEstructuraLocal takes it again, so BloqueoEstructuras
  // has to be re-entrant. Holding it throughout stops two callers from reading the same absent
  // layout at once.
  return RefrescarEstructuraLocal(tabla);
}

// The result may carry the table spelling of whoever stored it; ConNombreDeTabla adapts it to
// another one.
TEstructuraPtr EstructuraLocalGuardada(const std::string& tabla) {
  TGuardaBloqueo l(BloqueoEstructuras);
  const auto& m = Estructuras();
  const auto it = m.find(AMinusculas(tabla));
  return it == m.end() ? nullptr : it->second;
}

TEstructuraPtr RefrescarEstructuraLocal(const std::string& tabla) {
  TGuardaBloqueo l(BloqueoEstructuras);
  // The read finishes before the map is touched, so an exception leaves the entry in place.
  // Snapshots already handed out stay valid, since only the map's pointer is replaced.
  auto e = std::make_shared<const TEstructuraLocal>(LeerEstructuraLocal(tabla));
  Estructuras()[AMinusculas(tabla)] = e;
  return e;
}

// The pointer must not be null, because EstructuraLocal dereferences what it finds. A table that
// does not exist is represented by a layout without columns.
void GuardarEstructuraLocal(const std::string& tabla, TEstructuraPtr estructura) {
  TGuardaBloqueo l(BloqueoEstructuras);
  Estructuras()[AMinusculas(tabla)] = std::move(estructura);
}

void OlvidarEstructurasLocales() {
  TGuardaBloqueo l(BloqueoEstructuras);
  Estructuras().clear();
}


// ---------------------------------------------------------------------------
// Statements.

namespace {

// Gives "?, ?, ?" for 3 and an empty text for 0.
std::string Marcadores(size_t n) {
  std::string r;
  for (size_t i = 0; i < n; ++i) r += i ? ", ?" : "?";
  return r;
}

std::string ListaColumnas(const std::vector<const TColumnaLocal*>& columnas) {
  std::string r;
  for (size_t i = 0; i < columnas.size(); ++i) {
    if (i) r += ", ";
    r += IdentificadorEntreComillas(columnas[i]->Nombre);
  }
  return r;
}

TParametrosSQL Posicionales(const std::vector<TValor>& valores) {
  TParametrosSQL p;
  p.reserve(valores.size());
  // SQLite numbers its parameters from 1, so the value at index 0 is bound to position 1.
  for (size_t i = 0; i < valores.size(); ++i) p.emplace_back(static_cast<int>(i + 1), valores[i]);
  return p;
}

void VerificarPares(const std::vector<const TColumnaLocal*>& columnas, const std::vector<TValor>& valores) {
  if (columnas.size() != valores.size())
    throw Exception("Cantidad de columnas y valores distinta al armar la sentencia");
}

}  // namespace

TSentenciaSQL ArmarInsert(const TEstructuraLocal& estructura, const std::vector<const TColumnaLocal*>& columnas,
                          const std::vector<TValor>& valores) {
  VerificarPares(columnas, valores);
  TSentenciaSQL s;
  s.Texto = "INSERT INTO " + IdentificadorEntreComillas(estructura.Tabla) + " (" + ListaColumnas(columnas) +
            ") VALUES (" + Marcadores(columnas.size()) + ")";
  s.Parametros = Posicionales(valores);
  return s;
}

TSentenciaSQL ArmarInsertarOActualizar(const TEstructuraLocal& estructura,
                                       const std::vector<const TColumnaLocal*>& columnas,
                                       const std::vector<TValor>& valores) {
  // The upsert adds no parameters: "excluded" refers to the values already bound for the INSERT.
  // With key {Id} and columns Id, Nombre, the added text is ON CONFLICT on Id, setting Nombre from
  // excluded.Nombre, still with two bound values.
  TSentenciaSQL s = ArmarInsert(estructura, columnas, valores);
  if (estructura.ClaveUnica.empty()) return s;

  std::string objetivo;
  for (const auto& k : estructura.ClaveUnica)
    objetivo += (objetivo.empty() ? "" : ", ") + IdentificadorEntreComillas(k);
  // A Modelos row keeps its local sync stamps: they say what this station has
  // downloaded and rebuilt, and the cloud's values would mark its tables as
  // up to date before their rows and schema are read.
  const bool modelos = IgualesSinMayusculas(estructura.Tabla, "Modelos");
  std::string asignaciones;
  for (const auto* c : columnas) {
    const bool esClave = std::any_of(estructura.ClaveUnica.begin(), estructura.ClaveUnica.end(),
                                     [&](const std::string& k) { return IgualesSinMayusculas(k, c->Nombre); });
    if (esClave) continue;
    if (modelos && (IgualesSinMayusculas(c->Nombre, "UltimaModificacionDML") ||
                    IgualesSinMayusculas(c->Nombre, "UltimaModificacionDDL")))
      continue;
    const std::string col = IdentificadorEntreComillas(c->Nombre);
    asignaciones += (asignaciones.empty() ? "" : ", ") + col + " = excluded." + col;
  }
  s.Texto += " ON CONFLICT (" + objetivo + ") DO ";
  if (asignaciones.empty()) {
    s.Texto += "NOTHING";
    return s;
  }
  s.Texto += "UPDATE SET " + asignaciones;
  const TColumnaLocal* insertado = estructura.Buscar("insertedon");
  const TColumnaLocal* actualizado = estructura.Buscar("updatedon");
  // The table prefix makes the test look at the stored row, not the incoming one. When it is false
  // the statement still succeeds and changes nothing, so success does not prove that the row was
  // written.
  if (insertado && actualizado) {
    const std::string t = IdentificadorEntreComillas(estructura.Tabla);
    s.Texto += " WHERE " + t + "." + IdentificadorEntreComillas(insertado->Nombre) + " IS NOT NULL AND " + t + "." +
               IdentificadorEntreComillas(actualizado->Nombre) + " IS NOT NULL";
  }
  return s;
}

// ---------------------------------------------------------------------------
// Generic row.

double RealCuatroDecimales(double valor) {
  // The round trip through the literal makes a bound value equal to one written in SQL text: 0.1 +
  // 0.2 comes back as 0.3. If the text cannot be parsed, the result stays 0.
  const std::string t = RealASQL(valor);
  double r = 0;
  std::from_chars(t.data(), t.data() + t.size(), r);
  return r;
}

// valores_ is sized from estructura_, so estructura_ must be declared first in the class, and the
// pointer must not be null.
TRegistroGenerico::TRegistroGenerico(TEstructuraPtr estructura)
    : estructura_(std::move(estructura)), valores_(estructura_->Columnas.size()) {}

TRegistroGenerico TRegistroGenerico::CrearDesdeJson(TEstructuraPtr estructura, const ordered_json& fila) {
  TRegistroGenerico r(std::move(estructura));
  if (!fila.is_object()) return r;
  const auto& cols = r.estructura_->Columnas;
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto it = fila.find(cols[i].Minusculas);
    if (it == fila.end() || it->is_null()) continue;
    const ordered_json& v = *it;
    if (v.is_string()) {
      r.valores_[i] = TValor::Texto(v.get_ref<const std::string&>());
    } else if (cols[i].EsTexto()) {
      r.valores_[i] = TValor::Texto("");
    } else if (v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX)) {
      r.valores_[i] = TValor::Entero(v.get<int64_t>());
    } else if (v.is_number()) {
      r.valores_[i] = TValor::Real(RealCuatroDecimales(v.get<double>()));
    } else {
      r.valores_[i] = TValor::Entero(0);
    }
  }
  return r;
}

int TRegistroGenerico::Indice(std::string_view columna) const {
  const auto& cols = estructura_->Columnas;
  for (size_t i = 0; i < cols.size(); ++i)
    if (IgualesSinMayusculas(cols[i].Nombre, columna)) return static_cast<int>(i);
  return -1;
}

bool TRegistroGenerico::Asignado(std::string_view columna) const { return Valor(columna) != nullptr; }

// The pointer refers to the row's own storage, so a later Asignar or Quitar on that column changes
// or ends the value behind it.
const TValor* TRegistroGenerico::Valor(std::string_view columna) const {
  const int i = Indice(columna);
  if (i < 0 || !valores_[static_cast<size_t>(i)]) return nullptr;
  return &*valores_[static_cast<size_t>(i)];
}

void TRegistroGenerico::Asignar(std::string_view columna, TValor valor) {
  const int i = Indice(columna);
  if (i < 0)
    throw Exception("La tabla " + estructura_->Tabla + " no tiene la columna " + std::string(columna));
  valores_[static_cast<size_t>(i)] = std::move(valor);
}

// Unlike Asignar, an unknown column is ignored here, since there is nothing to unset.
void TRegistroGenerico::Quitar(std::string_view columna) {
  const int i = Indice(columna);
  if (i >= 0) valores_[static_cast<size_t>(i)].reset();
}

// Appends to both vectors in step and in table order, which keeps the pairing VerificarPares
// checks. The values are copies, but the column pointers refer to the layout this row holds.
void TRegistroGenerico::Asignados(std::vector<const TColumnaLocal*>& columnas, std::vector<TValor>& valores) const {
  const auto& cols = estructura_->Columnas;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (!valores_[i]) continue;
    columnas.push_back(&cols[i]);
    valores.push_back(*valores_[i]);
  }
}

TSentenciaSQL TRegistroGenerico::SentenciaInsert() const {
  std::vector<const TColumnaLocal*> columnas;
  std::vector<TValor> valores;
  Asignados(columnas, valores);
  return ArmarInsert(*estructura_, columnas, valores);
}

TSentenciaSQL TRegistroGenerico::SentenciaInsertarOActualizar() const {
  std::vector<const TColumnaLocal*> columnas;
  std::vector<TValor> valores;
  Asignados(columnas, valores);
  return ArmarInsertarOActualizar(*estructura_, columnas, valores);
}
