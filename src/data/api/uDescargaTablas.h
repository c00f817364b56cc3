#pragma once
// Download of a table's rows from the cloud API into the local table of the
// same name, and the general table query that returns them as JSON. Bringing
// a table up to date (stamps compared, download, stamp recorded) is built on
// them in data/api/uActualizarTablas.h.
//
// A download asks for the rows changed since the table's local stamp (all of
// them when it has none), limited to this installation's branch, depot or
// points of sale (FiltroAlcanceTabla) and, for a full download of a movement
// table, to the synchronised period (LimitarPeriodoSincro). Ten busy tables
// are walked in pages ordered by insertedon then id; rows are stored one
// statement per row (the statement of GuardarFilaDesdeJson) in batches of at
// most ten pages.
//
// A page is checked whole when it arrives (a page that is not valid JSON
// fails the download before anything of its batch is stored) and kept as it
// came, gzip-compressed when it came so; when the batch is stored, each page
// is inflated again into one reused buffer and its rows are read straight
// from the text into the bound statement (data/uFilaJsonPlana.h). So memory
// holds the batch's compressed pages and one page's text, never a document
// of the rows.
//
// The local stamp (Modelos.UltimaModificacionDML) moves when the download
// stored rows and was not cancelled; it takes the server's
// "Ultima-Modificacion-DML" header, or, without one, the largest updatedon /
// insertedon text among the stored rows (never the PC clock).
//
// Rows the local database refuses do not hold the stamp back (that would
// download the table again on every pass): their ids are kept in the local
// table FilasRechazadas, reported once (an error line and a code-6 event),
// and on each later download of the table they are asked for again by id and
// stored, up to kIntentosFilaRechazada tries; a row still refused then leaves
// the list with another error line and event. When the ids cannot be kept,
// the stamp stays where it was, as before: no refused row is lost silently.
//
// Log lines name the operator, the routine, the table, the filter (our own
// text), the address and the status; never an answer body or a row's values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class TClienteHttp;

// Rows per page of a paged table, and pages held before a batch is stored.
inline constexpr int32_t kFilasPorPagina = 20000;
inline constexpr int32_t kPaginasPorLote = 10;
// Rows stored in one transaction (the write lock is held for one chunk).
inline constexpr int32_t kFilasPorTramo = 1000;
// Repetitions of one page after a new login (status 401) before giving up.
inline constexpr int32_t kReintentosLogin = 3;

// The parser's message without the fragment of the answer it quotes (from
// " (cerca de" on): log lines and error texts carry no answer content.
std::string SinFragmento(const std::string& mensaje);

// True for the tables requested in pages (name compared in lower case).
bool EsTablaPaginada(const std::string& tabla);

// The scope condition of the table (branch, depot or points of sale), alone
// or joined with `filtro` by "and". Other tables: `filtro` unchanged.
std::string FiltroAlcanceTabla(const std::string& tabla, const std::string& filtro);

// The period condition (insertedon after the start of the synchronised
// period) for the movement tables while SincronizarTodo is off, alone or
// joined with `filtro`. Other tables: `filtro` unchanged.
std::string LimitarPeriodoSincro(const std::string& tabla, const std::string& filtro);

// The query text of one page: "?filter=" + the URL-encoded filter, or ""
// when a table that is not paged has no condition. `desde` (a stamp; "" for
// a full download) selects the rows inserted or updated after it.
std::string ArmarFiltroDescarga(const std::string& tabla, const std::string& desde, int32_t skip, int32_t limite,
                                bool paginada);

// GETs one page (token rule, "Authorization") and returns its body: "[]" for
// an answer under 11 bytes, inflated when "Content-Encoding" says gzip.
// `stampCabecera` receives the "Ultima-Modificacion-DML" header ("" when
// absent). A status other than 200 raises "Unexpected response status code: "
// + status; a transport failure raises the client's text.
std::string PedirPaginaApi(TClienteHttp& cliente, const std::string& tabla, const std::string& consulta,
                           std::string& stampCabecera);

// Tries a refused row gets (one per download of its table), and ids asked
// for in one request of the retry.
inline constexpr int32_t kIntentosFilaRechazada = 5;
inline constexpr size_t kIdsPorPedidoReintento = 200;

// What a download learnt besides its count.
struct TEstadoDescarga {
  bool FilaFallida = false;                 // a row could not be stored
  bool Cancelada = false;                   // CancelarSincro stopped the storing
  std::string MayorStampFilas;              // largest updatedon / insertedon of the stored rows
  std::string StampCabecera;                // first valid "Ultima-Modificacion-DML" header
  std::vector<std::string> IdsRechazados;   // string ids of the rows that could not be stored
  int32_t RechazadasSinId = 0;              // refused rows without a string id
};

// Stores the rows of the batch in order, one statement each, until
// CancelarSincro is set. The table's layout is read once per batch and rows
// are written in chunks of kFilasPorTramo inside one transaction; a row whose
// statement fails is undone alone, logged, and the others go on. Appends each row's string id (quoted, inner quotes
// doubled) to IdsActualizados, joined by ",". Returns the number of rows
// handed to the store (a row whose statement failed counts too). `estado`,
// when given, gathers failures, cancellation and the largest row stamp.
int32_t GuardarFilasYContar(const std::string& tabla, const nlohmann::ordered_json& lote,
                            std::string& CambiosDePrecio, std::string& IdsActualizados,
                            TEstadoDescarga* estado = nullptr);

// The page loop of one table: asks for the rows changed since `desde` ("" for
// all), stores them, and returns the count. `stampServidor` receives the
// stamp to record: the first valid header, else the largest row stamp, else
// "". Raises "Error al descargar: " + error text on a failed page.
int32_t DescargarCambiosTabla(const std::string& tabla, const std::string& desde, std::string& CambiosDePrecio,
                              std::string& IdsActualizados, std::string& stampServidor,
                              TEstadoDescarga* estado = nullptr, int32_t filasPorPagina = kFilasPorPagina);

// True when rows of the table refused by the local database wait for
// another try. Never raises: a failure to read the list is logged and
// answers false.
bool HayFilasRechazadas(const std::string& tabla);

// Keeps the ids of the rows the download could not store (estado.
// IdsRechazados) for a retry and reports the ones not already kept, with the
// refused rows that have no id, once: an error line and a code-6 event.
// False, with an error line, when the ids could not be kept.
bool GuardarFilasRechazadas(const std::string& tabla, const TEstadoDescarga& estado);

// Asks the cloud again for the table's refused rows, by id, and stores them
// as a download does (adding to CambiosDePrecio and IdsActualizados). A row
// stored, or no longer sent by the cloud, leaves the list; a row refused
// again counts one more try, and after kIntentosFilaRechazada tries leaves
// the list with an error line and a code-6 event. A failed request counts a
// try for its rows and is logged. Returns the number of rows stored. Never
// raises.
int32_t ReintentarFilasRechazadas(const std::string& tabla, std::string& CambiosDePrecio,
                                  std::string& IdsActualizados);

// Every row of the table (scope and period limits, plus the condition
// `filtro`, "" for none) as one JSON array. Raises on errors.
nlohmann::ordered_json ObtenerDatosTablaDesdeApiJsonTools(const std::string& tabla, const std::string& filtro);
nlohmann::ordered_json ObtenerTablaCompletaDesdeApi(const std::string& tabla);
