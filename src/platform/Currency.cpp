#include "platform/Currency.h"

#include <cmath>
#include <limits>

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

double RedondearMitadesLejos(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

Currency Currency::FromDouble(double v) {
  if (!std::isfinite(v)) FueraDeRango(v);
  return FromRaw(AInt64(RedondearMitadesLejos(v * kEscala)));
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

Currency& Currency::operator+=(Currency o) {
  if (__builtin_add_overflow(valor_, o.valor_, &valor_)) throw EConvertError("Desborde de importe");
  return *this;
}

Currency& Currency::operator-=(Currency o) {
  if (__builtin_sub_overflow(valor_, o.valor_, &valor_)) throw EConvertError("Desborde de importe");
  return *this;
}

Currency operator*(Currency a, int64_t n) {
  int64_t r;
  if (__builtin_mul_overflow(a.valor_, n, &r)) throw EConvertError("Desborde de importe");
  return Currency::FromRaw(r);
}

Currency operator*(Currency a, Currency b) {
  __int128 p = static_cast<__int128>(a.valor_) * b.valor_;
  const __int128 mitad = Currency::kEscala / 2;
  __int128 q = p >= 0 ? (p + mitad) / Currency::kEscala : -((-p + mitad) / Currency::kEscala);
  if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
    throw EConvertError("Desborde de importe");
  return Currency::FromRaw(static_cast<int64_t>(q));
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
