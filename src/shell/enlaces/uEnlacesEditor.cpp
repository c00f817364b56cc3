/*
 * Joins the main window, the sale screen, the quick-access area, the promotion notices, the
 * product editor and the customer display through global hook structs. InstalarEnlacesEditor fills
 * the hooks; most of them look up the current window and sale screen when called and do nothing,
 * or answer an empty or false value, when these are missing. The quick-access area is made on the
 * first load of its buttons, and the window's actions are bound at that moment, with the area as
 * the owner of the connections. The promotion panel is likewise made on first use, and the
 * customer display later reads its notices back.
 */
#include "shell/enlaces/uEnlacesEditor.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "dialogs/screens/uComentarios.h"
#include "platform/TextoAscii.h"
#include "promotions/screens/uPanelPromociones.h"
#include "promotions/uEnlacesPromociones.h"
#include "ui/uDialogosUI.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uAccesoRapido.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uCustomerDisplay.h"
#include "sale/uEnlacesVenta.h"
#include "shell/enlaces/uEnlacesDialogosVenta.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/uRecorridoPantalla.h"
#include "ui/uColorPicker.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uPrepararFormulario.h"

// Shows the promotion notices in `contenedor`. The panel is found again by its object name, so
// repeated calls reuse one panel and the customer display can find it under the same name.
void MostrarAvisosPromocion(QWidget* contenedor, const PromocionesArray& sumas) {
  if (contenedor == nullptr) return;
  auto* panel = contenedor->findChild<TPanelPromociones*>("pnlPromociones");
  if (panel == nullptr) {
    panel = new TPanelPromociones(contenedor);
    panel->setObjectName("pnlPromociones");
    // In a container without a layout the panel is still a child, but nothing places it.
    if (contenedor->layout() != nullptr) contenedor->layout()->addWidget(panel);
  }
  if (sumas.empty())
    panel->LimpiarPanelPromocion();
  else
    panel->MostrarPanelPromocion(sumas);
  // An empty list both clears and hides the panel; the display's JSON relies on the hidden state
  // to leave the notices out.
  panel->setVisible(!sumas.empty());
}

namespace {

// The notices go into the parent of the quick-button panel, so they are its sibling and not part
// of the area that is rebuilt. Null without a window or without that panel.
QWidget* LateralPromociones() {
  TfrmMain* v = VentanaPrincipal();
  if (v == nullptr || v->pnlBotonesRapidos == nullptr) return nullptr;
  return v->pnlBotonesRapidos->parentWidget();
}

// Reads a label by object name; a missing root or label gives "", so callers need no checks of
// their own.
std::string Texto(const QWidget* raiz, const char* nombre) {
  const auto* l = raiz == nullptr ? nullptr : raiz->findChild<QLabel*>(nombre);
  return l == nullptr ? std::string() : l->text().toStdString();
}

// Uses isHidden and not isVisible: a panel counts as shown as long as it is not hidden itself,
// even while the window around it is not on the screen. `porDefecto` answers for a missing root or
// widget.
bool Visible(const QWidget* raiz, const char* nombre, bool porDefecto) {
  const auto* w = raiz == nullptr ? nullptr : raiz->findChild<QWidget*>(nombre);
  return w == nullptr ? porDefecto : !w->isHidden();
}

// Runs a window command on the sale screen; an error is logged and shown.
template <typename F>
void Comando(const char* rutina, F&& paso) {
  // The commands run inside Qt slots, and an exception must not pass through Qt's signal delivery,
  // so it ends here.
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

// After the product editor: the generic-item action follows the products
// it may have saved, the entry takes the focus and the serial scanner,
// which the modal editor stops, starts again.
void DespuesDelEditorDeProductos(TfrmMain* v) {
  if (v != nullptr) v->ActualizarAccionRubro();
  if (TPantallaVenta* p = PantallaVentaActual()) p->EnfocarProducto();
  if (v != nullptr) v->ReiniciarScanner();
}

// Binds the window's parts that act through the tile area: the button
// panel, the generic-item action and the product editor's actions and
// buttons. Every connection lives as long as the area (the window deletes
// the area before each rebuild and the next one binds them again).
void ConectarVentana(TfrmMain* v, TPanelAccesoRapido* area) {
  if (v->PanelPersonalizable1 != nullptr) {
    area->ConectarPanel(*v->PanelPersonalizable1);
    AplicarColoresPanelPersonalizable(*v->PanelPersonalizable1);
  }
  if (QAction* a = v->Accion("actRubro"))
    QObject::connect(a, &QAction::triggered, area, [] {
      // No product is named here; EnlacesVenta.AbrirRubro calls the same routine with an id.
      Comando("actRubroExecute", [] {
        if (TPantallaVenta* p = PantallaVentaActual()) actRubroExecute(p->Venta(), "");
      });
    });
  if (QAction* a = v->Accion("actNuevoProducto")) {
    QObject::connect(a, &QAction::triggered, area, [v] {
      Comando("sbAgregarProductoClick", [v] {
        TPantallaVenta* p = PantallaVentaActual();
        // The quick buttons are rebuilt only when the routine answers true. The focus and scanner
        // step comes last, so the rebuild cannot take the focus away from the product entry.
        if (p != nullptr && sbAgregarProductoClick(p->Venta())) v->CargarBotonesAccesoRapido();
        DespuesDelEditorDeProductos(v);
      });
    });
    // The button triggers the action and has no handler of its own, so both run the same command.
    if (v->sbAgregarProducto != nullptr)
      QObject::connect(v->sbAgregarProducto, &QToolButton::clicked, area, [a] { a->trigger(); });
  }
  if (QAction* a = v->Accion("actEditarProducto")) {
    QObject::connect(a, &QAction::triggered, area, [v] {
      Comando("sbEditarProductoClick", [v] {
        // No rebuild of the quick buttons follows here, unlike the add command: the EditarProducto
        // hook does it itself when the product is a favourite.
        if (TPantallaVenta* p = PantallaVentaActual()) sbEditarProductoClick(p->Venta());
        DespuesDelEditorDeProductos(v);
      });
    });
    if (v->sbEditarProducto != nullptr)
      QObject::connect(v->sbEditarProducto, &QToolButton::clicked, area, [a] { a->trigger(); });
  }
}

// The catalogue's editors reach the shared dialogs and the window's scanner.
void InstalarEnlacesCatalogo() {
  // `color` is both the colour the picker starts with and the result. It is written only when the
  // dialog ends with 1, so cancelling leaves the caller's colour as it was.
  EnlacesCatalogo.ElegirColor = [](QWidget* owner, std::string& color) {
    TfrmColorPicker f(owner);
    AplicarTemaFormulario(&f);
    f.ColorHex = color;
    if (f.exec() != 1) return false;
    color = f.ColorHex;
    return true;
  };
  EnlacesCatalogo.MostrarInfoRegistro = MostrarInfoRegistro;
  EnlacesCatalogo.MostrarRecorrido = [](QWidget* pantalla,
                                        const std::vector<std::pair<std::string, std::string>>& pasos) {
    std::vector<TPasoRecorrido> recorrido;
    // The first of each pair is the control and the second its text; the order of the steps is
    // kept.
    for (const auto& [control, texto] : pasos) recorrido.push_back({control, texto});
    MostrarRecorridoPantalla(pantalla, recorrido, false);
  };
  // The scanner is stopped before it is pointed elsewhere, so a code read
  // for a closed editor never reaches it; the window takes it back after
  // the editor (ReiniciarScanner).
  EnlacesCatalogo.ApuntarScanner = [](QWidget* entrada) {
    if (EnlacesVentanaPrincipal.DetenerScannerSerial) EnlacesVentanaPrincipal.DetenerScannerSerial();
    // Blanks are trimmed so that a port setting made only of spaces counts as no port.
    const std::string puerto = RecortarBlancos(LocalPOS.PuertoScannerSerial);
    // These checks come after the stop, so a null `entrada` simply stops the scanner, as does a
    // setup with no serial scanner.
    if (entrada == nullptr || !LocalPOS.UsarScannerSerial || puerto.empty() || !EnlacesMenu.IniciarScannerSerialEn)
      return;
    EnlacesMenu.IniciarScannerSerialEn(puerto, entrada, [](int) {});
  };
}

}  // namespace

void InstalarEnlacesEditor() {
  EnlacesPromociones.MostrarPanelPromociones = [](const PromocionesArray& sumas) {
    MostrarAvisosPromocion(LateralPromociones(), sumas);
  };
  EnlacesVentanaPrincipal.CargarImagenesPublicidad = [] { TCustomerDisplay::CargarImagenesPublicidad(); };
  EnlacesVentanaPrincipal.ObtenerJSONCustomerDisplay = [](int paso, double subtotal, double descuentos,
                                                          double impuestos, double total) {
    TfrmMain* v = VentanaPrincipal();
    TPantallaVenta* p = PantallaVentaActual();
    // Without a sale screen there is no sale to describe, so the JSON is built from the window's
    // own line table and the amounts passed in.
    if (p == nullptr)
      return JSONCustomerDisplayPropio(v != nullptr ? v->TablaEnMemoria("tblRenglones") : nullptr, paso, subtotal,
                                       descuentos, impuestos, total);
    TDatosCustomerDisplay d;
    d.MesaElegida = p->Venta().MesaElegida;
    for (TRengVentas* l : p->Venta().Renglones()) d.Renglones.push_back(l);
    // Notices are taken only from a panel that is not hidden, so the customer sees the same ones
    // as the operator. Without the side area or the panel the list stays empty.
    if (QWidget* lateral = LateralPromociones())
      if (auto* panel = lateral->findChild<TPanelPromociones*>("pnlPromociones");
          panel != nullptr && !panel->isHidden())
        for (TPanelPromocion* a : panel->Avisos()) d.Avisos.emplace_back(a->Titulo(), a->Cuerpo());
    // The default is true, so a totals panel the window lacks counts as shown; it is left out only
    // when it exists and is hidden.
    d.PanelNeto = Visible(v, "pnlTotalNeto", true);
    d.PanelDescuentos = Visible(v, "pnlTotalDescuentos", true);
    d.PanelImpuestos = Visible(v, "pnlTotalImpuestos", true);
    d.PanelTotal = Visible(v, "pnlTotal", true);
    d.CondicionIVACliente = EnlacesVenta.CondicionIVAClienteActual ? EnlacesVenta.CondicionIVAClienteActual() : "";
    d.Ciudad = Texto(v, "lblLocalidad");
    d.Minima = Texto(v, "lbltempmin");
    d.Maxima = Texto(v, "lbltempmax");
    d.Temperatura = Texto(v, "lbltempactual");
    d.Clima = Texto(v, "lblClima");
    // The medium of the payment in progress: the sale's, else the payment
    // step of the display (1 Mercado Pago, 2 cash, 3 card).
    d.Medio = p->Venta().TipoPagoActual != TTipoPago::tpNinguno ? p->Venta().TipoPagoActual
              : paso == 1                                        ? TTipoPago::tpMercadoPago
              : paso == 2                                        ? TTipoPago::tpEfectivo
              : paso == 3                                        ? TTipoPago::tpTarjeta
                                                                 : TTipoPago::tpNinguno;
    LlenarCobroAbierto(d);
    d.Promociones = v != nullptr ? v->TablaEnMemoria("Promociones") : nullptr;
    return TCustomerDisplay::ObtenerJSON(d, subtotal, descuentos, impuestos, total);
  };
  // Loads the quick buttons, making the area first if the panel holds none. The argument is
  // ignored. It needs both the window and the sale screen, because the area is built on the
  // current sale.
  EnlacesVentanaPrincipal.CargarBotonesAccesoRapido = [](int) {
    TfrmMain* v = VentanaPrincipal();
    TPantallaVenta* p = PantallaVentaActual();
    if (v == nullptr || p == nullptr || v->pnlBotonesRapidos == nullptr) return;
    auto* panel = v->pnlBotonesRapidos->findChild<TPanelAccesoRapido*>();
    // Hooks and connections are set only when the area is made. Doing so on each load would bind
    // the actions again, and one press would then run its command several times.
    if (panel == nullptr) {
      panel = new TPanelAccesoRapido(p->Venta(), v->pnlBotonesRapidos);
      if (v->pnlBotonesRapidos->layout() != nullptr) v->pnlBotonesRapidos->layout()->addWidget(panel);
      // The sale screen is looked up at each call and not captured, so the area holds no pointer
      // to a screen that may be gone.
      panel->TextoEntrada = [] {
        TPantallaVenta* q = PantallaVentaActual();
        return q != nullptr ? q->edtProducto->text().toStdString() : std::string();
      };
      panel->LimpiarEntrada = [] {
        if (TPantallaVenta* q = PantallaVentaActual()) {
          q->edtProducto->clear();
          q->EnfocarProducto();
        }
      };
      ConectarVentana(v, panel);
      ConectarDialogosVenta(*panel);
    }
    // Runs for a new area and for one found again, so both end with freshly loaded buttons.
    panel->CargarBotonesAccesoRapido();
  };
  EnlacesVentanaPrincipal.ActualizarAccionRubro = [] {
    // It runs when the products may have changed (settings applied, a
    // synchronisation pass, the product editor saved): the displays read
    // the catalogue again.
    UltimoCambioProductos = Now();
    TfrmMain* v = VentanaPrincipal();
    QAction* a = v != nullptr ? v->Accion("actRubro") : nullptr;
    if (a == nullptr) return;
    // Starts as false, so when the check throws, the error is logged and the action ends up
    // disabled and hidden.
    bool disponible = false;
    try {
      disponible = AccionRubroDisponible();
    } catch (const std::exception& e) {
      LogErrorRutina("ActualizarAccionRubro", e.what());
    }
    a->setEnabled(disponible);
    a->setVisible(disponible);
  };
  // Does nothing without a sale screen.
  EnlacesVenta.AbrirRubro = [](const std::string& idProducto) {
    if (TPantallaVenta* p = PantallaVentaActual()) actRubroExecute(p->Venta(), idProducto, true);
  };

  // The product editor on the sale screen's products (the window's working
  // copy) and the window's recipe, optional and additional lines. The
  // sale screen's action rebuilds the quick buttons after a new favourite;
  // an edited favourite rebuilds them here.
  EnlacesAccesoRapido.NuevoProducto = [] {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) return;
    TfrmMain* v = VentanaPrincipal();
    // The recipe and extras table may be null here, but the products always come from the sale.
    NuevoProducto(p->Venta().Productos, v != nullptr ? v->TablaEnMemoria("ProductosExtendido") : nullptr, v);
  };
  EnlacesAccesoRapido.EditarProducto = [](const std::string& id) {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) return;
    TkbmMemTable& productos = p->Venta().Productos;
    // EditarProducto gets no id and works on the table's current row, so the product must be
    // located first. A closed table or an unknown id opens no editor.
    if (!productos.Active() || !productos.Locate("id", {TValor::Texto(id)})) return;
    TfrmMain* v = VentanaPrincipal();
    const TResultadoGuardarProducto r =
        EditarProducto(productos, v != nullptr ? v->TablaEnMemoria("ProductosExtendido") : nullptr, v);
    // Only a favourite has a quick button to refresh, so other products skip the rebuild.
    if (r.Favorito && v != nullptr) {
      v->ActualizarAccionRubro();
      v->CargarBotonesAccesoRapido();
    }
  };
  InstalarEnlacesCatalogo();
  // Charges the sale on the screen with the medium of the pressed button. Without a sale screen it
  // logs that nothing was charged, so the press leaves a trace.
  EnlacesAccesoRapido.Cobrar = [](const std::string& medio, const std::string& tarjeta, const std::string& cuota) {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) {
      LogError("Cobrar: sin pantalla de venta; no se cobró con " + medio);
      return;
    }
    // "PSP" has a command of its own and returns before the presets: the card and instalment
    // arguments play no part in it.
    if (medio == "PSP") {
      p->actMainGrabarPSPExecute();
      return;
    }
    TVentaEnCurso& venta = p->Venta();
    // The checkout command takes no arguments, so the presets travel in the sale and must be set
    // before it runs.
    venta.MedioPreseleccionado = medio;
    venta.TarjetaPreseleccionada = tarjeta;
    venta.CuotaPreseleccionada = cuota;
    p->actMainGrabarExecute();
    // The preset belongs to this press: a checkout cancelled here must not
    // preset the medium of the next F10.
    venta.MedioPreseleccionado.clear();
    venta.TarjetaPreseleccionada.clear();
    venta.CuotaPreseleccionada.clear();
  };
  // Applies the discount already stored in the sale's DescuentoGlobal, so the caller sets that
  // value first.
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [] {
    if (TPantallaVenta* p = PantallaVentaActual()) {
      const std::string limitado = AplicarDescuentoGlobal(p->Venta(), p->Venta().DescuentoGlobal);
      // The summary is refreshed before the notice, so the totals already show the discount when
      // the message appears. An empty text means there is nothing to tell.
      p->ActualizarResumenVenta("Descuento desde el panel");
      if (!limitado.empty()) AvisoConTituloUI("Información", limitado);
    }
  };
  // Answers whether the customer really changed. The customer panel is redrawn only then, and
  // false also covers a missing sale screen or customer object.
  EnlacesAccesoRapido.CambiarCliente = [](const std::string& id) {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr || p->ClienteVenta() == nullptr) return false;
    const bool cambiado = CambiarClienteDeBoton(*p->ClienteVenta(), id);
    if (cambiado && p->PanelCliente != nullptr) p->PanelCliente->Mostrar();
    return cambiado;
  };
  EnlacesAccesoRapido.ElegirComentario = [](std::string& comentario) {
    return ElegirComentario(comentario, VentanaPrincipal());
  };
}
