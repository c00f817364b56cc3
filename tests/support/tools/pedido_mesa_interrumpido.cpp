// Posts one table order of many lines to the local server's "pedidosmesas"
// running in this process, slowly, so that a test can kill the process with
// SIGKILL in the middle of the save's transaction and look at what the
// database kept.
//
//   pedido_mesa_interrumpido <database file> <table> <lines>
//
// The data folder and the database key come from the environment, as for
// the program (XDG_CONFIG_HOME); the order tables must exist. It prints
// "LISTO" before the request, "SENTENCIA <n>" before each statement of the
// transaction (then waits 20 ms) and "FIN <reply>" after it, then waits
// until it is killed.
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/uAutenticacionHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "restserver/uhttp.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "uso: %s <base> <mesa> <líneas>\n", argv[0]);
    return 2;
  }
  const int mesa = std::stoi(argv[2]), lineas = std::stoi(argv[3]);
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "empresa";
  LocalPOS.lastuser = "mozo@empresa";
  LocalPOS.idEmpresa = "E1";
  RegistrarRutasPedidos();
  // The first port from a pseudo-random start on which the server listens.
  for (int p = 20000 + getpid() % 20000; p < 65000; ++p) {
    auto s = std::make_unique<TTCPHttpDaemon>("/tmp/htdocs/", p, "127.0.0.1");
    for (int i = 0; i < 100 && !s->Activo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!s->Activo()) continue;
    const std::string token = GenerarCadenaAleatoria(32);
    RegistrarAuthToken(token, "V1", 3600000);
    ordered_json j;
    j["pedido"] = {{"id", "nuevo"}, {"imesa", std::to_string(mesa)}, {"iestado", 4}};
    j["items"] = ordered_json::array();
    for (int i = 1; i <= lineas; ++i)
      j["items"].push_back({{"id", "n" + std::to_string(i)}, {"idnumlinea", i}, {"idproducto", "prod-" + std::to_string(i)},
                            {"rcantidad", 1}, {"snombre", "Plato " + std::to_string(i)}});
    int n = 0;
    AntesDeEscribirPedido = [&n](const std::string&) {
      std::printf("SENTENCIA %d\n", ++n);
      std::fflush(stdout);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    std::printf("LISTO\n");
    std::fflush(stdout);
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    c.EstablecerCabecera("Authorization", "Bearer " + token);
    c.Post("http://127.0.0.1:" + std::to_string(p) + "/api/pedidosmesas", JsonATexto(j));
    std::printf("FIN %d\n%s\n", c.Estado(), c.Cuerpo().c_str());
    std::fflush(stdout);
    for (;;) pause();
  }
  return 4;
}
