// Saves one counter order of many lines (header and lines in one
// transaction) into a company database, slowly, so that a test can kill it
// with SIGKILL in the middle of the save and look at what the database kept.
//
//   pedido_interrumpido <database file> <lines>
//
// The data folder and the database key come from the environment, as for
// the program (XDG_CONFIG_HOME); the order tables must exist. It prints
// "LISTO" before the save, "SENTENCIA <n>" before each statement of the
// transaction (then waits 20 ms) and "FIN <1|0>" after it, then waits until
// it is killed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "orders/uPedidosVenta.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uVentaEnCurso.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s <base> <líneas>\n", argv[0]);
    return 2;
  }
  const int lineas = std::stoi(argv[2]);
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "empresa";
  LocalPOS.lastuser = "cajero@empresa";
  LocalPOS.idEmpresa = "E1";
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.bAgruparProductosIdenticos = true;
  EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };

  TkbmMemTable productos, renglones;
  for (const char* c : {"id", "sCodProducto", "sNombre", "sTipoProducto", "bActivo", "bEsFraccionado"})
    productos.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : {"rPrecioU", "rStock", "rPorcIVA", "rPorcDGR"}) productos.AddFieldDef(c, TFieldType::ftFloat);
  productos.CreateTable();
  productos.Open();
  DefinirRenglonesEnMemoria(renglones);
  TVentaEnCurso venta(productos, renglones);
  for (int i = 1; i <= lineas; ++i) {
    productos.Append();
    productos.FieldByName("id").SetAsString("prod-" + std::to_string(i));
    productos.FieldByName("sCodProducto").SetAsString(std::to_string(i));
    productos.FieldByName("sNombre").SetAsString("Plato " + std::to_string(i));
    productos.FieldByName("sTipoProducto").SetAsString("P");
    productos.FieldByName("bActivo").SetAsString("T");
    productos.FieldByName("bEsFraccionado").SetAsString("F");
    productos.FieldByName("rPrecioU").SetAsFloat(10 + i);
    productos.FieldByName("rStock").SetAsFloat(100);
    productos.FieldByName("rPorcIVA").SetAsFloat(21);
    productos.FieldByName("rPorcDGR").SetAsFloat(0);
    productos.Post();
    venta.AgregarProducto(false);
  }
  int n = 0;
  AntesDeEscribirPedido = [&n](const std::string&) {
    std::printf("SENTENCIA %d\n", ++n);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  std::printf("LISTO\n");
  std::fflush(stdout);
  TVentaPedido v(venta);
  const bool ok = GuardarPedidoGeneral(v, 0, "");
  std::printf("FIN %d\n", ok ? 1 : 0);
  std::fflush(stdout);
  for (;;) pause();
}
