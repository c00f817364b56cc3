#pragma once
// The product list's logic, headless: the list query and its filters, the
// in-memory search, the bulk percentage of the kind-9 promotion, the bulk
// changes of the selected products (active flag, family, "RG 5329/23"), the
// family save, the catalogue export query and the two scale files.
//
// The form (catalogue/screens/uFormListProductos.h) shows the result table
// and calls these. Every value a condition compares with is bound.
#include <optional>
#include <string>
#include <vector>

#include "data/uRegistroGenerico.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"

// ---------------------------------------------------------------------------
// The list query.

// The optional columns of the local product table, as the working copy
// shows them. The three label columns count only when the working copy's
// current row holds a value (the list takes the column or the constant for
// the whole list).
struct TColumnasProductos {
  bool UMX = false;  // rCantidadUMX and sUnidadUMX
  bool Oferta = false, RG532923 = false, Color = false;
  bool DiasVencimiento = false, DiasConsumoPreferente = false, FechaEnvasado = false;
};
TColumnasProductos ColumnasDeCopia(const TDataSet& copia);

// The state of the list's filters. An empty optional is a switch that is
// off (or, for family and supplier, a combo with nothing loaded).
struct TModificados {
  int N = 1;
  bool Horas = false;  // "Horas"; else "Días"
  bool Con = true;     // "Con"; else "Sin"
};
struct TFiltrosProductos {
  std::optional<std::string> idFamilia, idProveedor;
  bool ConFaltantes = false, SoloActivos = false, SoloFraccionables = false, SoloOferta = false;
  std::optional<int> HorasConMovimientos;  // "Con movimientos en los últimas" N "horas"
  std::optional<int> DiasSinVentas;        // "Sin ventas en los últimos" N "días"
  std::optional<TModificados> Modificados;
  std::string Busqueda;  // the search text
  int ListaPrecios = 1;  // 1 to 9
  bool SincronizacionActiva = true;  // "modificaciones" compares UpdatedOn, else fModificacion
  std::string Ahora;     // ISO UTC moment the limits count back from; "" = now
};

// The price column of list n: rPrecioU for 1 (or out of range), rPrecioU<n>.
std::string ColumnaListaPrecios(int lista);
// The largest percentage of an active kind-9 promotion for one unit of a
// bulk on every day; 0 when there is none (or the lookup fails, logged).
double PorcentajeBulto();
// The list's SELECT with its conditions, ordered by the code as a number.
TSentenciaSQL ConsultaListProductos(const TFiltrosProductos& f, const TColumnasProductos& c, double porcentajeBulto);
// The catalogue export's SELECT: products with family and supplier, the
// list's filters but "en Oferta" and "Sin ventas"; "modificaciones" always
// on UpdatedOn, in hours, "Con".
TSentenciaSQL ConsultaExportarProductos(const TFiltrosProductos& f);

// The in-memory search: Codigo, EAN, EAN2, Nombre or Familia contains the
// text, ignoring letter case. Built once per text; the fields are found on
// the first row tested.
class TBusquedaProductos {
 public:
  explicit TBusquedaProductos(const std::string& texto);
  bool operator()(const TDataSet& fila);

 private:
  std::string texto_;  // lower case
  std::vector<int> campos_;
  bool resuelto_ = false;
};
// Applies the search to the result table (no filter for an empty text).
void AplicarBusquedaProductos(TkbmMemTable& resultado, const std::string& texto);

// ---------------------------------------------------------------------------
// Bulk changes of the selected products.

enum class TOpcionCambio { Activo, Familias, RG532923 };
// The question before the change ("¿Confirma INACTIVAR 2 Productos?").
std::string PreguntaCambioValores(TOpcionCambio opcion, bool activar, int n);
// The ids of the shown rows whose Seleccionado is 1, in list order; the
// result's current row and filter are kept.
std::vector<std::string> IdsSeleccionados(TkbmMemTable& resultado);

struct TResultadoCambio {
  int Cambiados = 0;
  std::vector<std::string> Errores;  // one text per refusal, "" none
};
// Sets `valor` ('T'/'F', or the family id) into the option's column of the
// products. Local sync kinds: one statement over every id, with UpdatedOn
// NULL (waits for upload) and fModificacion stamped; any failure writes
// nothing. Kind 1: row by row through the cloud, each refusal named by the
// product's code. The working copy takes what was stored (its filter state
// is kept); an id it lacks is still written.
TResultadoCambio CambiarValoresProductos(TOpcionCambio opcion, const std::string& valor,
                                         const std::vector<std::string>& ids, TkbmMemTable& copia);

// ---------------------------------------------------------------------------
// Families.

// Stores the family at the table's current row: AgregarRegistro for a new
// one (bActivo 'T'), ActualizarRegistro for an edited one. The error text
// shown is "Error guardando la Familia: " + "\n" + the writer's text.
bool GuardarFamilia(TkbmMemTable& familias, bool nueva, std::string& error);
// Null fields of the family at the current row filled before editing: an
// empty name, bFavorito 'F', bActivo 'T'.
void CompletarFamilia(TkbmMemTable& familias);

// ---------------------------------------------------------------------------
// Scale files of the shown selected rows.

struct TFilaBalanza {
  std::string Familia, Codigo, Nombre, EAN;
  double Precio = 0;
  bool Fraccionado = false;
};
// The shown rows whose Seleccionado is 1, in list order.
std::vector<TFilaBalanza> FilasBalanza(TkbmMemTable& resultado);
// "balanza.csv": the header and one line per row, "," between fields under
// a "." decimal separator and ";" under ","; a separator inside a field
// becomes a blank, as does a line break. Every line ends in LF.
std::string TextoBalanzaCSV(const std::vector<TFilaBalanza>& filas, char separadorDecimal);
// "balanza.txt": 161 characters and a LF per row; a name over 100 bytes is
// cut on a character boundary; tabs and line breaks become blanks.
std::string TextoBalanzaTXT(const std::vector<TFilaBalanza>& filas, char separadorDecimal);
// Writes the text as it is (UTF-8, no byte-order mark); raises on failure.
void GuardarTextoBalanza(const std::string& archivo, const std::string& texto);
