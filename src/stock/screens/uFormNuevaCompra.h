#pragma once
// The purchase entry window (TfrmNuevaCompra, caption "Nueva Compra"): one
// document received from a supplier, entered over a TNuevaCompra
// (stock/uNuevaCompra.h), which holds the tables, the arithmetic and the
// save. The main window creates it once and shows it without modality, on
// top, each time "Nueva compra" runs (MostrarNuevaCompra); every show starts
// an empty purchase. The "+" buttons beside the supplier and product fields
// add a supplier (TfrmDynForm2) or a product (EnlacesStock.NuevoProducto)
// without leaving the purchase.
#include <QPointer>
#include <string>

#include "stock/screens/uFormCompraBase.h"
#include "stock/uNuevaCompra.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TModeloTabla;

class TfrmNuevaCompra : public TfrmCompraBase {
  Q_OBJECT

 public:
  // FormCreate. `leerBase` false: each show reads nothing from the
  // database and shows the purchase's tables as the caller filled them
  // (the screens drawing).
  explicit TfrmNuevaCompra(QWidget* owner = nullptr, bool leerBase = true);
  ~TfrmNuevaCompra() override;

  TNuevaCompra Compra;

  // ---- Purchase group.
  QToolButton* btnNuevoProveedor = nullptr;
  QComboBox *cbTipoFactura = nullptr, *cbTipoComprobante = nullptr, *cbTipoMovCaja = nullptr;
  QLineEdit *edtSucursal = nullptr, *edtNumero = nullptr, *edtCAE = nullptr;
  QDateEdit *dtpFecha = nullptr, *dtpContable = nullptr, *dtpVtoCAE = nullptr;
  QCheckBox *chkAfectarStock = nullptr, *chkActualizarCosto = nullptr;
  QLabel *lblAfectarStock = nullptr, *lblActualizarCosto = nullptr;
  QRadioButton *rbContado = nullptr, *rbCredito = nullptr;
  QTableView* dbgProveedores = nullptr;
  // ---- Lines group.
  QTableView* dbgCompras = nullptr;
  QComboBox* cbUnidadesBultos = nullptr;
  QLabel *lblProductoCaption = nullptr, *lblPrecio = nullptr;
  QToolButton* btnNuevoProducto = nullptr;
  QTableView* dbgProductos = nullptr;
  QTimer *Timer1 = nullptr, *Timer2 = nullptr;
  QAction *actNuevoProveedor = nullptr, *actNuevoProducto = nullptr;
  // The operator lacks the role permission "actStock" (no stock column).
  bool SinPermisoStock = false;

  // Hands over the main window's cash-movement working table (null keeps
  // the screen's placeholder).
  void AsignarMovCaja(TkbmMemTable* tblMovCaja);

  // ---- Actions.
  void actAgregarItemExecute();
  void actEliminarItemExecute();
  void actGrabarExecute();
  void actCancelarExecute();
  void actNuevoProveedorExecute();
  void actNuevoProductoExecute();
  // ---- Handlers.
  void edtProveedorChange();
  void dsProveedoresDataChange();
  void cbTipoComprobanteChange();
  void cbTipoFacturaChange();
  void edtSucursalExit();
  void edtNumeroExit();
  void edtProductoChange();
  void CerrarListadoDeProductos();
  void AcomodarUnidadesBultos();
  void cbUnidadesBultosChange();
  void edtPrecioExit();
  void edtSubTotalExit();
  void chkAfectarStockChange();
  void rbContadoChange();
  void CalcularTotal();
  void Timer1Timer();
  void Timer2Timer();
  // The totals, the marks of typed values and the locks from the purchase.
  void MostrarTotales();
  void MarcarTotales();
  void LimpiarLinea();
  void AcomodarInterfazAlOperador();
  // The missing data listed in the plain box; false when any is missing.
  bool DatosCompletos();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  bool TeclaEnLista(QObject* objeto, QKeyEvent* k) override;
  bool TeclaNumerica(QObject* objeto, QKeyEvent* k) override;

 private:
  void Vincular();
  void AjustarGrillaLineas();
  void MostrarDocumento();
  void MostrarTipos();
  void LimpiarProveedor();
  void LeerCampos();
  void MarcarDiferencia(QLineEdit* campo, Currency calculado);
  bool Permiso(const std::string& tabla, const std::string& accion, const std::string& permiso = "");
  bool cargando_ = false;
  bool leerBase_ = true;
};

// actNuevaCompraExecute: the purchase entry window of `ventana` (made when
// missing, a child of the window, kept for the rest of the run) gets the
// window's cash-movement table and is shown without modality, on top. Each
// show reads the window's products through EnlacesStock.ProductosVentana.
TfrmNuevaCompra* MostrarNuevaCompra(QWidget* ventana, TkbmMemTable* tblMovCaja);
