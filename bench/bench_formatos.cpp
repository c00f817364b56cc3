// Money and SQL number texts, per call, each beside std::to_chars writing the
// same values into a std::string in the same binary.
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"

namespace {

// Prices, quantities and totals as a sale produces them.
const std::vector<double>& Valores() {
  static const std::vector<double> v = [] {
    // The seed is fixed, so every run formats the same 4096 values and results can be compared
    // between runs.
    std::mt19937_64 gen(42);
    // Hundredths from -50,000.00 to 5,000,000.00, so about one value in a hundred is negative and
    // the sign is formatted too.
    std::uniform_int_distribution<int64_t> centavos(-5000000, 500000000);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<double> r(4096);
    for (double& x : r) {
      const double c = static_cast<double>(centavos(gen)) / 100.0;
      switch (kind(gen)) {
        case 0: x = c; break;                 // a price
        case 1: x = c * 1.21; break;          // with VAT
        case 2: x = c / 3.0; break;           // a share
        default: x = c / 1000.0 * 0.375; break;  // a weighed quantity
      }
    }
    return r;
  }();
  return v;
}

const std::vector<Currency>& Importes() {
  static const std::vector<Currency> a = [] {
    std::vector<Currency> r;
    // Converted from the same doubles in the same order, so index i is the same amount in both
    // money benchmarks, and the conversion stays out of the timed loop.
    for (double x : Valores()) r.push_back(Currency::FromDouble(x));
    return r;
  }();
  return a;
}

std::string ToCharsFijo(double v, int decimales) {
  // The longest text these benchmarks ask for, 6050000.0000, takes 12 characters. to_chars writes
  // no terminator, so the length comes from r.ptr.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimales);
  return std::string(buf, r.ptr);
}

void BM_FormatearMonedaConMiles(benchmark::State& st) {
  // The separators are global and stay set after this benchmark ends.
  FormatoNumeros.SeparadorDecimal = ',';
  FormatoNumeros.SeparadorMiles = '.';
  const auto& a = Importes();
  size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(FormatearMonedaConMiles(a[i], 2));
    // The mask wraps 4095 + 1 to 0 without a division, which works only while the number of values
    // is a power of two.
    i = (i + 1) & (a.size() - 1);
  }
}
BENCHMARK(BM_FormatearMonedaConMiles);

void BM_Base_to_chars_moneda(benchmark::State& st) {
  const auto& v = Valores();
  size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(ToCharsFijo(v[i], 2));
    i = (i + 1) & (v.size() - 1);
  }
}
BENCHMARK(BM_Base_to_chars_moneda);

void BM_RealASQL(benchmark::State& st) {
  const auto& v = Valores();
  size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(RealASQL(v[i]));
    i = (i + 1) & (v.size() - 1);
  }
}
BENCHMARK(BM_RealASQL);

void BM_Base_to_chars_fixed4(benchmark::State& st) {
  const auto& v = Valores();
  size_t i = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(ToCharsFijo(v[i], 4));
    i = (i + 1) & (v.size() - 1);
  }
}
BENCHMARK(BM_Base_to_chars_fixed4);

}  // namespace
