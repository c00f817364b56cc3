// The order feeds: the first byte picks the web cart's order, its state
// change, or a PedidosYa order; each is stored in the company database in
// one transaction or refused with its reason, nothing half stored.
#include <cstddef>
#include <cstdint>
#include <string>

#include "BaseLocalFuzz.h"
#include "data/uRegistroGenerico.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "orders/uImportarPedidoWeb.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"

namespace {
// Filled once at start-up and kept for the whole run; the web cart case lends this same table to
// each import.
TkbmMemTable* productos = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepararBaseLocal();
  AjustesDePuntoDeVenta();
  LocalPOS.idEmpresa = "E1";
  LocalPOS.VersionDatos = 35;
  LocalPOS.iListaDePreciosOrder = 1;
  LocalPOS.RubroGenerico = "p1";
  // The tables the feeds write, as the order tests make them.
  std::string sql;
  // Each pointed-to function writes its CREATE TABLE statement into sql, which is run before the
  // next one overwrites it.
  for (auto crear : {&TPedidos::ObtenerSQLCreateTable, &TPedidositems::ObtenerSQLCreateTable,
                     &TPedidosstock::ObtenerSQLCreateTable}) {
    crear(sql);
    if (!EjecutarEnBase(sql)) std::abort();
  }
  // Order matters here: the ALTERs need the tables made just above, and the INSERT needs Clientes.
  // A statement that fails aborts the start.
  for (const char* s : {"ALTER TABLE Pedidos ADD COLUMN sReferencia TEXT(20)",
                        "ALTER TABLE PedidosItems ADD COLUMN iTag INTEGER",
                        "ALTER TABLE PedidosItems ADD COLUMN bEsAdicional TEXT(1)",
                        "ALTER TABLE PedidosItems ADD COLUMN sIDRenglonPadre TEXT(36)",
                        "CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, sRazonSocial TEXT, "
                        "bActivo TEXT, DeletedOn TEXT)",
                        "INSERT INTO Clientes VALUES ('cli-0', '0', 'Consumidor Final', 'T', NULL)"})
    if (!EjecutarEnBase(s)) std::abort();
  // Comes after the last ALTER, so that no table layout noted earlier outlives the added columns.
  OlvidarEstructurasLocales();
  productos = new TkbmMemTable();
  // Eighteen values over nine columns make two rows: p1, Pan at 100, and p2, Leche at 250.5. The
  // id p1 is also the RubroGenerico set above.
  if (!LlenarTabla(*productos,
                   {{"id", false}, {"sCodProducto", false}, {"sTipoProducto", false}, {"sNombre", false},
                    {"rPrecioU", true}, {"rPorcIVA", true}, {"rPorcDGR", true}, {"rCostoU", true},
                    {"idFamilia", false}},
                   {"p1", "1", "P", "Pan", "100", "21", "0", "50", "f1", "p2", "2", "P", "Leche", "250.5", "10.5",
                    "0", "120", "f1"},
                   2))
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  // Without a first byte there is no selector, and tamano - 1 would wrap round to a huge length.
  if (tamano == 0) return 0;
  const std::string texto(reinterpret_cast<const char*>(datos) + 1, tamano - 1);
  // Only Exception counts as a refusal; a throw of an unrelated type leaves the function and stops
  // the run.
  try {
    // A first byte of 7 gives 7 % 3 = 1, the state change.
    switch (datos[0] % 3) {
      case 0: {
        TListasPedidoWeb listas;
        listas.Productos = productos;
        (void)ImportarPedidoWeb(texto, listas);
        break;
      }
      case 1: (void)ActualizarEstadoPedidoWeb(texto); break;
      default: {
        std::string error;
        const auto orden = IntentarTextoAJson(texto, &error);
        // Text that is not JSON leaves orden empty, and the input ends there.
        if (orden) (void)ProcesarOrdenPedidosYa(*orden, "V1");
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
