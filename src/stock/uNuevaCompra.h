#pragma once
// A purchase document being entered, headless: the document types the
// company's and the supplier's VAT conditions allow, their voucher codes,
// the cost price put into the price field, the "n*" quantity prefix of the
// product search, the line arithmetic, the tax rows and totals, the check of
// the required data, the save and the next supplier code. The purchase
// entry screen (stock/screens/uFormNuevaCompra.h) shows a TNuevaCompra and
// calls these; the supplier orders share the document rules.
//
// The save writes every row of a local sync kind (the header, its lines, the
// product updates, the cash movement and the tax rows) in one transaction
// (checkout/uComprobanteLocal.h): all of them or none. Rows of tables that
// the cloud keeps (kind 1) go through the cloud writers after the commit,
// and so do the new cost and price of a product of such a table; a refusal
// there is named to the user, the purchase stays stored. The main window's
// working copies (its Productos and tblMovCaja) change only after the
// commit. Every statement binds its values.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "stock/uDocumentoStock.h"

// ---------------------------------------------------------------------------
// Document types.
struct TTipoDocCompra {
  const char* Texto;
  const char* Codigo;
};
inline constexpr const char* kPresupuestoCompra = "Presupuesto de Compra";
inline constexpr const char* kNCPresupuestoCompra = "Nota de Crédito Presupuesto de Compra";
inline constexpr const char* kRemitoCompra = "Remito de Compra";
inline constexpr const char* kFacturaCompraA = "Factura de Compra A";
inline constexpr const char* kNCCompraA = "Nota de Crédito Compra A";
inline constexpr std::array<TTipoDocCompra, 9> kTiposDocCompra = {{
    {kPresupuestoCompra, "PDC"},
    {kNCPresupuestoCompra, "PSC"},
    {kRemitoCompra, "RMC"},
    {kFacturaCompraA, "CCA"},
    {kNCCompraA, "CNA"},
    {"Factura de Compra B", "CCB"},
    {"Nota de Crédito Compra B", "CNB"},
    {"Factura de Compra C", "CCC"},
    {"Nota de Crédito Compra C", "CNC"},
}};

// The voucher code of a document text; "CCC" for any other text.
std::string TipoComprobanteDeCompra(const std::string& texto);
// "CNA", "CNB", "CNC", "CND" and "PSC".
bool EsNotaDeCredito(const std::string& codigo);
// Whether the document itemises its taxes (class A invoices and credit notes).
bool ImpuestosDiscriminados(const std::string& texto);
// The document types offered, in order: those the two VAT conditions allow,
// then the two quote types, then "Remito de Compra" when the supplier
// provides products.
std::vector<std::string> TiposComprobantesCompra(const std::string& condicionEmpresa,
                                                 const std::string& condicionProveedor, bool proveeProductos);
// The supplier field's search over a supplier table, case-insensitive: the
// name contains the text, the code equals it or the tax id begins with it;
// "" switches the filter off. The first supplier left is current.
void FiltrarProveedoresPorTexto(TkbmMemTable& proveedores, const std::string& texto);
// A text flag: true when its first character is 'T', 't', 'Y' or 'y'.
bool EsMarcaVerdadera(const std::string& texto);

// The point of sale as four digits and the number as eight ("0012",
// "00000345"); a text that is no number gives all zeros.
std::string FormatoSucursalCompra(const std::string& texto);
std::string FormatoNumeroCompra(const std::string& texto);

// The supplier code proposed for a new supplier: the highest code read as an
// integer plus 1 (a code that is no number counts 0; none at all: "1"; a
// code no 64-bit integer holds is passed by).
std::string SiguienteCodigoProveedor();

// A product search text read once. `Cantidad` is the quantity the "n*"
// prefix gives (1 without one; -99999999 for "-*"), `Texto` what is
// searched.
struct TBusquedaCompra {
  double Cantidad = 1;
  std::string Texto;
};
// `actual`: the product current before the search (an amount prefix, with
// the currency symbol or with `usarSubtotal`, is divided by its price).
TBusquedaCompra InterpretarBusquedaCompra(const std::string& texto, const std::string& simboloMoneda,
                                          bool usarSubtotal, const TDataSet* actual);

// ---------------------------------------------------------------------------
// What the commit changes in a product, applied to the main window's
// working copy after it (for a table the cloud keeps, the cost and price
// only once the cloud took them).
struct TCambioProductoCompra {
  std::string id, codigo;
  Currency stock;                         // added to rStock
  std::optional<Currency> costo, precio;  // new rCostoU, rPrecioU
};

// What a save did.
// Error: "Error guardando Compra: \n..."; Avisos: the refusals of the cloud
// and the failed start of the next purchase, after the commit.
using TResultadoGrabarCompra = TResultadoGrabarDocumento;

class TNuevaCompra {
 public:
  TNuevaCompra();
  ~TNuevaCompra();
  TNuevaCompra(const TNuevaCompra&) = delete;
  TNuevaCompra& operator=(const TNuevaCompra&) = delete;

  // ---- Working tables.
  TkbmMemTable Proveedores, TiposMovCaja, Impuestos, Compras, ComprasItems, ImpuestosXCompra;
  // Emptied and loaded again on every Preparar.
  std::unique_ptr<TkbmMemTable> ProductosCompra;
  // The cash-movement working table: the main window's once handed over
  // (never freed here), a placeholder of its own before.
  TkbmMemTable* tblMovCaja = nullptr;
  // The main window's product working copy (may be null).
  TkbmMemTable* ProductosVentana = nullptr;

  // ---- The document in progress.
  std::string IdCompraEnCurso;
  std::string UltimoProductoCosteado;
  Currency TotalNeto, TotalDescuentos, TotalImpuestos, TotalCompra;
  double CantidadLeida = 1;

  // What the screen's fields hold.
  std::vector<std::string> TiposDoc;  // the document-type list
  std::string TipoDoc;                // the selected entry
  bool Conceptos = false;             // invoice kind "Conceptos" (else "Productos")
  bool TipoFacturaHabilitado = true;  // the kind selector
  bool Bloqueado = false;             // supplier, type and kind fixed (there are lines)
  std::string Sucursal, Numero, CAE;
  TDateTime Fecha = 0, Contable = 0, VtoCAE = 0;
  bool AfectarStock = false, ActualizarCosto = false, Contado = true;
  std::string idTipoMovCaja, sTipoMovCaja;
  // The totals fields as shown (the user may type over them).
  Currency CampoNeto, CampoDescuentos, CampoImpuestos, CampoTotal;

  // ---- Steps.
  // The loading of every show: a new product list, a new purchase id, the
  // suppliers, products, cash-movement types and taxes, empty header, lines
  // and tax rows with their display columns, the tax rows, the totals.
  // Raises on failure (the screen shows "Error iniciando nueva Compra: ").
  void Preparar();
  void LimpiarTodo();
  void NuevoIdCompra();

  // The supplier field's search ("" switches the filter off); the current
  // supplier afterwards drives ProveedorCambiado.
  void FiltrarProveedores(const std::string& texto);
  // The current supplier changed: invoice kind, document types and
  // "Afectar Stock" follow it.
  void ProveedorCambiado();
  void CargarTiposComprobantes(const std::string& condicionProveedor, bool proveeProductos);
  // The selected document type changed ("Remito de Compra" fixes the kind on
  // "Productos").
  void TipoComprobanteCambiado();
  bool ImpuestosItemizados() const { return ImpuestosDiscriminados(TipoDoc); }

  // The product search: quantity read into CantidadLeida, the list filtered
  // and positioned on the exact code or barcode.
  void BuscarProducto(const std::string& texto);
  bool HayProducto() const;
  // The current product's units per bulk (0 when unset).
  double UnidadesPorBulto() const;
  // The cost put into the price field (net of taxes while they are
  // itemised; that product then counts as costed).
  Currency PrecioDeCosto();

  // Adds a line from the line editor's values; raises with the reason
  // ("La cantidad no puede ser 0.") and leaves the lines unchanged.
  void AgregarItem(double cantidad, Currency precio, bool bulto, const std::string& concepto);
  // Deletes the current line.
  void EliminarItem();

  void CargarImpuestos();
  Currency SumarImpuestos();
  void CalcularImpuestos();
  void CalcularTotales();
  // The typed totals: the total field := net + taxes - discounts as shown.
  void CalcularTotal() { CampoTotal = CampoNeto + CampoImpuestos - CampoDescuentos; }

  // The missing data, each item followed by a line feed; empty when
  // complete. Totals that do not add up at two decimals (the total field
  // against net + taxes - discounts, the taxes field against the sum of the
  // tax rows) are listed too.
  std::string DatosFaltantes();

  // The save (after the confirmation). On success a new purchase starts
  // (LimpiarTodo and Preparar); on failure everything entered stays, under
  // a new purchase id.
  TResultadoGrabarCompra Grabar();
  // For diagnostics and the crash tests: called with each statement's table
  // inside the save's transaction.
  std::function<void(const std::string& tabla)> AntesDeSentencia;

  // The current supplier's field, "" when none.
  std::string CampoProveedor(const std::string& campo) const;

 private:
  void RecrearTablaDocumento(TkbmMemTable& t, const std::string& tabla,
                             const std::vector<std::pair<std::string, TFieldType>>& extras);
  std::string GUIDLibre(TkbmMemTable& t);
  bool ActualizarCostoEnNube(const std::string& id, Currency costo, std::optional<Currency> precio,
                             std::vector<std::string>& avisos, const std::string& codigo);
  void AplicarEnVentana(const std::vector<TCambioProductoCompra>& cambios);
  TkbmMemTable movCajaPropia_;
};
