// The product search filter, the open cash box of the point of sale and the
// country-dependent captions.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uDatosVenta.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"

namespace {

class DatosVentaTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    guardado_ = LocalPOS;
  }
  void TearDown() override {
    LocalPOS = guardado_;
    BaseLocalPrueba::TearDown();
  }

  // The codes of the products a filter lets through. The filter syntax is
  // the data set's; with "*" read as "%" it is also valid SQL, so the rows a
  // filter selects can be checked in SQLite.
  std::set<std::string> Filtrar(const std::string& filtro) {
    std::string sql = filtro;
    for (char& c : sql)
      if (c == '*') c = '%';
    auto c = Abrir();
    TSQLQuery q(c.get());
    q.SetSQL("SELECT sCodProducto FROM Productos WHERE " + sql);
    q.Open();
    std::set<std::string> codigos;
    for (q.First(); !q.Eof(); q.Next()) codigos.insert(q.FieldByName("sCodProducto").AsString());
    return codigos;
  }

  void CrearCajas() {
    Sql("CREATE TABLE Cajas (id TEXT PRIMARY KEY, idPV INTEGER, fInicio TEXT, fCierre TEXT, rSaldoInicial REAL, "
        "rEntradas REAL, rSalidas REAL, rSaldoFinal REAL, sOperadorApertura TEXT, sOperadorCierre TEXT, "
        "InsertedOn TEXT, UpdatedOn TEXT, DeletedOn TEXT)");
  }

  TrecPOS guardado_;
};

TEST_F(DatosVentaTest, FiltroDeProductos) {
  Sql("CREATE TABLE Productos (sCodProducto TEXT, sNombre TEXT, sEan TEXT, sEan2 TEXT, sEan3 TEXT, sEan4 TEXT, "
      "sEan5 TEXT, bActivo TEXT, DeletedOn TEXT, sTipoProducto TEXT, rPrecioU REAL, rPrecioU2 REAL)");
  Sql("INSERT INTO Productos VALUES "
      "('A1','Agua mineral grande',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',10,10),"
      "('A2','Grande de agua',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',10,0),"
      "('A3','Agua chica',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',10,10),"
      "('A4','Agua grande vieja',NULL,NULL,NULL,NULL,NULL,'F',NULL,'P',10,10),"
      "('A5','Agua grande borrada',NULL,NULL,NULL,NULL,NULL,'T','2026-01-01','P',10,10),"
      "('XA1','Otra cosa',NULL,NULL,NULL,NULL,NULL,'F',NULL,'P',10,10),"
      "('S1','Servicio de agua grande',NULL,NULL,NULL,NULL,NULL,'T',NULL,'S',0,0),"
      "('E1','Galletitas',NULL,NULL,'7790001000019',NULL,NULL,'T',NULL,'P',5,5),"
      "('7790001000019x','Otro',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',5,5),"
      "('42','Pan',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',5,5),"
      "('01234','Manteca',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',5,5),"
      "('O''B','Te O''Brien',NULL,NULL,NULL,NULL,NULL,'T',NULL,'P',5,5)");
  const struct {
    const char* texto;
    std::set<std::string> esperados;
  } casos[] = {
      {"agua grande", {"A1", "A2", "S1"}},
      {"  grande   agua ", {"A1", "A2", "S1"}},  // any order, extra blanks
      {"7790001000019", {"E1"}},                // an EAN: codes only, never the name
      {"*A1", {"A1", "XA1"}},                   // a code search shows inactive products too
      {"A*", {"A1", "A2", "A3", "A4"}},
      {"00042", {"42"}},                        // leading zeros dropped from the code pattern
      {"0123%", {"01234"}},                     // a final "%" is a wildcard
      {"o'brien", {"O'B"}},
      {"' OR 1=1 --", {}},
  };
  LocalPOS.bNoVerProductosConPrecioCero = false;
  for (const auto& c : casos) {
    std::string filtro = "previo";
    ArmarFiltroProductos(filtro, c.texto);
    EXPECT_EQ(Filtrar(filtro), c.esperados) << c.texto << "\n" << filtro;
  }
  std::string filtro = "previo";
  ArmarFiltroProductos(filtro, "  ");
  EXPECT_EQ(filtro, "");
  ArmarFiltroProductos(filtro, "7790001000019");
  EXPECT_EQ(filtro.find("sNombre"), std::string::npos) << filtro;
  ArmarFiltroProductos(filtro, "0123%");
  EXPECT_NE(filtro.find("sCodProducto LIKE '0123*'"), std::string::npos) << filtro;

  // Without zero prices: stock kinds priced 0 in the selected list go, other kinds stay.
  LocalPOS.bNoVerProductosConPrecioCero = true;
  ArmarFiltroProductos(filtro, "agua grande", 2);
  EXPECT_EQ(Filtrar(filtro), (std::set<std::string>{"A1", "S1"})) << filtro;
  ArmarFiltroProductos(filtro, "agua grande", 1);
  EXPECT_EQ(Filtrar(filtro), (std::set<std::string>{"A1", "A2", "S1"})) << filtro;
}

TEST_F(DatosVentaTest, CajaAbiertaDelPuntoDeVenta) {
  CrearCajas();
  LocalPOS.IdPVActual = 3;
  LocalPOS.lastuser = "cajero@empresa";
  Sql("INSERT INTO Cajas (id,idPV,fInicio,fCierre) VALUES "
      "('vieja',3,'2026-03-01T08:00:00.000Z',NULL),('nueva',3,'2026-03-02T08:00:00.000Z',NULL),"
      "('cerrada',3,'2026-03-03T08:00:00.000Z','2026-03-03T20:00:00.000Z'),"
      "('otra',4,'2026-03-04T08:00:00.000Z',NULL)");
  std::string id;
  ObtenerIdCajaAbierta(id);
  EXPECT_EQ(id, "nueva");

  // No open box of this point of sale: one is opened and then found again.
  LocalPOS.IdPVActual = 5;
  ObtenerIdCajaAbierta(id);
  ASSERT_EQ(id.size(), 36u) << id;
  std::string otra;
  ObtenerIdCajaAbierta(otra);
  EXPECT_EQ(otra, id);
  auto c = Abrir();
  TSQLQuery q(c.get());
  q.SetSQL("SELECT * FROM Cajas WHERE id = '" + id + "'");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("idPV").AsInteger(), 5);
  EXPECT_DOUBLE_EQ(q.FieldByName("rSaldoInicial").AsFloat(), 0);
  EXPECT_DOUBLE_EQ(q.FieldByName("rEntradas").AsFloat(), 0);
  EXPECT_TRUE(q.FieldByName("fCierre").IsNull());
  EXPECT_TRUE(q.FieldByName("rSalidas").IsNull());
  EXPECT_EQ(q.FieldByName("sOperadorApertura").AsString(), "cajero@empresa");
  EXPECT_FALSE(q.FieldByName("fInicio").AsString().empty());
  // No upload stamps: the next synchronisation uploads it.
  EXPECT_TRUE(q.FieldByName("InsertedOn").IsNull());
  EXPECT_TRUE(q.FieldByName("UpdatedOn").IsNull());
}

// Two stations of one point of sale find no open box at the same moment:
// the other one opens its box after this one read that there was none and
// before this one writes its own. One box stays open, the other station's,
// and this one works in it; a second open box would split the point of
// sale's cash between two boxes, one of which no closing ever sees.
TEST_F(DatosVentaTest, OtraEstacionAbreLaCajaEntreLaLecturaYLaApertura) {
  CrearCajas();
  LocalPOS.IdPVActual = 5;
  CrearConexionGlobal();
  struct Estado {
    std::function<void()> abrirEnLaOtra;
    bool hecho = false;
  } estado{[this] {
    auto otra = Abrir();
    Sql(*otra,
        "INSERT INTO Cajas (id, idPV, fInicio, fCierre, rSaldoInicial) "
        "VALUES ('de-la-otra', 5, '2026-03-05T08:00:00.000Z', NULL, 0)");
  }};
  // The other station's opening lands when this one, having read that no
  // box is open, looks up the layout of Cajas for its own.
  sqlite3_trace_v2(
      ConexionGlobal->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* e, void*, void* x) {
        auto& s = *static_cast<Estado*>(e);
        if (s.hecho || std::string(static_cast<const char*>(x)).find("pragma_table_info") == std::string::npos)
          return 0;
        s.hecho = true;
        s.abrirEnLaOtra();
        return 0;
      },
      &estado);
  std::string id;
  ObtenerIdCajaAbierta(id);
  sqlite3_trace_v2(ConexionGlobal->Handle(), 0, nullptr, nullptr);
  ASSERT_TRUE(estado.hecho);
  EXPECT_EQ(Valor("SELECT count(*) FROM Cajas WHERE idPV = 5 AND fCierre IS NULL"), "1");
  EXPECT_EQ(id, "de-la-otra");
}

TEST_F(DatosVentaTest, CajaNuevaQueNoSePuedeGuardar) {
  CrearCajas();
  LocalPOS.lastuser = "o'brien@empresa";
  std::string id;
  AbrirNuevaCaja(id, Currency::FromDouble(1500.25));
  auto c = Abrir();
  TSQLQuery q(c.get());
  q.SetSQL("SELECT rSaldoInicial, sOperadorApertura FROM Cajas WHERE id = '" + id + "'");
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_DOUBLE_EQ(q.FieldByName("rSaldoInicial").AsFloat(), 1500.25);
  EXPECT_EQ(q.FieldByName("sOperadorApertura").AsString(), "o'brien@empresa");

  Sql("DROP TABLE Cajas");
  EXPECT_THROW(AbrirNuevaCaja(id, Currency()), Exception);
  EXPECT_EQ(id, "-1");
  id.clear();
  EXPECT_THROW(ObtenerIdCajaAbierta(id), Exception);
}

// The table's layout makes the company NOT NULL: a box opened without it
// could not be stored, and with it every checkout failed.
TEST_F(DatosVentaTest, CajaNuevaConLaEmpresa) {
  Sql("CREATE TABLE Cajas (id TEXT(36) NOT NULL PRIMARY KEY, idEmpresa TEXT(36) NOT NULL, idPV INTEGER, "
      "fInicio TEXT, fCierre TEXT, rSaldoInicial REAL, rEntradas REAL, rSalidas REAL, rSaldoFinal REAL, "
      "sOperadorApertura TEXT, sOperadorCierre TEXT, rTotEfectivo REAL NOT NULL, InsertedOn TEXT, UpdatedOn TEXT)");
  LocalPOS.idEmpresa = "E-42";
  LocalPOS.IdPVActual = 2;
  std::string id;
  ObtenerIdCajaAbierta(id);
  ASSERT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(Valor("SELECT idEmpresa || '|' || idPV || '|' || rTotEfectivo FROM Cajas WHERE id = '" + id + "'"),
            "E-42|2|0.0");
}

TEST_F(DatosVentaTest, NombresSegunElPais) {
  const struct {
    const char* pais;
    const char* fiscal;
    const char* documento;
    bool discriminaConsumidorFinal;
  } casos[] = {
      {"Argentina", "CUIT", "DNI", false}, {"BOLIVIA ", "NIT", "DNI", false},   {" chile", "RUT", "DNI", false},
      {"Colombia", "NIT", "DNI", false},   {"Ecuador", "RUC", "DNI", false},    {"españa", "CIF", "DNI", false},
      {"MEXICO", "RFC/CURP", "INE", false}, {"Panama ", "RUC", "DNI", true},    {"Paraguay", "RUC", "DNI", false},
      {"perú", "RUC", "DNI", false},       {"Peru", "RUC", "DNI", false},       {"Uruguay", "RUT", "DNI", false},
      {"venezuela", "RIF", "DNI", false},  {"Brasil", "CUIT", "DNI", false},    {"", "CUIT", "DNI", false},
  };
  for (const auto& c : casos) {
    LocalPOS.sPais = c.pais;
    std::string fiscal, documento;
    ObtenerNombreIdFiscal(fiscal);
    ObtenerNombreDocumento(documento);
    EXPECT_EQ(fiscal, c.fiscal) << c.pais;
    EXPECT_EQ(documento, c.documento) << c.pais;
    EXPECT_TRUE(CondicionDiscriminaIVA("Responsable Inscripto")) << c.pais;
    EXPECT_EQ(CondicionDiscriminaIVA("Consumidor Final"), c.discriminaConsumidorFinal) << c.pais;
  }
  LocalPOS.sPais = "Argentina";
  EXPECT_TRUE(CondicionDiscriminaIVA("responsable inscripto"));
  EXPECT_FALSE(CondicionDiscriminaIVA("Monotributo"));
}

}  // namespace
