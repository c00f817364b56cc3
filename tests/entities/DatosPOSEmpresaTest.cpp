// The company, depot and operator loaders of the point-of-sale context, and
// the readers of this installation's configured branch and point of sale.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uMesas.h"
#include "core/uTelemetria.h"
#include "entities/TablasPrueba.h"
#include "entities/catalogue/Depositoxptovta.h"
#include "entities/company/Configuracion.h"
#include "entities/company/Empresas.h"
#include "entities/company/Operadores.h"
#include "entities/company/Puntosventa.h"
#include "entities/company/uConfiguracionLocal.h"
#include "entities/company/uDatosPOSEmpresa.h"

namespace {

class DatosPOSEmpresaTest : public TablasConEventosPrueba {
 protected:
  void SetUp() override {
    TablasConEventosPrueba::SetUp();
    CrearTabla<TEmpresas>();
    CrearTabla<TConfiguracion>();
    CrearTabla<TPuntosventa>();
    Sql("INSERT INTO Empresas (id,srazonsocial,scuit,sdominio,sdomicilio,slocalidad,sprovincia,spais,"
        "scondicioniva,snombrefantasia,imesesstock,icantidaddecimales,mpaccess_token,sunicobrosapikey,"
        "bnorepetircodigos) VALUES ('E1','Almacen SA','30123456789','almacen','Calle 1','Rosario','Santa Fe',"
        "'Argentina','RI','  ',3,NULL,'TOKEN-MP-SECRETO','CLAVE-UNICOBROS','F')");
    Sql("INSERT INTO PuntosVenta (id,idempresa,idsucursal,idpv,sdescripcion,sdomicilio,sweathercode,itipo,"
        "rtopedescuento) VALUES ('p2','E1',4,2,'Caja 2','-','W',1,0),('p9','E1',5,9,'Otra','-','W',1,0),"
        "('p7','E1',4,7,'Caja 7','-','W',1,0)");
  }
};

TEST_F(DatosPOSEmpresaTest, EmpresaYPuntoDeVentaConfigurado) {
  InsertarConfiguracion("E1", 4, 2);
  LocalPOS.RazonSocial = "";
  CargarDatosPOSEmpresas();
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(LocalPOS.idEmpresa, "E1");
  EXPECT_EQ(LocalPOS.sRazonSocial, "Almacen SA");
  EXPECT_EQ(LocalPOS.sNombreFantasia, "Almacen SA");  // a blank trade name takes the legal name
  EXPECT_EQ(LocalPOS.IdPVActual, 2);
  EXPECT_EQ(LocalPOS.idSucursal, "4");
  EXPECT_EQ(LocalPOS.IdSucursalActual.Get(), 4);
  EXPECT_EQ(LocalPOS.ListaPVSucursal.Get(), "2,7");
  EXPECT_EQ(LocalPOS.iMesesStock, 3);
  EXPECT_EQ(LocalPOS.iCantidadDecimales, 2);  // NULL keeps the default
  EXPECT_FALSE(LocalPOS.bNoRepetirCodigos);
  EXPECT_EQ(LocalPOS.mpAccess_token, "TOKEN-MP-SECRETO");
  EXPECT_EQ(CuitComercioPayway.Get(), "30-12345678-9");
  EXPECT_EQ(UnicobrosApiKey.Get(), "CLAVE-UNICOBROS");
  NingunaLineaCon("SECRETO");
  NingunaLineaCon("CLAVE-UNICOBROS");
}

// The company's amounts are read once from their columns; a column the
// company table lacks gives its default.
TEST_F(DatosPOSEmpresaTest, ImportesDeLaEmpresa) {
  InsertarConfiguracion("E1", 4, 2);
  Sql("UPDATE Empresas SET rmontomaximoticket=1234.5678, rmontomaximoticketconsumidorfinal=0.1, "
      "rpoliticaderedondeocompras=0.05");
  CargarDatosPOSEmpresas();
  EXPECT_EQ(LocalPOS.rMontoMaximoTicket, Currency::FromRaw(12345678));
  EXPECT_EQ(LocalPOS.rMontoMaximoTicketConsumidorFinal, Currency::FromRaw(1000));
  EXPECT_EQ(LocalPOS.rPoliticaDeRedondeoCompras, Currency::FromRaw(500));

  Sql("ALTER TABLE Empresas DROP COLUMN rmontomaximoticket;"
      "ALTER TABLE Empresas DROP COLUMN rmontomaximoticketconsumidorfinal;"
      "ALTER TABLE Empresas DROP COLUMN rpoliticaderedondeocompras");
  CargarDatosPOSEmpresas();
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(LocalPOS.rMontoMaximoTicket, Currency::FromInt(99999999));
  EXPECT_EQ(LocalPOS.rMontoMaximoTicketConsumidorFinal, Currency::FromInt(99999999));
  EXPECT_EQ(LocalPOS.rPoliticaDeRedondeoCompras, Currency::FromRaw(1000));
}

// The company row comes from the cloud, and the table screens, the table bar
// and the tablets' table list build one entry or query per table, the main
// window and the customer screens one choice per price list, and every
// amount's text and the money masks one zero per decimal past the fourth: a
// number of tables above what a point of sale serves, of price lists above
// the nine prices a product has, or of decimals above eight, is taken as
// that most.
TEST_F(DatosPOSEmpresaTest, LasMesasListasYDecimalesDeLaEmpresa) {
  InsertarConfiguracion("E1", 4, 2);
  // Columns of the cloud's model of the table, as the model creates them.
  Sql("ALTER TABLE Empresas ADD COLUMN iCantidadDeMesas INTEGER;"
      "ALTER TABLE Empresas ADD COLUMN iCantidadListasDePrecios INTEGER");
  LocalPOS.RangoDeMesas = false;
  const struct Caso {
    const char* valor;
    int32_t mesas, listas, decimales;
  } casos[] = {
      {"NULL", 0, 0, 2}, {"1", 1, 1, 1},       {"6", 6, 6, 6},       {"8", 8, 8, 8},         {"9", 9, 9, 8},
      {"10", 10, 9, 8},  {"1000", 1000, 9, 8}, {"1001", 1000, 9, 8}, {"100000", 1000, 9, 8},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    Sql(std::string("UPDATE Empresas SET icantidaddemesas = ") + c.valor + ", icantidadlistasdeprecios = " + c.valor +
        ", icantidaddecimales = " + c.valor);
    CargarDatosPOSEmpresas();
    EXPECT_TRUE(Eventos().empty());
    EXPECT_EQ(LocalPOS.iCantidadDeMesas, c.mesas);
    int32_t desde = 0, hasta = 0;
    ObtenerRangoDeMesas(desde, hasta);
    EXPECT_EQ(hasta - desde + 1, c.mesas) << "tables served";
    EXPECT_EQ(LocalPOS.iCantidadListasDePrecios, c.listas);
    EXPECT_EQ(LocalPOS.iCantidadDecimales, c.decimales);
    EXPECT_EQ(MascaraMoneda().size(), 6 + static_cast<size_t>(c.decimales)) << MascaraMoneda();
  }
}

// Without the configuration row the loader stops with a code-7 event, and the
// fields copied before the check keep their new values.
TEST_F(DatosPOSEmpresaTest, SinPuntoDeVentaConfigurado) {
  LocalPOS.sRazonSocial = "antes";
  CargarDatosPOSEmpresas();
  ASSERT_EQ(Eventos().size(), 1u);
  EXPECT_EQ(Eventos()[0].first, 7);
  EXPECT_EQ(Eventos()[0].second, "Error al cargar Datos de la empresa: No esta inicializado el punto de venta");
  EXPECT_EQ(LocalPOS.sRazonSocial, "Almacen SA");
  EXPECT_EQ(SucursalInicializada(), -1);
  EXPECT_EQ(PuntoDeVentaInicializado(), -1);
}

TEST_F(DatosPOSEmpresaTest, DatosLocalesDeLaEmpresa) {
  struct Caso {
    std::string local, servidor, esperado;
  } casos[] = {
      {"", "Servidor SA", "Servidor SA"},
      {"  servidor sa ", "Servidor SA", "Servidor SA"},  // same text but for case and blanks
      {"  Otra SRL ", "Servidor SA", "Otra SRL"},
  };
  for (const auto& c : casos) {
    LocalPOS.RazonSocial = c.local;
    LocalPOS.sRazonSocialServidor = c.servidor;
    AplicarDatosEmpresaLocales();
    EXPECT_EQ(LocalPOS.sRazonSocial, c.esperado) << "'" << c.local << "'";
  }
}

TEST_F(DatosPOSEmpresaTest, DepositoDelPuntoDeVenta) {
  CrearTabla<TDepositoxptovta>();
  LocalPOS.IdDepositoActual = 9;
  CargarDatosPOSDepositoXPtoVta();
  EXPECT_EQ(LocalPOS.IdDepositoActual.Get(), 9);  // no rows: unchanged
  Sql("INSERT INTO Depositoxptovta (id,idempresa,iddeposito,idpv) VALUES ('a','E1',5,1),('b','E1',8,3)");
  struct Caso {
    int32_t pv, deposito;
  } casos[] = {{3, 8}, {1, 5}, {2, 1}};
  for (const auto& c : casos) {
    LocalPOS.IdPVActual = c.pv;
    CargarDatosPOSDepositoXPtoVta();
    EXPECT_EQ(LocalPOS.IdDepositoActual.Get(), c.deposito) << c.pv;
    EXPECT_EQ(LocalPOS.idDeposito, std::to_string(c.deposito));
  }
}

TEST_F(DatosPOSEmpresaTest, CorreoDelOperador) {
  CrearTabla<TOperadores>();
  Sql("INSERT INTO Operadores (id,idempresa,soperador,sclave,semail,idrol,rtopedescuento,deletedon) VALUES "
      "('o1','E1','cajero','x','viejo@x.com','r',0,'2026-01-01T00:00:00.000Z'),"
      "('o2','E1','cajero','x','cajero@x.com','r',0,NULL),('o3','E1','otro','x','otro@x.com','r',0,NULL)");
  LocalPOS.lastuser = "cajero@empresa";
  CargarDatosPOSOperadores();
  EXPECT_EQ(LocalPOS.sEMail, "cajero@x.com");
  EXPECT_TRUE(Eventos().empty());
}

}  // namespace
