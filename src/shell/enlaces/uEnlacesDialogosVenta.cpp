/*
 * Gives the menu and the quick-access area their price, family, product list and table button
 * dialogs. The window's products and the sale's price list are read again at each call, so a
 * dialog follows the sale as it then stands. Hooks that need the products log an error and answer
 * as if nothing was chosen when there is no table.
 */
#include "shell/enlaces/uEnlacesDialogosVenta.h"

#include "core/globales.h"
#include "dialogs/screens/uConsultaDePrecios.h"
#include "dialogs/screens/uEditarBotonDeMesa.h"
#include "dialogs/screens/uListas.h"
#include "dialogs/screens/uNuevoRubro.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPanelAccesoRapido.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uAccesoRapido.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "ui/uMesaButton.h"

namespace {

// The sale's current price list (1 without a sale screen).
int32_t ListaDeLaVenta() {
  // Read at each call because the sale's list can differ from one opening to the next.
  TPantallaVenta* p = PantallaVentaActual();
  return p != nullptr ? p->Venta().ListaPrecioActual : 1;
}

TkbmMemTable* ProductosVentana() {
  TfrmMain* v = VentanaPrincipal();
  return v != nullptr ? v->TablaEnMemoria("Productos") : nullptr;
}

}  // namespace

void InstalarEnlacesDialogosVenta() {
  EnlacesMenu.ConsultarPrecios = [](QWidget* ventana, const std::function<void(QWidget*)>& alCrear) {
    TkbmMemTable* productos = ProductosVentana();
    // The dialog takes the table by reference, so a null one has to be turned away here.
    if (productos == nullptr) {
      LogError("ConsultarPrecios: sin tabla de productos");
      return 2;
    }
    return MostrarConsultaDePrecios(ventana, *productos, ListaDeLaVenta(), alCrear);
  };
  EnlacesAccesoRapido.ElegirRubro = [](const std::string& id) { return ElegirRubroEnDialogo(id); };
  EnlacesAccesoRapido.ElegirProductoDeLista = [](const std::string& lista) {
    TkbmMemTable* productos = ProductosVentana();
    if (productos == nullptr) {
      LogError("ElegirProductoDeLista: sin tabla de productos");
      // The explicit std::string gives both returns of the lambda the same type.
      return std::string();
    }
    return ElegirProductoDeListaEnDialogo(VentanaPrincipal(), *productos, lista, ListaDeLaVenta());
  };
}

void ConectarDialogosVenta(TPanelAccesoRapido& area) {
  area.EditarBotonDeMesa = [](TMesaButton* boton) {
    // The dialog is opened over the button's top-level window, not over the tile area that holds
    // the button.
    if (boton != nullptr) EditarBotonDeMesa(boton, boton->window());
  };
}
