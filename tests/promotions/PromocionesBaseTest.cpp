// The engine against a temporary company database: the promotions table
// read from it, and the customer promotions of ".txt" customer types, whose
// counts the engine asks the database for with the promotion id bound.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "promotions/PromocionesPrueba.h"

namespace {

class PromocionesBase : public PromocionesPrueba {
 protected:
  void SetUp() override {
    PromocionesPrueba::SetUp();
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    LocalPOS.lastuser = "cajero@empresa";
    CuentaActual = "empresa";
    Sql("CREATE TABLE TiposCliente (id TEXT(36) NOT NULL PRIMARY KEY, sTipoCliente TEXT(50), bActivo TEXT(1),"
        " DeletedOn TEXT(36))");
    Sql("CREATE TABLE Promociones (id TEXT(36) NOT NULL PRIMARY KEY, idEmpresa TEXT(36) NOT NULL,"
        " sDescripcion TEXT(250) NOT NULL, sLeyendaTicket TEXT(100) NOT NULL, iTipo REAL, fVigenciaDesde TEXT(36),"
        " fVigenciaHasta TEXT(36), bActivo TEXT(1), bLunes TEXT(1), bMartes TEXT(1), bMiercoles TEXT(1),"
        " bJueves TEXT(1), bViernes TEXT(1), bSabado TEXT(1), bDomingo TEXT(1), Cond1idRef TEXT(36),"
        " Cond1iTipoRef REAL, Cond1rCantidad REAL, Cond1rMonto REAL, Bonif1rPorcentaje REAL, Bonif1rMonto REAL,"
        " Bonif1rCantidad REAL, DeletedOn TEXT(36))");
  }
  void TearDown() override {
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    CuentaActual = "";
    PromocionesPrueba::TearDown();
  }
  static void Sql(const std::string& sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Promociones", sql, error)) << error;
  }
  // A customer promotion of the customer type, stored.
  void PromocionCliente(const std::string& id, const std::string& tipo, const char* porcentaje) {
    std::string error;
    ASSERT_TRUE(
        EjecutarQuery("Promociones",
                      "INSERT INTO Promociones (id, idEmpresa, sDescripcion, sLeyendaTicket, iTipo, fVigenciaDesde,"
                      " fVigenciaHasta, bActivo, bLunes, bMartes, bMiercoles, bJueves, bViernes, bSabado, bDomingo,"
                      " Cond1idRef, Cond1iTipoRef, Bonif1rPorcentaje) VALUES (:id, 'e', :d, :l, 0, :desde, :hasta, 'T',"
                      " 'T', 'T', 'T', 'T', 'T', 'T', 'T', :tipo, 1, :pc)",
                      {{"id", TValor::Texto(id)},
                       {"d", TValor::Texto("Socios " + id)},
                       {"l", TValor::Texto("SOCIOS")},
                       {"desde", TValor::Texto(ISO(2026, 1, 1, 0, 0))},
                       {"hasta", TValor::Texto(ISO(2026, 12, 31, 23, 59))},
                       {"tipo", TValor::Texto(tipo)},
                       {"pc", TValor::Real(std::stod(porcentaje))}},
                      error))
        << error;
  }
};

TEST_F(PromocionesBase, LeeLaTablaConSusNulosYColumnasOpcionales) {
  PromocionCliente("c'1", "tipo-1", "7.5");
  promos.CargarDesdeBase();
  ASSERT_EQ(promos.Filas.size(), 1u);
  const TPromocion& p = promos.Filas[0];
  EXPECT_EQ(p.id, "c'1");
  EXPECT_EQ(p.iTipo, 0);
  EXPECT_EQ(p.Bonif1rPorcentaje, C("7.5"));
  EXPECT_FALSE(p.Bonif1rMonto.has_value());
  EXPECT_FALSE(p.DeletedOn.has_value());
  // An older schema without these columns: the engine knows they are absent.
  EXPECT_FALSE(promos.TieneSucursal);
  EXPECT_FALSE(promos.TieneMediosPago);
  EXPECT_FALSE(promos.TieneAplicaSobreElPrecio);
}

TEST_F(PromocionesBase, TipoDeClienteTxtEsperaPagosYSaltaElTope) {
  Sql("INSERT INTO TiposCliente (id, sTipoCliente, bActivo) VALUES ('tipo-1', 'socios.txt', 'T')");
  // The id carries a quote: it only works bound.
  PromocionCliente("c'1", "tipo-1", "10");
  promos.CargarDesdeBase();
  TRengVentas& r = Linea("1", "100");
  r.TopeDescuentoPromociones = Currency();  // no promotions, unless ".txt"
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), Currency()) << "waits for payment lines";
  ctx.Pagos = {{"efectivo", C("100")}};
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("10"));
  EXPECT_EQ(r.idPromocion(), "c'1");
}

TEST_F(PromocionesBase, TipoDeClienteComunRespetaElTope) {
  Sql("INSERT INTO TiposCliente (id, sTipoCliente, bActivo) VALUES ('tipo-1', 'Mayorista', 'T')");
  PromocionCliente("c1", "tipo-1", "10");
  promos.CargarDesdeBase();
  TRengVentas& conTope = Linea("1", "100");
  TRengVentas& sinTope = Linea("1", "100");
  sinTope.TopeDescuentoPromociones = Currency();
  Pasada();
  EXPECT_EQ(conTope.PromotionPorc(), C("10"));
  EXPECT_EQ(sinTope.PromotionPorc(), Currency());
}

// While the sale is being entered (no payment line yet) every pass asks the
// database whether a ".txt" customer type has a customer promotion: it asks
// again only once the database has changed, a row or a table, by this
// program or by another station on the same file.
TEST_F(PromocionesBase, LaCuentaDeTiposTxtSeHaceDeNuevoSoloCuandoCambiaLaBase) {
  Sql("INSERT INTO TiposCliente (id, sTipoCliente, bActivo) VALUES ('tipo-1', 'Mayorista', 'T')");
  PromocionCliente("c1", "tipo-1", "10");
  promos.CargarDesdeBase();
  TRengVentas& r = Linea("1", "100");
  CrearConexionGlobal();
  int cuentas = 0;
  sqlite3_trace_v2(
      ConexionGlobal->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* n, void*, void* x) {
        if (std::string(static_cast<const char*>(x)).find("TiposCliente") != std::string::npos) ++*static_cast<int*>(n);
        return 0;
      },
      &cuentas);
  auto enOtraEstacion = [](const char* sql) {
    std::unique_ptr<TSQLite3Connection> otra;
    ASSERT_TRUE(CrearConexion(otra));
    ASSERT_EQ(sqlite3_exec(otra->Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    CerrarConexion(otra);
  };
  const Currency diez = C("10"), sinPromocion;
  struct Caso {
    const char* que;
    std::function<void()> cambio;
    Currency porcentaje;
    // Outside a transaction the count is kept; inside one, whose rollback
    // would move none of the versions back, it is made at every pass.
    bool guardada = true;
  } casos[] = {
      {"al empezar", [] {}, diez},
      {"el tipo pasa a .txt aquí", [] { Sql("UPDATE TiposCliente SET sTipoCliente = 'socios.txt'"); }, sinPromocion},
      {"otra estación lo vuelve atrás", [&] { enOtraEstacion("UPDATE TiposCliente SET sTipoCliente = 'Mayorista'"); },
       diez},
      {"en una transacción aún abierta aquí pasa a .txt",
       [] { EjecutarSQLDirecto(ConexionGlobal.get(), "BEGIN; UPDATE TiposCliente SET sTipoCliente = 'y.txt'"); },
       sinPromocion, false},
      {"esa transacción se deshace", [] { EjecutarSQLDirecto(ConexionGlobal.get(), "ROLLBACK"); }, diez},
      {"otra estación lo pasa a .txt", [&] { enOtraEstacion("UPDATE TiposCliente SET sTipoCliente = 'x.txt'"); },
       sinPromocion},
      // No row written here: only the tables changed.
      {"la tabla de tipos se rehace vacía aquí",
       [] {
         Sql("DROP TABLE TiposCliente");
         Sql("CREATE TABLE TiposCliente (id TEXT(36) NOT NULL PRIMARY KEY, sTipoCliente TEXT(50), bActivo TEXT(1),"
             " DeletedOn TEXT(36))");
       },
       diez},
  };
  for (const Caso& c : casos) {
    c.cambio();
    const int antes = cuentas;
    Pasada();
    EXPECT_EQ(r.PromotionPorc(), c.porcentaje) << c.que;
    EXPECT_GT(cuentas, antes) << c.que << ": la base cambió y no se volvió a contar";
    const int despues = cuentas;
    Pasada();
    Pasada();
    EXPECT_EQ(r.PromotionPorc(), c.porcentaje) << c.que;
    if (c.guardada) {
      EXPECT_EQ(cuentas, despues) << c.que << ": la base no cambió y se volvió a contar";
    } else {
      EXPECT_GT(cuentas, despues) << c.que << ": se guardó la cuenta hecha dentro de la transacción";
    }
  }
  sqlite3_trace_v2(ConexionGlobal->Handle(), 0, nullptr, nullptr);
}

}  // namespace
