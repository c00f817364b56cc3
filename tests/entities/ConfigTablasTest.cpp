// The row classes of promotions, the installation's settings, the kiosk
// settings, the cache file list and the fiscal-printer error texts: their
// CREATE statements against the columns each table must have, full records
// through JSON and the database, the values that need care (integers in
// REAL columns, amounts, the company column Fperrores lacks), and the
// routines that keep this installation's own Configuracion row.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/uContextoPOS.h"
#include "entities/TablasPrueba.h"
#include "entities/catalogue/Promociones.h"
#include "entities/company/Archivos.h"
#include "entities/company/Configuracion.h"
#include "entities/company/Configuracionkiosco.h"
#include "entities/company/Fperrores.h"
#include "entities/company/uConfiguracionLocal.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

namespace {

template <typename F>
void ParaCadaTabla(F&& f) {
  f(std::type_identity<TPromociones>{}, "Promociones");
  f(std::type_identity<TConfiguracion>{}, "Configuracion");
  f(std::type_identity<TConfiguracionkiosco>{}, "Configuracionkiosco");
  f(std::type_identity<TArchivos>{}, "Archivos");
  f(std::type_identity<TFperrores>{}, "Fperrores");
}

class ConfigTablasEstructura : public BaseTablasPrueba {};

// A company database holding every table of these classes.
class ConfigTablasTest : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    LocalPOS.IdConfiguracion.clear();
    ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char*) { CrearTabla<T>(); });
  }
  void TearDown() override {
    LocalPOS.IdConfiguracion.clear();
    BaseTablasPrueba::TearDown();
  }

  // A statement the database must refuse (a NOT NULL column left out).
  void SqlRechazado(const std::string& sql) {
    auto c = Abrir();
    EXPECT_EQ(sqlite3_exec(c->Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_CONSTRAINT) << sql;
  }

};

TEST_F(ConfigTablasEstructura, CreateTableDaLasColumnasDeLaTabla) {
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    ComprobarEstructura<T>(tabla);
  });
}

TEST_F(ConfigTablasTest, RegistroCompletoIdaYVuelta) {
  std::mt19937_64 g(20261217);
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    VueltasAlAzar<T, true>(tabla, g, 3, JsonDeEntrada::ConSobrantes);
  });
}

// A 2-for-1 style promotion names only its set columns; the kind is a bare
// integer and the free units an amount of four decimals.
TEST_F(ConfigTablasTest, PromocionAxBYRecargo) {
  TPromociones p;
  p.id = "p-1";
  p.itipo = 4;
  p.bonif1rcantidad = Currency::FromInt(2);
  EXPECT_EQ(Insert(p), "INSERT INTO Promociones (id,itipo,bonif1rcantidad) VALUES ('p-1',4,2.0000)");
  EXPECT_EQ(Insert(p, true), "INSERT OR REPLACE INTO Promociones (id,itipo,bonif1rcantidad) VALUES ('p-1',4,2.0000)");

  // A 10 % surcharge is a negative percentage in every form.
  TPromociones r;
  r.id = "p-2";
  r.bonif1rporcentaje = Currency::FromInt(-10);
  EXPECT_TRUE(Contiene(Insert(r), "VALUES ('p-2',-10.0000)")) << Insert(r);
  const auto u = Update(r);
  EXPECT_TRUE(u.starts_with("UPDATE Promociones SET id='p-2',idempresa=null,")) << u;
  EXPECT_TRUE(Contiene(u, ",bonif1rporcentaje=-10.0000,")) << u;
  EXPECT_TRUE(u.ends_with(",smediospago=null WHERE id ='p-2'")) << u;
  EXPECT_TRUE(Contiene(r.ConvertirAJsonTexto(), "\"bonif1rporcentaje\":-10.0000")) << r.ConvertirAJsonTexto();
}

TEST_F(ConfigTablasTest, ConfiguracionEnterosYColumnasObligatorias) {
  TConfiguracion c;
  c.id = "c-1";
  c.idempresa = "e";
  c.idpv = 3;
  c.idsucursal = 1;
  EXPECT_EQ(Insert(c), "INSERT INTO Configuracion (id,idempresa,idpv,idsucursal) VALUES ('c-1','e',3,1)");
  const auto j = c.ConvertirAJson();
  EXPECT_TRUE(j["idpv"].is_number_integer() && j["idsucursal"].is_number_integer()) << j.dump();
  EXPECT_TRUE(j["id"].is_string() && j["fcreacion"].is_null()) << j.dump();

  // A cloud row without idpv leaves it unset: the INSERT omits it, the table
  // refuses the row, and the UPDATE writes it as null.
  const auto sinPV = TConfiguracion::CrearDesdeJson(TextoAJson(R"({"id":"c-2","idempresa":"e","idpv":null,"idsucursal":1})"));
  EXPECT_TRUE(sinPV->idpv.IsNull());
  EXPECT_EQ(Insert(*sinPV), "INSERT INTO Configuracion (id,idempresa,idsucursal) VALUES ('c-2','e',1)");
  SqlRechazado(Insert(*sinPV));
  EXPECT_TRUE(Contiene(Update(*sinPV), ",idpv=null,")) << Update(*sinPV);
}

TEST_F(ConfigTablasTest, KioscoEnterosTruncadosYNulosComoVacios) {
  const auto k = TConfiguracionkiosco::CrearDesdeJson(
      TextoAJson(R"({"id":"k-1","idempresa":"e","iinactividadsegundos":45.9})"));
  EXPECT_EQ(k->iinactividadsegundos.Value(), 45);
  EXPECT_EQ(Insert(*k), "INSERT INTO Configuracionkiosco (id,idempresa,iinactividadsegundos) VALUES ('k-1','e',45)");
  Sql("INSERT INTO Configuracionkiosco (id,idempresa) VALUES ('k-2','e')");

  const auto vacios = Leer<TConfiguracionkiosco>("Configuracionkiosco", "k-2", true);
  EXPECT_EQ(vacios.icategoriascolumnasportrait.Value(), 0);
  EXPECT_EQ(vacios.scolorprimario.Value(), "");
  const auto nulos = Leer<TConfiguracionkiosco>("Configuracionkiosco", "k-2", false);
  EXPECT_TRUE(nulos.icategoriascolumnasportrait.IsNull());
  EXPECT_TRUE(nulos.scolorprimario.IsNull());
}

// Fperrores has no company column: a cloud row's idempresa is not read and
// no statement or JSON names it.
TEST_F(ConfigTablasTest, FperroresIgnoraIdempresa) {
  const auto f = TFperrores::CrearDesdeJson(
      TextoAJson(R"({"id":"f-1","idempresa":"e","simpresora":"EPSON","slang":"es","serror":"01"})"));
  EXPECT_EQ(Insert(*f), "INSERT INTO Fperrores (id,simpresora,slang,serror) VALUES ('f-1','EPSON','es','01')");
  Sql(Insert(*f));
  const auto j = f->ConvertirAJson();
  EXPECT_EQ(j.size(), 12u);
  EXPECT_FALSE(j.contains("idempresa"));
  for (const auto& [clave, valor] : j.items()) EXPECT_TRUE(valor.is_string() || valor.is_null()) << clave;
  EXPECT_TRUE(Update(*f).starts_with("UPDATE Fperrores SET id='f-1',simpresora='EPSON',")) << Update(*f);
  EXPECT_FALSE(Contiene(Update(*f), "idempresa"));
}

TEST_F(ConfigTablasTest, ArchivosObligatoriosYHashVacio) {
  const auto a = TArchivos::CrearDesdeJson(TextoAJson(R"({"id":"a-1","idempresa":"e","snombre":"logo.png"})"));
  EXPECT_EQ(Insert(*a), "INSERT INTO Archivos (id,idempresa,snombre) VALUES ('a-1','e','logo.png')");
  SqlRechazado(Insert(*a));
  EXPECT_EQ(a->ConvertirAJson().size(), 10u);

  Sql("INSERT INTO Archivos (id,idempresa,snombre,surl) VALUES ('a-2','e','x.png','http://127.0.0.1/x.png')");
  const auto vacio = Leer<TArchivos>("Archivos", "a-2", true);
  EXPECT_EQ(vacio.shash.Value(), "");
  EXPECT_TRUE(Contiene(Insert(vacio), ",'')")) << Insert(vacio);
  EXPECT_TRUE(Leer<TArchivos>("Archivos", "a-2", false).shash.IsNull());
}

// The installation's Configuracion row: inserted with bound values, then read
// and updated by its id alone, whatever other rows the table holds.
TEST_F(ConfigTablasTest, ConfiguracionPropiaPorId) {
  EXPECT_EQ(SucursalConfigurada(), -1);
  EXPECT_EQ(PuntoDeVentaConfigurado(), -1);

  const std::string id = InsertarConfiguracion("emp'1", 2, 5);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(LocalPOS.IdConfiguracion, id);
  const auto propia = Leer<TConfiguracion>("Configuracion", id);
  EXPECT_EQ(propia.idempresa.Value(), "emp'1");
  EXPECT_EQ(propia.idsucursal.Value(), 2);
  EXPECT_EQ(propia.idpv.Value(), 5);

  // Another installation's row, stored first so it is the table's first row.
  Sql("INSERT INTO Configuracion (id,idempresa,idpv,idsucursal) VALUES ('ajena','emp',9,8)");
  Sql("UPDATE Configuracion SET rowid = -1 WHERE id = 'ajena'");
  EXPECT_EQ(SucursalConfigurada(), 2);
  EXPECT_EQ(PuntoDeVentaConfigurado(), 5);
  GuardarPuntoDeVentaConfiguracion(7);
  EXPECT_EQ(PuntoDeVentaConfigurado(), 7);
  EXPECT_EQ(Leer<TConfiguracion>("Configuracion", "ajena").idpv.Value(), 9);

  // Without a remembered id several rows are ambiguous: nothing is read or
  // written rather than the wrong row.
  LocalPOS.IdConfiguracion.clear();
  EXPECT_THROW(PuntoDeVentaConfigurado(), Exception);
  EXPECT_THROW(GuardarPuntoDeVentaConfiguracion(1), Exception);
  EXPECT_EQ(Leer<TConfiguracion>("Configuracion", "ajena").idpv.Value(), 9);

  // A single live row is adopted as this installation's.
  Sql("UPDATE Configuracion SET deletedon = '2026-01-01T00:00:00.000Z' WHERE id = 'ajena'");
  EXPECT_EQ(PuntoDeVentaConfigurado(), 7);
  EXPECT_EQ(LocalPOS.IdConfiguracion, id);
}

TEST_F(ConfigTablasEstructura, ConfiguracionSinTablaNoHayFila) {
  LocalPOS.IdConfiguracion.clear();
  EXPECT_EQ(IdConfiguracionActual(), "");
  EXPECT_EQ(SucursalConfigurada(), -1);
  EXPECT_THROW(GuardarPuntoDeVentaConfiguracion(3), Exception);
}

}  // namespace
