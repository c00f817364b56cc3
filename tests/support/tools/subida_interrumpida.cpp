// Runs one upload pass of the pending rows of the tables named (Ventas and
// then Registro when none is) against the cloud stand-in, so that a test can
// kill it with SIGKILL at any point of the pass and start it again.
//
//   subida_interrumpida <database file> <API base URL> [table ...]
//
// The data folder and the database key come from the environment, as for
// the program (XDG_CONFIG_HOME). It logs in as the stand-in's demo operator.
// It prints "LISTO" before the pass and "FIN 1" (or "FIN 0" when a table
// broke off) after it, then waits until it is killed.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "data/api/uSubirPendientes.h"
#include "data/uConexion.h"
#include "data/uInicioDatos.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s <base> <url de la api> [tabla ...]\n", argv[0]);
    return 2;
  }
  std::vector<std::string> tablas(argv + 3, argv + argc);
  if (tablas.empty()) tablas = {"Ventas", "Registro"};
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "empresa";
  LocalPOS.URLApi = argv[2];
  LocalPOS.lastuser = "admin@demo";
  LocalPOS.lastpass = "admin";
  LocalPOS.SesionOnline = true;
  EnlacesCore.EscritorRegistro = EscribirFilaRegistro;

  std::printf("LISTO\n");
  std::fflush(stdout);
  bool ok = true;
  for (const auto& tabla : tablas) ok = ok && CargarTablaEnApi(tabla);
  std::printf("FIN %d\n", ok ? 1 : 0);
  std::fflush(stdout);
  for (;;) pause();
}
