#pragma once
// Promotion rows of every kind with varied conditions, for the promotions
// tests and benchmark: the same mix over products and families of a sale.
#include <string>
#include <utility>

#include "core/uFormatosFecha.h"
#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "promotions/uPromociones.h"

// A validity that holds at any moment of the days around today, built from
// the clock: from 00:00:00.000 thirty days ago to 23:59:59.999 thirty days
// ahead, local time. The time of day of both ends is also the promotion's
// daily window, so it holds all day long. The ISO texts of both ends.
inline std::pair<std::string, std::string> VigenciaDeTodoElDia() {
  const PartesFecha hoy = DecodificarFechaHora(Now());
  const TDateTime dia = CodificarFechaHora(hoy.anio, hoy.mes, hoy.dia);
  return {FechaAISO(dia - 30), FechaAISO(dia + 30 + 86399.999 / 86400.0)};
}

// The conditions of a varied promotion row of its kind, number i, over a
// product and a family: kind 2 asks a sale amount in steps of `paso`, the
// product kinds at least `minimo` units, and every other kind-1 row asks the
// payment medium `medio` when one is given.
inline void CondicionesVariadas(TPromocion& p, int i, const std::string& producto, const std::string& familia,
                                int paso, int minimo, const std::string& medio = "") {
  switch (p.iTipo) {
    case 1:
      p.Cond1iTipoRef = 2;
      if (!medio.empty() && i % 2 == 1) p.Cond1idRef = medio;
      p.Bonif1rPorcentaje = Currency::FromInt(5 + i % 5);
      break;
    case 2:
      p.Cond1iTipoRef = -1;
      p.Cond1rMonto = Currency::FromInt(paso * (1 + i % 3));
      p.Bonif1rPorcentaje = Currency::FromInt(3 + i % 4);
      break;
    case 5:
      p.Cond1iTipoRef = 4;
      p.Cond1idRef = producto;
      p.Cond1rCantidad = Currency::FromInt(1);
      p.Cond2iTipoRef = 5;
      p.Cond2idRef = familia;
      p.Cond2rCantidad = Currency::FromInt(2);
      p.Bonif1rPorcentaje = Currency::FromInt(12);
      break;
    default: {
      const int ref = 4 + i % 4;  // product, family, bulk, text
      p.Cond1iTipoRef = ref;
      if (ref == 5) p.Cond1idRef = familia;
      if (ref == 4 || ref == 6) p.Cond1idRef = producto;
      if (ref == 7) p.sPromocion = "verano";
      p.Cond1rCantidad = Currency::FromInt(minimo + i % 3);
      p.Bonif1rCantidad = Currency::FromInt(1);
      if (i % 2 == 0)
        p.Bonif1rPorcentaje = Currency::FromInt(5 + i % 10);
      else
        p.Bonif1rMonto = Currency::FromInt(2 + i % 5);
    }
  }
}
