#pragma once
// One-value lookups: each builds one SELECT, reads the first column of the
// first row (or of every row) and answers it as text, integer or real, with a
// fixed value when there is no row or the value is NULL.
//
// Column, table and condition are SQL written by the program (the condition
// without the word WHERE; the lookup puts "WHERE " in front of a non-empty
// one). Values from users and peers go in `parametros`, bound to the
// condition's ":nombre" or "?" markers, never spliced into it.
//
// Any thread may call them; they take no lock and use the connection of the
// call (data/uConexion.h). A locked database is retried every 50 ms up to
// MaximoIntentosBloqueo() attempts; every other failure raises the lookup's
// prefix followed by the message (a connection that cannot be opened raises
// its own text). Nothing is logged: the caller decides how to report.
#include <cstdint>
#include <functional>
#include <string>

#include "data/uEjecutarQuery.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

class TSQLite3Connection;

// Returned by ObtenerValorTablaInt for no row or NULL; callers compare
// against it. ObtenerValorTablaReal gives the same number as a real.
inline constexpr int32_t kSinValorEntero = -99999999;
inline constexpr double kSinValorReal = -99999999.0;

// "SELECT <columna> FROM <tabla> <WHERE condicion>". The first value as text;
// "" for no row or NULL. For the table FAMILIAS (any case) that does not
// exist, "" without running the query. Raises "Error al obtener valor tabla
// desde FS: " + message.
std::string ObtenerValorTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                              const TParametrosSQL& parametros = {});

// The first value as a 32-bit integer (range-checked); kSinValorEntero for no
// row or NULL. Raises "Error valor tabla int desde FS: " + message.
int32_t ObtenerValorTablaInt(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros = {});

// The first value as a real; kSinValorReal for no row or NULL. Raises "Error
// obtener valor tabla real desde FS: " + message.
double ObtenerValorTablaReal(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros = {});

// "SELECT max(<columna>) ..." plus one: the next number (1 for an empty table
// or an all-NULL column). Raises "Error al maxvalortabla desde FS: " +
// message, also when the next number does not fit in 32 bits.
int32_t ObtenerMaxValorTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros = {});

// The first value of a complete statement as text ("" for no row or NULL);
// used for statements whose one result is a JSON document. Raises "Error al
// obtener query desde FS: " + message.
std::string ObtenerResultadoQuery(const std::string& sql, const TParametrosSQL& parametros = {});

// Name and price of the product whose sEAN, sEAN2 ... sEAN5 or sCodProducto
// equals the code (bound as a value in all six places; deleted rows count
// too), the price read once from its REAL column. True when found; False
// with "NO ENCONTRADO" and 0 otherwise. Runs on
// `conexion` when given (the price-checker server keeps its own), else on the
// connection of the call. Raises "Error valor tabla desde FS: " + message.
bool ObtenerPrecioPorCodigo(const std::string& codigo, std::string& sNombre, Currency& rPrecioU,
                            TSQLite3Connection* conexion = nullptr);

// The rates of Impuestos (condition applied), highest first, each as "0.00"
// with the program's decimal separator and followed by "|"; "" when none.
// When the table is missing it is first created and filled from the cloud
// model (see below). Raises "Error tabla impuestos desde FS: " + message.
std::string CargarPorcentajesImpuestos(const std::string& condicion, const TParametrosSQL& parametros = {});

// Every non-NULL value of "SELECT <columna> FROM <tabla> <WHERE condicion>",
// each followed by "|"; "ORDER BY <columna> ASC" is added unless the column
// expression contains "DISTINCT(" (case-sensitive). A missing table is first
// created and filled from the cloud model. Raises "Error al obtener tipos
// tabla desde FS: " + message.
std::string CargarTiposTabla(const std::string& columna, const std::string& tabla, const std::string& condicion,
                             const TParametrosSQL& parametros = {});

// The two steps that build a missing local table from the cloud model
// (EnlacesDatos.CreaTablaDesdeApi and CargarTablaDesdeApi, installed at
// start-up): nothing when unset; what they raise reaches the caller. A lookup
// that needed the table raises it again behind its own prefix.
void PasoCreaTablaDesdeApi(const std::string& tabla);
void PasoCargarTablaDesdeApi(const std::string& tabla);

// Raised by the creation step when the cloud answers that it has no model for
// the table (nothing is created): whether that is a failure is the caller's
// to say, so the step itself logs no error for it.
class ETablaSinModelo : public Exception {
 public:
  using Exception::Exception;
};
