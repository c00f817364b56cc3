/*
 * Builds and copies the option entries of a sale line, and does the unit arithmetic of a promotion
 * across lines: AcumularUnidades must have run for the matching lines before CalcularAplicaciones,
 * which reads the total they leave.
 */
#include "sale/uProductoOpcional.h"

#include <algorithm>
#include <limits>
#include <utility>

TProductoOpcional::TProductoOpcional(std::string Nombre_, std::string idProducto_,
                                     std::string idProductoTablaProductos_, std::string TipoProducto_,
                                     double Cantidad_, std::string TextoAdicional_, std::string Familia_,
                                     std::string AgruparPor_, int32_t CantMinima_, int32_t CantMaxima_)
    : idProducto(std::move(idProducto_)),
      idProductoTablaProductos(std::move(idProductoTablaProductos_)),
      CantMaxima(CantMaxima_),
      CantMinima(CantMinima_),
      AgruparPor(std::move(AgruparPor_)),
      Familia(std::move(Familia_)),
      Nombre(std::move(Nombre_)),
      TextoAdicional(std::move(TextoAdicional_)),
      TipoProducto(std::move(TipoProducto_)),
      cantidad_(Cantidad_) {}

std::unique_ptr<TProductoOpcional> TProductoOpcional::Copiar(const TProductoOpcional& o) {
  // The quantity has to enter through the constructor: SetCantidad would ignore it, since a new
  // entry starts with CantidadEditable false.
  return std::make_unique<TProductoOpcional>(o.Nombre, o.idProducto, o.idProductoTablaProductos, o.TipoProducto,
                                             o.Cantidad(), "", o.Familia, o.AgruparPor, o.CantMinima, o.CantMaxima);
}

// Fractions are dropped line by line, not from the sum: two lines of 1.5 add 2 units, not 3.
void TPromocionMultiRenglon::AcumularUnidades(Currency cantidad) {
  // Summed wide and held at the int32 bound: a mistyped huge quantity must
  // not wrap the count into a negative one.
  const int64_t suma = int64_t{CantidadAcumulada} + cantidad.Raw() / Currency::kEscala;
  CantidadAcumulada = static_cast<int32_t>(
      std::clamp<int64_t>(suma, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool TPromocionMultiRenglon::CalcularAplicaciones() {
  if (CantidadRequerida < 1 || CantidadAcumulada < CantidadRequerida) return false;
  // Whole groups only: 7 units with 3 required give Veces 2 and UnidadesBonificadas 6.
  Veces = CantidadAcumulada / CantidadRequerida;
  UnidadesBonificadas = Veces * CantidadRequerida;
  // Without a positive fixed amount both totals keep their previous values.
  if (MontoBonificacion > Currency()) {
    MontoTotal = MontoBonificacion * Veces;
    MontoPorUnidad = MontoTotal / Currency::FromInt(UnidadesBonificadas);
  }
  return true;
}
