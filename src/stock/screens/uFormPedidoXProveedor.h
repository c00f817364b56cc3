#pragma once
// The supplier order window (TfrmPedidoXProveedor, "Pedido de Reposición"):
// an order composed from one supplier's catalogue over a TPedidoXProveedor
// (stock/uPedidoXProveedor.h), which holds the tables, the arithmetic and
// the save. Shown modally by the main window's "Pedidos por Proveedor";
// after a save the window stays open for the next order.
//
// The small pieces the other stock forms share with it (the list grids, the
// plain system box, the drop-down placement, the tax grid whose amounts can
// be typed over) are declared here too.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/TModeloTabla.h"
#include "stock/uPedidoXProveedor.h"
#include "ui/uformbase.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TDataSet;

namespace pantallas_pedidos {
// A read-only grid of whole rows.
QTableView* Grilla(QWidget* padre, const char* nombre);
// Only the named columns of the table, in that order.
void Columnas(QTableView* g, TDataSet& tabla, const std::vector<std::string>& columnas);
// The platform's plain box (caption, text, icon; Yes/No or OK): 6, 7 or 1.
int CajaEstandar(QWidget* owner, const std::string& titulo, const std::string& texto, int icono, bool siNo);
// The drop-down list below a field.
void MostrarDebajo(QWidget* form, QWidget* campo, QTableView* lista, int ancho, int alto);

// The totals group of a purchase-like screen ("SubTotal:", "Descuentos:",
// "Impuestos:" with its "..." button, "Total:") and the hidden tax panel
// below it, whose grid takes typed amounts.
struct TTotalesCompra {
  QWidget *Grupo = nullptr, *pnlImpuestos = nullptr;
  QLineEdit *edtTotNeto = nullptr, *edtTotDescuentos = nullptr, *edtTotImpuestos = nullptr, *edtTotal = nullptr;
  QLabel* lblImpuestos = nullptr;
  QToolButton* btnDetalleImpuestos = nullptr;
  QTableView* dbgImpuestos = nullptr;
};
TTotalesCompra CrearTotalesCompra(QWidget* form, bool soloLectura);

// A grid model whose money fields (`importes`, by name) show money in the
// locale (FormatearMoneda); their edit text stays the plain value.
class TModeloImportes : public TModeloTabla {
 public:
  TModeloImportes(TDataSet& t, std::set<std::string> importes, QObject* parent);
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

 private:
  std::set<std::string> importes_;  // lower-case field names
};

// A tax-row grid model: only "rMonto" can be typed over ("." and "," are the
// decimal separator, an empty amount is 0); `despues` runs after each edit.
// The amount shows as money.
class TModeloMontos : public TModeloImportes {
 public:
  TModeloMontos(TkbmMemTable& t, std::function<void()> despues, QObject* parent);
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& valor, int rol) override;

 private:
  TkbmMemTable& t_;
  std::function<void()> despues_;
};
}  // namespace pantallas_pedidos

class TfrmPedidoXProveedor : public TfrmBase {
  Q_OBJECT

 public:
  // `leerBase` false: the show reads nothing and shows the tables as the
  // caller filled them (the screens drawing).
  explicit TfrmPedidoXProveedor(QWidget* owner = nullptr, bool leerBase = true);
  ~TfrmPedidoXProveedor() override;

  TPedidoXProveedor Pedido;
  // Set by the main window before showing.
  bool EmpresaResponsableInscripta = false;

  TKestrovaLiteFormHeader* Header = nullptr;
  QLineEdit* edtProveedor = nullptr;
  QLabel *lblProveedor = nullptr, *lblCUITCaption = nullptr, *lblCUIT = nullptr;
  QCheckBox *chkFamilia = nullptr, *chkSoloActivos = nullptr, *chkSoloMisProductos = nullptr;
  QComboBox* cbFamilias = nullptr;
  QLineEdit *edtCantidad = nullptr, *edtProducto = nullptr, *edtPrecio = nullptr, *edtSubTotal = nullptr;
  QLabel* lblProducto = nullptr;
  QToolButton *btnAgregar = nullptr, *btnEliminar = nullptr;
  QTableView *dbgPedido = nullptr, *dbgImpuestos = nullptr, *ProveedoresGrid = nullptr, *ProductosGrid = nullptr;
  QWidget* pnlImpuestos = nullptr;
  QLineEdit *edtTotNeto = nullptr, *edtTotDescuentos = nullptr, *edtTotImpuestos = nullptr, *edtTotal = nullptr;
  QLabel* lblImpuestos = nullptr;
  QToolButton* btnDetalleImpuestos = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actAgregarItem = nullptr, *actEliminarItem = nullptr, *actGrabar = nullptr, *actCancelar = nullptr;

  void actAgregarItemExecute();
  void actEliminarItemExecute();
  void actGrabarExecute();
  void actCancelarExecute();
  void edtProveedorChange();
  void ProveedorElegido();
  void chkSoloActivosChange();
  void edtProductoChange();
  void edtProductoExit();
  void edtPrecioExit();
  void btnDetalleImpuestosClick();
  void LimpiarLinea();
  bool DatosCompletos();
  void AcomodarInterfazAlOperador();
  // The totals, the tax visibility and the supplier lock from the order.
  void MostrarTotales();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Vincular();
  void MostrarProveedor();
  TModeloTabla *mProveedores_ = nullptr, *mProductos_ = nullptr, *mLineas_ = nullptr, *mImpuestos_ = nullptr;
  bool leerBase_ = true;
};

// The "Stock" menu's "Pedidos por Proveedor": the window made, themed,
// given whether the company is "Responsable Inscripto", shown modally.
int AbrirPedidoXProveedor(QWidget* owner, bool empresaResponsableInscripta);
