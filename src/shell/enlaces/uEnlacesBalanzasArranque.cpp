/*
 * Fills hook members of two global structs with a page factory and two functions, so that code
 * knowing only the structs can reach the label scale screens.
 */
#include "shell/enlaces/uEnlacesBalanzasArranque.h"

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "devices/screens/uSincroBalanzas.h"
#include "shell/uConfiguracion.h"

void InstalarEnlacesSubidaBalanzas() {
  EnlacesCatalogo.PaginaEnviarABalanza = [](QWidget* owner, TkbmMemTable& productos,
                                            std::function<void()> marcarTodos) -> QWidget* {
    // `marcarTodos` arrives by value and is not used again here, so it is moved into the page.
    return new TPaginaEnviarBalanza(owner, productos, std::move(marcarTodos));
  };
  EnlacesBalanzas.PuertosSerie = EnumerarPuertosSerie;
  EnlacesBalanzas.MultiplesBalanzas = MostrarSincroBalanzas;
}
