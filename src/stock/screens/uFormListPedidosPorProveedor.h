#pragma once
// The supplier order list (TfrmListPedidosPorProveedor, "Listado de Pedidos
// por Proveedor"): the orders of the picked supplier, newest first, and the
// lines of the selected one, over a TListPedidosPorProveedor
// (stock/ulistpedidosxproveedor.h). It only reads.
#include "stock/ulistpedidosxproveedor.h"
#include "ui/uformbase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TKestrovaLiteFormHeader;
class TModeloTabla;

class TfrmListPedidosPorProveedor : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmListPedidosPorProveedor(QWidget* owner = nullptr, bool leerBase = true);
  ~TfrmListPedidosPorProveedor() override;

  TListPedidosPorProveedor Lista;
  TKestrovaLiteFormHeader* Header = nullptr;
  QLineEdit* edtProveedor = nullptr;
  QLabel *lblProveedor = nullptr, *lblCUIT = nullptr;
  QTableView *dbgPedidos = nullptr, *dbgDetallePedidos = nullptr, *ProveedoresGrid = nullptr;
  QPushButton* btnCancelar = nullptr;

  void edtProveedorChange();
  void ProveedorElegido();
  void dbgPedidosCellClick();
  void btnCancelarClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Vincular();
  void MostrarProveedor();
  TModeloTabla *mProveedores_ = nullptr, *mPedidos_ = nullptr, *mDetalle_ = nullptr;
  bool leerBase_ = true;
};

int AbrirListPedidosPorProveedor(QWidget* owner);
