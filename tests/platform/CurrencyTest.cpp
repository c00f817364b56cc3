#include "platform/Currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/Exception.h"
#include "platform/Nullable.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CurrencyTest, FromDoubleRoundsToNearestTiesToEven) {
  // k/32 times 10000 is exactly a half in binary, so these are true ties.
  struct Caso {
    double v;
    int64_t raw;
  } casos[] = {
      {0.03125, 312},  {-0.03125, -312}, {0.09375, 938},   {-0.09375, -938}, {12.5, 125000},
      {-0.00004, 0},   {0.00006, 1},     {1234567.8901, 12345678901},       {0.49999999999999994, 5000},
      {2.675, 26750},  {0.1, 1000},      {-1.5, -15000},
      // Whole numbers, read without the extended-precision rounding up to
      // 2^40 units, and past it.
      {0.0, 0}, {-0.0, 0}, {7.0, 70000}, {-42.0, -420000}, {1099511627775.0, 10995116277750000},
      {-1099511627775.0, -10995116277750000}, {1099511627776.0, 10995116277760000},
      {-1099511627776.0, -10995116277760000}, {1099511627775.5, 10995116277755000}, {3e14, 3000000000000000000},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(Currency::FromDouble(c.v).Raw(), c.raw);
  }
  // Near the top it still fits (to the precision a double has there).
  EXPECT_NEAR(static_cast<double>(Currency::FromDouble(922337203685477.0).Raw()), 9223372036854770000.0, 2048.0);
  for (double v : {922337203685478.0, -922337203685478.0, 1e300, kNaN, kInf, -kInf}) {
    SCOPED_TRACE(v);
    EXPECT_THROW(Currency::FromDouble(v), EConvertError);
  }
}

TEST(CurrencyTest, OverflowThrowsInsteadOfWrapping) {
  const Currency max = Currency::FromRaw(kMax), min = Currency::FromRaw(kMin), uno = Currency::FromRaw(1);
  EXPECT_THROW(max + uno, EConvertError);
  EXPECT_THROW(min - uno, EConvertError);
  EXPECT_THROW(min + (-uno), EConvertError);
  EXPECT_THROW(-min, EConvertError);
  EXPECT_THROW(Currency::FromRaw(kMax / 2 + 1) * int64_t{2}, EConvertError);
  EXPECT_THROW(Currency::FromInt(922337203685478), EConvertError);
  EXPECT_THROW(Currency::FromInt(100000000) * Currency::FromInt(100000000), EConvertError);
  Currency c = max;
  EXPECT_THROW(c += uno, EConvertError);
  // What fits is exact, even when an intermediate would not fit 64 bits.
  EXPECT_EQ((max + min).Raw(), -1);
  EXPECT_EQ((max - max).Raw(), 0);
  EXPECT_EQ(Currency::FromInt(922337203685477).Raw(), 9223372036854770000);
  EXPECT_EQ((max * Currency::FromInt(1)).Raw(), kMax);
  EXPECT_EQ((min * Currency::FromInt(1)).Raw(), kMin);
  EXPECT_EQ((Currency::FromRaw(kMax / 2) * int64_t{2}).Raw(), kMax - 1);
}

TEST(CurrencyTest, ProductOfAmountsRoundsToFourDecimals) {
  struct Caso {
    int64_t a, b, raw;
  } casos[] = {
      {15000, 25000, 37500},        // 1.5 × 2.5 = 3.75
      {1, 5000, 0},                 // 0.0001 × 0.5 = 0.00005 → 0 (tie, to even)
      {3, 5000, 2},                 // 0.00015 → 0.0002 (tie, to even)
      {-1, 5000, 0},
      {-3, 5000, -2},
      {1, -15000, -2},              // -0.00015 → -0.0002
      {1, 4999, 0},
      {1, 5001, 1},
      {33333, 30000, 99999},        // 3.3333 × 3 = 9.9999
      {12345, 12345, 15240},        // 1.2345² = 1.52399025
      {-12345, 12345, -15240},
      {25000, 3, 8},                // 2.5 × 0.0003 = 0.00075 → 0.0008 (tie, to even)
      {25000, 1, 2},                // 0.00025 → 0.0002 (tie, to even)
      // Just within a 64-bit product, and just past it.
      {3037000499, 3037000500, 922337203396325},
      {-3037000499, 3037000500, -922337203396325},
      {3037000500, 3037000500, 922337203700025},
      {-3037000500, 3037000500, -922337203700025},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.a) + " x " + std::to_string(c.b));
    EXPECT_EQ((Currency::FromRaw(c.a) * Currency::FromRaw(c.b)).Raw(), c.raw);
  }
}

// MulDiv and the quotient of amounts: the nearest ten-thousandth, ties to
// even, for numerators within 64 bits and beyond, divisors of either sign
// and at the ends of the range.
TEST(CurrencyTest, QuotientsRoundToNearestTiesToEven) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Caso {
    int64_t a, b, c, raw;
  } casos[] = {
      {1, 1, 2, 0},  // 0.5 → 0 (tie, to even)
      {3, 1, 2, 2},  // 1.5 → 2
      {-3, 1, 2, -2},
      {5, 1, -2, -2},  // -2.5 → -2
      {7, 1, -2, -4},  // -3.5 → -4
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {-2, 1, -3, 1},
      {kMax, 1, 1, kMax},
      {kMax, 1, -1, -kMax},
      {kMin + 1, 1, -1, kMax},
      {kMax, 1, kMin, -1},                            // just under one in size: away from zero
      {kMax / 2, 1, kMin, 0},                         // just under a half
      {int64_t{1} << 31, int64_t{1} << 31, kMax, 1},  // 2^62 over 2^63 - 1: just over a half
      {kMin, 1, 1, kMin},
      {kMin, 1, 2, kMin / 2},
      // Numerators past 64 bits.
      {3037000500, 3037000500, 10000, 922337203700025},
      {int64_t{1} << 62, 4, 8, int64_t{1} << 61},
      {kMax, 3, 6, kMax / 2 + 1},  // (2^63 - 1) / 2 = ...0.5, odd quotient: up
      {-kMax, 3, 6, -(kMax / 2 + 1)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.a) + " x " + std::to_string(c.b) + " / " + std::to_string(c.c));
    EXPECT_EQ(Currency::MulDiv(Currency::FromRaw(c.a), Currency::FromRaw(c.b), Currency::FromRaw(c.c)).Raw(), c.raw);
  }
  EXPECT_EQ((Currency::FromInt(2) / Currency::FromInt(3)).Raw(), 6667);
  EXPECT_EQ((Currency::FromRaw(1) / Currency::FromRaw(-3)).Raw(), -3333);
  EXPECT_EQ((Currency::FromRaw(kMax) / Currency::FromInt(1)).Raw(), kMax);
  EXPECT_THROW(Currency::MulDiv(Currency::FromRaw(kMin), Currency::FromRaw(1), Currency::FromRaw(-1)), EConvertError);
  EXPECT_THROW(Currency::MulDiv(Currency::FromRaw(kMax), Currency::FromRaw(2), Currency::FromRaw(1)), EConvertError);
  EXPECT_THROW(Currency::FromInt(1) / Currency(), EConvertError);
  EXPECT_THROW(Currency::MulDiv(Currency::FromInt(1), Currency::FromInt(1), Currency()), EConvertError);
}

// A rate or coefficient applied to an amount is rounded once, at the store,
// with the same ties-to-even rule as every other implicit store.
TEST(CurrencyTest, ProductByARealFactorRoundsOnceTiesToEven) {
  struct Caso {
    int64_t raw;
    long double factor;
    int64_t esperado;
  } casos[] = {
      {1000000, 0.21L, 210000},          // 21 % of 100
      {1210000, 1 / 1.21L, 1000000},     // 121 / 1.21: 100 exactly, not 99.9999
      {1, 0.5L, 0},                      // 0.00005 → 0 (tie, to even)
      {3, 0.5L, 2},                      // 0.00015 → 0.0002
      {-3, 0.5L, -2},
      {100000, -0.125L, -12500},
      {kMax, 1.0L, kMax},                // the largest amount times 1 still fits
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.raw));
    EXPECT_EQ(Currency::FromRaw(c.raw).PorFactor(c.factor).Raw(), c.esperado);
  }
  EXPECT_THROW(Currency::FromRaw(kMax).PorFactor(2), EConvertError);
  EXPECT_THROW(Currency::FromInt(1).PorFactor(std::numeric_limits<long double>::infinity()), EConvertError);
  EXPECT_THROW(Currency::FromInt(1).PorFactor(std::numeric_limits<long double>::quiet_NaN()), EConvertError);
}

TEST(CurrencyTest, TextFormIsExactWithFourDecimals) {
  const std::pair<int64_t, const char*> casos[] = {
      {0, "0.0000"}, {125000, "12.5000"}, {-1, "-0.0001"}, {kMin, "-922337203685477.5808"}, {kMax, "922337203685477.5807"}};
  for (const auto& [raw, texto] : casos) {
    std::ostringstream os;
    os << Currency::FromRaw(raw);
    EXPECT_EQ(os.str(), texto);
  }
}

TEST(CurrencyTest, CheckedIntegerConversions) {
  struct Caso {
    double v;
    bool truncaBien;
    int32_t truncado;
    bool redondeaBien;
    int32_t redondeado;
  } casos[] = {
      {2147483647.0, true, 2147483647, true, 2147483647},
      {2147483647.4, true, 2147483647, true, 2147483647},
      {2147483647.5, true, 2147483647, false, 0},
      {2147483648.0, false, 0, false, 0},
      {-2147483648.0, true, -2147483648, true, -2147483648},
      {-2147483648.9, true, -2147483648, false, 0},
      {-2147483649.0, false, 0, false, 0},
      {2.5, true, 2, true, 3},
      {-2.5, true, -2, true, -3},
      {-0.7, true, 0, true, -1},
      {0.49999999999999994, true, 0, true, 0},
      {kNaN, false, 0, false, 0},
      {kInf, false, 0, false, 0},
      {-kInf, false, 0, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.v);
    if (c.truncaBien) {
      EXPECT_EQ(TruncarAInt32(c.v), c.truncado);
    } else {
      EXPECT_THROW(TruncarAInt32(c.v), EConvertError);
    }
    if (c.redondeaBien) {
      EXPECT_EQ(RedondearAInt32(c.v), c.redondeado);
    } else {
      EXPECT_THROW(RedondearAInt32(c.v), EConvertError);
    }
  }
  // 64 bits: 2^63 does not fit, -2^63 does; large odd values round to themselves.
  EXPECT_THROW(TruncarAInt64(9223372036854775808.0), EConvertError);
  EXPECT_EQ(TruncarAInt64(-9223372036854775808.0), kMin);
  EXPECT_EQ(RedondearAInt64(4503599627370497.0), 4503599627370497);
  EXPECT_EQ(RedondearAInt64(-4503599627370497.0), -4503599627370497);
  EXPECT_EQ(RedondearAInt64(-2.5), -3);
  EXPECT_THROW(RedondearAInt64(kNaN), EConvertError);
}

TEST(NullableTest, ReadingNullThrowsTypedConversionError) {
  auto mensaje = [](auto&& leer) {
    try {
      leer();
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return std::string("sin error");
  };
  EXPECT_EQ(mensaje([] { TNullable<Currency>().Value(); }), "Cannot convert Null to type Currency");
  EXPECT_EQ(mensaje([] { TNullable<std::string>().Value(); }), "Cannot convert Null to type AnsiString");
  EXPECT_EQ(mensaje([] { TNullable<int32_t>().Value(); }), "Cannot convert Null to type LongInt");
  EXPECT_EQ(mensaje([] { TNullable<int64_t>().Value(); }), "Cannot convert Null to type Int64");

  TNullable<Currency> n;
  EXPECT_TRUE(n.IsNull());
  n = Currency::FromRaw(0);  // zero is a value, not null
  EXPECT_TRUE(n.HasValue());
  EXPECT_EQ(n.Value().Raw(), 0);
  n = Currency::FromRaw(125000);
  n.Clear();
  EXPECT_TRUE(n.IsNull());
  EXPECT_EQ(n.ValueOrDefault().Raw(), 0);
  EXPECT_THROW(n.Value(), EConvertError);

  // Equality: two nulls are equal whatever was stored before; null differs from zero.
  TNullable<int32_t> a, b = 0;
  EXPECT_FALSE(a == b);
  b.Clear();
  EXPECT_TRUE(a == b);
}

}  // namespace
