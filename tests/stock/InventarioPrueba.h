/*
 * Gives each test its own small company database and puts the process globals back afterwards.
 * SetUp fixes the time zone, the application object and the point-of-sale globals, opens the
 * connection, creates the tables from the entities' own SQL and then seeds them through static row
 * helpers. Those helpers pass InsertarFilaCompleta SQL fragments, not plain values, so text has to
 * arrive already quoted. Col, Stock and Cuantos read the same database back, so a test can check
 * what was stored and not only what an object holds in memory.
 */
#pragma once
// A company database for the inventory, recalculation and stock-history
// tests, in UTC-3. Depot 1 is this point of sale's; the stock period starts
// 2026-12-01T00:00:00.000Z (today is 2026-12-20).
//
// Snapshot of 2026-12-01 in depot 1 for A 10, B 10, C 5, E 100 (four of six
// products: the general moment), and A 999 in depot 2. D has no snapshot;
// S is a service (never listed); X is deleted.
//
// Lines after the snapshot (depot 1 unless said):
//   movement m1 (transfer, applied, PV 1 number 7): A +2, B 4 with sign 0
//   movement m2 (not applied): A +50
//   sale v1: A 3 out, its recipe takes E 4 out
//   sale v2 (annulled): A 1 out
//   sale v3 in depot 2: A 7 out
//   sale v4 without insertedon (header and line): A 9 out
//   purchase c1 (affects stock): A +5, D +10
//   purchase c2 (does not affect stock): A +100
// Hand computed: A 14, B 10, C 7, D 10, E 96.
//
// Inventories of C (kind "Inventario"): the one that counts, of 2026-12-10,
// count 8 (+3), and newer ones that must not count: annulled, deleted, not
// applied, and of depot 2. A sale of C of 1 on 2026-12-11 follows.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/catalogue/Stockenfecha.h"
#include "entities/catalogue/Tiposmovstock.h"
#include "entities/company/Parametros.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "support/FilasPrueba.h"
#include "support/TestUtil.h"

namespace inventario_prueba {

// Tests name products by these ids, while the list shows their codes: 1 to 5 are A to E, 6 is S
// and 7 is X.
inline const char* const kA = "a0000000-0000-4000-8000-00000000000a";
inline const char* const kB = "a0000000-0000-4000-8000-00000000000b";
inline const char* const kC = "a0000000-0000-4000-8000-00000000000c";
inline const char* const kD = "a0000000-0000-4000-8000-00000000000d";
inline const char* const kE = "a0000000-0000-4000-8000-00000000000e";
inline const char* const kS = "a0000000-0000-4000-8000-000000000005";
inline const char* const kX = "a0000000-0000-4000-8000-000000000099";
inline const char* const kSnap = "2026-12-01T00:00:00.000Z";
inline const char* const kFamBebidas = "f0000000-0000-4000-8000-000000000001";
inline const char* const kFamAlmacen = "f0000000-0000-4000-8000-000000000002";

class InventarioPrueba : public testing::Test {
 protected:
  // A failed ASSERT ends SetUp at once and googletest skips the test body but still runs TearDown,
  // so TearDown must work on a half-built fixture.
  void SetUp() override {
    // In a POSIX zone string the number counts hours behind UTC, so 3 here means UTC-3. It is set
    // before the application and the connection exist, so nothing they do with local time can run
    // under the machine's own zone.
    zona_ = std::make_unique<ZonaHoraria>("<-03>3");
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS = TrecPOS{};
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.IdPVActual = 1;
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.UltimoCalculoStock = 0.0;
    CuentaActual = "empresa";
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    std::string sql;
    // Each function writes its CREATE TABLE statement into sql, replacing the one before. They can
    // share one list because their pointers have the same type. A new entity table has to be added
    // here before any helper inserts into it.
    for (auto crear : {&TProductos::ObtenerSQLCreateTable, &TFamilias::ObtenerSQLCreateTable,
                       &TProveedores::ObtenerSQLCreateTable, &TStockenfecha::ObtenerSQLCreateTable,
                       &TMovstock::ObtenerSQLCreateTable, &TMovstockitems::ObtenerSQLCreateTable,
                       &TTiposmovstock::ObtenerSQLCreateTable, &TVentas::ObtenerSQLCreateTable,
                       &TVentasitems::ObtenerSQLCreateTable, &TVentasstock::ObtenerSQLCreateTable,
                       &TCompras::ObtenerSQLCreateTable, &TComprasitems::ObtenerSQLCreateTable,
                       &TParametros::ObtenerSQLCreateTable}) {
      crear(sql);
      Sql(sql);
    }
    // This table is created by hand with a plain CREATE TABLE, so the database must be new for
    // each test: a table left from an earlier run would fail the check in Sql.
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("INSERT INTO Modelos VALUES ('Productos', 3), ('MovStock', 3), ('MovStockItems', 3)");
    InsertarFilaCompleta("Parametros", {{"id", "1"}, {"fUltimoCalculodeStock", "'nunca'"}});
    InsertarFilaCompleta("Familias", {{"id", L(kFamBebidas)}, {"sFamilia", "'Bebidas'"}, {"bActivo", "'T'"}});
    InsertarFilaCompleta("Familias", {{"id", L(kFamAlmacen)}, {"sFamilia", "'Almacén'"}, {"bActivo", "'T'"},
                                      {"bFavorito", "'T'"}});
    InsertarFilaCompleta("Proveedores", {{"id", "'prov-1'"}, {"sRazonSocial", "'Distribuidora Norte'"}});
    Producto(kA, "1", "Aceite", "P", kFamAlmacen);
    Producto(kB, "2", "Birra", "P", kFamBebidas);
    Producto(kC, "3", "Cacao", "P", kFamAlmacen);
    Producto(kD, "4", "Dulce", "P", nullptr);
    Producto(kE, "5", "Esencia", "I", nullptr);
    Producto(kS, "6", "Servicio", "S", nullptr);
    Producto(kX, "7", "Borrado", "P", nullptr, "'2026-11-01T00:00:00.000Z'");
    // The first entry spells out std::pair so that the type of the list can be deduced; the braces
    // after it follow that type.
    for (auto [id, stock] : {std::pair{kA, 10}, {kB, 10}, {kC, 5}, {kE, 100}}) Snapshot(1, id, stock);
    Snapshot(2, kA, 999);
    // Two types share the name and the iTipo, so a lookup by either finds both. The save test
    // expects the new movement to carry tm-inv.
    TipoMov("tm-inv", "Inventario", 3);
    TipoMov("tm-inv2", "Inventario", 3);
    TipoMov("tm-tr", "Transferencia", 1);
    Mov("m1", "tm-tr", "Transferencia", 7, "T", "F", "2026-12-02T10:00:00.000Z");
    // A in depot 1 is 10 from the snapshot, +2 here, -3 by v1 and +5 by c1, which gives 14. The
    // lines of A that must not count have amounts of their own (50, 1, 7, 9, 100), so a wrong sum
    // tells which one slipped in: 64, for example, means the unapplied movement was counted.
    Item("m1-a", "m1", kA, 2, 1, 1, "2026-12-02T10:00:00.000Z");
    // Sign 0 means these 4 units neither enter nor leave, so B stays at its snapshot of 10.
    Item("m1-b", "m1", kB, 4, 0, 1, "2026-12-02T10:00:00.000Z");
    Mov("m2", "tm-tr", "Transferencia", 8, "F", "F", "2026-12-02T11:00:00.000Z");
    Item("m2-a", "m2", kA, 50, 1, 1, "2026-12-02T11:00:00.000Z");
    Venta("v1", 1, "F", 1, "2026-12-03T10:00:00.000Z");
    VentaItem("v1-a", "v1", kA, 3, "'2026-12-03T10:00:00.000Z'");
    // No sale line names E. This recipe row alone moves it, from 100 to 96.
    InsertarFilaCompleta("Ventasstock", {{"id", "'v1-e'"}, {"idVenta", "'v1'"}, {"idProducto", L(kE)},
                                         {"rCantidad", "4"}, {"insertedon", "'2026-12-03T10:00:00.000Z'"}});
    Venta("v2", 2, "T", 1, "2026-12-04T10:00:00.000Z", "'2026-12-04T15:00:00.000Z'");
    VentaItem("v2-a", "v2", kA, 1, "'2026-12-04T10:00:00.000Z'");
    Venta("v3", 3, "F", 2, "2026-12-05T10:00:00.000Z");
    VentaItem("v3-a", "v3", kA, 7, "'2026-12-05T10:00:00.000Z'");
    // An empty date makes Venta write insertedon as NULL. VentaItem takes raw SQL instead, so its
    // NULL is spelled out.
    Venta("v4", 4, "F", 1, "");
    VentaItem("v4-a", "v4", kA, 9, "NULL");
    Compra("c1", 1, "T", "2026-12-06T10:00:00.000Z");
    CompraItem("c1-a", "c1", kA, 5);
    // D has no snapshot row, so its stock has to start from 0 and this purchase alone makes it 10.
    CompraItem("c1-d", "c1", kD, 10);
    Compra("c2", 2, "F", "2026-12-06T11:00:00.000Z");
    CompraItem("c2-a", "c2", kA, 100);
    // The inventories of C.
    Mov("i1", "tm-inv", "Inventario", 9, "T", "F", "2026-12-10T12:00:00.000Z");
    // C goes from 5 to the counted 8 with this +3, and sale v5 a day later leaves 7. The item is
    // inserted half a second after its header, so the two times are close but not equal.
    Item("i1-c", "i1", kC, 3, 1, 1, "2026-12-10T12:00:00.500Z", 8);
    Mov("i2", "tm-inv", "Inventario", 10, "T", "T", "2026-12-12T12:00:00.000Z");
    // The four inventories that must not count carry counts 50 to 53, so a wrong pick shows which
    // one was taken. Their sign is 0, so they would not move the stock sum either.
    Item("i2-c", "i2", kC, 1, 0, 1, "2026-12-12T12:00:00.000Z", 50);
    Mov("i3", "tm-inv", "INVENTARIO", 11, "T", "F", "2026-12-13T12:00:00.000Z", "'2026-12-14T00:00:00.000Z'");
    Item("i3-c", "i3", kC, 1, 0, 1, "2026-12-13T12:00:00.000Z", 51);
    Mov("i4", "tm-inv", "Inventario", 12, "F", "F", "2026-12-14T12:00:00.000Z");
    Item("i4-c", "i4", kC, 1, 0, 1, "2026-12-14T12:00:00.000Z", 52);
    // The header looks like a valid inventory; only its item is in depot 2, so the depot has to be
    // read from the item. Its 13 is also the highest movement number of PV 1, which makes 14 the
    // next one.
    Mov("i5", "tm-inv", "Inventario", 13, "T", "F", "2026-12-15T12:00:00.000Z");
    Item("i5-c", "i5", kC, 1, 0, 2, "2026-12-15T12:00:00.000Z", 53);
    Venta("v5", 5, "F", 1, "2026-12-11T10:00:00.000Z");
    VentaItem("v5-c", "v5", kC, 1, "'2026-12-11T10:00:00.000Z'");
    // Other points of sale number their movements on their own.
    Mov("otro-pv", "tm-tr", "Transferencia", 50, "F", "F", "2026-12-01T12:00:00.000Z", "NULL", 2);
  }
  // The order is roughly SetUp's in reverse. Background threads are waited for first, because they
  // could still be using the connection that is released next; the zone goes last, after the
  // application.
  void TearDown() override {
    TThread::EsperarLiberados();
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    app_.reset();
    zona_.reset();
  }

  static TDateTime Hoy() { return CodificarFechaHora(2026, 12, 20, 12); }
  // ASSERT only returns from this helper, so after a failed statement the caller carries on and
  // the test is marked as failed. ASSERT also needs a function returning void, so this one cannot
  // return a result.
  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
  }
  static std::string L(const std::string& t) { return LiteralSQL(t); }
  // The stored rStock is 0 for every product, so any other value a test reads there was written by
  // the code it ran. A null familia becomes SQL NULL, and borrado is raw SQL: NULL or a quoted
  // date.
  static void Producto(const char* id, const char* codigo, const char* nombre, const char* tipo, const char* familia,
                       const std::string& borrado = "NULL") {
    InsertarFilaCompleta("Productos", {{"id", L(id)}, {"idEmpresa", "'emp-1'"}, {"sCodProducto", L(codigo)},
                                       {"sNombre", L(nombre)}, {"sTipoProducto", L(tipo)}, {"bActivo", "'T'"},
                                       {"rStock", "0"}, {"idFamilia", familia ? L(familia) : "NULL"},
                                       {"idProveedor", "'prov-1'"}, {"DeletedOn", borrado}});
  }
  // fStock is the date of the snapshot and rStock the quantity. The depot is part of the row id
  // because A has a snapshot in both depots.
  static void Snapshot(int deposito, const char* id, double stock) {
    InsertarFilaCompleta("Stockenfecha", {{"id", L(std::string("s") + std::to_string(deposito) + id)},
                                          {"idDeposito", std::to_string(deposito)}, {"idProducto", L(id)},
                                          {"fStock", L(kSnap)}, {"rStock", std::to_string(stock)}});
  }
  static void TipoMov(const char* id, const char* nombre, int tipo) {
    InsertarFilaCompleta("TiposMovStock", {{"id", L(id)}, {"sTipoMovStock", L(nombre)}, {"iTipo", std::to_string(tipo)}});
  }
  // fecha is plain text and gets quoted here, while borrado must come as SQL. Every row gets an
  // fAnulacion, annulled or not, so only bAnulado tells them apart.
  static void Mov(const char* id, const char* tipo, const char* nombre, int numero, const char* aplicado,
                  const char* anulado, const std::string& fecha, const std::string& borrado = "NULL", int pv = 1) {
    InsertarFilaCompleta("MovStock",
                         {{"id", L(id)}, {"idPV", std::to_string(pv)}, {"idNumDoc", std::to_string(numero)},
                          {"fMovimiento", L(fecha)}, {"fCarga", L(fecha)}, {"fAnulacion", L(fecha)},
                          {"idTipoMovStock", L(tipo)}, {"sTipoMovStock", L(nombre)}, {"bAplicado", L(aplicado)},
                          {"bAnulado", L(anulado)}, {"sOperadorCreacion", "'ana'"}, {"insertedon", L(fecha)},
                          {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}, {"DeletedOn", borrado}});
  }
  // cantidad is the change in stock and contado the physical count, stored in rCantidadOrig. For
  // i1 they are 3 and 8; a movement that is no inventory leaves the count at 0. Here insertado is
  // plain text, unlike in VentaItem.
  static void Item(const char* id, const char* mov, const char* producto, double cantidad, int signo, int deposito,
                   const std::string& insertado, double contado = 0) {
    InsertarFilaCompleta("MovStockItems",
                         {{"id", L(id)}, {"idMovStock", L(mov)}, {"idDeposito", std::to_string(deposito)},
                          {"idProducto", L(producto)}, {"rCantidad", std::to_string(cantidad)},
                          {"rCantidadOrig", std::to_string(contado)}, {"iSumaResta", std::to_string(signo)},
                          {"insertedon", L(insertado)}, {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}});
  }
  // iAplicStock -1 marks goods going out. An empty fecha gives a NULL insertedon, but fDocumento
  // and fCarga still get a text. sOperadorAnulacion is filled on every sale, so it does not mean
  // the sale was annulled.
  static void Venta(const char* id, int numero, const char* anulado, int deposito, const std::string& fecha,
                    const std::string& anulacion = "NULL") {
    InsertarFilaCompleta("Ventas", {{"id", L(id)}, {"idTipoDoc", "'TKB'"}, {"idPV", "1"},
                                    {"idNumDoc", std::to_string(numero)}, {"fDocumento", L(fecha)},
                                    {"fCarga", L(fecha)}, {"fAnulacion", anulacion}, {"bAnulado", L(anulado)},
                                    {"idDeposito", std::to_string(deposito)}, {"iAplicStock", "-1"},
                                    {"sOperadorCreacion", "'ana'"}, {"sOperadorAnulacion", "'beto'"},
                                    {"insertedon", fecha.empty() ? "NULL" : L(fecha)},
                                    {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}});
  }
  // insertado goes into the statement as it is, so a date must bring its own quotes and NULL must
  // not have any.
  static void VentaItem(const char* id, const char* venta, const char* producto, double cantidad,
                        const std::string& insertado) {
    InsertarFilaCompleta("VentasItems", {{"id", L(id)}, {"idVenta", L(venta)}, {"idProducto", L(producto)},
                                         {"rCantidad", std::to_string(cantidad)}, {"insertedon", insertado},
                                         {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}});
  }
  // iAplicStock is 1 on every purchase, so only bAfectarStock separates c1 from c2. The purchases
  // belong to PV 2 while their items go to depot 1: the depot decides the stock, not the point of
  // sale.
  static void Compra(const char* id, int numero, const char* afecta, const std::string& fecha) {
    InsertarFilaCompleta("Compras", {{"id", L(id)}, {"idTipoDoc", "'CCA'"}, {"idPV", "2"},
                                     {"idNumDoc", std::to_string(numero)}, {"fDocumento", L(fecha)},
                                     {"fCarga", L(fecha)}, {"bAnulado", "'F'"}, {"bAfectarStock", L(afecta)},
                                     {"iAplicStock", "1"}, {"sOperadorCreacion", "'ana'"}, {"insertedon", L(fecha)},
                                     {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}});
  }
  // The insertion time is the same for every item, also for those of c2, whose header is an hour
  // later.
  static void CompraItem(const char* id, const char* compra, const char* producto, double cantidad) {
    InsertarFilaCompleta("ComprasItems", {{"id", L(id)}, {"idCompra", L(compra)}, {"idDeposito", "1"},
                                          {"idProducto", L(producto)}, {"rCantidad", std::to_string(cantidad)},
                                          {"insertedon", "'2026-12-06T10:00:00.000Z'"},
                                          {"UpdatedOn", "'2026-12-19T00:00:00.000Z'"}});
  }
  // columna can be any SQL expression. NULL comes back as the text NULL, and a real keeps its
  // decimals (-3.0), so tests wrap whole numbers in CAST AS INTEGER to compare with 14 and not
  // 14.0.
  static std::string Col(const std::string& tabla, const std::string& columna, const std::string& condicion) {
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", tabla, condicion);
  }
  // Reads the stored stock, which stays 0 until a recalculation writes it.
  static double Stock(const char* id) {
    return ObtenerValorTablaReal("rStock", "Productos", "id = " + LiteralSQL(id));
  }
  static int Cuantos(const std::string& tabla, const std::string& condicion = "") {
    return ObtenerValorTablaInt("count(*)", tabla, condicion);
  }

 private:
  // Declared before app_ so that, if the fixture is destroyed without TearDown's resets, the
  // application still goes before the zone.
  std::unique_ptr<ZonaHoraria> zona_;
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
};

}  // namespace inventario_prueba
