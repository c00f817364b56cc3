#pragma once
// What the payment dialogs need from the shell: the main window's customer
// display (its payment state and a refresh), the maker's web page and the
// supervisor-code prompt. One struct, one global instance, installed by the
// shell at start-up (shell/enlaces/uEnlacesArranque.h) on the main thread.
//
// An empty member is the headless default described beside it. Tests set
// the members they need and put `EnlacesPagos = {}` back.
#include <functional>
#include <string>

struct TEnlacesPagos {
  // Sets the customer display's payment state (1 Mercado Pago QR on screen,
  // 7 none). Empty: nothing.
  std::function<void(int estado)> EstadoCustomerDisplay;
  // Asks the customer display for a refresh with the reason given ("MP
  // Pagar", "MP Cancelar", "MP Confirmar"). Empty: nothing.
  std::function<void(const std::string& motivo)> RefrescarCustomerDisplay;
  // Opens a page of the maker's web site (the path given, "/clients/...")
  // in the browser. Empty: nothing, logged.
  std::function<void(const std::string& ruta)> AbrirPaginaFabricante;
  // The masked supervisor-code prompt (caption, text, the code typed);
  // false when cancelled. Empty: false (nothing is confirmed without it).
  std::function<bool(const std::string& titulo, const std::string& texto, std::string& codigo)> PedirCodigoSupervisor;
  // The main window's status line (lblInfo) shows the text ("" empties it).
  // Empty: nothing.
  std::function<void(const std::string& texto)> MostrarInfoPrincipal;
};
extern TEnlacesPagos EnlacesPagos;
