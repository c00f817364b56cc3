/*
 * Exercises the formatting, rounding and parsing of amounts, real numbers, dates and text, along
 * with a few fixed tables and a file lookup. Many tests are tables of cases run through one loop,
 * with the input added to the failure message. The functions take separators and decimals from the
 * globals FormatoNumeros and LocalPOS, so a test sets these before the calls and the fixture
 * copies the old values back afterwards. The date tests treat the TZ variable in the same way.
 * Amounts are handled in ten-thousandths, which lets them be compared exactly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "core/uLecturaJson.h"
#include "core/uMesas.h"
#include "core/uTablasFijas.h"
#include "platform/Exception.h"
#include "support/TestUtil.h"

namespace {

// Separators and context are process-wide: every test leaves them as it found them.
class FormatosPrueba : public testing::Test {
 protected:
  void SetUp() override {
    // Whole copies are kept, so a test may change whichever members it needs without restoring
    // them one by one.
    formato_ = FormatoNumeros;
    pos_ = LocalPOS;
  }
  void TearDown() override {
    FormatoNumeros = formato_;
    LocalPOS = pos_;
  }
  // Changes just the two number marks; the date and time separators stay as they were.
  static void Argentina() {
    FormatoNumeros.SeparadorDecimal = ',';
    FormatoNumeros.SeparadorMiles = '.';
  }
  static void Punto() {
    FormatoNumeros.SeparadorDecimal = '.';
    FormatoNumeros.SeparadorMiles = ',';
  }

 private:
  TFormatoNumeros formato_;
  TrecPOS pos_;
};

// Dates run in Argentina's zone (UTC-3, no daylight saving).
class FormatosFechas : public FormatosPrueba {
 protected:
  // The base part runs first and saves the separators. A derived SetUp replaces the base one, so
  // without this call TearDown would restore empty copies.
  void SetUp() override {
    FormatosPrueba::SetUp();
    // The text is copied into tz_ before PonerZona runs, because setenv may invalidate the pointer
    // that getenv returned.
    const char* tz = std::getenv("TZ");
    // Remembered apart from the text, since an unset TZ and an empty one are different states to
    // restore.
    tenia_ = tz != nullptr;
    if (tz) tz_ = tz;
    // Without the zone database the POSIX form is used. Its sign counts hours west of UTC, so
    // "<-03>3" means UTC-3.
    PonerZona(std::filesystem::exists("/usr/share/zoneinfo/America/Argentina/Buenos_Aires")
                  ? "America/Argentina/Buenos_Aires"
                  : "<-03>3");
  }
  void TearDown() override {
    if (tenia_)
      setenv("TZ", tz_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it last read; this makes it take up the restored variable.
    tzset();
    FormatosPrueba::TearDown();
  }
  static void PonerZona(const char* zona) {
    // The two calls belong together: setenv changes the variable and tzset makes the local-time
    // functions follow it.
    setenv("TZ", zona, 1);
    tzset();
  }

 private:
  bool tenia_ = false;
  std::string tz_;
};

using FormatosMoneda = FormatosPrueba;
using FormatosRedondeo = FormatosPrueba;
using FormatosNumeros = FormatosPrueba;
using FormatosTexto = FormatosPrueba;
using FormatosTablas = FormatosPrueba;

// Builds an amount from ten-thousandths: Raw(125000) is 12.5 and Raw(1) is 0.0001, the smallest
// step.
Currency Raw(int64_t v) { return Currency::FromRaw(v); }
Currency Importe(double v) { return Currency::FromDouble(v); }

}  // namespace

// ---------------------------------------------------------------------------

TEST_F(FormatosNumeros, SeparadorDeGrupoSegunDecimal) {
  // A grouping mark that is missing or equal to the decimal mark is replaced by the other one of
  // "," and "."; a blank is kept as it is.
  struct Caso {
    char d, g, esperado;
  } casos[] = {{',', '.', '.'}, {',', '\0', '.'}, {',', ',', '.'}, {'.', '\0', ','},
               {'.', '.', ','}, {'.', ',', ','}, {',', ' ', ' '}};
  for (const auto& c : casos) {
    FormatoNumeros.SeparadorDecimal = c.d;
    FormatoNumeros.SeparadorMiles = c.g;
    EXPECT_EQ(SeparadorGrupo(), c.esperado) << c.d << " [" << c.g << "]";
  }
  // The C locale has "." and no thousands separator: G falls back to ",".
  std::setlocale(LC_NUMERIC, "C");
  // Sets the opposite marks first, so that the checks below show they were overwritten by the
  // initialisation.
  Argentina();
  InicializarFormatoNumeros();
  EXPECT_EQ(SeparadorDecimal(), '.');
  EXPECT_EQ(SeparadorGrupo(), ',');
}

TEST_F(FormatosMoneda, Mascaras) {
  // Zero and negative decimals both give a mask without a fraction part.
  struct Caso {
    int decimales;
    const char *moneda, *cantidad;
  } casos[] = {{2, "#,##0.00", "0.00"}, {0, "#,##0", "0"}, {-1, "#,##0", "0"}, {3, "#,##0.000", "0.000"}};
  for (const auto& c : casos) {
    LocalPOS.iCantidadDecimales = c.decimales;
    EXPECT_EQ(MascaraMoneda(), c.moneda);
    EXPECT_EQ(MascaraCantidad(), c.cantidad);
  }
}

TEST_F(FormatosMoneda, SinMilesYConMiles) {
  // The minimum has no positive counterpart in int64_t, so writing it by negating the raw value
  // would overflow; its row and the one for kMax cover both ends of the range.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // The raw 12345678910 is 1234567.8910: two decimals give 1234567,89, and none carries up to
  // 1234568. Rounding works on the magnitude, with halves away from zero.
  struct Caso {
    int64_t raw;
    int decimales;
    bool argentina;
    const char *sin, *con;
  } casos[] = {
      {12345678910, 2, true, "1234567,89", "1.234.567,89"},
      {12345678910, 0, true, "1234568", "1.234.568"},
      {50, 2, true, "0,01", "0,01"},                 // halves go up
      {49, 2, true, "0,00", "0,00"},
      {-1, 2, true, "-0,00", "-0,00"},               // the sign of the unrounded amount
      {-12345000, 1, false, "-1234.5", "-1,234.5"},  // minus before the grouped digits
      {-1230000, 0, false, "-123", "-123"},
      {9995000, 0, true, "1000", "1.000"},           // the carry adds a group
      {1000000, 3, false, "100.000", "100.000"},
      {15000, 4, true, "1,5000", "1,5000"},
      {kMin, 4, true, "-922337203685477,5808", "-922.337.203.685.477,5808"},
      {kMax, 0, false, "922337203685478", "922,337,203,685,478"},
      {kMin, 2, false, "-922337203685477.58", "-922,337,203,685,477.58"},
  };
  for (const auto& c : casos) {
    c.argentina ? Argentina() : Punto();
    EXPECT_EQ(FormatearMonedaSinMiles(Raw(c.raw), c.decimales), c.sin) << c.raw << " / " << c.decimales;
    EXPECT_EQ(FormatearMonedaConMiles(Raw(c.raw), c.decimales), c.con) << c.raw << " / " << c.decimales;
  }
  // These two functions refuse a number of decimals outside the four an amount has, whereas
  // MonedaATexto accepts a setting of 6.
  EXPECT_THROW(FormatearMonedaSinMiles(Raw(1), 5), Exception);
  EXPECT_THROW(FormatearMonedaConMiles(Raw(1), -1), Exception);
}

TEST_F(FormatosMoneda, MonedaATextoUsaLosDecimalesConfigurados) {
  Argentina();
  LocalPOS.iCantidadDecimales = 2;
  EXPECT_EQ(MonedaATexto(Raw(12345678910)), "1.234.567,89");
  LocalPOS.iCantidadDecimales = 0;
  EXPECT_EQ(MonedaATexto(Raw(12345678910)), "1.234.568");
  // An amount has four decimals; a larger setting shows all four.
  LocalPOS.iCantidadDecimales = 6;
  EXPECT_EQ(MonedaATexto(Raw(12345678910)), "1.234.567,8910");
}

TEST_F(FormatosMoneda, TextoAMoneda) {
  // Returned for unreadable text. No row expects -777 as a parsed amount, so a fallback can't be
  // mistaken for a reading.
  const Currency def = Raw(-777);
  // The separators in force make no difference here: the first mark of either kind starts the
  // decimals, and later marks are skipped. "1.234,567" is therefore 1.234567, cut and not rounded
  // to 1.2345. Text without digits, or beyond the int64_t range, gives the default;
  // 922337203685477,5808 is one step too large.
  struct Caso {
    const char* texto;
    bool argentina;
    int64_t esperado;
  } casos[] = {
      {"12,5", true, 125000},
      {"12.5", true, 125000},
      {"12,5", false, 125000},
      {"-3", true, -30000},
      {"0,5-", true, -5000},                      // a minus anywhere
      {"1.234,567", true, 12345},                 // the first mark wins
      {"12,34567", true, 123456},                 // further decimals are cut
      {"$ 1.234", false, 12340},
      {",5", true, 5000},
      {"922337203685477,5807", true, std::numeric_limits<int64_t>::max()},
      {"0000000000000000000000000012", true, 120000},  // leading zeros are no digits
      {"", true, -777},
      {"abc", true, -777},
      {"-", true, -777},
      {"1234567890123456789012345", true, -777},  // 25 digits
      {"922337203685477,5808", true, -777},
      {"922337203685478", true, -777},
  };
  for (const auto& c : casos) {
    c.argentina ? Argentina() : Punto();
    EXPECT_EQ(TextoAMoneda(c.texto, def).Raw(), c.esperado) << c.texto;
  }
}

// What the screens write into an amount field reads back as the same amount
// under both separator sets, whatever the decimals; what a cashier types
// (no grouping, either mark) reads as TextoAMoneda reads it.
TEST_F(FormatosMoneda, LeerMonedaConMilesDevuelveLoEscrito) {
  // The last amount is the maximum cut to whole units, 922337203685477. With its fraction .5807 it
  // would round up past the range at zero decimals, and RedondearMoneda would throw.
  const int64_t importes[] = {0,         99999900,   10000000,    25000000, 123456700, -12345000,
                              5,         9999999999, 12345678912345, std::numeric_limits<int64_t>::max() / 10000 * 10000};
  for (const bool argentina : {false, true}) {
    argentina ? Argentina() : Punto();
    for (const int decimales : {0, 2, 4}) {
      // Two of the four writers take their decimals from here and two as an argument; both must
      // get the same number for one expected value to hold.
      LocalPOS.iCantidadDecimales = decimales;
      for (const int64_t raw : importes) {
        // Writing loses the decimals that aren't shown, so the text can return just the rounded
        // amount: raw 123456700 is 12345.67, and with no decimals it comes back as 12346.
        const Currency esperado = RedondearMoneda(Raw(raw), decimales);  // four: unchanged
        for (const std::string& texto : {FormatearMoneda(Raw(raw)), FormatearMonedaConMiles(Raw(raw), decimales),
                                         FormatearMonedaSinMiles(Raw(raw), decimales), MonedaATexto(Raw(raw))})
          EXPECT_EQ(LeerMonedaConMiles(texto, Raw(-777)), esperado)
              << texto << (argentina ? " (es_AR)" : " (en)");
      }
    }
  }
  // The grouping mark counts as grouping when three digits follow it: with Argentine marks "1.000"
  // is a thousand, but "12.50" is twelve and a half. Where the groups are malformed, the first
  // mark starts the decimals, so "1.2345,6" becomes 1.2345.
  struct Caso {
    const char* texto;
    bool argentina;
    int64_t esperado;
  } casos[] = {
      {"2.500,00", true, 25000000},  {"2,500.00", false, 25000000}, {"1.000", true, 10000000},
      {"1,000", false, 10000000},    {"12.345.678,9", true, 123456789000}, {" 999,99 ", true, 9999900},
      {"-1.234,5", true, -12345000}, {"12.50", true, 125000},       {"12,5", false, 125000},
      {"1.00", true, 10000},         {"0,53", true, 5300},          {",5", true, 5000},
      {"1.2345,6", true, 12345},     {"1,,000", false, 10000},      {"", true, -777},
      {"abc", false, -777},          {"-", true, -777},
  };
  for (const auto& c : casos) {
    c.argentina ? Argentina() : Punto();
    EXPECT_EQ(LeerMonedaConMiles(c.texto, Raw(-777)).Raw(), c.esperado) << c.texto;
  }
}

// An amount typed or pasted by a person: the same amount under both
// separator sets where the text says which mark is which, the locale's own
// reading of a lone mark, and nothing for what is not an amount.
TEST_F(FormatosMoneda, LeerImporteRechazaLoQueNoEsUnImporte) {
  // With both marks present, the last one is the decimal mark under either set. A lone mark before
  // three digits follows the locale: "1.000" is 1000 in Argentina and 1 in the other set. Zeros
  // past the fourth decimal are accepted, as in "2,500000", but another digit there refuses the
  // text instead of being cut.
  struct Caso {
    const char* texto;
    // As a raw amount -1 would be -0.0001, so no row may use that amount as an expected reading.
    int64_t esAR, en;  // -1: refused
  } casos[] = {
      {"1.234,56", 12345600, 12345600},
      {"1,234.56", 12345600, 12345600},
      {"12.345.678,9", 123456789000, 123456789000},
      {"1.000", 10000000, 10000},
      {"1,000", 10000, 10000000},
      {"12.50", 125000, 125000},
      {"12,5", 125000, 125000},
      {" 999,99 ", 9999900, 9999900},
      {",5", 5000, 5000},
      {"1500", 15000000, 15000000},
      {"-500", -5000000, -5000000},
      {"0,0001", 1, 1},
      {"1e3", -1, -1},
      {"abc", -1, -1},
      {"", -1, -1},
      {"-", -1, -1},
      {"1.2345,6", -1, -1},
      {"1,,000", -1, -1},
      {"1.234,5,6", -1, -1},
      {"0,00001", -1, -1},
      {"99999999999999999999", -1, -1},
      {"12 34", -1, -1},
      {".", -1, -1},
      {"1.000.00", -1, -1},
      {"2,500000", 25000, 25000},
      {"2,50001", -1, -1},
  };
  for (const bool argentina : {true, false}) {
    argentina ? Argentina() : Punto();
    for (const Caso& c : casos) {
      const std::optional<Currency> leido = LeerImporte(c.texto);
      const int64_t esperado = argentina ? c.esAR : c.en;
      if (esperado == -1)
        EXPECT_FALSE(leido.has_value()) << c.texto << (argentina ? " (es_AR)" : " (en)");
      else
        EXPECT_EQ(leido.value_or(Raw(-777)).Raw(), esperado) << c.texto << (argentina ? " (es_AR)" : " (en)");
    }
    // What the screens write reads back as itself, also for a company that
    // shows more decimals than an amount holds (zeros past the fourth).
    for (const int decimales : {2, 6}) {
      LocalPOS.iCantidadDecimales = decimales;
      // With two decimals the last amount, 1234567891.2345, comes back as 1234567891.23; with six,
      // RedondearMoneda leaves it unchanged.
      for (const int64_t raw : {int64_t{0}, int64_t{12345600}, int64_t{-99999900}, int64_t{12345678912345}})
        EXPECT_EQ(LeerImporte(FormatearMoneda(Raw(raw))).value_or(Raw(-777)), RedondearMoneda(Raw(raw), decimales))
            << decimales;
    }
    LocalPOS.iCantidadDecimales = 2;
  }
}

TEST_F(FormatosMoneda, FormatearMonedaYMilesSobreReales) {
  // Unlike FormatearMonedaConMiles, these two drop the minus when the rounded amount is zero, and
  // take negative decimals as none: 1234.5 with -1 gives 1,235. The amount holds 2.675 exactly as
  // raw 26750, so its half goes up to 2.68.
  struct Caso {
    double v;
    int decimales;
    bool argentina;
    const char* esperado;
  } casos[] = {
      {1234567.891, 2, true, "1.234.567,89"},
      {-123456, 0, true, "-123.456"},
      {-123, 0, true, "-123"},
      {-1234, 0, false, "-1,234"},
      {999.996, 2, true, "1.000,00"},
      {2.675, 2, false, "2.68"},   // the decimal value, not its binary neighbour
      {0.5, 0, true, "1"},
      {-0.5, 0, true, "-1"},
      {-0.001, 2, true, "0,00"},   // no "-0"
      {1234.5, -1, false, "1,235"},
      {0.000123, 4, true, "0,0001"},
  };
  for (const auto& c : casos) {
    c.argentina ? Argentina() : Punto();
    LocalPOS.iCantidadDecimales = c.decimales;
    EXPECT_EQ(FormatearMoneda(Importe(c.v)), c.esperado) << c.v;
    EXPECT_EQ(FormatearMiles(Importe(c.v)), c.esperado) << c.v;
  }
  // An amount has four decimals: a larger setting shows zeros past them.
  Argentina();
  LocalPOS.iCantidadDecimales = 6;
  EXPECT_EQ(FormatearMoneda(Raw(-12345678910)), "-1.234.567,891000");
}

// The amount text of protocols: "." and no grouping whatever the locale, no
// sign on a zero.
TEST_F(FormatosMoneda, MonedaATextoPunto) {
  Argentina();
  // Raw 26750 is 2.675 and rounds to 2.68. Raw -50 is a half cent and becomes -0.01, while -49
  // falls to zero and loses its sign.
  struct Caso {
    int64_t raw;
    int decimales;
    const char* esperado;
  } casos[] = {
      {12345678910, 2, "1234567.89"}, {125000, 2, "12.50"}, {26750, 2, "2.68"}, {-50, 2, "-0.01"},
      {-49, 2, "0.00"},               {-12345, 4, "-1.2345"}, {15000, 0, "2"},   {0, 3, "0.000"},
  };
  for (const auto& c : casos) EXPECT_EQ(MonedaATextoPunto(Raw(c.raw), c.decimales), c.esperado) << c.raw;
  // More than four decimals is an error here, not a request for extra zeros as in FormatearMoneda.
  EXPECT_THROW(MonedaATextoPunto(Raw(1), 5), Exception);
}

// ---------------------------------------------------------------------------

TEST_F(FormatosRedondeo, Redondear) {
  // Halves go away from zero, judged on the binary value: 2.675 gives 2.67 here although the
  // amount functions give 2.68. Negative decimals round to tens, so -1 turns 15 into 20.
  struct Caso {
    int decimales;
    double v, esperado;
  } casos[] = {
      {2, 2.675, 2.67},  // 2.675 is slightly below in binary
      {0, -2.5, -3},     {0, 2.5, 3},       {2, 1.005, 1.0},   {4, 0.00005, 0.0001},
      {4, 1.23456, 1.2346}, {-1, 15, 20},   {0, 1e300, 1e300}, // no integer overflow
      {2, -0.004, -0.0},
  };
  // The comparison treats 0.0 and -0.0 as equal, so the last row checks the value and not the
  // sign.
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(Redondear(c.decimales, c.v), c.esperado) << c.v;
  EXPECT_DOUBLE_EQ(RedondearA4Decimales(-1.23455), -1.2346);
}

TEST_F(FormatosRedondeo, RedondearMoneda) {
  // Raw 123450 is 12.345, which two decimals turn into 12.35, raw 123500. Negative decimals and
  // those from four up return the amount unchanged, even at the minimum.
  struct Caso {
    int64_t raw;
    int decimales;
    int64_t esperado;
  } casos[] = {
      {-123450, 2, -123500}, {123450, 2, 123500}, {-123450, 4, -123450}, {-123450, -1, -123450},
      {25000, 0, 30000},     {-25000, 0, -30000}, {24999, 0, 20000},     {12346, 3, 12350},
      {12344, 1, 12000},     {std::numeric_limits<int64_t>::min(), 5, std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : casos) EXPECT_EQ(RedondearMoneda(Raw(c.raw), c.decimales).Raw(), c.esperado) << c.raw;
  // The next whole unit, 922337203685478, needs raw 9223372036854780000, which is more than
  // int64_t holds; the result must be an exception and not a wrapped number.
  EXPECT_THROW(RedondearMoneda(Raw(std::numeric_limits<int64_t>::max()), 0), EConvertError);
  EXPECT_THROW(RedondearMoneda(Raw(std::numeric_limits<int64_t>::min()), 0), EConvertError);
}

TEST_F(FormatosRedondeo, RedondearAMultiploMitadesAlPar) {
  // A tie goes to the even multiple: 7.5 / 5 is 1.5 and becomes 2 steps, 10; 12.5 / 5 is 2.5 and
  // also becomes 2 steps, 10. Redondear differs, taking 2.5 to 3.
  struct Caso {
    double v, paso, esperado;
  } casos[] = {{7.5, 5, 10}, {12.5, 5, 10}, {2.5, 1, 2}, {3.5, 1, 4}, {-2.5, 1, -2},
               {-3.5, 1, -4}, {0.3, 0.25, 0.25}, {0.9, 0.5, 1}, {17, 5, 15}};
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(RedondearAMultiplo(c.v, c.paso), c.esperado) << c.v << " / " << c.paso;
  // A zero step has no multiples, and NaN has no nearest one; both raise an error instead of
  // returning NaN.
  EXPECT_THROW(RedondearAMultiplo(1, 0), EConvertError);
  EXPECT_THROW(RedondearAMultiplo(std::nan(""), 1), EConvertError);
}

// The one checked conversion of outside numbers into whole numbers and
// pixels: halves to even, and nothing for what the range cannot hold.
TEST_F(FormatosRedondeo, EnteroEnRangoYPixeles) {
  const double inf = std::numeric_limits<double>::infinity();
  // Rounding comes before the range check: 2147483647.4 becomes the largest int and is accepted,
  // while 2147483647.6 becomes one more and is refused. Pixels have a narrower range that holds
  // 16777215 but neither 16777216 nor -16777216.
  const struct {
    double v;
    std::optional<int> entero, pixeles;
  } casos[] = {
      {2.5, 2, 2},          {3.5, 4, 4},          {-2.5, -2, -2},           {16777215.4, 16777215, 16777215},
      {16777215.6, 16777216, std::nullopt},      {-16777216, -16777216, std::nullopt},
      {2147483647.4, 2147483647, std::nullopt}, {2147483647.6, std::nullopt, std::nullopt},
      {-2147483648.0, -2147483648, std::nullopt}, {1e300, std::nullopt, std::nullopt},
      {-inf, std::nullopt, std::nullopt},        {std::nan(""), std::nullopt, std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(EnteroEnRango(c.v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()), c.entero) << c.v;
    EXPECT_EQ(PixelesDesdeReal(c.v), c.pixeles) << c.v;
  }
}

// The amount form is exact: a price step of 0.1 never meets a binary
// neighbour of a half.
TEST_F(FormatosRedondeo, RedondearImporteAMultiploMitadesAlPar) {
  // 12.25 / 0.1 is exactly 122.5 and goes to the even 122, giving 12.2; 12.35 / 0.1 is 123.5 and
  // goes to 124, giving 12.4. The sign of the step doesn't matter: 7.5 with -5 is still 10.
  struct Caso {
    double v, paso, esperado;
  } casos[] = {{7.5, 5, 10},        {12.5, 5, 10},       {2.5, 1, 2},      {3.5, 1, 4},
               {-2.5, 1, -2},       {-3.5, 1, -4},       {0.3, 0.25, 0.25}, {0.9, 0.5, 1},
               {17, 5, 15},         {12.25, 0.1, 12.2},  {12.35, 0.1, 12.4}, {12.34, 0.1, 12.3},
               {-12.35, 0.1, -12.4}, {7.5, -5, 10},      {0, 0.1, 0}};
  for (const auto& c : casos)
    EXPECT_EQ(RedondearAMultiplo(Importe(c.v), Importe(c.paso)), Importe(c.esperado)) << c.v << " / " << c.paso;
  EXPECT_THROW(RedondearAMultiplo(Importe(1), Importe(0)), EConvertError);
  // The maximum, 922337203685477.5807, lies nearest to 922337203685478 among the multiples of 3,
  // and that no longer fits.
  EXPECT_THROW(RedondearAMultiplo(Raw(std::numeric_limits<int64_t>::max()), Importe(3)), EConvertError);
}

// ---------------------------------------------------------------------------

TEST_F(FormatosNumeros, RealASQLYDosDecimales) {
  Argentina();  // the SQL text ignores the locale
  // The value is taken to 15 significant digits before the decimals are rounded. That makes 2.675
  // a true half, written 2.68, and leaves 123456789012.34567 with just three decimals before the
  // padding zero. A result of zero carries no minus.
  struct Caso {
    double v;
    const char *sql, *dos;
  } casos[] = {
      {1234.5, "1234.5000", "1234.50"},
      {0.00004, "0.0000", "0.00"},
      {-1.5, "-1.5000", "-1.50"},
      {-0.00004, "0.0000", "0.00"},
      {0.00005, "0.0001", "0.00"},
      {1.00005, "1.0001", "1.00"},
      {2.675, "2.6750", "2.68"},
      {0.1 + 0.2, "0.3000", "0.30"},
      {1234567.125, "1234567.1250", "1234567.13"},
      {-999999999.99995, "-1000000000.0000", "-1000000000.00"},
      {123456789012.34567, "123456789012.3460", "123456789012.35"},  // 15 significant digits
      {1e20, "100000000000000000000.0000", "100000000000000000000.00"},
      {0, "0.0000", "0.00"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(RealASQL(c.v), c.sql) << c.sql;
    EXPECT_EQ(RealATexto2Decimales(c.v), c.dos) << c.sql;
  }
  // NaN yields a text and no exception, so a caller that must not write it has to test the number
  // beforehand.
  EXPECT_EQ(RealASQL(std::nan("")), "NAN");
}

// RealASQL takes a short way for ordinary values; it must write exactly what
// the general rounding writes, including values that end in a half.
TEST_F(FormatosNumeros, RealASQLCoincideConElCaminoGeneral) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937_64 gen(20250305);
  std::uniform_real_distribution<double> unif(0, 1);
  std::uniform_int_distribution<int64_t> enteros(-99999999999999, 99999999999999);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
      // The exponent runs from -6 to 17, which spreads the values from tiny fractions to numbers
      // beyond 15 significant digits.
      case 0: v = (unif(gen) - 0.5) * std::pow(10.0, static_cast<int>(unif(gen) * 24) - 6); break;
      // Adding 0.00005 to a number of four decimals puts a 5 in the fifth place: 12345 gives
      // 1.2345 and then 1.23455.
      case 1: v = static_cast<double>(enteros(gen) / 1000) / 10000.0 + 0.00005; break;  // halves
      case 2: v = static_cast<double>(enteros(gen) % 100000000) / 100.0; break;        // prices
      // Up to 99.9999 times 1.21, which produces more than four decimals.
      default: v = static_cast<double>(enteros(gen) % 1000000) / 10000.0 * 1.21; break;
    }
    // ASSERT stops at the first difference instead of reporting up to 200000, and hexfloat prints
    // the exact binary value.
    ASSERT_EQ(RealASQL(v), RealATextoPunto(v, 4)) << std::hexfloat << v;
  }
}

TEST_F(FormatosNumeros, LecturaDeRealesSegunSeparadores) {
  Argentina();
  // A lone "." becomes the decimal mark in force; a text that already has the comma, as in the
  // next line, is left alone.
  EXPECT_EQ(NormalizarSeparadorDecimal("12.5"), "12,5");
  EXPECT_EQ(NormalizarSeparadorDecimal("1.234,5"), "1.234,5");
  // The grouping mark is dropped wherever it stands, so "1234.56" reads as 123456 with Argentine
  // marks. Text that isn't entirely a finite number, such as "12,5x", "inf" or the overflowing
  // "1e999", gives the default.
  struct Caso {
    const char* texto;
    double esperado;
  } ar[] = {{"1.234,56", 1234.56}, {"1234,56", 1234.56}, {"1234.56", 123456}, {" 12,5 ", 12.5},
            {"-0,25", -0.25},      {"+3", 3},            {"abc", -1},         {"", -1},
            {"12,5x", -1},         {"1e999", -1},        {"inf", -1},         {"--1", -1}};
  for (const auto& c : ar) EXPECT_DOUBLE_EQ(StrToFloatSeguro(c.texto, -1), c.esperado) << c.texto;
  // Reads 12.5 where StrToFloatSeguro would drop the point and return 125.
  EXPECT_DOUBLE_EQ(StrToFloatPunto("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloatPunto("12,5"), 12.5);

  // With a blank as G, a "." is no separator at all.
  FormatoNumeros.SeparadorMiles = ' ';
  EXPECT_DOUBLE_EQ(StrToFloatSeguro("1 234,5", -1), 1234.5);
  EXPECT_DOUBLE_EQ(StrToFloatSeguro("1.5", -1), -1);

  Punto();
  EXPECT_EQ(NormalizarSeparadorDecimal("12.5"), "12.5");
  EXPECT_DOUBLE_EQ(StrToFloatSeguro("1,234.56", -1), 1234.56);
  // With these marks the comma is grouping, so it is dropped without complaint.
  EXPECT_DOUBLE_EQ(StrToFloatSeguro("12,5", -1), 125);
  EXPECT_DOUBLE_EQ(StrToFloatPunto("12.5"), 12.5);
  // StrToFloatPunto doesn't drop the comma in this case: it throws where StrToFloatSeguro has just
  // returned 125.
  EXPECT_THROW(StrToFloatPunto("12,5"), EConvertError);
  EXPECT_THROW(StrToFloatPunto("x"), EConvertError);
}

// ---------------------------------------------------------------------------

TEST_F(FormatosFechas, ISOConElHusoLocal) {
  // 10:07:09.123 in a zone three hours behind UTC is 13:07:09.123 UTC, the value that several
  // checks below share.
  const TDateTime local = CodificarFechaHora(2025, 3, 5, 10, 7, 9, 123);
  FormatoNumeros.SeparadorHora = '.';  // the ISO text keeps ":"
  EXPECT_EQ(FechaAISO(local), "2025-03-05T13:07:09.123Z");
  EXPECT_EQ(FechaAISOSQL(local), "'2025-03-05T13:07:09.123Z'");
  // Goes through UTC to a fixed offset, 13:07:09 less five hours, and drops the milliseconds.
  EXPECT_EQ(FechaAISOMenos0500(local), "2025-03-05T08:07:09-05:00");
  // Three hours more than 22:30 crosses midnight, and here the month and the year as well.
  EXPECT_EQ(FechaAISO(CodificarFechaHora(2024, 12, 31, 22, 30)), "2025-01-01T01:30:00.000Z");
  // The local day, whatever the UTC day is.
  EXPECT_EQ(FechaDiaISO(CodificarFechaHora(2024, 12, 31, 22, 30)), "2024-12-31");
  EXPECT_DOUBLE_EQ(UTCALocal(CodificarFechaHora(2025, 3, 5, 13, 7, 9, 123)), local);

  // The text is taken as local time even when it ends in "Z", and its fraction is replaced by
  // zeros: 10:07:09 becomes 13:07:09.000Z in all three calls.
  EXPECT_EQ(NormalizarFechaISO("2025-03-05 10:07:09"), "2025-03-05T13:07:09.000Z");
  EXPECT_EQ(NormalizarFechaISO("2025-03-05T10:07:09Z"), "2025-03-05T13:07:09.000Z");
  EXPECT_EQ(NormalizarFechaISO("2025-03-05T10:07:09.999Z"), "2025-03-05T13:07:09.000Z");
  // ISOAFecha keeps the clock time as written, with or without the "Z"; ISOAFechaLocal below also
  // moves it into the local zone, from 13:07 to 10:07.
  EXPECT_DOUBLE_EQ(ISOAFecha("2025-03-05T13:07:09.123Z"), CodificarFechaHora(2025, 3, 5, 13, 7, 9, 123));
  EXPECT_DOUBLE_EQ(ISOAFecha("2025-03-05T13:07:09.123"), CodificarFechaHora(2025, 3, 5, 13, 7, 9, 123));
  EXPECT_DOUBLE_EQ(ISOAFechaLocal("2025-03-05T13:07:09.123Z"), local);
  // Wrong in turn: no milliseconds, slashes, a day that doesn't exist, hour 25, no text, a leading
  // letter.
  for (const char* malo : {"2025-03-05T13:07:09Z", "2025/03/05T13:07:09.123Z", "2025-02-30T13:07:09.123Z",
                           "2025-03-05T25:07:09.123Z", "", "x2025-03-05T13:07:09.123Z"}) {
    // The same text has two outcomes: ISOAFecha throws, while ISOAFechaLocal returns 0, which its
    // callers must test for.
    EXPECT_THROW(ISOAFecha(malo), EConvertError) << malo;
    EXPECT_EQ(ISOAFechaLocal(malo), 0) << malo;
  }
  EXPECT_THROW(NormalizarFechaISO("05-03-2025 10:07:09"), EConvertError);
}

TEST_F(FormatosFechas, ISOConHusoALocal) {
  // The offset is removed to reach UTC and the local zone applied after that: 18:37:09+05:30 is
  // 13:07:09 UTC and 10:07:09 local. A text without an offset counts as UTC, and digits past the
  // milliseconds are cut.
  struct Caso {
    const char* iso;
    TDateTime local;
  } casos[] = {
      {"2025-03-05T13:07:09-03:00", CodificarFechaHora(2025, 3, 5, 13, 7, 9)},
      {"2025-03-05T16:07:09Z", CodificarFechaHora(2025, 3, 5, 13, 7, 9)},
      {"2025-03-05T16:07:09", CodificarFechaHora(2025, 3, 5, 13, 7, 9)},
      {"2025-03-05T16:07:09.250+00:00", CodificarFechaHora(2025, 3, 5, 13, 7, 9, 250)},
      {"2025-03-05T18:37:09+05:30", CodificarFechaHora(2025, 3, 5, 10, 7, 9)},
      {"2025-03-06T01:00:00.5Z", CodificarFechaHora(2025, 3, 5, 22, 0, 0, 500)},  // a fraction, not 5 ms
      {"2025-03-05T16:07:09.123456+00:00", CodificarFechaHora(2025, 3, 5, 13, 7, 9, 123)},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(ISOConHusoALocal(c.iso), c.local) << c.iso;

  // A try block and not EXPECT_THROW, because the text of the message is checked too.
  try {
    ISOConHusoALocal("2025-03-05 13:07:09");
    ADD_FAILURE() << "sin T";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Formato ISO inválido: falta separador T");
  }
  // Includes an offset without its colon, a minus with nothing after it and a point with no
  // fraction digits.
  for (const char* malo : {"2025-03-05Txx:07:09", "2025-3-5T13:07:09", "2025-03-05T13:07:09+0300", "T",
                           "2025-03-05T13:07:09-", "2025-02-30T13:07:09Z", "2025-03-05T13:07:09.Z"})
    EXPECT_THROW(ISOConHusoALocal(malo), EConvertError) << malo;

  EXPECT_EQ(FechaISOATexto("2025-03-05T13:07:09Z"), "05/03/25 10:07:09");
  // 23:30 at -03:00 is already local time; five hours more reach 04:30 of the next day.
  EXPECT_EQ(FechaISOATextoMas5Horas("2025-03-05T23:30:00-03:00"), "06/03/25 04:30:00");
  EXPECT_THROW(FechaISOATexto("ayer"), Exception);
}

TEST_F(FormatosFechas, HusoMayorA12HorasEsUnError) {
  // In the POSIX form the minus means east, so this zone is 14 hours ahead of UTC. TearDown puts
  // the earlier zone back.
  PonerZona("<+14>-14");
  const TDateTime t = CodificarFechaHora(2025, 3, 5, 10);
  // The unary plus turns each lambda into a plain function pointer, which gives the four a common
  // type for the list.
  for (auto f : {+[](TDateTime x) { (void)FechaAISO(x); }, +[](TDateTime x) { (void)FechaAISOSQL(x); },
                 +[](TDateTime x) { (void)FechaAISOMenos0500(x); }, +[](TDateTime x) { (void)UTCALocal(x); }}) {
    try {
      f(t);
      ADD_FAILURE() << "sin error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "No se puede determinar huso horario");
    }
  }
  // The zone error isn't passed on here; the result is the same 0 as for malformed text.
  EXPECT_EQ(ISOAFechaLocal("2025-03-05T13:07:09.123Z"), 0);
  PonerZona("<+12>-12");  // exactly 12 hours is still a zone
  // 10:00 less twelve hours is 22:00 of the day before.
  EXPECT_EQ(FechaAISO(t), "2025-03-04T22:00:00.000Z");
}

TEST_F(FormatosFechas, MilisegundosDesde1970SonHoraLocal) {
  const int64_t utc = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const int64_t local = MilisegundosDesde1970();
  // The local clock is three hours, or 10800000 ms, behind UTC. The five seconds of tolerance
  // cover the time between the two clock readings.
  EXPECT_NEAR(static_cast<double>(local - (utc - 3 * 3600000LL)), 0.0, 5000.0);
}

TEST_F(FormatosFechas, TextosYNombres) {
  Argentina();
  // The 600 ms must not round the second up: the text below still ends in 09.
  const TDateTime t = CodificarFechaHora(2025, 3, 5, 10, 7, 9, 600);
  EXPECT_EQ(FechaHoraATexto(t), "05/03/2025 10:07:09");
  EXPECT_EQ(FechaLarga(t), "Miércoles, 5 de Marzo");
  const char* dias[] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
  // 2 March 2025 was a Sunday, so i runs through the week in order. At 23:59 a date rounded
  // instead of cut would give the next day's name.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(NombreDia(CodificarFechaHora(2025, 3, 2 + i, 23, 59)), dias[i]);
  const char* meses[] = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                         "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(NombreMes(CodificarFechaHora(2024, m, 15, 23, 59)), meses[m - 1]);
}

TEST_F(FormatosFechas, TiempoRelativo) {
  const TDateTime ahora = CodificarFechaHora(2025, 3, 5, 10, 0, 0);
  // Each unit is cut and not rounded, so 119 seconds are still one minute and 3599 are 59 minutes.
  // One unit is written in words, and more with the number.
  struct Caso {
    int64_t segundos;
    const char* texto;
  } casos[] = {
      {0, "unos segundos"},    {59, "unos segundos"},    {60, "un minuto"},        {119, "un minuto"},
      {120, "2 minutos"},      {3599, "59 minutos"},     {3600, "una hora"},       {7200, "2 horas"},
      {86400, "un día"},       {86400 * 29, "29 días"},  {86400 * 45, "un mes"},   {86400 * 60, "2 meses"},
      {86400 * 365, "un año"}, {86400 * 800, "2 años"},
  };
  for (const auto& c : casos) {
    // A TDateTime counts days, so seconds are divided by 86400. The quotient is rarely exact in
    // binary, yet limits such as 60 and 3600 must still land in the upper unit.
    const TDateTime antes = ahora - static_cast<double>(c.segundos) / 86400.0;
    EXPECT_EQ(TiempoRelativo(antes, ahora), std::string("hace ") + c.texto) << c.segundos;
    // Zero is left out because two equal times have no future form; they read "hace unos
    // segundos".
    if (c.segundos > 0) {
      EXPECT_EQ(TiempoRelativo(ahora, antes), std::string("en ") + c.texto) << c.segundos;
    }
  }
}

// ---------------------------------------------------------------------------

TEST_F(FormatosTexto, MarcasYListas) {
  // The "ü" stays as it is, while "ñ" and the accented vowels become plain letters.
  EXPECT_EQ(QuitarAcentos("Ñandú Ácido áéíóú ÉÍÓÚ pingüino"), "Nandu Acido aeiou EIOU pingüino");

  // A size is "T." followed by digits, returned with its prefix; the first one in the name wins,
  // and "T.XL" isn't one.
  struct Talle {
    const char *nombre, *talle;
  } talles[] = {{"REMERA T.42 AZUL", "T.42"}, {"T.38", "T.38"}, {"REMERA AZUL", ""}, {"REMERA T.XL", ""},
                {"PANTALON T.", ""},          {"A T.1 B T.2", "T.1"}};
  for (const auto& c : talles) EXPECT_EQ(ExtraerTalle(c.nombre), c.talle) << c.nombre;

  // An empty or blank list restricts nothing, so even "x" belongs to it. The value and the ends of
  // the list are trimmed, but blanks inside the list are kept: in "a, b" the second item is " b"
  // and doesn't match "b".
  struct Lista {
    const char *lista, *valor;
    bool esta;
  } listas[] = {{"", "x", true},    {"   ", "", true},     {"a,b", "A", true},  {"a, b", "b", false},
                {"a,b", "", false}, {"a,b", "  b ", true}, {"ab,c", "a", false}, {" a,b ", "a", true},
                {"ñ", "Ñ", false}};  // upper-casing is ASCII only
  for (const auto& c : listas) EXPECT_EQ(EstaEnListaComas(c.lista, c.valor), c.esta) << c.lista << "|" << c.valor;

  // The results follow from taking what comes after the last "(" and dropping each ")". "a (b) c)"
  // gives "b c"; "a (b) (c" gives nothing, since no ")" follows the last "(".
  struct Parentesis {
    const char *texto, *dentro;
  } parentesis[] = {{"Coca (500 ml)", "500 ml"}, {"sin", ""},        {"abc)", "abc"},
                    {"a (b) (c", ""},           {"a (b) c)", "b c"}, {"x (a(b))", "b"}};
  for (const auto& c : parentesis) EXPECT_EQ(TextoEntreParentesis(c.texto), c.dentro) << c.texto;

  EXPECT_EQ(QuitarCerosIzquierda("000123"), "123");
  // A text of zeros becomes empty, not "0", so a caller that wants a number must handle that.
  EXPECT_EQ(QuitarCerosIzquierda("000"), "");
  EXPECT_EQ(QuitarCerosIzquierda("1020"), "1020");
  EXPECT_EQ(ContarCaracter("a;b;;c", ';'), 3);
  EXPECT_EQ(SoloDigitos("CUIT 20-12345678-9"), "20123456789");
  // Something has to follow the two leading underscores; they don't count on their own or further
  // inside the name.
  EXPECT_TRUE(EsCampoInterno("__a"));
  EXPECT_FALSE(EsCampoInterno("__"));
  EXPECT_FALSE(EsCampoInterno("_ab"));
  EXPECT_FALSE(EsCampoInterno("a__b"));
}

TEST_F(FormatosTexto, CortesYAlineacion) {
  // The length counts bytes and includes the three dots. In "añoxyz" a limit of 5 leaves two
  // bytes, "a" and half of the "ñ", so the letter is dropped and the result is one byte short.
  // Below three there is room for dots alone.
  struct Caso {
    const char* texto;
    int largo;
    const char* esperado;
  } casos[] = {{"abcdef", 6, "abcdef"}, {"abcdefgh", 6, "abc..."}, {"abcdef", 2, ".."},
               {"abc", 0, ""},          {"abc", -4, ""},
               {"añoxyz", 5, "a..."}};  // never half of a letter
  for (const auto& c : casos) EXPECT_EQ(TruncarConPuntos(c.texto, c.largo), c.esperado) << c.texto;

  EXPECT_EQ(AlinearIzquierda("abc", 5), "abc  ");
  EXPECT_EQ(AlinearIzquierda("abcdef", 3), "abc");
  EXPECT_EQ(AlinearDerecha("abc", 5), "  abc");
  // Right alignment still keeps the start of a text that is too long and cuts its end.
  EXPECT_EQ(AlinearDerecha("abcdef", 3), "abc");
  // "ñ" takes two bytes and can't fit in one, so a blank fills its place and the width is kept.
  EXPECT_EQ(AlinearIzquierda("ñ", 1), " ");
  EXPECT_EQ(AlinearDerecha("xñ", 2), " x");
  EXPECT_EQ(AlinearDerecha("abc", 0), "");
}

TEST_F(FormatosTexto, TextoEntreYPartir) {
  EXPECT_EQ(TextoEntre("<a>hola</a>", "<a>", "</a>"), "hola");
  EXPECT_EQ(TextoEntre("[x]", "[", "]"), "x");
  // The closing mark is searched for after the opening one; the "]" at the start doesn't count.
  EXPECT_EQ(TextoEntre("]x[y", "[", "]"), "");
  EXPECT_EQ(TextoEntre("abc", "z", "c"), "");
  EXPECT_EQ(TextoEntre("abc", "a", "z"), "");
  EXPECT_EQ(TextoEntre("abc", "", "c"), "");

  // Pieces are neither trimmed nor unquoted. Empty text gives one empty piece, a delimiter at the
  // end adds another, and an empty delimiter returns the text whole.
  struct Caso {
    const char *delim, *texto;
    std::vector<std::string> piezas;
  } casos[] = {{"||", "a||b|| c", {"a", "b", " c"}},
               {",", "", {""}},
               {",", "a,,b,", {"a", "", "b", ""}},
               {";", "a|b;\"c\"", {"a|b", "\"c\""}},
               {"", "abc", {"abc"}}};
  for (const auto& c : casos) {
    // The old entry shows that the list is replaced and not appended to.
    std::vector<std::string> lista = {"viejo"};
    PartirTexto(c.delim, c.texto, lista);
    EXPECT_EQ(lista, c.piezas) << c.texto;
  }

  const std::vector<std::string> items = {"ab", "abc", "x"};
  // The item must begin with the text sought and not the reverse: "ab" at 0 is passed over for
  // "abc" at 1. The next line shows that the first match wins.
  EXPECT_EQ(BuscarPrefijoEnLista("abc", items), 1);
  EXPECT_EQ(BuscarPrefijoEnLista("a", items), 0);
  EXPECT_EQ(BuscarPrefijoEnLista("AB", items), -1);
  EXPECT_EQ(BuscarPrefijoEnLista("abcd", items), -1);

  std::string a = "sin", b = "tocar";
  EXPECT_TRUE(SepararLeyenda("LEYENDA=Feliz X Cumple", a, b));
  EXPECT_EQ(a, "Feliz");
  EXPECT_EQ(b, "Cumple");
  // The split is at the first " X "; later ones stay in the second part.
  EXPECT_TRUE(SepararLeyenda("LEYENDA=a X b X c", a, b));
  EXPECT_EQ(a, "a");
  EXPECT_EQ(b, "b X c");
  // Fresh values, so the final check can show that failed calls leave both outputs untouched.
  a = "sin", b = "tocar";
  EXPECT_FALSE(SepararLeyenda("LEYENDA=Feliz", a, b));
  EXPECT_FALSE(SepararLeyenda("leyenda=a X b", a, b));
  EXPECT_FALSE(SepararLeyenda("Nota LEYENDA=a X b", a, b));
  EXPECT_EQ(a + b, "sintocar");
}

TEST_F(FormatosTexto, AjustarTextoAncho) {
  // A line breaks after the blank, which stays at its end and may go past the width: "el perro "
  // has nine characters for a width of 8. Width 0 still moves forward, with one character per
  // line.
  struct Caso {
    const char* texto;
    int ancho;
    const char* esperado;
  } casos[] = {
      {"hola mundo", 6, "hola \nmundo"},
      {"el perro come", 8, "el perro \ncome"},
      {"uno\ndos tres", 8, "uno\ndos tres"},           // each line counts from column 0
      {"uno dos\ntres cuatro", 6, "uno \ndos\ntres \ncuatro"},
      {"abcdef", 6, "abcdef"},                          // a line may hold the width
      {"abcdefgh", 3, "abc\ndef\ngh"},                  // a word longer than the line
      {"ñañá ñu", 4, "ñañá \nñu"},                      // characters, not bytes
      {"ab", 0, "a\nb\n"},
      {"", 5, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(AjustarTextoAncho(c.texto, c.ancho), c.esperado) << c.texto;
}

TEST_F(FormatosTexto, FlujoYTextoMalFormado) {
  std::istringstream s("primera\nsegunda");
  std::string linea;
  // Moves the stream to the second line, so the next check shows that StreamATexto rewinds and
  // returns the whole text.
  std::getline(s, linea);
  EXPECT_EQ(StreamATexto(s), "primera\nsegunda");
  EXPECT_EQ(NormalizarTexto("ok ñ"), "ok ñ");
  // 0xC3 opens a two-byte letter but "(" can't continue it, so that byte alone is replaced by
  // U+FFFD and the "(" survives. 0xFF never occurs in UTF-8.
  EXPECT_EQ(NormalizarTexto("a\xC3(b\xFF"), "a\xEF\xBF\xBD(b\xEF\xBF\xBD");
}

// ---------------------------------------------------------------------------

TEST_F(FormatosTablas, MiembrosJSON) {
  // Covers each kind of member: a number can be read as text, and the text "2.5" as a number,
  // while null, a missing name or an unsuitable type gives the default.
  const auto j = nlohmann::ordered_json::parse(R"({"a":"x","n":3.5,"i":7,"z":null,"b":true,"s":"2.5","o":{}})");
  EXPECT_EQ(JSONObtenerTexto(j, "a", "d"), "x");
  EXPECT_EQ(JSONObtenerTexto(j, "i", "d"), "7");
  EXPECT_EQ(JSONObtenerTexto(j, "falta", "d"), "d");
  EXPECT_EQ(JSONObtenerTexto(j, "z", "d"), "d");
  EXPECT_EQ(JSONObtenerTexto(nlohmann::ordered_json::array({1}), "a", "d"), "d");
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "n", -1), 3.5);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "i", -1), 7);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "s", -1), 2.5);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "z", -1), -1);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "a", -1), -1);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(j, "o", -1), -1);
  EXPECT_DOUBLE_EQ(JSONObtenerReal(nlohmann::ordered_json(), "n", -1), -1);
}

TEST_F(FormatosTablas, RenglonDePedido) {
  LocalPOS.bUsarPrecioNeto = false;
  // The price includes tax: 2 × 121 / 1.21 = 200.
  EXPECT_EQ(CalcularNetoRenglon(Importe(2), Importe(121), Importe(0), 21, 0), Importe(200));
  // The 10 comes off before the division and the two rates are added: (131 - 10) / 1.21 = 100.
  EXPECT_EQ(CalcularNetoRenglon(Importe(1), Importe(131), Importe(10), 10.5, 10.5), Importe(100));
  // One rounding of the whole expression: 3 × 10 / 1.21 = 24.793388...
  EXPECT_EQ(CalcularNetoRenglon(Importe(3), Importe(10), Importe(0), 21, 0), Importe(24.7934));
  EXPECT_EQ(CalcularNetoRenglon(Importe(0.5), Importe(0.0003), Importe(0), 0, 0), Importe(0.0002));  // tie, to even
  // A rate of -100 makes the divisor 1 - 1 = 0.
  EXPECT_THROW(CalcularNetoRenglon(Importe(1), Importe(10), Importe(0), -100, 0), EConvertError);
  // Prices now count as net, so the call below gives plain 2 × 100, with neither the 5 nor the 21%
  // applied.
  LocalPOS.bUsarPrecioNeto = true;
  EXPECT_EQ(CalcularNetoRenglon(Importe(2), Importe(100), Importe(5), 21, 0), Importe(200));
  Currency impuesto, base;
  // The base is 100 - 5 - 5 = 90, not multiplied by the quantity. The tax is 21% of it, 18.9, plus
  // 2 × 1.5 = 3 for the amount charged per unit.
  CalcularImpuestosRenglon(Importe(2), Importe(100), Importe(5), Importe(5), Importe(1.5), 21, 0, impuesto, base);
  EXPECT_EQ(base, Importe(90));
  EXPECT_EQ(impuesto, Importe(3 + 18.9));
  CalcularImpuestosRenglon(Importe(1), Importe(8.2645), Importe(0), Importe(0), Importe(0), 21, 0, impuesto, base);
  EXPECT_EQ(impuesto, Importe(1.7355));  // 1.735545 to four decimals
}

TEST_F(FormatosTablas, UnidadesMarcasYTipos) {
  CargarTablaUnidadesAFIP();
  // The old entry must disappear: loading replaces the list, whose first item is blank.
  std::vector<std::string> unidades = {"vieja"};
  CargarUnidadesDeMedida(unidades);
  ASSERT_EQ(unidades.size(), 18u);
  EXPECT_EQ(unidades.front(), "");
  EXPECT_EQ(unidades[1], "kilogramos");
  EXPECT_EQ(unidades.back(), "otras unidades");
  // The code isn't the position in the list, which has 18 entries while "packs" gives 96. Capitals
  // don't matter in "Kilogramos", and an unknown or empty name gives 0.
  struct Unidad {
    const char* nombre;
    int codigo;
  } codigos[] = {{"Kilogramos", 1}, {"METROS CÚBICOS", 4}, {"mm cúbicos", 16}, {"unidades", 7},
                 {"packs", 96},     {"desconocida", 0},    {"", 0}};
  for (const auto& c : codigos) EXPECT_EQ(CodigoUnidadDeMedida(c.nombre), c.codigo) << c.nombre;

  // Capitals matter here: "amex" and "AMEX" are separate keys with different names. A key that
  // isn't in the table comes back unchanged.
  struct Marca {
    const char *clave, *nombre;
  } marcas[] = {{"debvisa", "Visa Débito"}, {"VISA", "Visa"},  {"visa", "Visa"},       {"amex", "American Express"},
                {"AMEX", "Amex"},           {"pagofacil", "Pago Fácil"}, {"DEBIT", "Débito"},
                {"Visa", "Visa"},           {"xyz", "xyz"},   {"", ""}};
  for (const auto& c : marcas) EXPECT_EQ(NombreMarcaTarjeta(c.clave), c.nombre) << c.clave;

  EXPECT_FALSE(EsTipoTarjeta(tvVenta));
  EXPECT_TRUE(EsTipoTarjeta(tvNC));
  EXPECT_TRUE(EsTipoTarjeta(tvNCVenta));
  EXPECT_FALSE(EsTipoTarjeta(static_cast<TTipoVenta>(3)));
}

TEST_F(FormatosTablas, MesasYArchivoDeAsignacion) {
  // Neither -1 is a possible result below, so an output left unwritten would show.
  int32_t desde = -1, hasta = -1;
  LocalPOS.iCantidadDeMesas = 24;
  // While this is false the limits 5 and 9 are ignored and the tables run from 1 to the configured
  // count.
  LocalPOS.RangoDeMesas = false;
  LocalPOS.RangoDeMesasDesde = 5;
  LocalPOS.RangoDeMesasHasta = 9;
  ObtenerRangoDeMesas(desde, hasta);
  EXPECT_EQ(desde, 1);
  EXPECT_EQ(hasta, 24);
  LocalPOS.RangoDeMesas = true;
  ObtenerRangoDeMesas(desde, hasta);
  EXPECT_EQ(desde, 5);
  EXPECT_EQ(hasta, 9);
  LocalPOS.sDominio = "demo";
  // The parts are simply joined, so a slash before the file name has to come from
  // ObtenerDirectorioApp.
  EXPECT_EQ(ArchivoAsignarMesas(), ObtenerDirectorioApp() + "demo_asignarmesas.json");
}

TEST_F(FormatosTablas, BuscarValorEnArchivo) {
  const std::string ruta = CarpetaDePrueba() + "/padron.txt";
  // Mixes blanks around the separator, both kinds of line ending, a line without a separator and a
  // last line without a line feed.
  EscribirArchivo(ruta, "Juan Perez ; 20123456\r\nsin separador\nAna;30111222\r\nLuis;40999888");
  std::string clave = "x", valor = "y";
  EXPECT_TRUE(BuscarValorEnArchivo(ruta, "20123456", clave, valor));
  EXPECT_EQ(clave, "Juan Perez");
  EXPECT_EQ(valor, "20123456");
  EXPECT_TRUE(BuscarValorEnArchivo(ruta, "30111222", clave, valor));
  EXPECT_EQ(clave, "Ana");
  EXPECT_TRUE(BuscarValorEnArchivo(ruta, "40999888", clave, valor));  // last line without line feed
  EXPECT_EQ(clave, "Luis");
  EXPECT_FALSE(BuscarValorEnArchivo(ruta, "999", clave, valor));
  // A failed search still writes both outputs: the key of the last line read, and an empty value.
  EXPECT_EQ(clave, "Luis");  // the last line examined
  EXPECT_EQ(valor, "");

  // A line that straddles the 4096-byte blocks.
  std::string grande(4090, 'x');
  // The x's and the line feed take 4091 bytes, so "Maria" fills the first block and its ";" opens
  // the second.
  grande += "\nMaria;55;\nOtro;ABC";
  EscribirArchivo(ruta, grande);
  // The line is split at its first ";" and the rest, with the second one, belongs to the value.
  EXPECT_TRUE(BuscarValorEnArchivo(ruta, "55;", clave, valor));
  EXPECT_EQ(clave, "Maria");
  // Unlike EstaEnListaComas, the comparison respects capitals: "ABC" isn't "abc".
  EXPECT_FALSE(BuscarValorEnArchivo(ruta, "abc", clave, valor));

  EscribirArchivo(ruta, "");
  clave = "x";
  // An empty file has no line to match, not even for an empty value, and the key is cleared.
  EXPECT_FALSE(BuscarValorEnArchivo(ruta, "", clave, valor));
  EXPECT_EQ(clave, "");

  // A file that can't be read is an exception, kept apart from the false of a value not found; a
  // folder counts as unreadable too.
  EXPECT_THROW(BuscarValorEnArchivo(CarpetaDePrueba() + "/no-existe.txt", "1", clave, valor), Exception);
  EXPECT_THROW(BuscarValorEnArchivo(CarpetaDePrueba(), "1", clave, valor), Exception);
}
