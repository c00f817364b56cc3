#include "platform/FechaHora.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Currency.h"
#include "platform/Exception.h"

namespace {

using namespace std::chrono;

constexpr int64_t kMsDia = 86400000;

TDateTime DesdeTm(const std::tm& tm, int ms) {
  return CodificarFechaHora(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);
}

// localtime_r takes a process-wide lock on every call, and the server's
// connection threads ask for the local time several times per request. Each
// thread keeps the last second it converted, with the TZ text in force then,
// so the same second under the same zone is converted once per thread.
void HoraLocal(std::time_t t, std::tm& tm) {
  thread_local std::time_t ultimo = -1;
  thread_local std::tm guardado{};
  thread_local bool conZona = false;
  thread_local std::string zona;
  const char* z = std::getenv("TZ");
  if (t == ultimo && conZona == (z != nullptr) && (z == nullptr || zona == z)) {
    tm = guardado;
    return;
  }
  localtime_r(&t, &tm);
  ultimo = t;
  guardado = tm;
  conZona = z != nullptr;
  zona = z != nullptr ? z : "";
}

}  // namespace

TDateTime Now() {
  auto ahora = system_clock::now();
  std::time_t t = system_clock::to_time_t(ahora);
  int ms = static_cast<int>(duration_cast<milliseconds>(ahora.time_since_epoch()).count() % 1000);
  std::tm tm{};
  HoraLocal(t, tm);
  return DesdeTm(tm, ms < 0 ? 0 : ms);
}

TDateTime NowUTC() {
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return MilisegundosAFechaHora(ms + static_cast<int64_t>(kDiasHasta1970) * kMsDia);
}

int OffsetLocalMinutos() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  HoraLocal(t, tm);
  return static_cast<int>(-tm.tm_gmtoff / 60);
}

int64_t FechaHoraAMilisegundos(TDateTime t) { return RedondearAInt64(t * kMsPorDia); }

TDateTime MilisegundosAFechaHora(int64_t ms) { return static_cast<double>(ms) / kMsPorDia; }

PartesFecha DecodificarFechaHora(TDateTime t) {
  int64_t ms = FechaHoraAMilisegundos(t);
  int64_t dias = ms >= 0 ? ms / kMsDia : -((-ms + kMsDia - 1) / kMsDia);
  int64_t resto = ms - dias * kMsDia;
  sys_days sd = sys_days{days{dias - static_cast<int64_t>(kDiasHasta1970)}};
  year_month_day ymd{sd};
  PartesFecha p;
  p.anio = static_cast<int>(ymd.year());
  p.mes = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.dia = static_cast<int>(static_cast<unsigned>(ymd.day()));
  p.diaSemana = static_cast<int>(weekday{sd}.c_encoding());
  p.hora = static_cast<int>(resto / 3600000);
  p.minuto = static_cast<int>(resto / 60000 % 60);
  p.segundo = static_cast<int>(resto / 1000 % 60);
  p.milisegundo = static_cast<int>(resto % 1000);
  return p;
}

TDateTime CodificarFechaHora(int anio, int mes, int dia, int hora, int minuto, int segundo, int milisegundo) {
  // Ranges first: std::chrono keeps month and day in one byte, so 257 would
  // wrap to 1 and pass its own check.
  if (anio < 1 || anio > 9999 || mes < 1 || mes > 12 || dia < 1 || dia > 31 || hora < 0 || hora > 23 || minuto < 0 ||
      minuto > 59 || segundo < 0 || segundo > 59 || milisegundo < 0 || milisegundo > 999)
    throw EConvertError("Fecha u hora inválida");
  year_month_day ymd{year{anio}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
  if (!ymd.ok()) throw EConvertError("Fecha u hora inválida");
  int64_t dias = sys_days{ymd}.time_since_epoch().count() + static_cast<int64_t>(kDiasHasta1970);
  int64_t ms = ((static_cast<int64_t>(hora) * 60 + minuto) * 60 + segundo) * 1000 + milisegundo;
  return static_cast<double>(dias) + static_cast<double>(ms) / kMsPorDia;
}
