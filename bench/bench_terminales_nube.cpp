// One status poll of the Payway and the Unicobros clients (the request
// with its headers, the connection grade, reading the answer into the
// payment record) against the tests' stand-in on the loopback, each beside
// the same run's bare request: one HTTP client, the same GET and headers,
// the body parsed as JSON. Both times and their ratios are printed at the
// end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/uContextoPOS.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "payments/upayway.h"
#include "payments/uUnicobros.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "support/TerminalesNubePrueba.h"

namespace {

struct Informe {
  double payway = 0, unicobros = 0, crudoPayway = 0, crudoUnicobros = 0;
  ~Informe() {
    if (payway > 0 && crudoPayway > 0)
      std::printf("\nestado Payway: %.3f ms, pedido directo %.3f ms, proporcion %.2f\n", payway * 1e3,
                  crudoPayway * 1e3, payway / crudoPayway);
    if (unicobros > 0 && crudoUnicobros > 0)
      std::printf("cupon Unicobros: %.3f ms, pedido directo %.3f ms, proporcion %.2f\n", unicobros * 1e3,
                  crudoUnicobros * 1e3, unicobros / crudoUnicobros);
  }
} informe;

// Both stand-ins, a token, payment 5001 and the operation of "REF-1".
struct Escenario {
  TerminalesNubePrueba payway{"payway"}, unicobros{"unicobros"};
  Escenario() {
    LocalPOS.URLPayway = payway.Base();
    LocalPOS.URLUnicobros = unicobros.Base();
    LocalPOS.PaywayTerminalID = "TERM-01";
    LocalPOS.PaywayCredenciales = "Q1JFREVOQ0lBTEVT";
    CuitComercioPayway = "20-12345678-9";
    TPayway::DialogoMostrado(true);
    TUnicobros::DialogoMostrado(true);
    TUnicobros::Credenciales("CLAVE", "TOKEN");
    TPayway::ObtenerAccessToken();
    bool incierto = false;
    TPayway::EnviarPago("CARD", 1, Currency::FromInt(100), "REF-1", incierto);
    std::string op, error;
    bool sin = false;
    TUnicobros::EnviarPago("URO:SN-1", "REF-1", op, error, sin, Currency::FromInt(100));
  }
};

Escenario& Datos() {
  static Escenario e;
  return e;
}

// Times `paso` over the run into `destino`. A pass that returns false (no
// answer, or not the one the stand-in gives) skips the benchmark with
// `fallo` and records no time: it would be the error path's.
template <typename F>
void Medir(benchmark::State& state, double& destino, const char* fallo, F paso) {
  Datos();
  size_t n = 0;
  const auto desde = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!paso()) {
      state.SkipWithError(fallo);
      return;
    }
    ++n;
  }
  if (n > 0) destino = std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count() / n;
}

void BM_EstadoPayway(benchmark::State& state) {
  Medir(state, informe.payway, "sin estado aprobado de Payway", [] {
    TResultMediosDePago r;
    Currency importe;
    std::string estado;
    return TPayway::ObtenerEstadoPago("5001", importe, estado, r);
  });
}

void BM_EstadoPaywayDirecto(benchmark::State& state) {
  Medir(state, informe.crudoPayway, "Payway no respondió 200", [] {
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    c.EstablecerCabecera("Accept", "application/json");
    c.EstablecerCabecera("Authorization", "Bearer " + TPayway::Token());
    c.Get(Datos().payway.Base() +
          "/v1/paystore_terminals/terminal_payments/payments/5001?subnet_acquirer_id=2&cuit_cuil=20-12345678-9");
    benchmark::DoNotOptimize(IntentarTextoAJson(c.Cuerpo()));
    return c.Estado() == 200;
  });
}

void BM_CuponUnicobros(benchmark::State& state) {
  Medir(state, informe.unicobros, "sin cupón aprobado de Unicobros", [] {
    TResultMediosDePago r;
    Currency importe;
    std::string estado, id;
    return TUnicobros::ObtenerCupon("REF-1", importe, estado, id, r);
  });
}

void BM_CuponUnicobrosDirecto(benchmark::State& state) {
  Medir(state, informe.crudoUnicobros, "Unicobros no respondió 200", [] {
    TClienteHttp c;
    c.EstablecerCabecera("x-api-key", "CLAVE");
    c.EstablecerCabecera("x-access-token", "TOKEN");
    c.EstablecerCabecera("Accept", "application/json");
    c.EstablecerCabecera("Content-Type", "application/json");
    c.Get(Datos().unicobros.Base() + "/2.0/transactions/coupons/REF-1");
    benchmark::DoNotOptimize(IntentarTextoAJson(c.Cuerpo()));
    return c.Estado() == 200;
  });
}

}  // namespace

BENCHMARK(BM_EstadoPayway)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstadoPaywayDirecto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CuponUnicobros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CuponUnicobrosDirecto)->Unit(benchmark::kMillisecond);
