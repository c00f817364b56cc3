#include "platform/Currency.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace {

[[noreturn]] void FueraDeRango(double v) {
  throw EConvertError("Valor fuera de rango: " + std::to_string(v));
}

// 2^63 is exactly representable; every double below it in magnitude fits.
constexpr double kLimite64 = 9223372036854775808.0;

int64_t AInt64(double v) {
  if (!std::isfinite(v) || v >= kLimite64 || v < -kLimite64) FueraDeRango(v);
  return static_cast<int64_t>(v);
}

// std::round rounds halves away from zero exactly; floor(v + 0.5) does not
// (0.49999999999999994 + 0.5 rounds up to 1, and so do large odd values).
double RedondearMitadesLejos(double v) { return std::round(v); }

}  // namespace

// The product by 10000 is taken in extended precision and rounded to the
// nearest ten-thousandth with ties to even, as every implicit store of an
// amount does. rintl rounds exactly as nearbyintl (the current mode, to
// nearest even) but does not save and restore the floating-point
// environment, which made every amount read from a REAL column several
// times slower (a sale's totals read seven per line).
Currency Currency::FromDouble(double v) {
  // A whole number of units below 2^40 (amounts, counts, a zero): its
  // product by 10000 is exact and already whole, the same value the
  // extended-precision rounding below gives, without it.
  if (v > -1099511627776.0 && v < 1099511627776.0) {
    const int64_t entero = static_cast<int64_t>(v);
    if (static_cast<double>(entero) == v) return FromRaw(entero * kEscala);
  }
  if (!std::isfinite(v)) FueraDeRango(v);
  const long double x = std::rintl(static_cast<long double>(v) * kEscala);
  if (x >= 9223372036854775808.0L || x < -9223372036854775808.0L) FueraDeRango(v);
  return FromRaw(static_cast<int64_t>(x));
}

Currency Currency::FromInt(int64_t unidades) {
  int64_t r;
  if (__builtin_mul_overflow(unidades, kEscala, &r)) throw EConvertError("Valor fuera de rango: " + std::to_string(unidades));
  return FromRaw(r);
}

Currency Currency::operator-() const {
  if (valor_ == std::numeric_limits<int64_t>::min()) throw EConvertError("Desborde de importe");
  return FromRaw(-valor_);
}

// On overflow the amount is left as it was.
Currency& Currency::operator+=(Currency o) {
  int64_t r;
  if (__builtin_add_overflow(valor_, o.valor_, &r)) throw EConvertError("Desborde de importe");
  valor_ = r;
  return *this;
}

Currency& Currency::operator-=(Currency o) {
  int64_t r;
  if (__builtin_sub_overflow(valor_, o.valor_, &r)) throw EConvertError("Desborde de importe");
  valor_ = r;
  return *this;
}

Currency operator*(Currency a, int64_t n) {
  int64_t r;
  if (__builtin_mul_overflow(a.valor_, n, &r)) throw EConvertError("Desborde de importe");
  return Currency::FromRaw(r);
}

Currency operator*(Currency a, Currency b) {
  // A product that fits 64 bits (every amount of a sale line) is rounded in
  // 64 bits: the same quotient and remainder as below, without the 128-bit
  // division.
  if (int64_t p64; !__builtin_mul_overflow(a.valor_, b.valor_, &p64)) {
    int64_t q = p64 / Currency::kEscala;
    int64_t r = p64 % Currency::kEscala;
    if (r < 0) r = -r;
    if (r * 2 > Currency::kEscala || (r * 2 == Currency::kEscala && (q % 2) != 0)) q += p64 < 0 ? -1 : 1;
    return Currency::FromRaw(q);
  }
  // Exact product in 128 bits, then to ten-thousandths, ties to even.
  const __int128 p = static_cast<__int128>(a.valor_) * b.valor_;
  __int128 q = p / Currency::kEscala;
  __int128 r = p % Currency::kEscala;
  if (r < 0) r = -r;
  if (r * 2 > Currency::kEscala || (r * 2 == Currency::kEscala && (q % 2) != 0)) q += p < 0 ? -1 : 1;
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    throw EConvertError("Desborde de importe");
  return Currency::FromRaw(static_cast<int64_t>(q));
}

Currency Currency::PorFactor(long double factor) const {
  if (!std::isfinite(factor)) throw EConvertError("Factor de importe no válido");
  const long double x = std::nearbyintl(static_cast<long double>(valor_) * factor);
  if (!std::isfinite(x) || x >= 9223372036854775808.0L || x < -9223372036854775808.0L)
    throw EConvertError("Desborde de importe");
  return FromRaw(static_cast<int64_t>(x));
}

std::ostream& operator<<(std::ostream& os, Currency importe) {
  const int64_t raw = importe.Raw();
  const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%llu.%04llu", raw < 0 ? "-" : "",
                static_cast<unsigned long long>(mag / Currency::kEscala),
                static_cast<unsigned long long>(mag % Currency::kEscala));
  return os << buf;
}

int32_t TruncarAInt32(double v) {
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) FueraDeRango(v);
  return static_cast<int32_t>(v);
}

int32_t RedondearAInt32(double v) {
  if (!std::isfinite(v)) FueraDeRango(v);
  return TruncarAInt32(RedondearMitadesLejos(v));
}

int64_t TruncarAInt64(double v) { return AInt64(v); }

int64_t RedondearAInt64(double v) {
  if (!std::isfinite(v)) FueraDeRango(v);
  return AInt64(RedondearMitadesLejos(v));
}
