/*
 * Connects the sale screen, the promotion panel, the quick-access tiles and the customer display
 * through global hooks, so that none of them has to know the others. Promotion sums come in
 * through one hook and become notices in a panel beside the tiles; the customer display hook later
 * reads those notices back from the same panel, together with the sale's lines and the main
 * window's labels. The handlers look up the main window and the sale screen at the time of the
 * call, so installing them needs neither to exist.
 */
#include "shell/uEnlacesEditor.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QWidget>

#include "core/globales.h"
#include "promotions/screens/uPanelPromociones.h"
#include "promotions/uEnlacesPromociones.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uAccesoRapido.h"
#include "sale/uCustomerDisplay.h"
#include "sale/uEnlacesVenta.h"
#include "shell/uEnlacesVentanaPrincipal.h"
#include "shell/uMain.h"
#include "shell/uMainDisplay.h"

// The panel is found again by its object name, so later calls reuse the first one instead of
// stacking new panels. Without a layout in `contenedor` the panel is still created as its child,
// only not placed by a layout. A null container makes the call do nothing.
void MostrarAvisosPromocion(QWidget* contenedor, const PromocionesArray& sumas) {
  if (contenedor == nullptr) return;
  auto* panel = contenedor->findChild<TPanelPromociones*>("pnlPromociones");
  if (panel == nullptr) {
    panel = new TPanelPromociones(contenedor);
    panel->setObjectName("pnlPromociones");
    if (contenedor->layout() != nullptr) contenedor->layout()->addWidget(panel);
  }
  if (sumas.empty())
    panel->LimpiarPanelPromocion();
  else
    panel->MostrarPanelPromocion(sumas);
  // Needed in both directions: a child added to a window already on screen stays hidden until it
  // is shown, and the customer display document skips the notices while this panel is hidden.
  panel->setVisible(!sumas.empty());
}

namespace {

// The promotion panel goes in the parent of the tile area, beside the tiles and not among them.
// Null until the window and its tile area exist, which the callers accept.
QWidget* LateralPromociones() {
  TfrmMain* v = VentanaPrincipal();
  if (v == nullptr || v->pnlBotonesRapidos == nullptr) return nullptr;
  return v->pnlBotonesRapidos->parentWidget();
}

std::string Texto(const QWidget* raiz, const char* nombre) {
  const auto* l = raiz == nullptr ? nullptr : raiz->findChild<QLabel*>(nombre);
  return l == nullptr ? std::string() : l->text().toStdString();
}

// Asks isHidden() and not isVisible(): the latter is also false when only an ancestor is hidden,
// so a hidden main window would drop all the totals from the document. A missing root or widget
// gives `porDefecto`.
bool Visible(const QWidget* raiz, const char* nombre, bool porDefecto) {
  const auto* w = raiz == nullptr ? nullptr : raiz->findChild<QWidget*>(nombre);
  return w == nullptr ? porDefecto : !w->isHidden();
}

void Registrar(const char* texto) { LogError(texto); }

}  // namespace

void InstalarEnlacesEditor() {
  EnlacesPromociones.MostrarPanelPromociones = [](const PromocionesArray& sumas) {
    MostrarAvisosPromocion(LateralPromociones(), sumas);
  };
  EnlacesVentanaPrincipal.CargarImagenesPublicidad = [] { TCustomerDisplay::CargarImagenesPublicidad(); };
  // `paso` decides the payment medium only while the sale has none of its own: with tpNinguno,
  // paso 2 gives tpEfectivo and paso 0 gives tpNinguno, but a sale already at tpTarjeta stays
  // there whatever the step.
  EnlacesVentanaPrincipal.ObtenerJSONCustomerDisplay = [](int paso, double subtotal, double descuentos,
                                                          double impuestos, double total) {
    TfrmMain* v = VentanaPrincipal();
    TPantallaVenta* p = PantallaVentaActual();
    // Without a sale screen the lines come from the window's "tblRenglones" table, or from no
    // table at all when there is no window either.
    if (p == nullptr)
      return JSONCustomerDisplayPropio(v != nullptr ? v->TablaEnMemoria("tblRenglones") : nullptr, paso, subtotal,
                                       descuentos, impuestos, total);
    TDatosCustomerDisplay d;
    for (TRengVentas* l : p->Venta().Renglones()) d.Renglones.push_back(l);
    // Takes the notices from the panel as shown instead of working out the promotions again, so
    // the customer reads the same texts as the operator.
    if (QWidget* lateral = LateralPromociones())
      if (auto* panel = lateral->findChild<TPanelPromociones*>("pnlPromociones");
          panel != nullptr && !panel->isHidden())
        for (TPanelPromocion* a : panel->Avisos()) d.Avisos.emplace_back(a->Titulo(), a->Cuerpo());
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
    d.Promociones = v != nullptr ? v->TablaEnMemoria("Promociones") : nullptr;
    return TCustomerDisplay::ObtenerJSON(d, subtotal, descuentos, impuestos, total);
  };
  // The tile panel is created on the first call that finds both the window and the sale screen;
  // later calls find it by its type and only reload the tiles. Called too early, this does
  // nothing, so it has to be called again once the screen exists.
  EnlacesVentanaPrincipal.CargarBotonesAccesoRapido = [](int) {
    TfrmMain* v = VentanaPrincipal();
    TPantallaVenta* p = PantallaVentaActual();
    if (v == nullptr || p == nullptr || v->pnlBotonesRapidos == nullptr) return;
    auto* panel = v->pnlBotonesRapidos->findChild<TPanelAccesoRapido*>();
    if (panel == nullptr) {
      panel = new TPanelAccesoRapido(p->Venta(), v->pnlBotonesRapidos);
      if (v->pnlBotonesRapidos->layout() != nullptr) v->pnlBotonesRapidos->layout()->addWidget(panel);
      // Asks for the current sale screen at each call and does not capture `p`, which would tie
      // the callback to the screen present when the panel was made.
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
    }
    panel->CargarBotonesAccesoRapido();
  };
  EnlacesVenta.AbrirRubro = [](const std::string& idProducto) {
    if (TPantallaVenta* p = PantallaVentaActual()) actRubroExecute(p->Venta(), idProducto, true);
  };

  EnlacesAccesoRapido.ElegirRubro = [](const std::string&) {
    Registrar("actRubroExecute: sin diálogo de rubro todavía");
    return TRubroElegido{};
  };
  EnlacesAccesoRapido.NuevoProducto = [] { Registrar("NuevoProducto: sin editor de productos todavía"); };
  EnlacesAccesoRapido.EditarProducto = [](const std::string&) {
    Registrar("EditarProducto: sin editor de productos todavía");
  };
  EnlacesAccesoRapido.NuevoMovimientoCaja = [](const std::string&, const std::string& nombre, bool) {
    LogError("actNuevoMovCajaPanelExecute: sin movimientos de caja todavía; no se registró " + nombre);
  };
  // Only writes to the log: the sale and its payments are left as they were.
  EnlacesAccesoRapido.Cobrar = [](const std::string& medio, const std::string&, const std::string&) {
    LogError("Cobrar: el cobro aún no se alcanza desde los botones; no se cobró con " + medio);
  };
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [] {
    Registrar("AplicarDescuentoGlobal: sin descuentos de venta todavía");
  };
  EnlacesAccesoRapido.CambiarCliente = [](const std::string&) {
    Registrar("CambiarCliente: sin cliente de la venta todavía");
    return false;
  };
  // Returns false with the caller's string untouched, so a comment already in it survives.
  EnlacesAccesoRapido.ElegirComentario = [](std::string&) {
    Registrar("ElegirComentario: sin catálogo de comentarios todavía");
    return false;
  };
}
