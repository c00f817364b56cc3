#include "shell/uMainDocumentos.h"

#include <QAction>

#include <functional>
#include <string>

#include "core/globales.h"
#include "platform/TkbmMemTable.h"
#include "printing/screens/uWizprinters.h"
#include "printing/uAccionesDocumentos.h"
#include "shell/uMain.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

TMainDocumentos::TMainDocumentos(TfrmMain& v) : QObject(&v), ventana_(v) {
  setObjectName("MainDocumentos");
  const auto conectar = [this](const char* nombre, std::function<void(QAction&)> paso) {
    QAction* a = ventana_.Accion(nombre);
    if (a == nullptr) return;
    connect(a, &QAction::triggered, this, [a, paso, n = std::string(nombre)] {
      EjecutarAccion("TfrmMain." + n + "Execute", [&] { paso(*a); });
    });
  };
  // The id of the sale or movement the back office passes with the action;
  // without one the cashier is told.
  const auto id = [](QAction& a) {
    const std::string v = a.data().toString().toStdString();
    if (v.empty()) MessageDlg(kNombreAplicacion, "No hay un comprobante seleccionado.", mtInformation, mbOK);
    return v;
  };
  conectar("actMainImprimirVenta", [id](QAction& a) {
    if (const std::string v = id(a); !v.empty()) ImprimirVentaA4(v);
  });
  conectar("actImprimirGuardarTicket", [id](QAction& a) {
    if (const std::string v = id(a); !v.empty()) ImprimirGuardarTicket(v);
  });
  conectar("actVentasReimprimirTicket", [this, id](QAction& a) {
    if (const std::string v = id(a); !v.empty()) ReimprimirTicket(v, ventana_.TablaEnMemoria("tblRenglones"));
  });
  conectar("actMovStockImprimirRemito", [id](QAction& a) {
    if (const std::string v = id(a); !v.empty()) ImprimirRemitoMovStock(v);
  });
  const auto venta = [this](TDocumentoVenta d) {
    return [this, d](QAction&) {
      if (TkbmMemTable* r = ventana_.TablaEnMemoria("tblRenglones"))
        MostrarDocumentoVenta(d, *r, ventana_.TablaEnMemoria("Clientes"));
    };
  };
  conectar("actMainImprimirPresupuesto", venta(TDocumentoVenta::Presupuesto));
  // The 80 mm quote is in no menu; its action is made here when the window
  // has none.
  if (ventana_.Accion("actPresupuesto80mm") == nullptr) ventana_.NuevaAccion("actPresupuesto80mm", "Presupuesto 80mm");
  conectar("actPresupuesto80mm", venta(TDocumentoVenta::Presupuesto80mm));
  conectar("actComprobanteEntrega", venta(TDocumentoVenta::ComprobanteEntrega));
  conectar("actMainRemito", venta(TDocumentoVenta::Remito));
  conectar("actPresupuestoESCPOS", [this](QAction&) {
    if (TkbmMemTable* r = ventana_.TablaEnMemoria("tblRenglones"))
      ImprimirPresupuestoESCPOS(*r, ventana_.TablaEnMemoria("Clientes"));
  });
  conectar("actImpresoras", [this](QAction&) { MostrarWizprinters(&ventana_); });
}
