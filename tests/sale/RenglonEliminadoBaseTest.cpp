// The deletion record of a sale line against a real keyed database: the row
// of PedidosItemsEliminados as the statement really stores it (times as
// plain ISO text a later reader can compare, a name with a quote kept as
// typed), and the line's total added to the open cash box of a table made
// from the cloud's own model, whose amount columns are NOT NULL.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEstructuraLocal.h"
#include "data/uEjecutarQuery.h"
#include "platform/TSQLite3Connection.h"
#include "sale/EntradaPrueba.h"

namespace {

class RenglonEliminadoEnBase : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    CuentaActual = "empresa";
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.IdPVActual = 3;
    ASSERT_TRUE(CrearTablaPedidosItemsEliminados());
    // The cash box table as the cloud's model makes it: the running totals
    // are required.
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Cajas",
                              "CREATE TABLE Cajas (id TEXT(36) NOT NULL PRIMARY KEY, idempresa TEXT(36) NOT NULL "
                              "default 'E1', idpv REAL NULL, finicio TEXT(24) NOT NULL, fcierre TEXT(24) NULL, "
                              "rsaldoinicial REAL NOT NULL, rentradas REAL NULL, rsalidas REAL NULL, "
                              "rtotefectivo REAL NOT NULL, rtottarjetas REAL NOT NULL, rtotacredito REAL NOT NULL, "
                              "rtotmovcaja REAL NOT NULL, rdiferencia REAL NOT NULL, rsaldofinal REAL NULL, "
                              "soperadorapertura TEXT(50) NULL, soperadorcierre TEXT(50) NULL, "
                              "rtotventaseliminadas REAL NULL, rcanventaseliminadas REAL NULL, "
                              "insertedon TEXT(24) NULL, updatedon TEXT(24) NULL)",
                              error))
        << error;
    // The sale's own statement runner and cash box, not the fixture's.
    venta->EjecutarSQL = [](const std::string& tabla, const std::string& sql, const std::vector<TParametroSQL>& p,
                            std::string& e) { return EjecutarQuery(tabla, sql, p, e); };
    venta->SumarEliminadaEnCaja = TVentaEnCurso(productos, tabla).SumarEliminadaEnCaja;
  }

  void TearDown() override {
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    CuentaActual = "";
    LocalPOS.lastuser.clear();
    LocalPOS.IdPVActual = 0;
    EntradaPrueba::TearDown();
  }

  std::vector<std::string> Filas(const std::string& sql) const {
    TSQLite3Connection c;
    c.DatabaseName = dmConnection.ArchivoBaseDatos;
    c.Password = dmConnection.Clave();
    c.Open();
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> r;
    EXPECT_EQ(sqlite3_prepare_v2(c.Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string fila;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) fila += "|";
        const auto* t = sqlite3_column_text(st, i);
        fila += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      r.push_back(fila);
    }
    sqlite3_finalize(st);
    return r;
  }
};

TEST_F(RenglonEliminadoEnBase, ElRegistroGuardaFechasISOYElNombreTalCual) {
  Producto(Prod("aaaa-0001", "A", "Agua d'Or", "P", "F", 25));
  Producto(Prod("bbbb-0002", "B", "Pan", "P", "F", 10));
  venta->ProcesarEnter("A");
  venta->ProcesarEnter("B");
  venta->MesaActual = 0;
  TRengVentas* a = venta->BuscarRenglon("RengVentasaaaa0001");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(venta->EliminarRenglon(*a));

  const auto filas = Filas(
      "SELECT length(id), idMotivo, sOperador, sVendedor, iMesa, sLinea, fEliminacion, InsertedOn "
      "FROM PedidosItemsEliminados");
  ASSERT_EQ(filas.size(), 1u);
  const std::regex forma(R"(36\|1\|cajero\|Ana Pérez\|0\|Agua d'Or\|(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)\|\1)");
  EXPECT_TRUE(std::regex_match(filas[0], forma)) << filas[0];
  // The stored time sorts and compares as a time: it is today's.
  EXPECT_EQ(Filas("SELECT count(*) FROM PedidosItemsEliminados WHERE date(fEliminacion) = date('now')"),
            std::vector<std::string>{"1"});

  // The cash box opened for it carries zero totals and the deleted line.
  EXPECT_EQ(Filas("SELECT idempresa, rtotefectivo, rtottarjetas, rtotacredito, rtotmovcaja, rdiferencia, "
                  "rcanventaseliminadas, printf('%.2f', rtotventaseliminadas) FROM Cajas"),
            std::vector<std::string>{"E1|0.0|0.0|0.0|0.0|0.0|1.0|25.00"});

  // The clear action on the sale left: one more deleted sale, its total
  // added, no record without reasons.
  venta->PreguntarOK = [](const std::string&) { return true; };
  ASSERT_TRUE(venta->ConfirmarLimpiarVenta(C("10")));
  EXPECT_EQ(Filas("SELECT count(*), rcanventaseliminadas, printf('%.2f', rtotventaseliminadas) FROM Cajas"),
            std::vector<std::string>{"1|2.0|35.00"});
  EXPECT_EQ(Filas("SELECT count(*) FROM PedidosItemsEliminados"), std::vector<std::string>{"1"});
}

}  // namespace
