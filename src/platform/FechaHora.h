#pragma once
// Date-times as the program keeps them: a real counting days since
// 30 December 1899, the fraction being the time of day. Local wall-clock time
// unless a routine says UTC.
#include <cstdint>

using TDateTime = double;

constexpr double kDiasHasta1970 = 25569.0;   // 1970-01-01 as a TDateTime
constexpr double kMsPorDia = 86400000.0;

struct PartesFecha {
  int anio = 1899, mes = 12, dia = 30;
  int hora = 0, minuto = 0, segundo = 0, milisegundo = 0;
  int diaSemana = 6;  // 0 = Sunday
};

// Current local and UTC wall-clock time.
TDateTime Now();
TDateTime NowUTC();
// Minutes to add to local time to get UTC now (180 in Argentina).
int OffsetLocalMinutos();

// Splits a date-time into its fields, rounded to the millisecond.
PartesFecha DecodificarFechaHora(TDateTime t);
// Builds a date-time; throws EConvertError for an impossible date or time.
TDateTime CodificarFechaHora(int anio, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0,
                             int milisegundo = 0);
// Whole milliseconds of a date-time since 30 December 1899 (rounded).
int64_t FechaHoraAMilisegundos(TDateTime t);
TDateTime MilisegundosAFechaHora(int64_t ms);
