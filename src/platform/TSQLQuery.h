#pragma once
// A data set whose rows come from an SQL statement run on a SQLite connection.
//
//   TSQLQuery q;
//   q.SetDatabase(&conexion);
//   q.SetTransaction(&transaccion);
//   q.SetSQL("SELECT id, sNombre FROM Productos WHERE sEAN = :codigo");
//   q.ParamByName("codigo").SetAsString(codigo);
//   q.Open();                          // every row is read now
//   for (q.First(); !q.Eof(); q.Next()) ... q.FieldByName("sNombre").AsString() ...
//
// Values reach SQLite only as bound parameters: ":nombre" (also "@nombre",
// "$nombre") by name and "?" by position; "?NNN" is a parameter named "?NNN".
// A text of several statements separated by ";" runs them in order, each
// bound by name from the same parameters (positional ones count across the
// whole text).
//
// Open() runs the statement and loads the whole result, so RecordCount is
// final at once and navigation never touches the database. Field kinds follow
// the declared type of each column (see TipoCampoDeclarado); a column without
// one (an expression) takes the kind of its first non-null value. Duplicate
// column names get a suffix ("id", "id_1").
//
// Failures of SQLite throw Exception with SQLite's own message, so callers
// can look for "database is locked"; a busy or locked database always says
// so. Statements are compiled per run and finalized before the call returns,
// so no statement outlives a call and the connection can always be closed.
//
// One query object is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/TDataSet.h"
#include "platform/TSQLite3Connection.h"

// One parameter of a query: a name (without its ":"; empty for "?") and the
// value to bind. A parameter never given a value binds NULL.
class TParam {
 public:
  explicit TParam(std::string nombre) : nombre_(std::move(nombre)) {}

  const std::string& Name() const { return nombre_; }
  const TValor& Value() const { return valor_; }
  bool IsNull() const { return valor_.EsNulo(); }

  void SetAsString(const std::string& v) { valor_ = TValor::Texto(v); }
  void SetAsInteger(int64_t v) { valor_ = TValor::Entero(v); }
  // A value that is not a finite number throws EConvertError (SQLite would
  // store NULL in its place without a word).
  void SetAsFloat(double v);
  void SetAsCurrency(Currency v) { SetAsFloat(v.ToDouble()); }
  void SetAsBoolean(bool v) { valor_ = TValor::Logico(v); }
  void SetNull() { valor_ = TValor(); }
  void SetValue(const TValor& v);

 private:
  std::string nombre_;
  TValor valor_;
};

// Field kind and size for a column's declared type; nullopt when the type is
// empty or unknown, so the values decide. Types are matched without case and
// in SQLite's own affinity order: "BOOLEAN"/"BOOL" → ftBoolean; "DATETIME"/
// "TIMESTAMP", "DATE", "TIME" → the date kinds; containing "INT" →
// ftLargeint; containing "CHAR", "TEXT" or "CLOB" → ftString of the size in
// brackets, ftMemo without one; containing "BLOB" → ftBlob; containing
// "REAL", "FLOA" or "DOUB" → ftFloat; "NUMERIC"/"DECIMAL" → ftBCD (size =
// the scale).
std::optional<std::pair<TFieldType, int>> TipoCampoDeclarado(const std::string& declarado);

class TSQLQuery : public TDataSet {
 public:
  TSQLQuery() = default;
  explicit TSQLQuery(TSQLite3Connection* database, TSQLTransaction* transaction = nullptr)
      : database_(database), transaction_(transaction) {}
  ~TSQLQuery() override = default;

  // Binding. Both must outlive the query's use of them; changing either
  // closes the query.
  void SetDatabase(TSQLite3Connection* database);
  TSQLite3Connection* Database() const { return database_; }
  void SetTransaction(TSQLTransaction* transaction);
  TSQLTransaction* Transaction() const { return transaction_; }

  // When on (the default), a statement that writes, run through a bound
  // transaction object that is not active, starts it first ("BEGIN"), so the
  // caller's writes share one transaction that the caller commits. Reads do
  // not start it: a read alone runs in autocommit (or inside a transaction
  // already open) and so always sees what other connections committed. Off:
  // every statement runs in whatever mode the connection is, e.g. for
  // PRAGMAs that refuse to run in a transaction.
  bool AutoIniciarTransaccion = true;

  // The statement text. Setting it closes the query and rebuilds the
  // parameter list from the text (values are not kept; references to the
  // old parameters become invalid).
  void SetSQL(std::string sql);
  const std::string& SQL() const { return sql_; }

  // Parameters in order of first appearance in the text.
  int ParamCount() const { return static_cast<int>(params_.size()); }
  TParam& Params(int i);
  // By name, ignoring case, with or without the leading ":", "@" or "$".
  // Throws Exception("Parámetro no encontrado: <nombre>") when missing.
  TParam& ParamByName(const std::string& nombre);
  TParam* FindParam(const std::string& nombre);

  // Runs the text and loads the result of its last statement (the ones
  // before it run as in ExecSQL). A last statement that returns no columns
  // (an INSERT without RETURNING) is refused before it runs. Nothing when
  // already open.
  void Open() override;
  // Runs every statement of the text in order, stepping through any rows
  // they return (an open data set keeps its rows). The first failing
  // statement throws, leaving the ones after it unrun; what the earlier ones
  // did is left to the caller's transaction.
  void ExecSQL();
  // Rows inserted, changed or deleted by the last ExecSQL or Open (rows
  // changed by triggers included).
  int64_t RowsAffected() const { return filasAfectadas_; }

  // Checks the text against the database now (connection opened, first
  // statement compiled and dropped), so a syntax error shows before any
  // statement runs. Optional: Open and ExecSQL compile anyway.
  void Prepare();
  bool Prepared() const { return preparado_; }

 private:
  struct Resultado;
  sqlite3* PrepararConexion(bool iniciarTransaccion);
  void Ejecutar(bool abrir, Resultado* resultado);
  [[noreturn]] void FallarSQLite(sqlite3* db, int rc) const;

  TSQLite3Connection* database_ = nullptr;
  TSQLTransaction* transaction_ = nullptr;
  std::string sql_;
  std::vector<std::unique_ptr<TParam>> params_;  // stable addresses for ParamByName
  std::vector<TParam*> posicionales_;            // the "?" in text order
  int64_t filasAfectadas_ = 0;
  bool preparado_ = false;
};
