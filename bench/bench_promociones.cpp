// The whole promotions pass (AplicarPromociones) on a 200-line sale with 50
// active promotions of mixed kinds (per product, family, bulk, buy N get M,
// A plus B, quantity tiers, fixed, cheapest, bulk quantity, payment medium
// and sale amount), per pass; beside the line change of the sale lines (a
// quantity changed, then CalcularTotales) on the same run.
//
// The last benchmark prints both per-operation times and their ratio
// (counters "pasada_ns", "cambio_ns", "razon"); the aim is a pass within 10
// line changes.
//
// BM_PasadaDeLaPantalla is the pass as the sale screen runs it
// (TPromocionesVenta over a sale in progress of 200 lines entered by
// barcode, the 50 promotions in an in-memory table as the main window
// keeps them): what the cashier waits for after each change.
// BM_PasadaDeLaPantallaSinPagos is the same pass while the sale is being
// entered, with no payment line yet: kind 0 then asks the company database
// whether a ".txt" customer type has a customer promotion.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CatalogoBench.h"
#include "EmpresaBench.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uPromociones.h"
#include "promotions/uPromocionesVenta.h"
#include "sale/uClienteVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "support/PromocionesVariadas.h"

namespace {

constexpr int kRenglones = 200;
constexpr int kPromociones = 50;
constexpr int kFamilias = 10;

double gPasadaNs = 0;
double gCambioNs = 0;
double gPantallaNs = 0;
double gPantallaSinPagosNs = 0;
double gPantallaCatalogoNs = 0;
using Reloj = std::chrono::steady_clock;

struct Venta {
  TkbmMemTable tabla;
  std::vector<std::unique_ptr<TRengVentas>> lineas;
  std::unordered_map<std::string, TRengVentas*> porNombre;

  Venta() {
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.VersionDatos = 30;
    LocalPOS.bUsarPrecioNeto = false;
    DefinirRenglonesEnMemoria(tabla);
    for (int id = 1; id <= kRenglones; ++id) {
      const std::string familia = "fam-" + std::to_string(id % kFamilias);
      tabla.Append();
      tabla.FieldByName("idRenglon").SetAsFloat(id);
      tabla.FieldByName("idProducto").SetAsString("prod-" + std::to_string(id));
      tabla.FieldByName("idFamilia").SetAsString(familia);
      tabla.FieldByName("sPromocion").SetAsString(id % 7 == 0 ? "verano" : "");
      tabla.FieldByName("sTipoProducto").SetAsString("P");
      tabla.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
      tabla.FieldByName("rCantidad").SetAsFloat(1 + id % 12);
      tabla.FieldByName("rPrecioU").SetAsFloat(100 + id * 3.25);
      tabla.FieldByName("rPorcIVA").SetAsFloat(id % 3 == 0 ? 10.5 : 21);
      tabla.FieldByName("rStock").SetAsFloat(50);
      tabla.Post();
      lineas.push_back(std::make_unique<TRengVentas>(tabla, true, true, true, true));
      TRengVentas& r = *lineas.back();
      r.RecordCurrent = id;
      r.idProducto = "prod-" + std::to_string(id);
      r.sFamilia = familia;
      r.sPromocion = id % 7 == 0 ? "verano" : "";
      r.TopeDescuentoPromociones = Currency::FromInt(100);
      r.UnidadesPorBulto = Currency::FromInt(id % 4 == 0 ? 6 : 0);
      r.Recalcular();
      porNombre["RengVentas" + std::to_string(id)] = &r;
    }
  }
};

void Promociones(TTablaPromociones& t) {
  // Valid all day long: the time of day of both ends is the promotion's
  // daily window.
  const auto [desde, hasta] = VigenciaDeTodoElDia();
  for (int i = 0; i < kPromociones; ++i) {
    TPromocion p;
    p.id = "promo-" + std::to_string(i);
    p.sDescripcion = "Promoción " + std::to_string(i);
    p.sLeyendaTicket = "PROMO " + std::to_string(i);
    p.fVigenciaDesde = desde;
    p.fVigenciaHasta = hasta;
    p.bActivo = "T";
    p.bDias.fill("T");
    const int tipos[] = {3, 3, 4, 4, 5, 6, 6, 7, 8, 9, 1, 2};
    p.iTipo = tipos[i % 12];
    const std::string producto = "prod-" + std::to_string(1 + (i * 37) % kRenglones);
    const std::string familia = "fam-" + std::to_string(i % kFamilias);
    CondicionesVariadas(p, i, producto, familia, 1000, 2);
    t.Filas.push_back(p);
  }
}

// The lines that ended the last pass with a promotion, as a counter: a
// pass that applies none measures nothing of the kinds.
template <typename Lineas>
void ContarPromocionadas(benchmark::State& state, const Lineas& lineas) {
  int n = 0;
  for (const auto& r : lineas)
    if (!r->idPromocion().empty()) ++n;
  state.counters["con_promocion"] = n;
  if (n == 0) state.SkipWithError("ninguna promoción quedó aplicada");
}

void BM_PasadaDePromociones(benchmark::State& state) {
  Venta v;
  TTablaPromociones promos;
  Promociones(promos);
  TContextoPromociones ctx;
  ctx.Cliente = TClientePromociones{"cli-1", std::string("tipo-1"), "Consumidor Final"};
  ctx.AgruparIdenticos = false;
  ctx.VersionDatos = 30;
  // A payment line: kind 0 is decided without the database count.
  ctx.Pagos = {{"efectivo", Currency::FromInt(1)}};
  ctx.BuscarRenglon = [&](const std::string& n) -> TRengVentas* {
    auto it = v.porNombre.find(n);
    return it == v.porNombre.end() ? nullptr : it->second;
  };
  // The sale's lines never change here.
  ctx.VersionRenglones = [] { return uint64_t{1}; };
  ctx.BuscarProducto = [&](const std::string& id, std::string& familia, std::string& promo) {
    const int n = std::stoi(id.substr(5));
    familia = "fam-" + std::to_string(n % kFamilias);
    promo = n % 7 == 0 ? "verano" : "";
    return true;
  };
  TMotorPromociones motor(promos, v.tabla, ctx);
  const auto inicio = Reloj::now();
  for (auto _ : state) {
    motor.AplicarPromociones();
    benchmark::DoNotOptimize(motor.TotalVenta);
  }
  gPasadaNs =
      std::chrono::duration<double, std::nano>(Reloj::now() - inicio).count() / static_cast<double>(state.iterations());
  ContarPromocionadas(state, v.lineas);
}
BENCHMARK(BM_PasadaDePromociones)->Unit(benchmark::kMicrosecond);

void BM_CambioEnVentaDe200Renglones(benchmark::State& state) {
  Venta v;
  TTotalesVenta totales;
  int i = 0;
  const auto inicio = Reloj::now();
  for (auto _ : state) {
    TRengVentas& r = *v.lineas[static_cast<size_t>(i % kRenglones)];
    r.SetQuantity(r.Quantity() + Currency::FromInt(1));
    totales.CalcularTotales(v.tabla, TTipoVenta::tvVenta, "Responsable Inscripto");
    benchmark::DoNotOptimize(totales.TotalVenta);
    ++i;
  }
  gCambioNs =
      std::chrono::duration<double, std::nano>(Reloj::now() - inicio).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CambioEnVentaDe200Renglones);

// The promotion rows of Promociones(), as the main window's in-memory copy
// of the local table holds them.
void TablaDePromociones(TkbmMemTable& t) {
  TTablaPromociones filas;
  Promociones(filas);
  const TFieldType T = TFieldType::ftString, I = TFieldType::ftInteger, R = TFieldType::ftFloat;
  static const char* const kDias[7] = {"bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado"};
  for (const char* c : {"id", "sDescripcion", "sLeyendaTicket", "fVigenciaDesde", "fVigenciaHasta", "DeletedOn",
                        "bActivo", "Cond1idRef", "Cond2idRef", "sPromocion", "bAplicaSobreElPrecio", "sMediosPago"})
    t.AddFieldDef(c, T, 100);
  for (const char* d : kDias) t.AddFieldDef(d, T, 1);
  for (const char* c : {"iTipo", "Cond1iTipoRef", "Cond2iTipoRef", "idSucursal", "iListaDePrecios"}) t.AddFieldDef(c, I);
  for (const char* c :
       {"Cond1rCantidad", "Cond1rMonto", "Cond2rCantidad", "Bonif1rCantidad", "Bonif1rMonto", "Bonif1rPorcentaje"})
    t.AddFieldDef(c, R);
  t.CreateTable();
  t.Open();
  auto texto = [&](const char* c, const std::optional<std::string>& v) {
    if (v) t.FieldByName(c).SetAsString(*v);
  };
  auto entero = [&](const char* c, const std::optional<int>& v) {
    if (v) t.FieldByName(c).SetAsInteger(*v);
  };
  auto importe = [&](const char* c, const std::optional<Currency>& v) {
    if (v) t.FieldByName(c).SetAsCurrency(*v);
  };
  for (const TPromocion& p : filas.Filas) {
    t.Append();
    texto("id", p.id);
    texto("sDescripcion", p.sDescripcion);
    texto("sLeyendaTicket", p.sLeyendaTicket);
    texto("fVigenciaDesde", p.fVigenciaDesde);
    texto("fVigenciaHasta", p.fVigenciaHasta);
    texto("bActivo", p.bActivo);
    for (int i = 0; i < 7; ++i) texto(kDias[i], p.bDias[static_cast<size_t>(i)]);
    texto("Cond1idRef", p.Cond1idRef);
    texto("Cond2idRef", p.Cond2idRef);
    texto("sPromocion", p.sPromocion);
    texto("bAplicaSobreElPrecio", p.bAplicaSobreElPrecio);
    texto("sMediosPago", p.sMediosPago);
    entero("iTipo", p.iTipo);
    entero("Cond1iTipoRef", p.Cond1iTipoRef);
    entero("Cond2iTipoRef", p.Cond2iTipoRef);
    importe("Cond1rCantidad", p.Cond1rCantidad);
    importe("Cond1rMonto", p.Cond1rMonto);
    importe("Cond2rCantidad", p.Cond2rCantidad);
    importe("Bonif1rCantidad", p.Bonif1rCantidad);
    importe("Bonif1rMonto", p.Bonif1rMonto);
    importe("Bonif1rPorcentaje", p.Bonif1rPorcentaje);
    t.Post();
  }
}

// `conPago`: a payment line on the collection screen, as in the engine's
// pass above, so kind 0 is decided without the local database's count;
// without it (a sale being entered) the pass asks the company database,
// which then holds the promotions and customer types. `catalogo`: the
// products of the main window; beyond the sale's 200 they are others, the
// sale's spread evenly among them (product k at row k * catalogo / 200).
void PasadaDeLaPantalla(benchmark::State& state, bool conPago, int catalogo = kRenglones) {
  std::optional<EmpresaBench> empresa;
  if (!conPago) {
    empresa.emplace();
    sqlite3* db = empresa->Handle();
    std::string sql =
        "CREATE TABLE Promociones (id TEXT PRIMARY KEY, iTipo INTEGER, bActivo TEXT, DeletedOn TEXT, Cond1idRef TEXT);"
        "CREATE TABLE TiposCliente (id TEXT PRIMARY KEY, sTipoCliente TEXT);"
        "INSERT INTO TiposCliente VALUES ('tipo-1', 'Mayorista'), ('tipo-2', 'socios.txt');";
    for (int i = 0; i < kPromociones; ++i)
      sql += "INSERT INTO Promociones VALUES ('promo-" + std::to_string(i) + "', " + std::to_string(i % 10) +
             ", 'T', NULL, 'tipo-1');";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      return;
    }
  }
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.CodeBarIncio = "20";
  LocalPOS.sPais = "Argentina";
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.VersionDatos = 30;
  LocalPOS.bUsarPrecioNeto = false;
  LocalPOS.UsarSonidos = false;
  LocalPOS.UsarBalanza = false;
  LocalPOS.bAgruparProductosIdenticos = true;
  LocalPOS.rTopeDescuento = 100;
  EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };
  TkbmMemTable productos;
  const int paso = catalogo / kRenglones;
  CatalogoBench(
      productos, 1, catalogo, {"idFamilia", "sPromocion"}, {"rTopeDescuento"},
      [](TkbmMemTable& p, int id) {
        p.FieldByName("idFamilia").SetAsString("fam-" + std::to_string(id % kFamilias));
        if (id % 7 == 0) p.FieldByName("sPromocion").SetAsString("verano");
        p.FieldByName("rPrecioU").SetAsFloat(100 + id * 3.25);
        p.FieldByName("rPorcIVA").SetAsFloat(id % 3 == 0 ? 10.5 : 21);
        p.FieldByName("rTopeDescuento").SetAsFloat(100);
      },
      [paso](int fila) { return fila % paso == 0 ? fila / paso : kRenglones + fila - fila / paso; });
  TkbmMemTable renglones, promociones, clientes;
  DefinirRenglonesEnMemoria(renglones);
  TablaDePromociones(promociones);
  clientes.AddFieldDef("id", TFieldType::ftString, 36);
  clientes.AddFieldDef("idTipoCliente", TFieldType::ftString, 36);
  clientes.AddFieldDef("sCondicionIVA", TFieldType::ftString, 30);
  clientes.CreateTable();
  clientes.Open();
  clientes.AppendRecord({TValor::Texto("cli-1"), TValor::Texto("tipo-1"), TValor::Texto("Consumidor Final")});
  TVentaEnCurso venta(productos, renglones);
  venta.SumarEliminadaEnCaja = nullptr;
  for (int id = 1; id <= kRenglones; ++id) {
    venta.ProcesarEnter(EanBench(id));
    if (TRengVentas* r = venta.BuscarRenglon("RengVentasprod" + std::to_string(id)))
      r->SetQuantity(Currency::FromInt(1 + id % 12));
  }
  if (venta.CantidadRenglones() != kRenglones) state.SkipWithError("la venta no llegó a 200 renglones");
  // A payment line on the collection screen, as in the engine's pass above:
  // kind 0 is decided without the database count (there is no database).
  ListaTarjetas.clear();
  if (conPago) {
    TTarjetas& pago = AgregarTarjeta();
    pago.Tipo = "efectivo";
    pago.Total = Currency::FromInt(1);
  }
  // The customer's hooks as the window installs them: every line
  // calculation asks whether the customer is "No Categorizado".
  TClienteVenta cliente(clientes, venta);
  EnlacesVenta.CondicionIVAClienteActual = [&] { return cliente.CondicionIVA(); };
  EnlacesVenta.ClienteNoCategorizado = [&] { return cliente.EsNoCategorizado(); };
  TPromocionesVenta enlace(venta, &promociones, &clientes);
  enlace.AplicarPromociones();
  const auto inicio = Reloj::now();
  for (auto _ : state) {
    enlace.AplicarPromociones();
    benchmark::DoNotOptimize(enlace.Motor().TotalVenta);
  }
  (catalogo != kRenglones ? gPantallaCatalogoNs : conPago ? gPantallaNs : gPantallaSinPagosNs) =
      std::chrono::duration<double, std::nano>(Reloj::now() - inicio).count() / static_cast<double>(state.iterations());
  ContarPromocionadas(state, venta.Renglones());
  ListaTarjetas.clear();
  EnlacesVenta = {};
}
void BM_PasadaDeLaPantalla(benchmark::State& state) { PasadaDeLaPantalla(state, true); }
BENCHMARK(BM_PasadaDeLaPantalla)->Unit(benchmark::kMicrosecond);
void BM_PasadaDeLaPantallaSinPagos(benchmark::State& state) { PasadaDeLaPantalla(state, false); }
BENCHMARK(BM_PasadaDeLaPantallaSinPagos)->Unit(benchmark::kMicrosecond);
// The same pass with a shop's catalog of 50,000 products in the main window.
void BM_PasadaDeLaPantallaConCatalogoGrande(benchmark::State& state) { PasadaDeLaPantalla(state, true, 50000); }
BENCHMARK(BM_PasadaDeLaPantallaConCatalogoGrande)->Unit(benchmark::kMicrosecond);

// Runs after the ones above (benchmarks run in registration order).
void BM_Razon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gPasadaNs);
  state.counters["pasada_ns"] = gPasadaNs;
  state.counters["cambio_ns"] = gCambioNs;
  const double razon = gCambioNs > 0 ? gPasadaNs / gCambioNs : 0;
  state.counters["razon"] = razon;
  state.counters["pantalla_ns"] = gPantallaNs;
  std::printf(
      "Pasada de promociones en una venta de %d renglones con %d promociones: %.0f ns; cambio de un "
      "renglón: %.0f ns; razón %.1f (objetivo: 10 o menos)\n",
      kRenglones, kPromociones, gPasadaNs, gCambioNs, razon);
  std::printf("Pasada de la pantalla de venta (la misma venta y las mismas promociones): %.0f ns\n", gPantallaNs);
  std::printf("La misma pasada mientras se carga la venta (sin pagos: la base de la empresa responde): %.0f ns\n",
              gPantallaSinPagosNs);
  state.counters["pantalla_sin_pagos_ns"] = gPantallaSinPagosNs;
  std::printf("La misma pasada con 50000 productos en el catálogo: %.0f ns\n", gPantallaCatalogoNs);
  state.counters["pantalla_catalogo_ns"] = gPantallaCatalogoNs;
}
BENCHMARK(BM_Razon)->Iterations(1);

}  // namespace
