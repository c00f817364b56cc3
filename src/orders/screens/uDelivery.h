#pragma once
// The delivery board "Delivery": the three lists "EN PREPARACIÓN",
// "ENVIADOS" and "ENTREGADOS" with their buttons, over the board's work
// (orders/uTableroDelivery.h). The first list refreshes every 5 seconds
// while the board is shown; every action refreshes the three.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "orders/uTableroDelivery.h"
#include "platform/TkbmMemTable.h"

class QComboBox;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;
class TModeloTabla;

// Shows only the named columns of the grid's table, in the table's order.
void MostrarSoloColumnas(QTableView* grilla, TDataSet& tabla, const std::vector<std::string>& visibles);

// The board's questions, notices and supervisor code through the themed
// dialogs, over `base` (the window's own steps).
TInterfazTablero InterfazConDialogos(TInterfazTablero base);

class TfrmDelivery : public QDialog {
  Q_OBJECT
 public:
  // `interfaz`: the window's steps (kitchen ticket, loading into the sale,
  // customer display); `elegirMoto`: the rider picker (rider id and
  // observation in and out; false when cancelled).
  TfrmDelivery(TInterfazTablero interfaz,
               std::function<bool(std::string& idDelivery, std::string& observacion)> elegirMoto,
               QWidget* owner = nullptr);
  // The grids (and their models) go before the tables they show.
  ~TfrmDelivery() override;

  // False: the caller fills the tables (the screens tool); nothing is read
  // when the form shows.
  bool CargarAlMostrar = true;
  QLineEdit* edtBuscar;
  QComboBox* cbPedidoDesde;
  QTableView *dbgEnPreparacion, *dbgEnviados, *dbgEntregados;
  TkbmMemTable sqlqyPedidosPreparacion, sqlqyPedidosEnviados, sqlqyPedidosEntregados;
  QTimer* Timer1;
  QToolButton *btnAceptarPedido, *btnRechazarPedido, *btnBorrar, *btnFacturar, *btnEnviarPedido, *btnObservacion;

  void RefrescarListas();
  void RefrescarEnPreparacion();
  void RefrescarEnviados();
  void RefrescarEntregados();
  // The id (and customer) of the selected row of a list; "" when empty.
  std::string Seleccionado(QTableView* grilla, const char* campo = "id") const;

  void actAceptarPedidoExecute();
  void actRechazarPedidoExecute();
  void actBorrarExecute();
  void actFacturarExecute();
  void btnEnviarPedidoClick();
  void ToolButton10Click();  // back to preparation
  void ToolButton12Click();  // delivered
  void ToolButton11Click();  // back to sent
  void ToolButton7Click();   // finish
  void btnObservacionClick();
  void Imprimir(QTableView* grilla);
  // "Ver Detalles" of a list (and a double click on its rows): the order
  // detail; with the list empty the list's information text.
  void VerDetalles(QTableView* grilla);
  // The order detail form (tests replace it).
  std::function<void(const std::string& id)> VerDetalle;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Cargar(TListaTablero lista, TkbmMemTable& tabla, QTableView* grilla);
  void Habilitar();
  void Ejecutar(const char* rutina, const std::function<void()>& f);
  TTableroDelivery tablero_;
  std::function<bool(std::string&, std::string&)> elegirMoto_;
};
