// The row classes of the company, point-of-sale and branch tables, and the
// loaders that read the station's point of sale and branch into the
// context: the columns each table must have, full records through JSON and
// the database, the company row's conversions and secrets, the choice of the
// station's row, the Panama settings text and the country rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "entities/TablasPrueba.h"
#include "entities/company/Empresas.h"
#include "entities/company/Puntosventa.h"
#include "entities/company/Sucursales.h"
#include "entities/company/uDatosPOSSucursal.h"
#include "platform/Json.h"

namespace {

class EmpresaTablasTest : public BaseTablasPrueba {};

TEST_F(EmpresaTablasTest, EstructuraEIdaYVuelta) {
  ComprobarEstructura<TEmpresas>("Empresas");
  ComprobarEstructura<TPuntosventa>("Puntosventa");
  ComprobarEstructura<TSucursales>("Sucursales");
  std::mt19937_64 g(20261217);
  for (int i = 0; i < 5; ++i) {
    // One record of each table per round, from the one generator.
    VueltasAlAzar<TEmpresas>("Empresas", g, 1, JsonDeEntrada::ConSobrantes);
    VueltasAlAzar<TPuntosventa>("Puntosventa", g, 1, JsonDeEntrada::ConSobrantes);
    VueltasAlAzar<TSucursales>("Sucursales", g, 1, JsonDeEntrada::ConSobrantes);
  }
}

// Integers in REAL columns are truncated, amounts kept with four decimals;
// an apostrophe is doubled; members the cloud left out are set to null by
// the UPDATE.
TEST_F(EmpresaTablasTest, EmpresaDesdeJson) {
  CrearTabla<TEmpresas>();
  const auto e = TEmpresas::CrearDesdeJson(TextoAJson(
      R"({"id":"E1","srazonsocial":"D'Amico SA","icantidaddecimales":2.9,"rmontomaximoticket":1500.25,)"
      R"("rpoliticaderedondeocompras":0.05})"));
  EXPECT_EQ(e->icantidaddecimales.Value(), 2);
  EXPECT_EQ(e->rmontomaximoticket.Value().Raw(), 15'002'500);
  EXPECT_EQ(e->rpoliticaderedondeocompras.Value().Raw(), 500);

  std::string insert, update;
  e->ObtenerSQLInsert(insert, true);
  EXPECT_EQ(insert,
            "INSERT OR REPLACE INTO Empresas (id,srazonsocial,icantidaddecimales,rmontomaximoticket,"
            "rpoliticaderedondeocompras) VALUES ('E1','D''Amico SA',2,1500.2500,0.0500)");
  e->ObtenerSQLUpdate(update);
  for (const char* nulo : {"slogo=null", "mpaccess_token=null", "mpclient_secret=null", "sshopifytoken=null",
                           "sunicobrosaccesstoken=null", "swoocommercepass=null"})
    EXPECT_NE(update.find(nulo), std::string::npos) << nulo;
  EXPECT_NE(update.find("srazonsocial='D''Amico SA'"), std::string::npos);
  EXPECT_TRUE(update.ends_with(" WHERE id ='E1'"));
  const auto j = e->ConvertirAJson();
  EXPECT_EQ(j["icantidaddecimales"], 2);
  EXPECT_DOUBLE_EQ(j["rmontomaximoticket"].get<double>(), 1500.25);

  Sql(insert);
  const auto leida = LeerFila<TEmpresas>("SELECT * FROM Empresas");
  EXPECT_EQ(leida.srazonsocial.Value(), "D'Amico SA");

  // Without the NOT NULL legal name the database refuses the row.
  TEmpresas sinNombre;
  sinNombre.id = "E2";
  sinNombre.ObtenerSQLInsert(insert, false);
  EXPECT_EQ(insert, "INSERT INTO Empresas (id) VALUES ('E2')");
  auto c = Abrir();
  EXPECT_NE(sqlite3_exec(c->Handle(), insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

// The payment and store credentials of the company row reach no log line,
// not even when a member of the same row is rejected and logged.
TEST_F(EmpresaTablasTest, SecretosDeLaEmpresaNoLleganAlLog) {
  CrearTabla<TEmpresas>();
  const auto e = TEmpresas::CrearDesdeJson(TextoAJson(
      R"({"id":"E1","srazonsocial":"X","mpaccess_token":"APP_USR-SECRETO1","mpclient_secret":"SECRETO2",)"
      R"("cloveraccess_token":"SECRETO3","swoocommercepass":"SECRETO4","stiendanubeaccesstoken":"SECRETO5",)"
      R"("sshopifytoken":"SECRETO6","sunicobrosapikey":"SECRETO7","cloveraccess_token_expiry":1e15})"));
  EXPECT_EQ(e->cloveraccess_token_expiry.Value(), 0);  // out of range: the empty value
  std::string insert, update;
  e->ObtenerSQLInsert(insert, false);
  e->ObtenerSQLUpdate(update);
  (void)e->ConvertirAJsonTexto();
  (void)e->ObtenerSentenciaInsert(true);
  EXPECT_FALSE(Lineas().empty());  // the out-of-range expiry was logged
  for (const auto& linea : Lineas()) EXPECT_EQ(linea.find("SECRETO"), std::string::npos) << linea;
}

// ---------------------------------------------------------------------------
// Loaders.

class EmpresaTablasCarga : public TablasConEventosPrueba {
 protected:
  void InsertarPV(int idpv, const std::string& extra = "", const std::string& valores = "") {
    Sql("INSERT INTO Puntosventa (id,idempresa,idsucursal,idpv,sdescripcion,sdomicilio,sweathercode,itipo,"
        "rtopedescuento" + extra + ") VALUES ('pv" + std::to_string(idpv) + "','E1',4," + std::to_string(idpv) +
        ",'Caja " + std::to_string(idpv) + "','-','W" + std::to_string(idpv) + "',1,15" + valores + ")");
  }

};

TEST_F(EmpresaTablasCarga, PuntoDeVentaSinCoincidencia) {
  CrearTabla<TPuntosventa>();
  InsertarPV(1);
  InsertarPV(2);
  LocalPOS.idPV = "9";
  LocalPOS.sDescripcion = "antes";
  CargarDatosPOSPuntosVenta();
  ASSERT_EQ(Eventos().size(), 1u);
  EXPECT_EQ(Eventos()[0].first, 7);
  EXPECT_EQ(Eventos()[0].second, "Error al cargar Datos del punto de venta: No se puede identificar PV inicializado");
  EXPECT_EQ(LocalPOS.sDescripcion, "antes");
  EXPECT_EQ(LocalPOS.idPV, "9");

  // The configured point of sale is found among several rows.
  LocalPOS.idPV = "2";
  CargarDatosPOSPuntosVenta();
  EXPECT_EQ(Eventos().size(), 1u);
  EXPECT_EQ(LocalPOS.sDescripcion, "Caja 2");
  EXPECT_EQ(LocalPOS.sWeatherCode, "W2");
}

// One row that does not match becomes the station's point of sale; its
// switches and nullable columns are read by their rules; a deleted row is
// not a candidate.
TEST_F(EmpresaTablasCarga, PuntoDeVentaUnicoYColumnas) {
  CrearTabla<TPuntosventa>();
  InsertarPV(3, ",busarpantallaalcliente,busarverificadordeprecios,bfeenproduccion,safipvto,idpvcaea",
         ",'T','t',NULL,'2027-01-02T00:00:00',0");
  Sql("INSERT INTO Puntosventa (id,idempresa,idsucursal,idpv,sdescripcion,sdomicilio,itipo,rtopedescuento,"
      "deletedon) VALUES ('borrado','E1',4,7,'B','-',2,1,'2026-01-01')");
  LocalPOS.idPV = "7";
  LocalPOS.bFEEnProduccion = true;
  LocalPOS.sQRBindCodigoCaja = "viejo";
  LocalPOS.bUsarVentaYPreventaRemota = true;
  CargarDatosPOSPuntosVenta();
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(LocalPOS.idPV, "3");
  EXPECT_EQ(LocalPOS.IdPVActual, 3);
  EXPECT_EQ(LocalPOS.sDescripcion, "Caja 3");
  EXPECT_EQ(LocalPOS.iTipoPV, 1);
  EXPECT_EQ(LocalPOS.idSucursal, "4");
  EXPECT_DOUBLE_EQ(LocalPOS.rTopeDescuento, 15);
  EXPECT_TRUE(LocalPOS.bUsarPantallaAlCliente);
  EXPECT_FALSE(LocalPOS.bUsarVerificadorDePrecios);  // only "T" is on
  EXPECT_FALSE(LocalPOS.bUsarVentaYPreventaRemota);
  EXPECT_FALSE(LocalPOS.bFEEnProduccion);  // NULL: homologation
  EXPECT_EQ(LocalPOS.safipvto, "2027-01-02T00:00:00");
  EXPECT_EQ(LocalPOS.sQRBindCodigoCaja, "");
}

TEST_F(EmpresaTablasCarga, ParametrosPanama) {
  TrecPOS::TParametrosFEPanama p;
  EXPECT_TRUE(LeerParametrosPanama("{tipoRUC:2,coordEm:8.9824,-79.5199}", p));
  EXPECT_EQ(p.tipoRUC, 2);
  EXPECT_EQ(p.coordEm, "8.9824,-79.5199");

  p = {};
  EXPECT_TRUE(LeerParametrosPanama("{apiKey:K1,rucEmisor:155-1,coordEm:8.1,+79.2,tipoRUC:x,distrito:Centro}", p));
  EXPECT_EQ(p.apiKey, "K1");
  EXPECT_EQ(p.rucEmisor, "155-1");
  EXPECT_EQ(p.coordEm, "8.1,+79.2");
  EXPECT_EQ(p.tipoRUC, 0);  // not a whole number: unchanged
  EXPECT_EQ(p.distrito, "Centro");

  for (const char* malo : {"", "sin llaves", "{a:b", "{a:b:c}"}) {
    p = {};
    p.apiKey = "previo";
    LeerParametrosPanama(malo, p);
    EXPECT_EQ(p.apiKey, "previo") << malo;
  }

  // Through the loader: a kind-3 station of a Panama branch.
  CrearTabla<TPuntosventa>();
  Sql("INSERT INTO Puntosventa (id,idempresa,idsucursal,idpv,sdescripcion,sdomicilio,sweathercode,itipo,"
      "rtopedescuento,safipkey) VALUES ('a','E1',1,1,'Caja','-','W',3,0,'{tipoRUC:2,coordEm:8.9824,-79.5199}')");
  LocalPOS.idPV = "1";
  LocalPOS.sPais = " Panama ";
  LocalPOS.ParametrosPanama = {};
  CargarDatosPOSPuntosVenta();
  EXPECT_EQ(LocalPOS.ParametrosPanama.tipoRUC, 2);
  EXPECT_EQ(LocalPOS.ParametrosPanama.coordEm, "8.9824,-79.5199");
}

TEST_F(EmpresaTablasCarga, SucursalPaisYListaDePrecios) {
  CrearTabla<TSucursales>();
  struct Caso {
    const char* pais;  // SQL literal
    const char* lista;
    const char* paisEsperado;
    int listaEsperada;
  } casos[] = {
      {"'Argentina'", "NULL", "ARGENTINA", 0},
      {"'argentina'", "3", "ARGENTINA", 3},
      {"'Panama'", "2.5", "Panama", 1},
      {"''", "0", "ARGENTINA", 0},   // empty: the company's country, then the AR rule
      {"NULL", "7", "ARGENTINA", 7},
  };
  for (const auto& c : casos) {
    Sql("DELETE FROM Sucursales");
    Sql(std::string("INSERT INTO Sucursales (id,idempresa,idsucursal,sdescripcion,busardeliveryweb,spais,"
                    "ilistadepreciospredeterminada,sqrbindsucursal,siniciodeactividades,sdomicilio) "
                    "VALUES ('s','E1',4,'Centro','T',") +
        c.pais + "," + c.lista + ",NULL,'  ','Calle 1')");
    LocalPOS.sPais = "Argentina";
    LocalPOS.sInicioDeActividades = "01/01/2000";
    LocalPOS.sQRBindSucursal = "viejo";
    CargarDatosPOSSucursales();
    EXPECT_EQ(LocalPOS.sPais, c.paisEsperado) << c.pais;
    EXPECT_EQ(LocalPOS.iListaDePreciosPredeterminada, c.listaEsperada) << c.lista;
    EXPECT_EQ(LocalPOS.sDescripcionSucursal, "Centro");
    EXPECT_TRUE(LocalPOS.bUsarDeliveryWeb);
    EXPECT_FALSE(LocalPOS.bUsarPickupWeb);
    EXPECT_EQ(LocalPOS.sDomicilio, "Calle 1");
    EXPECT_EQ(LocalPOS.sQRBindSucursal, "");
    EXPECT_EQ(LocalPOS.sInicioDeActividades, "01/01/2000");  // blank does not override
  }
  EXPECT_TRUE(Eventos().empty());
}

// An older table without the later columns keeps their defaults; a table
// without a required column writes the branch error to the event log.
TEST_F(EmpresaTablasCarga, SucursalTablaAntigua) {
  Sql("CREATE TABLE Sucursales (id TEXT(36) NOT NULL, sdescripcion TEXT(50), busardeliveryweb TEXT(1), "
      "busarpickupweb TEXT(1), deletedon TEXT(36), PRIMARY KEY(id))");
  Sql("INSERT INTO Sucursales (id,sdescripcion,busarpickupweb) VALUES ('s','Norte','T')");
  LocalPOS.iListaDePreciosPredeterminada = 5;
  LocalPOS.sPais = "Uruguay";
  LocalPOS.rLatitud = 3;
  CargarDatosPOSSucursales();
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(LocalPOS.sDescripcionSucursal, "Norte");
  EXPECT_TRUE(LocalPOS.bUsarPickupWeb);
  EXPECT_EQ(LocalPOS.iListaDePreciosPredeterminada, 0);
  EXPECT_EQ(LocalPOS.sPais, "Uruguay");
  EXPECT_EQ(LocalPOS.rLatitud, 0);

  Sql("DROP TABLE Sucursales");
  Sql("CREATE TABLE Sucursales (id TEXT(36) NOT NULL, sdescripcion TEXT(50), deletedon TEXT(36), PRIMARY KEY(id))");
  Sql("INSERT INTO Sucursales (id,sdescripcion) VALUES ('s','Sur')");
  CargarDatosPOSSucursales();
  ASSERT_EQ(Eventos().size(), 1u);
  EXPECT_EQ(Eventos()[0].first, 7);
  EXPECT_TRUE(Eventos()[0].second.starts_with("Error al cargar Datos de la sucursal: ")) << Eventos()[0].second;
}

}  // namespace
