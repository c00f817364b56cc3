/*
 * Holds one promotion as a set of nullable columns, so a value that was not set stays distinct
 * from zero or empty text. Descriptor supplies the table description for the row type.
 */
#pragma once
// A row of Promociones: one promotion of the company with its kind
// (TPromocionTipo), validity, scope, condition and bonus values.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

// The class passes itself to its base as template argument, which lets shared table code work with
// the concrete row type.
class TPromociones : public TTablaDe<TPromociones> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> sleyendaticket;
  TNullable<int32_t> itipo;
  TNullable<std::string> fvigenciadesde;
  TNullable<std::string> fvigenciahasta;
  TNullable<std::string> bactivo;
  // The seven weekday flags are separate text columns from Monday to Sunday, not a bit mask.
  TNullable<std::string> blunes;
  TNullable<std::string> bmartes;
  TNullable<std::string> bmiercoles;
  TNullable<std::string> bjueves;
  TNullable<std::string> bviernes;
  TNullable<std::string> bsabado;
  TNullable<std::string> bdomingo;
  // The cond1 and cond2 groups have the same six columns with the same types, so a change to one
  // usually concerns the other.
  TNullable<std::string> cond1idref;
  TNullable<int32_t> cond1itiporef;
  TNullable<Currency> cond1rcantidad;
  TNullable<Currency> cond1rcantidadhasta;
  TNullable<Currency> cond1rmonto;
  TNullable<Currency> cond1rmontohasta;
  TNullable<std::string> cond2idref;
  TNullable<int32_t> cond2itiporef;
  TNullable<Currency> cond2rcantidad;
  TNullable<Currency> cond2rcantidadhasta;
  TNullable<Currency> cond2rmonto;
  TNullable<Currency> cond2rmontohasta;
  // Unlike the conditions, the bonus has no upper limits (hasta) but adds a percentage.
  TNullable<std::string> bonif1idref;
  TNullable<int32_t> bonif1itiporef;
  TNullable<Currency> bonif1rcantidad;
  TNullable<Currency> bonif1rmonto;
  TNullable<Currency> bonif1rporcentaje;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<int32_t> ilistadeprecios;
  TNullable<std::string> surlimage1;
  TNullable<std::string> baplicasobreelprecio;
  TNullable<std::string> spromocion;
  TNullable<std::string> smediospago;

  static const TDescriptorTabla<TPromociones>& Descriptor();
};
