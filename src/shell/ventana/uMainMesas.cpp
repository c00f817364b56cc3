/*
 * Moves the sale screen between the counter (table 0) and the restaurant tables, and keeps the
 * table button, the table bar and the pre-bill printing in step with it. A pick in the bar or the
 * selection dialog is held in the dialog's MesaSeleccionada; AbrirMesa reads it, empties the
 * running sale and loads that table's order. The current table lives both in the sale and in the
 * window, so code that changes it writes both before refreshing captions. ImprimiendoMesa and
 * RecargandoMesa steer the table command while a pre-bill prints or a table reloads. Two timers,
 * started once the window is initialised, print pending order tickets and refresh the table
 * states.
 */
#include "shell/ventana/uMainMesas.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uMesas.h"
#include "data/uConsultas.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "dialogs/screens/uEditarBotonDeMesa.h"
#include "orders/screens/uBarraMesas.h"
#include "orders/screens/useleccionacuenta.h"
#include "orders/uBarridoComandas.h"
#include "orders/uCargarPedido.h"
#include "orders/uEstadoMesas.h"
#include "printing/uComandaPedido.h"
#include "printing/uPrecuenta.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "ui/uCapaFlujo.h"
#include "ui/uEscritorio.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "core/uServidorLAN.h"

namespace {

// The instance MesasVentana() hands out: null before the constructor runs and again after the
// destructor.
TMainMesas* gMesas = nullptr;

// Runs an entry point of the window; its error is logged with the routine's
// name and told in the themed box.
template <typename F>
void Comando(const char* rutina, F&& f) {
  // Qt does not support exceptions leaving a slot, so the commands connected below run inside this
  // wrapper. Only std::exception and its descendants are caught.
  try {
    f();
  } catch (const std::exception& e) {
    LogErrorRutina(std::string("TfrmMain.") + rutina, e.what());
    CajaTematica("Error", e.what(), mtError, mbOK);
  }
}

// Tells the customer display why it must refresh; while the hook is unset this does nothing.
void Difundir(const std::string& motivo) {
  if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay(motivo);
}

// Compares in whole cents, so a leftover fraction does not count as an amount: 0.004 gives 0.4,
// rounds to 0 and is zero; 0.006 gives 0.6, rounds to 1 and is not.
bool TotalCero(Currency total) { return std::round(total.ToDouble() * 100) == 0; }

}  // namespace

TMainMesas* MesasVentana() { return gMesas; }

// Being a child of the window, this object is destroyed with it. Questions, sounds, the account
// choice and the LAN sending go through replaceable function members, set here to their defaults.
TMainMesas::TMainMesas(TfrmMain& ventana)
    : QObject(&ventana), Ventana(ventana), tmrComandera(new QTimer(this)), tmrRefrescarMesas(new QTimer(this)) {
  setObjectName("MainMesas");
  gMesas = this;
  Preguntar = [](const std::string& t, const std::string& x, int tipo, int botones) {
    return CajaTematica(t, x, tipo, botones);
  };
  Sonido = ReproducirSonido;
  // The leading :: is needed: the member of the same name would otherwise hide the free function.
  SeleccionarCuentaDeMesa = [](int mesa, int& cuenta) { return ::SeleccionarCuentaDeMesa(mesa, cuenta); };
  // The composition root points it at the window's LAN unit.
  EnviarPedidoLAN = [] { LogDebug("EnviarPedidoLAN: sin envío de pedidos en LAN"); };

  // The table button heads the sale's tool row.
  sbMesa = new TBotonMesaPrincipal(Ventana.AreaVenta());
  // With a default action the button takes its text from the action and triggers it when clicked.
  // ActualizarCaptionMesa therefore only sets the action's text.
  if (QAction* a = Ventana.Accion("actMainMesa")) sbMesa->setDefaultAction(a);
  if (QWidget* fila = Ventana.AreaVenta()->findChild<QWidget*>("pnlHerramientasVenta"))
    if (auto* capa = dynamic_cast<TCapaFlujo*>(fila->layout())) capa->insertWidget(0, sbMesa);
  PintarBotonMesa(true, *sbMesa, false);

  // Null when the window's bar is absent or of another type; later uses of Barra check for it.
  Barra = qobject_cast<TBarraMesas*>(Ventana.vsBarraMesas);
  if (Barra != nullptr) {
    // Worked out from tblPedidos at each call, so the bar shows what that table held at its last
    // load. Without the table the map is empty and no state is reported.
    Barra->Estados = [this] {
      TkbmMemTable* t = Ventana.TablaEnMemoria("tblPedidos");
      return t != nullptr ? EstadosDeMesas(*t) : std::map<int, TEstadoMesa>{};
    };
    connect(Barra, &TBarraMesas::MesaElegida, this, [this](int mesa) { Comando("vsBarraMesasClick", [&] { vsBarraMesasClick(mesa); }); });
  }

  // Principal is what the selection dialog is built with: through these callbacks it reaches the
  // sale, the bar states and the customisable panel.
  Principal.MesaActual = [this] { return MesaActual(); };
  Principal.AbrirMesa = [this] { AbrirMesa(); };
  Principal.EstadosBarra = [this] {
    TkbmMemTable* t = Ventana.TablaEnMemoria("tblPedidos");
    return t != nullptr ? EstadosDeMesas(*t) : std::map<int, TEstadoMesa>{};
  };
  Principal.EditarBotonDeMesa = [](QWidget* b) {
    if (auto* m = qobject_cast<TMesaButton*>(b)) EditarBotonDeMesa(m, m->window());
  };
  Principal.ActualizarPanel = [this](int mesa, const TBotonMesaEstado& e) {
    if (Ventana.PanelPersonalizable1 != nullptr)
      Ventana.PanelPersonalizable1->ActualizarMesa(mesa, QString::fromStdString(e.Caption), e.Ocupado,
                                                    e.Seleccionado, e.Comensales, e.HoraApertura);
  };

  if (QAction* a = Ventana.Accion("actMainMesa"))
    connect(a, &QAction::triggered, this, [this] { Comando("actMainMesaExecute", [&] { actMainMesaExecute(); }); });

  tmrComandera->setObjectName("tmrComandera");
  tmrComandera->setInterval(30000);
  connect(tmrComandera, &QTimer::timeout, this, &TMainMesas::tmrComanderaTimer);
  // qOverload<> picks start() without arguments, which keeps the 30 second interval set above.
  // Nothing is swept before the window is initialised.
  connect(&Ventana, &TfrmMain::Inicializada, tmrComandera, qOverload<>(&QTimer::start));
  tmrRefrescarMesas->setObjectName("tmrRefrescarMesas");
  // A value of "/RefrescarCada" outside 0 to 4 keeps this pace (never a
  // timer that fires on every pass of the event loop).
  tmrRefrescarMesas->setInterval(1000);
  connect(tmrRefrescarMesas, &QTimer::timeout, this, &TMainMesas::tmrRefrescarMesasTimer);
  connect(&Ventana, &TfrmMain::Inicializada, this, [this] { ConfigurarTimerRefrescarMesas(); });
}

TMainMesas::~TMainMesas() {
  // A newer instance may have taken the pointer over; it must not be cleared by the older one's
  // end.
  if (gMesas == this) gMesas = nullptr;
}

TPantallaVenta* TMainMesas::Pantalla() const { return PantallaVentaActual(); }

// The sale's own value wins; the window's copy answers only while there is no sale screen.
int TMainMesas::MesaActual() const {
  TPantallaVenta* p = Pantalla();
  return p != nullptr ? p->Venta().MesaActual : Ventana.MesaActual;
}

// Builds the dialog at first use and keeps it. The reference is good only until
// ReconstruirSeleccionaMesa, so ask again rather than store it.
TfrmSeleccionaMesa& TMainMesas::SeleccionaMesa() {
  if (!frm_) frm_ = std::make_unique<TfrmSeleccionaMesa>(Principal, &Ventana);
  return *frm_;
}

// Drops the dialog so that the next SeleccionaMesa() builds a new one. A visible dialog is closed
// first, with a result that is neither Accepted nor Rejected.
void TMainMesas::ReconstruirSeleccionaMesa() {
  if (frm_ && frm_->isVisible()) frm_->done(2);
  frm_.reset();
}

// Chooses what the table command does: nothing during a pre-bill, the delivery list when no tables
// are configured but delivery is in use, a direct load during RecargarMesa, otherwise the
// selection dialog.
void TMainMesas::actMainMesaExecute() {
  if (ImprimiendoMesa) return;
  if (LocalPOS.iCantidadDeMesas <= 0) {
    if (LocalPOS.bUsarDelivery || LocalPOS.bUsarDeliveryWeb)
      if (QAction* a = Ventana.Accion("actListDelivery")) a->trigger();
    return;
  }
  if (RecargandoMesa) return AbrirMesa();
  TfrmSeleccionaMesa& s = SeleccionaMesa();
  s.ActualizarMesas();
  // In the always-visible mode the dialog may already be open; refreshing its tables is then
  // enough.
  if (s.isVisible()) return;
  if (!LocalPOS.ListaDeMesasSiempreVisible) {
    s.SetTextoBusqueda("");
    // exec() waits here until the dialog closes, while show() below returns at once and leaves the
    // sale usable. That is why the second case marks the current table first.
    s.exec();
  } else {
    s.MesaSeleccionada = MesaActual();
    s.show();
  }
}

// Replaces the sale on the screen with the order of the table chosen in the dialog. The order of
// steps matters: send pending changes, ask, empty the sale, choose the account, load, and only
// then set the new table number and refresh captions.
void TMainMesas::AbrirMesa() {
  TPantallaVenta* p = Pantalla();
  if (p == nullptr || ImprimiendoMesa || p->Venta().LimpiandoVenta) return;
  TVentaEnCurso& venta = p->Venta();
  // Unsent changes of the table left, on a LAN order client.
  if (LocalPOS.HacerPedidosEnLAN && !IPKestrovaActual().empty() && CambiosMesaSinEnviar) {
    // With HacerPedidosEnLANSoloMesas set the changes go out without a question. Answering No does
    // not stop the change of table, it only skips the sending. This must come before LimpiarVenta,
    // which empties the lines.
    const bool enviar = LocalPOS.HacerPedidosEnLANSoloMesas ||
                        Preguntar("Pedidos en LAN", "Se hicieron cambios en la mesa ¿Enviar los cambios antes de cambiar de mesa?",
                                  mtConfirmation, mbYes | mbNo) == mrYes;
    if (enviar) {
      EnviarPedidoLAN();
      CambiosMesaSinEnviar = false;
    }
  }
  const int destino = SeleccionaMesa().MesaSeleccionada;
  // Only a sale without a table asks, and only if it has lines; leaving one table for another does
  // not. With a delivery order loaded and destino 0 the text is "¿Salir del Delivery al
  // Mostrador?", with destino 5 "¿Salir del Delivery a la Mesa?".
  if (venta.MesaActual == 0 && venta.CantidadRenglones() > 0) {
    const std::string texto = venta.PedidoDeliveryActual.empty()
                                  ? "Existe una venta de Mostrador en curso. Si cambia a una mesa se perderán los "
                                    "cambios en el mostrador. ¿Continuamos?"
                              : destino == 0 ? "¿Salir del Delivery al Mostrador?"
                                             : "¿Salir del Delivery a la Mesa?";
    if (Preguntar(QApplication::applicationName().toStdString(), texto, mtConfirmation, mbOK | mbCancel) != mrOk) {
      Principal.MesaElegidaEnPantalla = false;
      return;
    }
  }
  // The lines stay hidden while they load, shown again whatever happens.
  struct Mostrar {
    QWidget* w;
    ~Mostrar() {
      if (w != nullptr) w->setVisible(true);
    }
  } mostrar{p->sbProductos};
  if (p->sbProductos != nullptr) p->sbProductos->setVisible(false);

  // Both copies go to 0 before the cleaning. If it fails, or no account is chosen, the captions
  // below describe the counter instead of the table just left.
  venta.MesaActual = 0;
  Ventana.MesaActual = 0;
  if (!p->LimpiarVenta(true)) {
    Preguntar("Error", "Error al limpiar la venta para cambio de mesa.", mtError, mbOK);
  } else {
    int cuenta = 0;
    // Fills cuenta by reference; false loads nothing and leaves the emptied sale at the counter.
    if (SeleccionarCuentaDeMesa(destino, cuenta)) {
      TCargaPedido carga;
      if (!LocalPOS.HacerPedidosEnLAN) {
        AbrirMesaEnPantalla(destino, cuenta, &carga);
      } else {
        // On a LAN client the order comes from JsonMesasLAN, not from the local load. The account
        // is set before the lines are read, the table number after.
        TVentaPedido v = VentaPedidoDePantalla(*p);
        carga = CargaPedidoDePantalla(*p);
        venta.CuentaActual = cuenta;
        CargarRenglonesDesdeLAN(v, carga, Principal.JsonMesasLAN, destino);
        venta.MesaActual = destino;
      }
      MesaEnPrecuenta = carga.MesaEnPrecuenta;
      // The tool row's button follows the action's caption.
      if (QAction* a = Ventana.Accion("actComensales")) a->setText(QString::fromStdString(carga.Comensales));
      venta.MesaActual = destino;
      // The customer display shows no sale while a table is on the screen.
      venta.MesaElegida = destino > 0;
      Ventana.MesaActual = destino;
      Difundir("Actualizar Mesa " + std::to_string(destino));
      // A table without lines is a newly opened one: it gets the waiter assigned to it in the
      // file, and the waiter's code is asked for if so configured. The counter is left out by
      // destino > 0.
      if (venta.CantidadRenglones() == 0 && destino > 0) {
        if (p->PanelCliente != nullptr && p->PanelCliente->Vendedores != nullptr) {
          AsignarVendedorDeMesa(*p->PanelCliente->Vendedores, destino, ArchivoAsignarMesas());
          p->PanelCliente->MostrarVendedor();
        }
        if (LocalPOS.PedirMeseroAlCambiarDeMesa && EnlacesVentanaPrincipal.PedirCodigoVendedor)
          EnlacesVentanaPrincipal.PedirCodigoVendedor();
      }
    }
  }
  // Captions, whatever was loaded.
  const int mesa = venta.MesaActual;
  ActualizarCaptionMesa();
  if (Ventana.sbCambioDeMesa != nullptr) Ventana.sbCambioDeMesa->setVisible(mesa > 0);
  if (Ventana.sbComensales != nullptr) {
    TkbmMemTable* pedidos = Ventana.TablaEnMemoria("tblPedidos");
    Ventana.sbComensales->setVisible(mesa > 0 && pedidos != nullptr && pedidos->FindField("iComensales") != nullptr);
  }
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  p->ActualizarResumenVenta("AbrirMesa");
  if (LocalPOS.iCantidadDeMesas > 0 && mesa > 0) {
    HabilitarAccionesMesa();
    ActualizarBotonMesa();
  }
  if (LocalPOS.UsarImpresoraPOSComanda) {
    LogDebug("Enviar a Imprimir Comandas de actualizar Mesa");
    // Prints pending tickets now instead of at the next tick. The timer is inactive during a
    // sweep, so this check also keeps a second sweep from starting inside the first.
    if (tmrComandera->isActive()) tmrComanderaTimer();
  }
  CambiosMesaSinEnviar = false;
}

// State 7 in Pedidos means the bill was requested: CierreDeMesa and CerrarMesaPrecuenta both set
// it. The counter answers false without a query.
bool TMainMesas::MesaConCuentaPedida(int mesa) {
  if (mesa <= 0) return false;
  return ObtenerValorTablaInt("iEstado", "Pedidos", "iMesa = ?", {TParametroSQL(1, TValor::Entero(mesa))}) == 7;
}

void TMainMesas::ActualizarBotonMesa() {
  TPantallaVenta* p = Pantalla();
  const Currency total = p != nullptr ? p->TotalVenta() : Currency();
  PintarBotonMesa(TotalCero(total), *sbMesa, MesaConCuentaPedida(MesaActual()));
}

// Closing a table needs an amount to charge, splitting the account needs a table; without a sale
// screen the total counts as zero.
void TMainMesas::HabilitarAccionesMesa() {
  TPantallaVenta* p = Pantalla();
  const Currency total = p != nullptr ? p->TotalVenta() : Currency();
  if (QAction* a = Ventana.Accion("actMainCierreDeMesa")) a->setVisible(!TotalCero(total));
  if (QAction* a = Ventana.Accion("actSepararCuenta")) a->setVisible(MesaActual() > 0);
}

// A RefrescarCada of 0 stops the timer. For a value with no interval of its own the timer starts
// with the interval it already has.
void TMainMesas::ConfigurarTimerRefrescarMesas() {
  const int intervalo = IntervaloRefrescarMesas(LocalPOS.RefrescarCada);
  if (intervalo > 0) tmrRefrescarMesas->setInterval(intervalo);
  if (LocalPOS.RefrescarCada != 0)
    tmrRefrescarMesas->start();
  else
    tmrRefrescarMesas->stop();
}

void TMainMesas::tmrRefrescarMesasTimer() {
  try {
    if (!Ventana.Inicializado || !LocalPOS.RefrescarMesas) return;
    // Queued: the repaint runs when the window is idle, and not while a
    // number is being typed into a spin edit.
    QTimer::singleShot(0, this, [this] {
      // This runs after the outer function has returned, so the outer catch cannot cover it.
      // Having this object as context, the call is dropped if the object is destroyed first.
      try {
        QWidget* foco = QApplication::focusWidget();
        // Looks at the focused widget and its parent, because a spin box usually gives the focus
        // to the line edit inside it.
        for (int nivel = 0; foco != nullptr && nivel < 2; ++nivel, foco = foco->parentWidget())
          if (foco->inherits("QSpinBox") || foco->inherits("QDoubleSpinBox") || foco->inherits("TLiteSpinEdit") ||
              foco->inherits("TLiteFloatSpinEdit"))
            return;
        RefrescarMesas();
      } catch (const std::exception& e) {
        LogErrorRutina("RefrescarMesasLANDiferido", e.what());
      }
    });
  } catch (const std::exception& e) {
    LogErrorRutina("tmrRefrescarMesasTimer", e.what());
  }
}

// Reloads tblPedidos before asking for the repaint, since the bar's states are read from that
// table. A hidden bar costs no query.
void TMainMesas::RepintarBarraMesas() {
  if (Barra == nullptr || !Barra->isVisibleTo(&Ventana)) return;
  if (TkbmMemTable* t = Ventana.TablaEnMemoria("tblPedidos")) CargarQueryDesdeFS("Select * From Pedidos where iMesa <> 0", *t);
  Barra->update();
  // Uses frm_ directly: SeleccionaMesa() would build the dialog just to repaint it.
  if (frm_) frm_->vsBarraMesas->update();
}

void TMainMesas::vsBarraMesasClick(int mesa) {
  if (Barra != nullptr) Barra->tmrBarraMesas->stop();
  SeleccionaMesa().vsBarraMesasClick(mesa);
}

std::string TMainMesas::ImpresoraPrecuenta() const {
  // "<Ninguna>" stands for no ticket printer, and the pre-bill then goes to the order-ticket
  // printer.
  return LocalPOS.Impresora == "<Ninguna>" ? LocalPOS.ImpresoraPOSComanda : LocalPOS.Impresora;
}

// Marks the table as waiting for payment and prints its pre-bill. The state is saved first because
// ActualizarBotonMesa reads it back from Pedidos to paint the button. A sale without lines is
// marked but not printed.
void TMainMesas::CierreDeMesa(int mesa) {
  if (mesa <= 0) return;
  TPantallaVenta* p = Pantalla();
  if (EnlacesVenta.CrearPedidoDeMesa) EnlacesVenta.CrearPedidoDeMesa(mesa, 7);
  ActualizarBotonMesa();
  SeleccionaMesa().ActualizarMesa(mesa);
  Difundir("Pedido por cobrar");
  if (p == nullptr || p->Venta().CantidadRenglones() == 0) return;
  // A printing error is told here and goes no further; the table keeps its new state.
  try {
    ImprimirPrecuenta(mesa);
  } catch (const std::exception& e) {
    LogErrorRutina("CierreDeMesa", e.what());
    Preguntar("Error", std::string("No se puede imprimir comanda. Error: ") + e.what(), mtError, mbOK);
  }
}

// Prints the given lines, or those of the sale on the screen when renglones is null. While it
// runs, ImprimiendoMesa makes actMainMesaExecute and AbrirMesa return at once, so the sale cannot
// be swapped for another table halfway.
void TMainMesas::ImprimirPrecuenta(int mesa, TkbmMemTable* renglones) {
  TPantallaVenta* p = Pantalla();
  QLabel* info = p != nullptr && p->lblInfo != nullptr ? p->lblInfo : Ventana.lblInfo;
  struct Restaurar {
    TMainMesas& m;
    QLabel* info;
    // As a destructor this also runs when printing throws; otherwise the table command would stay
    // blocked.
    ~Restaurar() {
      m.ImprimiendoMesa = false;
      if (info != nullptr) info->clear();
    }
  } restaurar{*this, info};
  if (info != nullptr) info->setText("Imprimiendo comanda");
  ImprimiendoMesa = true;
  TVentaEnPantallaComanda v;
  if (p != nullptr) {
    v.Renglones = renglones != nullptr ? renglones : &p->Venta().tblRenglones;
    v.Vendedores = p->Vendedores;
    // The search looks in the sale's own lines, so it is left out when the caller brings others.
    if (renglones == nullptr)
      v.BuscarRengVentas = [&venta = p->Venta()](const std::string& nombre) { return venta.BuscarRenglon(nombre); };
    if (TClienteVenta* c = p->ClienteVenta()) {
      v.NombreCliente = c->NombreCliente;
      v.DomicilioCliente = c->DomicilioCliente;
    }
  }
  v.Mesa = mesa;
  ReImprimirPorPOSTicket(v, ImpresoraPrecuenta());
}

// Table 0 gives "Mostrador (F9)", table 12 gives "Mesa 12 (F9)".
void TMainMesas::ActualizarCaptionMesa() {
  const int mesa = MesaActual();
  if (QAction* a = Ventana.Accion("actMainMesa"))
    a->setText(QString::fromStdString(mesa == 0 ? std::string("Mostrador (F9)") : "Mesa " + std::to_string(mesa) + " (F9)"));
}

// Returns the screen to the counter without emptying the sale's lines. The numbers are reset first
// because the caption and the button read them through MesaActual().
void TMainMesas::VolverAlMostrador() {
  if (TPantallaVenta* p = Pantalla()) {
    p->Venta().MesaActual = 0;
    p->Venta().MesaElegida = false;
    p->Venta().CuentaActual = 0;
  }
  Ventana.MesaActual = 0;
  Principal.MesaElegidaEnPantalla = false;
  ActualizarCaptionMesa();
  if (Ventana.sbCambioDeMesa != nullptr) Ventana.sbCambioDeMesa->setVisible(false);
  if (Ventana.sbComensales != nullptr) Ventana.sbComensales->setVisible(false);
  if (LocalPOS.iCantidadDeMesas > 0) ActualizarBotonMesa();
  RepintarBarraMesas();
}

// Unlike CierreDeMesa, writes the state straight to Pedidos and prints by table number without
// passing the screen's lines, so the table need not be the one on the screen. A failed update is
// logged and the printing goes on.
void TMainMesas::CerrarMesaPrecuenta(int mesa) {
  std::string error;
  if (!EjecutarQuery("Pedidos", "Update Pedidos Set iEstado=7 where iMesa=:mesa", {TParametroSQL("mesa", TValor::Entero(mesa))},
                     error))
    LogErrorRutina("CerrarMesaPrecuenta", "no se pudo pasar la mesa " + std::to_string(mesa) + " a precuenta");
  SeleccionaMesa().ActualizarMesa(mesa);
  TPantallaVenta* p = Pantalla();
  TVentaEnPantallaComanda v;
  if (p != nullptr) v.Vendedores = p->Vendedores;
  v.Mesa = mesa;
  ReImprimirPorPOSTicketMesa(v, ImpresoraPrecuenta());
  Difundir("Cerrar Mesa En Main");
}

void TMainMesas::RefrescarMesas() { SeleccionaMesa().ActualizarMesas(); }

// Loads the table again only if it is the one on the screen; for another table just the customer
// display and the bar are refreshed.
void TMainMesas::RecargarMesa(int mesa) {
  if (mesa > 0 && mesa == MesaActual()) {
    // While this is set, actMainMesaExecute skips the dialog and loads MesaSeleccionada directly.
    // It is cleared on both ways out, since a leftover flag would keep the dialog from opening
    // again.
    RecargandoMesa = true;
    try {
      SeleccionaMesa().MesaSeleccionada = mesa;
      MostrarMesas();
    } catch (...) {
      RecargandoMesa = false;
      throw;
    }
    RecargandoMesa = false;
  }
  Difundir("Recargar Mesa");
  RepintarBarraMesas();
}

void TMainMesas::AvisoCampanaMesa(int mesa) {
  Sonido(ObtenerDirectorioRecursos() + "dkbell.wav");
  Preguntar("Información", "Se necesita atención en la mesa " + std::to_string(mesa), mtInformation, mbOK);
}

void TMainMesas::AlertarBoton(const char* boton, bool alerta) {
  // Converted to std::string to compare the text; comparing the char pointers would compare
  // addresses. The alert is remembered even if the window has no such button.
  if (std::string(boton) == "sbListPedidos") AlertaPedidos = alerta;
  if (std::string(boton) == "sbListDelivery") AlertaDelivery = alerta;
  if (QWidget* b = Ventana.findChild<QWidget*>(boton)) {
    b->setProperty("Tema", alerta ? "BGRASVGTheme3" : "BGRASVGTheme2");
    b->setStyleSheet(alerta ? "background: #ED5658;" : "");
  }
}

void TMainMesas::AvisoNuevoPedido() {
  Sonido(ObtenerDirectorioRecursos() + "chime.wav");
  AlertarBoton("sbListPedidos", true);
}

// Same sound as AvisoNuevoPedido, but it lights the delivery button.
void TMainMesas::AvisoNuevoPedidoPOS() {
  Sonido(ObtenerDirectorioRecursos() + "chime.wav");
  AlertarBoton("sbListDelivery", true);
}

// Prints the pending order tickets, at each tick or when AbrirMesa calls it.
void TMainMesas::tmrComanderaTimer() {
  const bool activo = Ventana.Inicializado;
  // Stopped during the sweep so that a tick cannot start another one if printing takes long or
  // serves events. Errors are caught below, so the restart at the end is still reached.
  tmrComandera->stop();
  try {
    if (Ventana.Inicializado && LocalPOS.UsarImpresoraPOSComanda) {
      TCatalogoComanda catalogo;
      catalogo.Productos = Ventana.TablaEnMemoria("Productos");
      catalogo.ProductosExtendido = Ventana.TablaEnMemoria("ProductosExtendido");
      catalogo.Vendedores = Ventana.TablaEnMemoria("Vendedores");
      // Receives the table on the screen and the ImprimirComandasEnMostrador setting, and calls
      // back with the id of a line to print.
      BarrerComandas(tblPedidosComandas, LocalPOS.ImprimirComandasEnMostrador, MesaActual(), Ventana.Ahora(),
                     [&](const std::string& id) { ImprimirLineaPorPOSComanda(0, id, false, catalogo, ComprobanteComanda); });
    }
  } catch (const std::exception& e) {
    LogErrorRutina("tmrComanderaTimer", e.what());
  }
  if (activo) tmrComandera->start();
}
