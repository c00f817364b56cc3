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
#include <QTimer>
#include <QToolButton>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uTotalesCaja.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "ui/uMessageDlg.h"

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

  pie.addWidget(BotonDeAccion(this, actMainLimpiarVenta, "btnLimpiarVenta"));
  pie.addWidget(BotonDeAccion(this, actMainGrabar, "btnCobrar"));

  TVentaEnCurso& v = *venta_;
  v.PreguntarOK = [](const std::string& texto) {
    const std::string titulo =
        QApplication::applicationName().isEmpty() ? "Kestrova" : QApplication::applicationName().toStdString();
    return MessageDlg(titulo, texto, mtConfirmation, mbOK | mbCancel) == mrOk;
  };
}

void TPantallaVenta::HabilitarPantalla(bool habilitada) {
  actMainGrabar->setEnabled(habilitada);
  edtProducto->setEnabled(habilitada);
  pnlListProductos->setEnabled(habilitada);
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
  c.CodigoAfiliadoVenta = CodigoAfiliadoVenta;
  c.DocumentoClienteVenta = DocumentoClienteVenta;
  c.VentaACredito = VentaACredito;
  c.MedioPreseleccionado = MedioPreseleccionado;
  c.TarjetaPreseleccionada = TarjetaPreseleccionada;
  c.CuotaPreseleccionada = CuotaPreseleccionada;
  c.Info = [this](const std::string& texto) {
    lblInfo->setText(QString::fromStdString(texto));
    lblInfo->repaint();
  };
  c.HabilitarPantalla = [this](bool habilitada) { HabilitarPantalla(habilitada); };
  c.LimpiarVenta = [this] { LimpiarVenta(false); };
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
  if (!actMainGrabar->isEnabled()) return;
  bool eventuales = false;
  try {
    eventuales = ContarClientesEventuales();
  } catch (const std::exception& e) {
    LogErrorRutina("actMainGrabarPSPExecute/ContarClientesEventuales", e.what());
  }
  if (!eventuales) return;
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

bool TPantallaVenta::LimpiarVenta(bool ConservarPedido) {
  Bandera limpiando(venta_->LimpiandoVenta);
  std::string paso = "LimpiarVenta";
  try {
    LogDebug("LimpiarVenta");
    paso = "LimpiarRenglones";
    LogDebug(paso);
    venta_->VaciarRenglones();
    paso = "EnfocarBuscador";
    LogDebug(paso);
    tmrBuscarProducto->stop();
    edtProducto->clear();
    MostrarLista(false);
    EnfocarProducto();
    venta_->DescuentoGlobal = Currency();
    venta_->TipoVentaActual = TTipoVenta::tvVenta;
    gbGrabarPSP = false;
    DocumentoClienteVenta.clear();
    CodigoAfiliadoVenta.clear();
    MedioPreseleccionado.clear();
    TarjetaPreseleccionada.clear();
    CuotaPreseleccionada.clear();
    if (venta_->MesaActual == 0) venta_->PedidoDeliveryActual.clear();
    ActualizarTotales();
    paso = "LimpiarPromociones";
    if (AlLimpiarVenta) AlLimpiarVenta();
    if (!ConservarPedido && EnlacesVenta.BroadcastCustomerDisplay) {
      paso = "BroadcastCustomerDisplay";
      EnlacesVenta.BroadcastCustomerDisplay("Al Limpiar Venta");
    }
    LogDebug("Limpia lblInfo");
    lblInfo->clear();
    paso = "Limpia Tarjetas";
    LogDebug(paso);
    ListaTarjetas.clear();
    return true;
  } catch (const std::exception& e) {
    LogErrorRutina("LimpiarVenta/" + paso, e.what());
    return false;
  }
}
