#include "shell/uEnlacesBalanzasArranque.h"

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "shell/uConfiguracion.h"
#include "shell/uEnlacesMenu.h"
#include "shell/uEnlacesProvisorios.h"
#include "shell/uListProductosProvisoria.h"

void InstalarEnlacesSubidaBalanzas() {
  EnlacesCatalogo.PaginaEnviarABalanza = [](QWidget* owner, TkbmMemTable& productos,
                                            std::function<void()> marcarTodos) -> QWidget* {
    return new TPaginaEnviarBalanza(owner, productos, std::move(marcarTodos));
  };
  EnlacesBalanzas.PuertosSerie = EnumerarPuertosSerie;
  // Interim: the scale synchronisation screen is not built yet.
  EnlacesBalanzas.MultiplesBalanzas = [](QWidget*) { AvisarFuncionNoDisponible("TfrmSincroBalanzas"); };
  // Interim: the stand-in product list, until the real one hosts the page.
  EnlacesMenu.AbrirFormulario = [anterior = EnlacesMenu.AbrirFormulario](
                                    const std::string& formulario, QWidget* ventana, const std::string& dato) {
    if (formulario == "TfrmListProductos") return AbrirListProductosProvisoria(ventana);
    return anterior ? anterior(formulario, ventana, dato) : 2;
  };
}
