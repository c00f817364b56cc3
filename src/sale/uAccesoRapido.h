#pragma once
// The quick ways into the sale, with no widget: the quick-access tiles of
// the sale screen (read from the local tables and laid out in rows), a
// product added by its tile or panel button with the entry text as
// quantity or amount, the generic (open-priced) item, and what the button
// panel's buttons do to the sale (discounts, quick payments, customers).
// The sale screen (sale/screens/uPanelAccesoRapido.h) shows the tiles and
// calls these; tests drive them directly.
//
// What belongs to screens of later subsystems (the generic item dialog,
// the product editor, cash movements, the checkout, the customer of the
// sale) goes through EnlacesAccesoRapido; an empty member is the headless
// default written beside it.
//
// Errors: a failed read of the tiles raises Exception with its message
// after skipping the rows that fail one by one, as GetNavigationButtons
// describes; bad entry text falls back to the defaults (quantity 1, or the
// product's price as the amount).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TClienteVenta;
class TRengVentas;
class TVentaEnCurso;

// One quick-access item (product, customer, family, cash type, category
// item).
struct TItemAccesoRapido {
  enum : int32_t { tpProducto = 0, tpCliente = 1, tpFamilia = 2, tpEgreso = 3, tpIngreso = 4, tpRubro = 5 };
  std::string Caption, Id, IdGrupo, Nombre;
  int32_t CantidadVentas = 0;
  bool Favorito = false;
  int32_t Tipo = tpProducto;
  std::string URLImagen;
};

struct TListasAccesoRapido {
  std::vector<TItemAccesoRapido> Productos, Clientes, Familias, Ingresos, Egresos, Rubros;
};

// GetNavigationButtons: the six lists from the local database for the
// family filter ("" favourites, "TODAS", or a family id, bound).
TListasAccesoRapido GetNavigationButtons(const std::string& FiltroFamilia);

// One tile of the area.
struct TTileAccesoRapido {
  enum Tipo { Item, Vacio, Ingresos, Egresos, TodosLosRubros, TodosLosClientes, Favoritos, Familias };
  Tipo tipo = Vacio;
  TItemAccesoRapido item;  // for Item
  bool MarcaFavorito = false;
  std::string Caption() const;
};

// The settings that shape the area.
struct TOpcionesAccesoRapido {
  bool MostrarMovCajaRubros = false, MostrarSoloRubros = false, SoloCodigoDeBarras = false;
  bool NoPermitirCambiarCliente = false, NoMostrarProductos = false;
  int FilasClientes = 0, FilasFamilias = 0;
  static TOpcionesAccesoRapido DeConfiguracion();
};

// Columns of the area: its width over the tile width, at least 3.
int ColumnasAccesoRapido(int anchoArea, int anchoTile);
// The tile size in pixels for "/PanelButtonSize" (0 counts as 1).
int TamanoTileAccesoRapido(double tamanoPanel);

// CargarBotonesAccesoRapido's layout: the tiles in order, flowing left to
// right in rows of `columnas`. `modo` is ModoBotonesRapidos (0 products, 1
// customers, 2 families, 5 category items); the mode used (5 whenever only
// category items are shown) is written back.
std::vector<TTileAccesoRapido> DisponerAccesoRapido(const TListasAccesoRapido& listas, const TOpcionesAccesoRapido& o,
                                                    int columnas, int& modo);

// The quantity a tile or panel button adds for the entry text: with the
// currency symbol in the text (removed) or "/UsarSubtotalEnCargaRapida",
// the text is an amount (default: the price) divided by the list-1 price
// (0 counts as 1): to four decimals for a fractional product, else its whole
// part; otherwise the text is the quantity (default 1). "*" is ignored.
Currency CantidadDesdeEntrada(const std::string& texto, Currency precioLista1, bool fraccionado);

// ClickBtnPRD / the panel's product button: positions Productos on the
// product and adds it with the entry text as quantity or amount. nullptr
// when the product is missing, inactive or deleted, or nothing was added.
TRengVentas* AgregarProductoRapido(TVentaEnCurso& venta, const std::string& idProducto, const std::string& entrada);

// The generic item chosen in its dialog: the product added with the amount
// as its price (its absolute value; added to the price of a grouped line
// that already has one). The amount is the dialog's field, which the program
// fills in the money format: a grouped text ("2.500,00" / "2,500.00") reads
// back to the amount it shows. `desdeTabla`: the product table asked for it (the
// pending quantity is kept).
TRengVentas* AgregarRubro(TVentaEnCurso& venta, const std::string& idProducto, const std::string& importe,
                          bool desdeTabla);

// What the open-priced item dialog answered.
struct TRubroElegido {
  int Resultado = 2;
  std::string idProducto;
  std::string Importe;
};

struct TEnlacesAccesoRapido {
  // TfrmNuevoRubro, modal, with the item preselected ("": none). Empty:
  // cancelled (no generic item dialog yet).
  std::function<TRubroElegido(const std::string& idPreseleccionado)> ElegirRubro;
  // The product editor on a new product (NuevoProducto). Empty: logged.
  std::function<void()> NuevoProducto;
  // The product editor on the product (EditarProducto). Empty: logged.
  std::function<void(const std::string& idProducto)> EditarProducto;
  // Registers a cash movement of the type (actNuevoMovCajaPanelExecute);
  // `ingreso` false for an expense. Empty: logged.
  std::function<void(const std::string& idTipo, const std::string& nombre, bool ingreso)> NuevoMovimientoCaja;
  // Starts the checkout with a preset medium ("Efectivo", "Cheque",
  // "Transferencia", "Tarjeta"), card and plan ("" for none). Empty: logged.
  std::function<void(const std::string& medio, const std::string& idTarjeta, const std::string& idCuota)> Cobrar;
  // AplicarDescuentoGlobal of the sale's discounts. Empty: nothing.
  std::function<void()> AplicarDescuentoGlobal;
  // The customer of the sale becomes the one with the id; false when it
  // is refused (inactive, deleted, not allowed). Empty: false.
  std::function<bool(const std::string& idCliente)> CambiarCliente;
  // The comments catalogue TfrmComentarios, modal: true with the chosen
  // comment. Empty: false (no catalogue yet).
  std::function<bool(std::string& comentario)> ElegirComentario;
  // The product-list screen TfrmListas, modal, with the list of that name
  // selected ("": the screen as it opens); answers the chosen product's id,
  // "" when none. Empty: "" (no product-list screen yet).
  std::function<std::string(const std::string& lista)> ElegirProductoDeLista;
  // TfrmMain.AbrirMesa with the table-selection screen set for table
  // `mesa` (0: the table chooser, with its choose-a-table flag set).
  // Empty: logged (no tables yet).
  std::function<void(int mesa)> AbrirMesa;
};
extern TEnlacesAccesoRapido EnlacesAccesoRapido;

// actRubroExecute: the dialog, then the item. nullptr when cancelled.
TRengVentas* actRubroExecute(TVentaEnCurso& venta, const std::string& idPreseleccionado, bool desdeTabla = false);

// ---- The button panel's buttons.
// Discounts: DescuentoGlobal := the percentage; the discount and the
// promotions are applied again. A percentage above 100 raises Exception
// (kMensajeDescuentoMayorA100) and changes nothing.
void PanelClickButtonDescuentos(TVentaEnCurso& venta, Currency porcentaje);
// Quick payments: "Efectivo", "Cheque" or "Transferencia".
void CobrarConMedio(const std::string& medio);
// Card: the plan's card type is looked up (CuotasXCondPago, TiposCondPago);
// false, and no checkout, when there is none.
bool CobrarConTarjeta(const std::string& idCuota);
// Customer: unless the setting forbids it; a caption ending in "!" then
// saves the sale at once (the checkout with medium "PSP"), whichever
// customer it then has.
bool PanelClickButtonCliente(const std::string& idCliente, const std::string& caption);
// What CambiarCliente does on the sale's customer: locates the customer by
// id; an inactive ("F") or deleted one, or a missing one, leaves the
// previous customer current (located again) and answers false; otherwise
// the customer is chosen and applied to the sale.
bool CambiarClienteDeBoton(TClienteVenta& cliente, const std::string& idCliente);

// What a button of the button panel carries for the sale: its kind (Tag),
// the id of its row (Hint), its caption and its value (a discount
// percentage).
struct TBotonPanelVenta {
  int Tag = 0;
  std::string Hint, Caption;
  double Value = 0;
};

inline constexpr const char* kMensajeDeliveryNoEditable =
    "Solo se puede editar el Delivery cuando el estado es \"En Preparación\".";

// The product (and category item) button. Refuses with
// kMensajeDeliveryNoEditable while a delivery order that may not be edited
// is open (`refusal` gets the text; nothing is added). A category item (Tag
// 3) opens the generic item dialog preselected with the button's id;
// otherwise the product is added with the entry text as quantity or amount
// (AgregarProductoRapido). The line added, or nullptr.
TRengVentas* PanelClickButtonProducto(TVentaEnCurso& venta, const TBotonPanelVenta& boton, const std::string& entrada,
                                      std::string& rechazo);
// The cash-movement button: the active cash type (iTipo 0) of the button's
// id registers a movement (an expense when its iSumaResta is -1). False
// when the type is not there; an error of the movement is logged and
// swallowed.
bool PanelClickButtonMovCaja(const std::string& idTipo);
// The product-list button: the list screen with the list of the button's
// caption ("" from the edit bar's command); the product chosen is added.
TRengVentas* PanelClickButtonLista(TVentaEnCurso& venta, const std::string& lista);
// The table button number `mesa`. 0 opens the table chooser (MesaElegida
// false). A number outside the company's table range does nothing; a number
// that differs from MesaActual, or equals it while its order is on the
// screen, sets MesaElegida and opens that table. Answers whether a table
// was opened. A press while an opening from the panel runs is ignored.
bool PanelClickButtonMesa(TVentaEnCurso& venta, int mesa);

// FiltrarBotonesAccesoRapido: the product items of `TodosLosBotones` for
// the filter: "FAVORITOS" the favourites first, then the others up to
// `cantidadFavoritos` of them; "TODAS" every product item; any other text
// the product items of that family.
std::vector<TItemAccesoRapido> FiltrarBotonesAccesoRapido(const std::vector<TItemAccesoRapido>& TodosLosBotones,
                                                          const std::string& filtro, int cantidadFavoritos);
// The product items of every active, not deleted product that a tile may
// show (no limit), favourites first: what TodosLosBotones holds.
std::vector<TItemAccesoRapido> LeerTodosLosBotones();

// ActualizarAccionRubro's answer: whether the generic-item action is
// offered (some active, not deleted product of kind "U", and not the
// barcode-only mode).
bool AccionRubroDisponible();

// The product editor from the sale screen. sbAgregarProductoClick: the
// editor on a new product; true when the product under the cursor
// afterwards is a favourite (the quick buttons must be rebuilt).
// sbEditarProductoClick: the editor on the current product; without one
// (the search found nothing) it raises kSinProductoSeleccionado.
inline constexpr const char* kSinProductoSeleccionado = "No hay un producto seleccionado.";
bool sbAgregarProductoClick(TVentaEnCurso& venta);
void sbEditarProductoClick(TVentaEnCurso& venta);
