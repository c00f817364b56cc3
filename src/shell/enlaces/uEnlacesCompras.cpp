/*
 * Wires the purchase window to the main window's in-memory tables. Each hook looks the window and
 * its table up when it is called, not when it is installed, so installing needs no window yet.
 */
#include "shell/enlaces/uEnlacesCompras.h"

#include "catalogue/screens/uFormNuevoProducto.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "stock/screens/uEnlacesStock.h"
#include "stock/screens/uFormNuevaCompra.h"

void CrearNuevaCompraDeVentana(QWidget* ventana) {
  // Created with the window and kept for the whole run.
  if (ventana != nullptr && ventana->findChild<TfrmNuevaCompra*>("frmNuevaCompra") == nullptr)
    new TfrmNuevaCompra(ventana);
}

void InstalarEnlacesCompras() {
  // For a widget that is not a TfrmMain the cast gives null, and the screen is still shown, with a
  // null cash table.
  EnlacesMenu.NuevaCompra = [](QWidget* ventana) {
    auto* v = qobject_cast<TfrmMain*>(ventana);
    MostrarNuevaCompra(ventana, v != nullptr ? v->TablaEnMemoria("tblMovCaja") : nullptr);
  };
  EnlacesStock.NuevoProducto = [](TkbmMemTable& productos, QWidget* owner) {
    TfrmMain* v = VentanaPrincipal();
    NuevoProducto(productos, v != nullptr ? v->TablaEnMemoria("ProductosExtendido") : nullptr, owner);
  };
  // Answers null without a main window, so the caller has to check.
  EnlacesStock.ProductosVentana = []() -> TkbmMemTable* {
    TfrmMain* v = VentanaPrincipal();
    return v != nullptr ? v->TablaEnMemoria("Productos") : nullptr;
  };
}
