#pragma once
// The order list "Listado de Pedidos": the pending counter and web orders
// with the items of the selected one below, the optional quantity summary
// at the right, and the actions on them (orders/uListaPedidos.h). The list
// refreshes every 5 seconds.
#include <QDialog>

#include <functional>
#include <string>

#include "orders/uListaPedidos.h"
#include "platform/TkbmMemTable.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class QTreeWidget;

class TfrmPedidos : public QDialog {
  Q_OBJECT
 public:
  // `interfaz`: the window's steps (loading the order into the sale lines,
  // kitchen ticket, customer display); `verDetalle`: the order detail.
  TfrmPedidos(TInterfazTablero interfaz, std::function<void(const std::string& id)> verDetalle,
              QWidget* owner = nullptr);
  // The grids (and their models) go before the tables they show.
  ~TfrmPedidos() override;

  // False: the caller fills the tables (the screens tool); nothing is read
  // when the form shows.
  bool CargarAlMostrar = true;
  QLineEdit* edtBuscar;
  QComboBox *cbPedidoDesde, *cbVendedores;
  QCheckBox *chkVendedor, *chkArbol;
  QTableView *dbgPedidos, *dbgPedidosItems;
  QTreeWidget* tvProductos;
  TkbmMemTable sqlqyPedidos, sqlqyPedidosItems;
  QTimer* Timer1;
  QToolButton *btnAceptar, *btnRechazar, *btnRetirar, *btnFacturar, *btnBorrar, *btnImprimir, *btnVerDetalles;

  void RefrescarPedidos();
  void RefrescarItems();
  void RefrescarArbol();
  std::string Seleccionado(const char* campo = "id");

  void actAceptarPedidoExecute();
  void actRechazarPedidoExecute();
  void actRetirarPedidoExecute();
  void actFacturarExecute();
  void actBorrarExecute();
  void ToolButton4Click();
  void ToolButton2Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Habilitar();
  void Ejecutar(const char* rutina, const std::function<void()>& f);
  TListaPedidos lista_;
  std::function<void(const std::string&)> verDetalle_;
};
