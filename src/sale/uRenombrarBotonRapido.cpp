/*
 * Writes a new button text into one product's row, posts it in memory and then saves the row
 * through ActualizarRegistro, answering how it went.
 */
#include "sale/uRenombrarBotonRapido.h"

#include "core/globales.h"
#include "data/uRegistrosLocales.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

TResultadoRenombrar RenombrarBotonRapido(TkbmMemTable& Productos, const std::string& idProducto,
                                         const std::string& actual, const std::string& nuevo, std::string& error) {
  error.clear();
  const std::string texto = RecortarBlancos(nuevo);
  // Only the new text is trimmed, so " Pan " typed over "Pan" counts as no change.
  if (texto.empty() || texto == actual || !Productos.Active()) return TResultadoRenombrar::SinCambio;
  const bool filtrada = Productos.Filtered();
  // An active filter could hide the product from Locate, so it stays off until the save has ended.
  Productos.SetFiltered(false);
  if (!Productos.Locate("id", {TValor::Texto(idProducto)}, true)) {
    Productos.SetFiltered(filtrada);
    return TResultadoRenombrar::SinCambio;
  }
  bool ok = false;
  try {
    Productos.Edit();
    Productos.FieldByName("sPLUText").SetAsString(texto);
    Productos.Post();
    ok = ActualizarRegistro("Productos", "id", Productos, error);
  } catch (const std::exception& e) {
    // A failure between Edit and Post leaves the row in edit state; cancelling drops the pending
    // text.
    if (Productos.State() == TDataSetState::dsEdit) Productos.Cancel();
    error = e.what();
  }
  Productos.SetFiltered(filtrada);
  if (!ok) LogErrorRutina("MenuItem22Click", error);
  return ok ? TResultadoRenombrar::Guardado : TResultadoRenombrar::Error;
}
