#include "shell/uEnlacesMenu.h"

#include "core/globales.h"
#include "shell/uEnlacesProvisorios.h"

TEnlacesMenu EnlacesMenu;

void InstalarMenuProvisorio(TEnlacesMenu& e) {
  e.AbrirFormulario = [](const std::string& formulario, QWidget* ventana, const std::string&) {
    AvisarFuncionNoDisponible("AbrirFormulario: la pantalla " + formulario);
    return 2;
  };
  e.VolverALaVenta = [] {};
  e.ReaplicarPromociones = [] {};
}
