// Stock recalculation over a company of 20,000 products and 200,000 document
// lines (stock movements, sale lines, sale stock lines and purchase lines),
// with and without the local indexes the synchronisation creates
// (CreaIndices). The full recalculation updates every product; the dated one
// first narrows them to the products moved since a recent moment.
//
// The database is built once per benchmark; each run puts every rStock back
// to -1 outside the timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "EmpresaBench.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConexion.h"
#include "data/uStock.h"

namespace {

constexpr int kProductos = 20000;
constexpr int kRenglones = 200000;
constexpr int kRenglonesPorDocumento = 10;

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// An ISO stamp `dias` days after 2025-01-01 (dias < 365), at noon.
std::string Estampa(int dias) {
  const TDateTime t = CodificarFechaHora(2025, 1, 1, 12) + dias;
  const PartesFecha p = DecodificarFechaHora(t);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT12:00:00.000Z", p.anio, p.mes, p.dia);
  return b;
}

class BaseStock : public EmpresaBench {
 public:
  explicit BaseStock(bool indices) {
    LocalPOS.IdDepositoActual = 1;
    Llenar(Handle());
    if (indices)
      for (const char* t : {"Productos", "MovStock", "MovStockItems", "Ventas", "VentasItems", "VentasStock",
                            "Compras", "ComprasItems", "Stockenfecha"})
        CreaIndices(t);
  }
  void Reiniciar() { Exec(ConexionGlobal->Handle(), "UPDATE Productos SET rStock=-1"); }

 private:
  // Products of type P (one in twenty of type S); snapshots for three
  // products in four at the start of February and for one in ten again at the
  // start of March; lines spread over the year, a tenth of them in December,
  // one document in twenty annulled.
  static void Llenar(sqlite3* db) {
    Exec(db,
         "CREATE TABLE Productos(id TEXT(36) PRIMARY KEY, sNombre TEXT(100), sTipoProducto TEXT(1), rStock REAL,"
         " bFavorito TEXT(1), idFamilia TEXT(36), sEan TEXT, sEan2 TEXT, sEan3 TEXT, sEan4 TEXT, sEan5 TEXT,"
         " sCodProducto TEXT, bActivo TEXT, insertedon TEXT, updatedon TEXT, DeletedOn TEXT);"
         "CREATE TABLE Stockenfecha(id INTEGER PRIMARY KEY, idEmpresa INTEGER, idDeposito INTEGER, idProducto TEXT,"
         " fStock TEXT, rStock REAL, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE MovStock(id TEXT PRIMARY KEY, bAplicado TEXT, bAnulado TEXT, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE MovStockItems(id INTEGER PRIMARY KEY, idMovStock TEXT, idDeposito INTEGER, idProducto TEXT,"
         " rCantidad REAL, iSumaResta INTEGER, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE Ventas(id TEXT PRIMARY KEY, bAnulado TEXT, idDeposito INTEGER, iAplicStock INTEGER,"
         " idTipoDoc INTEGER, idPV INTEGER, idNumDoc INTEGER, idCliente INTEGER, fCarga TEXT, idSucursal INTEGER,"
         " insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE VentasItems(id INTEGER PRIMARY KEY, idVenta TEXT, idProducto TEXT, rCantidad REAL,"
         " idTipoDoc INTEGER, idPV INTEGER, idNumDoc INTEGER, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE Ventasstock(id INTEGER PRIMARY KEY, idVenta TEXT, idProducto TEXT, rCantidad REAL,"
         " insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE Compras(id TEXT PRIMARY KEY, bAnulado TEXT, bAfectarStock TEXT, iAplicStock INTEGER,"
         " idSucursal INTEGER, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE ComprasItems(id INTEGER PRIMARY KEY, idCompra TEXT, idDeposito INTEGER, idProducto TEXT,"
         " rCantidad REAL, insertedon TEXT, updatedon TEXT);"
         "CREATE TABLE Parametros(id INTEGER PRIMARY KEY, fUltimoCalculodeStock TEXT, insertedon TEXT,"
         " updatedon TEXT);"
         "INSERT INTO Parametros(id) VALUES (1);");
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    const auto preparar = [&](const char* sql) {
      sqlite3_finalize(st);
      sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    };
    const auto texto = [&](int i, const std::string& v) { sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT); };
    const auto paso = [&] {
      sqlite3_step(st);
      sqlite3_reset(st);
    };

    preparar("INSERT INTO Productos(id, sNombre, sTipoProducto, rStock) VALUES (?, ?, ?, -1)");
    for (int i = 0; i < kProductos; ++i) {
      texto(1, "p" + std::to_string(i));
      texto(2, "Producto " + std::to_string(i));
      texto(3, i % 20 == 19 ? "S" : "P");
      paso();
    }
    preparar("INSERT INTO Stockenfecha(idEmpresa, idDeposito, idProducto, fStock, rStock) VALUES (1, 1, ?, ?, ?)");
    for (int i = 0; i < kProductos; ++i) {
      if (i % 4 != 3) {
        texto(1, "p" + std::to_string(i));
        texto(2, "2025-02-01T00:00:00.000Z");
        sqlite3_bind_double(st, 3, 100);
        paso();
      }
      if (i % 10 == 0) {
        texto(1, "p" + std::to_string(i));
        texto(2, "2025-03-01T00:00:00.000Z");
        sqlite3_bind_double(st, 3, 120);
        paso();
      }
    }

    // 40% movements, 40% sale lines, 10% sale stock lines, 10% purchases.
    const int documentos = kRenglones / kRenglonesPorDocumento;
    for (int d = 0; d < documentos; ++d) {
      const int dia = d % 11 == 0 ? 335 + d % 29 : d % 335;
      const std::string cuando = Estampa(dia);
      const std::string id = "d" + std::to_string(d);
      const char* anulado = d % 20 == 0 ? "T" : "F";
      const int clase = d % 10;  // 0-3 movement, 4-7 sale, 8 sale with stock lines, 9 purchase
      if (clase <= 3) {
        preparar("INSERT INTO MovStock VALUES (?, 'T', ?, ?, NULL)");
        texto(1, id), texto(2, anulado), texto(3, cuando), paso();
        preparar("INSERT INTO MovStockItems(idMovStock, idDeposito, idProducto, rCantidad, iSumaResta, insertedon)"
                 " VALUES (?, 1, ?, 1, 1, ?)");
      } else if (clase <= 8) {
        preparar("INSERT INTO Ventas(id, bAnulado, idDeposito, iAplicStock, insertedon) VALUES (?, ?, 1, -1, ?)");
        texto(1, id), texto(2, anulado), texto(3, cuando), paso();
        preparar(clase == 8 ? "INSERT INTO Ventasstock(idVenta, idProducto, rCantidad, insertedon) VALUES (?, ?, 1, ?)"
                            : "INSERT INTO VentasItems(idVenta, idProducto, rCantidad, insertedon) VALUES (?, ?, 1, ?)");
      } else {
        preparar("INSERT INTO Compras(id, bAnulado, bAfectarStock, iAplicStock, insertedon) VALUES (?, ?, 'T', 1, ?)");
        texto(1, id), texto(2, anulado), texto(3, cuando), paso();
        preparar("INSERT INTO ComprasItems(idCompra, idDeposito, idProducto, rCantidad, insertedon)"
                 " VALUES (?, 1, ?, 1, ?)");
      }
      for (int r = 0; r < kRenglonesPorDocumento; ++r) {
        texto(1, id);
        texto(2, "p" + std::to_string((d * 7 + r * 2003) % kProductos));
        texto(3, cuando);
        paso();
      }
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
  }
};

void BM_RecalculoCompleto(benchmark::State& state) {
  BaseStock base(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    base.Reiniciar();
    state.ResumeTiming();
    if (!ActualizarStockProductos("")) state.SkipWithError("el recalculo fallo");
  }
  state.counters["productos"] = kProductos;
  state.counters["renglones"] = kRenglones;
}
BENCHMARK(BM_RecalculoCompleto)->ArgName("indices")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

// From December 15th: about one document in twenty is newer.
void BM_RecalculoDesdeFecha(benchmark::State& state) {
  BaseStock base(state.range(0) != 0);
  const TDateTime desde = CodificarFechaHora(2025, 12, 15);
  for (auto _ : state) {
    state.PauseTiming();
    base.Reiniciar();
    state.ResumeTiming();
    if (!RecalcularStock(desde)) state.SkipWithError("el recalculo fallo");
  }
}
BENCHMARK(BM_RecalculoDesdeFecha)->ArgName("indices")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
