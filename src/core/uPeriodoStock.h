#pragma once
// The two period bounds the cloud filters use, as quoted ISO date-times
// ('yyyy-mm-ddThh:nn:ss.zzzZ').
//
//   PrimerDiaDelMesISO      first day of the current stock period: the month
//                           of (today - 15 days), at 00:00, written without
//                           any zone conversion (always T00:00:00.000Z)
//   InicioPeriodoSincroISO  start of the history the synchronisation
//                           downloads: the month of ((now moved by
//                           1 - iMesesStock months) - 15 days), at local
//                           midnight, minus the local offset (minutes to add
//                           to local time to reach UTC)
//
// The forms with arguments take "now" (local), the months and the offset, so
// the result does not depend on the clock or the zone of the machine.
#include <cstdint>
#include <string>

#include "platform/FechaHora.h"

std::string PrimerDiaDelMesISO();
std::string PrimerDiaDelMesISO(TDateTime ahora);

// Uses Now(), LocalPOS.iMesesStock and OffsetLocalMinutos().
std::string InicioPeriodoSincroISO();
std::string InicioPeriodoSincroISO(TDateTime ahora, int32_t mesesStock, int32_t offsetMinutos);
