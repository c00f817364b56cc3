#pragma once
// What the e-invoice library needs of the screens, installed at start-up by
// the shell (shell/enlaces/uEnlacesArranque.h). Empty members are the headless
// defaults.
#include <functional>
#include <string>

#include "sale/uTotalesVenta.h"

class TDataSet;
class TkbmMemTable;

// The main window's working tables as the conversion of a stored PSP sale
// uses them (einvoice/uConvertirPSPaFV.h): the conversion loads the sale's
// lines into Renglones (replacing any sale in progress) and positions
// Clientes on the customer of the new invoice. Any member may be null.
struct TTablasVentanaFE {
  TkbmMemTable* Clientes = nullptr;
  TkbmMemTable* Renglones = nullptr;
  TkbmMemTable* Productos = nullptr;
  TDataSet* Vendedores = nullptr;
  TDataSet* Pedidos = nullptr;
  // The window's current sale mode.
  TTipoVenta TipoVenta = TTipoVenta::tvVenta;
};

struct TEnlacesEinvoice {
  // A plain message box with an OK button, shown on the main thread and
  // waited for; callable from any thread (the invoice thread calls it).
  // Empty: the caller logs the message instead.
  std::function<void(const std::string& mensaje)> MostrarMensaje;
  // The main window's tables. Empty (or a null member): the conversion
  // works on tables of its own (the stored customers, an empty lines
  // table).
  std::function<TTablasVentanaFE()> TablasVentana;
  // The main window's status label; "" clears it. Empty: nothing.
  std::function<void(const std::string& texto)> EstadoVentana;
  // Clears the main window's sale (LimpiarVenta with its flag off, which
  // runs LimpiarForm first). Empty: nothing.
  std::function<void()> LimpiarVenta;
  // The customer picker over the main window's customers, captioned
  // `titulo` and positioned on `idCliente` (on the first customer when that
  // one is not listed). True on OK with the picked id in `idElegido`;
  // false otherwise, with the positioned customer's id there. Main thread
  // only. Empty: false, `idElegido` = `idCliente`.
  std::function<bool(const std::string& titulo, const std::string& idCliente, std::string& idElegido)> ElegirCliente;
  // Stops the main window's background CAEA informing and waits for its
  // end (the pending-vouchers screen never reports beside it). Empty:
  // nothing.
  std::function<void()> DetenerInformarCAEADeFondo;
};

extern TEnlacesEinvoice EnlacesEinvoice;
