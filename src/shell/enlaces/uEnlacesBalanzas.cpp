/*
 * Registers the two scale screens under their form names and sets the configuration hook that
 * opens the assistant. The main scale screen gets its product table, text filter and family
 * buttons through callbacks.
 */
#include "shell/enlaces/uEnlacesBalanzas.h"

#include <QApplication>

#include "data/uDatosVenta.h"
#include "devices/screens/uWizBalanzas.h"
#include "devices/screens/ubalanza2.h"
#include "dialogs/uBusquedaProductos.h"
#include "platform/TkbmMemTable.h"
#include "sale/uAccesoRapido.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"

TEnlacesBalanzaUI EnlacesBalanzaDeVentana(TfrmMain* ventana) {
  TEnlacesBalanzaUI e;
  QPointer<TfrmMain> v(ventana);
  // QPointer turns null when the window is destroyed, so a late call gets nullptr instead of a
  // dangling table owner.
  e.Productos = [v]() -> TkbmMemTable* { return v ? v->TablaEnMemoria("Productos") : nullptr; };
  e.FiltrarProductos = [](TkbmMemTable& productos, const std::string& texto) {
    std::string filtro;
    ArmarFiltroProductos(filtro, texto);
    // With no filter text, filtering goes off before the filter is cleared; otherwise the new
    // filter is set before filtering goes on.
    if (filtro.empty()) {
      productos.SetFiltered(false);
      productos.SetFilter(nullptr);
      return;
    }
    productos.SetFilter(CompilarFiltroProductos(filtro));
    productos.SetFiltered(true);
  };
  e.ProductosFamilia = [](const std::string& idFamilia) {
    std::vector<TPanelItem> items;
    for (const TItemAccesoRapido& i : FiltrarBotonesAccesoRapido(LeerTodosLosBotones(), idFamilia, 0))
      items.emplace_back(i.Caption, i.Id, i.IdGrupo, i.Nombre, i.CantidadVentas, i.Favorito, i.Tipo, i.URLImagen);
    return items;
  };
  return e;
}

void InstalarEnlacesBalanzas() {
  AgregarFormulario("TfrmBalanzaUI", [](QWidget* ventana, const std::string&) {
    // A parent that isn't a TfrmMain casts to null, and Productos then returns nullptr.
    return AbrirBalanzaUI(ventana, EnlacesBalanzaDeVentana(qobject_cast<TfrmMain*>(ventana)));
  });
  AgregarFormulario("TfrmWizBalanzas", [](QWidget* ventana, const std::string&) { return AbrirWizBalanzas(ventana); });
  // The active window is looked up at each call, not at installation.
  EnlacesConfiguracion.AsistenteBalanzas = [] { AbrirWizBalanzas(QApplication::activeWindow()); };
}
