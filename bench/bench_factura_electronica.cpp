// A paid checkout of 50 lines at an electronic-invoice point of sale: the
// e-invoice step with the CAE from the tax-authority stand-in on loopback
// (the request on the checkout's worker, no minimum wait) and the three
// saving steps; beside the same run's checkout alone (the saving steps of
// bench_cobro) plus three bare posts of the envelopes the request sends
// (FEDummy, FECompUltimoAutorizado, FECAESolicitar) to the same stand-in.
// Printing the voucher is not part of it. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CobroBench.h"
#include "checkout/uEnlacesCobro.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAfipThread.h"
#include "einvoice/uFacturaElectronicaVenta.h"
#include "platform/ClienteHttp.h"
#include "support/AfipPrueba.h"

namespace {

struct Informe {
  double conCAE = 0, solo = 0, postes = 0;
  ~Informe() {
    if (conCAE <= 0 || solo <= 0 || postes <= 0) return;
    std::printf(
        "\nventa de %d lineas con CAE: %.2f ms; cobro solo %.2f ms + tres envios %.2f ms = %.2f ms; "
        "proporcion %.2f\n",
        kLineas, conCAE * 1e3, solo * 1e3, postes * 1e3, (solo + postes) * 1e3, conCAE / (solo + postes));
  }
} informe;

// The stand-in, the point of sale at invoicing kind 3 with its key and
// certificate, and the checkout's e-invoice hooks as the shell installs them.
struct Afip {
  std::unique_ptr<AfipPrueba> servidor;
  std::vector<nlohmann::json> sobres;  // the three envelopes of one request
  Afip() {
    Escenario& d = Datos();
    servidor = std::make_unique<AfipPrueba>();
    LocalPOS.iTipoPV = 3;
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "1";
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    Ejecutar(d.empresa.Handle(), ("CREATE TABLE PuntosVenta (idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT);"
                                  "INSERT INTO PuntosVenta VALUES (1, '" +
                                  servidor->Llave() + "', '" + servidor->Certificado() + "');")
                                     .c_str());
    EnlacesCobro.SolicitarCAE = EjecutarTrabajoAfip;
    EnlacesCobro.DespuesDeAutorizar = DespuesDeAutorizarFE;
    // Two requests first: the login ticket (and the fortnight's CAEA) is
    // then in hand, as at a counter after its first sale, and the second
    // request's envelopes are kept for the bare posts.
    for (int i = 0; i < 2; ++i) {
      TCobrarVenta c;
      PrepararCobro(c, d, i);
      c.EsperaMinimaAfip = std::chrono::milliseconds(0);
      servidor->Limpiar();
      VerificarYHacerFacturaElectronica(c);
      if (c.ResultadoFE.CAE.empty()) throw std::runtime_error("el servidor de prueba no dio CAE");
    }
    for (const auto& p : servidor->Peticiones("wsfev1")) sobres.push_back(p);
    if (sobres.size() != 3) throw std::runtime_error("se esperaban tres envios al servicio");
  }
};

Afip& Servicio() {
  static Afip a;
  return a;
}

void BM_CobroConCAE(benchmark::State& state) {
  Escenario& d = Datos();
  Servicio();
  int numero = 1000;
  double segundos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCobrarVenta c;
    PrepararCobro(c, d, ++numero);
    c.EsperaMinimaAfip = std::chrono::milliseconds(0);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    VerificarYHacerFacturaElectronica(c);
    if (!c.ErrorFE.empty() || c.ResultadoFE.CAE.size() != 14) state.SkipWithError("sin CAE");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    segundos += GuardarComprobanteMedido(c);
  }
  if (state.iterations()) informe.conCAE = segundos / static_cast<double>(state.iterations());
}

void BM_CobroSolo(benchmark::State& state) {
  Escenario& d = Datos();
  Servicio();
  int numero = 100000;
  double segundos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCobrarVenta c;
    PrepararCobro(c, d, ++numero);
    state.ResumeTiming();
    segundos += GuardarComprobanteMedido(c);
  }
  if (state.iterations()) informe.solo = segundos / static_cast<double>(state.iterations());
}

// The three envelopes of one request, posted as they are, one connection each.
void BM_TresEnviosDirectos(benchmark::State& state) {
  Afip& a = Servicio();
  double segundos = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& p : a.sobres) {
      TClienteHttp http;
      http.EstablecerCabecera("Content-Type", p.at("content_type").get<std::string>());
      http.EstablecerCabecera("SOAPAction", p.at("soapaction").get<std::string>());
      http.Ejecutar("POST", a.servidor->Url(p.at("ruta").get<std::string>()), p.at("cuerpo").get<std::string>());
      if (http.Estado() != 200) state.SkipWithError("envio rechazado");
    }
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations()) informe.postes = segundos / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_CobroConCAE)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CobroSolo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TresEnviosDirectos)->Unit(benchmark::kMillisecond)->UseRealTime();
