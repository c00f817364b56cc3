#pragma once
// What the sale library needs from the sale screen and from subsystems built
// later: the message box, the stock left over the other lines, the customer
// of the sale, the operator's permissions and the mirror of a line into an
// open table or delivery order. One struct, one global instance, installed
// by the shell at start-up (shell/uEnlacesArranque.h) on the main thread.
//
// An empty member is the headless default described beside it, so a sale
// is computed in tests, benchmarks and the local REST server with no screen.
// Tests set the members they need and put `EnlacesVenta = {}` back.
#include <functional>
#include <string>

#include "platform/Currency.h"

class TkbmMemTable;

struct TEnlacesVenta {
  // The themed message box with the error icon and an OK button. Empty: the
  // text is written to the error log only.
  std::function<void(const std::string& titulo, const std::string& texto)> MostrarError;
  // Stock of the product left over every sale line but the one whose
  // idRenglon text is given ("" leaves none out); the sale screen's
  // ObtenerStockDisponible. Empty: no limit (the largest amount).
  std::function<Currency(const std::string& idProducto, const std::string& idRenglonExcluido)>
      ObtenerStockDisponible;
  // sCondicionIVA of the current customer of the sale. Empty: "" (a final
  // consumer, no VAT perception).
  std::function<std::string()> CondicionIVAClienteActual;
  // Whether the logged-in operator holds the named permission ("actStock").
  // Empty: false.
  std::function<bool(const std::string& permiso)> OperadorTienePermiso;
  // GuardarRenglonEnPedido of the sale screen: rewrites the current line
  // into the open table or delivery order. Empty: nothing (no orders yet).
  std::function<void(TkbmMemTable& renglones)> GuardarRenglonEnPedido;
  // Number of active option and add-on products of a product (the rows of
  // Productosextendido). Empty: read from the local database.
  std::function<int(const std::string& idProducto)> ContarOpcionales;
};
extern TEnlacesVenta EnlacesVenta;
