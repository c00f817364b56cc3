#pragma once
// The back-office tab "Compras" (tsPanelCompras): the filter panel over the
// purchase vouchers (dbgCompras, credit vouchers coloured by their balance,
// annulled ones struck out), the lines ("Detalle") and payments ("Pagos")
// of the selected one, and the annulment, the supplier credit note and the
// exports through the main window's actions. "Nueva Compra" and
// "Recepción de Stock" belong to the purchases screens.
//
// The headless work is TOficinaCompras (backoffice/uOficinaCompras.h).
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/screens/uContextoOficina.h"
#include "backoffice/uOficinaCompras.h"

class TPestanaCompras : public QWidget {
  Q_OBJECT
 public:
  TPestanaCompras(TContextoOficina contexto, QWidget* parent = nullptr);
  ~TPestanaCompras() override;

  TOficinaCompras Oficina;
  TContextoOficina Contexto;
  TMensajeOficina Mensaje;
  std::function<bool(const std::string& prompt, std::string& codigo)> PedirCodigoSupervisor;
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;

  QWidget* gbFiltroCompras;
  QDateEdit *deComprasDesde, *deComprasHasta;
  QCheckBox *chkComprasEstado, *chkComprasCondicion;
  QComboBox *cbComprasEstado, *cbComprasCondicion;
  QLabel* lblBuscarCompra;
  QLineEdit* edtBuscarCompra;
  QPushButton *btnMostrarCompras, *btnMostrarVentasMore3;
  TGrillaOficina *dbgCompras, *dbgComprasItems, *dbgDetallePagosCompras;
  QTabWidget* pcDetalleCompras;
  std::map<std::string, QAction*> Acciones;

  QAction* A(const std::string& nombre) const { return Acciones.at(nombre); }

 public slots:
  void btnMostrarComprasClick();
  void dssqlqyComprasDataChange();
  void actAnularCompraExecute();
  void actComprasGenerarNotaDeCreditoExecute();
  void actExportarComprasExecute();
  void actExportarComprasItemsExecute();
};
