// The row classes of the synchronisation model, notices, point-of-sale
// parameters and number sequences: their CREATE statements against the
// columns each table must have, full records through JSON and the database,
// and the routines that read them (the station's parameters, the notice
// panel's purge and order, the numbering of new rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "entities/TablasPrueba.h"
#include "entities/company/Modelos.h"
#include "entities/company/Notificaciones.h"
#include "entities/company/Parametros.h"
#include "entities/company/Secuencias.h"
#include "platform/Json.h"

namespace {

template <typename F>
void ParaCadaTabla(F&& f) {
  f(std::type_identity<TModelos>{}, "Modelos");
  f(std::type_identity<TNotificaciones>{}, "Notificaciones");
  f(std::type_identity<TParametros>{}, "Parametros");
  f(std::type_identity<TSecuencias>{}, "Secuencias");
}

class ModelosTablasTest : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char*) { CrearTabla<T>(); });
  }
  void TearDown() override {
    LocalPOS = TrecPOS{};
    BaseTablasPrueba::TearDown();
  }
};

TEST_F(ModelosTablasTest, EstructuraYIdaYVuelta) {
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    std::mt19937_64 g(20261217);
    ComprobarTabla<T>(tabla, g, 5, JsonDeEntrada::ConSobrantes);
  });
}

TEST_F(ModelosTablasTest, TiposDeSincroDesdeJson) {
  const auto r = TModelos::CrearDesdeJson(
      TextoAJson(R"({"id":"m1","idempresa":"e","idtabla":"Productos","itiposincro":3,"iordersincro":12})"));
  EXPECT_EQ(r->itiposincro.Value(), 3);
  EXPECT_EQ(r->iordersincro.Value(), 12);

  // A null kind stays unset: the INSERT leaves it out and the row keeps NULL.
  const auto n = TModelos::CrearDesdeJson(
      TextoAJson(R"({"id":"m2","idempresa":"e","idtabla":"Clientes","itiposincro":null})"));
  EXPECT_TRUE(n->itiposincro.IsNull());
  const auto sql = Insert(*n, true);
  EXPECT_TRUE(sql.starts_with("INSERT OR REPLACE INTO Modelos (id,idempresa,idtabla) VALUES (")) << sql;
  Sql(sql);
  EXPECT_EQ(Valor("SELECT coalesce(itiposincro, 'NULO') FROM Modelos WHERE id='m2'"), "NULO");
}

TEST_F(ModelosTablasTest, SentenciasDeSecuencias) {
  TSecuencias s;
  s.id = "s1";
  s.idempresa = "e";
  s.idtabla = "Clientes";
  s.idcampo = "sCodCliente";
  s.isecuencia = 7;
  EXPECT_EQ(Insert(s), "INSERT INTO Secuencias (id,idempresa,idtabla,idcampo,isecuencia) VALUES "
                       "('s1','e','Clientes','sCodCliente',7)");
  EXPECT_TRUE(Insert(s, true).starts_with("INSERT OR REPLACE INTO Secuencias ("));
  std::string upd;
  s.ObtenerSQLUpdate(upd);
  EXPECT_TRUE(upd.starts_with("UPDATE Secuencias SET id='s1',")) << upd;
  EXPECT_TRUE(upd.ends_with(" WHERE id ='s1'")) << upd;
}

// ---------------------------------------------------------------------------
// Numbering of new rows.

TEST_F(ModelosTablasTest, SiguienteNumeroEsMaximoMasUnoSinTocarSecuencias) {
  Sql("CREATE TABLE Numerada (id REAL, snombre TEXT(10))");
  Sql("INSERT INTO Secuencias (id, idempresa, idtabla, idcampo, isecuencia) VALUES ('s','e','Numerada','id',500)");
  EXPECT_EQ(ObtenerSiguienteNumero("id", "Numerada"), 1);
  Sql("INSERT INTO Numerada VALUES (41, 'a'), (7, 'b')");
  EXPECT_EQ(ObtenerSiguienteNumero("id", "Numerada"), 42);
  EXPECT_EQ(Valor("SELECT isecuencia FROM Secuencias"), "500.0");
  EXPECT_EQ(Valor("SELECT count(*) FROM Secuencias WHERE insertedon IS NOT NULL OR updatedon IS NOT NULL"), "0");
  // An emptied table starts again at 1.
  Sql("DELETE FROM Numerada");
  EXPECT_EQ(ObtenerSiguienteNumero("id", "Numerada"), 1);
}

TEST_F(ModelosTablasTest, DosHilosNuncaRecibenElMismoNumero) {
  Sql("CREATE TABLE Numerada (id REAL)");
  Sql("INSERT INTO Numerada VALUES (10)");
  constexpr int kHilos = 4, kPorHilo = 25;
  std::vector<std::vector<int32_t>> dados(kHilos);
  {
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
      hilos.emplace_back([&, h] {
        // Some threads store their numbers as they get them, the others not.
        auto c = Abrir();
        sqlite3_busy_timeout(c->Handle(), 10000);
        for (int i = 0; i < kPorHilo; ++i) {
          const int32_t n = ObtenerSiguienteNumero("id", "Numerada");
          dados[h].push_back(n);
          if (h % 2 == 0) Sql(*c, "INSERT INTO Numerada VALUES (" + std::to_string(n) + ")");
        }
      });
    for (auto& t : hilos) t.join();
  }
  std::set<int32_t> todos;
  for (const auto& v : dados) todos.insert(v.begin(), v.end());
  EXPECT_EQ(todos.size(), static_cast<size_t>(kHilos * kPorHilo));
  EXPECT_GT(*todos.begin(), 10);
}

// ---------------------------------------------------------------------------
// The station's parameters.

struct FilaParametros {
  int idpv;
  const char* sversion;     // SQL literal
  const char* segundos;     // SQL literal
  const char* agrupar;      // SQL literal
  const char* precio;       // SQL literal
  const char* cliente;      // SQL literal
  const char* ultimoStock;  // SQL literal
  const char* forzar;       // SQL literal
};

void InsertarParametros(const std::function<void(const std::string&)>& sql, const FilaParametros& f,
                        const std::string& id) {
  sql(std::string("INSERT INTO Parametros (id, idempresa, idpv, sversion, isegundosentresincro, "
                  "bagruparproductosidenticos, bpuedeeditarpreciounitario, idclientegenerico, "
                  "fultimocalculodestock, bforzarloginalcerrarcaja) VALUES ('") +
      id + "','e'," + std::to_string(f.idpv) + "," + f.sversion + "," + f.segundos + "," + f.agrupar + "," + f.precio +
      "," + f.cliente + "," + f.ultimoStock + "," + f.forzar + ")");
}

TEST_F(ModelosTablasTest, CargarDatosPOSParametrosTomaLaFilaDelPuesto) {
  const auto sql = [&](const std::string& s) { Sql(s); };
  InsertarParametros(sql, {1, "'3'", "120", "1", "0", "5", "NULL", "'F'"}, "p1");
  InsertarParametros(sql, {2, "'27'", "90", "0", "1", "-1", "'2026-01-02T03:04:05.000Z'", "'T'"}, "p2");
  InsertarParametros(sql, {3, "'99'", "10", "1", "1", "8", "NULL", "'T'"}, "p3-borrada");
  Sql("UPDATE Parametros SET deletedon='2026-01-01' WHERE id='p3-borrada'");

  LocalPOS.idPV = "2";
  CargarDatosPOSParametros();
  EXPECT_EQ(LocalPOS.VersionDatos, 27);
  EXPECT_EQ(LocalPOS.SegundosEntreSincro, 90);
  EXPECT_FALSE(LocalPOS.bAgruparProductosIdenticos);
  EXPECT_TRUE(LocalPOS.bPuedeEditarPrecioUnitario);
  EXPECT_FALSE(LocalPOS.bPuedeEditarCantidad);  // NULL is no
  EXPECT_EQ(LocalPOS.idClienteGenerico, -1);
  EXPECT_DOUBLE_EQ(LocalPOS.UltimoCalculoStock.Get(), ISOAFechaLocal("2026-01-02T03:04:05.000Z"));
  EXPECT_TRUE(LocalPOS.bForzarLoginAlCerrarCaja);

  // No row of station 3 alive: the first row read.
  LocalPOS = TrecPOS{};
  LocalPOS.idPV = "3";
  CargarDatosPOSParametros();
  EXPECT_EQ(LocalPOS.VersionDatos, 3);
  EXPECT_EQ(LocalPOS.SegundosEntreSincro, 120);
  EXPECT_TRUE(LocalPOS.bAgruparProductosIdenticos);
  EXPECT_FALSE(LocalPOS.bPuedeEditarPrecioUnitario);
  EXPECT_EQ(LocalPOS.idClienteGenerico, 5);
  EXPECT_DOUBLE_EQ(LocalPOS.UltimoCalculoStock.Get(), ISOAFechaLocal("1980-01-01T00:00:00.000Z"));
  EXPECT_FALSE(LocalPOS.bForzarLoginAlCerrarCaja);
}

TEST_F(ModelosTablasTest, VersionYPeriodoDeSincro) {
  struct Caso {
    const char* sversion;
    const char* segundos;
    int version;
    int periodo;
  };
  const Caso casos[] = {
      {"'27'", "90", 27, 90},  {"'2.5'", "90", 0, 300}, {"''", "90", 0, 300},  {"NULL", "90", 0, 300},
      {"'1'", "90", 1, 300},   {"'2'", "90", 2, 90},    {"'5'", "90.5", 5, 300}, {"'5'", "'x'", 5, 300},
      {"'5'", "1e12", 5, 300}, {"'99999999999'", "90", 0, 300},
  };
  const auto sql = [&](const std::string& s) { Sql(s); };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.sversion) + " / " + c.segundos);
    Sql("DELETE FROM Parametros");
    InsertarParametros(sql, {1, c.sversion, c.segundos, "1", "0", "1", "NULL", "NULL"}, "p");
    LocalPOS = TrecPOS{};
    LocalPOS.idPV = "1";
    CargarDatosPOSParametros();
    EXPECT_EQ(LocalPOS.VersionDatos, c.version);
    EXPECT_EQ(LocalPOS.SegundosEntreSincro, c.periodo);
  }
}

TEST_F(ModelosTablasTest, ParametrosSinFilasOConColumnasDeMenos) {
  // No live row: nothing changes.
  LocalPOS.idPV = "1";
  LocalPOS.SegundosEntreSincro = 600;
  LocalPOS.idClienteGenerico = 1;
  CargarDatosPOSParametros();
  EXPECT_EQ(LocalPOS.SegundosEntreSincro, 600);
  EXPECT_EQ(LocalPOS.idClienteGenerico, 1);
  EXPECT_EQ(LocalPOS.UltimoCalculoStock.Get(), 0);

  // An older table without the later columns: quantity editable, stock time
  // 0, the logout flag untouched.
  Sql("DROP TABLE Parametros");
  Sql("CREATE TABLE Parametros (id TEXT(36), idempresa TEXT(36), idpv REAL, bagruparproductosidenticos REAL, "
      "bpuedeeditarpreciounitario REAL, idclientegenerico REAL, sversion TEXT(20), isegundosentresincro REAL, "
      "deletedon TEXT(36))");
  Sql("INSERT INTO Parametros VALUES ('p','e',1,0.4,0.6,NULL,'4',45,NULL)");
  LocalPOS.bPuedeEditarCantidad = false;
  LocalPOS.bForzarLoginAlCerrarCaja = true;
  LocalPOS.UltimoCalculoStock = 5;
  CargarDatosPOSParametros();
  EXPECT_TRUE(LocalPOS.bPuedeEditarCantidad);
  EXPECT_FALSE(LocalPOS.bAgruparProductosIdenticos);  // 0.4 rounds to 0
  EXPECT_TRUE(LocalPOS.bPuedeEditarPrecioUnitario);   // 0.6 rounds to 1
  EXPECT_EQ(LocalPOS.idClienteGenerico, 0);           // NULL
  EXPECT_EQ(LocalPOS.SegundosEntreSincro, 45);
  EXPECT_EQ(LocalPOS.UltimoCalculoStock.Get(), 0);
  EXPECT_TRUE(LocalPOS.bForzarLoginAlCerrarCaja);
}

TEST_F(ModelosTablasTest, ClienteGenericoFueraDeRangoSeRegistraComoError) {
  Sql("INSERT INTO Parametros (id, idempresa, idpv, isegundosentresincro, sversion, idclientegenerico) "
      "VALUES ('p','e',1,60,'7',1e15)");
  LocalPOS.idPV = "1";
  LocalPOS.idClienteGenerico = 1;
  CargarDatosPOSParametros();
  EXPECT_EQ(LocalPOS.idClienteGenerico, 1);
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CargarDatosPOSParametros ERROR: "));
}

// ---------------------------------------------------------------------------
// Notices.

TEST_F(ModelosTablasTest, BorrarNotificacionesVencidas) {
  const TDateTime ahora = Now();
  const std::string pasada = FechaAISO(ahora - 1.0 / 1440), futura = FechaAISO(ahora + 1);
  Sql("INSERT INTO Notificaciones (id, idempresa, stitulo, fvencimiento) VALUES ('vieja','e','t','" + pasada +
      "'), ('nueva','e','t','" + futura + "'), ('sin','e','t',NULL)");
  ASSERT_NO_THROW(BorrarNotificacionesVencidas(FechaAISO(ahora)));
  EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM Notificaciones ORDER BY id)"), "nueva,sin");

  // A statement that cannot run reaches the caller with the runner's text.
  Sql("DROP TABLE Notificaciones");
  EXPECT_NE(MensajeDeFallo([&] { BorrarNotificacionesVencidas(FechaAISO(ahora)); }).find("Error al Ejecutar Query: "),
            std::string::npos);
}

TEST_F(ModelosTablasTest, OrdenDeLasNotificaciones) {
  const TDateTime ahora = 46000;
  const std::vector<TNotificacion> base = {
      {"a", "x", ahora - 3, ahora + 1, 9}, {"b", "x", ahora - 1, ahora + 1, 1}, {"c", "x", ahora - 2, ahora + 1, 9},
      {"vencida", "x", ahora, ahora, 9},   {"", "x", ahora, ahora + 1, 9},      {"sin cuerpo", "", ahora, ahora + 1, 9},
  };
  struct Caso {
    int version;
    std::vector<std::string> orden;
  };
  for (const auto& c : {Caso{5, {"b", "c", "a"}}, Caso{6, {"c", "a", "b"}}}) {
    auto lista = base;
    OrdenarNotificaciones(lista, c.version, ahora);
    std::vector<std::string> titulos;
    for (const auto& n : lista) titulos.push_back(n.titulo);
    EXPECT_EQ(titulos, c.orden) << "versión " << c.version;
  }
}

TEST_F(ModelosTablasTest, CargarNotificacionesDeLaTabla) {
  const TDateTime ahora = Now();
  const auto iso = [](TDateTime t) { return FechaAISO(t); };
  Sql("INSERT INTO Notificaciones (id, idempresa, stitulo, scuerpo, ffecha, fvencimiento, iprioridad, deletedon) "
      "VALUES ('1','e','Uno','x','" + iso(ahora - 2) + "','" + iso(ahora + 1) + "',1,NULL), "
      "('2','e','Dos','x','" + iso(ahora - 3) + "','" + iso(ahora + 1) + "',9,NULL), "
      "('3','e','Borrada','x','" + iso(ahora) + "','" + iso(ahora + 1) + "',9,'2026-01-01'), "
      "('4','e','Vacia','','" + iso(ahora) + "','" + iso(ahora + 1) + "',9,NULL), "
      "('5','e','Vencida','x','" + iso(ahora) + "','" + iso(ahora - 0.01) + "',9,NULL)");
  LocalPOS.VersionDatos = 6;
  const auto lista = CargarNotificaciones();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].titulo, "Dos");
  EXPECT_EQ(lista[1].titulo, "Uno");
  EXPECT_NEAR(lista[1].fecha, ahora - 2, 1e-6);
  EXPECT_EQ(Valor("SELECT count(*) FROM Notificaciones"), "4");  // the expired one deleted, the empty one kept
}

}  // namespace
