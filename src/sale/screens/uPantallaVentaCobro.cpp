// The sale screen's charge and clear actions and the clearing of the sale
// (sale/screens/uPantallaVenta.h). The steps of a checkout are the
// checkout driver's (EnlacesVenta.CobrarVenta); the steps of the clear
// action up to the clearing are the sale's (TVentaEnCurso::
// ConfirmarLimpiarVenta). The screen adds its widgets: the entry, the
// enabled state while a checkout runs, the information label and the
// dialogs.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uMesas.h"
#include "data/uTotalesCaja.h"
#include "entities/sales/Giftcards.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uInputNumberCode2.h"

namespace {

// True for the length of a scope, false after it, however it ends.
class Bandera {
 public:
  explicit Bandera(bool& b) : b_(b) { b_ = true; }
  ~Bandera() { b_ = false; }
  Bandera(const Bandera&) = delete;
  Bandera& operator=(const Bandera&) = delete;

 private:
  bool& b_;
};

QToolButton* BotonDeAccion(QWidget* padre, QAction* accion, const char* nombre) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setDefaultAction(accion);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumHeight(44);
  b->setMinimumWidth(150);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  return b;
}

// Runs `f` on every action of the screen's window named `nombre`: the
// screen's own and, inside the main window, the window's action of the same
// name that owns the key and the menus.
template <typename F>
void EnAcciones(QWidget& pantalla, const char* nombre, F&& f) {
  QWidget* ventana = pantalla.window();
  for (QAction* a : ventana->findChildren<QAction*>(nombre)) f(*a);
}

// Shows or hides the window's widgets and actions named `nombre` (a
// button of one window is an action of another).
void Visible(QWidget& pantalla, const char* nombre, bool visible) {
  QWidget* ventana = pantalla.window();
  for (QWidget* w : ventana->findChildren<QWidget*>(nombre)) {
    // A menu is shown by its entry; showing the menu widget would pop it up.
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      menu->menuAction()->setVisible(visible);
    } else {
      w->setVisible(visible);
    }
  }
  EnAcciones(pantalla, nombre, [visible](QAction& a) { a.setVisible(visible); });
}

void Habilitar(QWidget& pantalla, const char* nombre, bool habilitada) {
  EnAcciones(pantalla, nombre, [habilitada](QAction& a) { a.setEnabled(habilitada); });
}

bool TienePermiso(const std::string& permiso) {
  try {
    return EnlacesVenta.OperadorTienePermiso && EnlacesVenta.OperadorTienePermiso(permiso);
  } catch (const std::exception& e) {
    LogErrorRutina("VerificarPermiso/" + permiso, e.what());
    return false;
  }
}

}  // namespace

void TPantallaVenta::CrearAccionesCobro(QHBoxLayout& pie) {
  actMainGrabar = new QAction("COBRAR (F10)", this);
  actMainGrabar->setObjectName("actMainGrabar");
  actMainGrabar->setToolTip("Cobrar");
  actMainGrabar->setShortcut(QKeySequence(Qt::Key_F10));
  actMainGrabar->setShortcutContext(Qt::WindowShortcut);
  connect(actMainGrabar, &QAction::triggered, this, [this] { actMainGrabarExecute(); });
  addAction(actMainGrabar);

  actMainGrabarPSP = new QAction("Grabar PSP", this);
  actMainGrabarPSP->setObjectName("actMainGrabarPSP");
  actMainGrabarPSP->setToolTip("Grabar PSP");
  actMainGrabarPSP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  actMainGrabarPSP->setShortcutContext(Qt::WindowShortcut);
  connect(actMainGrabarPSP, &QAction::triggered, this, [this] { actMainGrabarPSPExecute(); });
  addAction(actMainGrabarPSP);

  actMainLimpiarVenta = new QAction("LIMPIAR (F4)", this);
  actMainLimpiarVenta->setObjectName("actMainLimpiarVenta");
  actMainLimpiarVenta->setToolTip("Limpiar Venta");
  actMainLimpiarVenta->setShortcut(QKeySequence(Qt::Key_F4));
  actMainLimpiarVenta->setShortcutContext(Qt::WindowShortcut);
  connect(actMainLimpiarVenta, &QAction::triggered, this, [this] { actMainLimpiarVentaExecute(); });
  addAction(actMainLimpiarVenta);

  CrearAccionLeyenda(pie);
  pie.addWidget(BotonDeAccion(this, actMainLimpiarVenta, "btnLimpiarVenta"));
  pie.addWidget(BotonDeAccion(this, actMainGrabar, "btnCobrar"));

  TVentaEnCurso& v = *venta_;
  v.PreguntarOK = [](const std::string& texto) {
    const std::string titulo =
        QApplication::applicationName().isEmpty() ? "Kestrova" : QApplication::applicationName().toStdString();
    return MessageDlg(titulo, texto, mtConfirmation, mbOK | mbCancel) == mrOk;
  };
}

void TPantallaVenta::CrearAccionLeyenda(QHBoxLayout& pie) {
  actLeyendaImpresion = new QAction("Leyenda Impresión", this);
  actLeyendaImpresion->setObjectName("actLeyendaImpresion");
  actLeyendaImpresion->setToolTip("Establecer leyenda en la impresión del Ticket");
  actLeyendaImpresion->setIconText("Leyenda");
  connect(actLeyendaImpresion, &QAction::triggered, this,
          [this] { EjecutarAccion("actLeyendaImpresionExecute", [this] { actLeyendaImpresionExecute(); }); });
  addAction(actLeyendaImpresion);
  auto* boton = new QToolButton(this);
  boton->setObjectName("sbImprimirLeyenda");
  boton->setDefaultAction(actLeyendaImpresion);
  boton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  boton->setMinimumHeight(44);
  pie.addWidget(boton);
  lblLeyendaImpresion = new QLabel(this);
  lblLeyendaImpresion->setObjectName("lblLeyendaImpresion");
  // The legend takes the room the footer has; it never widens the screen.
  lblLeyendaImpresion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  pie.addWidget(lblLeyendaImpresion, 1);
}

void TPantallaVenta::actLeyendaImpresionExecute() {
  TVentaEnCurso& v = *venta_;
  std::string cantidad = v.CantidadLeyendaImpresion, leyenda = v.LeyendaImpresion;
  // 1.
  if (PedirCodigoYTexto("Leyenda Impresión", "Ingrese la cantidad y la leyenda para la impresión:", cantidad, leyenda,
                        false)) {
    // 2.
    v.LeyendaImpresion = leyenda;
    if (!leyenda.empty()) {
      if (cantidad.empty()) cantidad = "1";
      v.CantidadLeyendaImpresion = cantidad;
      lblLeyendaImpresion->setText(QString::fromStdString(cantidad + " X " + leyenda));
    } else {
      v.CantidadLeyendaImpresion = cantidad.empty() ? "1" : cantidad;
      lblLeyendaImpresion->clear();
    }
    return;
  }
  // 3.
  if (!v.LeyendaImpresion.empty()) v.Avisar("Se ha limpiado la leyenda de impresión.");
  v.LeyendaImpresion.clear();
  v.CantidadLeyendaImpresion = "1";
  lblLeyendaImpresion->clear();
}

void TPantallaVenta::HabilitarPantalla(bool habilitada) {
  actMainGrabar->setEnabled(habilitada);
  edtProducto->setEnabled(habilitada);
  pnlListProductos->setEnabled(habilitada);
  BloquearRenglonesGuardados();
}

void TPantallaVenta::actMainGrabarExecute() {
  // A checkout already running (F10 pressed again while the payment screen
  // waits) starts nothing.
  if (venta_->CobroEnCurso || !actMainGrabar->isEnabled()) return;
  edtProducto->clear();
  tmrBuscarProducto->stop();
  MostrarLista(false);
  venta_->CobroEnCurso = true;
  QCoreApplication::processEvents();
  TVentaACobrar c(*venta_);
  c.Clientes = Clientes;
  c.Vendedores = Vendedores;
  // The customer block's own data (the document dialog, the F5 toggle) wins
  // over the screen's copies.
  const TClienteVenta* cliente = cliente_.get();
  c.CodigoAfiliadoVenta =
      cliente != nullptr && !cliente->CodigoAfiliadoVenta.empty() ? cliente->CodigoAfiliadoVenta : CodigoAfiliadoVenta;
  c.DocumentoClienteVenta = cliente != nullptr && !cliente->DocumentoClienteVenta.empty()
                                ? cliente->DocumentoClienteVenta
                                : DocumentoClienteVenta;
  c.VentaACredito = cliente != nullptr ? cliente->CondVentaCredito : VentaACredito;
  c.LimitesDescuentoCorrectos = [this] {
    std::string idCliente = cliente_ ? cliente_->idClienteVenta : std::string();
    if (idCliente.empty() && Clientes != nullptr && Clientes->Active() && !Clientes->IsEmpty())
      if (const TField* f = Clientes->FindField("id"); f != nullptr && !f->IsNull()) idCliente = f->AsString();
    return RevisarLimitesDescuento(*venta_, idCliente, venta_->TopeDescuentoOperador);
  };
  c.AplicarCoeficiente = [this](Currency coeficiente) {
    ::AplicarCoeficiente(*venta_, static_cast<long double>(coeficiente.Raw()) / Currency::kEscala);
  };
  c.ResetearCoeficiente = [this] { ::ResetearCoeficiente(*venta_); };
  c.Info = [this](const std::string& texto) {
    lblInfo->setText(QString::fromStdString(texto));
    lblInfo->repaint();
  };
  c.HabilitarPantalla = [this](bool habilitada) { HabilitarPantalla(habilitada); };
  // After a checkout the gift card was used by the sale: cleared, not released.
  c.LimpiarVenta = [this] {
    venta_->GiftCardVenta.reset();
    LimpiarVenta(false);
  };
  c.CondicionIVACliente = [] {
    return EnlacesVenta.CondicionIVAClienteActual ? EnlacesVenta.CondicionIVAClienteActual() : std::string();
  };
  if (EnlacesVenta.CobrarVenta) {
    try {
      EnlacesVenta.CobrarVenta(c);
    } catch (const std::exception& e) {
      // The driver shows its own errors; one escaping it is logged and shown,
      // and the sale stays on the screen.
      LogErrorRutina("actMainGrabarExecute", e.what());
      MostrarError("Error", e.what());
    }
  } else {
    LogError("actMainGrabarExecute: sin cobro; la venta queda en pantalla");
  }
  Cobrado = c.Cobrado;
  venta_->CobroAceptado = false;
  venta_->CobroEnCurso = false;
  HabilitarPantalla(true);
  ActualizarTotales();
  EnfocarProducto();
}

void TPantallaVenta::actMainGrabarPSPExecute() {
  if (venta_->CobroEnCurso) return;
  // The cashier is told why nothing is saved.
  if (venta_->CantidadRenglones() == 0) {
    MessageDlg(kNombreAplicacion, kVentaSinProductos, mtInformation, mbOK);
    return;
  }
  if (!actMainGrabar->isEnabled()) return;
  bool eventuales = false;
  try {
    eventuales = ContarClientesEventuales();
  } catch (const std::exception& e) {
    LogErrorRutina("actMainGrabarPSPExecute/ContarClientesEventuales", e.what());
  }
  if (!eventuales) {
    MessageDlg(kNombreAplicacion, kPSPSinClienteEventual, mtInformation, mbOK);
    return;
  }
  Bandera psp(gbGrabarPSP);
  actMainGrabarExecute();
}

void TPantallaVenta::actMainLimpiarVentaExecute() {
  if (venta_->CobroEnCurso) return;
  if (venta_->tblRenglones.Active() && !venta_->tblRenglones.IsEmpty()) lblInfo->clear();
  bool limpiar = false;
  try {
    limpiar = venta_->ConfirmarLimpiarVenta(totalVenta_);
  } catch (const std::exception& e) {
    LogErrorRutina("actMainLimpiarVentaExecute", e.what());
    MostrarError("Error", e.what());
  }
  if (limpiar) LimpiarVenta(false);
  EnfocarProducto();
}

void TPantallaVenta::ActualizarBotonCobrar() {
  const bool lan = LocalPOS.HacerPedidosEnLAN;
  EnAcciones(*this, "actMainGrabar", [lan](QAction& a) { a.setText(lan ? "GUARDAR (F10)" : "COBRAR (F10)"); });
  // Without LAN orders the panel takes the theme's colours again.
  // On the light green the total is written dark whatever the theme.
  pnlFacturador->setStyleSheet(lan ? QString("#pnlFacturador { background-color: %1; } #pnlFacturador QLabel { color: "
                                             "#1b1b1b; }")
                                         .arg(QColor(kColorPedidosLAN).name())
                                   : QString());
}

void TPantallaVenta::LimpiarForm() {
  LogDebug("LimpiarForm Main - Inicio");
  LogDebug("LimpiarForm");
  try {
    // Actions and controls of the screen and its window.
    if (PanelCliente != nullptr)
      PanelCliente->actMainCambiarCliente->setEnabled(!LocalPOS.NoPermitirCambiarElClientePredeterminado);
    Habilitar(*this, "actMainCambiarCliente", !LocalPOS.NoPermitirCambiarElClientePredeterminado);
    for (const char* nombre : {"actMainGrabar", "actMainLimpiarVenta", "actMainSalir"}) Habilitar(*this, nombre, true);
    Visible(*this, "MenuItemFiscal", LocalPOS.iTipoPV == 2);
    Visible(*this, "sbImprimirLeyenda", LocalPOS.iTipoPV != 2);
    Visible(*this, "actItemsEliminados",
            (LocalPOS.UsarMotivosEliminacionMostrador || LocalPOS.UsarMotivosEliminacionMesas) &&
                TienePermiso("actConfigOpciones"));
    if (LocalPOS.iTipoPV == 3)
      Visible(*this, "actMainReImprimirComanda", LocalPOS.UsarImpresoraPOSComanda && LocalPOS.MostrarImprimirComandas);

    // The default customer of the point of sale.
    if (cliente_ && PanelCliente != nullptr) {
      TkbmMemTable& c = cliente_->Clientes;
      bool elegido = false;
      if (LocalPOS.idClienteGenerico >= 0) {
        const QSignalBlocker sinBusqueda(PanelCliente->edtCliente->Edit);
        PanelCliente->edtCliente->Edit->clear();
        if (c.Active()) {
          // The search's filter goes; the list keeps only its base filter.
          cliente_->FiltrarActivos();
          if (c.Locate("sCodCliente", {TValor::Texto(std::to_string(LocalPOS.idClienteGenerico))})) {
            venta_->PedidoDeliveryActual.clear();
            PanelCliente->ClienteGridDblClick();
            elegido = true;
          }
        }
      }
      if (!elegido && PanelCliente->edtCliente->Edit->isEnabled() && PanelCliente->edtCliente->isVisibleTo(this))
        PanelCliente->edtCliente->Edit->setFocus();
    }

    // A company with tables calls its sellers waiters.
    if (LocalPOS.iCantidadDeMesas > 0) {
      if (PanelCliente != nullptr) PanelCliente->actMainVendedor->setText("Camarero (F8)");
      EnAcciones(*this, "actListVendedores", [](QAction& a) { a.setText("Listado de Camareros"); });
      Visible(*this, "MenuItem52", true);
      EnAcciones(*this, "MenuItem52", [](QAction& a) { a.setText("Listado de Camareros"); });
    }
    const bool delivery = LocalPOS.bUsarDelivery || LocalPOS.bUsarDeliveryWeb;
    Visible(*this, "sbListDelivery", delivery);
    Visible(*this, "sbHacerDelivery", delivery);
    // The diners belong to a table: at the counter their button is hidden.
    Visible(*this, "sbComensales", LocalPOS.iCantidadDeMesas > 0 && venta_->MesaActual > 0);
    Visible(*this, "sbAbrirCajonDeDinero", LocalPOS.AbrirCajonDeDinero || LocalPOS.AbrirCajonDeDineroAlternativo);

    // The quick-access panel: set up on every run, its layout read once;
    // its errors never stop the clearing.
    PrepararPanelAccesoRapido(!formLimpiado_);
    formLimpiado_ = true;

    if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay("Limpiar Form");
  } catch (const std::exception& e) {
    const std::string texto = "Error al ejecutar limpiar form: " + std::string(e.what());
    LogError(texto);
    MostrarError("Error", texto);
  }
}

bool TPantallaVenta::LimpiarVenta(bool ConservarPedido) {
  bool resultado = false;
  std::string paso = "LimpiarForm";
  {
    Bandera limpiando(venta_->LimpiandoVenta);
    try {
      LimpiarForm();
      paso = "LimpiarVenta";
      LogDebug(paso);
      paso = "LimpiarGiftCard";
      LogDebug(paso);
      venta_->SoltarGiftCard();
      paso = "LimpiarRenglones";
      LogDebug(paso);
      venta_->VaciarRenglones();
      BloquearRenglonesGuardados();
      paso = "EnfocarBuscador";
      LogDebug(paso);
      tmrBuscarProducto->stop();
      edtProducto->clear();
      MostrarLista(false);
      EnfocarProducto();
      paso = "LimpiarVenta";
      venta_->ContadorRenglones = 0;
      venta_->DescuentoGlobal = Currency();
      venta_->MedioPreseleccionado.clear();
      venta_->TarjetaPreseleccionada.clear();
      venta_->CuotaPreseleccionada.clear();
      venta_->PorcDescEfectivo = venta_->PorcDescDebito = Currency();
      venta_->LeyendaDescuentoEfectivo.clear();
      venta_->LeyendaDescuentoDebito.clear();
      venta_->LeyendaImpresion.clear();
      if (lblLeyendaImpresion != nullptr) lblLeyendaImpresion->clear();
      venta_->PrecioPendiente = Currency();
      venta_->CantidadPendiente = Currency::FromInt(1);
      ActualizarTotales();
      gbGrabarPSP = false;
      venta_->TipoVentaActual = TTipoVenta::tvVenta;
      venta_->NCIdVenta.clear();
      venta_->NCTipoDoc.clear();
      venta_->NCPuntoVenta = venta_->NCNumero = 0;
      // The customer data of the document dialog go; the customer chosen
      // stays (the default one LimpiarForm just chose, or the one kept).
      DocumentoClienteVenta.clear();
      CodigoAfiliadoVenta.clear();
      VentaACredito = false;
      if (cliente_) {
        const std::string id = cliente_->idClienteVenta;
        cliente_->Limpiar();
        cliente_->idClienteVenta = id;
      }
      paso = "LimpiarPromociones";
      if (AlLimpiarVenta) AlLimpiarVenta();
      paso = "LimpiarMesa";
      if (venta_->MesaActual == 0) {
        venta_->PedidoDeliveryActual.clear();
        EnAcciones(*this, "actMainMesa", [](QAction& a) { a.setText("Mostrador (F9)"); });
      }
      Visible(*this, "actMainCierreDeMesa", false);
      Visible(*this, "actSepararCuenta", false);
      // The table's stored order and buttons are the tables subsystem's;
      // the seller assigned to the table is the screen's.
      if (EnlacesVenta.LimpiarMesa) EnlacesVenta.LimpiarMesa(venta_->MesaActual, ConservarPedido);
      if (LocalPOS.iCantidadDeMesas > 0 && !ConservarPedido && venta_->MesaActual > 0 && PanelCliente != nullptr &&
          PanelCliente->Vendedores != nullptr) {
        AsignarVendedorDeMesa(*PanelCliente->Vendedores, venta_->MesaActual, ArchivoAsignarMesas());
        PanelCliente->MostrarVendedor();
      }
      paso = "ActualizarBotonCobrar";
      ActualizarBotonCobrar();
      paso = "EnviarACustomerDisplay";
      if (EnlacesVenta.EnviarACustomerDisplay) EnlacesVenta.EnviarACustomerDisplay(LocalPOS.TextoPredetCD, "");
      if (!ConservarPedido && EnlacesVenta.BroadcastCustomerDisplay) {
        paso = "BroadcastCustomerDisplay";
        EnlacesVenta.BroadcastCustomerDisplay("Al Limpiar Venta");
      }
      LogDebug("Limpia lblInfo");
      lblInfo->clear();
      paso = "CreaTitulo";
      LogDebug(paso);
      if (cliente_) {
        cliente_->CargarCliente("");
        if (PanelCliente != nullptr) PanelCliente->Mostrar();
      }
      paso = "Limpia Tarjetas";
      LogDebug(paso);
      ListaTarjetas.clear();
      resultado = true;
    } catch (const std::exception& e) {
      LogErrorRutina("LimpiarVenta/" + paso, e.what());
    }
  }
  return resultado;
}
