#pragma once
// The promotion list's query and the names of the promotion kinds, headless
// (the form: catalogue/screens/uFormListPromociones.h).
#include <optional>
#include <string>

#include "data/uRegistroGenerico.h"

// The kinds 0 to 9 in the kind combo's order; kind 3's entry ends with a
// space there (the list shows it without).
inline constexpr const char* kTiposPromocion[] = {
    "General - Descuento por cliente",
    "General - Descuento por medio de pago",
    "General - Descuento por monto",
    "Por Producto - Descuento por Producto ",
    "Por Producto - Promocion AxB",
    "Por Producto - Promocion A+B",
    "Por Producto - Descuento variable por cantidad",
    "Por Producto - Descuento fijo",
    "Por Producto - Promocion AxB mas barato",
    "Global - Cantidad / Bulto",
};
// The list's name of a kind; "" outside 0 to 9.
std::string NombreTipoPromocion(int tipo);

struct TFiltrosPromociones {
  std::optional<int> Tipo;  // "Tipo" on: the chosen entry's position
  bool SoloActivas = false;
  bool SoloVigentes = false;  // validity includes now (an empty bound is open)
  std::string CampoFiltro = "sDescripcion";
  std::string Busqueda;
  std::string Ahora;  // ISO UTC; "" now
};
// id, Descripcion, LeyendaTicket, Tipo (the kind's name), VigenciaDesde,
// VigenciaHasta ("dd/mm/yyyy HH:MM:SS" local), Activo and the day flags
// Lunes to Domingo of the live promotions, ordered by description.
TSentenciaSQL ConsultaListPromociones(const TFiltrosPromociones& f);
