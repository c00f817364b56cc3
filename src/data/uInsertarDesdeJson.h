#pragma once
// The statement that stores a row of any table downloaded from the cloud API
// as JSON: the local table's own columns decide which members are taken.
//
// For each local column (lower-case name, table order) the member of exactly
// that name gives the value, by its JSON kind:
//   - null: "insertedon" / "updatedon" take the current time (FechaAISO);
//     Familias.sfamilia "---"; Productos.sfamilia the first family name of
//     Familias; Clientes.ilistadeprecios '1'; any other null no value;
//   - number: written with up to 15 significant digits and "."; for
//     Productos.rpreciou the price is first compared with the stored one
//     (see CambiosDePrecio);
//   - string: Familias.sfamilia / Productos.sfamilia empty take the default
//     as for null; otherwise the text;
//   - Boolean, object, array, absent: no value.
// Table names are compared in upper case for these cases.
//
// CambiosDePrecio receives one line per product whose downloaded price
// differs from the stored one (a product not stored yet always differs):
// code " - " name, cut to 35 bytes with "..." and padded with blanks to 35
// characters, then the currency symbol and the price right-aligned in
// 11 - decimals characters with the money decimals, then a line feed.
//
// Two forms of the same statement:
//   - ObtenerSQLInsertDesdeJson: SQL text with the values as literals (texts
//     quoted, inner quotes doubled), "INSERT OR REPLACE INTO" or "INSERT
//     INTO". It belongs to the record classes' base TTabla, which does not
//     exist yet; it is a free function with the same arguments until it can
//     move there.
//   - ObtenerInsertDesdeJson: the columns and their values, for statements
//     with bound values. The table download stores rows with
//     GuardarFilaDesdeJson, which uses this form.
//
// The first forms read the column list from the database on every call; the
// forms that take a layout use the one they are given (read once for a whole
// batch of rows). Failures of the list
// ("Error al Cargar Crear Estructura En String List: ...") and those of the
// family lookup reach the caller; a failure of the price check is dropped
// (no line; the column is still written). The timing line names the table,
// the row's id and the number of columns, never the values.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "data/uFilaJsonPlana.h"
#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"
#include "platform/SeguridadHilos.h"

class TConexionDeLlamada;

// The columns a JSON row gives values to, with their values. Literales holds
// the SQL literal of each value (the text form).
struct TInsertDesdeJson {
  TEstructuraPtr Estructura;
  std::vector<const TColumnaLocal*> Columnas;
  std::vector<TValor> Valores;
  std::vector<std::string> Literales;
};

// The members a row of the layout is read for: one per column (lower-case
// name), plus the ones the download itself reads.
struct TLecturaFilas {
  explicit TLecturaFilas(const TEstructuraLocal& estructura);
  TMiembrosBuscados Buscados;
  std::vector<int> SlotColumna;  // by column index
  int Id = -1, CodProducto = -1, Nombre = -1, Insertado = -1, Actualizado = -1;
};

// The bound form: which columns get which values.
TInsertDesdeJson ObtenerInsertDesdeJson(const std::string& tabla, const nlohmann::ordered_json& fila,
                                        std::string& CambiosDePrecio);

// The stored price of a product by its id, read once from its REAL column:
// kSinValorReal as an amount when there is no such row or its price is NULL;
// raises when it cannot be read.
using TPrecioGuardado = std::function<Currency(std::string_view id)>;

// The first family name of Familias (the default family of a product).
using TPrimeraFamilia = std::function<std::string()>;
// The same over a layout read beforehand (`estructura`, the table's layout
// under the caller's name). `precioGuardado` answers the price check; empty:
// ObtenerValorTablaReal. `primeraFamilia` answers the default family; empty:
// ObtenerValorTabla.
TInsertDesdeJson ObtenerInsertDesdeJson(TEstructuraPtr estructura, const std::string& tabla,
                                        const nlohmann::ordered_json& fila, std::string& CambiosDePrecio,
                                        const TPrecioGuardado& precioGuardado = {},
                                        const TPrimeraFamilia& primeraFamilia = {});

// The text form. The table goes in as a quoted identifier, the column names
// too; literals are joined as they are.
void ObtenerSQLInsertDesdeJson(std::string& SQL, const std::string& tabla, const nlohmann::ordered_json& fila,
                               bool reemplazar, std::string& CambiosDePrecio);

// Stores one downloaded row: ObtenerInsertDesdeJson, then the upsert of
// ArmarInsertarOActualizar run with EjecutarQuery (values bound). A local
// column the row does not carry keeps its value, and a local row still
// waiting for its upload is not overwritten. The result is EjecutarQuery's;
// failures of the column list or the family lookup raise.
bool GuardarFilaDesdeJson(const std::string& tabla, const nlohmann::ordered_json& fila,
                          std::string& CambiosDePrecio, std::string& error);

// Stores many downloaded rows of one table with the statement of
// GuardarFilaDesdeJson, in chunks: the layout is read once (when the object
// is made), the statement of a column set is prepared once and bound again
// for each row, the price check reads with one prepared statement, and the
// rows of a chunk share one transaction.
//
// A chunk runs between Comenzar and Confirmar on the connection of the call
// (data/uConexion.h; taken at the first Comenzar and kept), inside
// BEGIN IMMEDIATE, holding BloqueoEscritura: no other writer of the process
// or of another process can get in between, and the lock is free again
// between chunks. A row whose statement fails undoes only itself (SQLite
// undoes a failed statement alone) and the chunk goes on.
//
// A product table that held no rows when the first chunk began (a first
// download) holds only rows of this writer for as long as the database does
// not change between its chunks: the price of a product whose id the writer
// has not stored yet is then known to be missing without reading it.
class TEscritorFilasJson {
 public:
  enum class TResultado {
    Guardada,  // the statement ran
    Fallida,   // the statement failed (logged as EjecutarQuery logs it)
    Repetir,   // the chunk cannot go on: the database was locked or the
               // failure ended the transaction. Nothing of this row is kept
               // (CambiosDePrecio included, when the caller trims it back);
               // the caller closes the chunk and stores the row by itself.
  };

  // Reads the layout; raises as LeerEstructuraEnStringList.
  explicit TEscritorFilasJson(const std::string& tabla);
  ~TEscritorFilasJson();  // an open chunk is rolled back
  TEscritorFilasJson(const TEscritorFilasJson&) = delete;
  TEscritorFilasJson& operator=(const TEscritorFilasJson&) = delete;

  // Opens a chunk: takes the write lock and begins the transaction (a locked
  // database is retried as EjecutarQuery does). False, without the lock and
  // with the reason logged, when the connection or the transaction cannot be
  // had: the caller then stores the rows one by one.
  bool Comenzar();
  // One row inside the open chunk. Raises as GuardarFilaDesdeJson.
  TResultado Guardar(const nlohmann::ordered_json& fila, std::string& CambiosDePrecio);
  // The same for a row read flat with Lectura()'s members: the values are
  // bound straight from it, with no document and no copy of its texts.
  TResultado Guardar(const TFilaPlana& fila, std::string& CambiosDePrecio);
  // The members this writer reads rows for.
  const TLecturaFilas& Lectura() const { return lectura_; }
  // Commits the chunk (a locked commit is retried) and frees the lock. False,
  // with the reason logged, when the chunk's rows are not stored: its
  // transaction had ended, or the commit failed for good (then it is rolled
  // back). False without a line when no chunk was open.
  bool Confirmar();

 private:
  struct TSentencia {
    sqlite3_stmt* st = nullptr;
    std::string texto;
  };
  TSentencia& SentenciaDe(const std::vector<const TColumnaLocal*>& columnas);
  Currency PrecioGuardado(std::string_view id);
  const std::string& PrimeraFamilia();
  void Terminar();
  bool TablaVacia();
  unsigned VersionDatos();
  // The word of the id filter an id falls on, and its bits there.
  struct TMarcaId {
    size_t Palabra = 0;
    uint64_t Bits = 0;
  };
  static TMarcaId MarcaId(std::string_view id);
  void AnotarPropia(const TFilaPlana& fila);

  std::string tabla_;
  std::string tablaMayus_;
  TEstructuraPtr estructura_;
  TLecturaFilas lectura_;
  // Reused from row to row: no allocation once the first rows are stored.
  TFilaPlana plana_;
  std::vector<const TColumnaLocal*> columnas_;
  struct TValorLigado {
    TValor::Tipo Tipo;
    int64_t Entero;
    double Real;
    std::string_view Texto;
  };
  std::vector<TValorLigado> valores_;
  std::string ahora_, familiaFila_;  // texts the values of a row may point to
  std::string lineaSQL_;             // the timing line of the row
  std::unique_ptr<TConexionDeLlamada> llamada_;  // the connection of the call, kept for all chunks
  sqlite3* db_ = nullptr;
  std::unique_lock<TBloqueoRecursivo> bloqueo_;
  std::map<std::vector<const TColumnaLocal*>, TSentencia> sentencias_;
  TSentencia* ultima_ = nullptr;
  const std::vector<const TColumnaLocal*>* ultimaClave_ = nullptr;
  sqlite3_stmt* precio_ = nullptr;
  // The default family, read once per chunk: Familias cannot change while
  // the chunk holds the write lock and its transaction.
  std::optional<std::string> familia_;
  // Whether every row of the table was stored by this writer, the database's
  // data version after the last commit, and the ids stored: a Bloom filter
  // (an id not in it was surely not stored), allocated when first needed.
  bool soloPropias_ = false, primerTramo_ = true;
  unsigned version_ = 0;
  std::vector<uint64_t> propias_;
  std::string_view idFila_;  // the text id of the row being stored, and its mark
  TMarcaId marcaFila_;
};

// One line of CambiosDePrecio: code and name in 35 characters, then the
// currency symbol and the price with the configured decimals (0 to 4) right
// in 11 characters less those decimals.
std::string LineaCambioDePrecio(const std::string& codigo, const std::string& nombre, Currency precio);
// The same line appended to `destino`.
void AnexarLineaCambioDePrecio(std::string& destino, std::string_view codigo, std::string_view nombre, Currency precio);
