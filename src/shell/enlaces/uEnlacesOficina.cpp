/*
 * Connects the back-office tabs and dialogs to the main window and the sale in progress.
 * InstalarEnlacesOficina fills the hooks; the tabs are created when CrearPestanasOficina runs, and
 * only then get their own callbacks. Later calls look up the tab or sale screen afresh and meet
 * its absence with a log line, a null answer or no action. PrepararNotaCredito turns the sale in
 * progress into a credit note for an earlier sale.
 */
#include "shell/enlaces/uEnlacesOficina.h"

#include <QLineEdit>

#include "backoffice/screens/uLibrosIVAForm.h"
#include "backoffice/screens/uPestanaStock.h"
#include "backoffice/screens/uPestanasOficina.h"
#include "backoffice/screens/uVisoresVenta.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "core/globales.h"
#include "data/uConsultas.h"
#include "data/uTotalesCaja.h"
#include "platform/TextoAscii.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uAccesoRapido.h"
#include "sale/uCargarVentaGuardada.h"
#include "sale/uClienteVenta.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/uLoginPermisos.h"
#include "shell/ventana/uMain.h"
#include "ui/uDialogosUI.h"
#include "ui/uEsquemaColores.h"

namespace {

// Finds the tab by type among the main window's children, at any depth; null without a window or
// before the tab is created.
template <typename T>
T* Pestana() {
  TfrmMain* v = VentanaPrincipal();
  return v != nullptr ? v->findChild<T*>() : nullptr;
}

// The permission login: the user entered, "" when cancelled.
std::string LoginPermisos(QWidget* ventana) {
  TfrmLoginPermisos login(ventana);
  if (login.exec() != 1) return {};
  return login.edtUsuario->text().toStdString();
}

// Sets up the sale screen as a credit note: clear, accent, reference to the sale, customer,
// condition, then lines. The clearing comes first so that it cannot undo the later steps. Without
// a sale screen it logs and changes nothing.
void PrepararNotaCredito(const std::string& idVenta, const std::string& idTipoDoc, int64_t pv, int64_t numero,
                         const std::string& idCliente, const std::string& leyenda, TDataSet& items, bool conVenta) {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) {
    LogError("PrepararNotaCredito: sin pantalla de venta");
    return;
  }
  p->LimpiarVenta();
  TVentaEnCurso& venta = p->Venta();
  // Only the panel takes the accent: a bare "background" would reach every
  // button and label inside it.
  if (p->pnlFacturador != nullptr)
    p->pnlFacturador->setStyleSheet(
        QString("#pnlFacturador { background-color: %1; }").arg(ColoresEsquema.Acento1.name()));
  venta.TipoVentaActual = TTipoVenta::tvNC;
  venta.NCIdVenta = idVenta;
  venta.NCTipoDoc = idTipoDoc;
  // Point of sale and number narrow from 64 to 32 bits, so both must fit in int32_t.
  venta.NCPuntoVenta = static_cast<int32_t>(pv);
  venta.NCNumero = static_cast<int32_t>(numero);
  TDataSet* clientes = p->Clientes;
  TClienteVenta* cliente = p->ClienteVenta();
  // Locate has to run before ClienteGridDblClick, which gets no argument and so depends on the row
  // found. With no table or no match a notice is shown and the preparation still continues.
  if (clientes == nullptr || !clientes->Locate("id", {TValor::Texto(idCliente)}, true))
    AvisoConTituloUI("Información",
                     "El cliente al cual se emitio el comprobante de venta, no se encuentra. Seleccionelo manualmente.");
  else if (p->PanelCliente != nullptr)
    p->PanelCliente->ClienteGridDblClick();
  // The credit note keeps the sale's condition, whatever the customer's own.
  if (cliente != nullptr) {
    const std::string condicion =
        ObtenerValorTabla("sCondVenta", "Ventas", "id = :id", {TParametroSQL("id", TValor::Texto(idVenta))});
    // True only for a condition that is neither blank nor cash: blank gives false, a cash one
    // gives false, other text gives true.
    cliente->CondVentaCredito = !RecortarBlancos(condicion).empty() && !EsCondicionVentaContado(condicion);
    cliente->lblFactura = leyenda;
    if (p->PanelCliente != nullptr) p->PanelCliente->Mostrar();
  }
  CargarRenglonesDesdeVenta(venta, items, clientes);
  // The lines are loaded under tvNC; the type becomes tvNCVenta only afterwards, when conVenta
  // asks for it.
  if (conVenta) venta.TipoVentaActual = TTipoVenta::tvNCVenta;
}

}  // namespace

TPestanaVentas* PestanaVentasActual() { return Pestana<TPestanaVentas>(); }
TPestanaCaja* PestanaCajaActual() { return Pestana<TPestanaCaja>(); }
TPestanaStock* PestanaStockActual() { return Pestana<TPestanaStock>(); }

void InstalarEnlacesOficina() {
  EnlacesVentanaPrincipal.CrearPestanasOficina = [](QWidget* ventana, QWidget* area) {
    auto* v = qobject_cast<TfrmMain*>(ventana);
    TContextoOficina c;
    c.Ventana = ventana;
    if (v != nullptr) {
      // The lambda captures the raw window pointer, so it must not be called once the window is
      // gone.
      c.Accion = [v](const std::string& nombre) { return v->Accion(nombre); };
      c.Productos = v->TablaEnMemoria("Productos");
      c.MovCaja = v->TablaEnMemoria("tblMovCaja");
    }
    CrearPestanasOficina(area, c);
    // The tabs can be searched for only now that CrearPestanasOficina has run; a missing one is
    // skipped.
    if (TPestanaCaja* caja = ventana != nullptr ? ventana->findChild<TPestanaCaja*>() : nullptr)
      caja->LoginPermisos = [ventana] { return LoginPermisos(ventana); };
    // The stock tab's entry searches with the sale screen and borrows its
    // product list; "Cargar como venta" fills the sale in progress.
    if (TPestanaStock* stock = ventana != nullptr ? ventana->findChild<TPestanaStock*>() : nullptr) {
      // Looked up at each call, so the sale is the current screen's, or null when there is none.
      stock->VentaEnCurso = []() -> TVentaEnCurso* {
        TPantallaVenta* p = PantallaVentaActual();
        return p != nullptr ? &p->Venta() : nullptr;
      };
      stock->MostrarListaProductos = [](QWidget* contenedor, bool visible) {
        if (TPantallaVenta* p = PantallaVentaActual()) p->MostrarListaEnMovStock(contenedor, visible);
      };
      stock->CargarComoVenta = [](TDataSet& lineas) {
        if (TPantallaVenta* p = PantallaVentaActual()) p->actCargarComoVentaExecute(lineas);
      };
    }
  };
  // A product chosen in the sale screen's list while it stands in the stock
  // tab becomes a line of the movement there.
  EnlacesVenta.CreaMovStockItem = [](const std::string& idProducto, Currency cantidad) {
    TPestanaStock* stock = PestanaStockActual();
    if (stock == nullptr) {
      LogError("CreaMovStockItem: sin pestaña de stock; no se agregó " + idProducto);
      return;
    }
    stock->CreaMovStockItem(idProducto, cantidad);
  };
  EnlacesAccesoRapido.NuevoMovimientoCaja = [](const std::string& idTipo, const std::string& nombre, bool ingreso) {
    TPestanaCaja* caja = PestanaCajaActual();
    if (caja == nullptr) {
      LogError("actNuevoMovCajaPanelExecute: sin pestaña de caja; no se registró " + nombre);
      return;
    }
    // The direction is passed as a number: ingreso true gives 4, false gives 3.
    caja->actNuevoMovCajaPanelExecute(idTipo, nombre, ingreso ? 4 : 3);
  };
  EnlacesBackoffice.PrepararNotaCredito = PrepararNotaCredito;
  AgregarFormulario("TfrmIVAVentas", [](QWidget* ventana, const std::string&) {
    TfrmIVAVentas libro(ventana);
    return libro.exec();
  });
  AgregarFormulario("TfrmIVACompras", [](QWidget* ventana, const std::string&) {
    TfrmIVACompras libro(ventana);
    return libro.exec();
  });
  AgregarFormulario("TfrmCambio", [](QWidget* ventana, const std::string&) {
    TfrmCambio cambio(ventana);
    // The dialog is a local that outlives exec, so IdVenta and the button's state can still be
    // read below. The sale is loaded only on result 1 with a sales tab present, but r is returned
    // either way.
    const int r = cambio.exec();
    TPestanaVentas* ventas = PestanaVentasActual();
    if (r == 1 && ventas != nullptr) ventas->CargarVentaDeCambio(cambio.IdVenta, cambio.btnDevolucionVenta->isChecked());
    return r;
  });
}
