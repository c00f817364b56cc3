/*
 * Builds the main window's commands and menus and runs the handlers behind them. The constructor
 * first makes or completes the actions from the tables below, then puts them into popup menus,
 * then copies four of those menus into the settings menu; the order matters because menus find
 * actions by name. The handlers run through Comando, which deals with their errors. Screens and
 * devices of other subsystems are reached through callbacks in EnlacesMenu and
 * EnlacesVentanaPrincipal, which may be empty. Several handlers restore shared state, such as
 * filters, the scanner or the sync timer, with small guard objects whose destructors run however
 * the handler ends.
 */
#include "shell/ventana/uMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>

#include <algorithm>
#include <set>
#include <exception>
#include <filesystem>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/uStock.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uOperadores.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "shell/uActualizador.h"
#include "shell/uCajasMensaje.h"
#include "shell/uChangePass.h"
#include "shell/uConfiguracion.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainFiscal.h"
#include "shell/ventana/uMainMesas.h"
#include "shell/ventana/uMainPedidosLAN.h"
#include "ui/uEnlacesUI.h"
#include "ui/uEscritorio.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaHeader.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"
#include "ui/uAviso.h"

namespace {

// One command of the main screen: its component name, caption and the
// shortcut of the layout ("" none). The caption is given to an action this
// table creates; actions the window already made keep theirs unless
// `fijarCaption`.
struct TDefAccion {
  const char* Nombre;
  const char* Caption;
  const char* Atajo;
  bool FijarCaption;
};

// The keyboard shortcuts of the main screen and the commands of the menus.
constexpr TDefAccion kAcciones[] = {
    {"actRubro", "RUBROS (F1)", "F1", false},
    {"actMainCambiarCliente", "Cambiar Cliente (F2)", "F2", false},
    {"actMainNuevoCliente", "Nuevo Cliente (F3)", "F3", false},
    {"actMainLimpiarVenta", "LIMPIAR (F4)", "F4", false},
    {"actMainCambiarCondVenta", "COND. VENTA (F5)", "F5", false},
    {"actMainDescuentos", "Descuentos (F6)", "F6", false},
    {"actMainCambiarLista", "LISTA PRECIOS (F7)", "F7", false},
    {"actCodigoVendedor", "Codigo Vendedor", "F8", false},
    {"actMainMesa", "MESA 1", "F9", false},
    {"actMainGrabar", "COBRAR (F10)", "F10", false},
    {"actConfigSincronizar", "&Sincronizar", "F12", true},
    {"actAsistenteDeBalanzas", "Asistente de balanzas", "Shift+F8", false},
    {"actSpooler", "Cola de impresión", "Shift+F9", false},
    {"actListDeliveryIcon", "Listado de delivery", "Ctrl+D", false},
    {"actEditarProducto", "Editar producto", "Ctrl+E", false},
    {"actGuardarPedido", "Guardar pedido", "Ctrl+G", false},
    {"actMainHacerDelivery", "Hacer delivery", "Ctrl+H", false},
    {"actMainReImprimirComanda", "Imprimir comanda", "Ctrl+I", false},
    {"actMainCierreDeMesa", "Cerrar mesa", "Ctrl+M", false},
    {"actNuevoProducto", "Nuevo producto", "Ctrl+N", false},
    {"actConsultarPrecios", "Consultar Precios", "Ctrl+P", false},
    {"actListPedidosIcon", "Listado de pedidos", "Ctrl+S", false},
    {"actMainGrabarPSP", "Grabar PSP", "Ctrl+F10", false},
    {"actConfigOpciones", "Configuración", "Alt+O", true},
    {"actMainAbrirCajonDeDinero", "Abrir Cajón de Dinero", "Alt+F2", false},
    {"actMainPantallaCompleta", "Pantalla Completa", "Ctrl+Meta+F", true},
    {"actMainSalir", "Salir (⌘Q)", "Meta+Q", false},
    {"actMainMostrarMenu", "Menú", "Meta+,", true},
    {"actConfigActualizar", "Buscar actualizaciones...", "", true},
    {"actConfigCambiarPass", "Cambiar &Contraseña", "", true},
    {"actConfigActualizarClima", "Actualizar Clima", "", true},
    {"actConfigCerrarSesion", "Cerrar Sesión", "", true},
    {"actMainModoOffline", "Modo Offline", "", true},
    {"actSincronizacionManual", "Sincronización Manual", "", true},
    {"actChangelog", "Lista de Cambios", "", true},
    {"actConfigAcercaDe", "&Acerca de...", "", true},
    {"actMainImprimirX", "Cierre X", "", false},
    {"actConfigReImpirmirCierreZ", "Reimprimir Cierre Z", "", false},
    {"actTavolin", "Autorizacion de Dispositivos", "", false},
    {"actImpresoras", "Impresoras", "", false},
    {"actBalanzas", "Balanzas", "", false},
    {"actMainCierreDelDia", "CERRAR CAJA", "", false},
    {"actCodigoGiftCard", "Aplicar Código de GiftCard", "", false},
    {"actPaywaySettlement", "Cierre Payway", "", false},
    {"actCambio", "Recibir Ticket de Cambio", "", false},
    {"actExtractoCliente", "Extracto", "", false},
};

// The back-office context menus: item caption and the action behind it
// ("-" a separator; an action name beginning with "MenuItem" is an item
// with a click handler of its own).
using TItems = std::vector<std::pair<const char*, const char*>>;

// One entry serves three places: CrearAcciones makes or recaptions its action, NuevoMenu adds it
// to the popup, and CreoMenusEnConfiguracion copies the result into the settings menu. The order
// here is the order on screen. A name that also stands in kAcciones, such as actCambio, shares
// that one action.
const TItems& ItemsVentas() {
  static const TItems items = {
      {"&Anular Venta", "actAnularVenta"},
      {"Cargar un Pago", "actPagarVentaACredito"},
      {"Generar devolución (Nota de Crédito)", "actGenerarNC"},
      {"Generar devolución (Nota de Crédito/Venta)", "actGenerarNCVenta"},
      {"Convertir PSP a Factura de Venta", "actConvertirPSPaFV"},
      {"Informar CAEA", "actInformarCAEA"},
      {"Reimprimir en la comandera", "actVentasReImprimirEnLaComandera"},
      {"Reimprimir Ticket", "actVentasReimprimirTicket"},
      {"Imprimir / Guardar Ticket", "actImprimirGuardarTicket"},
      {"Imprimir/Guardar Comprobante A4", "actMainImprimirVenta"},
      {"Enviar Comprobante por Correo Electronico", "actVentasEnviarPorCorreo"},
      {"Facturación de pendientes", "actFacturarPendientes"},
      {"-", ""},
      {"Comentarios", "actComentarios"},
      {"Listado de Clientes", "actListClientes"},
      {"Estado de Cuentas Corrientes", "actEstadoDeCuenta"},
      {"IVA Ventas", "actIVAVentas"},
      {"Listado de Vendedores", "actListVendedores"},
      {"Ver Items Eliminados", "actItemsEliminados"},
      {"Emparejar App Tavolin", "actEmparejarAppMeseros"},
      {"Delivery", "actListDelivery"},
      {"Delivery (motos)", "actListEditorDelivery"},
      {"Cambiar Precios", "actCambiarPrecios"},
      {"Balanza", "MenuItem62"},
      {"Presupuesto", "actMainImprimirPresupuesto"},
      {"Presupuesto ESC/POS", "actPresupuestoESCPOS"},
      {"Comprobante de Entrega", "actComprobanteEntrega"},
      {"Remito", "actMainRemito"},
      {"&Exportar", "actExportarVentas"},
      {"Exportar &Detalle", "actExportarVentasItems"},
      {"Recibir Ticket de Cambio", "actCambio"},
      {"Cerrar Caja", "actVentasCierreDelDia"},
      {"-", ""},
      {"Canjear Puntos", "actCanjearPuntos"},
      {"Aplicar Código de GiftCard", "actCodigoGiftCard"},
      {"Buscar Venta en Linea", "actBuscarVentaEnLinea"},
  };
  return items;
}

const TItems& ItemsMovStock() {
  static const TItems items = {
      {"&Nuevo", "actNuevoMovStock"},
      {"Nueva Transferencia de Stock", "actNuevaTransferenciaStock"},
      {"A&plicar Movimiento", "actAplicarMovStock"},
      {"Recibir Movimiento de Stock", "actRecibirMovStock"},
      {"&Anular", "actAnularMovStock"},
      {"Imprimir Remito", "actMovStockImprimirRemito"},
      {"Cargar como venta", "actCargarComoVenta"},
      {"-", ""},
      {"Recalcular Stock", "actRecalcularStock"},
      {"Cargar sugerido por dias de stock", "actMovStockCargarSugeridoDias"},
      {"Cargar sugerido por stock minimo", "actMovStockCargarSugeridoStockMinimo"},
      {"Pedidos por Proveedor", "actPedidosPorProveedor"},
      {"Listado de Pedidos por Proveedor", "actListadoPedidosPorProveedor"},
      {"-", ""},
      {"Listado de Productos", "actListProductos"},
      {"Promociones", "actListPromociones"},
      {"Inventario", "actInventario"},
      {"Pedido de Reposición", "actMovStockPedidoReposicion"},
      {"&Exportar", "actExportarMovStock"},
      {"Exportar &Detalle", "actExportarMovStockItems"},
      {"&Más Información", "actMovStockInfo"},
  };
  return items;
}

const TItems& ItemsCajas() {
  static const TItems items = {
      {"&Nuevo", "actNuevoMovCaja"},
      {"&Anular Movimiento de caja", "actAnularMovCaja"},
      {"-", ""},
      {"&Exportar", "actExportarCajas"},
      {"Exportar &Detalle", "actExportarMovCaja"},
  };
  return items;
}

const TItems& ItemsCompras() {
  static const TItems items = {
      {"Nueva Compra", "actNuevaCompra"},
      {"Anular Compra", "actAnularCompra"},
      {"Generar devolución (Nota de Crédito)", "actComprasGenerarNotaDeCredito"},
      {"-", ""},
      {"Listado de Proveedores", "actListProveedores"},
      {"IVA Compras", "actIVACompras"},
      {"Exportar Compras", "actExportarCompras"},
      {"Exportar Detalle de Compras", "actExportarComprasItems"},
      {"Recepción de Stock", "actRecepcionStock"},
  };
  return items;
}

// Commands that only open a screen of a later subsystem (the list screens
// that need the window's tables prepared have handlers of their own).
constexpr std::pair<const char*, const char*> kPantallas[] = {
    {"actListProveedores", "TfrmListProveedores"},
    {"actListVendedores", "TfrmListVendedores"},
    {"actListadoPedidosPorProveedor", "TfrmListPedidosPorProveedor"},
    {"actExtractoCliente", "TfrmExtractoCuenta"},
    {"actIVAVentas", "TfrmIVAVentas"},
    {"actIVACompras", "TfrmIVACompras"},
    {"actCanjearPuntos", "TfrmGiftCards"},
    {"actListEditorDelivery", "TfrmListDelivery"},
    {"actSpooler", "TfrmSpooler"},
    {"actBalanzas", "TfrmWizBalanzas"},
    {"actAsistenteDeBalanzas", "TfrmWizBalanzas"},
    {"MenuItem62", "TfrmBalanzaUI"},
    {"actItemsEliminados", "TfrmEliminados"},
    {"actCambio", "TfrmCambio"},
    {"actFacturarPendientes", "TfrmConvertirPSPaFV"},
    {"actRecepcionStock", "TfrmRecepcionDeStock"},
};

// The guided tour of the main screen: the control and its text; the last
// five only when their control is visible.
constexpr std::pair<const char*, const char*> kPasosRecorrido[] = {
    {"sbEditarProducto",
     "Para editar un producto haga clic en el botón Editar Producto. Abrirá el editor para el último producto "
     "agregado a la venta o el que este seleccionado en la busqueda."},
    {"sbAgregarProducto", "Para agregar un producto haga clic en el botón Agregar Producto."},
    {"sbCambiarCliente",
     "Para seleccionar el cliente haga clic en el botón Cambiar Cliente. En el listado de clientes haga doble clic "
     "en el nombre del cliente que quiere seleccionar."},
    {"lblClienteRazonSocial", "Aquí se muestra el cliente que esta seleccionado actualmente."},
    {"edtProducto",
     "Para agregar un producto a la venta puede usar el buscador. Escriba el nombre del producto, el código o el "
     "código de barras para mostrar los resultados."},
    {"edtProducto",
     "Tip 1: Escriba la cantidad, un asterisco y el codigo del producto: \"5*100\" y luego la tecla \"Enter\", esto "
     "agrega 5 unidades del producto código 100."},
    {"edtProducto",
     "Tip 2: Escriba el signo pesos, un monto, un asterisco y el codigo del producto: \"$1000*100\" y luego la "
     "tecla \"Enter\", esto agrega $1000 en unidades del producto código 100."},
    {"sbGrabar", "Cuando haya terminado de cargar los productos de la venta haga clic en el botón Cobrar."},
    {"pnlSincro",
     "Sincronización: indica cual fue la ultima vez que se bajaron y subieron los datos del programa o si se esta "
     "sincronizando en este momento."},
    {"sbMesa",
     "El botón de las mesas sirve para abrir la ventana que muestra las mesas vacías y ocupadas. Las pintadas de "
     "verde están disponibles y las pintadas de rojo ocupadas, además indican cuanto es el total a pagar por esa "
     "mesa."},
    {"sbImpirmirComanda", "Este botón con icono de impresora es para reimprimir las comandas."},
    {"sbHacerDelivery", "Este botón con icono de delivery es para convertir la venta en curso en un Pedido de Delivery."},
    {"sbListDelivery", "Este botón con icono de lista sirve para visualizar los Pedidos de Delivery."},
    {"sbListPedidos",
     "Este botón con icono de lista sirve para visualizar los Pedidos realizados desde la aplicación web de Ventas."},
};
// Counted from the end of the list, so a step without a condition must go before sbMesa: with 14
// steps, indexes 9 to 13 (sbMesa to sbListPedidos) are the conditional ones. Adding a conditional
// step at the end means raising this number too.
constexpr size_t kPasosCondicionales = 5;

// Runs a handler; an error is logged with the routine's name and told in
// the themed box, as every command's failure reaches the user.
template <typename F>
void Comando(const std::string& nombre, F&& f) {
  // Runs inside Qt slots, where an exception must not get out. One derived from std::exception is
  // logged and shown; another kind is only logged, since it carries no text to show.
  try {
    f();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmMain." + nombre, e.what());
    CajaTematica("Error", e.what(), mtError, mbOK);
  } catch (...) {
    LogExcepcion("TfrmMain." + nombre);
  }
}

std::string ModoTexto(bool b) { return b ? "T" : "F"; }

// How many handlers a command has: the receivers of its triggered and
// toggled signals, less the menus and bars that show it (each of them
// listens to its triggered signal). A command whose screen is not built yet
// has none.
struct TReceptoresAccion : QAction {
  static int Contar(const QAction& a) {
    // receivers is a protected member of QObject; naming it through this derived struct gives a
    // pointer that can be used on a plain QAction, with no cast of the object.
    int (QObject::*receptores)(const char*) const = &TReceptoresAccion::receivers;
    int n = (a.*receptores)(SIGNAL(triggered(bool))) + (a.*receptores)(SIGNAL(toggled(bool)));
    // Example: an action with the watcher of CrearAcciones, one real handler and a place in one
    // menu has 3 receivers, less 1 for the menu, so 2. Without the handler the result is 1, which
    // the watcher takes to mean that nobody handles it.
    for (QObject* o : a.associatedObjects())
      if (qobject_cast<QMenu*>(o) != nullptr || qobject_cast<QMenuBar*>(o) != nullptr ||
          qobject_cast<QToolBar*>(o) != nullptr)
        --n;
    return n;
  }
};

}  // namespace

TMainMenu::TMainMenu(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainMenu");
  // Users of this function test it for empty first, so clearing it removes the pauses.
  Esperar = [](int ms) { EsperarMilisegundos(ms); };
  // Set before CrearMenus, which shows the support item only when this file exists.
  ArchivoSoporte = (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "support").string();
  CrearAcciones();
  CrearMenus();
  CreoMenusEnConfiguracion();
}

QAction* TMainMenu::Accion(const std::string& nombre) const { return Ventana.Accion(nombre); }

// Binds an action to a method of this object, under the error handling of Comando and with the
// action's name in the log. Only connections whose receiver is the window are removed; the
// missing-handler watcher, which belongs to this object, stays. An action that does not exist is
// skipped, so it must have been made before this is called.
void TMainMenu::Conectar(const std::string& accion, void (TMainMenu::*handler)()) {
  QAction* a = Accion(accion);
  if (a == nullptr) return;
  // The window may have bound a provisional handler of its own (the exit
  // command closed the window directly): the command is this one now.
  QObject::disconnect(a, &QAction::triggered, &Ventana, nullptr);
  connect(a, &QAction::triggered, this, [this, handler, accion] { Comando(accion, [&] { (this->*handler)(); }); });
}

void TMainMenu::CrearAcciones() {
  for (const TDefAccion& d : kAcciones) {
    // Asked before NuevaAccion, after which the action exists in any case and the answer would be
    // lost.
    const bool existia = Accion(d.Nombre) != nullptr;
    QAction* a = Ventana.NuevaAccion(d.Nombre, d.Caption);
    if (existia && d.FijarCaption) a->setText(QString::fromUtf8(d.Caption));
    // An empty table entry clears the shortcut, including one the window had set itself.
    a->setShortcut(*d.Atajo ? AtajoLocal(d.Atajo) : QKeySequence());
  }
  Accion("actConsultarPrecios")->setToolTip("Consultar Precios");
  Accion("actMainCambiarLista")->setVisible(false);
  for (const char* chequeable : {"actMainPantallaCompleta", "actMainModoOffline", "actSincronizacionManual"})
    Accion(chequeable)->setCheckable(true);
  // Items of the context menus that are actions of other screens.
  for (const TItems* items : {&ItemsVentas(), &ItemsMovStock(), &ItemsCajas(), &ItemsCompras()})
    for (const auto& [caption, nombre] : *items) {
      if (*nombre == '\0') continue;
      // Unlike in the table above, the caption is replaced here in any case, so an action listed
      // in both places ends up with the menu's text.
      QAction* a = Ventana.NuevaAccion(nombre, caption);
      a->setText(QString::fromUtf8(caption));
    }
  for (const char* oculta : {"actExportarMovStockItems", "actListDelivery"})
    Accion(oculta)->setVisible(false);
  // Made only when the window has none, and disabled in either case.
  Accion("actAnularPago") == nullptr ? (void)Ventana.NuevaAccion("actAnularPago", "Anular Pago") : (void)0;
  Accion("actAnularPago")->setEnabled(false);
  // The new cash movement is off until the cash tab takes it (the closing
  // screen follows its state).
  Accion("actNuevoMovCaja")->setEnabled(false);
  Accion("actVentasReImprimirEnLaComandera")->setVisible(false);
  // A command nobody handles (its screen comes later) says so when it runs,
  // instead of doing nothing. Asked at the moment it runs: screens built
  // after the menu connect their handlers later.
  std::set<std::string> vigiladas;
  const auto avisarSinManejador = [this, &vigiladas](const char* nombre) {
    // A name can stand in both tables, as actCodigoGiftCard does. Two watchers on one action would
    // count as 2 receivers, and the test for 1 or fewer would then overlook a missing handler, so
    // the set admits each name once.
    if (!vigiladas.insert(nombre).second) return;
    QAction* a = Accion(nombre);
    connect(a, &QAction::triggered, this, [a, n = std::string(nombre)] {
      if (TReceptoresAccion::Contar(*a) <= 1) AvisarFuncionNoDisponible(n);
    });
  };
  for (const TDefAccion& d : kAcciones) avisarSinManejador(d.Nombre);
  for (const TItems* items : {&ItemsVentas(), &ItemsMovStock(), &ItemsCajas(), &ItemsCompras()})
    for (const auto& [caption, nombre] : *items)
      if (*nombre != '\0') avisarSinManejador(nombre);

  // The window's own menu bar shows the shortcuts as text: the key belongs
  // to the action alone, so no key is claimed twice in the window.
  if (auto* barra = Ventana.findChild<QMenu*>("SubMenuConfiguracion")) {
    for (QAction* item : barra->actions()) {
      const std::string nombre = item->objectName().toStdString();
      // The bar's items are named MM plus the action's name: MMactConfigOpciones leads to
      // actConfigOpciones. The shortcut is written after a tab, which Qt menus draw in the
      // shortcut column, and the item's own key is cleared.
      if (nombre.rfind("MM", 0) != 0) continue;
      QAction* a = Accion(nombre.substr(2));
      if (a == nullptr) continue;
      QString texto = a->text();
      if (!a->shortcut().isEmpty()) texto += "\t" + a->shortcut().toString(QKeySequence::NativeText);
      item->setText(texto);
      item->setShortcut(QKeySequence());
    }
  }

  // These are connected after the watcher; as it counts when the action fires, the order makes no
  // difference to it. The two cash-closing actions share one handler.
  Conectar("actConfigOpciones", &TMainMenu::actConfigOpcionesExecute);
  Conectar("actConfigActualizar", &TMainMenu::actConfigActualizarExecute);
  Conectar("actConfigCambiarPass", &TMainMenu::actConfigCambiarPassExecute);
  Conectar("actConfigCerrarSesion", &TMainMenu::actConfigCerrarSesionExecute);
  Conectar("actMainSalir", &TMainMenu::actMainSalirExecute);
  Conectar("actMainMostrarMenu", &TMainMenu::actMainMostrarMenuExecute);
  Conectar("actMainModoOffline", &TMainMenu::actMainModoOfflineExecute);
  Conectar("actMainCierreDelDia", &TMainMenu::actMainCierreDelDiaExecute);
  Conectar("actVentasCierreDelDia", &TMainMenu::actMainCierreDelDiaExecute);
  Conectar("actConfigAcercaDe", &TMainMenu::actConfigAcercaDeExecute);
  Conectar("actChangelog", &TMainMenu::actChangelogExecute);
  Conectar("actConsultarPrecios", &TMainMenu::actConsultarPreciosExecute);
  Conectar("actCodigoGiftCard", &TMainMenu::actCodigoGiftCardExecute);
  Conectar("actPaywaySettlement", &TMainMenu::actPaywaySettlementExecute);
  Conectar("actInventario", &TMainMenu::actInventarioExecute);
  Conectar("actNuevaCompra", &TMainMenu::actNuevaCompraExecute);
  Conectar("actListPromociones", &TMainMenu::actListPromocionesExecute);
  Conectar("actListProductos", &TMainMenu::actListProductosExecute);
  Conectar("actListClientes", &TMainMenu::actListClientesExecute);
  Conectar("actCambiarPrecios", &TMainMenu::actCambiarPreciosExecute);
  Conectar("actRecalcularStock", &TMainMenu::actRecalcularStockExecute);
  Conectar("actEstadoDeCuenta", &TMainMenu::actEstadoDeCuentaExecute);
  // The fiscal printer's commands (shell/ventana/uMainFiscal.h).
  for (const auto& par : {std::pair{"actMainImprimirX", &actMainImprimirXExecute},
                          {"actConfigReImpirmirCierreZ", &actConfigReImpirmirCierreZExecute},
                          {"actMainAbrirCajonDeDinero", &actMainAbrirCajonDeDineroExecute}}) {
    // These are free functions that take the window, so they are connected directly instead of
    // through Conectar, and a connection made by the window itself would stay in place. The name
    // is a string literal, so capturing the bare pointer is valid for as long as the program runs.
    const char* accion = par.first;
    const auto comando = par.second;
    if (QAction* a = Accion(accion))
      connect(a, &QAction::triggered, this,
              [this, accion, comando] { Comando(accion, [&] { comando(&Ventana); }); });
  }
  for (const auto& pantalla : kPantallas) {
    const auto accion = pantalla.first;
    const auto formulario = pantalla.second;
    QAction* a = Accion(accion);
    if (a == nullptr) continue;
    // Two actions may open one screen: actBalanzas and actAsistenteDeBalanzas both lead to
    // TfrmWizBalanzas.
    connect(a, &QAction::triggered, this,
            [this, accion, f = std::string(formulario)] { Comando(accion, [&] { AbrirPantalla(f); }); });
  }
  // Passes "T" to the screen when the VAT condition in the settings is exactly "Responsable
  // Inscripto", otherwise "F". The action is used without a null test because the loop over the
  // menu items has made it.
  connect(Accion("actPedidosPorProveedor"), &QAction::triggered, this, [this] {
    Comando("actPedidosPorProveedor",
            [&] { AbrirPantalla("TfrmPedidoXProveedor", ModoTexto(LocalPOS.sCondicionIVA == "Responsable Inscripto")); });
  });

  // The header bar's buttons run the commands.
  if (Ventana.Header != nullptr)
    Ventana.Header->OnHeaderClick = [this](THeaderButtons b) {
      // Except for help, the buttons trigger the actions rather than call the methods, so the same
      // connections and error handling apply as from the menu.
      switch (b) {
        case hbAyuda:
          Comando("btnHelpClick", [&] { btnHelpClick(); });
          break;
        case hbOpciones:
          Accion("actConfigOpciones")->trigger();
          break;
        case hbSalir:
          // The panel's edit mode ends (and saves) before the window asks.
          Comando("CerrarEdicion", [&] {
            if (Ventana.PanelPersonalizable1 != nullptr) Ventana.PanelPersonalizable1->CerrarEdicion();
          });
          Accion("actMainSalir")->trigger();
          break;
        case hbMenu:
          Accion("actMainMostrarMenu")->trigger();
          break;
        default:
          break;
      }
    };
  // The header's download icon (shown when a new version is out) checks for
  // the update as "Buscar actualizaciones..." does.
  if (Ventana.Header != nullptr && Accion("actConfigActualizar") != nullptr)
    connect(Ventana.Header->btnActualizaciones, &QAbstractButton::clicked, Accion("actConfigActualizar"),
            &QAction::trigger);
}

// The menu holds the shared actions themselves, not copies, so a change of caption, visibility or
// enabled state shows up in it. Each named entry must already have an action, which is why this
// runs after CrearAcciones. The window owns the menu.
QMenu* TMainMenu::NuevoMenu(const char* nombre, const TItems& items) {
  auto* m = new QMenu(&Ventana);
  m->setObjectName(nombre);
  for (const auto& [caption, accion] : items) {
    if (std::string(caption) == "-") {
      m->addSeparator();
      continue;
    }
    m->addAction(Accion(accion));
  }
  return m;
}

void TMainMenu::CrearMenus() {
  PopupMenuVentas = NuevoMenu("PopupMenuVentas", ItemsVentas());
  PopupMenuMovStock = NuevoMenu("PopupMenuMovStock", ItemsMovStock());
  PopupMenuCajas = NuevoMenu("PopupMenuCajas", ItemsCajas());
  PopupMenuCompras = NuevoMenu("PopupMenuCompras", ItemsCompras());

  auto* m = new QMenu(&Ventana);
  m->setObjectName("PopupMenuConfiguracion");
  PopupMenuConfiguracion = m;
  m->addAction(Accion("actConfigOpciones"));
  m->addAction(Accion("actConfigActualizar"));
  m->addAction(Accion("actConfigCambiarPass"));
  m->addAction(Accion("actConfigActualizarClima"));
  m->addAction(Accion("actMainPantallaCompleta"));
  m->addSeparator();
  // Left empty here; CreoMenusEnConfiguracion finds them by these exact titles and fills them. A
  // title changed in one place only would leave its submenu empty.
  for (const char* sub : {"Ventas", "Stock", "Cajas", "Compras"}) {
    QMenu* s = m->addMenu(sub);
    s->setObjectName(QString("mnu") + sub);
  }
  QMenu* fiscal = m->addMenu("Impresora Fiscal");
  fiscal->setObjectName("mnuImpresoraFiscal");
  fiscal->addAction(Accion("actMainImprimirX"));
  // This item is in none of the action tables, so it is made and connected here and has no
  // watcher.
  QAction* cierreZ = fiscal->addAction("Cierre Z");
  cierreZ->setObjectName("MenuItemCierreZ");
  connect(cierreZ, &QAction::triggered, this, [this] { Comando("MenuItem30Click", [&] { MenuItem30Click(&Ventana); }); });
  fiscal->addAction(Accion("actConfigReImpirmirCierreZ"));
  mnuImpresoraFiscal = fiscal->menuAction();
  QMenu* dispositivos = m->addMenu("Dispositivos");
  dispositivos->setObjectName("mnuDispositivos");
  dispositivos->addAction(Accion("actTavolin"));
  dispositivos->addAction(Accion("actImpresoras"));
  dispositivos->addAction(Accion("actBalanzas"));
  m->addSeparator();
  m->addAction(Accion("actConfigSincronizar"));
  m->addAction(Accion("actMainModoOffline"));
  m->addAction(Accion("actSincronizacionManual"));
  MenuItem51 = m->addAction("Soporte Técnico");
  MenuItem51->setObjectName("MenuItem51");
  // Looked up once, when the menu is built; a support file added later shows after the next start.
  MenuItem51->setVisible(QFileInfo::exists(QString::fromStdString(ArchivoSoporte)));
  connect(MenuItem51, &QAction::triggered, this, [this] { Comando("SoporteTecnico", [&] { SoporteTecnico(); }); });
  m->addAction(Accion("actChangelog"));
  m->addAction(Accion("actConfigAcercaDe"));
  m->addSeparator();
  m->addAction(Accion("actConfigCerrarSesion"));
  ActualizarMenuImpresoraFiscal();
}

// Run when the menu is built and again after the settings are accepted, because the type of point
// of sale can change there. Type 2 shows the submenu, another type hides it.
void TMainMenu::ActualizarMenuImpresoraFiscal() {
  if (mnuImpresoraFiscal != nullptr) mnuImpresoraFiscal->setVisible(LocalPOS.iTipoPV == 2);
}

// Copies the four popup menus into the submenus of the same title. It runs once, after CrearMenus;
// a second run would append the items again. An error is logged and leaves the submenus filled up
// to that point.
void TMainMenu::CreoMenusEnConfiguracion() {
  try {
    const std::pair<QMenu*, const char*> grupos[] = {
        {PopupMenuVentas, "Ventas"}, {PopupMenuMovStock, "Stock"}, {PopupMenuCajas, "Cajas"}, {PopupMenuCompras, "Compras"}};
    for (const auto& [origen, titulo] : grupos) {
      QMenu* destino = nullptr;
      for (QAction* a : PopupMenuConfiguracion->actions())
        if (a->menu() != nullptr && a->text() == titulo) destino = a->menu();
      if (destino == nullptr || origen == nullptr) continue;
      for (QAction* item : origen->actions()) {
        if (item->isSeparator()) {
          destino->addSeparator();
          continue;
        }
        // A copy that runs the source and follows its caption, visible and
        // enabled state through the shared action.
        auto* copia = new QAction(item->text(), destino);
        // The suffix keeps the names distinct: actAnularVenta gives actAnularVentaCopia, so a
        // lookup by name does not return the copy. The copy gets no shortcut either, which leaves
        // the key with the source action.
        copia->setObjectName(item->objectName() + "Copia");
        copia->setCheckable(item->isCheckable());
        const auto seguir = [copia, item] {
          copia->setText(item->text());
          copia->setVisible(item->isVisible());
          copia->setEnabled(item->isEnabled());
          copia->setChecked(item->isChecked());
        };
        seguir();
        // State flows from source to copy through changed, and the click flows back through
        // trigger. The source's change also refreshes the copy's check mark, so the two agree
        // after a click. Each connection ends when either action is destroyed.
        connect(item, &QAction::changed, copia, seguir);
        connect(copia, &QAction::triggered, item, [item] { item->trigger(); });
        destino->addAction(copia);
      }
    }
  } catch (...) {
    LogExcepcion("CreoMenusEnConfiguracion");
  }
}

// Walks the window's own table, so its cursor is left at the end. Null numbers are skipped and
// repeated ones kept: 3, null, 1, 3 gives 1, 3, 3. A missing or closed table, or one without idPV,
// gives an empty list, and an error drops what had been read rather than returning part of it.
std::vector<int> TMainMenu::CargoComboPuntosDeventa() const {
  std::vector<int> numeros;
  try {
    TkbmMemTable* pv = Ventana.TablaEnMemoria("PuntosVenta");
    if (pv == nullptr || !pv->Active() || pv->FindField("idPV") == nullptr) return numeros;
    for (pv->First(); !pv->Eof(); pv->Next())
      if (!pv->FieldByName("idPV").IsNull()) numeros.push_back(pv->FieldByName("idPV").AsInteger());
    std::sort(numeros.begin(), numeros.end());
  } catch (...) {
    LogExcepcion("CargoComboPuntosDeventa");
    numeros.clear();
  }
  return numeros;
}

void TMainMenu::CargoComboPuntosDeventa(QComboBox& combo) const {
  combo.clear();
  for (int n : CargoComboPuntosDeventa()) combo.addItem(QString::number(n));
  // findText gives -1 for a number that is not in the list, which leaves the combo with nothing
  // selected.
  combo.setCurrentIndex(combo.findText(QString::fromStdString(LeerDatoPOS(&TrecPOS::idPV))));
}

// A refusal and a failed check look the same to the caller. Callers decide what the user sees: the
// settings and the inventory end without a word, while the price check says that the permission is
// missing.
bool TMainMenu::Permitido(const std::string& permiso) const {
  try {
    std::string error;
    return VerificarPermiso("", "", permiso, error);
  } catch (const std::exception& e) {
    // A permission that cannot be read is not granted.
    LogErrorRutina("TfrmMain.VerificarPermiso/" + permiso, e.what());
    return false;
  }
}

// The dialog's result is dropped and an empty link does nothing. Handlers that depend on mrOk,
// such as the cash closing and the inventory, therefore call EnlacesMenu.AbrirFormulario
// themselves.
void TMainMenu::AbrirPantalla(const std::string& formulario, const std::string& dato) {
  if (EnlacesMenu.AbrirFormulario) EnlacesMenu.AbrirFormulario(formulario, &Ventana, dato);
}

// ---------------------------------------------------------------------------
// Settings

void TMainMenu::actConfigOpcionesExecute() {
  // The order of work is to remember the values that matter, show the dialog, then apply the new
  // settings step by step. A refused permission or a cancelled dialog ends it before anything is
  // applied.
  if (!Permitido("actConfigOpciones")) return;
  // The values whose change rebuilds the quick buttons or the theme.
  struct TRecordados {
    std::string Apariencia, Color;
    bool MostrarClientesEnPanel, PanelMostrarMovCajaRubros, PanelMostrarSoloRubros, MostrarImagenesEnBotones;
    int32_t CantidadFavoritos;
    double PanelButtonSize;
    int32_t PanelFilasClientes, PanelFilasFamilias;
    bool BuscarSoloCodigoDeBarras, NoPermitirCambiarElClientePredeterminado;
  };
  const auto recordar = [] {
    const TrecPOS& p = LocalPOS;
    return TRecordados{p.Apariencia, p.Color, p.MostrarClientesEnPanel, p.PanelMostrarMovCajaRubros,
                       p.PanelMostrarSoloRubros, p.MostrarImagenesEnBotones, p.CantidadFavoritos, p.PanelButtonSize,
                       p.PanelFilasClientes, p.PanelFilasFamilias, p.BuscarSoloCodigoDeBarras,
                       p.NoPermitirCambiarElClientePredeterminado};
  };
  // Copied by value before the dialog opens, since the comparisons below need the old values after
  // LocalPOS has changed.
  const TRecordados antes = recordar();
  if (MostrarConfiguracion(&Ventana, CargoComboPuntosDeventa()) != mrOk) return;

  // Gives each step its own error handling, so one that throws a standard exception is logged and
  // the following ones still run. The error is not shown in a box.
  const auto paso = [](const char* nombre, auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogErrorRutina(std::string("actConfigOpcionesExecute/") + nombre, e.what());
    }
  };
  // Used by two steps, for the kitchen-ticket button and for the reprint action, so both appear
  // and vanish together.
  const bool comandas = LocalPOS.UsarImpresoraPOSComanda && LocalPOS.MostrarImprimirComandas;
  paso("Comanda", [&] {
    if (Ventana.sbImpirmirComanda != nullptr) Ventana.sbImpirmirComanda->setVisible(comandas);
  });
  paso("PuntoDeVenta", [&] { Ventana.ActualizarPV(); });
  paso("RefrescarMesas", [&] {
    if (TMainMesas* m = MesasVentana()) m->ConfigurarTimerRefrescarMesas();
  });
  paso("ImpresoraFiscal", [&] {
    ActualizarMenuImpresoraFiscal();
    if (auto* leyenda = Ventana.findChild<QWidget*>("sbImprimirLeyenda")) leyenda->setVisible(LocalPOS.iTipoPV != 2);
  });
  paso("ItemsEliminados", [&] {
    Accion("actItemsEliminados")
        ->setVisible((LocalPOS.UsarMotivosEliminacionMostrador || LocalPOS.UsarMotivosEliminacionMesas) &&
                     Permitido("actConfigOpciones"));
  });
  const bool botones = antes.MostrarClientesEnPanel != LocalPOS.MostrarClientesEnPanel ||
                       antes.PanelMostrarMovCajaRubros != LocalPOS.PanelMostrarMovCajaRubros ||
                       antes.PanelMostrarSoloRubros != LocalPOS.PanelMostrarSoloRubros ||
                       antes.MostrarImagenesEnBotones != LocalPOS.MostrarImagenesEnBotones ||
                       antes.CantidadFavoritos != LocalPOS.CantidadFavoritos ||
                       antes.PanelButtonSize != LocalPOS.PanelButtonSize ||
                       antes.PanelFilasClientes != LocalPOS.PanelFilasClientes ||
                       antes.PanelFilasFamilias != LocalPOS.PanelFilasFamilias ||
                       antes.NoPermitirCambiarElClientePredeterminado != LocalPOS.NoPermitirCambiarElClientePredeterminado;
  // A change of BuscarSoloCodigoDeBarras is counted with the colour, so it rebuilds the buttons
  // and also applies the theme; a change in the group above only rebuilds the buttons.
  const bool colores = antes.Color != LocalPOS.Color || antes.BuscarSoloCodigoDeBarras != LocalPOS.BuscarSoloCodigoDeBarras;
  paso("Tema", [&] {
    // A change of appearance alone applies the theme without touching the quick buttons.
    if (antes.Apariencia == LocalPOS.Apariencia) return;
    Ventana.AplicarTemaMain();
    TematizarDialogosCompartidos();
  });
  paso("BotonesRapidos", [&] {
    if (!colores && !botones) return;
    Ventana.LimpiarBotonesAccesoRapido();
    Ventana.CargarBotonesAccesoRapido();
    if (!colores) return;
    // The new colour scheme reaches the window and the dialogs it keeps.
    Ventana.AplicarTemaMain();
    TematizarDialogosCompartidos();
  });
  paso("ReimprimirComanda", [&] { Accion("actMainReImprimirComanda")->setVisible(comandas); });
  paso("PedidosLAN", [&] {
    // A station that now finds its LAN order server by itself starts
    // looking for it.
    if (LocalPOS.HacerPedidosEnLAN && !LocalPOS.PedidosEnLANManual) PedidosLANDeVentana(Ventana).IniciarZeroConfig();
    bool lan = false;
    {
      // "/IPKestrova" is written by the presence broadcast's thread.
      TGuardaBloqueo bloqueo(BloqueoConfiguracion);
      lan = LocalPOS.HacerPedidosEnLAN && !LocalPOS.IPKestrova.empty();
    }
    // The lock covers just the reading of the address; the links run after its release, so the
    // connector is not started or stopped with the settings locked. With LAN orders switched on
    // but the address still empty, lan is false and the connector is stopped.
    if (lan && EnlacesVentanaPrincipal.IniciarConectorPedidosLAN) EnlacesVentanaPrincipal.IniciarConectorPedidosLAN();
    if (!lan && EnlacesVentanaPrincipal.DetenerConectorPedidosLAN) EnlacesVentanaPrincipal.DetenerConectorPedidosLAN();
  });
  paso("CarritoWeb", [&] {
    const auto& e = EnlacesVentanaPrincipal;
    // The links run after every accepted dialog, changed or not, so they have to cope with a start
    // or stop that repeats the current state.
    if (LocalPOS.UsarCarritoWEB) {
      if (e.IniciarConectorCarritoWeb) e.IniciarConectorCarritoWeb();
    } else if (e.DetenerConectorCarritoWeb) {
      e.DetenerConectorCarritoWeb();
    }
  });
  paso("CajonDeDinero", [&] {
    if (auto* cajon = Ventana.findChild<QWidget*>("sbAbrirCajonDeDinero"))
      cajon->setVisible(LocalPOS.AbrirCajonDeDinero || LocalPOS.AbrirCajonDeDineroAlternativo);
  });
  paso("Interfaz", [&] {
    if (Ventana.pnlBottom != nullptr) Ventana.pnlBottom->setVisible(!LocalPOS.OcultarBotones);
    Ventana.AcomodarInterfazAConfiguracion();
  });
  paso("Scanner", [&] { Ventana.ReiniciarScanner(); });
}

// Reaches dialogs at any depth below the window, since findChildren searches recursively. One that
// fails with a standard exception is logged and the others still get the theme.
void TMainMenu::TematizarDialogosCompartidos() {
  for (QDialog* d : Ventana.findChildren<QDialog*>()) {
    try {
      AplicarTema(d);
    } catch (const std::exception& e) {
      LogErrorRutina("TematizarDialogosCompartidos/" + d->objectName().toStdString(), e.what());
    }
  }
}

// ---------------------------------------------------------------------------
// Self-update

void TMainMenu::actConfigActualizarExecute() {
  // The cases are tested in order: updater switched off, newer version, known online version,
  // nothing known. The last also covers a missing updater. A completed download only sets
  // ActualizacionDescargada; ActualizarSistemaDesdeFS does the installing. The flag is cleared
  // first, so a declined or failed attempt leaves none from an earlier download.
  ActualizacionDescargada = false;
  const auto actualizador = ActualizadorPrincipal();
  const std::string titulo = kNombreAplicacion;
  if (actualizador && !actualizador->Activo()) {
    CajaTematica(titulo,
                 "Las actualizaciones automáticas están desactivadas en esta versión de Kestrova (no trae la clave que "
                 "verifica los paquetes). Las versiones nuevas se descargan desde el sitio de Kestrova.",
                 mtInformation, mbOK);
    return;
  }
  if (actualizador && actualizador->NuevaVersionDisponible()) {
    const std::string version = actualizador->VersionEnLinea();
    if (CajaTematica(titulo, "La version " + version + " esta disponible. La descargamos?", mtConfirmation,
                     mbYes | mbNo) != mrYes) {
      CajaTematica(titulo, "Cancelado. Puedes descargar la version mas tarde.", mtInformation, mbOK);
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TDescarga d = actualizador->DescargarPaquete();
    QApplication::restoreOverrideCursor();
    if (d.Resultado == TResultadoDescarga::Descargado)
      ActualizacionDescargada = true;
    else
      CajaTematica(titulo, d.Mensaje, mtInformation, mbOK);
    return;
  }
  // An online version that is known but not newer means the program is up to date.
  if (actualizador && !actualizador->VersionEnLinea().empty()) {
    CajaTematica(titulo, "La aplicación está actualizada\nVersión: " + actualizador->Configuracion().VersionActual,
                 mtInformation, mbOK);
    return;
  }
  CajaTematica("", "No se pudo verificar si hay actualizaciones.", mtInformation, mbOK);
}

void TMainMenu::ActualizarSistemaDesdeFS() {
  // Does nothing while a synchronisation thread exists, and keeps the flag, so a later call can
  // still install. Past this test the flag is cleared, so the user is asked once per download,
  // whatever the answer.
  if (!ActualizacionDescargada || Ventana.HiloSincro != nullptr) return;
  ActualizacionDescargada = false;
  // Remembered so that the guard restarts the timer only if it was running. With the timer
  // stopped, it cannot fire while the question is open or the package is being installed.
  const bool timer = Ventana.tmrSincronizar != nullptr && Ventana.tmrSincronizar->isActive();
  if (Ventana.tmrSincronizar != nullptr) Ventana.tmrSincronizar->stop();
  struct Reanudar {
    TfrmMain& v;
    bool activo;
    ~Reanudar() {
      if (activo && v.tmrSincronizar != nullptr) v.tmrSincronizar->start();
    }
  } reanudar{Ventana, timer};
  const auto actualizador = ActualizadorPrincipal();
  if (!actualizador) return;
  const std::string titulo = kNombreAplicacion;
  if (CajaTematica(titulo,
                   "La version " + actualizador->VersionEnLinea() +
                       " se descargo. Click en Aceptar para actualizar ahora.",
                   mtConfirmation, mbOK | mbCancel) != mrOk) {
    CajaTematica(titulo, "Cancelado. No se puede descargar la nueva version, intentelo  despues.", mtInformation,
                 mbOK);
    return;
  }
  // Raised before the package is installed. On failure it must be lowered again, or the window
  // would go on closing as if an update were under way.
  Ventana.InstalandoActualizacion = true;
  std::string error;
  if (!actualizador->InstalarPaquete(error)) {
    // Nothing was replaced: the window stays and closes normally again.
    Ventana.InstalandoActualizacion = false;
    LogErrorRutina("ActualizarSistemaDesdeFS", error);
    CajaTematica(titulo, error, mtError, mbOK);
    return;
  }
  LogDebug(QDateTime::currentDateTime().toString("dd/MM/yy HH:mm:ss").toStdString() + " - Actualizar App desde FS");
  // Reached only after a successful installation. The link, when set, replaces the normal exit.
  if (EnlacesUI.TerminarPrograma)
    EnlacesUI.TerminarPrograma();
  else
    SalirDelPrograma();
}

// ---------------------------------------------------------------------------
// Session

void TMainMenu::actConfigCambiarPassExecute() {
  int resultado = mrCancel;
  {
    // The inner block destroys the dialog before a synchronisation or restart begins.
    TfrmChangePass f(&Ventana);
    AplicarTema(&f);
    resultado = f.exec();
  }
  if (resultado == kResultadoVolverAlLogin) {
    // The cloud took the new password but gives no token for it: back to
    // the login, as a log-out does.
    DetenerSincroYEsperar();
    Reiniciar("Cambio de contraseña sin token");
    return;
  }
  // A password changed in the ordinary way is followed by a synchronisation, unless the manual
  // mode is checked.
  if (resultado == mrOk && !Accion("actSincronizacionManual")->isChecked()) Ventana.actConfigSincronizarExecute();
}

// Asks the synchronisation to stop, then pauses for 1000 milliseconds to give it time to end
// before the caller restarts the program. The wait cursor covers both.
void TMainMenu::DetenerSincroYEsperar() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Ventana.DetenerSincro();
  if (Esperar) Esperar(1000);
  QApplication::restoreOverrideCursor();
}

void TMainMenu::Reiniciar(const std::string& motivo) { ReiniciarAplicacion(motivo); }

void TMainMenu::actConfigCerrarSesionExecute() {
  if (CajaTematica(kNombreAplicacion, "¿Está seguro de salir de su sesión?", mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  // The code is asked for only when all three hold: the setting is on, there are supervisors, and
  // the operator is not one. Without the second test nobody could supply a valid code where no
  // supervisor exists.
  if (LocalPOS.PedirCodigoDeSupervisorAlSalir && Ventana.HaySupervisores && !Ventana.OperadorEsSupervisor) {
    std::string codigo;
    const char* titulo = "Código de Supervisor";
    const char* texto = "Para poder salir de Kestrova, ingrese el código de Supervisor:";
    // The window's own prompt, when set, takes the place of the masked keypad. False from either
    // ends the log-out with nothing changed.
    if (!(Ventana.PedirCodigoSupervisor ? Ventana.PedirCodigoSupervisor(titulo, texto, codigo)
                                        : PedirCodigo(titulo, texto, codigo, true)))
      return;
    if (!EsCodigoSupervisor(codigo)) {
      CajaTematica("Error", "El código de supervisor ingresado no es válido.", mtError, mbOK);
      return;
    }
  }
  // The next start must not log in by itself.
  LocalPOS.RecordarContrasena = false;
  LocalPOS.lastpass.clear();
  LocalPOS.ContrasenaGuardada.clear();
  // Saved after the password has been cleared, so the file carries the cleared values. A failed
  // save is logged and the log-out goes on.
  if (!TArchivoConfiguracion().GuardarConfig()) LogError("actConfigCerrarSesion: no se pudo guardar config.json");
  // Synchronisation stops before the log-out is recorded, and the restart comes last. lastuser has
  // not been cleared, so the log line can still name the user.
  DetenerSincroYEsperar();
  InsertarRegistro(kRegistroSesion, kMensajeLogout);
  LogDebugResultado(LocalPOS.lastuser, "CerrarSesion", true);
  Reiniciar("Cerrar Sesion");
}

// The log-out is recorded before close, because closing may end the program. With no user logged
// in there is nothing to record.
void TMainMenu::actMainSalirExecute() {
  if (!LocalPOS.lastuser.empty()) InsertarRegistro(kRegistroSesion, kMensajeLogout);
  Ventana.close();
}

void TMainMenu::actMainCierreDelDiaExecute() {
  // A result other than mrOk, or no link to the screen, ends here and the session goes on.
  if (!EnlacesMenu.AbrirFormulario || EnlacesMenu.AbrirFormulario("TfrmCerrarCaja", &Ventana, "") != mrOk) return;
  if (!LocalPOS.bForzarLoginAlCerrarCaja) return;
  // When the setting forces a new login, the token, user and password are overwritten before the
  // synchronisation is stopped and the program restarts.
  LocalPOS.TokenAPI = std::string("login failed");
  LocalPOS.lastuser.clear();
  LocalPOS.lastpass.clear();
  DetenerSincroYEsperar();
  Reiniciar("Forzar Login en Cierre de caja");
}

void TMainMenu::actMainModoOfflineExecute() {
  // The check mark has already changed when triggered fires, so this reads the new mode. Offline
  // forces manual synchronisation and locks that command; going back online clears and unlocks it,
  // even if manual had been chosen before.
  const bool offline = Accion("actMainModoOffline")->isChecked();
  QAction* manual = Accion("actSincronizacionManual");
  LocalPOS.offline = offline;
  LocalPOS.sincromanual = offline;
  LocalPOS.offlineTexto = ModoTexto(offline);
  LocalPOS.sincromanualTexto = ModoTexto(offline);
  // setChecked emits toggled but not triggered, so handlers on the manual command's triggered
  // signal do not run.
  manual->setChecked(offline);
  manual->setEnabled(!offline);
  if (offline && Ventana.lblSincro != nullptr) {
    QFont f = Ventana.lblSincro->font();
    f.setBold(true);
    Ventana.lblSincro->setFont(f);
    Ventana.lblSincro->setProperty("tag", 5);
    Ventana.lblSincro->setText("Sincronización Desactivada (Modo Offline)");
  }
}

// ---------------------------------------------------------------------------
// Menu, about, support

void TMainMenu::actMainMostrarMenuExecute() {
  // The panel's edit mode ends (and saves) first; a save that fails is told
  // and the menu still opens.
  Comando("CerrarEdicion", [&] {
    if (Ventana.PanelPersonalizable1 != nullptr) Ventana.PanelPersonalizable1->CerrarEdicion();
  });
  const int alto = Ventana.Header != nullptr ? Ventana.Header->height() : 0;
  // Placed 10 pixels in from the left and overlapping the header's lower edge by 10: a header 50
  // high puts the menu at y 40 of the window. popup returns at once, without waiting for a choice.
  PopupMenuConfiguracion->popup(Ventana.mapToGlobal(QPoint(10, alto - 10)));
}

void TMainMenu::actConfigAcercaDeExecute() {
  AbrirPantalla("TfrmAbout", "Versión: " + LocalPOS.VersionPrograma + " - BD " + std::to_string(LocalPOS.VersionDatos));
}

void TMainMenu::actChangelogExecute() { AbrirPantalla("TfrmChangeLog"); }

void TMainMenu::SoporteTecnico() {
  int64_t pid = 0;
  // The link, when set, replaces the real process start. The process id is received but not used
  // further, and a failed start goes to the log without a box.
  const bool iniciado = EnlacesUI.IniciarProceso ? EnlacesUI.IniciarProceso(ArchivoSoporte, {}, &pid)
                                                 : IniciarProcesoDesacoplado(ArchivoSoporte, {}, &pid);
  if (!iniciado) LogError("SoporteTecnico: no se pudo iniciar " + ArchivoSoporte);
}

void TMainMenu::imgWifiClick() { AbrirPantalla("Tfrmconnectwifi"); }

// ---------------------------------------------------------------------------
// Sale-screen commands

void TMainMenu::actConsultarPreciosExecute() {
  if (!Permitido("actConsultarPrecios")) {
    CajaTematica("Verificar Precios", "No tiene permisos para verificar precios.", mtInformation, mbOK);
    return;
  }
  // Whatever happens to the screen, the scanner goes back to the product
  // entry and so does the focus.
  struct Volver {
    TMainMenu& m;
    ~Volver() {
      m.Ventana.ReiniciarScanner();
      if (auto* entrada = m.Ventana.findChild<QLineEdit*>("edtProducto")) entrada->setFocus();
    }
  } volver{*this};
  // The screen hands its entry field back through the callback, which points the scanner at it.
  // volver runs when this method returns, so the link has to stay in the call until the screen is
  // closed.
  if (EnlacesMenu.ConsultarPrecios)
    EnlacesMenu.ConsultarPrecios(&Ventana, [this](QWidget* entrada) { ApuntarScannerA(entrada); });
}

void TMainMenu::ApuntarScannerA(QWidget* entrada) {
  QWidget* icono = Ventana.imgScannerSerial;
  try {
    // The old reader is stopped first and given 100 milliseconds, because the same port may serve
    // both the old and the new target.
    if (EnlacesVentanaPrincipal.DetenerScannerSerial) EnlacesVentanaPrincipal.DetenerScannerSerial();
    if (Esperar) Esperar(100);
    const std::string puerto = RecortarBlancos(LocalPOS.PuertoScannerSerial);
    TfrmMain* ventana = &Ventana;
    // Evaluated left to right: with the scanner switched off, a port made of blanks or no link,
    // nothing is started and the icon is hidden.
    const bool iniciado = LocalPOS.UsarScannerSerial && !puerto.empty() && EnlacesMenu.IniciarScannerSerialEn &&
                          EnlacesMenu.IniciarScannerSerialEn(puerto, entrada, [ventana](int estado) {
                            ventana->ActualizarIconoScanner(estado);
                          });
    // The icon follows the thread's own state (an open that fails shows 2).
    if (icono != nullptr) icono->setVisible(iniciado);
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error al reiniciar scanner: ") + e.what());
    if (icono != nullptr) icono->setVisible(false);
  }
}

void TMainMenu::actCodigoGiftCardExecute() {
  if (EnlacesMenu.HayGiftCardEnVenta && EnlacesMenu.HayGiftCardEnVenta()) {
    CajaTematica("Usar GiftCard", "Ya hay una GiftCard cargada. Sólo se permite 1 giftcard por venta.", mtInformation,
                 mbOK);
    return;
  }
  AbrirPantalla("TfrmCodigoGiftCard");
}

void TMainMenu::actPaywaySettlementExecute() {
  const std::string terminal = LocalPOS.PaywayTerminalID;
  if (CajaTematica(kNombreAplicacion, "¿Desea hacer el Cierre de Lote Payway Dispositivo: " + terminal + "?",
                   mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  QLabel* info = Ventana.lblInfo;
  const auto mostrar = [info](const std::string& t) {
    if (info != nullptr) info->setText(QString::fromStdString(t));
  };
  mostrar("Cierre Dispositivo: " + terminal);
  // Errors are caught here instead of in Comando so that they appear in the status label and the
  // code below still clears it.
  try {
    if (!EnlacesMenu.ObtenerTokenPayway || !EnlacesMenu.ObtenerTokenPayway()) {
      mostrar("Error al obtener el token.");
    } else {
      const std::string respuesta = EnlacesMenu.CierreLotePayway ? EnlacesMenu.CierreLotePayway(terminal) : "";
      // Only a reply that begins with "OK:" is a success: "OK:123" shows "Cierre OK.". An empty
      // reply, which is also what a missing link gives, is shown as an error.
      mostrar(respuesta.rfind("OK:", 0) == 0 ? "Cierre OK." : "Error en el Cierre. " + respuesta);
    }
  } catch (const std::exception& e) {
    LogErrorRutina("actPaywaySettlementExecute", e.what());
    mostrar(std::string("Error en el Cierre. ") + e.what());
  }
  // Leaves the outcome on the label for a second before it is emptied.
  if (Esperar) Esperar(1000);
  mostrar("");
}

void TMainMenu::actNuevaCompraExecute() {
  if (EnlacesMenu.NuevaCompra) EnlacesMenu.NuevaCompra(&Ventana);
}

void TMainMenu::actInventarioExecute() {
  if (!Permitido("actInventario")) return;
  // The entry and the filter are cleared first, so the inventory does not start from products that
  // a search had narrowed down.
  LimpiarEntradaProducto();
  QuitarFiltro("Productos");
  // The recount runs only after an accepted inventory; a cancelled one still leaves the entry
  // cleared and the filter off.
  if (!EnlacesMenu.AbrirFormulario || EnlacesMenu.AbrirFormulario("TfrmInventario", &Ventana, "") != mrOk) return;
  ActualizarAvisoCompartido("Recalculando stock...");
  if (Esperar) Esperar(200);
  // The notice closes also when the recount fails.
  struct Cerrar {
    ~Cerrar() { ActualizarAvisoCompartido(""); }
  } cerrar;
  IniciarRecalculoStock(Ventana.TablaEnMemoria("Productos"));
}

// The table is reloaded even when the screen was closed without a change, as AbrirPantalla does
// not report the result. A reload that fails with a standard exception is logged, and the
// promotions are still applied again.
void TMainMenu::actListPromocionesExecute() {
  AbrirPantalla("TfrmListPromociones");
  if (TkbmMemTable* promociones = Ventana.TablaEnMemoria("Promociones")) {
    try {
      RecargarTablaEnMemoria("Promociones", promociones);
    } catch (const std::exception& e) {
      LogErrorRutina("actListPromocionesExecute", e.what());
    }
  }
  if (EnlacesMenu.ReaplicarPromociones) EnlacesMenu.ReaplicarPromociones();
}

// ---------------------------------------------------------------------------
// List screens over the window's tables

void TMainMenu::LimpiarEntradaProducto() {
  if (auto* entrada = Ventana.findChild<QLineEdit*>("edtProducto")) entrada->clear();
}

// Removes the predicate and also switches filtering off. A missing table is ignored.
void TMainMenu::QuitarFiltro(const std::string& tabla) {
  if (TkbmMemTable* t = Ventana.TablaEnMemoria(tabla)) {
    t->SetFilter(nullptr);
    t->SetFiltered(false);
  }
}

// A table without DeletedOn counts its customers as not deleted, while ClienteActivo takes a
// missing bActivo as not active. A row with a null DeletedOn and bActivo "F" passes here and fails
// there.
static bool ClienteVigente(const TDataSet& d) {
  const TField* borrado = d.FindField("DeletedOn");
  return borrado == nullptr || borrado->IsNull();
}

static bool ClienteActivo(const TDataSet& d) {
  const TField* activo = d.FindField("bActivo");
  return ClienteVigente(d) && activo != nullptr && activo->AsString() == "T";
}

void TMainMenu::actListProductosExecute() {
  LimpiarEntradaProducto();
  QuitarFiltro("Productos");
  AbrirPantalla("TfrmListProductos");
}

void TMainMenu::actListClientesExecute() {
  TkbmMemTable* clientes = Ventana.TablaEnMemoria("Clientes");
  // The list shows inactive customers too; the sale's customer search goes
  // back to the active ones however the screen ends.
  struct Restaurar {
    TkbmMemTable* t;
    ~Restaurar() {
      if (t == nullptr) return;
      try {
        t->SetFilter(ClienteActivo);
        t->SetFiltered(true);
      } catch (const std::exception& e) {
        LogErrorRutina("actListClientesExecute", e.what());
      }
    }
  } restaurar{clientes};
  if (clientes != nullptr) {
    // The looser predicate is set but filtering is switched off, so the screen starts with the
    // whole table; turning filtering on would then leave out the deleted customers.
    clientes->SetFilter(ClienteVigente);
    clientes->SetFiltered(false);
  }
  AbrirPantalla("TfrmListClientes");
}

void TMainMenu::actCambiarPreciosExecute() {
  LimpiarEntradaProducto();
  // Lets Qt deal with events already queued, such as the repaint of the cleared entry, before the
  // screen opens.
  QCoreApplication::processEvents();
  AbrirPantalla("TfrmListPrecios");
}

void TMainMenu::actRecalcularStockExecute() {
  LimpiarEntradaProducto();
  QuitarFiltro("Productos");
  AbrirPantalla("TfrmRecalcularStock");
  // Reloaded whether or not a recount was carried out. An error here reaches Comando, which shows
  // it, unlike the reload in actListPromocionesExecute.
  if (TkbmMemTable* productos = Ventana.TablaEnMemoria("Productos")) RecargarTablaEnMemoria("Productos", productos);
}

void TMainMenu::actEstadoDeCuentaExecute() {
  TkbmMemTable* clientes = Ventana.TablaEnMemoria("Clientes");
  // The guard below takes a reference, so a missing table needs a path of its own.
  if (clientes == nullptr) {
    AbrirPantalla("TfrmEstadoDeCuenta");
    return;
  }
  // The customer grids stay still while the screen walks the table.
  ControlesDeshabilitados quietos(*clientes);
  AbrirPantalla("TfrmEstadoDeCuenta");
}

// ---------------------------------------------------------------------------
// Guided tour and web apps

std::vector<TPasoRecorrido> TMainMenu::PasosRecorrido() const {
  std::vector<TPasoRecorrido> pasos;
  const size_t total = std::size(kPasosRecorrido);
  for (size_t i = 0; i < total; ++i) {
    const auto& [control, texto] = kPasosRecorrido[i];
    // With 14 steps and 5 conditional ones the test begins at index 9; earlier steps are listed
    // without looking for their control. isVisibleTo asks whether the control would show if the
    // window did, so a hidden window does not shorten the tour.
    if (i >= total - kPasosCondicionales) {
      auto* w = Ventana.findChild<QWidget*>(control);
      if (w == nullptr || !w->isVisibleTo(&Ventana)) continue;
    }
    pasos.push_back({control, texto});
  }
  return pasos;
}

void TMainMenu::btnHelpClick() {
  // The list is rebuilt at each click, so it follows the controls visible at that moment.
  if (EnlacesMenu.MostrarRecorrido) EnlacesMenu.MostrarRecorrido(&Ventana, PasosRecorrido());
}

// The button carries its own state: the tool tip is the address to open and the property tag the
// process id of the last start. While that id is found under /proc the click does nothing; a tag
// of 0 goes straight to opening.
void TMainMenu::btnWebApps1Click(QWidget* boton) {
  if (boton == nullptr) return;
  const std::string url = boton->toolTip().toStdString();
  const qint64 pid = boton->property("tag").toLongLong();
  if (pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid))) return;
  const int alto = Ventana.Header != nullptr ? Ventana.Header->height() : 0;
  const int arriba = Ventana.mapToGlobal(QPoint(Ventana.Header != nullptr ? Ventana.Header->x() : 0, alto + 40)).y();
  // The new process id replaces the old one for the test at the next click.
  boton->setProperty("tag", static_cast<qlonglong>(AbrirWebApp(url, arriba, false, false)));
}
