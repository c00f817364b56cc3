/*
 * Builds a throwaway company before each test and offers the steps to drive a TNuevaCompra over it
 * and read the outcome. SetUp fills the globals, opens the connection and creates the tables; the
 * seed helpers funnel through Fila into Sql, and CargarVentana then copies the products into
 * memory. A test calls Nueva, then Documento or Elegir, then Linea, and checks the database with
 * Col, ColId, Real and Cuantos, or the memory copy with EnVentana. LocalPOS, CuentaActual,
 * dmConnection and EnlacesDatos are process-wide, so TearDown puts them back for the next test.
 */
#pragma once
// A temporary company database for the purchase tests: suppliers of the four
// VAT conditions (and an inactive one), products with cost, VAT, provincial
// rate, internal tax, units per bulk and margins, an open cash box, one
// cash-movement type, taxes of kinds 1 to 3, and the purchase tables (all of
// local sync kind 3). The main window's working copies (Productos,
// tblMovCaja) are the fixture's own tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasMemoria.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Impuestos.h"
#include "entities/catalogue/Impuestosxcompra.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/sales/Cajas.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Tiposmovcaja.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "stock/uNuevaCompra.h"
#include "support/AplicacionPrueba.h"
#include "support/FilasPrueba.h"
#include "support/TestUtil.h"

namespace compra_prueba {

// Fixed ids let a test address a row directly, in the database as well as in the working copy.
inline const char* const kProvRI = "b0000000-0000-4000-8000-000000000001";     // "Distribuidora Norte"
inline const char* const kProvMono = "b0000000-0000-4000-8000-000000000002";   // "Almacén Mono"
inline const char* const kProvExento = "b0000000-0000-4000-8000-000000000003"; // "Cooperativa Exenta"
inline const char* const kProvEventual = "b0000000-0000-4000-8000-000000000004"; // "Eventual Servicios"
inline const char* const kProvInactivo = "b0000000-0000-4000-8000-000000000005";
inline const char* const k121 = "c0000000-0000-4000-8000-000000000121";    // cost 121, VAT 21
inline const char* const kAbc = "c0000000-0000-4000-8000-000000000abc";    // price 120, whole units
inline const char* const kFrac = "c0000000-0000-4000-8000-00000000f4ac";   // price 120, fractional
inline const char* const kBulto = "c0000000-0000-4000-8000-00000000b012";  // 12 units per bulk
inline const char* const kSinIVA = "c0000000-0000-4000-8000-0000000000e0"; // no VAT rate, cost 121
inline const char* const kMargen = "c0000000-0000-4000-8000-0000000000a3"; // margin 30
inline const char* const kSinMargen = "c0000000-0000-4000-8000-0000000000a0"; // no margin
inline const char* const kDgr = "c0000000-0000-4000-8000-0000000000d6";    // VAT 21, provincial 3, internal 5
inline const char* const kCaja = "ca000000-0000-4000-8000-000000000001";
inline const char* const kTipoMov = "d0000000-0000-4000-8000-000000000001";

// A derived fixture that overrides SetUp or TearDown has to call these: the base SetUp first, as
// it resets LocalPOS, and the base TearDown last.
class CompraPrueba : public testing::Test {
 protected:
  // The order matters: application, globals, connection, tables, rows, and the memory copies at
  // the end. A fatal failure in here makes gtest skip the test body, but TearDown still runs, so
  // it has to cope with a half-built fixture.
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS = TrecPOS{};
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.IdPVActual = 1;
    // A derived fixture can change this after calling SetUp; the purchase window's tests lower it
    // to 13, and the internal tax row then stays at 0.
    LocalPOS.VersionDatos = 24;
    LocalPOS.IdSucursalActual = 1;
    LocalPOS.IdDepositoActual = 1;
    CuentaActual = "empresa";
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    std::string sql;
    // The schema comes from the entities' own CREATE statements, so a column added to an entity
    // reaches the tests without a change here. If it is NOT NULL, Fila supplies its value.
    for (auto crear : {&TProductos::ObtenerSQLCreateTable, &TProductosextendido::ObtenerSQLCreateTable,
                       &TProveedores::ObtenerSQLCreateTable,
                       &TImpuestos::ObtenerSQLCreateTable, &TCompras::ObtenerSQLCreateTable,
                       &TComprasitems::ObtenerSQLCreateTable, &TImpuestosxcompra::ObtenerSQLCreateTable,
                       &TMovcaja::ObtenerSQLCreateTable, &TCajas::ObtenerSQLCreateTable,
                       &TTiposmovcaja::ObtenerSQLCreateTable}) {
      crear(sql);
      Sql(sql);
    }
    // Modelos is created by hand with two columns. Impuestos and TiposMovCaja get no row in it.
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("INSERT INTO Modelos VALUES ('Productos', 3), ('Proveedores', 3), ('Compras', 3), ('ComprasItems', 3), "
        "('ImpuestosXCompra', 3), ('MovCaja', 3), ('Cajas', 3)");
    Proveedor(kProvRI, "1", "Distribuidora Norte", "Responsable Inscripto", "T", "F");
    Proveedor(kProvMono, "2", "Almacén Mono", "Monotributista", "T", "F");
    Proveedor(kProvExento, "3", "Cooperativa Exenta", "Exento", "T", "F");
    Proveedor(kProvEventual, "4", "Eventual Servicios", "Eventual", "F", "T");
    // The name starts with AAA so that it sorts before the others: a list by name that let
    // inactive suppliers through would show it first.
    Proveedor(kProvInactivo, "5", "AAA Inactivo", "Responsable Inscripto", "T", "F", "F");
    // The cost includes VAT: 121 / 1.21 = 100, the net price a class A invoice proposes for this
    // product.
    Producto(k121, "121", "Aceite", {{"rCostoU", "121"}, {"rPorcIVA", "21"}, {"rPrecioU", "150"}});
    Producto(kAbc, "abc", "Galletitas", {{"rCostoU", "80"}, {"rPorcIVA", "21"}, {"rPrecioU", "120"},
                                          {"bEsFraccionado", L("F")}});
    Producto(kFrac, "frac", "Queso", {{"rCostoU", "80"}, {"rPorcIVA", "21"}, {"rPrecioU", "120"},
                                       {"bEsFraccionado", L("T")}});
    Producto(kBulto, "blt", "Gaseosa", {{"rCostoU", "20"}, {"rPorcIVA", "21"}, {"rCantUnidadesPorBulto", "12"}});
    // NULL is passed without L, so it is the SQL null and not a text. Naming the column also keeps
    // Fila from adding a default for it.
    Producto(kSinIVA, "siniva", "Harina", {{"rCostoU", "121"}, {"rPorcIVA", "NULL"}});
    // The price agrees with the margin: 10 plus 30 % is 13. The next product has the same cost and
    // price but a null margin, so a difference between the two comes from the margin.
    Producto(kMargen, "mrg", "Yerba", {{"rCostoU", "10"}, {"rPorcIVA", "21"}, {"rMargenGanancia", "30"},
                                        {"rPrecioU", "13"}});
    Producto(kSinMargen, "smrg", "Sal", {{"rCostoU", "10"}, {"rPorcIVA", "21"}, {"rMargenGanancia", "NULL"},
                                          {"rPrecioU", "13"}});
    // The cost breaks down as 100 net, 21 of VAT, 3 of provincial tax and 5 of internal tax, 129
    // in all.
    Producto(kDgr, "dgr", "Vino", {{"rCostoU", "129"}, {"rPorcIVA", "21"}, {"rPorcDGR", "3"},
                                    {"rValorImpInterno", "5"}});
    Fila("Cajas", {{"id", L(kCaja)}, {"idEmpresa", L("emp-1")}, {"idPV", "1"},
                   {"fInicio", L("2026-12-19T08:00:00.000Z")}, {"fCierre", "NULL"}});
    Fila("TiposMovCaja", {{"id", L(kTipoMov)}, {"idEmpresa", L("emp-1")}, {"sTipoMovCaja", L("Pago a proveedores")},
                          {"iTipo", "0"}});
    // The two VAT rows share kind 2 and differ by rate, while the internal tax has the same rate
    // 21 as the first VAT row and differs by kind. Neither the kind nor the rate alone identifies
    // a row.
    Impuesto("i1", "IVA 21%", "21", 2);
    Impuesto("i2", "IVA 10.5%", "10.5", 2);
    Impuesto("i3", "Percepción IIBB", "3", 3);
    Impuesto("i4", "Impuestos Internos", "21", 1);
    CargarVentana();
  }
  void TearDown() override {
    // The purchase holds raw pointers to the two window tables, so it goes before they are closed.
    // Waiting for the threads comes next, ahead of clearing the links and releasing the
    // connection.
    compra_.reset();
    TThread::EsperarLiberados();
    EnlacesDatos.AgregarRegistroRemoto = nullptr;
    EnlacesDatos.ActualizarRegistroRemoto = nullptr;
    productosVentana_.Close();
    movCajaVentana_.Close();
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    // The application goes last, after the objects that may rely on Qt.
    app_.reset();
  }

  // The assertion leaves just this function: after a failed statement the caller carries on with
  // its next line, though the test is already marked as failed. The table name passed is Productos
  // whatever table the statement touches.
  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
  }
  // Adds the quotes and nothing else, so the text must not contain an apostrophe.
  static std::string L(const std::string& texto) { return "'" + texto + "'"; }
  // One row: the columns given (SQL literals), and every other NOT NULL
  // column 0 or ''.
  static void Fila(const std::string& tabla, std::vector<std::pair<std::string, std::string>> columnas) {
    // Asks SQLite for the NOT NULL columns as one text, such as "id:TEXT|rStock:REAL", which the
    // loop below cuts at each bar.
    const std::string obligatorias = ObtenerValorTabla("group_concat(name || ':' || type, '|')",
                                                       "pragma_table_info('" + tabla + "')", "\"notnull\" = 1");
    for (size_t i = 0; i < obligatorias.size();) {
      size_t fin = obligatorias.find('|', i);
      // The last piece has no bar after it, so it runs to the end of the text; i then passes the
      // size and the loop ends.
      if (fin == std::string::npos) fin = obligatorias.size();
      const std::string c = obligatorias.substr(i, fin - i);
      const std::string nombre = c.substr(0, c.find(':'));
      const bool numero = c.find("REAL") != std::string::npos || c.find("INT") != std::string::npos;
      bool dada = false;
      // Compared without regard to case, as SQLite does with column names; otherwise a column
      // given in another case would be listed twice in the INSERT.
      for (const auto& [k, v] : columnas) dada = dada || AMinusculas(k) == AMinusculas(nombre);
      if (!dada) columnas.emplace_back(nombre, numero ? "0" : "''");
      i = fin + 1;
    }
    // Names and values are joined in the same pass over the same vector, so their positions match.
    std::string nombres, valores;
    for (const auto& [k, v] : columnas) {
      nombres += (nombres.empty() ? "" : ", ") + k;
      valores += (valores.empty() ? "" : ", ") + v;
    }
    Sql("INSERT INTO " + tabla + " (" + nombres + ") VALUES (" + valores + ")");
  }
  // The CUIT is derived from the code: "1" gives 30-70000001-9. A one-digit code keeps the middle
  // part at eight digits.
  static void Proveedor(const char* id, const char* codigo, const char* nombre, const char* condicion,
                        const char* productos, const char* servicios, const char* activo = "T") {
    Fila("Proveedores", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"sCodProveedor", L(codigo)},
                         {"sRazonSocial", L(nombre)}, {"sCondicionIVA", L(condicion)},
                         {"bDeProductos", L(productos)}, {"bDeServicios", L(servicios)}, {"bActivo", L(activo)},
                         {"sCuit", L(std::string("30-7000000") + codigo + "-9")}});
  }
  static void Producto(const char* id, const char* codigo, const char* nombre,
                       std::vector<std::pair<std::string, std::string>> extra) {
    // The columns in extra are appended, not merged, so they must not repeat one of these. Stock
    // starts at 5: a purchase of 10 that moves stock leaves 15.
    std::vector<std::pair<std::string, std::string>> c = {
        {"id", L(id)},        {"idEmpresa", L("emp-1")},   {"sCodProducto", L(codigo)},
        {"sNombre", L(nombre)}, {"sTipoProducto", L("P")}, {"bActivo", L("T")},
        {"rStock", "5"},      {"InsertedOn", L("2026-01-01T00:00:00.000Z")},
        {"UpdatedOn", L("2026-01-01T00:00:00.000Z")}};
    c.insert(c.end(), extra.begin(), extra.end());
    Fila("Productos", c);
  }
  static void Impuesto(const char* id, const char* nombre, const char* tasa, int tipo) {
    Fila("Impuestos", {{"id", L(id)}, {"idEmpresa", L("emp-1")}, {"sImpuesto", L(nombre)}, {"rPorc", tasa},
                       {"idTipoImpuesto", std::to_string(tipo)}, {"bActivo", L("T")}});
  }
  // The main window's working copies.
  void CargarVentana() {
    // This is a snapshot: a product a test inserts later is missing from productosVentana_ until
    // the table is loaded again.
    CargarQueryDesdeFS("SELECT * FROM Productos", productosVentana_);
    ASSERT_TRUE(CreaEstructura("MovCaja", movCajaVentana_));
  }
  // Reads the value as text, so a null comes back as "NULL" and a real keeps its decimal point:
  // 1210 reads "1210.0". Both the column and the table may be SQL expressions, such as a
  // concatenation or a subquery.
  static std::string Col(const std::string& tabla, const std::string& columna, const std::string& condicion,
                         const TParametrosSQL& p = {}) {
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", tabla, condicion, p);
  }
  static std::string ColId(const std::string& tabla, const std::string& id, const std::string& columna) {
    return Col(tabla, columna, "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  }
  // A null column arrives as "NULL", on which std::stod throws, so the test fails instead of
  // taking it for 0.
  static double Real(const std::string& tabla, const std::string& id, const std::string& columna) {
    return std::stod(ColId(tabla, id, columna));
  }
  static int Cuantos(const std::string& tabla, const std::string& condicion = "") {
    return ObtenerValorTablaInt("count(*)", tabla, condicion);
  }
  // A column of the working copy's row, as a real.
  double EnVentana(const std::string& id, const char* columna) {
    // The filter is lifted so that a row it hides is still found, then restored. The cursor is
    // left on the row found. A missing product gives -1e9, which no expected stock or price
    // equals.
    const bool filtrada = productosVentana_.Filtered();
    productosVentana_.SetFiltered(false);
    double v = -1e9;
    if (productosVentana_.Locate("id", {TValor::Texto(id)})) v = productosVentana_.FieldByName(columna).AsFloat();
    productosVentana_.SetFiltered(filtrada);
    return v;
  }

  // A new purchase as the screen starts it, over the working copies.
  TNuevaCompra& Nueva() {
    // Replaces the previous purchase, so a reference returned by an earlier call is no longer
    // valid. The tables are assigned before Preparar runs.
    compra_ = std::make_unique<TNuevaCompra>();
    compra_->tblMovCaja = &movCajaVentana_;
    compra_->ProductosVentana = &productosVentana_;
    compra_->Preparar();
    return *compra_;
  }
  // The supplier with that name made current.
  static void Elegir(TNuevaCompra& c, const std::string& proveedor) {
    c.FiltrarProveedores(proveedor);
    // No control raises the change here, so the purchase is told of it by hand.
    c.ProveedorCambiado();
  }
  // A line of the product (searched by code) at the price.
  static void Linea(TNuevaCompra& c, const std::string& codigo, double cantidad, double precio, bool bulto = false) {
    c.BuscarProducto(codigo);
    ASSERT_TRUE(c.HayProducto());
    // The search could land on another product. Checking the code first means that no line is
    // added for the wrong one.
    ASSERT_EQ(c.ProductosCompra->FieldByName("sCodProducto").AsString(), codigo);
    c.AgregarItem(cantidad, Currency::FromDouble(precio), bulto, "");
  }
  // The document of the acceptance: supplier RI, "Factura de Compra A",
  // 0001-00000001, cash, stock moved.
  static void Documento(TNuevaCompra& c, const std::string& tipo = kFacturaCompraA) {
    // The supplier comes before the type because it decides which document types are offered. The
    // stock and cash flags are set after both change notices, so the values given here are the
    // ones that stand.
    Elegir(c, "Distribuidora");
    c.TipoDoc = tipo;
    c.TipoComprobanteCambiado();
    c.Sucursal = FormatoSucursalCompra("1");
    c.Numero = FormatoNumeroCompra("1");
    c.AfectarStock = true;
    c.Contado = true;
  }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  std::unique_ptr<TNuevaCompra> compra_;
  // Members are destroyed in reverse order, so these tables would go before compra_, which points
  // to them; the reset in TearDown prevents that.
  TkbmMemTable productosVentana_, movCajaVentana_;
};

}  // namespace compra_prueba
