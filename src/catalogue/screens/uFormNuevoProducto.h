#pragma once
// The product editor window (TfrmNuevoProducto) and its two entry routines.
// The form shows and reads one TProductoEditado (catalogue/uNuevoProducto.h),
// which computes prices and margins, applies the type rules, checks
// "GUARDAR", stores the product and keeps the recipe, optional and
// additional lines.
//
// EditarProducto and NuevoProducto create the editor over the caller's
// products table (the main window's working copy, the product list...),
// show it modally, run the store step when it closes with 1 and free it in
// every case. The line tabs search a copy of the caller's rows, never the
// caller's table itself.
#include <QPointer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/uNuevoProducto.h"
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QPushButton;
class QScrollArea;
class TKestrovaLiteComboBox;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TKestrovaLiteMaterialEdit;
class TKestrovaLiteMaterialFloatSpinEdit;
class TKestrovaLiteMaterialSpinEdit;
class TModeloTabla;

class TfrmNuevoProducto : public TfrmBase {
  Q_OBJECT

 public:
  // FormCreate. `extendido`: the main window's Productosextendido (may be
  // null: the lines are kept in a table of the editor's own).
  // `leerBase` false: nothing is read from the database (the tax, family
  // and supplier lists and the lines stay as the caller fills them; the
  // screens drawing).
  explicit TfrmNuevoProducto(TkbmMemTable* extendido = nullptr, QWidget* owner = nullptr, bool leerBase = true);
  ~TfrmNuevoProducto() override;

  // Before showing: the product at the caller's current row, or a new one.
  // The caller's rows are copied for the line-tab search.
  void PrepararEdicion(TkbmMemTable& productos);
  void PrepararNuevo(TkbmMemTable& productos);

  // ---- Editor state.
  TProductoEditado Producto;  // what the fields held when last read (LeerControles)
  bool bNuevo = false, bEliminar = false, bCambios = false;
  std::unique_ptr<TLineasProducto> Lineas;
  std::vector<std::string> Columnas;  // the caller's column names (optional fields)

  // ---- Header and tabs.
  TKestrovaLiteFormHeader* Header = nullptr;
  QPushButton *btnPopup = nullptr, *btnHelp = nullptr, *btnColor = nullptr;
  QCheckBox* swFavorito = nullptr;
  QTableView* ProductosGrid = nullptr;
  QTabWidget* pcProducto = nullptr;
  QWidget *tsReceta = nullptr, *tsProducto = nullptr, *tsOpcionales = nullptr, *tsAdicionales = nullptr;
  // ---- "Producto" tab.
  TKestrovaLiteComboBox* cbTipo = nullptr;
  TKestrovaLiteMaterialEdit *edtCodigo = nullptr, *edtCodProveedor = nullptr, *edtNombre = nullptr,
                            *edtPromocion = nullptr, *edtPLUText = nullptr, *edtAgruparPor = nullptr;
  std::array<TKestrovaLiteMaterialEdit*, 5> edtCodigoBarras{};
  QLabel *lblFamilia = nullptr, *lblProveedor = nullptr, *lblIVA = nullptr, *lblImpresora = nullptr,
         *lblImpresora2 = nullptr, *lblUnidad = nullptr;
  TKestrovaLiteComboBox *cbFamilias = nullptr, *cbProveedores = nullptr;
  QComboBox *cbIVA = nullptr, *cbImpresora = nullptr, *cbImpresora2 = nullptr, *cbUnidad = nullptr;
  TKestrovaLiteMaterialFloatSpinEdit *edtImpInterno = nullptr, *edtDGR = nullptr, *edtCosto = nullptr,
                                     *edtMargen = nullptr, *edtTopeDescuento = nullptr, *edtUnidadesBulto = nullptr;
  std::array<TKestrovaLiteMaterialFloatSpinEdit*, 9> edtPrecio{};
  TKestrovaLiteMaterialSpinEdit *edtDiasStock = nullptr, *edtStockMinimo = nullptr, *edtPuntos = nullptr,
                                *edtCantOpcionales = nullptr, *edtCantMinimaOpc = nullptr, *edtCantMaximaOpc = nullptr,
                                *edtDiasVencimiento = nullptr, *edtConsumoPreferente = nullptr,
                                *edtCantidadUMX = nullptr;
  QCheckBox *chkCantOpcionales = nullptr, *chkCantMinimaOpc = nullptr, *chkCantMaximaOpc = nullptr;
  QCheckBox *chkActivo = nullptr, *chkFraccionado = nullptr, *chkPublicarWeb = nullptr, *chkOferta = nullptr,
            *chkRG532923 = nullptr, *chkMostrarEnKiosco = nullptr, *chkFechaEnvasado = nullptr,
            *chkIVAExento = nullptr;
  QScrollArea* scPrecios = nullptr;
  // ---- Line tabs: search edits and grids, by kind (R, O, A).
  std::array<TKestrovaLiteMaterialEdit*, 3> edtBuscarLinea{};  // edtProductoReceta, ...Opcionales, ...Adicionales
  std::array<QTableView*, 3> dbgLineas{};
  QTimer* tmrBuscarMovStockItem = nullptr;
  int BusquedaActual = -1;     // the kind whose search edit was typed in last
  double CantidadBusqueda = 1;
  std::string IdEncontrado;
  // ---- Footer and actions.
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actOk = nullptr, *actCancelar = nullptr;

  // ---- Handlers.
  void cbTipoSelect();
  void edtCostoChange();
  void edtPrecioChange();
  void swFavoritoClick();
  void btnColorClick();
  void btnPopupClick();
  void btnHelpClick();
  void actOKExecute();
  void actCancelarExecute();
  void btnEliminarClick();
  void tmrBuscarMovStockItemTimer();
  // Enter in a search edit (or on the search grid): adds the product found.
  void AgregarEncontrado();
  // An edit of a grid cell of the kind's grid was posted.
  void CambioLinea(int tipo, int fila);

  // The fields into Producto, and Producto into the fields.
  void LeerControles();
  void MostrarControles();

 protected:
  void FormShow() override;
  void done(int r) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool Tiene(const char* columna) const;
  void CargarListas();
  void SeleccionarId(TKestrovaLiteComboBox* combo, std::string& id);
  void Cambio() { bCambios = true; }
  // Cost and margin run the price computation, the nine prices the margin
  // computation; both skip while computando_ is set (the entry routines'
  // filling, the computations' own writes).
  void ConectarComputos();
  void AplicarColorBoton();
  // FormCloseQuery: false keeps the window open.
  bool FormCloseQuery();

  std::vector<std::unique_ptr<TModeloTabla>> modelos_;
  bool leerBase_ = true;
  bool computando_ = false;  // the computations' change events are detached
  bool cerrando_ = false;
};

// The editor on the product at the current row of `productos` (nothing when
// it is empty); stores it when the user leaves with "GUARDAR" or
// "ELIMINAR". A refused store shows "Error guardando el producto: ".
// `extendido`: the main window's Productosextendido. The result of the store
// step (Guardado false when nothing was stored).
TResultadoGuardarProducto EditarProducto(TkbmMemTable& productos, TkbmMemTable* extendido = nullptr,
                                         QWidget* owner = nullptr);
// The editor on a new product, appended to `productos` and stored on
// "GUARDAR".
TResultadoGuardarProducto NuevoProducto(TkbmMemTable& productos, TkbmMemTable* extendido = nullptr,
                                        QWidget* owner = nullptr);
