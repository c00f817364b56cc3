#include <gtest/gtest.h>

#include <string>

#include "core/uPeriodoStock.h"
#include "platform/FechaHora.h"

namespace {

TEST(PeriodoStockTest, InicioPeriodoSincroPorMesesYHuso) {
  struct Caso {
    TDateTime ahora;
    int meses;
    int offset;  // minutes to add to local time to reach UTC
    const char* esperado;
  };
  const Caso casos[] = {
      {CodificarFechaHora(2025, 3, 20, 15, 30), 1, 180, "'2025-02-28T21:00:00.000Z'"},
      {CodificarFechaHora(2025, 3, 20, 15, 30), 3, 180, "'2024-12-31T21:00:00.000Z'"},
      // Before the 16th the 15 days reach into the previous month.
      {CodificarFechaHora(2025, 3, 10), 1, 180, "'2025-01-31T21:00:00.000Z'"},
      // The day is clamped to the month reached: 31 May minus 3 months is
      // 28 February (2025 is not a leap year), minus 15 days is 13 February.
      {CodificarFechaHora(2025, 5, 31, 23, 59), 4, 0, "'2025-02-01T00:00:00.000Z'"},
      {CodificarFechaHora(2024, 5, 31), 4, 0, "'2024-02-01T00:00:00.000Z'"},
      // Across the year boundary, a zone ahead of UTC.
      {CodificarFechaHora(2025, 1, 5), 1, -60, "'2024-12-01T01:00:00.000Z'"},
      {CodificarFechaHora(2025, 2, 10), 14, 0, "'2023-12-01T00:00:00.000Z'"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(InicioPeriodoSincroISO(c.ahora, c.meses, c.offset), c.esperado)
        << FechaHoraAMilisegundos(c.ahora) << " meses " << c.meses;
}

TEST(PeriodoStockTest, PrimerDiaDelMesSinConversionDeHuso) {
  EXPECT_EQ(PrimerDiaDelMesISO(CodificarFechaHora(2025, 3, 10, 23, 0)), "'2025-02-01T00:00:00.000Z'");
  EXPECT_EQ(PrimerDiaDelMesISO(CodificarFechaHora(2025, 3, 20)), "'2025-03-01T00:00:00.000Z'");
  EXPECT_EQ(PrimerDiaDelMesISO(CodificarFechaHora(2025, 1, 15)), "'2024-12-01T00:00:00.000Z'");
}

}  // namespace
