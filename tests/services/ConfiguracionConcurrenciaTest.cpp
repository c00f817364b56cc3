// The settings are reloaded while the background workers read them: the
// favicon loader (service address, user-agent text, company domain), the
// file cache (company domain) and the price checker (port and address). Each
// worker must read a whole value of one load or the other; under
// ThreadSanitizer (make tsan) a read outside the lock that the reload holds
// is reported as a race and fails the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "platform/ClienteHttp.h"
#include "services/uArchivosThread.h"
#include "services/uFaviconThread.h"
#include "services/uVerificadorPrecios.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::ordered_json;

class ConfiguracionConcurrencia : public BaseLocalPrueba {
 protected:
  void TearDown() override {
    LocalPOS = TrecPOS{};
    BaseLocalPrueba::TearDown();
  }
};

TEST_F(ConfiguracionConcurrencia, LosTrabajadoresLeenValoresEnterosDuranteLaRecarga) {
  ServidorDePrueba servidor({"python3", KESTROVA_TEST_SUPPORT_DIR "/../services/servidor_archivos.py", "--puerto", "0"});
  const std::string base = "http://127.0.0.1:" + std::to_string(servidor.Puerto());
  int puertos[2] = {PuertoLibre(), 0};
  do puertos[1] = PuertoLibre();
  while (puertos[1] == puertos[0]);
  const std::string agentes[2] = {std::string(40, 'a'), std::string(300, 'b')};
  const std::string dominios[2] = {"empresa", "otra"};

  // Load i of the two: every setting the workers read differs between them
  // (the two service addresses are the same host, with and without "/").
  const auto recargar = [&](int i) {
    ordered_json perfil;
    perfil["URLServicioFavicon"] = i ? base + "/" : base;
    perfil["PuertoVerificadorPrecios"] = std::to_string(puertos[i]);
    perfil["DireccionVerificadorPrecios"] = i ? "127.0.0.1" : "127.0.0.2";  // both loopback
    EscribirArchivo(ObtenerDirectorioApp() + "config.json", ordered_json{{CuentaActual.Get(), perfil}}.dump());
    LeerConfiguracion();
    // The company loader replaces the domain under its lock; the start-up
    // sets the user-agent text.
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      LocalPOS.sDominio = dominios[i];
    }
    LocalPOS.AgenteDeUsuario = agentes[i];
  };
  recargar(0);

  std::atomic<bool> terminaron{false};
  std::atomic<int> recargas{0};
  std::thread recargador([&] {
    for (int i = 1; !terminaron.load() || recargas.load() < 2; ++i) {
      recargar(i % 2);
      ++recargas;
    }
  });

  // Each round runs the three workers at once, against the reloads. They are
  // created here, on the test's main thread, as the main window creates them.
  constexpr int kVueltas = 6;
  std::vector<int> escuchados;
  for (int i = 0; i < kVueltas; ++i) {
    TFaviconThread favicon;
    favicon.FreeOnTerminate = false;
    favicon.URL = "https://sitio" + std::to_string(i) + ".com";
    TArchivosThread archivos;
    archivos.FreeOnTerminate = false;
    TVerificadorPrecioTCP precios(true);
    precios.FreeOnTerminate = false;
    favicon.Start();
    archivos.Start();
    precios.Start();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (precios.PuertoEscuchado() == 0 && !precios.Finished() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    escuchados.push_back(precios.PuertoEscuchado());
    favicon.WaitFor();
    archivos.WaitFor();
    EXPECT_EQ(favicon.FatalException(), nullptr);
    EXPECT_EQ(archivos.FatalException(), nullptr);
  }
  terminaron = true;
  recargador.join();

  // The price checker listened on the port of one load or the other.
  for (int p : escuchados) EXPECT_TRUE(p == puertos[0] || p == puertos[1]) << p;
  // Every icon was asked of the service, with a whole user-agent text.
  TClienteHttp c;
  c.Get(base + "/__peticiones");
  const ordered_json peticiones = ordered_json::parse(c.Cuerpo());
  ASSERT_EQ(peticiones.size(), static_cast<size_t>(kVueltas));
  for (const auto& p : peticiones) {
    const std::string agente = p["agente"];
    EXPECT_TRUE(agente == agentes[0] || agente == agentes[1]) << agente;
  }
}

}  // namespace
