#include "platform/TSQLQuery.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string_view>

#include "platform/TextoAscii.h"

namespace {

// Characters SQLite accepts in a parameter name after its prefix.
bool CaracterDeNombre(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// Walks an SQL text the way SQLite's tokenizer splits it, skipping string
// literals, quoted names and comments, and reports each parameter marker.
// Returns the position where the walk stopped: the end, or the first byte of
// something other than blanks, comments and ";" when `soloRelleno` is set.
template <typename AlParametro>
size_t Recorrer(std::string_view sql, bool soloRelleno, AlParametro alParametro) {
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t fin = sql.find("*/", i + 2);
      i = fin == std::string_view::npos ? n : fin + 2;
    } else if (soloRelleno) {
      return i;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // A doubled quote inside a literal reads as two literals in a row,
      // which skips the same bytes.
      const char cierre = c == '[' ? ']' : c;
      const size_t fin = sql.find(cierre, i + 1);
      i = fin == std::string_view::npos ? n : fin + 1;
    } else if (c == '?') {
      size_t j = i + 1;
      while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) ++j;
      alParametro(j > i + 1 ? std::string(sql.substr(i, j - i)) : std::string(), j == i + 1);
      i = j;
    } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n && CaracterDeNombre(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && CaracterDeNombre(sql[j])) ++j;
      alParametro(std::string(sql.substr(i + 1, j - i - 1)), false);
      i = j;
    } else {
      ++i;
    }
  }
  return n;
}

bool SoloRelleno(std::string_view resto) { return Recorrer(resto, true, [](std::string, bool) {}) == resto.size(); }

// The name a parameter marker stands for in our list: ":a", "@a" and "$a"
// are all "a"; "?5" keeps its "?".
std::string NombreSinPrefijo(std::string_view nombre) {
  if (!nombre.empty() && (nombre[0] == ':' || nombre[0] == '@' || nombre[0] == '$')) nombre.remove_prefix(1);
  return std::string(nombre);
}

struct FinalizarSentencia {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Sentencia = std::unique_ptr<sqlite3_stmt, FinalizarSentencia>;

void Bytes(const void* p, int n, TTextosCarga& textos, TValor& destino) {
  if (!p || n <= 0)
    destino = TValor::Texto("");
  else
    destino.PonerTextoDeCarga(std::string_view(static_cast<const char*>(p), static_cast<size_t>(n)), textos);
}

// One column of a result while it is read.
struct Columna {
  std::string nombre;
  TFieldType tipo = TFieldType::ftString;
  int tamano = 0;
  bool decidido = false;  // false: the first non-null value decides the kind
};

// Holds a connection's mutex for a scope (nothing for a connection opened
// without one).
class MutexDeConexion {
 public:
  explicit MutexDeConexion(sqlite3* db) : m_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m_); }
  ~MutexDeConexion() { sqlite3_mutex_leave(m_); }
  MutexDeConexion(const MutexDeConexion&) = delete;
  MutexDeConexion& operator=(const MutexDeConexion&) = delete;

 private:
  sqlite3_mutex* m_;
};

// The value of one cell as SQLite stored it, shaped for the field's kind:
// text kinds get SQLite's own text of a number, real kinds get integers as
// reals; anything else keeps its stored type and TField converts on read.
// Written into `destino` (null before), a long text into `textos`. The
// cell is read through its sqlite3_value, which the caller may do only
// while it holds the connection's mutex: one entry of the mutex a cell
// instead of one for its type, one for its text and one for its length.
void LeerCelda(sqlite3_stmt* st, int c, Columna& col, TTextosCarga& textos, TValor& destino) {
  sqlite3_value* celda = sqlite3_column_value(st, c);
  const int t = sqlite3_value_type(celda);
  if (t == SQLITE_NULL) return;
  if (!col.decidido) {
    col.tipo = t == SQLITE_INTEGER ? TFieldType::ftLargeint
               : t == SQLITE_FLOAT ? TFieldType::ftFloat
               : t == SQLITE_TEXT  ? TFieldType::ftMemo
                                   : TFieldType::ftBlob;
    col.decidido = true;
  }
  if (t == SQLITE_BLOB || col.tipo == TFieldType::ftBlob) {
    const void* p = sqlite3_value_blob(celda);
    Bytes(p, sqlite3_value_bytes(celda), textos, destino);
  } else if (t == SQLITE_TEXT || EsTipoTexto(col.tipo)) {
    const unsigned char* p = sqlite3_value_text(celda);
    Bytes(p, sqlite3_value_bytes(celda), textos, destino);
  } else if (t == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_value_int64(celda);
    destino = EsTipoReal(col.tipo) ? TValor::Real(static_cast<double>(v)) : TValor::Entero(v);
  } else {
    destino = TValor::Real(sqlite3_value_double(celda));
  }
}

// Column names made unique ignoring case: a repeated "id" becomes "id_1",
// then "id_2", and so on.
std::string NombreUnico(const std::string& base, const std::vector<Columna>& previas) {
  auto usado = [&](const std::string& n) {
    return std::any_of(previas.begin(), previas.end(),
                       [&](const Columna& c) { return IgualesSinMayusculas(c.nombre, n); });
  };
  if (!usado(base)) return base;
  for (int k = 1;; ++k) {
    std::string candidato = base + "_" + std::to_string(k);
    if (!usado(candidato)) return candidato;
  }
}

}  // namespace

// ---- TParam ---------------------------------------------------------------

void TParam::SetAsFloat(double v) {
  if (!std::isfinite(v)) throw EConvertError("Valor no numérico para el parámetro " + nombre_);
  valor_ = TValor::Real(v);
}

void TParam::SetValue(const TValor& v) {
  if (v.tipo() == TValor::Tipo::Real) return SetAsFloat(v.real());
  valor_ = v;
}

// ---- declared types -------------------------------------------------------

std::optional<std::pair<TFieldType, int>> TipoCampoDeclarado(const std::string& declarado) {
  const std::string u = AMayusculas(declarado);
  const size_t abre = u.find('(');
  const std::string base = RecortarBlancos(u.substr(0, abre));
  if (base.empty()) return std::nullopt;

  // The numbers in brackets: "TEXT(36)" → 36; "NUMERIC(18,4)" → 18 and 4.
  int argumentos[2] = {0, 0};
  if (abre != std::string::npos) {
    int k = 0;
    long long v = -1;
    for (size_t i = abre + 1; i < u.size() && k < 2; ++i) {
      const char c = u[i];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        v = (v < 0 ? 0 : v) * 10 + (c - '0');
        if (v > INT_MAX) v = INT_MAX;
      } else if (c == ',' || c == ')') {
        if (v >= 0) argumentos[k] = static_cast<int>(v);
        ++k;
        v = -1;
        if (c == ')') break;
      }
    }
  }
  auto contiene = [&](const char* s) { return base.find(s) != std::string::npos; };

  using P = std::pair<TFieldType, int>;
  if (base == "BOOLEAN" || base == "BOOL") return P{TFieldType::ftBoolean, 0};
  if (base == "DATETIME" || base == "TIMESTAMP") return P{TFieldType::ftDateTime, 0};
  if (base == "DATE") return P{TFieldType::ftDate, 0};
  if (base == "TIME") return P{TFieldType::ftTime, 0};
  if (contiene("INT")) return P{TFieldType::ftLargeint, 0};
  if (contiene("CHAR") || contiene("TEXT") || contiene("CLOB"))
    return argumentos[0] > 0 ? P{TFieldType::ftString, argumentos[0]} : P{TFieldType::ftMemo, 0};
  if (contiene("BLOB")) return P{TFieldType::ftBlob, 0};
  if (contiene("REAL") || contiene("FLOA") || contiene("DOUB")) return P{TFieldType::ftFloat, 0};
  if (base == "NUMERIC" || base == "DECIMAL") return P{TFieldType::ftBCD, argumentos[1]};
  return std::nullopt;
}

// ---- TSQLQuery ------------------------------------------------------------

struct TSQLQuery::Resultado {
  std::vector<Columna> columnas;
  std::vector<std::vector<TValor>> filas;
  TTextosCarga textos;  // the long texts of `filas`
};

void TSQLQuery::SetDatabase(TSQLite3Connection* database) {
  if (database == database_) return;
  Close();
  database_ = database;
  preparado_ = false;
}

void TSQLQuery::SetTransaction(TSQLTransaction* transaction) {
  if (transaction == transaction_) return;
  Close();
  transaction_ = transaction;
}

void TSQLQuery::SetSQL(std::string sql) {
  Close();
  sql_ = std::move(sql);
  preparado_ = false;
  params_.clear();
  posicionales_.clear();
  Recorrer(sql_, false, [this](const std::string& nombre, bool posicional) {
    if (posicional) {
      params_.push_back(std::make_unique<TParam>(std::string()));
      posicionales_.push_back(params_.back().get());
    } else if (!FindParam(nombre)) {
      params_.push_back(std::make_unique<TParam>(nombre));
    }
  });
}

TParam& TSQLQuery::Params(int i) {
  if (i < 0 || i >= ParamCount()) throw Exception("Índice de parámetro fuera de rango: " + std::to_string(i));
  return *params_[static_cast<size_t>(i)];
}

TParam* TSQLQuery::FindParam(const std::string& nombre) {
  const std::string buscado = NombreSinPrefijo(nombre);
  if (buscado.empty()) return nullptr;
  for (auto& p : params_)
    if (IgualesSinMayusculas(p->Name(), buscado)) return p.get();
  return nullptr;
}

TParam& TSQLQuery::ParamByName(const std::string& nombre) {
  if (TParam* p = FindParam(nombre)) return *p;
  throw Exception("Parámetro no encontrado: " + nombre);
}

void TSQLQuery::FallarSQLite(sqlite3* db, int rc) const {
  std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // SQLITE_LOCKED reads "database table is locked"; callers retry on the
  // words "database is locked", so every lock says them.
  const int primario = rc & 0xff;
  if ((primario == SQLITE_BUSY || primario == SQLITE_LOCKED) &&
      AMayusculas(mensaje).find("DATABASE IS LOCKED") == std::string::npos)
    mensaje = "database is locked: " + mensaje;
  throw Exception(database_ ? database_->OcultarClave(mensaje) : mensaje);
}

sqlite3* TSQLQuery::PrepararConexion(bool iniciarTransaccion) {
  if (!database_) throw Exception("La consulta no tiene una base de datos asignada");
  if (transaction_ && transaction_->Database() && transaction_->Database() != database_)
    throw Exception("La transacción de la consulta pertenece a otra base de datos");
  if (sql_.size() > static_cast<size_t>(INT_MAX)) throw Exception("La sentencia SQL es demasiado larga");
  // A connection closed but kept is opened again by the next statement.
  database_->Open();
  if (iniciarTransaccion && AutoIniciarTransaccion && transaction_ && !transaction_->Active())
    transaction_->StartTransaction();
  return database_->Handle();
}

void TSQLQuery::Ejecutar(bool abrir, Resultado* resultado) {
  // The transaction is started by the first statement that writes: a read
  // alone runs in autocommit (or in a transaction already open), so it never
  // holds an old snapshot of a file that other connections keep changing.
  sqlite3* db = PrepararConexion(false);
  const sqlite3_int64 cambiosAntes = sqlite3_total_changes64(db);
  const char* p = sql_.data();
  const char* const fin = sql_.data() + sql_.size();
  size_t siguientePosicional = 0;
  bool huboSentencia = false;

  while (p < fin) {
    sqlite3_stmt* crudo = nullptr;
    const char* resto = nullptr;
    const int rcPrep = sqlite3_prepare_v2(db, p, static_cast<int>(fin - p), &crudo, &resto);
    Sentencia st(crudo);
    if (rcPrep != SQLITE_OK) FallarSQLite(db, rcPrep);
    if (!resto || resto <= p) break;  // a NUL byte in the text ends it
    p = resto;
    if (!st) continue;  // only blanks or a comment
    huboSentencia = true;
    if (!sqlite3_stmt_readonly(st.get()) && AutoIniciarTransaccion && transaction_ && !transaction_->Active())
      transaction_->StartTransaction();

    // Bind every slot of this statement: "?" by position across the text,
    // the rest by name.
    const int slots = sqlite3_bind_parameter_count(st.get());
    for (int i = 1; i <= slots; ++i) {
      const char* nombre = sqlite3_bind_parameter_name(st.get(), i);
      TParam* param = nullptr;
      if (!nombre) {
        if (siguientePosicional < posicionales_.size()) param = posicionales_[siguientePosicional];
        ++siguientePosicional;
        if (!param) throw Exception("Falta un parámetro posicional en la sentencia SQL");
      } else {
        param = FindParam(nombre);
        if (!param) throw Exception(std::string("Parámetro no encontrado: ") + nombre);
      }
      const TValor& v = param->Value();
      int rc = SQLITE_OK;
      switch (v.tipo()) {
        case TValor::Tipo::Nulo: rc = sqlite3_bind_null(st.get(), i); break;
        case TValor::Tipo::Entero: rc = sqlite3_bind_int64(st.get(), i, v.entero()); break;
        case TValor::Tipo::Logico: rc = sqlite3_bind_int(st.get(), i, v.logico() ? 1 : 0); break;
        case TValor::Tipo::Real: rc = sqlite3_bind_double(st.get(), i, v.real()); break;
        case TValor::Tipo::Texto: {
          const std::string_view t = v.texto();
          rc = sqlite3_bind_text64(st.get(), i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        }
      }
      if (rc != SQLITE_OK) FallarSQLite(db, rc);
    }

    const bool cargar = abrir && SoloRelleno(std::string_view(p, static_cast<size_t>(fin - p)));
    if (!cargar) {
      int rc;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      }
      if (rc != SQLITE_DONE) FallarSQLite(db, rc);
      continue;
    }

    const int n = sqlite3_column_count(st.get());
    if (n == 0) throw Exception("La sentencia no devuelve filas; use ExecSQL");
    auto& columnas = resultado->columnas;
    columnas.clear();
    resultado->filas.clear();
    resultado->textos.Vaciar();
    for (int c = 0; c < n; ++c) {
      Columna col;
      const char* nombre = sqlite3_column_name(st.get(), c);
      std::string base = nombre && *nombre ? nombre : "Column" + std::to_string(c + 1);
      col.nombre = NombreUnico(base, columnas);
      const char* declarado = sqlite3_column_decltype(st.get(), c);
      if (auto tipo = TipoCampoDeclarado(declarado ? declarado : "")) {
        col.tipo = tipo->first;
        col.tamano = tipo->second;
        col.decidido = true;
      }
      columnas.push_back(std::move(col));
    }
    int rc;
    for (;;) {
      // The connection's mutex (recursive) held for the whole row: the
      // cells are read through their values (LeerCelda), and each column
      // call takes it again, which costs far less than taking it from free.
      const MutexDeConexion mutex(db);
      if ((rc = sqlite3_step(st.get())) != SQLITE_ROW) break;
      std::vector<TValor> fila(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c)
        LeerCelda(st.get(), c, columnas[static_cast<size_t>(c)], resultado->textos, fila[static_cast<size_t>(c)]);
      resultado->filas.push_back(std::move(fila));
    }
    if (rc != SQLITE_DONE) FallarSQLite(db, rc);
    // A column without a declared type and without a single value is text.
    for (auto& col : columnas)
      if (!col.decidido) {
        col.tipo = TFieldType::ftString;
        col.tamano = 255;
      }
  }
  if (!huboSentencia) throw Exception("La sentencia SQL está vacía");
  filasAfectadas_ = sqlite3_total_changes64(db) - cambiosAntes;
}

void TSQLQuery::Open() {
  if (Active()) return;
  SetState(TDataSetState::dsOpening);
  try {
    Resultado r;
    Ejecutar(true, &r);
    auto& defs = FieldDefs();
    defs.clear();
    for (const auto& c : r.columnas) defs.push_back(TFieldDef{c.nombre, c.tipo, c.tamano, false});
    CrearCampos();
    SetState(TDataSetState::dsBrowse);
    TextosDeCarga().Agregar(std::move(r.textos));
    for (auto& fila : r.filas) AgregarFilaCargada(std::move(fila));
    TerminarCarga();
  } catch (...) {
    SetState(TDataSetState::dsInactive);
    throw;
  }
}

void TSQLQuery::ExecSQL() { Ejecutar(false, nullptr); }

void TSQLQuery::Prepare() {
  sqlite3* db = PrepararConexion(false);
  sqlite3_stmt* crudo = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql_.data(), static_cast<int>(sql_.size()), &crudo, nullptr);
  Sentencia st(crudo);
  if (rc != SQLITE_OK) FallarSQLite(db, rc);
  preparado_ = true;
}
