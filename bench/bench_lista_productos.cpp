// The product list over 50,000 products: opening it (its query loaded into
// the result table), the in-memory search after a key, and the bulk change
// of 5,000 ticked rows under a local sync kind (one statement, the working
// copy following). Beside each, in the same run, the baseline on the same
// file with raw SQLite: the list SELECT prepared and stepped, a LIKE scan
// of the five searched columns, and one UPDATE of 5,000 bound ids in a
// transaction. Aim: at most 1.5 times the baseline. The price-list change
// of the same 5,000 products (one statement, then each row of a working copy
// with the main window's seven indexes), beside that UPDATE. The list
// opened with "Sin ventas en los últimos 30 días" over 300,000 sale lines,
// beside the list opened without it; the inventory app's products sold in
// the last month over the same lines, beside the catalogue read by name.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "catalogue/uListPrecios.h"
#include "catalogue/uListProductos.h"
#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Promociones.h"
#include "restserver/uRutasConfiguracionHTTP.h"

namespace {

constexpr int kProductos = 50000;
constexpr int kMarcados = 5000;
constexpr int kVentas = 60000, kLineasPorVenta = 5;

void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string texto = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(texto);
  }
}

std::string Id(int i) { return "p" + std::to_string(i); }

// The company with its products, built once for every benchmark.
struct Datos {
  EmpresaBench empresa;
  TkbmMemTable copia;
  Datos() {
    LocalPOS.lastuser = "bench@empresa";
    sqlite3* db = empresa.Handle();
    std::string sql;
    TProductos::ObtenerSQLCreateTable(sql);
    Ejecutar(db, sql);
    TFamilias::ObtenerSQLCreateTable(sql);
    Ejecutar(db, sql);
    TPromociones::ObtenerSQLCreateTable(sql);
    Ejecutar(db, sql);
    Ejecutar(db, "CREATE TABLE Modelos (idTabla TEXT, iTipoSincro INTEGER)");
    Ejecutar(db, "INSERT INTO Modelos VALUES ('Productos', 3)");
    Ejecutar(db, "INSERT INTO Familias (id, idEmpresa, sFamilia, bActivo) VALUES ('f1', 'e', 'Almacen', 'T'), "
                 "('f2', 'e', 'Bebidas', 'T')");
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Productos (id, idEmpresa, sCodProducto, sEAN, sEAN2, sNombre, rPrecioU, rCostoU, "
                       "rPorcIVA, bActivo, idFamilia, sTipoProducto, rStock, rStockMinimo, rTopeDescuento) "
                       "VALUES (?, 'e', ?, ?, '', ?, ?, ?, 21, 'T', ?, 'P', 1, 0, 100)",
                       -1, &st, nullptr);
    if (st == nullptr) throw std::runtime_error(sqlite3_errmsg(db));
    static const char* palabras[] = {"Yerba", "Azucar", "Cafe", "Galletitas", "Aceite", "Harina", "Arroz", "Fideos"};
    for (int i = 0; i < kProductos; ++i) {
      const std::string id = Id(i), codigo = std::to_string(i + 1), ean = "779" + std::to_string(100000000 + i),
                        nombre = std::string(palabras[i % 8]) + " marca " + std::to_string(i / 8);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, ean.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, nombre.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 5, 100 + i % 500);
      sqlite3_bind_double(st, 6, 60 + i % 300);
      sqlite3_bind_text(st, 7, i % 2 ? "f1" : "f2", -1, SQLITE_STATIC);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Ejecutar(db, "COMMIT");
    // Sales of the last 90 days, from the clock (the filter counts back from
    // now), each line of a product spread over the catalogue: the columns
    // the filter reads and the program's indexes on them.
    Ejecutar(db,
             "CREATE TABLE Ventas (id TEXT(36) PRIMARY KEY, fDocumento TEXT(36));"
             "CREATE TABLE VentasItems (id TEXT(36) PRIMARY KEY, idVenta TEXT(36), idProducto TEXT(36), "
             "InsertedOn TEXT);");
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* venta = nullptr;
    sqlite3_stmt* linea = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Ventas (id, fDocumento) VALUES (?, ?)", -1, &venta, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO VentasItems (id, idVenta, idProducto, InsertedOn) VALUES (?, ?, ?, ?)", -1,
                       &linea, nullptr);
    if (venta == nullptr || linea == nullptr) throw std::runtime_error(sqlite3_errmsg(db));
    const TDateTime ahora = Now();
    for (int v = 0; v < kVentas; ++v) {
      const std::string id = "v" + std::to_string(v), fecha = FechaAISO(ahora - 90.0 * v / kVentas);
      sqlite3_bind_text(venta, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(venta, 2, fecha.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(venta) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(venta);
      for (int l = 0; l < kLineasPorVenta; ++l) {
        const std::string idLinea = id + "-" + std::to_string(l),
                          producto = Id((v * 7919 + l * 104729) % kProductos);
        sqlite3_bind_text(linea, 1, idLinea.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(linea, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(linea, 3, producto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(linea, 4, fecha.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(linea) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(linea);
      }
    }
    sqlite3_finalize(venta);
    sqlite3_finalize(linea);
    Ejecutar(db, "COMMIT");
    Ejecutar(db,
             "CREATE INDEX idx_ventas_fdocumento ON Ventas (fDocumento);"
             "CREATE INDEX idx_ventasitems_idventa ON VentasItems (idVenta);"
             "CREATE INDEX idx_ventasitems_idproducto ON VentasItems (idProducto);"
             "CREATE INDEX idx_ventasitems_insertedon ON VentasItems (InsertedOn);");
    CargarQueryDesdeFS("SELECT * FROM Productos", copia);
  }
};

Datos& D() {
  static Datos d;
  return d;
}

TSentenciaSQL ConsultaLista() {
  return ConsultaListProductos(TFiltrosProductos{}, ColumnasDeCopia(D().copia), PorcentajeBulto());
}

std::vector<std::string> Marcados() {
  std::vector<std::string> ids;
  for (int i = 0; i < kMarcados; ++i) ids.push_back(Id(i * (kProductos / kMarcados)));
  return ids;
}

void BM_AbrirListaProductos(benchmark::State& state) {
  D();
  TkbmMemTable resultado;
  for (auto _ : state) {
    const TSentenciaSQL s = ConsultaLista();
    resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, resultado);
    benchmark::DoNotOptimize(resultado.RecordCount());
  }
}

// The list opened with "Sin ventas en los últimos 30 días": a third of the
// sales are that recent, so most products have one.
void BM_AbrirListaSinVentas(benchmark::State& state) {
  D();
  TFiltrosProductos filtros;
  filtros.DiasSinVentas = 30;
  TkbmMemTable resultado;
  for (auto _ : state) {
    const TSentenciaSQL s = ConsultaListProductos(filtros, ColumnasDeCopia(D().copia), PorcentajeBulto());
    resultado.Close();
    CargarQueryDesdeFS(s.Texto, s.Parametros, resultado);
    if (!resultado.Active() || resultado.RecordCount() == 0 || resultado.RecordCount() == kProductos) {
      state.SkipWithError("el filtro no dejó una parte de los productos");
      break;
    }
  }
  state.counters["productos"] = resultado.Active() ? resultado.RecordCount() : 0;
}

// The inventory app's products sold in the last month and not counted
// today (none counted), beside the whole catalogue read in the same order.
void CargarProductos(benchmark::State& state, const std::string& sql, const TParametrosSQL& parametros) {
  D();
  TkbmMemTable resultado;
  for (auto _ : state) {
    resultado.Close();
    CargarQueryDesdeFS(sql, parametros, resultado);
    if (!resultado.Active() || resultado.RecordCount() == 0) {
      state.SkipWithError("la consulta no dio productos");
      break;
    }
  }
  state.counters["productos"] = resultado.Active() ? resultado.RecordCount() : 0;
}
void BM_ProductosDelUltimoMes(benchmark::State& state) {
  CargarProductos(state, kSentenciaProductosUltimoMes, {TParametroSQL("contados", TValor::Texto("[]"))});
}
void BM_CatalogoPorNombre(benchmark::State& state) {
  CargarProductos(state, "SELECT * FROM Productos WHERE (DeletedOn IS NULL OR DeletedOn = '') ORDER BY sNombre", {});
}

void BM_SelectCrudo(benchmark::State& state) {
  sqlite3* db = D().empresa.Handle();
  const TSentenciaSQL s = ConsultaLista();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, s.Texto.c_str(), -1, &st, nullptr);
    int filas = 0;
    const int columnas = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < columnas; ++c)
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      ++filas;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(filas);
  }
}

void BM_BusquedaTrasTecla(benchmark::State& state) {
  D();
  TkbmMemTable resultado;
  const TSentenciaSQL s = ConsultaLista();
  CargarQueryDesdeFS(s.Texto, s.Parametros, resultado);
  const char* textos[] = {"yerba marca 12", "bebidas", "7791000123"};
  size_t i = 0;
  for (auto _ : state) {
    AplicarBusquedaProductos(resultado, textos[i++ % 3]);
    benchmark::DoNotOptimize(resultado.RecordCount());
  }
}

void BM_LikeCrudo(benchmark::State& state) {
  sqlite3* db = D().empresa.Handle();
  const char* textos[] = {"%yerba marca 12%", "%bebidas%", "%7791000123%"};
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT count(*) FROM Productos LEFT JOIN Familias ON Familias.id = Productos.idFamilia WHERE "
                     "CAST(Productos.sCodProducto AS TEXT) LIKE ?1 OR Productos.sEAN LIKE ?1 OR Productos.sEAN2 LIKE ?1 "
                     "OR Productos.sNombre LIKE ?1 OR Familias.sFamilia LIKE ?1",
                     -1, &st, nullptr);
  if (st == nullptr) throw std::runtime_error(sqlite3_errmsg(db));
  size_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(st, 1, textos[i++ % 3], -1, SQLITE_STATIC);
    sqlite3_step(st);
    benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BM_CambioMasivo(benchmark::State& state) {
  Datos& d = D();
  const std::vector<std::string> ids = Marcados();
  bool activo = false;
  for (auto _ : state) {
    const TResultadoCambio r =
        CambiarValoresProductos(TOpcionCambio::Activo, activo ? "T" : "F", ids, d.copia);
    activo = !activo;
    benchmark::DoNotOptimize(r.Cambiados);
  }
}

// The products loaded again with the indexes the main window keeps on its
// catalogue.
TkbmMemTable& CopiaConIndices() {
  static TkbmMemTable copia;
  if (!copia.Active()) {
    CargarQueryDesdeFS("SELECT * FROM Productos", copia);
    copia.AddIndex("ixdID", "id", ixPrimary);
    copia.AddIndex("ixsCodProducto", "sCodProducto");
    for (const char* ean : {"sEan", "sEan2", "sEan3", "sEan4", "sEan5"})
      if (copia.FindField(ean)) copia.AddIndex(std::string("ix") + ean, ean, ixCaseInsensitive);
  }
  return copia;
}

void BM_CambioDePrecios(benchmark::State& state) {
  D();
  TkbmMemTable& copia = CopiaConIndices();
  std::vector<TFilaCambioPrecio> filas;
  for (const std::string& id : Marcados()) filas.push_back({id, "Producto " + id, std::nullopt, 30.0, 60.0, 60.0});
  const TReglaPrecio regla;  // list 1 on the cost, the margin kept
  double precio = 100;
  for (auto _ : state) {
    for (TFilaCambioPrecio& f : filas) f.PrecioNuevo = precio;
    precio += 0.25;
    const TResultadoCambioPrecios r = CambiarPreciosProductos(copia, filas, regla);
    if (r.Cambiados != kMarcados) {
      state.SkipWithError(r.Errores.empty() ? "no se cambiaron todos los precios" : r.Errores.front().c_str());
      break;
    }
  }
}

void BM_UpdateCrudo(benchmark::State& state) {
  sqlite3* db = D().empresa.Handle();
  const std::vector<std::string> ids = Marcados();
  std::string sql = "UPDATE Productos SET bActivo = ?, UpdatedOn = NULL, fModificacion = ? WHERE id IN (?";
  for (size_t i = 1; i < ids.size(); ++i) sql += ",?";
  sql += ")";
  FalloSQLite fallo(db);
  bool activo = false;
  for (auto _ : state) {
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    fallo.Preparar(sql.c_str(), &st);
    sqlite3_bind_text(st, 1, activo ? "T" : "F", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "2026-01-01T00:00:00.000Z", -1, SQLITE_STATIC);
    for (size_t i = 0; i < ids.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i + 3), ids[i].c_str(), -1, SQLITE_STATIC);
    fallo.Comprobar(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    Ejecutar(db, "COMMIT");
    activo = !activo;
    // A prepare or a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
}

}  // namespace

BENCHMARK(BM_AbrirListaProductos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbrirListaSinVentas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProductosDelUltimoMes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogoPorNombre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectCrudo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusquedaTrasTecla)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeCrudo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CambioMasivo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CambioDePrecios)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateCrudo)->Unit(benchmark::kMillisecond);
