#pragma once
// The product editor's logic, headless: the edited row, the live
// computations between cost, margin and price, the rules that follow the
// product type, the checks of "GUARDAR", the store step (by the table's sync
// kind, through AgregarRegistro / ActualizarRegistro), the recipe, optional
// and additional lines of Productosextendido with their search, and the price
// push to the online store. The form (catalogue/screens/uFormNuevoProducto.h)
// shows a TProductoEditado and calls these.
//
// Every statement binds its values; table and column names are the schema's.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "orders/uTiendaNube.h"
#include "platform/Currency.h"
#include "platform/TkbmMemTable.h"

// ---------------------------------------------------------------------------
// Product types: the "Tipo:" list, position by position.
struct TTipoProducto {
  const char* Caption;
  const char* Codigo;
};
inline constexpr std::array<TTipoProducto, 5> kTiposProducto = {{
    {"Producto", "P"},
    {"Servicio", "S"},
    {"Insumo", "I"},
    {"Receta", "R"},
    {"Rubro", "U"},
}};
enum TIndiceTipo : int { tpProducto = 0, tpServicio = 1, tpInsumo = 2, tpReceta = 3, tpRubro = 4 };
// The list position of a stored code (compared in upper case); any other
// code is "Producto".
int IndiceTipoProducto(const std::string& codigo);
// The code of a list position ("P" for one out of range).
std::string CodigoTipoProducto(int indice);

// ---------------------------------------------------------------------------
// Cost, margin and price.

// "Precio" from cost and margin: (margin / 100 + 1) x cost rounded to 2
// decimals; nothing (the price keeps its value) unless both that price and
// the cost are above 0.
std::optional<Currency> PrecioDesdeCosto(Currency costo, double margen);
// The margin from "Precio" (price 1, whichever price changed): (price - c) /
// c x 100 rounded to 2 decimals, c the cost, or the price when the cost is
// 0, or 1 when both are 0; shown as 0 when below 0.
double MargenDesdePrecio(Currency costo, Currency precio);

// ---------------------------------------------------------------------------
// Type rules.
struct TReglasTipo {
  bool GrupoHabilitado = true;     // supplier, taxes, barcodes, cost, margin, prices, stock...
  std::string CaptionImpInterno;   // "Impuesto Interno $" or "Impuesto Interno %"
  int DecimalesImpInterno = 2;
  bool Receta = false, Opcionales = false, Adicionales = false;  // the line tabs shown
};
TReglasTipo ReglasTipoProducto(int indice, bool nuevo, int decimalesMoneda);

// ---------------------------------------------------------------------------
// The edited row: what the fields hold, column by column. Optional columns
// the caller's dataset lacks are left alone on writing.
struct TProductoEditado {
  std::string id;
  int Tipo = tpProducto;
  std::string sUrlImage1, sNombre, sPromocion, sCodProducto, sCodProveedor;
  std::array<std::string, 5> sEAN{};  // sEAN, sEAN2 ... sEAN5
  std::string sPLUText;
  std::string idFamilia, idProveedor;  // "" when none is selected
  double rCostoU = 0, rMargenGanancia = 0;
  std::array<double, 9> rPrecioU{};  // rPrecioU, rPrecioU2 ... rPrecioU9
  double rTopeDescuento = 100;
  std::string TasaIVA;  // the selected entry of the rate list ("" when none)
  bool bIVAExento = false;
  double rValorImpInterno = 0, rPorcDGR = 0;
  int rStockMinimo = 0, iDiasDeStock = 0, iPuntosFidelizacion = 0;
  double rCantUnidadesPorBulto = 0;
  std::optional<int> iCantidadOpcionales = 0, iCantMinimaOpcionales = 0, iCantMaximaOpcionales = 0;
  bool bActivo = true, bEsFraccionado = true, bPublicarWeb = true, bOferta = false, bRG532923 = false;
  bool bMostrarEnKiosco = false, bImprimirFechaEnvasado = false;
  int iDiasVencimiento = 0, iDiasConsumoPreferente = 0;
  int iTag = 0, iTag2 = 0;  // printer numbers; -1 when no entry is selected
  std::string sUnidadUMX;   // "" when no unit is selected
  int rCantidadUMX = 0;
  std::string sAgruparPor;
  bool bFavorito = false;
  std::string sColor = "#FFFFFF";
  std::string sOperadorCreacion, sOperadorModificacion, fCreacion, fModificacion;
};

// The rate as the VAT list writes its entries: the locale's decimal mark,
// no trailing zeros ("21", "10,5" in es_AR); "" for NULL.
std::string TextoTasaIVA(std::optional<double> tasa);
// The rate list: the active, live taxes' rates, highest first.
std::vector<std::string> CargarTasasIVA();
// The family and supplier lists: id and caption, live rows (suppliers:
// active ones) by caption.
struct TOpcionCatalogo {
  std::string id, Texto;
};
std::vector<TOpcionCatalogo> CargarFamilias();
std::vector<TOpcionCatalogo> CargarProveedores();
// The product at the dataset's current row.
TProductoEditado LeerProductoEditado(const TDataSet& fila);
// The code proposed for a new product: the largest integer code of the live
// products plus 1; "" when there is none (or the lookup fails).
std::string ProponerCodigoProducto();

// What the checks of "GUARDAR" see besides the row.
struct TContextoGuardar {
  std::string idEnEdicion;  // "" for a new product
  bool NoRepetirCodigos = true;
  bool UsarGetin = false;
  // The Yes/No questions: true to go on. Empty: go on.
  std::function<bool(const std::string& titulo, const std::string& texto)> Confirmar;
};
enum class TResultadoVerificacion { Aceptado, Rechazado, Cancelado };
struct TVerificacion {
  TResultadoVerificacion Resultado = TResultadoVerificacion::Aceptado;
  std::string Mensaje;  // the notice of a refused check
  std::string Foco;     // the field that takes the focus ("edtCodigo"), or ""
};
// The checks in their order; trims code and description first. Passing
// them leaves the row as it is stored.
TVerificacion VerificarGuardar(TProductoEditado& p, const TContextoGuardar& ctx);
// "ELIMINAR" confirmed: code "1" and description "Producto Eliminado" when
// empty (after trimming).
void PrepararEliminacion(TProductoEditado& p);

// ---------------------------------------------------------------------------
// The store step.
struct TResultadoGuardarProducto {
  bool Guardado = false;
  std::string Error;       // the writer's text when refused
  bool Favorito = false;   // the row stored is a favourite: the quick buttons follow
};
// Writes the row into the caller's products table and stores it: a new row
// appended and stored with AgregarRegistro, an existing one (located by id
// whatever filter the caller has on) changed and stored with
// ActualizarRegistro; `eliminar` soft-deletes it. A refused store puts the
// caller's row back as it was before (an appended one is removed), so the
// working copy never holds what the database does not. An edited product is
// then pushed to the online store (EnviarPrecioTiendaNube) when the
// integration is set. The caller's filter state is kept.
TResultadoGuardarProducto GuardarProductoEditado(TkbmMemTable& productos, const TProductoEditado& p, bool nuevo,
                                                 bool eliminar);
// Number of live, active optional and additional lines of the product.
int ContarOpcionales(const std::string& idProducto);

// ---------------------------------------------------------------------------
// Recipe, optional and additional lines.
enum TTipoExtendido : int { teReceta = 0, teOpcionales = 1, teAdicionales = 2 };
inline constexpr std::array<const char*, 3> kCodigosExtendido = {"R", "O", "A"};
inline constexpr std::array<const char*, 3> kErroresExtendido = {
    "Error guardando el Insumo de la Receta: ", "Error guardando el Insumo de Opcionales: ",
    "Error guardando el Insumo de Adicionales: "};

// A search text read once: the quantity of a "n*" prefix (1 without one or
// when it reads 0 or no number) and the text searched (at most 99
// characters after the "*").
struct TBusquedaLinea {
  double Cantidad = 1;
  std::string Texto;
};
TBusquedaLinea InterpretarBusquedaLinea(const std::string& texto);
// Whether a product row matches the search text as the sale screen's text
// search does (every word in the name, the code, a barcode; active and live
// products; "*" at either end: codes only), never a service.
bool ProductoPasaBusquedaLinea(const TDataSet& producto, const std::string& texto);

enum class TResultadoLinea { Agregada, Repetida, Ninguna };

class TLineasProducto {
 public:
  // `extendido`: the main window's working copy of Productosextendido (the
  // sale screen reads it), opened when needed; may be null.
  TLineasProducto(std::string idProducto, TkbmMemTable* extendido);

  // The three grid tables (bActivo, id, idProducto, sNombre, rCantidad).
  std::array<TkbmMemTable, 3> Grillas;
  // The search's own copy of the products (never the caller's table).
  TkbmMemTable Productos;

  // Copies the caller's rows (all of them, whatever its filter).
  void CopiarProductos(TkbmMemTable& origen);
  // Fills the grid of the kind from the database.
  void Cargar(int tipo);
  void CargarTodas();

  // Filters the copy by the search text; the id of the current match ("" for
  // none), on the row whose code equals the text when there is one.
  std::string Buscar(const std::string& texto);
  void LimpiarBusqueda();

  // Adds a line for the product to the kind's tab, stored at once with
  // AgregarRegistroLocal; Repetida when the tab already lists it. A refused
  // store reports through `error` and the line stays.
  TResultadoLinea Agregar(int tipo, const std::string& idProducto, const std::string& nombre, double cantidad,
                          std::string& error);
  // The grid row `fila` (0-based, visible) of the kind after an edit: the
  // working copy's row follows and is stored when the quantity or the flag
  // changed (Ninguna when nothing differed). Errors through `error`.
  TResultadoLinea CambiarLinea(int tipo, int fila, std::string& error);

  const std::string& IdProducto() const { return idProducto_; }
  void SetIdProducto(std::string id) { idProducto_ = std::move(id); }

 private:
  std::string idProducto_;
  TkbmMemTable* extendido_;
  TkbmMemTable propia_;  // stands in for the working copy when there is none
};

// ---------------------------------------------------------------------------
// Online-store price push, to the destination of the store's feeds
// (TDestinoTiendaNube, DestinoTiendaNube and the price column
// ColumnaPrecioTiendaNube in orders/uTiendaNube.h).
// Sets the price of every variant whose "sku" equals the SKU exactly. Never
// raises; failures are logged "Exception de Orders Tienda Nube: " + text.
void ActualizarPrecioTiendaNube(const TDestinoTiendaNube& d, const std::string& sku, double precio);
// Sends one changed variant back ([variant]). Never raises; logged likewise.
void ActualizarVarianteTiendaNube(const TDestinoTiendaNube& d, const nlohmann::ordered_json& producto,
                                  const nlohmann::ordered_json& variante);
// ActualizarPrecioTiendaNube on a worker thread that frees itself
// (TThread::EsperarLiberados waits for it), 15 s to connect, 60 s in all.
void EnviarPrecioTiendaNube(const TDestinoTiendaNube& d, const std::string& sku, double precio);
