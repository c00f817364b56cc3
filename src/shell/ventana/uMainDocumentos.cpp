/*
 * Binds the window's document actions to the printing routines when the object is built. Every
 * command passes through conectar, which wraps it in EjecutarAccion. Commands for a stored sale or
 * movement take its id from the action's data, while those for the sale on screen read the
 * window's in-memory tables. The tables are looked up when a command runs, not when it is bound.
 */
#include "shell/ventana/uMainDocumentos.h"

#include <QAction>
#include <QLabel>

#include <functional>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uComandaCocina.h"
#include "printing/uImpresion.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uVentaEnCurso.h"
#include "platform/TkbmMemTable.h"
#include "printing/screens/uWizprinters.h"
#include "printing/uAccionesDocumentos.h"
#include "shell/ventana/uMain.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

TMainDocumentos::TMainDocumentos(TfrmMain& v) : QObject(&v), ventana_(v) {
  setObjectName("MainDocumentos");
  // An action the window lacks is skipped without notice, so it must exist before this call. The
  // name is copied into the connection and gives the routine name, such as
  // "TfrmMain.actImpresorasExecute".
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
  // "Reimprimir en la comandera": the stored sale's items on the kitchen
  // printer, the table on screen in its header; without a kitchen printer
  // the cashier is told.
  conectar("actVentasReImprimirEnLaComandera", [this, id](QAction& a) {
    const std::string v = id(a);
    if (v.empty()) return;
    const std::string impresora = LocalPOS.ImpresoraPOSComanda;
    // A blank name and kSinImpresora both mean no kitchen printer. The exception leaves through
    // EjecutarAccion, before the status text has been changed.
    if (RecortarBlancos(impresora).empty() || impresora == kSinImpresora)
      throw Exception("No hay una comandera configurada para reimprimir la venta.");
    TkbmMemTable* productos = ventana_.TablaEnMemoria("Productos");
    if (productos == nullptr) return;
    TVentaEnPantallaComanda venta;
    venta.Vendedores = ventana_.TablaEnMemoria("Vendedores");
    // The table number comes from the sale now on screen, not from the stored sale being
    // reprinted.
    if (TPantallaVenta* p = PantallaVentaActual()) venta.Mesa = p->Venta().MesaActual;
    const auto info = [this](const char* texto) {
      if (ventana_.lblInfo != nullptr) ventana_.lblInfo->setText(texto);
    };
    info("Imprimiendo comanda");
    // Clears the status text on leaving the scope, so the label does not keep the printing notice
    // when the print throws.
    struct Limpiar {
      std::function<void(const char*)> info;
      ~Limpiar() { info(""); }
    } limpiar{info};
    ReImprimirPorPOSComandaVenta(venta, v, *productos, impresora);
  });
  conectar("actMovStockImprimirRemito", [id](QAction& a) {
    if (const std::string v = id(a); !v.empty()) ImprimirRemitoMovStock(v);
  });
  const auto venta = [this](TDocumentoVenta d) {
    // The kind of document is captured by value because the returned handler outlives this call.
    // Without tblRenglones nothing opens, whereas a missing Clientes table is passed on as null.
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
