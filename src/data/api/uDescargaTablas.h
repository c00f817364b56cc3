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
// Log lines name the operator, the routine, the table, the filter (our own
// text), the address and the status; never an answer body or a row's values.
#include <cstdint>
#include <string>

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

// What a download learnt besides its count.
struct TEstadoDescarga {
  bool FilaFallida = false;     // a row could not be stored
  bool Cancelada = false;       // CancelarSincro stopped the storing
  std::string MayorStampFilas;  // largest updatedon / insertedon of the stored rows
  std::string StampCabecera;    // first valid "Ultima-Modificacion-DML" header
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

// Every row of the table (scope and period limits, plus the condition
// `filtro`, "" for none) as one JSON array. Raises on errors.
nlohmann::ordered_json ObtenerDatosTablaDesdeApiJsonTools(const std::string& tabla, const std::string& filtro);
nlohmann::ordered_json ObtenerTablaCompletaDesdeApi(const std::string& tabla);
