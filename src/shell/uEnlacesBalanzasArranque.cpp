/*
 * Points the catalogue's send-to-scale page and the scale screens' port list and synchronisation
 * at their implementations.
 */
#include "shell/uEnlacesBalanzasArranque.h"

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "shell/uConfiguracion.h"
#include "shell/uEnlacesProvisorios.h"

void InstalarEnlacesSubidaBalanzas() {
  // Each call makes a new page for `owner`; `marcarTodos` is moved into it, so the lambda's own
  // copy is spent afterwards.
  EnlacesCatalogo.PaginaEnviarABalanza = [](QWidget* owner, TkbmMemTable& productos,
                                            std::function<void()> marcarTodos) -> QWidget* {
    return new TPaginaEnviarBalanza(owner, productos, std::move(marcarTodos));
  };
  EnlacesBalanzas.PuertosSerie = EnumerarPuertosSerie;
  // Interim: the scale synchronisation screen is not built yet.
  EnlacesBalanzas.MultiplesBalanzas = [](QWidget*) { AvisarFuncionNoDisponible("TfrmSincroBalanzas"); };
}
