// The wide (128-bit) products and quotients of amounts the sale arithmetic
// rests on.
#include <gtest/gtest.h>

#include "platform/Currency.h"
#include "sale/VentaPrueba.h"

namespace {

TEST(CurrencyAncho, ProductoSobreCocienteSinDesborde) {
  // 900,000,000,000 × 2000 does not fit in an amount, but the line net
  // Q × P / 1.21 of it does: computed whole, rounded once.
  const Currency a = C("900000000000"), b = C("2000"), c = C("1210");
  EXPECT_THROW(a * b, EConvertError);
  EXPECT_EQ(Currency::MulDiv(a, b, c), C("1487603305785.1240"));
  // A result beyond the range still refuses.
  EXPECT_THROW(Currency::MulDiv(a, b, C("0.0001")), EConvertError);
  EXPECT_THROW(Currency::MulDiv(a, b, Currency()), EConvertError);
}

TEST(CurrencyAncho, RedondeoUnicoAPar) {
  struct Caso {
    const char *a, *b, *c, *esperado;
  } casos[] = {
      {"30", "1", "1.21", "24.7934"},       // 24.79338...
      {"0.0001", "1", "2", "0"},            // 0.00005 → even 0.0000
      {"0.0003", "1", "2", "0.0002"},       // 0.00015 → even 0.0002
      {"-0.0003", "1", "2", "-0.0002"},
      {"0.0003", "-1", "2", "-0.0002"},
      {"1", "1", "3", "0.3333"},
      {"2", "1", "-3", "-0.6667"},
      {"24.79", "21", "100", "5.2059"},
  };
  for (const Caso& k : casos) {
    EXPECT_EQ(Currency::MulDiv(C(k.a), C(k.b), C(k.c)), C(k.esperado)) << k.a << " × " << k.b << " / " << k.c;
    EXPECT_EQ(C(k.a) * C(k.b) / C(k.c), C(k.esperado)) << k.a << " × " << k.b << " / " << k.c;
  }
  EXPECT_THROW(C("1") / Currency(), EConvertError);
  EXPECT_EQ(C("900000000000") / C("0.5"), C("1800000000000"));
}

}  // namespace
