#include "shell/uEnlacesMenu.h"

#include "core/globales.h"
#include "shell/uEnlacesProvisorios.h"
#include "promotions/screens/uNuevaPromocion.h"

TEnlacesMenu EnlacesMenu;

void InstalarMenuProvisorio(TEnlacesMenu& e) {
  e.AbrirFormulario = [](const std::string& formulario, QWidget* ventana, const std::string&) {
    // Until the promotions list exists its command opens the editor of a
    // new promotion, the one promotion screen there is.
    if (formulario == "TfrmListPromociones") return AbrirEditorPromocion("", ventana);
    AvisarFuncionNoDisponible("AbrirFormulario: la pantalla " + formulario);
    return 2;
  };
  e.VolverALaVenta = [] {};
  e.ReaplicarPromociones = [] {};
}
