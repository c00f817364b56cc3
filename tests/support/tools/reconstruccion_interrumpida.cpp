// Runs the rebuild of a local table in a company database, step by step, and
// stops for good after the step given, so that a test can kill it there with
// SIGKILL and look at what is left.
//
//   reconstruccion_interrumpida <database file> <step> [Clientes]
//
// By default the table is Ventas, rebuilt with its rows; with "Clientes" it
// is Clientes, rebuilt without them as the pass does for a downloaded table
// (only the rows still waiting for their upload come back).
//
// The data folder and the database key come from the environment, as for
// the program (XDG_CONFIG_HOME). The new table is built locally (an extra
// column, a new schema stamp), as the cloud model would. After each step the
// program prints "PASO <n>" (1 set aside, 2 created, 3 rows back, 4 done);
// at the step given it then waits until it is killed. Step 0 runs to the end
// and prints "FIN 1" or "FIN 0".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "sync/uSincronizacion.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "Clientes")) {
    std::fprintf(stderr, "uso: %s <base> <paso> [Clientes]\n", argv[0]);
    return 2;
  }
  const int parada = std::atoi(argv[2]);
  const bool clientes = argc == 4;
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "empresa";
  LocalPOS.lastuser = "cajero@empresa";

  TOpcionesReconstruccion opciones;
  opciones.Crear = [clientes](const std::string& tabla) {
    const std::string crear =
        clientes ? "CREATE TABLE Clientes (id TEXT(36) NOT NULL, sCodCliente TEXT(20), sRazonSocial TEXT(50), "
                   "sCUIT TEXT(13), InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24), PRIMARY KEY(id));\n"
                 : "CREATE TABLE Ventas (id TEXT(36) NOT NULL, idPV INTEGER, rTotal REAL, sCUFE TEXT(50), "
                   "InsertedOn TEXT(24), UpdatedOn TEXT(24), PRIMARY KEY(id));\n";
    std::string error;
    if (!EjecutarQuery(tabla,
                       crear + "UPDATE Modelos SET UltimaModificacionDDL='2024-06-01T00:00:00.000Z', "
                               "UltimaModificacionDML=NULL WHERE idTabla=:tabla;",
                       {{"tabla", TValor::Texto(tabla)}}, error))
      throw Exception(error);
  };
  opciones.AlPaso = [parada](TPasoReconstruccion paso) {
    const int n = static_cast<int>(paso);
    std::printf("PASO %d\n", n);
    std::fflush(stdout);
    if (n == parada)
      for (;;) pause();
  };
  const bool ok = ReconstruirTablaLocal(clientes ? "Clientes" : "Ventas", !clientes, opciones);
  std::printf("FIN %d\n", ok ? 1 : 0);
  std::fflush(stdout);
  return 0;
}
