/*
 * Works out the next rider code and the branch's range from the local database, and formats the
 * distance text and the chat link from their arguments alone.
 */
#include "orders/uRepartidores.h"

#include <cstdio>

#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uRegistroGenerico.h"

std::string DireccionMensajeria = "https://web.whatsapp.com";

int SiguienteCodigoDelivery() {
  // The maximum over no rows is NULL, which arrives as kSinValorEntero and must not be incremented
  // as if it were a code.
  const int32_t maximo = ObtenerValorTablaInt("max(CAST(sCodDelivery AS INTEGER))", "Delivery", "");
  return maximo == kSinValorEntero ? 1 : maximo + 1;
}

double LimiteKmDelivery() {
  try {
    if (!EstructuraLocal("Sucursales")->Tiene("iCuadrasAlcanceDelivery")) return 0;
    const int32_t cuadras = ObtenerValorTablaInt("iCuadrasAlcanceDelivery", "Sucursales", "id = ?",
                                                 {TParametroSQL(1, TValor::Entero(LocalPOS.IdSucursalActual.Get()))});
    // A stored 35 gives 3.5 km. A failed read also ends as 0, so callers cannot tell it from a
    // range that was not set.
    return cuadras == kSinValorEntero || cuadras == 0 ? 0 : cuadras / 10.0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string TextoDistanciaDelivery(std::optional<double> d, double limite) {
  if (!d) return "No registrada.";
  // Tested before the limit, because -1 would otherwise read as within range.
  if (*d == -1)
    return "No pudimos obtener la ubicación del comprador y saber si se encuentra dentro del area de cobertura.";
  char a[32], b[32];
  std::snprintf(a, sizeof a, "%.2f", *d);
  std::snprintf(b, sizeof b, "%.2f", limite);
  // Compares the unrounded values: 3.004 against a limit of 3 prints as 3.00 and still falls
  // outside.
  if (*d <= limite) return std::string(a) + " KM. Dentro del límite (" + b + " KM). Se calcula por GPS.";
  return std::string(a) + " KM. Fuera del límite (" + b +
         " KM). Se calcula por GPS, seria bueno confirmar telefónicamente con el cliente.";
}

std::string LinkMensajeria(const std::string& base, const std::string& telefono) {
  std::string t;
  // Taken as unsigned so that a byte above 127 prints as two hex digits. "+54 9" becomes
  // "%2B54%209".
  for (unsigned char c : telefono) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_')
      t += static_cast<char>(c);
    else {
      char h[4];
      std::snprintf(h, sizeof h, "%%%02X", c);
      t += h;
    }
  }
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b + "/send/?phone=" + t + "&text&app_absent=0";
}
