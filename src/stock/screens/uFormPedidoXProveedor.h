#pragma once
// The supplier order window (TfrmPedidoXProveedor, "Pedido de Reposición"):
// an order composed from one supplier's catalogue over a TPedidoXProveedor
// (stock/uPedidoXProveedor.h), which holds the tables, the arithmetic and
// the save. Shown modally by the main window's "Pedidos por Proveedor";
// after a save the window stays open for the next order.
//
// What it shares with the purchase window, and the small pieces the other
// stock forms use too, are in stock/screens/uFormCompraBase.h.
#include "stock/screens/uFormCompraBase.h"
#include "stock/uPedidoXProveedor.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QTableView;

class TfrmPedidoXProveedor : public TfrmCompraBase {
  Q_OBJECT

 public:
  // `leerBase` false: the show reads nothing and shows the tables as the
  // caller filled them (the screens drawing).
  explicit TfrmPedidoXProveedor(QWidget* owner = nullptr, bool leerBase = true);
  ~TfrmPedidoXProveedor() override;

  TPedidoXProveedor Pedido;
  // Set by the main window before showing.
  bool EmpresaResponsableInscripta = false;

  QCheckBox *chkFamilia = nullptr, *chkSoloActivos = nullptr, *chkSoloMisProductos = nullptr;
  QComboBox* cbFamilias = nullptr;
  QTableView *dbgPedido = nullptr, *ProveedoresGrid = nullptr, *ProductosGrid = nullptr;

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
  void LimpiarLinea();
  bool DatosCompletos();
  void AcomodarInterfazAlOperador();
  // The totals, the tax visibility and the supplier lock from the order.
  void MostrarTotales();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  bool TeclaEnLista(QObject* objeto, QKeyEvent* k) override;
  bool TeclaNumerica(QObject* objeto, QKeyEvent* k) override;

 private:
  void Vincular();
  void MostrarProveedor();
  void MostrarPedidoNuevo();
  bool leerBase_ = true;
};

// The "Stock" menu's "Pedidos por Proveedor": the window made, themed,
// given whether the company is "Responsable Inscripto", shown modally.
int AbrirPedidoXProveedor(QWidget* owner, bool empresaResponsableInscripta);
