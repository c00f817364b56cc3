/*
 * Turns date-times into text and ISO text back into date-times, doing zone shifts as whole
 * milliseconds and splitting the result into fields only afterwards. Writers shift local time to
 * UTC, decode it and join zero-padded fields. Readers either match a fixed pattern that ignores
 * the zone, or parse an explicit zone, reach UTC and finish in UTCALocal. Conversions between
 * local time and UTC share one sign rule: the offset in minutes is added to go from local to UTC
 * and subtracted to come back. Display forms take the date separator from FormatoNumeros, while
 * ISO forms use fixed characters.
 */
#include "core/uFormatosFecha.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

constexpr int64_t kMsMinuto = 60000;
constexpr int64_t kMsHora = 3600000;
constexpr int64_t kMsDia = 86400000;

// Compares byte values, so the result doesn't depend on the locale and bytes of accented UTF-8
// characters are simply not digits.
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// Exactly twelve hours either way passes. Callers run this before shifting, so an offset out of
// range raises instead of yielding a shifted date.
void ComprobarHuso(int minutos) {
  if (minutos > 720 || minutos < -720) throw Exception("No se puede determinar huso horario");
}

// Keeps only the last two digits, so 5 gives "05" and 123 gives "23". Needs a non-negative value:
// a negative one would produce characters below '0'.
std::string Dos(int v) {
  char b[3] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10), 0};
  return b;
}
// Splits into two pairs: 2024 becomes "20" and "24".
std::string Cuatro(int v) { return Dos(v / 100) + Dos(v % 100); }
std::string Tres(int v) { return std::string(1, static_cast<char>('0' + v / 100 % 10)) + Dos(v % 100); }

// A decimal field of an ISO text: digits only, else the conversion error.
int Entero(const std::string& s) {
  int v = 0;
  // Nine digits at most always fit in an int, which is why the result of from_chars below needs no
  // check. An empty field, as Copiar gives for a text that is too short, raises here too.
  if (s.empty() || !std::all_of(s.begin(), s.end(), EsDigito) || s.size() > 9)
    throw EConvertError("\"" + s + "\" no es un número entero válido");
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// 1-based copy as Pascal's Copy: never reads outside the text.
std::string Copiar(const std::string& s, size_t desde1, size_t largo) {
  // Position 0 would wrap around in the subtraction below, and one past the end would make substr
  // throw. A length running past the end is just cut.
  if (desde1 < 1 || desde1 > s.size()) return "";
  return s.substr(desde1 - 1, largo);
}

int64_t AMs(TDateTime t) { return FechaHoraAMilisegundos(t); }

// Reads a date-time by one of the two ISO reading patterns. Fields have a
// fixed number of digits, "-", ":" and "." must be where the pattern has
// them and "?" takes any one character. A final "?" (the zone letter) may be
// absent and characters after the pattern are ignored.
TDateTime LeerFechaPatron(const std::string& texto, bool conMilisegundos) {
  // Here "m" is the month and "n" the minute; the switch below relies on that difference.
  const std::string patron = conMilisegundos ? "yyyy-mm-dd?HH:nn:ss.zzz?" : "yyyy-mm-dd?HH:nn:ss?";
  int campos[7] = {0, 0, 0, 0, 0, 0, 0};  // year month day hour minute second ms
  size_t i = 0;
  // Never returns; the declared return type only lets the loop write "return fallo()".
  auto fallo = [&]() -> TDateTime {
    throw EConvertError("\"" + texto + "\" no es una fecha válida para \"" + patron + "\"");
  };
  for (size_t p = 0; p < patron.size();) {
    const char c = patron[p];
    int campo = -1;
    size_t largo = 0;
    switch (c) {
      case 'y': campo = 0, largo = 4; break;
      case 'm': campo = 1, largo = 2; break;
      case 'd': campo = 2, largo = 2; break;
      case 'H': campo = 3, largo = 2; break;
      case 'n': campo = 4, largo = 2; break;
      case 's': campo = 5, largo = 2; break;
      case 'z': campo = 6, largo = 3; break;
      default: break;
    }
    if (campo >= 0) {
      // Checked before reading digits, so a short field fails: with milliseconds, "10:20:30.5" is
      // refused because "zzz" needs three digits.
      if (i + largo > texto.size()) return fallo();
      int v = 0;
      for (size_t k = 0; k < largo; ++k) {
        if (!EsDigito(texto[i + k])) return fallo();
        v = v * 10 + (texto[i + k] - '0');
      }
      campos[campo] = v;
      i += largo;
      // Skips the whole run of equal letters, so each field is read once. Ranges aren't checked in
      // this loop: month 13 gets through to CodificarFechaHora.
      p += largo;
    } else if (c == '?') {
      if (i >= texto.size()) {
        // Leaves the for loop, as the switch is already closed; only the last "?" of the pattern
        // may be missing.
        if (p + 1 == patron.size()) break;
        return fallo();
      }
      ++i;
      ++p;
    } else {
      if (i >= texto.size() || texto[i] != c) return fallo();
      ++i;
      ++p;
    }
  }
  return CodificarFechaHora(campos[0], campos[1], campos[2], campos[3], campos[4], campos[5], campos[6]);
}

// Indexed by diaSemana, with 0 as Sunday; kMeses is indexed by the month minus one.
const std::array<const char*, 7> kDias = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
const std::array<const char*, 12> kMeses = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                                            "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

}  // namespace

int64_t MilisegundosDesde1970() {
  return AMs(Now()) - static_cast<int64_t>(kDiasHasta1970) * kMsDia;
}

std::string FechaHoraATexto(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  const char f = FormatoNumeros.SeparadorFecha, h = FormatoNumeros.SeparadorHora;
  return Dos(p.dia) + f + Dos(p.mes) + f + Cuatro(p.anio) + ' ' + Dos(p.hora) + h + Dos(p.minuto) + h + Dos(p.segundo);
}

std::string NombreDia(TDateTime fecha) { return kDias[static_cast<size_t>(DecodificarFechaHora(fecha).diaSemana)]; }

std::string NombreMes(TDateTime fecha) { return kMeses[static_cast<size_t>(DecodificarFechaHora(fecha).mes - 1)]; }

std::string FechaLarga(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  return std::string(kDias[static_cast<size_t>(p.diaSemana)]) + ", " + std::to_string(p.dia) + " de " +
         kMeses[static_cast<size_t>(p.mes - 1)];
}

// Each unit is truncated and the largest non-zero one wins: 119 seconds is "un minuto" and 45 days
// is "un mes". Months count 30 days and years 12 such months, so 360 days already reads "un año".
// Equal moments give "hace unos segundos".
std::string TiempoRelativo(TDateTime a, TDateTime b) {
  const int64_t ma = AMs(a), mb = AMs(b);
  const int64_t s = (ma > mb ? ma - mb : mb - ma) / 1000;
  const bool futuro = mb < ma;
  const int64_t m = s / 60, h = m / 60, dd = h / 24, mo = dd / 30, y = mo / 12;
  std::string t;
  if (y > 1)
    t = std::to_string(y) + " años";
  else if (y == 1)
    t = "un año";
  else if (mo > 1)
    t = std::to_string(mo) + " meses";
  else if (mo == 1)
    t = "un mes";
  else if (dd > 1)
    t = std::to_string(dd) + " días";
  else if (dd == 1)
    t = "un día";
  else if (h > 1)
    t = std::to_string(h) + " horas";
  else if (h == 1)
    t = "una hora";
  else if (m > 1)
    t = std::to_string(m) + " minutos";
  else if (m == 1)
    t = "un minuto";
  else
    t = "unos segundos";
  return (futuro ? "en " : "hace ") + t;
}

std::string FechaAISO(TDateTime fecha) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  // Shifting before decoding lets the day roll over: with an offset of 300, 22:30 on 5 March
  // becomes 03:30 on 6 March.
  const PartesFecha p = DecodificarFechaHora(MilisegundosAFechaHora(AMs(fecha) + huso * kMsMinuto));
  return Cuatro(p.anio) + '-' + Dos(p.mes) + '-' + Dos(p.dia) + 'T' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo) + '.' + Tres(p.milisegundo) + 'Z';
}

std::string FechaAISOSQL(TDateTime fecha) { return "'" + FechaAISO(fecha) + "'"; }

// No zone shift, so late in the evening this day can differ from the one FechaAISO writes for the
// same moment.
std::string FechaDiaISO(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  return Cuatro(p.anio) + '-' + Dos(p.mes) + '-' + Dos(p.dia);
}

std::string FechaAISOMenos0500(TDateTime fecha) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  // With an offset of 300 the two shifts cancel out and the local time is written unchanged.
  const PartesFecha p = DecodificarFechaHora(MilisegundosAFechaHora(AMs(fecha) + huso * kMsMinuto - 5 * kMsHora));
  return Cuatro(p.anio) + '-' + Dos(p.mes) + '-' + Dos(p.dia) + 'T' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo) + "-05:00";
}

// Uses the offset in force now, not the one of the date converted; it undoes the shift of
// FechaAISO while that offset stays the same.
TDateTime UTCALocal(TDateTime utc) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  return MilisegundosAFechaHora(AMs(utc) - huso * kMsMinuto);
}

TDateTime ISOConHusoALocal(const std::string& iso) {
  const size_t t = iso.find('T');
  if (t == std::string::npos) throw Exception("Formato ISO inválido: falta separador T");
  const std::string fecha = iso.substr(0, t);
  std::string hora = iso.substr(t + 1);

  int signo = 0, husoH = 0, husoM = 0;
  // Searched only after the "T", where the hyphens of the date can't be mistaken for a zone sign.
  size_t z = hora.find('-');
  if (z == std::string::npos) z = hora.find('+');
  if (z != std::string::npos) {
    signo = hora[z] == '-' ? -1 : 1;
    husoH = Entero(hora.substr(z + 1, 2));
    const size_t dp = hora.find(':', z + 1);
    if (dp == std::string::npos) throw EConvertError("Formato ISO inválido: huso horario \"" + hora.substr(z) + "\"");
    husoM = Entero(hora.substr(dp + 1, 2));
    hora.resize(z);
  }
  // The fraction of a second: its first three digits, read as a fraction
  // (".5" is 500 ms, not 5; six-digit fractions keep their milliseconds).
  int ms = 0;
  const size_t punto = hora.find('.');
  if (punto != std::string::npos) {
    size_t fin = punto + 1;
    while (fin < hora.size() && fin < punto + 4 && EsDigito(hora[fin])) ++fin;
    std::string fraccion = hora.substr(punto + 1, fin - punto - 1);
    if (fraccion.empty()) fraccion = hora.substr(punto + 1, 3);  // not a number: the conversion error
    ms = Entero(fraccion);
    // Scales short fractions up: ".5" goes 5, 50, 500.
    for (size_t k = fraccion.size(); k < 3; ++k) ms *= 10;
  }
  const TDateTime base = CodificarFechaHora(Entero(Copiar(fecha, 1, 4)), Entero(Copiar(fecha, 6, 2)),
                                            Entero(Copiar(fecha, 9, 2)), Entero(Copiar(hora, 1, 2)),
                                            Entero(Copiar(hora, 4, 2)), Entero(Copiar(hora, 7, 2)), ms);
  // The sign is subtracted: 10:00-05:00 gives 15:00 UTC. With "Z" or no zone signo is 0, so the
  // time is taken as UTC already.
  const int64_t utc = AMs(base) - signo * (static_cast<int64_t>(husoH) * kMsHora + husoM * kMsMinuto);
  return UTCALocal(MilisegundosAFechaHora(utc));
}

namespace {
std::string FechaCortaYHora(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  const char f = FormatoNumeros.SeparadorFecha;
  return Dos(p.dia) + f + Dos(p.mes) + f + Dos(p.anio % 100) + ' ' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo);
}
}  // namespace

std::string FechaISOATexto(const std::string& iso) { return FechaCortaYHora(ISOConHusoALocal(iso)); }

std::string FechaISOATextoMas5Horas(const std::string& iso) {
  // Added before formatting, so 21:00 shows as 02:00 of the next day.
  return FechaCortaYHora(MilisegundosAFechaHora(AMs(ISOConHusoALocal(iso)) + 5 * kMsHora));
}

std::string NormalizarFechaISO(const std::string& texto) { return FechaAISO(LeerFechaPatron(texto, false)); }

TDateTime ISOAFecha(const std::string& texto) { return LeerFechaPatron(texto, true); }

TDateTime ISOAFechaLocal(const std::string& texto) {
  if (EsBlanco(texto)) return 0;  // no stamp: not a failure
  try {
    // Both steps are inside the try, so an offset refused by ComprobarHuso also ends as a logged
    // 0.
    return UTCALocal(ISOAFecha(texto));
  } catch (const std::exception&) {
    LogExcepcion("ISOAFechaLocal/" + texto);
    return 0;
  }
}

