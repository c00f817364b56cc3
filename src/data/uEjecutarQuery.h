#pragma once
// The statement and query runners every subsystem goes through.
//
//   EjecutarQuery            one data-changing text (one or several
//                            statements), committed as one unit, under the
//                            process-wide write lock
//   CargarQueryDesdeFS       a query into an in-memory table, or opened in
//                            the caller's query object
//   ActualizarRegistroDesdeFS the stored row put back into a data set row
//   CopiarDatasetEnMemoria   a data set's layout (and rows) into an
//                            in-memory table
//   EsperarDataSetLibre      waits while a data set is being opened
//
// Each call takes its connection by the rule of TConexionDeLlamada
// (data/uConexion.h): the shared connection on the main thread after login,
// a private connection opened and closed for the call otherwise. A call that
// meets a locked database ("database is locked") waits 50 ms and tries again,
// up to MaximoIntentosBloqueo() attempts.
//
// Logging: no line written here carries SQL text or row values; a failure is
// logged with the routine, the table (or key) and SQLite's message. The error
// texts handed back to callers may carry the statement (EjecutarQuery's
// does): callers show or compare them but must not log them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

class TSQLQuery;
class TkbmMemTable;
class TConexionDeLlamada;

// ---------------------------------------------------------------------------
// The locked-database retry shared by the runners, the one-value lookups and
// the local table checks.

// Pause between two attempts that found the database locked.
inline constexpr int kPausaBloqueoMs = 50;
// Default bound: 600 attempts, about 30 s of pauses.
inline constexpr int kMaximoIntentosBloqueoPorDefecto = 600;

// Process-wide bound of attempts of the retry (at least 1). The first form
// of CargarQueryDesdeFS keeps its own bound of 49 attempts.
int MaximoIntentosBloqueo();
void EstablecerMaximoIntentosBloqueo(int maximo);

// EsBaseBloqueada, the test of a locked-database message, is declared in
// data/uConexion.h: the connections retry the same way.

// Runs `intento` until it succeeds. When it throws, `alFallar` (may be empty)
// receives the message; a locked database is tried again after 50 ms, up to
// MaximoIntentosBloqueo() attempts in all; any other failure, or the last
// allowed attempt, ends the cycle. Returns the message of the failure that
// ended it, or nothing on success. Never throws.
std::optional<std::string> EjecutarConReintentos(const std::function<void()>& intento,
                                                 const std::function<void(const std::string&)>& alFallar = {});

// The connection of a call (data/uConexion.h) for a routine that goes on
// without one: null when it cannot be opened, with the failure's text in
// `errorConexion` and the line "No se puede conectar a la BD: " in the time
// log. The statements then fail with that text.
std::unique_ptr<TConexionDeLlamada> ConexionDeLlamadaOError(std::string& errorConexion);

// Runs one statement straight on the call's connection (outside the
// transaction object), retrying a locked database, then commits the shared
// transaction when one is open (a commit that meets a lock is repeated
// alone). Raises the message of the failure that ends the retry.
void EjecutarDirectoConReintentos(TConexionDeLlamada& llamada, const std::string& sql);

// ---------------------------------------------------------------------------
// Bound parameters.

// One value to bind: by name (":nombre", "@nombre", "$nombre" or without the
// prefix) or by position among the "?" of the text (1 = the first "?").
struct TParametroSQL {
  TParametroSQL(std::string nombre, TValor valor) : Nombre(std::move(nombre)), Valor(std::move(valor)) {}
  TParametroSQL(int posicion, TValor valor) : Posicion(posicion), Valor(std::move(valor)) {}

  std::string Nombre;
  int Posicion = 0;  // used when Nombre is empty
  TValor Valor;
};
using TParametrosSQL = std::vector<TParametroSQL>;

// Sets the query's parameters from the list. A name or position the text
// does not have throws Exception.
void AsignarParametros(TSQLQuery& query, const TParametrosSQL& parametros);

// ---------------------------------------------------------------------------
// Runners.

// Runs the data-changing text and commits it. `tabla` names the table the
// statement writes; it is used only in the log. A text of several statements
// runs inside one transaction and is committed once: a failure of any of them
// undoes them all, and a locked database repeats them all.
//
// True when everything ran and was committed. On failure: False, the error
// text is "Error al Ejecutar Query: " + sql + "\n" + "Error Query: " +
// SQLite's message (or the connection failure's text), except for "cannot
// commit - no transaction is active", which leaves it empty. Each failed
// attempt writes its message into `error`; success does not clear it. Never
// throws. Holds BloqueoEscritura for the whole call.
bool EjecutarQuery(const std::string& tabla, const std::string& sql, std::string& error);
// The same with bound values.
bool EjecutarQuery(const std::string& tabla, const std::string& sql, const TParametrosSQL& parametros,
                   std::string& error);

// Loads the result of the query into the in-memory table (its layout and all
// its rows, by CopiarDatasetEnMemoria). A failed attempt of any kind is made
// again after 50 ms, 49 attempts in all; then the failure is logged and the
// call returns: the table keeps what the copy left in it. Never throws and
// takes no lock.
void CargarQueryDesdeFS(const std::string& sql, TkbmMemTable& tabla);
void CargarQueryDesdeFS(const std::string& sql, const TParametrosSQL& parametros, TkbmMemTable& tabla);

// Opens the query in the caller's query object, on the connection of the
// call, with the locked-database retry. The caller's SQL text is replaced
// when it differs from `sql` (so values bound beforehand to the same text
// stay). On success the query is open on its first row with all its rows
// loaded. When the call used a private connection, that connection is closed
// before the call returns and the query is left unbound from it (its rows
// stay readable; opening it again needs a new binding). On failure the
// failure is logged and the query is closed. Never throws.
void CargarQueryDesdeFS(const std::string& sql, TSQLQuery& query);

// Reads the row of `tabla` whose id is `id` (bound, never spliced) and, when
// there is one and the data set has a current row, copies into each field of
// that row the same-named column of the stored row and posts it; a failure
// of that copy is logged and the edit cancelled, and the call succeeds. A row
// not found changes nothing. A failure that ends the retry is logged and
// raised as "Error al actualizar registro desde FS: " + message.
void ActualizarRegistroDesdeFS(const std::string& tabla, const std::string& id, TDataSet& dataset);

// True at once when the data set is open or closed; while it is being opened,
// checks up to 100 times, 50 ms apart, and answers True as soon as it is not;
// False when it never left that state or the check failed.
bool EsperarDataSetLibre(TDataSet& dataset);

// Gives the in-memory table the source's layout (text and memo columns as
// text of 256, other kinds as they are) and, when `copiarFilas`, all the
// source's visible rows with whole values (texts are never cut). A value that
// does not convert to its column's kind stays NULL; a row that cannot be
// posted is skipped. After copying: the source is back on its row, the index
// "ixdID" is added when there is an "id" column and the indexes are rebuilt.
// Returns the number of rows that could not be copied (0 when none or when no
// rows were asked for); when any, a log line gives the count. Failures to
// build the layout raise.
int CopiarDatasetEnMemoria(TkbmMemTable& tabla, TDataSet& origen, bool copiarFilas);
