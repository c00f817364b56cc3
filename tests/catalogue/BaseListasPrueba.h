#pragma once
// The company database the product list and the price list tests share,
// in a temporary folder: families "Almacén" and "Bebidas", an active and an
// inactive supplier, products with nine prices, units of measure, a
// deleted one and one without supplier, the sales, purchases and stock
// movements of set ages, and the tables the queries join (empty where a
// test fills them). The working copy is loaded as the main window loads it.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Promociones.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "support/FilasPrueba.h"
#include "support/AplicacionPrueba.h"

namespace listas {

inline const char* const kFam1 = "fa000000-0000-4000-8000-000000000001";  // "Almacén"
inline const char* const kFam2 = "fa000000-0000-4000-8000-000000000002";  // "Bebidas"
inline const char* const kProvA = "b0000000-0000-4000-8000-00000000000a";  // "Proveedor A"
inline const char* const kProvZ = "b0000000-0000-4000-8000-00000000000f";  // inactive

inline std::string IdProducto(int n) {
  char b[40];
  std::snprintf(b, sizeof b, "c0000000-0000-4000-8000-%012d", n);
  return b;
}

class BaseListas : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS = TrecPOS{};
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.sPais = "Argentina";
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.iCantidadListasDePrecios = 3;
    CuentaActual = "empresa";
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    std::string sql;
    for (auto crear : {&TProductos::ObtenerSQLCreateTable, &TProductosextendido::ObtenerSQLCreateTable,
                       &TFamilias::ObtenerSQLCreateTable, &TProveedores::ObtenerSQLCreateTable,
                       &TPromociones::ObtenerSQLCreateTable, &TVentas::ObtenerSQLCreateTable,
                       &TVentasitems::ObtenerSQLCreateTable, &TMovstock::ObtenerSQLCreateTable,
                       &TMovstockitems::ObtenerSQLCreateTable, &TCompras::ObtenerSQLCreateTable,
                       &TComprasitems::ObtenerSQLCreateTable}) {
      crear(sql);
      Sql(sql);
    }
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("INSERT INTO Modelos VALUES ('Productos', 3), ('Familias', 3)");
    Fila("Familias", {{"id", L(kFam2)}, {"idEmpresa", L("emp-1")}, {"sFamilia", L("Bebidas")}, {"bActivo", L("T")}});
    Fila("Familias", {{"id", L(kFam1)}, {"idEmpresa", L("emp-1")}, {"sFamilia", L("Almacén")}, {"bActivo", L("T")}});
    Fila("Proveedores", {{"id", L(kProvZ)}, {"idEmpresa", L("emp-1")}, {"sRazonSocial", L("AAA Inactivo")},
                         {"bActivo", L("F")}});
    Fila("Proveedores", {{"id", L(kProvA)}, {"idEmpresa", L("emp-1")}, {"sRazonSocial", L("Proveedor A")},
                         {"bActivo", L("T")}});
  }
  void TearDown() override {
    TThread::EsperarLiberados();
    EnlacesDatos.AgregarRegistroRemoto = nullptr;
    EnlacesDatos.ActualizarRegistroRemoto = nullptr;
    productos_.Close();
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS = TrecPOS{};
    CuentaActual = "";
    app_.reset();
  }

  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
  }
  static void Fila(const std::string& tabla, std::vector<std::pair<std::string, std::string>> columnas) {
    InsertarFilaCompleta(tabla, std::move(columnas));
  }
  static std::string L(const std::string& texto) { return LiteralSQL(texto); }
  // A product: code, name, cost and price; the rest through `extra`.
  static void Producto(int n, const std::string& codigo, const std::string& nombre, double costo, double precio,
                       std::vector<std::pair<std::string, std::string>> extra = {}) {
    std::vector<std::pair<std::string, std::string>> c = {
        {"id", L(IdProducto(n))}, {"idEmpresa", L("emp-1")},   {"sCodProducto", L(codigo)},
        {"sNombre", L(nombre)},   {"sTipoProducto", L("P")},   {"rCostoU", std::to_string(costo)},
        {"rPrecioU", std::to_string(precio)},                  {"rPorcIVA", "21"},
        {"bActivo", L("T")},      {"bEsFraccionado", L("F")},  {"sColor", L("#FFFFFF")},
        {"InsertedOn", L("2026-01-01T00:00:00.000Z")},        {"UpdatedOn", L("2026-01-01T00:00:00.000Z")}};
    bool familia = false, proveedor = false;
    for (auto& [k, v] : extra) {
      familia = familia || k == "idFamilia";
      proveedor = proveedor || k == "idProveedor";
      bool reemplazada = false;
      for (auto& [k2, v2] : c)
        if (k2 == k) {
          v2 = v;
          reemplazada = true;
        }
      if (!reemplazada) c.emplace_back(k, v);
    }
    if (!familia) c.emplace_back("idFamilia", L(kFam1));
    if (!proveedor) c.emplace_back("idProveedor", L(kProvA));
    Fila("Productos", c);
  }
  // The working copy as the main window loads it.
  void Recargar() { CargarQueryDesdeFS("SELECT *, 0 AS __TieneOpcionales FROM Productos", productos_); }
  static std::string Col(const std::string& id, const std::string& columna) {
    return ObtenerValorTabla("coalesce(CAST(" + columna + " AS TEXT), 'NULL')", "Productos", "id = ?",
                             {TParametroSQL(1, TValor::Texto(id))});
  }
  double ColReal(const std::string& id, const std::string& columna) {
    return ObtenerValorTablaReal(columna, "Productos", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  }
  // A column of the working copy's row with the id ("NULL" for null).
  std::string Copia(const std::string& id, const char* columna) {
    const bool filtrada = productos_.Filtered();
    productos_.SetFiltered(false);
    std::string v = "<ninguna>";
    if (productos_.Locate("id", {TValor::Texto(id)}))
      v = productos_.FieldByName(columna).IsNull() ? "NULL" : productos_.FieldByName(columna).AsString();
    productos_.SetFiltered(filtrada);
    return v;
  }
  // The ids of the shown rows of a result, in order.
  static std::vector<std::string> Ids(TDataSet& t) {
    std::vector<std::string> ids;
    for (int i = 0; i < t.RecordCount(); ++i) ids.emplace_back(t.ValorEn(i, t.IndiceCampo("id")).texto());
    return ids;
  }
  // The ISO UTC text of now minus some hours.
  static std::string Hace(double horas) { return FechaAISO(Now() - horas / 24.0); }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TkbmMemTable productos_;
};

}  // namespace listas
