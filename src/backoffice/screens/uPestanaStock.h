#pragma once
// The back-office tab "Stock" (tsPanelStock): the filter panel over the
// stock movements (dbgMovStock) and the lines of the selected one at this
// depot (dbgMovStockItems, quantities typed while it is editable), the
// product entry that borrows the sale screen's product list, "Importar",
// and the tab's commands through the main window's actions (creating,
// applying, receiving, annulling, suggestions, the delivery note, loading
// the lines into the sale, exports, information).
//
// The headless work is TOficinaStock (backoffice/uOficinaStock.h); the
// sale screen's pieces come through the std::function members, which the
// composition root sets (tests set their own).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/screens/uContextoOficina.h"
#include "backoffice/uOficinaStock.h"

class TfrmDynForm2;
class TVentaEnCurso;

class TPestanaStock : public QWidget {
  Q_OBJECT
 public:
  TPestanaStock(TContextoOficina contexto, QWidget* parent = nullptr);
  ~TPestanaStock() override;

  TOficinaStock Oficina;
  TContextoOficina Contexto;
  TMensajeOficina Mensaje;
  std::function<bool(const std::string& prompt, std::string& codigo)> PedirCodigoSupervisor;
  // The creation and information dialogs shown modally (tests answer).
  std::function<int(TfrmDynForm2& dialogo)> MostrarDynForm;
  // The sale screen's product search (null: no entry) and its product list
  // shown inside `contenedor` or hidden.
  std::function<TVentaEnCurso*()> VentaEnCurso;
  std::function<void(QWidget* contenedor, bool visible)> MostrarListaProductos;
  // "Cargar como venta" on the sale screen with the shown lines.
  std::function<void(TDataSet& lineas)> CargarComoVenta;
  // The background stock recalculation after a state change.
  std::function<void()> RecalcularStock;
  // The files of the exports (save) and of the import (open); "" cancelled.
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;
  std::function<std::string()> ElegirArchivoImportar;

  QWidget* gbFiltroMovStock;
  QDateEdit *deMovStockDesde, *deMovStockHasta;
  QCheckBox *chkMovStockEstado, *chkMovStockTipo;
  QComboBox *cbMovStockEstado, *dblcbTiposMovStock;
  QLabel* lblBuscarMovStock;
  QLineEdit* edtBuscarStock;
  QPushButton *btnMostrarMovStock, *btnMostrarVentasMore1;
  TGrillaOficina *dbgMovStock, *dbgMovStockItems;
  QLineEdit* edtProductoMovStock;
  QPushButton* bbtnImportarMovStockItems;
  // Where the sale screen's product list stands while it is lent here.
  QWidget* pnlProductosMovStock;
  QTimer* tmrBuscarMovStockItem;
  std::map<std::string, QAction*> Acciones;

  QAction* A(const std::string& nombre) const { return Acciones.at(nombre); }

  // The sale screen's product list chose a product (EnlacesVenta.CreaMovStockItem).
  void CreaMovStockItem(const std::string& idProducto, Currency cantidad);

 public slots:
  void btnMostrarMovStockClick();
  void dssqlqyMovStockDataChange();
  void actNuevoMovStockExecute();
  void actNuevaTransferenciaStockExecute();
  void actMovStockPedidoReposicionExecute();
  void actAplicarMovStockExecute();
  void actRecibirMovStockExecute();
  void actAnularMovStockExecute();
  void actCargarComoVentaExecute();
  void actMovStockCargarSugeridoDiasExecute();
  void actMovStockCargarSugeridoStockMinimoExecute();
  void actMovStockInfoExecute();
  void actExportarMovStockExecute();
  void actExportarMovStockItemsExecute();
  void bbtnImportarMovStockItemsClick();
  void tmrBuscarMovStockItemTimer();
  // Enter, Escape, Up and Down in the entry; true when the key was used.
  bool edtProductoMovStockKeyDown(int tecla);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Crear(TClaseMovStock clase);
  void Sugerir(const std::string& pregunta, std::vector<TLineaMovStock> (*sugeridos)());
  // Runs the state change (its error told), then recalculates the stock
  // (with the "Recalculando stock..." notice when `aviso`) and reloads.
  void CambiarEstado(void (TOficinaStock::*paso)(), bool aviso);
  bool Confirmar(const std::string& pregunta);
  void dbgMovStockItemsEditingDone(int fila);
  // The commands, the entry and the lines grid for the lines already loaded.
  void MostrarLineas();
  std::string idProductoMovStock_;
  Currency cantidadIngresada_ = Currency::FromInt(1);
};
