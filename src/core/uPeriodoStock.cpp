/*
 * Computes period bounds by calendar arithmetic: a date is taken back 15 days, cut to the first of
 * its month and printed as quoted ISO text, after a move by whole months for the synchronisation
 * bound. The forms with arguments do the work; the others supply the clock, the settings and the
 * zone offset.
 */
#include "core/uPeriodoStock.h"

#include <cstdio>

#include "core/uContextoPOS.h"

namespace {

bool EsBisiesto(int anio) { return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0; }

int DiasDelMes(int anio, int mes) {
  static constexpr int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return mes == 2 && EsBisiesto(anio) ? 29 : kDias[mes - 1];
}

// The date (time dropped) moved by whole calendar months, the day clamped to
// the length of the month reached.
TDateTime MoverMeses(TDateTime fecha, int32_t meses) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  // Counting months from year 0 turns the carry into plain division: January 2024 moved by -2 is
  // 2024 * 12 + 0 - 2 = 24286, that is year 2023, remainder 10, so month 11.
  const int64_t total = static_cast<int64_t>(p.anio) * 12 + (p.mes - 1) + meses;
  int anio = static_cast<int>(total / 12);
  int mes = static_cast<int>(total % 12) + 1;
  if (total < 0 && total % 12 != 0) {  // floor division for dates before year 0
    anio -= 1;
    mes = static_cast<int>(total % 12) + 13;
  }
  const int dia = p.dia < DiasDelMes(anio, mes) ? p.dia : DiasDelMes(anio, mes);
  return CodificarFechaHora(anio, mes, dia);
}

// Day 1, 00:00, of the month of (date - 15 days).
TDateTime PrimerDiaQuincenaAnterior(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  // From the 16th on, the result stays in the current month; 10 March goes back to February.
  const PartesFecha q = DecodificarFechaHora(CodificarFechaHora(p.anio, p.mes, p.dia) - 15);
  return CodificarFechaHora(q.anio, q.mes, 1);
}

std::string ISOEntreComillas(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "'%04d-%02d-%02dT%02d:%02d:%02d.%03dZ'", p.anio, p.mes, p.dia, p.hora, p.minuto,
                p.segundo, p.milisegundo);
  return buf;
}

}  // namespace

std::string PrimerDiaDelMesISO(TDateTime ahora) { return ISOEntreComillas(PrimerDiaQuincenaAnterior(ahora)); }

std::string PrimerDiaDelMesISO() { return PrimerDiaDelMesISO(Now()); }

std::string InicioPeriodoSincroISO(TDateTime ahora, int32_t mesesStock, int32_t offsetMinutos) {
  // With 3 months on 20 May: moved by -2 to 20 March, less 15 days is 5 March, so 1 March.
  const TDateTime inicio = PrimerDiaQuincenaAnterior(MoverMeses(ahora, 1 - mesesStock));
  return ISOEntreComillas(inicio - offsetMinutos / 1440.0);
}

std::string InicioPeriodoSincroISO() {
  return InicioPeriodoSincroISO(Now(), LocalPOS.iMesesStock, OffsetLocalMinutos());
}
