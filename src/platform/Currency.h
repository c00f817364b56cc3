#pragma once
// Money: a signed 64-bit count of ten-thousandths (four fixed decimals).
// Amounts are never kept or summed in double. Every implicit store of an
// amount (a real converted to money, a product of amounts) rounds to the
// nearest ten-thousandth with ties to even; the explicit rounding helpers
// round halves away from zero. Conversions are range-checked.
#include <compare>
#include <cstdint>
#include <iosfwd>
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

  constexpr friend auto operator<=>(Currency a, Currency b) = default;
  constexpr friend bool operator==(Currency a, Currency b) = default;

 private:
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
