#pragma once
// The back-office tabs of the main window beside the sale screen: "Ventas"
// (tsPanelVentas), "Stock" (tsPanelStock, backoffice/screens/uPestanaStock.h),
// "Caja" (tsPanelCaja) and "Compras" (tsPanelCompras,
// backoffice/screens/uPestanaCompras.h), each a filter panel over a
// master grid with its detail grids, following the grid conventions of the
// back office (TGrillaOficina: row height 32, row selection, title click
// choosing the search column, row colours, footer with the count and sums).
//
// The tabs act through the main window's actions (found by name, or made
// by the tab when the window has none) and its in-memory tables; every
// handler runs inside the one action wrapper. Messages go through Mensaje,
// which tests answer from a script.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/uOficinaCaja.h"
#include "backoffice/uOficinaVentas.h"
#include "backoffice/screens/uContextoOficina.h"
#include "backoffice/screens/uGrillaOficina.h"

class TfrmPagar;
class TfrmDynForm2;




class TPestanaVentas : public QWidget {
  Q_OBJECT
 public:
  TPestanaVentas(TContextoOficina contexto, QWidget* parent = nullptr);
  // The grids go before the tables they show.
  ~TPestanaVentas() override;

  TOficinaVentas Oficina;
  TContextoOficina Contexto;
  TMensajeOficina Mensaje;
  // The payment dialog shown modally; tests fill it and answer.
  std::function<int(TfrmPagar& dialogo)> MostrarPago;
  // The input box (prompt, proposed text); false when cancelled.
  std::function<bool(const std::string& prompt, std::string& texto)> PedirTexto;
  // The supervisor code prompt; false when cancelled.
  std::function<bool(const std::string& prompt, std::string& codigo)> PedirCodigoSupervisor;

  QWidget* gbFiltroVentas;
  QDateEdit *deVentasDesde, *deVentasHasta;
  QCheckBox *chkVentasEstado, *chkVentasCondicion, *chkSoloEstePV;
  QComboBox *cbVentasEstado, *cbVentasCondicion;
  QLabel* lblBuscarVenta;
  QLineEdit* edtBuscarVenta;
  QPushButton *btnMostrarVentas, *btnMostrarVentasMore;
  TGrillaOficina *dbgVentas, *dbgVentasItems, *dbgDetallePagos;
  QTabWidget* pcDetalle;
  std::map<std::string, QAction*> Acciones;

  QAction* A(const std::string& nombre) const { return Acciones.at(nombre); }

 public slots:
  void btnMostrarVentasClick();
  void btnMostrarVentasMoreClick();
  void dssqlqyVentasDataChange();
  void actAnularVentaExecute();
  void actPagarVentaACreditoExecute();
  void actGenerarNCExecute();
  void actGenerarNCVentaExecute();
  void actExportarVentasExecute();
  void actExportarVentasItemsExecute();
  // A pending voucher turned into an electronic invoice; a voucher of the
  // advance code informed. Annulled ones are refused.
  void actConvertirPSPaFVExecute();
  void actInformarCAEAExecute();
  // The voucher as a PDF to the address typed (the customer's proposed).
  void actVentasEnviarPorCorreoExecute();
  // The sale viewer on the selected sale, or empty to find one.
  void dbgVentasDblClick();
  void miBuscarVentaEnLineaClick();

 public:
  // The file the exports write to ("" cancelled), asked starting in
  // `carpeta` ("": the dialog's own); tests set it.
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;
  // The credit note (`conVenta`: followed by a new sale) of the selected
  // sale into the sale screen; also run by the exchange ticket.
  void GenerarNotaCredito(bool conVenta);
  // The exchange ticket found the sale: the list shows it and its credit
  // note is prepared.
  void CargarVentaDeCambio(const std::string& idVenta, bool conVenta);

 private:
  // The credit note of the sale of `venta`'s current row with its lines.
  void GenerarNotaCredito(TDataSet& venta, TDataSet& items, bool conVenta);
  bool Supervisor(const std::string& prompt);
  // The selected voucher when it may be converted or informed (not
  // annulled), after clearing the sale in progress; "" otherwise.
  std::string VentaPendienteSeleccionada();
  void Exportar(TDataSet& tabla, const std::vector<std::string>& columnas, bool desdeUSB);
};

class TPestanaCaja : public QWidget {
  Q_OBJECT
 public:
  TPestanaCaja(TContextoOficina contexto, QWidget* parent = nullptr);
  ~TPestanaCaja() override;

  TOficinaCaja Oficina;
  TContextoOficina Contexto;
  TMensajeOficina Mensaje;
  std::function<bool(const std::string& prompt, std::string& codigo)> PedirCodigoSupervisor;
  // The menu variant's movement dialog (TfrmDynForm2) shown modally.
  std::function<int(TfrmDynForm2& dialogo)> MostrarDynForm;
  // The permission login (TfrmLoginPermisos): the user entered, or ""
  // when cancelled.
  std::function<std::string()> LoginPermisos;

  QWidget* gbFiltroCajas;
  QDateEdit *deCajasDesde, *deCajasHasta;
  QCheckBox *chkCajasOperadorApertura, *chkCajasOperadorCierre;
  QComboBox *cbCajasOperadorApertura, *cbCajasOperadorCierre;
  QLabel *lblBuscarCaja, *lblSaldoCaja, *lblTotalBilletes;
  QLineEdit* edtBuscarCaja;
  QPushButton *btnMostrarCajas, *btnMostrarVentasMore2;
  TGrillaOficina *dbgCajas, *dbgMovCaja, *dbgBilletesXMovCaja;
  QWidget* pnlBilletesXMovimiento;
  std::map<std::string, QAction*> Acciones;

  QAction* A(const std::string& nombre) const { return Acciones.at(nombre); }

  // The panel variant (the sale screen's quick panel): a withdrawal (kind
  // 3) or deposit (4) button of the type.
  void actNuevoMovCajaPanelExecute(const std::string& idTipo, const std::string& caption, int tipoBoton);

 public slots:
  void btnMostrarCajasClick();
  void dsCajasDataChange();
  void dssqlqyMovCajaDataChange();
  void actNuevoMovCajaExecute();
  void actAnularMovCajaExecute();
  void actExportarCajasExecute();
  void actExportarMovCajaExecute();
  void CargoComboTipos();
 public:
  // As the sales tab's.
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;

 private:
  // Whether the operator may record a manual movement (the permission
  // login asked when he lacks it); `titulo` of the refusal.
  bool PermisoMovimiento(const std::string& titulo);
  void AvisoSinVerCajas(const std::string& titulo);
  void MostrarTotalBilletes();
};

// Builds both tabs into a page control that takes the sale area's place in
// the window; the sale area stays its first page ("Venta").
class QStackedWidget;
QStackedWidget* CrearPestanasOficina(QWidget* area, TContextoOficina contexto);
