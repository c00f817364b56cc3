#include "platform/FechaHora.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/Exception.h"
#include "support/TestUtil.h"

namespace {

TEST(FechaHoraTest, EncodeDecodeRoundTripAndWeekday) {
  struct Caso {
    int anio, mes, dia, hora, minuto, segundo, ms;
    double dias;    // whole days of the date-time
    int diaSemana;  // 0 = Sunday
  } casos[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0, 6},
      {1970, 1, 1, 0, 0, 0, 0, 25569, 4},
      {2000, 1, 1, 12, 0, 0, 0, 36526, 6},
      {2024, 2, 29, 23, 59, 59, 999, 45351, 4},
      {2024, 3, 17, 8, 5, 9, 40, 45368, 0},
      {9999, 12, 31, 23, 59, 59, 999, 2958465, 5},
      {1, 1, 1, 0, 0, 0, 0, -693593, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.anio) + "-" + std::to_string(c.mes) + "-" + std::to_string(c.dia));
    const TDateTime t = CodificarFechaHora(c.anio, c.mes, c.dia, c.hora, c.minuto, c.segundo, c.ms);
    EXPECT_EQ(static_cast<int64_t>(t), static_cast<int64_t>(c.dias));
    const PartesFecha p = DecodificarFechaHora(t);
    EXPECT_EQ(p.anio, c.anio);
    EXPECT_EQ(p.mes, c.mes);
    EXPECT_EQ(p.dia, c.dia);
    EXPECT_EQ(p.hora, c.hora);
    EXPECT_EQ(p.minuto, c.minuto);
    EXPECT_EQ(p.segundo, c.segundo);
    EXPECT_EQ(p.milisegundo, c.ms);
    EXPECT_EQ(p.diaSemana, c.diaSemana);
    EXPECT_EQ(MilisegundosAFechaHora(FechaHoraAMilisegundos(t)), t);
  }
  EXPECT_EQ(CodificarFechaHora(2000, 1, 1, 12), 36526.5);

  // Decoding rounds to the millisecond, carrying into the next day.
  const TDateTime casi = CodificarFechaHora(2024, 12, 31, 23, 59, 59, 999) + 0.6 / kMsPorDia;
  const PartesFecha p = DecodificarFechaHora(casi);
  EXPECT_EQ(p.anio, 2025);
  EXPECT_EQ(p.mes, 1);
  EXPECT_EQ(p.dia, 1);
  EXPECT_EQ(p.hora + p.minuto + p.segundo + p.milisegundo, 0);
}

TEST(FechaHoraTest, ImpossibleDatesAndTimesThrow) {
  struct Caso {
    int anio, mes, dia, hora, minuto, segundo, ms;
  } malos[] = {
      {2023, 2, 29, 0, 0, 0, 0},  {1900, 2, 29, 0, 0, 0, 0},    {2024, 4, 31, 0, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0, 0},  {2024, 0, 1, 0, 0, 0, 0},     {2024, 1, 0, 0, 0, 0, 0},
      {2024, 1, 257, 0, 0, 0, 0}, {2024, 257, 1, 0, 0, 0, 0},   {2024, -1, 1, 0, 0, 0, 0},
      {0, 1, 1, 0, 0, 0, 0},      {10000, 1, 1, 0, 0, 0, 0},    {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0},  {2024, 1, 1, 0, 0, 60, 0},    {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0},
  };
  for (const auto& c : malos) {
    SCOPED_TRACE(std::to_string(c.anio) + "-" + std::to_string(c.mes) + "-" + std::to_string(c.dia) + " " +
                 std::to_string(c.hora) + ":" + std::to_string(c.minuto) + ":" + std::to_string(c.segundo) + "." +
                 std::to_string(c.ms));
    EXPECT_THROW(CodificarFechaHora(c.anio, c.mes, c.dia, c.hora, c.minuto, c.segundo, c.ms), EConvertError);
  }
  EXPECT_NO_THROW(CodificarFechaHora(2000, 2, 29));
  EXPECT_THROW(DecodificarFechaHora(std::numeric_limits<double>::quiet_NaN()), EConvertError);
  EXPECT_THROW(DecodificarFechaHora(1e300), EConvertError);
}

// The local time follows a change of zone at once, within the same second
// and on the same thread (the conversion of a second is kept per thread),
// and returns when the zone is put back.
TEST(FechaHoraTest, LaHoraLocalSigueAlCambioDeZona) {
  const struct {
    const char* Zona;
    int Minutos;
  } zonas[] = {{"<-03>3", 180}, {"<+0530>-5:30", -330}, {"UTC0", 0}, {"<-03>3", 180}};
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (const auto& z : zonas) {
      SCOPED_TRACE(z.Zona);
      ZonaHoraria zona(z.Zona);
      EXPECT_EQ(OffsetLocalMinutos(), z.Minutos);
      // Local now minus UTC now is the zone's offset (give or take the
      // milliseconds between the two readings).
      const double minutos = (NowUTC() - Now()) * 24 * 60;
      EXPECT_NEAR(minutos, z.Minutos, 0.1);
    }
  }
}

}  // namespace
