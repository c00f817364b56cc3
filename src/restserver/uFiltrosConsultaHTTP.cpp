/*
 * Builds bound SQL conditions from a query list, writes dataset rows as JSON, and serves the table
 * routes listed in RutasTablas. RegistrarRutasTablasHTTP ties each entry of that list to
 * RespuestaTabla, which first refuses filters on hidden columns, then builds the condition,
 * encloses it with Parentesis and reads the rows. Depending on the entry, the text comes from
 * ObtenerTablaComoJson or from FilasComoJSON and TextoDeFilas. The synchronisation summary takes
 * its own path through RespuestaDML.
 */
#include "restserver/uFiltrosConsultaHTTP.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "core/globales.h"
#include "data/uConsultas.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"
#include "platform/TextoAscii.h"
#include "restserver/uhttp.h"

using json = nlohmann::ordered_json;

// Names run on from the values already held, so repeated calls do not clash: "[id] = ?" and then
// "UpdatedOn >= ?" give "[id] = :f1 AND UpdatedOn >= :f2". A "?" beyond the last value is copied
// as it stands, and union_ is left out before the first piece.
void TCondicionConsulta::Agregar(const std::string& sql, const std::vector<std::string>& valores, const char* union_) {
  std::string parte;
  size_t v = 0;
  for (char c : sql) {
    if (c == '?' && v < valores.size()) {
      const std::string nombre = "f" + std::to_string(Parametros.size() + 1);
      parte += ":" + nombre;
      Parametros.emplace_back(nombre, TValor::Texto(valores[v++]));
    } else {
      parte += c;
    }
  }
  Texto += Texto.empty() ? parte : union_ + parte;
}

std::vector<std::string> ColumnasDeTabla(const std::string& tabla) {
  std::vector<std::string> r;
  if (!EsNombreSQLSimple(tabla) || !ExisteTabla(tabla)) throw Exception("Tabla no válida: " + tabla);
  TSQLQuery q;
  AbrirConsulta(q, "SELECT name FROM pragma_table_info(:t)", {TParametroSQL("t", TValor::Texto(tabla))});
  for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName("name").AsString());
  return r;
}

std::string ValorDeConsulta(const std::string& valor) {
  // The length test keeps a lone quote from counting as both opening and closing; '' becomes
  // empty, and one pair at most is removed.
  if (valor.size() >= 2 && valor.front() == '\'' && valor.back() == '\'') return valor.substr(1, valor.size() - 2);
  return valor;
}

namespace {

TCondicionConsulta ArmarWhere(const TListaConsulta& lista, const std::string& tabla, const std::string& clave,
                              const char* union_) {
  // A name sent without "=" fails the request instead of being dropped unnoticed.
  if (!lista.SinIgual.empty()) throw Exception("Parámetro sin valor para " + tabla + ": " + lista.SinIgual.front());
  TCondicionConsulta c;
  const std::vector<std::string> columnas = ColumnasDeTabla(tabla);
  for (const auto& [nombre, valor] : lista.Pares) {
    const std::string buscada = AMinusculas(nombre);
    auto col = std::find_if(columnas.begin(), columnas.end(),
                            [&buscada](const std::string& x) { return AMinusculas(x) == buscada; });
    if (col == columnas.end()) throw Exception("Parámetro no válido para " + tabla + ": " + nombre);
    // The schema's spelling goes into the SQL; the value is bound.
    c.Agregar("[" + *col + "] = ?", {ValorDeConsulta(valor)}, union_);
  }
  // The key is joined last with the same union_, so in an OR list it is one more alternative, not
  // a restriction.
  if (!clave.empty()) c.Agregar("id = ?", {clave}, union_);
  return c;
}

std::string HoraLocal() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour,
                l.tm_min, l.tm_sec);
  return b;
}

int32_t EnteroEstricto(const std::string& s, const std::string& que) {
  int32_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be a number that fits 32 bits: "12" gives 12, while "", "12a" (reading
  // stops at the a) and "3000000000" raise.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size())
    throw Exception("Valor no entero de " + que + ": '" + s + "'");
  return v;
}

// The reader puts "AND <condition>" after its own not-deleted filter, so a
// built condition is always enclosed: an OR list never escapes that filter.
std::string Parentesis(const std::string& a, const std::string& b) {
  // b comes back bare when it stands alone. The fixed conditions in RutasTablas hold no OR, so
  // this does no harm; a new one with an OR would have to bring its own parentheses.
  if (a.empty()) return b;
  if (b.empty()) return "(" + a + ")";
  return "(" + a + ") AND (" + b + ")";
}

// The condition of a route: the query's pairs (or none), the route's own
// fixed part and, for products, the date.
enum class TFiltro { Y, O, Ninguno };
// Base lets ObtenerTablaComoJson write the answer, ConMemo answers the columns FilasComoJSON
// supports with long texts included, and Columnas answers the entry's own list.
enum class TSalida { Base, ConMemo, Columnas };

// SinColumnas must be in lower case, as FiltraColumnaOculta compares it with folded names.
// RespuestaTabla hands it to the reader only for Base output; with ConMemo the columns would still
// be answered.
struct TRutaTabla {
  const char* Clave;
  const char* Tabla;
  TFiltro Filtro;
  const char* Fija;  // the route's own condition, "" for none
  TSalida Salida;
  std::vector<std::string> Columnas;      // TSalida::Columnas
  std::vector<const char*> Unico;         // names that ask for one row
  std::vector<std::string> SinColumnas;   // never answered
};

// The list is a function static that stays in place once built, which the pointers captured in
// RegistrarRutasTablasHTTP depend on.
const std::vector<TRutaTabla>& RutasTablas() {
  using F = TFiltro;
  using S = TSalida;
  static const std::vector<TRutaTabla> t = {
      {"parametros", "Parametros", F::Y, "", S::Base, {}, {"id"}, {}},
      {"pedidositems", "PedidosItems", F::Y, "", S::Base, {}, {"id"}, {}},
      {"pedidosstock", "Pedidosstock", F::Y, "", S::Base, {}, {"id"}, {}},
      {"pedidos", "Pedidos", F::Y, "", S::Base, {}, {"id", "imesa"}, {}},
      {"vendedores", "Vendedores", F::Y, "bActivo = 'T'", S::Base, {}, {"id"}, {"scodigoemparejamiento"}},
      {"clientes", "Clientes", F::Y, "", S::Base, {}, {"id"}, {}},
      {"familias", "Familias", F::Y, "", S::Base, {}, {"id"}, {}},
      {"productos", "Productos", F::Y, "bActivo <> 'F'", S::Base, {}, {"id"}, {}},
      {"Productos", "Productos", F::Y, "bActivo <> 'F'", S::Base, {}, {"id"}, {}},
      // The operators' password digest and supervisor code never leave.
      {"operadores", "Operadores", F::Ninguno, "bActivo <> 'F'", S::Base, {}, {"id"}, {"sclave", "icodigosupervisor"}},
      {"productosextendido", "Productosextendido", F::Y, "", S::Base, {}, {"id"}, {}},
      {"promociones", "Promociones", F::Y, "", S::Base, {}, {"id"}, {}},
      {"comentarios", "Comentarios", F::Ninguno, "DeletedOn IS NULL", S::Base, {}, {"id"}, {}},
      {"sucursales", "Sucursales", F::Y, "", S::Base, {}, {"id"}, {}},
      {"tiposcondpago", "TiposCondPago", F::Y, "", S::ConMemo, {}, {"id"}, {}},
      {"cuotasxcondpago", "CuotasXCondPago", F::Y, "", S::ConMemo, {}, {"id"}, {}},
      {"pedidosweb", "Pedidos", F::Y, "", S::ConMemo, {}, {"id"}, {}},
      {"mesasocupadas", "Pedidos", F::Ninguno, "iMesa > 0", S::Columnas,
       {"iMesa", "rTotNeto", "rTotBruto", "sNombre", "iEstado", "fCarga"}, {"id"}, {}},
      {"precioproductos", "Productos", F::O, "", S::Columnas,
       {"scodproducto", "snombre", "rpreciou", "sean", "sean2", "surlimage1"}, {"id"}, {}},
  };
  return t;
}

// A filter on a column the route never answers would let a caller test
// guesses of it one request at a time (a seller's pairing code is also
// their password): refused with 400, and counted by the guard as a wrong
// secret.
bool FiltraColumnaOculta(TTCPHttpThrd& hilo, const TRutaTabla& r, const TListaConsulta& consulta) {
  for (const std::string& oculta : r.SinColumnas) {
    // Names sent without "=" are checked too, so a bare hidden name is refused and counted here
    // before ArmarWhere can raise over it. The test also covers a route that ignores its query,
    // such as operadores.
    const bool nombrada =
        consulta.Tiene(oculta) || std::any_of(consulta.SinIgual.begin(), consulta.SinIgual.end(),
                                              [&](const std::string& n) { return AMinusculas(n) == oculta; });
    if (!nombrada) continue;
    LogTiempo(std::string("Filtro no permitido en ") + r.Clave + " desde " + hilo.DireccionRemota());
    GuardiaIntentos().Fallo(hilo.DireccionRemota());
    return true;
  }
  return false;
}

std::string RespuestaTabla(TTCPHttpThrd& hilo, const TRutaTabla& r, TListaConsulta consulta) {
  if (FiltraColumnaOculta(hilo, r, consulta)) {
    hilo.Estado = 400;
    return R"({"error": "bad_request", "message": "Filtro no permitido"})";
  }
  bool unico = false;
  for (const char* n : r.Unico) unico = unico || consulta.Tiene(n);
  TCondicionConsulta c;
  if (r.Filtro == TFiltro::Y) {
    // The date is read before Quitar removes it from this function's own copy of the list.
    // Products turn it into a condition on UpdatedOn; the other tables filtered this way drop it.
    // For productos with id=7 and a date, the final text is "([id] = :f1 AND UpdatedOn >= :f2) AND
    // (bActivo <> 'F')".
    const bool conFecha = consulta.Tiene("fecha");
    const std::string fecha = ValorDeConsulta(consulta.Valor("fecha"));
    consulta.Quitar("fecha");
    c = ArmarWhereDesdeParametros(consulta, r.Tabla);
    if (conFecha && AMinusculas(r.Tabla) == "productos") c.Agregar("UpdatedOn >= ?", {fecha});
  } else if (r.Filtro == TFiltro::O) {
    c = ArmarWhereODesdeParametros(consulta, r.Tabla);
  }
  c.Texto = Parentesis(c.Texto, r.Fija);
  if (r.Salida == TSalida::Base) {
    std::string s;
    ObtenerTablaComoJson(s, r.Tabla, c.Texto, unico, c.Parametros, r.SinColumnas);
    return s;
  }
  TSQLQuery q;
  CargarTablaEnQuery(r.Tabla, q, c.Texto, c.Parametros);
  return r.Salida == TSalida::ConMemo ? DataSetToJSONArrayConMemo(q, unico)
                                      : DataSetColumnasToJSONArray(q, r.Columnas, unico);
}

// The result includes its own surrounding quotes. Invalid UTF-8 is replaced, because a throw from
// here would leave the catch block that builds the sellers' error answer.
std::string EscaparJSON(const std::string& s) {
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The synchronisation summary.
std::string RespuestaDML(TTCPHttpThrd& hilo, const TListaConsulta& consulta) {
  const auto& lista = TablasResumenSincronizacion();
  if (!consulta.Tiene("tabla")) {
    json info = json::array();
    for (const std::string& t : lista) {
      // A listed table this database lacks is left out rather than failing
      // the whole summary: the others stay useful to the apps.
      if (!ExisteTabla(t)) continue;
      json o;
      o["table"] = t;
      o["last_modified"] = ObtenerValorTabla("max(coalesce(UpdatedOn, InsertedOn))", t, "");
      o["count"] = EnteroEstricto(ObtenerValorTabla("count(*)", t, "DeletedOn IS NULL"), t);
      info.push_back(std::move(o));
    }
    json r;
    r["sync_info"] = std::move(info);
    r["timestamp"] = HoraLocal();
    return r.dump();
  }
  // The caller's spelling is echoed in the answer, while the SQL gets the entry found in the fixed
  // list, so no text from the request becomes a table name.
  const std::string pedida = consulta.Valor("tabla");
  const auto it = std::find_if(lista.begin(), lista.end(),
                               [&](const std::string& t) { return AMinusculas(t) == AMinusculas(pedida); });
  if (it == lista.end()) {
    hilo.Estado = 404;
    return "{\"error\":404}";
  }
  // A row not uploaded yet (no UpdatedOn) makes the table look changed now.
  const std::string ultima =
      ObtenerValorTabla("max(coalesce(UpdatedOn, strftime('%Y-%m-%dT%H:%M:%S', 'now')))", *it, "");
  json r;
  r["dml"] = ultima;
  r["last_modified"] = ultima;
  r["count"] = EnteroEstricto(ObtenerValorTabla("count(*)", *it, "DeletedOn IS NULL"), *it);
  r["table"] = pedida;
  return r.dump();
}

}  // namespace

TCondicionConsulta ArmarWhereDesdeParametros(const TListaConsulta& lista, const std::string& tabla,
                                             const std::string& clave) {
  // A copy is changed so the caller's list stays whole. Left in, fecha would be looked up as a
  // column and raise where the table has none.
  TListaConsulta sinFecha = lista;
  sinFecha.Quitar("fecha");
  return ArmarWhere(sinFecha, tabla, clave, " AND ");
}

TCondicionConsulta ArmarWhereODesdeParametros(const TListaConsulta& lista, const std::string& tabla,
                                              const std::string& clave) {
  return ArmarWhere(lista, tabla, clave, " OR ");
}

std::string RealComoTexto(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", v);  // the C locale's "." whatever the process locale
  std::string s = b;
  // snprintf follows the process locale, which may write a comma. %f adds no thousands marks, so a
  // comma can only be the decimal one: 12,500000 becomes 12.500000.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::vector<json> FilasComoJSON(TDataSet& ds, bool conMemo, const std::vector<std::string>& columnas) {
  std::vector<TField*> campos;
  if (columnas.empty()) {
    for (int i = 0; i < ds.FieldCount(); ++i) {
      TField& f = ds.Fields(i);
      const TFieldType t = f.DataType();
      if (t == TFieldType::ftMemo && !conMemo) continue;
      if (t == TFieldType::ftString || t == TFieldType::ftMemo || EsTipoEntero(t) || t == TFieldType::ftFloat)
        campos.push_back(&f);
    }
  } else {
    // An explicit list skips the type and conMemo tests, and a name the dataset lacks is passed
    // over, so its member is missing from each row.
    for (const std::string& c : columnas)
      if (TField* f = ds.FindField(c)) campos.push_back(f);
  }
  std::vector<json> filas;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    json o = json::object();
    for (TField* f : campos) {
      const std::string nombre = AMinusculas(f->FieldName());
      const TFieldType t = f->DataType();
      // Nulls are not kept apart from zero: an integer gives 0, a real "0.000000" and anything
      // else an empty text.
      if (EsTipoEntero(t))
        o[nombre] = f->IsNull() ? 0 : f->AsLargeInt();
      else if (t == TFieldType::ftFloat)
        o[nombre] = RealComoTexto(f->IsNull() ? 0.0 : f->AsFloat());
      else
        o[nombre] = f->IsNull() ? std::string() : f->AsString();
    }
    filas.push_back(std::move(o));
  }
  return filas;
}

std::string TextoDeFilas(const std::vector<json>& filas, bool unico) {
  auto texto = [](const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); };
  // The 404 is in the text alone; no response status is set here.
  if (unico) return filas.empty() ? std::string("{\"error\":404}") : texto(filas.front());
  json a = json::array();
  for (const json& f : filas) a.push_back(f);
  return texto(a);
}

std::string DataSetToJSONArrayConMemo(TDataSet& ds, bool unico) {
  return TextoDeFilas(FilasComoJSON(ds, true), unico);
}
std::string DataSetColumnasToJSONArray(TDataSet& ds, const std::vector<std::string>& columnas, bool unico) {
  return TextoDeFilas(FilasComoJSON(ds, true, columnas), unico);
}

void AbrirConsulta(TSQLQuery& q, const std::string& sql, const TParametrosSQL& parametros) {
  q.Close();
  q.SetSQL(sql);
  AsignarParametros(q, parametros);
  CargarQueryDesdeFS(q.SQL(), q);
  // An inactive query at this point means the load failed; raising stops callers from looping over
  // a closed query as if it were empty.
  if (!q.Active()) throw Exception("Error al leer la consulta de la API");
}

const std::vector<std::string>& TablasResumenSincronizacion() {
  // This is also the set of names RespuestaDML accepts for a single table; anything else gets its
  // 404.
  static const std::vector<std::string> t = {"productos",   "productosextendido", "categorias", "familias",
                                             "clientes",    "vendedores",         "promociones", "tiposcondpago",
                                             "empresas",    "sucursales"};
  return t;
}

void RegistrarRutasTablasHTTP() {
  for (const TRutaTabla& r : RutasTablas()) {
    // The handlers outlive this loop, so they capture the pointer by value; it points into the
    // static list, not at the loop variable.
    const TRutaTabla* ruta = &r;
    if (std::string(r.Clave) == "vendedores") {
      RegistrarManejadorGET(r.Clave, [ruta](TTCPHttpThrd& hilo, TListaConsulta& c) {
        try {
          const std::string s = RespuestaTabla(hilo, *ruta, c);
          // Sellers get an empty array when no text came back and, unlike the other routes, have
          // exceptions turned into a JSON body with status 500 right here.
          return s.empty() ? std::string("[]") : s;
        } catch (const std::exception& e) {
          hilo.Estado = 500;
          LogTiempo(std::string("Error en vendedores: ") + e.what());
          return "{\"error\": \"internal_error\", \"message\": " + EscaparJSON(e.what()) + "}";
        }
      });
      continue;
    }
    RegistrarManejadorGET(r.Clave,
                          [ruta](TTCPHttpThrd& hilo, TListaConsulta& c) { return RespuestaTabla(hilo, *ruta, c); });
  }
  RegistrarManejadorGET("dml", RespuestaDML);
}
