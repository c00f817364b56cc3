#pragma once
// The JSON document the customer-facing screens receive (the shell
// compresses and broadcasts it) and the list of advertising images.
//
// TCustomerDisplay::ObtenerJSON builds the document from what the sale
// screen shows (TDatosCustomerDisplay: the lines, the promotion notices,
// the visible total panels, the customer's VAT condition, the weather, the
// payment medium's figures) and from the local tables (active promotions,
// shared orders). It never raises: any failure gives an empty text.
//
// CargarImagenesPublicidad probes the eleven image addresses with HTTP
// HEAD requests on a worker thread of its own and returns at once; the
// document carries the images found by the last probe that finished, so
// a slow or absent image store never delays a broadcast. The base address
// of the image store is the setting "/URLImagenesPublicidad"; while it is
// empty nothing is probed.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "sale/uTipoPago.h"

class TRengVentas;
class TkbmMemTable;

struct TDatosCustomerDisplay {
  // A table opened by its number is on the sale screen: no sale is shown.
  bool MesaElegida = false;
  // The sale lines in screen order (deleted ones are skipped).
  std::vector<const TRengVentas*> Renglones;
  // The promotion notices in screen order: title, body.
  std::vector<std::pair<std::string, std::string>> Avisos;
  // Visibility of the total panels.
  bool PanelNeto = true, PanelDescuentos = true, PanelImpuestos = true, PanelTotal = true;
  // sCondicionIVA of the current customer.
  std::string CondicionIVACliente;
  // Captions of the weather labels.
  std::string Ciudad, Minima, Maxima, Temperatura, Clima;
  // The medium and its figures.
  TTipoPago Medio = TTipoPago::tpNinguno;
  std::string URLQRMercadoPago;
  Currency EfectivoTotal, EfectivoPagado, EfectivoVuelto;
  std::string TarjetaTotal, TarjetaNombre, TarjetaCuotas;
  // The main window's promotions table (nullptr: read from the database).
  TkbmMemTable* Promociones = nullptr;
};

// The moments of the last change of products, customers and promotions,
// process-wide and zero at start; every document carries them as ISO
// text ("ultimocambio..."), so a display knows when to read its catalogue
// again. Main thread only. The shell advances UltimoCambioProductos when
// the products change (shell/enlaces/uEnlacesEditor.h).
extern TDateTime UltimoCambioProductos;
extern TDateTime UltimoCambioClientes;
extern TDateTime UltimoCambioPromociones;

// The cash figures of the payment collection screen while it is open: the
// amount to collect, what the payment lines pay and the change. The
// collection (checkout/uCobro.h) writes them whenever its labels change and
// clears them when it closes; `Cobro` names the collection that wrote them,
// so a collection destroyed late never clears a newer one's figures. Main
// thread only.
struct TCobroAbierto {
  const void* Cobro = nullptr;  // null: no collection open
  Currency Total, Pagado, Vuelto;
};
extern TCobroAbierto CobroAbierto;

// Copies the figures of the open collection into the document's cash block;
// without an open collection the block's amounts are zero.
void LlenarCobroAbierto(TDatosCustomerDisplay& datos);

// The orders the document shows with kitchen screens on: every table order
// and the counter and web orders of the last six hours in a live state.
extern const char* const kSentenciaPedidosDelDisplay;

class TCustomerDisplay {
 public:
  // The document; empty text on any failure.
  static std::string ObtenerJSON(const TDatosCustomerDisplay& datos, double subtotal, double promdesc, double impuestos,
                                 double total);
  // Starts a probe of the advertising images unless one is running.
  static void CargarImagenesPublicidad();
  // Waits for a running probe (shutdown and tests).
  static void EsperarImagenesPublicidad();
  // The current image list and background image.
  static nlohmann::ordered_json ImagenesPublicidad();
  static std::string ImagenFondoPromociones();
};
