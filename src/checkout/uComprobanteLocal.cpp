/*
 * Queues the SQL statements of one voucher and writes them to SQLite in a single transaction, so
 * that either every one of them is stored or none is. Agregar only fills the queue; Confirmar
 * takes the write lock, opens the transaction, binds and runs the queue in order, and commits.
 * LeerFilasComprobante is the reading side and shares the helpers that prepare, bind and word the
 * errors. Failures leave both as exceptions, and a failed Confirmar keeps its queue.
 */
#include "checkout/uComprobanteLocal.h"

#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"

namespace {

// Finalizes the prepared statements of one Confirmar or one read.
struct TSentenciasPreparadas {
  // Keyed by the SQL text, so rows inserted with the same text share one compiled statement.
  std::map<std::string, sqlite3_stmt*> porTexto;
  ~TSentenciasPreparadas() {
    for (auto& [texto, st] : porTexto) sqlite3_finalize(st);
  }
};

// SQLite's message of a failure, with the key of the connection hidden and
// a busy database named as locked so the retry recognises it.
std::string Mensaje(sqlite3* db, int rc, const TConexionDeLlamada& llamada) {
  std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
  // 0xff = 5, SQLITE_BUSY.
  const int primario = rc & 0xff;
  if ((primario == SQLITE_BUSY || primario == SQLITE_LOCKED) && !EsBaseBloqueada(mensaje))
    mensaje = "database is locked: " + mensaje;
  return llamada.Conexion().OcultarClave(mensaje);
}

// Binds the values of the statement; a name or position the text lacks
// raises.
void Enlazar(sqlite3_stmt* st, const TParametrosSQL& parametros) {
  // A statement that has been stepped refuses new bindings until it is reset. The reset keeps the
  // old values, so they are cleared too; otherwise a parameter left out would repeat the previous
  // row's value.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  for (const auto& p : parametros) {
    int n = p.Posicion;
    if (!p.Nombre.empty()) {
      n = sqlite3_bind_parameter_index(st, p.Nombre.c_str());
      // A name given without its prefix is tried again with a colon: "Total" finds ":Total".
      if (n == 0 && p.Nombre[0] != ':' && p.Nombre[0] != '@' && p.Nombre[0] != '$')
        n = sqlite3_bind_parameter_index(st, (":" + p.Nombre).c_str());
    }
    // Positions count from 1, and 0 is also SQLite's answer for a name it did not find.
    if (n <= 0 || n > sqlite3_bind_parameter_count(st)) throw Exception("Parámetro desconocido: " + p.Nombre);
    const TValor& v = p.Valor;
    int rc = SQLITE_OK;
    switch (v.tipo()) {
      case TValor::Tipo::Nulo: rc = sqlite3_bind_null(st, n); break;
      case TValor::Tipo::Entero: rc = sqlite3_bind_int64(st, n, v.entero()); break;
      case TValor::Tipo::Logico: rc = sqlite3_bind_int(st, n, v.logico() ? 1 : 0); break;
      case TValor::Tipo::Real: rc = sqlite3_bind_double(st, n, v.real()); break;
      case TValor::Tipo::Texto: {
        const auto t = v.texto();
        // SQLITE_TRANSIENT makes SQLite copy the text, since `t` is gone before the statement is
        // stepped.
        rc = sqlite3_bind_text64(st, n, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
    }
    if (rc != SQLITE_OK) throw Exception(sqlite3_errstr(rc));
  }
}

// The cache owns the statement returned: callers reset it but never finalize it.
sqlite3_stmt* Preparar(TSentenciasPreparadas& cache, sqlite3* db, const std::string& texto,
                       const TConexionDeLlamada& llamada) {
  auto it = cache.porTexto.find(texto);
  if (it != cache.porTexto.end()) return it->second;
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db, texto.c_str(), static_cast<int>(texto.size()), &st, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    throw Exception(Mensaje(db, rc, llamada));
  }
  cache.porTexto.emplace(texto, st);
  return st;
}

}  // namespace

// Touches no database. An empty `sinFilas` means the statement may change no row.
void TTransaccionComprobante::Agregar(TSentenciaSQL sentencia, std::string tabla, std::string prefijoError,
                                      std::string sinFilas) {
  pendientes_.push_back({std::move(sentencia), std::move(tabla), std::move(prefijoError), std::move(sinFilas)});
}

// One name per queued statement, in queue order, with repeats kept.
std::vector<std::string> TTransaccionComprobante::Tablas() const {
  std::vector<std::string> r;
  r.reserve(pendientes_.size());
  for (const auto& p : pendientes_) r.push_back(p.tabla);
  return r;
}

void TTransaccionComprobante::Confirmar() {
  if (pendientes_.empty()) return;
  std::unique_lock<TBloqueoRecursivo> bloqueo(BloqueoEscritura);
  TConexionDeLlamada llamada;
  TSQLite3Connection& c = llamada.Conexion();
  c.Open();  // a shared connection closed but kept opens again
  sqlite3* db = c.Handle();
  // A transaction left open on the shared connection is committed first, as
  // the next EjecutarQuery would commit it: the voucher never rides on
  // another routine's open work.
  if (const auto m = EjecutarConReintentos([&] {
        if (HayTransaccionActiva(&c)) llamada.Transaccion().Commit();
        // IMMEDIATE takes SQLite's write lock here, so a busy database shows up while there is
        // still nothing to redo.
        EjecutarSQLDirecto(&c, "BEGIN IMMEDIATE");
      }))
    throw Exception("No se puede iniciar la grabación del comprobante: " + *m);

  auto deshacer = [&] {
    // SQLite ends the transaction by itself on some errors; autocommit is then on again and a
    // ROLLBACK would fail.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  };
  {
    // This block finalizes the statements before the COMMIT.
    TSentenciasPreparadas cache;
    for (const auto& p : pendientes_) {
      std::string error;
      bool sinCambios = false;
      // Exceptions from the hook, the preparation or the binding become `error`, so they roll back
      // like a failed step.
      try {
        if (AntesDeSentencia) AntesDeSentencia(p.tabla);
        sqlite3_stmt* st = Preparar(cache, db, p.sentencia.Texto, llamada);
        Enlazar(st, p.sentencia.Parametros);
        const int rc = sqlite3_step(st);
        // The message is read before the reset and the rollback, which can replace the
        // connection's error text.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = Mensaje(db, rc, llamada);
        sqlite3_reset(st);
        // A statement that must change a row and changed none fails the
        // whole transaction with its own text.
        if (error.empty() && !p.sinFilas.empty() && sqlite3_changes(db) == 0) sinCambios = true;
      } catch (const std::exception& e) {
        error = e.what();
      }
      if (sinCambios) {
        deshacer();
        LogErrorRutina("TTransaccionComprobante.Confirmar/" + p.tabla, p.sinFilas);
        throw Exception(p.sinFilas);
      }
      if (!error.empty()) {
        deshacer();
        LogErrorRutina("TTransaccionComprobante.Confirmar/" + p.tabla, error);
        throw Exception(p.prefijoError + error);
      }
    }
  }
  // Only the COMMIT is retried; the statements are not run again.
  if (const auto m = EjecutarConReintentos([&] { EjecutarSQLDirecto(&c, "COMMIT"); })) {
    deshacer();
    LogErrorRutina("TTransaccionComprobante.Confirmar/COMMIT", *m);
    throw Exception("No se puede confirmar la grabación del comprobante: " + *m);
  }
  // Reached only after the commit, so a second Confirmar does not store the same rows twice.
  pendientes_.clear();
}

// `tabla` serves only the error text. No matching rows gives an empty result, not an error.
std::vector<std::vector<TValor>> LeerFilasComprobante(const std::string& tabla, const std::string& sql,
                                                      const TParametrosSQL& parametros) {
  std::vector<std::vector<TValor>> filas;
  const auto m = EjecutarConReintentos([&] {
    // Each attempt reads from the start; rows left from an interrupted one would appear twice.
    filas.clear();
    TConexionDeLlamada llamada;
    TSQLite3Connection& c = llamada.Conexion();
    c.Open();
    sqlite3* db = c.Handle();
    // Declared after `llamada`, so the statements are finalized before the connection is let go.
    TSentenciasPreparadas cache;
    sqlite3_stmt* st = Preparar(cache, db, sql, llamada);
    Enlazar(st, parametros);
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw Exception(Mensaje(db, rc, llamada));
      std::vector<TValor> fila;
      const int n = sqlite3_column_count(st);
      for (int i = 0; i < n; ++i) {
        // The type is that of the value in this row, so one column may give different types from
        // row to row.
        switch (sqlite3_column_type(st, i)) {
          case SQLITE_INTEGER: fila.push_back(TValor::Entero(sqlite3_column_int64(st, i))); break;
          case SQLITE_FLOAT: fila.push_back(TValor::Real(sqlite3_column_double(st, i))); break;
          case SQLITE_NULL: fila.emplace_back(); break;
          default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // The length comes from SQLite, so text with embedded zero bytes is kept whole.
            fila.push_back(
                TValor::Texto(std::string_view(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, i)))));
          }
        }
      }
      filas.push_back(std::move(fila));
    }
  });
  if (m) throw Exception("Error al leer " + tabla + ": " + *m);
  return filas;
}
