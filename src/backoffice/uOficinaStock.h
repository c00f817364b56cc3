#pragma once
// The stock movements tab without widgets: the movements of a period
// (MovStock) and the lines the selected one has at this point of sale's
// depot, which commands the selected movement allows, the creation of a
// movement, a transfer or a replenishment request, applying, receiving and
// annulling, adding lines one product at a time or in bulk (suggestions,
// a spreadsheet), a quantity typed in the lines grid and the movement's
// information labels.
//
// Stock is never written here: applying, receiving and annulling change the
// movement's state and the stock recalculation counts the lines of applied,
// not annulled movements at the depot each line names.
//
// Applying is one transaction (the flag and a transfer's destination
// copies); a bulk fill writes all its lines in one transaction and reloads
// the lines once. Every value is bound.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/uOficinaGrillas.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

class TVentaEnCurso;

inline constexpr const char* kSinLineasParaAplicar =
    "Por favor verifique que haya al menos un item en el listado de productos antes de aplicar el movimiento de "
    "stock.";
inline constexpr const char* kErrorGuardandoMovimiento = "Error guardando el Movimiento: \n";
inline constexpr const char* kErrorConfirmandoRecepcion = "Error Confirmando recepcion de stock: \n";
inline constexpr const char* kErrorAnulandoMovimiento = "Error anulando movimiento de stock: \n";
inline constexpr const char* kCaptionAplicar = "A&plicar Movimiento";
inline constexpr const char* kCaptionGuardarPedido = "Guardar Pedido de Reposicion";
inline constexpr const char* kPreguntaMasDe50 = "Hay mas de 50 productos sugeridos ¿Confirma realizar la carga?";

// Which commands of the tab the selected movement allows.
struct TAccionesMovStock {
  bool Anular = false, Exportar = false, ExportarDetalle = false, Aplicar = false, Info = false;
  bool RecibirVisible = false, RecibirHabilitado = false;
  bool Sugeridos = false, PedidoReposicion = false, ImprimirRemito = false;
  // The lines may be typed and products added; "Importar" follows it.
  bool Editable = false;
  std::string CaptionAplicar = kCaptionAplicar;
};

// The kinds of movement the tab creates.
enum class TClaseMovStock { Ordinario, Transferencia, Pedido };

// A movement to create, as its dialog answered.
struct TNuevoMovStock {
  TClaseMovStock Clase = TClaseMovStock::Ordinario;
  std::string idTipoMovStock;  // ordinary: the chosen type ("" none)
  std::string idDepDestino;    // transfer: the chosen depot ("" none)
  std::string sObservacion;
};

// What a new movement of the kind is given before its dialog opens: its
// number (after the highest of every local movement, 1 on an empty table),
// and for a transfer or request its type (below data version 6 only the
// name "Transferencia" / "Pedido de reposicion" and no id).
struct TValoresNuevoMovStock {
  int64_t Numero = 1;
  std::string idTipoMovStock, sTipoMovStock;
};
TValoresNuevoMovStock ValoresNuevoMovStock(TClaseMovStock clase);
// The ordinary types (iTipo 0, live) by name: (id, name).
std::vector<std::pair<std::string, std::string>> TiposMovStockOrdinarios();
// The depots a transfer may go to: live, not this one, by description:
// (idDeposito, description).
std::vector<std::pair<std::string, std::string>> DepositosDestino();
// Live depots.
int32_t CantidadDepositos();

// The row colours of the list: annulled struck out, not applied bold (bold
// wins), a transfer green when it comes here, red otherwise.
TEstiloFila EstiloFilaMovStock(const std::string& bAplicado, const std::string& bAnulado, int64_t idDepOrigen,
                               int64_t idDepDestino);

// The entry's text read as "<quantity>*<search>": a quantity that reads as
// a number other than 0 (kept to four decimals) with at most 99 characters
// after the "*"; otherwise 1 and the whole text.
struct TEntradaMovStock {
  Currency Cantidad = Currency::FromInt(1);
  std::string Busqueda;
};
TEntradaMovStock LeerEntradaMovStock(const std::string& texto);

// The product the entry's text finds in the sale screen's product table
// (the sale screen's own lookup: barcodes, code, scale labels, text), the
// table left on it, and the quantity to add: the prefix's, or a scale
// label's weight (times 1000, as whole units, for a product not sold by
// weight). No product: idProducto "".
struct TProductoMovStock {
  std::string idProducto;
  Currency Cantidad = Currency::FromInt(1);
};
TProductoMovStock BuscarProductoMovStock(TVentaEnCurso& venta, const std::string& texto);

// A line to add: a product and its quantity.
struct TLineaMovStock {
  std::string idProducto;
  Currency Cantidad;
};

// The lines a spreadsheet names: the first sheet's header row marks the
// code column ("codigo", "*codigo", "* codigo") and the quantity column
// ("Stock", "Cantidad", "Stock_Físico"), case ignored, the rightmost winning;
// then one product per row until a blank code. Codes are found in
// `productos` by sCodProducto, case ignored; codes not found are skipped;
// a quantity in a text cell is read as an amount (LeerImporte: "1.234,56"
// and "1,234.56" alike); rows whose quantity is not a number are skipped and
// counted.
struct TImportacionMovStock {
  std::vector<TLineaMovStock> Lineas;
  int32_t SinCantidad = 0;
};
// Raises "No se encontro la columna "Codigo" y/o "Cantidad" en la planilla. "
// + file when a column is missing, and LeerPlanilla's reasons.
TImportacionMovStock LeerImportacionMovStock(const std::string& archivo, TDataSet& productos);
// The closing notice of an import that skipped rows ("" when none).
std::string AvisoSinCantidad(int32_t filas);

class TOficinaStock {
 public:
  TOficinaStock();

  // Filter panel gbFiltroMovStock.
  TDateTime Desde = 0, Hasta = 0;
  bool FiltrarEstado = false;
  bool SoloPendientes = true;  // "Pendientes" / "Aplicados"
  bool FiltrarTipo = false;
  std::string idTipoMovStock;
  std::string Busqueda;
  std::string CampoBusqueda = "sTipoMovStock";

  TkbmMemTable sqlqyMovStock, sqlqyMovStockItems;

  // The statement of the list (exposed for the tests).
  std::string SqlMovStock(TParametrosSQL& parametros) const;
  // Reloads the list, stands on its newest movement and loads its lines.
  void CargarMovStock();
  // The lines of the selected movement at this depot (closed without one).
  // Each call counts in CargasLineas.
  void CargarLineas();
  int CargasLineas = 0;
  // The commands the selected movement allows.
  TAccionesMovStock Acciones() const;

  // Whether lines may be added to the selected movement: its bAplicado and
  // bAnulado exactly "F".
  bool Pendiente() const;
  std::string IdSeleccionado() const;

  // Inserts a new movement (pending, empty). Raises
  // kErrorGuardandoMovimiento + cause (a transfer without destination among
  // them); nothing is written then. Answers the new id.
  std::string CrearMovStock(const TNuevoMovStock& nuevo);

  // Why the selected movement cannot be applied: kSinLineasParaAplicar when
  // no line is shown; "" when it can.
  std::string AvisoAplicar() const;
  // Applies the selected movement: its flag and, for a transfer, a copy of
  // each line for the destination depot (+1, new id) in one transaction.
  // Raises kErrorConfirmandoRecepcion + cause (nothing written).
  void AplicarMovStock();
  // Records the reception of the selected transfer. Raises
  // kErrorConfirmandoRecepcion + cause.
  void RecibirMovStock();
  // Annuls the selected movement. Raises kErrorAnulandoMovimiento + cause.
  void AnularMovStock();
  // Recalculates, at once, the stock of the products of the movement's
  // lines. A state change leaves the lines' stamps as they were, so the
  // background pass over the products moved since the last calculation
  // would not see lines entered before it. False when it failed (logged).
  static bool RecalcularStockMovimiento(const std::string& idMovStock);

  // Adds the product to the selected pending movement (nothing for another):
  // a product added before to the same movement since the last quantity
  // edit has its line's quantity raised instead. Reloads the lines once it
  // was written (not after a failure). Raises kErrorGuardandoMovimiento +
  // cause.
  void CreaMovStockItem(const std::string& idProducto, Currency cantidad);
  // The same for many products in one transaction and one reload. Answers
  // how many lines were written (0 for a movement that is not pending).
  size_t AgregarLineas(const std::vector<TLineaMovStock>& lineas);
  // A quantity typed in the lines grid for the line `idLinea`: only its
  // rCantidad (empty: 0) and modification stamps are written. Raises
  // kErrorGuardandoMovimiento + cause.
  void GuardarCantidadLinea(const std::string& idLinea, std::optional<Currency> cantidad);

  // The suggested lines by days of stock (the average of the last 30 days'
  // sales) and by minimum stock.
  static std::vector<TLineaMovStock> SugeridosPorDias();
  static std::vector<TLineaMovStock> SugeridosPorStockMinimo();

  // The information labels of the selected movement.
  std::vector<std::string> Informacion() const;

 private:
  // The lines added since the last quantity edit: (movement, product) to
  // the line's id and quantity.
  std::map<std::pair<std::string, std::string>, std::pair<std::string, Currency>> agregadas_;
};
