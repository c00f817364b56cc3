#pragma once
// The settings, customer and panel routes of the apps: the generic and
// final-consumer customers and a customer's balance, the scale-barcode
// settings with the operator's discount cap, the table range, the default
// price list and warehouse, the web sales app's two panels, the products sold
// lately and not counted today, and the two signals that reload or ring a
// table on the main window.
#include <functional>
#include <string>

// What these routes need of the main window, run on the main thread through
// a synchronised call. Installed by the composition root; empty: the
// headless answer beside it.
struct TEnlacesRutasLectura {
  // The discount cap (percentage) of the operator logged in at the main
  // window; empty: 100.
  std::function<double()> TopeDescuentoOperador;
};
extern TEnlacesRutasLectura EnlacesRutasLectura;

// The products not deleted that have a sale line inserted in the last 30
// days, less the ids of the JSON array bound as :contados, by name.
extern const char* const kSentenciaProductosUltimoMes;

// The panel files of the web sales app ("_ppweb.json", "_pmweb.json").
std::string ArchivoPanel(const std::string& ruta);

void RegistrarRutasConfiguracionHTTP();
