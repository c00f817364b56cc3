// Charges the stored order of a table through the local server's
// "cobrar-mesa" (two cash payments) running in this process, slowly, so that
// a test can kill the process with SIGKILL in the middle of the checkout's
// transaction and look at what the database kept.
//
//   cobro_mesa_interrumpido <database file> <table> <total>
//
// The data folder and the database key come from the environment, as for
// the program (XDG_CONFIG_HOME); the sale, order and cash tables must exist
// with an open cash box of point of sale 3. It prints "LISTO" before the
// request, "SENTENCIA <n>" before each statement of the transaction (then
// waits 20 ms) and "FIN <status>" with the reply after it, then waits until
// it is killed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/uRutasCobroHTTP.h"
#include "restserver/uhttp.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "uso: %s <base> <mesa> <total>\n", argv[0]);
    return 2;
  }
  const int mesa = std::stoi(argv[2]);
  const double total = std::stod(argv[3]);
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "empresa";
  LocalPOS.lastuser = "cajero@empresa";
  LocalPOS.idEmpresa = "E1";
  LocalPOS.IdPVActual = 3;
  LocalPOS.idSucursal = "2";
  LocalPOS.idDeposito = "5";
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.VendedorEmparejamientoLAN = "mozo";
  LocalPOS.CodigoEmparejamientoLAN = "9999";
  RegistrarRutasCobro();
  for (int p = 20000 + getpid() % 20000; p < 65000; ++p) {
    auto s = std::make_unique<TTCPHttpDaemon>("/tmp/htdocs/", p, "127.0.0.1");
    for (int i = 0; i < 100 && !s->Activo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!s->Activo()) continue;
    ordered_json j;
    j["mesa"] = mesa;
    j["total"] = total;
    j["param_idvendedor"] = "mozo";
    j["param_codigo"] = "9999";
    j["pagos_detalle"] = ordered_json::array({{{"metodo", "efectivo"}, {"monto", total / 2}},
                                              {{"metodo", "tarjeta"}, {"monto", total / 2}}});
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
    c.Post("http://127.0.0.1:" + std::to_string(p) + "/api/cobrar-mesa", JsonATexto(j));
    std::printf("FIN %d\n%s\n", c.Estado(), c.Cuerpo().c_str());
    std::fflush(stdout);
    for (;;) pause();
  }
  return 4;
}
