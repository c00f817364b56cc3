#pragma once
// Money: a signed 64-bit count of ten-thousandths (four fixed decimals).
// Amounts are never kept or summed in double. Every implicit store of an
// amount (a real converted to money, a product of amounts) rounds to the
// nearest ten-thousandth with ties to even; the explicit rounding helpers
// round halves away from zero. Conversions are range-checked.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

#include "platform/Exception.h"

class Currency {
 public:
  static constexpr int64_t kEscala = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t diezmilesimos) {
    Currency c;
    c.valor_ = diezmilesimos;
    return c;
  }
  // Rounds to the nearest ten-thousandth, ties to even; a value that does
  // not fit (or is not a number) throws EConvertError.
  static Currency FromDouble(double v);
  static Currency FromInt(int64_t unidades);

  constexpr int64_t Raw() const { return valor_; }
  double ToDouble() const { return static_cast<double>(valor_) / kEscala; }

  Currency operator-() const;
  Currency& operator+=(Currency o);
  Currency& operator-=(Currency o);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  // Exact product by a whole number; overflow throws.
  friend Currency operator*(Currency a, int64_t n);
  // Product of two amounts (quantity × price), rounded to four decimals,
  // ties to even; overflow throws.
  friend Currency operator*(Currency a, Currency b);
  // The amount times a real factor (a rate, a coefficient, a quotient),
  // computed in extended precision and stored once to four decimals, ties to
  // even, as every implicit store; a factor that is not a finite number, or
  // a result that does not fit, throws EConvertError.
  Currency PorFactor(long double factor) const;

  // a × b / c as one expression: the product is exact in 128 bits and the
  // quotient is stored once to four decimals, ties to even, so no amount in
  // range overflows before it is rounded back (Q × P / 1.21 with Q × P near
  // the top of the range keeps every digit). A zero divisor, or a result that
  // does not fit, throws EConvertError.
  static Currency MulDiv(Currency a, Currency b, Currency c) {
    return FromRaw(DividirAncho(static_cast<__int128>(a.valor_) * b.valor_, c.valor_));
  }
  // The quotient of two amounts (a rate, a share), computed exactly in 128
  // bits and stored once to four decimals, ties to even; a zero divisor, or
  // a result that does not fit, throws EConvertError.
  friend Currency operator/(Currency a, Currency b) {
    return FromRaw(DividirAncho(static_cast<__int128>(a.valor_) * kEscala, b.valor_));
  }

  constexpr friend auto operator<=>(Currency a, Currency b) = default;
  constexpr friend bool operator==(Currency a, Currency b) = default;

 private:
  // num / den to the nearest integer, ties to even, checked against the
  // range of the 64-bit count.
  static int64_t DividirAncho(__int128 num, int64_t den) {
    if (den == 0) throw EConvertError("División por cero en un importe");
    // A numerator within 64 bits (every amount of a sale line) divides in
    // 64 bits: the same quotient and rounding without the 128-bit division.
    // (INT64_MIN is left out, so no quotient overflows; with |den| >= 2 the
    // quotient is below 2^62 and takes its rounding step safely.)
    if (num > std::numeric_limits<int64_t>::min() && num <= std::numeric_limits<int64_t>::max()) {
      const int64_t n = static_cast<int64_t>(num);
      int64_t q = n / den;
      const int64_t r = n % den;
      const uint64_t ur = r < 0 ? 0 - static_cast<uint64_t>(r) : static_cast<uint64_t>(r);
      const uint64_t ud = den < 0 ? 0 - static_cast<uint64_t>(den) : static_cast<uint64_t>(den);
      if (ur > ud - ur || (ur == ud - ur && (q % 2) != 0)) q += (n < 0) != (den < 0) ? -1 : 1;
      return q;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    const __int128 d = den < 0 ? -static_cast<__int128>(den) : den;
    if (r * 2 > d || (r * 2 == d && (q % 2) != 0)) q += (num < 0) != (den < 0) ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
      throw EConvertError("Desborde de importe");
    return static_cast<int64_t>(q);
  }

  int64_t valor_ = 0;
};

// The exact amount with its four decimals and ".", as "-12.3400" (for test
// reports and diagnostics; screens and tickets use the money texts of core).
std::ostream& operator<<(std::ostream& os, Currency importe);

// Range-checked conversions of reals to integers: a value out of range (or
// not a number) throws EConvertError instead of undefined behaviour.
int32_t TruncarAInt32(double v);   // towards zero
int32_t RedondearAInt32(double v); // halves away from zero
int64_t TruncarAInt64(double v);
int64_t RedondearAInt64(double v);
