/*
 * Builds the table and order commands of the main window, puts them on buttons and runs them
 * against the sale screen and TMainMesas. A triggered action reaches its Execute method through
 * one wrapper that logs and shows exceptions, so the methods may simply throw or return early.
 * They share the current table, held both by the sale and by the window, and the diner count in
 * ComensalesActuales. Where a command clears the sale, the order of clearing and resetting the
 * table decides what happens to the stored order. A timer chimes for pending deliveries, and an
 * event filter answers clicks on the web-cart icons.
 */
#include "shell/ventana/uMainComandosMesa.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/globales.h"
#include "core/uCamposConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "entities/company/uOperadores.h"
#include "orders/screens/ucambiodemesa.h"
#include "orders/uConectorCarritoWeb.h"
#include "orders/screens/usepararcuenta.h"
#include "orders/screens/uSeleccionarDelivery.h"
#include "orders/uFilasPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRefrescoMesas.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/ventana/uMainCarritoWeb.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "ui/uCapaFlujo.h"
#include "ui/uInputnumbercode.h"
#include "ui/uMessageDlg.h"
#include "core/uServidorLAN.h"

namespace {

// Set by the constructor, so ComandosMesaVentana gives nullptr until the commands have been built.
TMainComandosMesa* gComandos = nullptr;

std::string Titulo() { return QApplication::applicationName().toStdString(); }

// The lines stay hidden while the sale is cleared or reloaded, shown again
// whatever happens.
struct OcultarLineas {
  explicit OcultarLineas(TPantallaVenta& p) : w(p.sbProductos) {
    if (w != nullptr) w->setVisible(false);
  }
  ~OcultarLineas() {
    if (w != nullptr) w->setVisible(true);
  }
  QWidget* w;
};

// tmrComandera off while an order is being written, on again afterwards.
struct SinBarrido {
  // The restart waits for an initialised window. Being in the destructor, it also happens when the
  // save throws.
  explicit SinBarrido(TMainMesas& m, TfrmMain& v) : m(m), v(v) { m.tmrComandera->stop(); }
  ~SinBarrido() {
    if (v.Inicializado) m.tmrComandera->start();
  }
  TMainMesas& m;
  TfrmMain& v;
};

// Throws instead of returning null, so a command can use the reference at once and the wrapper
// shows the message. actListDeliveryExecute asks PantallaVentaActual itself, because there a
// missing screen is no error.
TPantallaVenta& Pantalla() {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) throw Exception("No hay pantalla de venta.");
  return *p;
}

// Blanks are dropped wherever they stand, so " 1 2 " gives 12, and an empty text gives 0. "-3" and
// "2.5" throw because only digits pass. The limit of six digits keeps the value at 999999 or less,
// within what stoi can return.
int NumeroEntero(std::string texto) {
  texto.erase(std::remove_if(texto.begin(), texto.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
              texto.end());
  if (texto.empty()) return 0;
  if (texto.size() > 6 || !std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
    throw Exception("El número de comensales no es válido.");
  return std::stoi(texto);
}

}  // namespace

TMainComandosMesa* ComandosMesaVentana() { return gComandos; }

TMainComandosMesa::TMainComandosMesa(TfrmMain& ventana, TMainMesas& mesas)
    : QObject(&ventana), Ventana(ventana), Mesas(mesas), tmrAvisoPedidosPendientes(new QTimer(this)) {
  // The name is a key: IconoListo in uMainCarritoWeb.cpp finds this object by it to install the
  // click filter on an icon built later. Renaming it would leave that icon without an answer to
  // clicks.
  setObjectName("MainComandosMesa");
  gComandos = this;
  PedirNumero = [](const std::string& caption, const std::string& prompt, std::string& valor) {
    return PedirCodigo(caption, prompt, valor, false);
  };
  // Keeps two failures apart: no connector at all, and a connector that exists but is not ready.
  // imgPedidosWebClick words its message by this.
  EstadoCarritoWeb = [] {
    tKestrovaConnector* c = ConectorCarritoWeb();
    if (c == nullptr) return TEstadoCarritoWeb::SinConector;
    return c->Ready() ? TEstadoCarritoWeb::Listo : TEstadoCarritoWeb::Desconectado;
  };
  SeleccionarDelivery = [this](std::string& observacion, std::string& idDelivery) {
    // The leading :: picks the free function; the bare name would find the member being assigned
    // here.
    return ::SeleccionarDelivery(Ventana.TablaEnMemoria("Delivery"), idDelivery, observacion, &Ventana);
  };

  // Each command runs in the window's wrapper.
  const auto conectar = [this](const char* nombre, const char* caption, void (TMainComandosMesa::*h)()) {
    QAction* a = Ventana.NuevaAccion(nombre, caption);
    // An exception must not leave a Qt slot, so it ends here in the log and an error box. The
    // logged name comes from the action, not the method: actListDeliveryIcon is logged as
    // actListDeliveryIconExecute although it runs actListDeliveryExecute.
    connect(a, &QAction::triggered, this, [this, h, rutina = std::string(nombre) + "Execute"] {
      try {
        (this->*h)();
      } catch (const std::exception& e) {
        LogErrorRutina("TfrmMain." + rutina, e.what());
        CajaErrorComando(e.what());
      }
    });
    return a;
  };
  conectar("actMainCierreDeMesa", "Cerrar mesa", &TMainComandosMesa::actMainCierreDeMesaExecute);
  conectar("actMainReImprimirComanda", "Imprimir comanda", &TMainComandosMesa::actMainReImprimirComandaExecute);
  QAction* comensales = conectar("actComensales", "", &TMainComandosMesa::actComensalesExecute);
  QAction* separar = conectar("actSepararCuenta", "Separar cuenta", &TMainComandosMesa::actSepararCuentaExecute);
  QAction* mover = conectar("actMainMoverMesa", "Cambiar mesa", &TMainComandosMesa::actMainMoverMesaExecute);
  QAction* guardar = conectar("actGuardarPedido", "Guardar pedido", &TMainComandosMesa::actGuardarPedidoExecute);
  QAction* delivery = conectar("actMainHacerDelivery", "Hacer delivery", &TMainComandosMesa::actMainHacerDeliveryExecute);
  conectar("actListDelivery", "Delivery", &TMainComandosMesa::actListDeliveryExecute);
  QAction* listDelivery =
      conectar("actListDeliveryIcon", "Listado de delivery", &TMainComandosMesa::actListDeliveryExecute);
  QAction* listPedidos =
      conectar("actListPedidosIcon", "Listado de pedidos", &TMainComandosMesa::actListPedidosIconExecute);
  conectar("actEmparejarAppMeseros", "Emparejar App Tavolin", &TMainComandosMesa::actEmparejarAppMeserosExecute);
  conectar("actTavolin", "Autorizacion de Dispositivos", &TMainComandosMesa::actTavolinExecute);

  // The buttons of the tool row carry the actions.
  if (Ventana.sbCambioDeMesa != nullptr) Ventana.sbCambioDeMesa->setDefaultAction(mover);
  if (QToolButton* b = Ventana.sbComensales) {
    b->setDefaultAction(comensales);
    // The action's caption is the count, empty while the table has none: the
    // button then says what it is for instead of shrinking to a sliver. The
    // button takes the action's text first, this follows.
    const auto caption = [b, comensales] {
      b->setText(comensales->text().isEmpty() ? QString("Comensales") : comensales->text());
    };
    connect(comensales, &QAction::changed, b, caption);
    caption();
  }
  if (Ventana.sbImpirmirComanda != nullptr)
    Ventana.sbImpirmirComanda->setDefaultAction(Ventana.Accion("actMainReImprimirComanda"));
  QWidget* fila = Ventana.AreaVenta()->findChild<QWidget*>("pnlHerramientasVenta");
  auto* capa = fila != nullptr ? dynamic_cast<TCapaFlujo*>(fila->layout()) : nullptr;
  // Inserting at count() appends, so the buttons stand in the order of the calls below. Without
  // the tool row they become children of the sale area, and without a TCapaFlujo layout they are
  // created but not placed in one.
  const auto boton = [&](const char* nombre, QAction* a) {
    auto* b = new QToolButton(fila != nullptr ? fila : Ventana.AreaVenta());
    b->setObjectName(nombre);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setDefaultAction(a);
    if (capa != nullptr) capa->insertWidget(capa->count(), b);
    return b;
  };
  sbSepararCuenta = boton("sbSepararCuenta", separar);
  sbGuardarPedido = boton("sbGuardarPedido", guardar);
  sbHacerDelivery = boton("sbHacerDelivery", delivery);
  sbListDelivery = boton("sbListDelivery", listDelivery);
  sbListPedidos = boton("sbListPedidos", listPedidos);
  // The split button follows its action, which only a table shows.
  sbSepararCuenta->setVisible(separar->isVisible());
  // A QToolButton takes its text and enabled state from the default action but not its visibility,
  // so that needs a link of its own.
  connect(separar, &QAction::changed, sbSepararCuenta, [this, separar] { sbSepararCuenta->setVisible(separar->isVisible()); });
  // Read once, while the commands are built; this code does not follow a later change of the
  // settings.
  const bool conDelivery = LocalPOS.bUsarDelivery || LocalPOS.bUsarDeliveryWeb;
  sbHacerDelivery->setVisible(conDelivery);
  sbListDelivery->setVisible(conDelivery);

  tmrAvisoPedidosPendientes->setObjectName("tmrAvisoPedidosPendientes");
  tmrAvisoPedidosPendientes->setInterval(5000);
  connect(tmrAvisoPedidosPendientes, &QTimer::timeout, this, &TMainComandosMesa::tmrAvisoPedidosPendientesTimer);
  // May tick before the window is ready; the handler returns until Inicializado is set.
  tmrAvisoPedidosPendientes->start();

  // Covers the icons that exist by now. An imgPedidosWeb created afterwards gets the filter from
  // IconoListo.
  for (const char* nombre : {"imgPedidosWeb", "imgPedidosWebNO"})
    if (QWidget* img = Ventana.findChild<QWidget*>(nombre)) {
      img->installEventFilter(this);
      img->setCursor(Qt::PointingHandCursor);
    }
}

// Acts on the release of a mouse button over either icon and consumes that event; everything else
// goes on to QObject. Clicks do not pass through the wrapper of the actions, so errors are caught
// here and only logged.
bool TMainComandosMesa::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease &&
      (objeto->objectName() == "imgPedidosWeb" || objeto->objectName() == "imgPedidosWebNO")) {
    try {
      imgPedidosWebClick();
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmMain.imgPedidosWebClick", e.what());
    }
    return true;
  }
  return QObject::eventFilter(objeto, evento);
}

int TMainComandosMesa::Preguntar(const std::string& titulo, const std::string& texto, int tipo, int botones) {
  return Mesas.Preguntar(titulo, texto, tipo, botones);
}

void TMainComandosMesa::CajaErrorComando(const std::string& texto) { Preguntar("Error", texto, mtError, mbOK); }

// ---------------------------------------------------------------------------
// The pre-bill.

void TMainComandosMesa::actMainCierreDeMesaExecute() {
  if (LocalPOS.PreguntarAntesDeReimprimir &&
      Preguntar(Titulo(), "¿Confirma hacer el cierre de mesa / precuenta?", mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  // Clears the flag on the early return, on the normal end and when the send or the printing
  // throws.
  struct Limpiar {
    TMainMesas& m;
    ~Limpiar() { m.ImprimiendoMesa = false; }
  } limpiar{Mesas};
  Mesas.ImprimiendoMesa = true;
  const int mesa = Mesas.MesaActual();
  // The LAN path needs all three: orders over LAN, a known server address and the tables-only
  // option. With the option on but an empty address, the table is closed locally.
  if (!(LocalPOS.HacerPedidosEnLAN && !IPKestrovaActual().empty() && LocalPOS.HacerPedidosEnLANSoloMesas)) {
    Mesas.CierreDeMesa(mesa);
    return;
  }
  // The LAN order server keeps the table: the send closes it there and
  // clears the sale, so the pre-bill prints the lines as they were.
  TPantallaVenta& p = Pantalla();
  TkbmMemTable antes;
  // Copied before the send, because afterwards the sale has no lines left to print. The table
  // number was read earlier for the same reason.
  antes.LoadFromDataSet(p.Venta().tblRenglones, true);
  Mesas.EnviandoCierreDeMesa = true;
  try {
    Mesas.EnviarPedidoLAN();
  } catch (...) {
    // The flag covers the send alone and must not stay set after a failure. The rethrow skips the
    // printing, so a table that could not be sent gets no pre-bill from here.
    Mesas.EnviandoCierreDeMesa = false;
    throw;
  }
  Mesas.EnviandoCierreDeMesa = false;
  Mesas.ImprimirPrecuenta(mesa, &antes);
}

void TMainComandosMesa::actMainReImprimirComandaExecute() {
  // With the question enabled, the answer alone decides, even for an empty sale. With it disabled,
  // at least one line is required.
  const bool imprimir =
      LocalPOS.PreguntarAntesDeReimprimir
          ? Preguntar(Titulo(), "¿Confirma reimprimir el cierre de mesa?", mtConfirmation, mbOK | mbCancel) == mrOk
          : Pantalla().Venta().CantidadRenglones() > 0;
  if (imprimir) Mesas.ImprimirPrecuenta(Mesas.MesaActual());
}

// ---------------------------------------------------------------------------
// Diners and the split.

bool TMainComandosMesa::LeerComensales(int mesa, int& comensales) {
  // False means that the table has no order or that its row lacks iComensales; comensales is then
  // left as the caller set it.
  const auto pedido = LeerFilasPedido("Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))});
  if (pedido.empty() || !pedido.front().Tiene("iComensales")) return false;
  comensales = static_cast<int>(pedido.front().Numero("iComensales"));
  return true;
}

// Returns false only when the prompt is cancelled; a bad number or a failed update throws. The
// text is checked before anything is written, so a typing error leaves the order untouched.
bool TMainComandosMesa::PedirComensales(int mesa, int actuales) {
  std::string valor = std::to_string(actuales);
  if (!PedirNumero("Comensales", "Número de comensales", valor)) return false;
  const int n = NumeroEntero(valor);
  // Runs ahead of the Update, which would match no row for a table without an order.
  if (EnlacesVenta.CrearPedidoDeMesa) EnlacesVenta.CrearPedidoDeMesa(mesa, 4);
  std::string error;
  if (!EjecutarQuery("Pedidos", "Update Pedidos set iComensales = :n WHERE iMesa = :mesa",
                     {TParametroSQL("n", TValor::Entero(n)), TParametroSQL("mesa", TValor::Entero(mesa))}, error))
    throw Exception(error);
  // Zero gives an empty caption, which the constructor's handler shows as "Comensales"; 4 shows as
  // "4".
  const QString caption = n == 0 ? QString() : QString::number(n);
  if (QAction* a = Ventana.Accion("actComensales")) a->setText(caption);
  ComensalesActuales = n;
  return true;
}

void TMainComandosMesa::actComensalesExecute() {
  const int mesa = Mesas.MesaActual();
  int comensales = 0;
  // The counter (table 0) and a table without an order are passed over silently.
  if (mesa <= 0 || !LeerComensales(mesa, comensales)) return;
  PedirComensales(mesa, comensales);
}

void TMainComandosMesa::actSepararCuentaExecute() {
  const int mesa = Mesas.MesaActual();
  int comensales = 0;
  if (mesa <= 0 || !LeerComensales(mesa, comensales)) return;
  ComensalesActuales = comensales;
  // PedirComensales updates ComensalesActuales, so the second test sees the new count. With 1
  // stored, typing 3 goes on to the split with 3 accounts; cancelling leaves 1 and ends in the
  // message.
  if (comensales <= 1) {
    PedirComensales(mesa, comensales);
    if (ComensalesActuales <= 1)
      return (void)Preguntar("Información", "Al menos debe haber 2 comensales para separar cuenta.", mtInformation, mbOK);
  }
  AbrirSepararCuenta(mesa);
}

void TMainComandosMesa::AbrirSepararCuenta(int mesa) {
  {
    // The inner block destroys the dialog before the table is opened again.
    TfrmSepararCuenta f(&Ventana);
    f.CantidadCuentas = ComensalesActuales;
    f.Mesa = mesa;
    f.exec();
  }
  // The table again from its order, with the chooser of its sub-accounts.
  Mesas.SeleccionaMesa().MesaSeleccionada = mesa;
  Mesas.AbrirMesa();
}

// ---------------------------------------------------------------------------
// Moving the table.

void TMainComandosMesa::actMainMoverMesaExecute() {
  TPantallaVenta& p = Pantalla();
  const int mesa = Mesas.MesaActual();
  if (mesa <= 0)
    return (void)Preguntar("Información", "No se puede mover la venta del mostrador a una mesa.", mtInformation, mbOK);
  if (p.Venta().CantidadRenglones() == 0)
    return (void)Preguntar("Información",
                           "No se puede mover una venta que no tiene items. Si quiere cambiar la mesa, use el botón "
                           "de cambio de mesa (F9).",
                           mtInformation, mbOK);
  TfrmCambioDeMesa f(&Ventana);
  f.MesaOrigen = mesa;
  f.exec();
  // Whether the table moved is read from MesaDestino, not from the result of exec. When it equals
  // the origin, the sale stays as it is and only the display below is refreshed.
  if (f.MesaDestino != mesa) {
    // The order belongs to the other table now: back at the counter, with
    // nothing deleted (no table is open while the sale is cleared).
    OcultarLineas ocultar(p);
    p.Venta().MesaActual = 0;
    Ventana.MesaActual = 0;
    p.LimpiarVenta(false);
  }
  Mesas.ActualizarCaptionMesa();
  if (Ventana.sbCambioDeMesa != nullptr) Ventana.sbCambioDeMesa->setVisible(Mesas.MesaActual() > 0);
  Mesas.RepintarBarraMesas();
  // The refresh is requested here only while RefrescarCada is 0.
  if (LocalPOS.RefrescarMesas && LocalPOS.RefrescarCada == 0) RefrescarMesasDiferido();
}

// ---------------------------------------------------------------------------
// The sale as an order.

void TMainComandosMesa::Mostrador() {
  // The sale and the window each hold the current table, so both are zeroed before the caption and
  // the button are brought into line.
  TPantallaVenta& p = Pantalla();
  p.Venta().MesaActual = 0;
  Ventana.MesaActual = 0;
  Mesas.ActualizarCaptionMesa();
  if (Ventana.sbCambioDeMesa != nullptr) Ventana.sbCambioDeMesa->setVisible(false);
}

void TMainComandosMesa::actGuardarPedidoExecute() {
  std::string error;
  if (!VerificarPermiso("", "", "actGuardarPedido", error))
    return (void)Preguntar("Guardar Pedido", "No tiene permisos para guardar pedidos.", mtInformation, mbOK);
  TPantallaVenta& p = Pantalla();
  if (p.Venta().CantidadRenglones() == 0)
    return (void)Preguntar("Guardar Pedido", "No se puede guardar un pedido vacío.", mtInformation, mbOK);
  if (Preguntar(Titulo(), "¿Guardamos el pedido para facturarlo en otro momento?", mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  bool guardado = false;
  {
    // The inner block ends before the list opens, so the sweep is already running again while the
    // user looks at the orders.
    SinBarrido sinBarrido(Mesas, Ventana);
    TVentaPedido v = VentaPedidoDePantalla(p);
    // A failure was shown by the save and keeps the sale on the screen.
    guardado = GuardarPedidoGeneral(v, 0, "");
    if (guardado) {
      // Emptied before LimpiarVenta, in the same order as the delivery command, where clearing
      // with the order still held would delete it.
      p.Venta().PedidoGeneralActual.clear();
      p.LimpiarForm();
      // Cleared with the table still set, and only then back to the counter.
      // actMainMoverMesaExecute does the reverse, because there the table's order must survive the
      // clearing.
      p.LimpiarVenta(false);
      Mostrador();
    }
  }
  if (guardado) actListPedidosIconExecute();
}

void TMainComandosMesa::actMainHacerDeliveryExecute() {
  TPantallaVenta& p = Pantalla();
  if (p.Venta().CantidadRenglones() == 0)
    return (void)Preguntar("Información", "No se puede hacer delivery de una venta que no tiene items.", mtInformation,
                           mbOK);
  // A non-empty PedidoDeliveryActual marks a sale that already belongs to a delivery, so a second
  // one is not created.
  if (!p.Venta().PedidoDeliveryActual.empty())
    return (void)Preguntar("Información", "Ya es un delivery", mtInformation, mbOK);
  std::string observacion, idDelivery;
  // Cancelling leaves the sale untouched, since nothing has been written or cleared yet.
  if (!SeleccionarDelivery(observacion, idDelivery)) return;
  bool hecho = false;
  {
    SinBarrido sinBarrido(Mesas, Ventana);
    TVentaPedido v = VentaPedidoDePantalla(p);
    hecho = HacerPedidoDelivery(v, observacion, idDelivery);
    if (hecho) {
      // Forgotten before the clearing, which would delete a held order.
      p.Venta().PedidoDeliveryActual.clear();
      p.LimpiarForm();
      p.LimpiarVenta(false);
      Mostrador();
      if (LocalPOS.UsarImpresoraPOSComanda) {
        LogDebug("Enviar a Imprimir Comandas de actualizar Mesa");
        // Called directly because sinBarrido holds the timer stopped; the kitchen tickets need not
        // wait for the next tick.
        Mesas.tmrComanderaTimer();
      }
    }
  }
  if (hecho) actListDeliveryExecute();
}

// ---------------------------------------------------------------------------
// The order screens.

namespace {
// Without an installed link nothing opens and no message appears; the commands here ignore the
// result.
int AbrirPantalla(const char* formulario, QWidget* ventana) {
  return EnlacesMenu.AbrirFormulario ? EnlacesMenu.AbrirFormulario(formulario, ventana, "") : 2;
}
}  // namespace

void TMainComandosMesa::actListDeliveryExecute() {
  // Turns off the alert that CarritoWebNuevoPedido raises for orders of type 2.
  Mesas.AlertarBoton("sbListDelivery", false);
  AbrirPantalla("TfrmDelivery", &Ventana);
  TPantallaVenta* p = PantallaVentaActual();
  const int mesa = Mesas.MesaActual();
  // At the counter there is no stored table to reload, so the lines being entered stay as they
  // are.
  if (p == nullptr || mesa <= 0) return;
  // The open table again from the store (the board may have changed it).
  OcultarLineas ocultar(*p);
  // The table is zeroed before the clearing so that its stored order is not deleted, then loaded
  // again from the number kept in mesa.
  p->Venta().MesaActual = 0;
  p->LimpiarVenta(false);
  AbrirMesaEnPantalla(mesa, 0);
  Ventana.MesaActual = mesa;
}

void TMainComandosMesa::actListPedidosIconExecute() {
  Mesas.AlertarBoton("sbListPedidos", false);
  AbrirPantalla("TfrmPedidos", &Ventana);
}

void TMainComandosMesa::actEmparejarAppMeserosExecute() {
  // Data version 29 is refused and 30 is accepted; the message reaches the user through the
  // action's wrapper.
  if (LocalPOS.VersionDatos < 30) throw Exception("La versión de la BD no soporta emparejamiento.");
  AbrirPantalla("TfrmEmparejarAppMeseros", &Ventana);
}

void TMainComandosMesa::actTavolinExecute() { AbrirPantalla("TfrmDispositivos", &Ventana); }

// ---------------------------------------------------------------------------
// The pending delivery chime and the web-cart indicator.

void TMainComandosMesa::tmrAvisoPedidosPendientesTimer() {
  // A timer slot is outside the actions' wrapper, so it catches for itself. It only logs: an error
  // box could come back every five seconds.
  try {
    if (!Ventana.Inicializado) return;
    // TDateTime counts days, so 15 minutes is 15/1440 of one; the 15.0 avoids an integer division
    // that would give 0. At 20:00 the limit is 19:45, so an order loaded at 19:50 chimes on each
    // tick until its state leaves 0 or it is 15 minutes old.
    const TDateTime desde = Ventana.Ahora() - 15.0 / (24 * 60);
    // julianday on both sides compares moments in time rather than the date texts.
    const int n = ObtenerValorTablaInt("count(1) as cantidad", "Pedidos",
                                       "iEstado = 0 AND iTipo IN (2, 3) AND julianday(fCarga) > julianday(?)",
                                       {TParametroSQL(1, TValor::Texto(FechaAISO(desde)))});
    if (n > 0) Mesas.Sonido(ObtenerDirectorioRecursos() + "chime.wav");
  } catch (const std::exception& e) {
    LogErrorRutina("tmrAvisoPedidosPendientesTimer", e.what());
  }
}

void TMainComandosMesa::imgPedidosWebClick() {
  // An unset function counts as having no connector.
  switch (EstadoCarritoWeb ? EstadoCarritoWeb() : TEstadoCarritoWeb::SinConector) {
    case TEstadoCarritoWeb::Listo: {
      std::string texto = "Kestrova Pedidos WEB Conectado \n";
      if (LocalPOS.bUsarDelivery || LocalPOS.bUsarDeliveryWeb) texto += " - Delivery\n";
      if (LocalPOS.bUsarPickupWeb) texto += " - Pick Up\n";
      Preguntar("Información", texto, mtInformation, mbOK);
      break;
    }
    case TEstadoCarritoWeb::SinConector:
      // No connector has two explanations: the option is off, which is only information, or it is
      // on and there is still none, as after a failed start, which is shown as an error.
      if (!LocalPOS.UsarCarritoWEB)
        Preguntar("Información", "El carrito web esta deshabilitado en las opciones de este dispositivo.",
                  mtInformation, mbOK);
      else
        Preguntar("Error", "No hay conector a la nube", mtError, mbOK);
      break;
    case TEstadoCarritoWeb::Desconectado:
      Preguntar("Error", "NO estamos conectados a la nube.", mtError, mbOK);
      break;
  }
}
