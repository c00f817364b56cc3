/*
 * Sends the sale on screen to the LAN server as an order and runs the station's LAN links: order
 * connector, discovery responder and presence broadcast. EnviarPedidoLAN chooses the table or the
 * counter sender; both copy the sale into a TVentaPedido, send it, and only then clear the sale,
 * so an error thrown by the send leaves it on screen. In the other direction, a connector message
 * is stored as text in the tables unit, and the table screen is refreshed from the event loop. The
 * connector and the broadcast start only when none is held, so repeated start calls do no harm.
 */
#include "shell/ventana/uMainPedidosLAN.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTimer>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "orders/uConectorLAN.h"
#include "orders/uDescubrimientoLAN.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosLAN.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "printing/uComandaCocina.h"
#include "printing/uComprobanteTSPL.h"
#include "printing/uImpresion.h"
#include "printing/uImprimirComprobante.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "services/uChequeos.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "shell/ventana/uMainTimers.h"
#include "ui/uControlesSVG.h"
#include "ui/uMessageDlg.h"

namespace {

// A network, for the LAN orders' link.
constexpr const char* kRedSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>"
    "<path fill=\"#000000\" d=\"M15 2H9v6h2v2H5v4H2v6h6v-6H7v-2h10v2h-1v6h6v-6h-3v-4h-6V8h2V2z\"/></svg>";

// Throws instead of handing back null, so a sender stops here, before anything is sent or printed,
// when no sale is on screen.
TPantallaVenta& Pantalla() {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) throw Exception("No hay una venta en pantalla.");
  return *p;
}

}  // namespace

// The constructor makes the window the new object's parent, so the next call finds it among the
// direct children and the window deletes it. The empty name matches any object name; the type
// alone decides.
TMainPedidosLAN& PedidosLANDeVentana(TfrmMain& ventana) {
  if (auto* l = ventana.findChild<TMainPedidosLAN*>(QString(), Qt::FindDirectChildrenOnly)) return *l;
  return *new TMainPedidosLAN(ventana);
}

TMainPedidosLAN::TMainPedidosLAN(TfrmMain& ventana)
    : QObject(&ventana), Ventana(ventana), UDPServer(new TRespondedorDescubrimiento(this)) {
  setObjectName("MainPedidosLAN");
  QWidget* barra = ventana.pnlEstado;
  imgPedidosLan = new TVisorSVG(barra);
  imgPedidosLan->setObjectName("imgPedidosLan");
  imgPedidosLan->Relleno = 2;
  imgPedidosLan->setFixedSize(28, 22);
  imgPedidosLan->SetSVG(kRedSVG);
  imgPedidosLan->setToolTip("Pedidos en LAN");
  // Hidden until the connector reports a connection, which reaches MostrarCaido(false).
  imgPedidosLan->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(imgPedidosLan);
}

// Defined here because the unique_ptr needs the complete TZeroConfig to delete it, and the header
// only declares that class.
TMainPedidosLAN::~TMainPedidosLAN() { DetenerZeroConfig(); }

// ---- Senders.

void TMainPedidosLAN::EnviarPedidoLAN() {
  TMainMesas* mesas = MesasVentana();
  // The tables unit's number wins when that unit exists; the sale's own number is the fallback. 0
  // means no open table, so the order goes out as a counter order.
  const int mesa = mesas != nullptr ? mesas->MesaActual() : Pantalla().Venta().MesaActual;
  if (mesa != 0)
    EnviarPedidoMesaLAN(mesa);
  else
    EnviarPedidoMostradorLAN();
  // Reached only when the sender did not throw: after a failed send the table still counts as
  // having unsent changes.
  if (mesas != nullptr) mesas->CambiosMesaSinEnviar = false;
  // PasoVendedor measures its 60 minutes from this moment, so an order sent puts off the next
  // request for a seller code.
  if (auto* t = Ventana.findChild<TMainTimers*>()) t->UltimoPedidoVendedor = Ventana.Ahora();
}

void TMainPedidosLAN::EnviarPedidoMesaLAN(int mesa) {
  TPantallaVenta& p = Pantalla();
  TMainMesas* mesas = MesasVentana();
  const bool cierre = mesas != nullptr && (mesas->MesaEnPrecuenta || mesas->EnviandoCierreDeMesa);
  TVentaPedido v = VentaPedidoDePantalla(p);
  // Table 4 in pre-bill or being closed goes out with state 7, and the same table in ordinary use
  // with state 0. The resets stand below the send so that they are skipped if it throws.
  EnviarPedidoEstacion(PedidoEstacionDeVenta(v, mesa, cierre ? 7 : 0));
  // No open table first: the clearing deletes no local table order.
  p.Venta().MesaActual = 0;
  Ventana.MesaActual = 0;
  p.LimpiarVenta(false);
  if (mesas != nullptr) mesas->ActualizarCaptionMesa();
}

void TMainPedidosLAN::EnviarPedidoMostradorLAN() {
  TPantallaVenta& p = Pantalla();
  TVentaPedido v = VentaPedidoDePantalla(p);
  // The order goes out before any printing, so a printer error cannot hold it back.
  EnviarPedidoEstacion(PedidoEstacionDeVenta(v, 0, 0));
  if (LocalPOS.TipoImpresion == 1 && LocalPOS.UsarImpresoraPOS) ImprimirTicketPedidoLAN();
  if (LocalPOS.UsarImpresoraPOSComanda && LocalPOS.ImprimirComandaAlCerrarTicket) {
    // The sale screen's own label is preferred; the window's label serves when the screen has
    // none.
    QLabel* info = p.lblInfo != nullptr ? p.lblInfo : Ventana.lblInfo;
    if (info != nullptr) info->setText("Imprimiendo comanda");
    try {
      TVentaEnPantallaComanda c;
      // The kitchen ticket data points at the live sale and its lambda refers to it, so printing
      // has to come before LimpiarVenta.
      c.Renglones = &p.Venta().tblRenglones;
      c.Vendedores = p.Vendedores;
      c.BuscarRengVentas = [&venta = p.Venta()](const std::string& nombre) { return venta.BuscarRenglon(nombre); };
      EnviarComandaAImpresora(c, "PSP", 0, LocalPOS.ImpresoraPOSComanda, true, false);
    } catch (const std::exception& e) {
      LogErrorRutina("EnviarPedidoMostradorLAN", e.what());
      CajaTematica("Error", std::string("No se puede imprimir comanda. Error: \n") + e.what(), mtError, mbOK);
    }
    // The handler above does not rethrow, so this line and the clearing of the sale also run after
    // a failed kitchen ticket.
    if (info != nullptr) info->clear();
  }
  p.LimpiarVenta(false);
}

void TMainPedidosLAN::ImprimirTicketPedidoLAN() {
  TPantallaVenta& p = Pantalla();
  TkbmMemTable& r = p.Venta().tblRenglones;
  TTotalesVenta t;
  std::string condicion;
  if (TClienteVenta* c = p.ClienteVenta()) condicion = c->CondicionIVA();
  // The totals are worked out once, from the sale's rows, and shared by the copies. Without a
  // customer the tax condition stays empty.
  t.CalcularTotales(r, p.Venta().TipoVentaActual, condicion);
  for (int copia = 0; copia < LocalPOS.CantidadDeCopias; ++copia) {
    // Asked again for each copy: with three copies, a print job found running at the second one
    // throws after the first has been handed over.
    if (ImpresionEnCurso()) throw Exception(kMensajeImpresionEnCurso);
    if (LocalPOS.ProtocoloImpresoraPOS == "TSPL") {
      TImportesTSPL importes;
      importes.Total = t.TotalVenta;
      ImprimirComprobantePorTSPL(r, "PSP", 0, false, LocalPOS.Impresora, importes);
      continue;
    }
    TDatosComprobante d;
    // The field readers work on the table's current row, so the cursor is walked from first to
    // last and one printed line is built per row.
    for (r.First(); !r.Eof(); r.Next()) {
      TRenglonComprobante l;
      LeerImportesRenglon(r, l);
      l.sNombre = TextoCampo(r, "sNombre");
      l.sCodProducto = TextoCampo(r, "sCodProducto");
      d.Renglones.push_back(std::move(l));
    }
    if (ConFilas(p.Clientes)) d.Cliente = LeerClienteComprobante(*p.Clientes);
    // The seller is named only when there is a choice: with one seller in the table the voucher
    // carries no name, with two or more it carries the current row's.
    if (p.Vendedores != nullptr && p.Vendedores->RecordCount() > 1 && ConFilas(p.Vendedores)) {
      d.MostrarVendedor = true;
      d.VendedorApellido = TextoCampo(*p.Vendedores, "sApellido");
      d.VendedorNombre = TextoCampo(*p.Vendedores, "sNombre");
    }
    d.TipoComprobante = "PSP";
    d.TotalNeto = t.TotalNeto;
    d.Total = t.TotalVenta;
    d.LeyendaImpresion = p.Venta().LeyendaImpresion;
    d.CantidadLeyendaImpresion = p.Venta().CantidadLeyendaImpresion;
    d.Fecha = Ventana.Ahora();
    ImprimirComprobantePorPOS(d, LocalPOS.Impresora);
  }
}

void TMainPedidosLAN::LimpiarMesaEnServidorLAN(int mesa) {
  const std::string error = LiberarMesaEnServidorLAN(mesa);
  // An empty text means that the release succeeded.
  if (error.empty()) return;
  LogErrorRutina("LimpiarMesaEnServidorLAN", error);
  CajaTematica(QApplication::applicationName().toStdString(), error, mtInformation, mbOK);
}

// ---- The connector.

void TMainPedidosLAN::MostrarCaido(bool caido) {
  Caido = caido;
  if (imgPedidosLan != nullptr) imgPedidosLan->setVisible(!caido);
  // This icon is made by TMainTimers and is looked up by name, so nothing happens when it does not
  // exist.
  if (auto* no = Ventana.findChild<QWidget*>("imgPedidosLanNO")) no->setVisible(caido);
}

void TMainPedidosLAN::IniciarConectorPedidosLAN() {
  if (Conector != nullptr) return;
  try {
    Conector = new TKestrovaLanConnector(this);
    // The callbacks are set before Start, so that a link that comes up at once is already
    // reported.
    Conector->onConnectorConnected = [this] { PedidosLANConectado(); };
    Conector->onConnectorDisconnected = [this] { PedidosLANDesconectado(); };
    Conector->OnMessage = [this](const std::string& m) { PedidosLANMensaje(m); };
    Conector->Start();
  } catch (const std::exception& e) {
    LogErrorRutina("IniciarConectorPedidosLAN", e.what());
    MostrarCaido(true);
  }
}

void TMainPedidosLAN::DetenerConectorPedidosLAN() {
  // The shell stops the connector every ten seconds on a station that is no
  // LAN order client: with none running nothing changes, so such a station
  // never shows the lost-link icon.
  if (Conector == nullptr) return;
  try {
    // Taken off first, so that this deliberate stop is not also reported as a drop through
    // PedidosLANDesconectado.
    Conector->onConnectorDisconnected = nullptr;
    Conector->Desconectar();
  } catch (const std::exception& e) {
    LogErrorRutina("DetenerConectorPedidosLAN", e.what());
  }
  // Freed once the close message is on its way.
  Conector->deleteLater();
  // deleteLater frees the object from the event loop. Clearing the pointer now lets a new
  // connector be started before that happens.
  Conector = nullptr;
  MostrarCaido(true);
  if (imgPedidosLan != nullptr) imgPedidosLan->setVisible(false);
}

void TMainPedidosLAN::PedidosLANConectado() {
  MostrarCaido(false);
  if (imgPedidosLan != nullptr) imgPedidosLan->setToolTip("Pedidos en LAN conectado");
}

void TMainPedidosLAN::PedidosLANDesconectado() {
  MostrarCaido(true);
  if (imgPedidosLan != nullptr) imgPedidosLan->setVisible(false);
}

void TMainPedidosLAN::PedidosLANMensaje(const std::string& texto) {
  if (TMainMesas* m = MesasVentana()) m->Principal.JsonMesasLAN = texto;
  // The zero timer lets the connector's callback return before the screen is rebuilt, and with
  // `this` as context the call is dropped if this object is destroyed first. With no tables
  // configured, the text is stored and nothing is repainted.
  if (LocalPOS.iCantidadDeMesas > 0) QTimer::singleShot(0, this, [this] { RefrescarMesasLANDiferido(); });
}

void TMainPedidosLAN::RefrescarMesasLANDiferido() {
  try {
    // Not while the operator types a number.
    QWidget* foco = QApplication::focusWidget();
    // Looks at the focused widget and its parent, so an editor inside a spin box counts too. The
    // stored message is kept, and the next one schedules another refresh.
    for (int nivel = 0; foco != nullptr && nivel < 2; ++nivel, foco = foco->parentWidget())
      if (foco->inherits("QDoubleSpinBox") || foco->inherits("TLiteFloatSpinEdit")) return;
    if (TMainMesas* m = MesasVentana()) m->SeleccionaMesa().ActualizarMesas();
  } catch (const std::exception& e) {
    LogErrorRutina("RefrescarMesasLANDiferido", e.what());
  }
}

void TMainPedidosLAN::IniciarUDPServer() {
  if (LocalPOS.HacerPedidosEnLAN || UDPServer->Activo()) return;
  UDPServer->Iniciar(LocalPOS.PuertoZeroConfig);
}

void TMainPedidosLAN::IniciarZeroConfig() {
  // HacerPedidosEnLAN admits either the broadcast or the responder; the Activo test covers a
  // station whose setting changed while its responder was already running.
  if (!LocalPOS.HacerPedidosEnLAN || LocalPOS.PedidosEnLANManual || UDPServer->Activo() || ZeroConfig) return;
  try {
    // Kept, not freed by itself, so that shutdown joins it before the
    // settings it writes go away.
    ZeroConfig = std::make_unique<TZeroConfig>(true, kPilaHilosChequeo);
    ZeroConfig->FreeOnTerminate = false;
    ZeroConfig->Start();
  } catch (const std::exception& e) {
    LogErrorRutina("IniciarZeroConfig", e.what());
    // Emptied after a failed start, otherwise the guard above would refuse a later attempt.
    ZeroConfig.reset();
  }
}

void TMainPedidosLAN::DetenerZeroConfig() {
  if (!ZeroConfig) return;
  try {
    ZeroConfig->TerminarYEsperar();
  } catch (const std::exception& e) {
    LogErrorRutina("DetenerZeroConfig", e.what());
  }
  ZeroConfig.reset();
}
