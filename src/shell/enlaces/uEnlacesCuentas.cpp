/*
 * Connects the account statement, balance list and gift card dialogs to the form map and to the
 * catalogue and sale hooks. Each dialog is built on the stack and run modally, so the callbacks
 * given to it may refer to locals of the function that opens it. Customers come from the window's
 * table, except for the catalogue's statement, which loads a table of its own. The gift card code
 * dialog works directly on the sale in progress.
 */
#include "shell/enlaces/uEnlacesCuentas.h"

#include "backoffice/screens/uFormCuentaCorriente.h"
#include "backoffice/screens/uFormGiftCards.h"
#include "backoffice/uExtractoDeCuenta.h"
#include "backoffice/uGiftCards.h"
#include "catalogue/screens/uEnlacesCatalogo.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesOficina.h"
#include "backoffice/screens/uPestanasOficina.h"
#include "shell/ventana/uMain.h"
#include "ui/uPrepararFormulario.h"

namespace {

// The product's name in the window's product table ("" when it is not there).
TNombreProducto NombreProductoVentana(TfrmMain* v) {
  // The table is looked up once, here, and the returned function keeps the pointer: it must not be
  // used after the window's table is gone.
  TkbmMemTable* productos = v != nullptr ? v->TablaEnMemoria("Productos") : nullptr;
  return [productos](const std::string& id) -> std::string {
    if (productos == nullptr || !productos->Active()) return {};
    // The filter is taken off so that a product it hides is still found. The table stays
    // unfiltered afterwards, and a match becomes its current row.
    productos->SetFiltered(false);
    return productos->Locate("id", {TValor::Texto(id)}) ? productos->FieldByName("sNombre").AsString() : "";
  };
}

// The statement over `clientes` at the customer's row, modal; the sales
// tab is reloaded after every change.
int MostrarExtracto(TDataSet& clientes, QWidget* duenio) {
  TfrmExtractoCuenta e(clientes, duenio);
  AplicarTemaFormulario(&e);
  e.RefrescarVentas = [] {
    if (TPestanaVentas* ventas = PestanaVentasActual()) ventas->btnMostrarVentasClick();
  };
  return e.exec();
}

// Opens the gift card code dialog on the sale on the screen. Without a sale screen nothing opens
// and the answer is 2, as the statement's entry answers when it has no customer.
int AbrirCodigoGiftCard(TfrmMain* v, QWidget* duenio) {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) return 2;
  TVentaEnCurso& venta = p->Venta();
  TVentaGiftCard datos;
  // Fields are read only when there is a current row; otherwise the customer's id and name stay
  // empty and the dialog opens all the same.
  if (p->Clientes != nullptr && p->Clientes->Active() && !p->Clientes->IsEmpty()) {
    datos.idCliente = p->Clientes->FieldByName("id").AsString();
    datos.sRazonSocial = p->Clientes->FieldByName("sRazonSocial").AsString();
  }
  // This pointer and the lambdas below reach into the live sale, so the sale screen must outlast
  // the dialog.
  datos.GiftCardVenta = &venta.GiftCardVenta;
  datos.SoltarGiftCard = [&venta] { venta.SoltarGiftCard(); };
  datos.NombreProducto = NombreProductoVentana(v);
  datos.AgregarProducto = [&venta](const std::string& idProducto, int unidades) {
    // AgregarProducto is told neither the product nor the quantity, so the row is located and
    // CantidadPendiente set before the call. With 3 units of a known id the pending quantity is 3;
    // an unknown id adds nothing.
    if (!venta.Productos.Locate("id", {TValor::Texto(idProducto)})) return;
    venta.CantidadPendiente = Currency::FromInt(unidades);
    venta.AgregarProducto(false);
  };
  datos.AplicarPromociones = [] {
    if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  };
  TfrmCodigoGiftCard d(std::move(datos), duenio);
  AplicarTemaFormulario(&d);
  return d.exec();
}

}  // namespace

void InstalarEnlacesCuentas() {
  // Holds no state and is copied into the entries below, which are still called after this
  // function has returned.
  const auto clientesDe = [](QWidget* ventana) {
    auto* v = qobject_cast<TfrmMain*>(ventana);
    return v != nullptr ? v->TablaEnMemoria("Clientes") : nullptr;
  };
  AgregarFormulario("TfrmExtractoCuenta", [clientesDe](QWidget* ventana, const std::string&) {
    TkbmMemTable* clientes = clientesDe(ventana);
    // The statement is made for the current row, so a missing, closed or empty table answers 2
    // before any dialog is built.
    if (clientes == nullptr || !clientes->Active() || clientes->IsEmpty()) return 2;
    return MostrarExtracto(*clientes, ventana);
  });
  AgregarFormulario("TfrmEstadoDeCuenta", [clientesDe](QWidget* ventana, const std::string&) {
    TfrmEstadoDeCuenta e(clientesDe(ventana), ventana);
    AplicarTemaFormulario(&e);
    // The statement opens over this list, on the table the list hands over, and the list stays
    // open beneath it.
    e.AbrirExtracto = [&e](TDataSet& t) { MostrarExtracto(t, &e); };
    return e.exec();
  });
  AgregarFormulario("TfrmGiftCards", [](QWidget* ventana, const std::string&) {
    TfrmGiftCards g(NombreProductoVentana(qobject_cast<TfrmMain*>(ventana)), ventana);
    AplicarTemaFormulario(&g);
    return g.exec();
  });
  AgregarFormulario("TfrmCodigoGiftCard", [](QWidget* ventana, const std::string&) {
    return AbrirCodigoGiftCard(qobject_cast<TfrmMain*>(ventana), ventana);
  });
  // The customer's stored row, never the window's table: moving that one
  // would change the customer of the sale on the screen.
  EnlacesCatalogo.ExtractoCliente = [](QWidget* duenio, const std::string& idCliente) {
    // The local table lives until the modal statement closes. When the customer cannot be loaded,
    // nothing opens.
    TkbmMemTable propio;
    if (CargarClienteExtracto(idCliente, propio)) MostrarExtracto(propio, duenio);
  };
  EnlacesVenta.LiberarGiftCard = [](const TGiftcards& tarjeta) { LiberarGiftCard(tarjeta); };
}
