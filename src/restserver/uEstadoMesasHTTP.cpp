/*
 * Answers the table-state requests by reading orders through one TLecturaMesas per call and
 * turning the rows into JSON text. That object holds the connection, the open transaction and the
 * prepared statements until the handler leaves its try block. For the whole floor, ConsultaLineas
 * runs first and its SQL goes with each order to PedidoCompleto, which adds the lines and, through
 * OpcionalesDelPedido, their add-ons. Standard exceptions on the way become the handler's error
 * text.
 */
#include "restserver/uEstadoMesasHTTP.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <memory>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uRegistroGenerico.h"
#include "orders/uPedidoJSON.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "restserver/uEscrituraPedidosHTTP.h"

namespace {

// One read transaction on the call's connection; statements prepared once.
class TLecturaMesas {
 public:
  // conexion_ is declared before db_, so it is built by the time its handle is read here. If this
  // constructor throws, the destructor does not run and no ROLLBACK is sent.
  TLecturaMesas() : db_(conexion_.Conexion().Handle()) {
    if (db_ == nullptr) throw Exception("No se puede conectar a la BD.");
    // A plain BEGIN is deferred in SQLite: the first SELECT fixes the snapshot, and the later
    // queries of this object see that same state.
    EjecutarSQLDirecto(&conexion_.Conexion(), "BEGIN");
  }
  // Statements are finalized first, so none is left open when the transaction ends or conexion_
  // goes away. The ROLLBACK discards nothing, as the queries here only read.
  ~TLecturaMesas() {
    for (auto& [texto, s] : sentencias_) sqlite3_finalize(s);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  TLecturaMesas(const TLecturaMesas&) = delete;
  TLecturaMesas& operator=(const TLecturaMesas&) = delete;

  // Each row as its column names and values.
  struct TFila {
    std::vector<std::string> Nombres;
    std::vector<TValor> Valores;
    // Pass nombre in lower case: only the column's side is folded. The first match wins, and the
    // pointer found is valid only while this row lives unchanged.
    const TValor* Valor(const std::string& nombre) const {
      for (size_t i = 0; i < Nombres.size(); ++i)
        if (Minusculas(Nombres[i]) == nombre) return &Valores[i];
      return nullptr;
    }
  };
  std::vector<TFila> Filas(const std::string& sql, const std::vector<TValor>& parametros) {
    // The reference points into the map, so the prepare writes straight into the cache. A failed
    // prepare leaves it null, which sqlite3_finalize accepts and a later call tries again. Values
    // belong in parametros, or each one would add a statement.
    sqlite3_stmt*& s = sentencias_[sql];
    if (s == nullptr && sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw Exception(sqlite3_errmsg(db_));
    // SQLite refuses to bind to a statement that has been stepped and not reset. The reset keeps
    // old values, hence the separate clearing: a parameter not given this time is null, not the
    // last call's value.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (size_t i = 0; i < parametros.size(); ++i) {
      const TValor& v = parametros[i];
      const int n = static_cast<int>(i) + 1;
      switch (v.tipo()) {
        case TValor::Tipo::Entero: sqlite3_bind_int64(s, n, v.entero()); break;
        case TValor::Tipo::Real: sqlite3_bind_double(s, n, v.real()); break;
        case TValor::Tipo::Texto: {
          const std::string t(v.texto());
          // t dies at the end of this case, before the statement runs, so SQLite is told to take
          // its own copy.
          sqlite3_bind_text(s, n, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
          break;
        }
        default: sqlite3_bind_null(s, n);
      }
    }
    std::vector<TFila> r;
    int paso;
    while ((paso = sqlite3_step(s)) == SQLITE_ROW) {
      TFila f;
      const int columnas = sqlite3_column_count(s);
      for (int c = 0; c < columnas; ++c) {
        f.Nombres.emplace_back(sqlite3_column_name(s, c));
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_INTEGER: f.Valores.push_back(TValor::Entero(sqlite3_column_int64(s, c))); break;
          case SQLITE_FLOAT: f.Valores.push_back(TValor::Real(sqlite3_column_double(s, c))); break;
          case SQLITE_NULL: f.Valores.emplace_back(); break;
          default:
            f.Valores.push_back(TValor::Texto(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                          static_cast<size_t>(sqlite3_column_bytes(s, c)))));
        }
      }
      r.push_back(std::move(f));
    }
    // The loop also ends on an error such as a busy database. Raising here keeps a list cut short
    // from passing as the full result.
    if (paso != SQLITE_DONE) throw Exception(sqlite3_errmsg(db_));
    return r;
  }

 private:
  TConexionDeLlamada conexion_;
  sqlite3* db_;
  std::map<std::string, sqlite3_stmt*> sentencias_;
};

// Numbers go through TextoMiembro as JSON values, the same function PedidoCompleto applies to a
// line's idpedido, so both sides write an id alike.
std::string Texto(const TValor* v) {
  if (v == nullptr || v->EsNulo()) return "";
  if (v->tipo() == TValor::Tipo::Texto) return std::string(v->texto());
  return TextoMiembro(v->tipo() == TValor::Tipo::Entero ? ordered_json(v->entero()) : ordered_json(v->real()));
}
// The rows come from the tablets and the sync: a number no 64-bit integer
// holds fails the answer rather than giving tablets another one.
int64_t Entero(const TValor* v) {
  // Null and a missing column count as 0, and so does text in which NumeroMiembro finds no number.
  if (v == nullptr || v->EsNulo()) return 0;
  if (v->tipo() == TValor::Tipo::Entero) return v->entero();
  if (v->tipo() == TValor::Tipo::Real) return TruncarAInt64(v->real());
  return TruncarAInt64(NumeroMiembro(ordered_json(std::string(v->texto()))).value_or(0));
}
ordered_json Numero(const TValor* v) {
  if (v == nullptr || v->EsNulo()) return 0;
  if (v->tipo() == TValor::Tipo::Entero) return v->entero();
  if (v->tipo() == TValor::Tipo::Real) return v->real();
  return NumeroMiembro(ordered_json(std::string(v->texto()))).value_or(0);
}
bool Nulo(const TValor* v) { return v == nullptr || v->EsNulo(); }

// The line query over the columns this database has: the tag and the add-on
// nesting came with later data versions, and a table without them answers
// them as null rather than failing the whole floor.
std::string ConsultaLineas(TLecturaMesas& l) {
  const auto columna = [&l](const char* c) {
    const auto f = l.Filas("SELECT count(*) FROM pragma_table_info('pedidositems') WHERE name = ? COLLATE NOCASE",
                           {TValor::Texto(c)});
    return !f.empty() && Entero(&f[0].Valores[0]) > 0 ? std::string(c) : std::string("NULL");
  };
  // The aggregate gives one row with one cell, the whole array as text, and '[]' when no line
  // matches. The member comentario repeats sconcepto. The one parameter is the order's id.
  return "SELECT json_group_array(json_object('id', id, 'idpedido', idpedido, 'idnumlinea', idnumlinea, "
         "'idproducto', idproducto, 'scodproducto', scodproducto, 'stipoproducto', stipoproducto, 'snombre', "
         "snombre, 'rcantidad', rcantidad, 'rpreciou', rpreciou, 'rtotal', rtotal, 'iestado', iestado, 'icuenta', "
         "icuenta, 'comentario', sconcepto, 'idempresa', idempresa, 'rneto', rneto, 'rdescuentos', rdescuentos, "
         "'rimpuestos', rimpuestos, 'rporciva', rporciva, 'rporcdgr', rporcdgr, 'sconcepto', sconcepto, 'rcostou', "
         "rcostou, 'idfamilia', idfamilia, 'bimpreso', bimpreso, 'icantidadimpreso', icantidadimpreso, 'fcarga', "
         "fcarga, 'itag', " + columna("itag") + ", 'besadicional', " + columna("bEsAdicional") +
         ", 'sidrenglonpadre', " + columna("sIDRenglonPadre") +
         ")) as items_json FROM pedidositems WHERE idPedido = ? AND (DeletedOn IS NULL OR DeletedOn = '')";
}

// The add-on rows of an order by line number, read at once: the same rows
// the per-line query gives, in the database's order within each line.
std::map<double, ordered_json> OpcionalesDelPedido(TLecturaMesas& l, const std::string& idPedido) {
  std::map<double, ordered_json> r;
  for (const auto& f : l.Filas("SELECT ps.* FROM Pedidosstock ps WHERE ps.idpedido = ?", {TValor::Texto(idPedido)})) {
    ordered_json o = ordered_json::object();
    for (const char* c : {"id", "idpedido", "idempresa"})
      if (!Nulo(f.Valor(c))) o[c] = Texto(f.Valor(c));
    if (!Nulo(f.Valor("idnumlinea"))) o["idnumlinea"] = Entero(f.Valor("idnumlinea"));
    if (!Nulo(f.Valor("idproducto"))) o["idproducto"] = Texto(f.Valor("idproducto"));
    if (!Nulo(f.Valor("rcantidad"))) o["rcantidad"] = Numero(f.Valor("rcantidad"));
    // A row without a line number is filed under 0, the number PedidoCompleto also uses for a line
    // that has none.
    const double numero = Numero(f.Valor("idnumlinea")).get<double>();
    // try_emplace leaves an existing array alone, so the second add-on of a line is appended to
    // the first one's list.
    auto [it, nuevo] = r.try_emplace(numero, ordered_json::array());
    it->second.push_back(std::move(o));
  }
  return r;
}

ordered_json PedidoCompleto(TLecturaMesas& l, const std::string& consultaLineas, const TLecturaMesas::TFila& p) {
  ordered_json o = ordered_json::object();
  o["id"] = Texto(p.Valor("id"));
  o["imesa"] = Entero(p.Valor("imesa"));
  o["iestado"] = Entero(p.Valor("iestado"));
  o["idcliente"] = Texto(p.Valor("idcliente"));
  o["fecha"] = Texto(p.Valor("fcarga"));
  o["rtotbruto"] = Numero(p.Valor("rtotbruto"));
  o["idvendedor"] = Texto(p.Valor("idvendedor"));
  if (!Nulo(p.Valor("itipo"))) o["itipo"] = Entero(p.Valor("itipo"));
  if (!Nulo(p.Valor("icomensales"))) o["icomensales"] = Entero(p.Valor("icomensales"));
  if (!Nulo(p.Valor("sobservacion"))) o["observacion"] = Texto(p.Valor("sobservacion"));
  if (!Nulo(p.Valor("snombre"))) o["snombre"] = Texto(p.Valor("snombre"));
  const auto agregado = l.Filas(consultaLineas, {TValor::Texto(Texto(p.Valor("id")))});
  const std::string texto = agregado.empty() ? "" : Texto(&agregado[0].Valores[0]);
  ordered_json items = ordered_json::array();
  // Text that does not parse, or parses to something other than an array, leaves items empty and
  // the order is still answered.
  if (!texto.empty() && texto != "null")
    if (std::optional<ordered_json> j = IntentarTextoAJson(texto); j && j->is_array()) items = std::move(*j);
  // Each line's add-ons: those of its order (its "idpedido") under its number.
  std::map<std::string, std::map<double, ordered_json>> porPedido;
  for (auto& linea : items) {
    const std::string idPedido = linea.contains("idpedido") ? TextoMiembro(linea["idpedido"]) : "";
    auto it = porPedido.find(idPedido);
    // Add-ons are queried the first time an idpedido turns up; an order without any is remembered
    // too, as an empty map.
    if (it == porPedido.end()) it = porPedido.emplace(idPedido, OpcionalesDelPedido(l, idPedido)).first;
    const double numero =
        NumeroMiembro(linea.contains("idnumlinea") ? linea["idnumlinea"] : ordered_json(0)).value_or(0);
    const auto o = it->second.find(numero);
    linea["opcionales"] = o == it->second.end() ? ordered_json::array() : o->second;
  }
  o["items"] = std::move(items);
  return o;
}

}  // namespace

std::string handleMesasWebSocket(TTCPHttpThrd&) {
  LogTiempo("MesasWebSocket: Iniciando handleMesasWebSocket");
  try {
    TLecturaMesas l;
    ordered_json pedidos = ordered_json::array();
    const std::string lineas = ConsultaLineas(l);
    // Filas returns a finished list, so PedidoCompleto can run its own queries inside the loop. A
    // table with two orders adds two entries, and a table count below 1 gives an empty pedidos
    // array.
    for (int n = 1; n <= LocalPOS.iCantidadDeMesas; ++n)
      for (const auto& p : l.Filas("SELECT * FROM pedidos WHERE imesa = ?", {TValor::Entero(n)}))
        pedidos.push_back(PedidoCompleto(l, lineas, p));
    ordered_json r = ordered_json::object();
    r["pedidos"] = std::move(pedidos);
    const std::string texto = JsonATexto(r);
    LogTiempo("MesasWebSocket: Respuesta generada exitosamente");
    return texto;
  } catch (const std::exception& e) {
    LogTiempo(std::string("MesasWebSocket: ERROR - ") + e.what());
    return ObjetoError(e.what());
  }
}

std::string EndpointMesaIndividualWebSocket(TTCPHttpThrd&, int mesa) {
  if (mesa <= 0) return R"({"error": "ID de mesa inválido"})";
  try {
    LogTiempo("MesaWebSocket: Buscando pedido para mesa " + std::to_string(mesa));
    TLecturaMesas l;
    ordered_json pedidos = ordered_json::array();
    // No ORDER BY is given, so the order answered is the first one SQLite returns; a table without
    // orders gives an empty pedidos array.
    const auto filas = l.Filas("SELECT * FROM pedidos WHERE imesa = ?", {TValor::Entero(mesa)});
    if (!filas.empty()) {
      const auto& p = filas.front();
      ordered_json o = ordered_json::object();
      o["id"] = Texto(p.Valor("id"));
      o["imesa"] = Entero(p.Valor("imesa"));
      o["iestado"] = Entero(p.Valor("iestado"));
      ordered_json items = ordered_json::array();
      for (const auto& f :
           l.Filas("SELECT pi.* FROM pedidositems pi WHERE pi.idPedido = ?", {TValor::Texto(Texto(p.Valor("id")))})) {
        ordered_json i = ordered_json::object();
        i["id"] = Texto(f.Valor("id"));
        i["idpedido"] = Texto(f.Valor("idpedido"));
        i["idnumlinea"] = Entero(f.Valor("idnumlinea"));
        for (const char* c : {"idproducto", "scodproducto", "stipoproducto", "snombre"}) i[c] = Texto(f.Valor(c));
        for (const char* c : {"rcantidad", "rpreciou", "rtotal"}) i[c] = Numero(f.Valor(c));
        i["iestado"] = Entero(f.Valor("iestado"));
        i["icuenta"] = Entero(f.Valor("icuenta"));
        i["comentario"] = Texto(f.Valor("sconcepto"));
        if (!Nulo(f.Valor("besadicional"))) i["bEsAdicional"] = Texto(f.Valor("besadicional"));
        if (!Nulo(f.Valor("sidrenglonpadre"))) i["sIDRenglonPadre"] = Texto(f.Valor("sidrenglonpadre"));
        items.push_back(std::move(i));
      }
      o["items"] = std::move(items);
      pedidos.push_back(std::move(o));
    }
    ordered_json r = ordered_json::object();
    r["pedidos"] = std::move(pedidos);
    LogTiempo("MesaWebSocket: Respuesta generada para mesa " + std::to_string(mesa));
    return JsonATexto(r);
  } catch (const std::exception& e) {
    LogTiempo("MesaWebSocket: ERROR para mesa " + std::to_string(mesa) + " - " + e.what());
    return ObjetoError(e.what());
  }
}
