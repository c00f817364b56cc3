/*
 * Runs the purge and deletion routines against a test database and checks which rows leave, which
 * are only marked and what a failure undoes. The database tests create just the tables they need
 * with Tabla, fill them with stamps from Hace, call a routine and read the outcome back with Ids
 * or Valor. Two columns carry the meaning: a NULL UpdatedOn is a row still to be uploaded, and a
 * filled DeletedOn is a row deleted logically. The routines also read global options and hooks
 * (LocalPOS, EnlacesDatos, dmConnection) and HOME, so the fixture resets what its tests change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "data/BaseLocalPrueba.h"
#include "data/uEnlacesDatos.h"
#include "data/uPurga.h"
#include "data/uRespaldo.h"
#include "platform/FechaHora.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// A UTC stamp `dias` days before now, at the given time of day, as SQL.
std::string Hace(int dias, const std::string& hora = "12:00:00") {
  // The result is an SQL expression, not a value, so it is spliced into statements without quotes
  // and SQLite computes it. Hace(60, "00:00:00") is midnight UTC sixty days back. Hace(0) is noon
  // today, which may still lie ahead of the clock.
  return "strftime('%Y-%m-%dT" + hora + ".000Z', 'now', '-" + std::to_string(dias) + " days')";
}

// The INSERTs below give values by position, so this order is a contract: id, InsertedOn,
// UpdatedOn, DeletedOn, then the extra columns of the table.
constexpr const char* kColumnasSincro = "id TEXT PRIMARY KEY, InsertedOn TEXT, UpdatedOn TEXT, DeletedOn TEXT";

class Purga : public BaseLocalPrueba {
 protected:
  // HOME is pointed at the test folder because the browser data folder is looked up below it.
  // Without this the deletion tests would reach the real home of whoever runs them.
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    homeAnterior_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", CarpetaDePrueba().c_str(), 1);
  }
  void TearDown() override {
    setenv("HOME", homeAnterior_.c_str(), 1);
    // Some tests install lambdas that hold references to their own locals. The hooks must be
    // emptied here, before another test could call one whose locals are gone.
    EnlacesDatos = {};
    EnlacesCore = {};
    LocalPOS.sDominio.clear();
    LocalPOS.LimpiarPedidosAlIniciar = false;
    LocalPOS.LimpiarDatosViejos = false;
    BaseLocalPrueba::TearDown();
  }

  // The extra text is appended straight after the last common column, so it has to begin with a
  // comma.
  void Tabla(const std::string& nombre, const std::string& extra = "") {
    Sql("CREATE TABLE " + nombre + " (" + kColumnasSincro + extra + ")");
  }
  // The ids of the table, in order, joined by ",".
  std::string Ids(const std::string& tabla) { return Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM " + tabla + " ORDER BY id)"); }

  std::string homeAnterior_;
};

// The expected value is the larger of the setting and the days since a first of month, namely that
// of the month holding the date fifteen days back. For 10 March 2024 that date is 24 February, so
// the count starts on 1 February: 29 + 9 = 38 days, more than the setting of 20.
TEST(PurgaDias, EfectivosCubrenElMesAnteriorHastaMediadosDelActual) {
  struct Caso {
    int anio, mes, dia, dias, esperado;
  };
  const std::vector<Caso> casos = {
      {2024, 3, 10, 20, 38},   // since 1 February: the previous month stays whole
      {2024, 3, 20, 60, 60},   // the setting is more than the 19 days since 1 March
      {2024, 3, 20, 5, 19},    // never fewer than the days since the first of the month
      {2024, 3, 16, 1, 15},    // the first day lies at least 15 days back
      {2024, 1, 10, 30, 40},   // across the year: since 1 December
      {2024, 3, 1, 0, 29},     // 1 March - 15 days is in February (leap year)
  };
  // The time of 12:30 makes the raw distance 38.52 days in the first case. A calculation that
  // rounded to the nearest day instead of counting whole ones would give 39 and fail.
  for (const auto& c : casos)
    EXPECT_EQ(DiasEfectivosLimpieza(CodificarFechaHora(c.anio, c.mes, c.dia, 12, 30), c.dias), c.esperado)
        << c.anio << "-" << c.mes << "-" << c.dia << " " << c.dias;
}

// A row of Ventas leaves only when it has been uploaded and its InsertedOn lies before the limit
// day. Sixty days is more than the month rule of DiasEfectivosLimpieza can ask for, at most 45, so
// the expected rows do not depend on the date of the run.
TEST_F(Purga, LimpiezaQuitaSoloLoSubidoYAnteriorAlLimite) {
  Tabla("Ventas");
  Tabla("Registro", ", fCreacion TEXT, Message TEXT");
  Tabla("StockEnFecha");
  // Each surviving row breaks one condition. The pending one is 400 days old but has no UpdatedOn,
  // a NULL InsertedOn is not older than anything in SQL, and midnight of day 60 shows that the
  // limit day itself is kept whole.
  Sql("INSERT INTO Ventas VALUES "
      "('subida_vieja', " + Hace(61) + ", " + Hace(61) + ", NULL),"
      "('pendiente_vieja', " + Hace(400) + ", NULL, NULL),"
      "('sin_insertedon', NULL, " + Hace(61) + ", NULL),"
      "('del_dia_limite', " + Hace(60, "00:00:00") + ", " + Hace(60) + ", NULL),"
      "('subida_reciente', " + Hace(59) + ", " + Hace(59) + ", NULL)");
  // Registro and StockEnFecha get rows of today that were never uploaded. They must go all the
  // same, since these two tables are emptied without looking at age or upload state.
  Sql("INSERT INTO Registro VALUES ('r1', " + Hace(0) + ", NULL, NULL, 'x', 'Login')");
  Sql("INSERT INTO StockEnFecha VALUES ('s1', " + Hace(0) + ", NULL, NULL)");

  EXPECT_TRUE(LimpiarDatosViejos(60));

  EXPECT_EQ(Ids("Ventas"), "del_dia_limite,pendiente_vieja,sin_insertedon,subida_reciente");
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM StockEnFecha"), "0");
  // Missing tables are reported one by one and do not stop the purge.
  std::vector<std::string> fallidas;
  // The offset 26 is the length of the searched prefix, so what remains is the table name.
  // Changing the message means changing both.
  for (const auto& l : Lineas())
    if (const auto p = l.find("No se pudo limpiar tabla: "); p != std::string::npos) fallidas.push_back(l.substr(p + 26));
  // Comparing vectors also fixes the order of the purge: detail tables such as VentasItems and
  // ComprasItems come before Compras, and MovStockItems before MovStock. Ventas is absent because
  // it exists here and its purge succeeded.
  EXPECT_EQ(fallidas, (std::vector<std::string>{"MovCaja", "Cajas", "MovStockItems", "MovStock", "VentasStock",
                                                "VentasItems", "ImpuestosXCompra", "ComprasItems", "Compras"}));
}

TEST_F(Purga, ElRespaldoPurgaConLaRutinaInstaladaAlIniciar) {
  Tabla("Ventas");
  Sql("INSERT INTO Ventas VALUES ('vieja', " + Hace(90) + ", " + Hace(90) + ", NULL), ('nueva', " + Hace(1) +
      ", " + Hace(1) + ", NULL)");
  EnlacesDatos.LimpiarDatosViejos = LimpiarDatosViejos;  // as the shell installs it at start-up
  // The same name serves three things: the purge function, the hook that HacerBackup goes through
  // and this option. The test sets both the hook and the option, then expects the 90-day row to be
  // gone after the backup.
  LocalPOS.LimpiarDatosViejos = true;
  LocalPOS.DiasDatosALimpiar = 60;
  EXPECT_TRUE(HacerBackup());
  EXPECT_EQ(Ids("Ventas"), "nueva");
}

// Deleting here means filling DeletedOn and clearing UpdatedOn, so that the deletion itself waits
// for upload. Rows physically leave only once their DeletedOn is more than thirty days old, which
// is why borrada_31 disappears and borrada_29 stays.
TEST_F(Purga, BorradoTotalEsLogicoYQuitaLoBorradoHaceTreintaDias) {
  Tabla("Productos");
  // The row hoy is stamped one second after midnight to pin the limit for zero days: it is the
  // start of today, not the present moment.
  Sql("INSERT INTO Productos VALUES "
      "('ayer', " + Hace(1) + ", " + Hace(1) + ", NULL),"
      "('hoy', " + Hace(0, "00:00:01") + ", " + Hace(0) + ", NULL),"
      "('sin_insertedon', NULL, " + Hace(5) + ", NULL),"
      "('borrada_31', " + Hace(90) + ", " + Hace(31) + ", " + Hace(31) + "),"
      "('borrada_29', " + Hace(90) + ", NULL, " + Hace(29) + ")");

  EXPECT_TRUE(BorrarDatosAnteriores("Productos", 0));

  EXPECT_EQ(Ids("Productos"), "ayer,borrada_29,hoy,sin_insertedon");
  // SQLite yields 1 or 0 for a condition, so one value tests both halves of a logical deletion:
  // marked as deleted and pending again.
  EXPECT_EQ(Valor("SELECT DeletedOn IS NOT NULL AND UpdatedOn IS NULL FROM Productos WHERE id='ayer'"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Productos WHERE DeletedOn IS NULL AND UpdatedOn IS NOT NULL "
                  "AND id IN ('hoy', 'sin_insertedon')"),
            "2");
  // An earlier soft delete keeps its stamp, so it still leaves on day 30.
  EXPECT_EQ(Valor("SELECT DeletedOn = " + Hace(29) + " FROM Productos WHERE id='borrada_29'"), "1");
}

// Registro is the exception to logical deletion: its row of today is physically removed even with
// zero days, and the name is matched without regard to case.
TEST_F(Purga, RegistroSeVaciaEnteroYLosNombresRarosSeRechazan) {
  Tabla("Registro", ", fCreacion TEXT, Message TEXT");
  Tabla("Productos");
  Sql("INSERT INTO Registro VALUES ('r', " + Hace(0) + ", NULL, NULL, 'x', 'm')");
  Sql("INSERT INTO Productos VALUES ('p', " + Hace(9) + ", " + Hace(9) + ", NULL)");
  EXPECT_TRUE(BorrarDatosAnteriores("registro", 0));
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "0");

  // A table name cannot be bound as a parameter and ends up in the SQL text, so the routines have
  // to refuse anything that is not a plain name. Both 0 and 5 days are tried with
  // BorrarDatosAnteriores.
  for (const std::string nombre : {"Productos; DROP TABLE Productos", "Productos--", "\"Productos\"", ""}) {
    EXPECT_FALSE(BorrarDatosAnteriores(nombre, 0)) << nombre;
    EXPECT_FALSE(BorrarDatosAnteriores(nombre, 5)) << nombre;
    EXPECT_FALSE(BorrarDocumentosAnteriores(nombre, 0)) << nombre;
    EXPECT_FALSE(MarcarParaResincronizar(nombre, 0, Now())) << nombre;
  }
  // The row is nine days old and already uploaded, so a routine that had acted on Productos would
  // have marked it.
  EXPECT_EQ(Valor("SELECT DeletedOn IS NULL FROM Productos"), "1");
}

// All five rows have the same age and upload state, so only idTipoDoc can tell them apart. The FAC
// row must stay unmarked.
TEST_F(Purga, BorradoDeDocumentosSoloTocaLosTiposInternos) {
  Tabla("Ventas", ", idTipoDoc TEXT");
  Sql("INSERT INTO Ventas VALUES "
      "('psp', " + Hace(3) + ", " + Hace(3) + ", NULL, 'PSP'), ('ncp', " + Hace(3) + ", " + Hace(3) + ", NULL, 'NCP'),"
      "('pdc', " + Hace(3) + ", " + Hace(3) + ", NULL, 'PDC'), ('npc', " + Hace(3) + ", " + Hace(3) + ", NULL, 'NPC'),"
      "('fac', " + Hace(3) + ", " + Hace(3) + ", NULL, 'FAC')");
  EXPECT_TRUE(BorrarDocumentosAnteriores("Ventas", 0));
  EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM Ventas WHERE DeletedOn IS NOT NULL AND "
                  "UpdatedOn IS NULL ORDER BY id)"),
            "ncp,npc,pdc,psp");
}

// A sale is deleted when its fDocumento is before the limit, its idPVCAEA is neither NULL nor 0
// and its fCAEAInformado is NULL. The items and stock lines follow their sale through idVenta.
TEST_F(Purga, VentasConCAEASinInformarSeBorranConSusLineas) {
  Tabla("Ventas", ", fDocumento TEXT, idPVCAEA INTEGER, fCAEAInformado TEXT");
  Tabla("VentasItems", ", idVenta TEXT");
  Tabla("VentasStock", ", idVenta TEXT");
  // TDateTime counts in days, so subtracting 10 means ten days ago.
  const std::string antes = "'" + FechaAISO(Now() - 10) + "'";
  const std::string despues = "'" + FechaAISO(Now() + 2) + "'";
  struct Caso {
    std::string id, fDocumento, idPVCAEA, fCAEAInformado;
    bool borrada;
  };
  // The first case meets every condition and each of the others breaks one. In posterior only the
  // document date lies ahead; its InsertedOn is ten days old like the rest, so the test shows that
  // fDocumento decides.
  const std::vector<Caso> casos = {
      {"caea", antes, "3", "NULL", true},
      {"informada", antes, "3", antes, false},
      {"sin_caea", antes, "0", "NULL", false},
      {"caea_nula", antes, "NULL", "NULL", false},
      {"posterior", despues, "3", "NULL", false},
  };
  for (const auto& c : casos) {
    Sql("INSERT INTO Ventas VALUES ('" + c.id + "', " + Hace(10) + ", " + Hace(10) + ", NULL, " + c.fDocumento +
        ", " + c.idPVCAEA + ", " + c.fCAEAInformado + ")");
    Sql("INSERT INTO VentasItems VALUES ('i_" + c.id + "', " + Hace(10) + ", " + Hace(10) + ", NULL, '" + c.id + "')");
    Sql("INSERT INTO VentasStock VALUES ('s_" + c.id + "', " + Hace(10) + ", " + Hace(10) + ", NULL, '" + c.id + "')");
  }

  EXPECT_TRUE(BorrarVentasAnteriores(Now()));

  for (const auto& c : casos) {
    const std::string borrada = c.borrada ? "1" : "0";
    EXPECT_EQ(Valor("SELECT DeletedOn IS NOT NULL AND UpdatedOn IS NULL FROM Ventas WHERE id='" + c.id + "'"),
              borrada)
        << c.id;
    EXPECT_EQ(Valor("SELECT DeletedOn IS NOT NULL FROM VentasItems WHERE idVenta='" + c.id + "'"), borrada) << c.id;
    EXPECT_EQ(Valor("SELECT DeletedOn IS NOT NULL FROM VentasStock WHERE idVenta='" + c.id + "'"), borrada) << c.id;
  }
}

// Each of these deletions runs several statements as one unit. If one fails, the routine returns
// false and the work of the earlier ones is rolled back.
TEST_F(Purga, BorradoDeVariasSentenciasSeDeshaceEnteroSiUnaFalla) {
  Tabla("Ventas", ", fDocumento TEXT, idPVCAEA INTEGER, fCAEAInformado TEXT");
  Tabla("VentasItems", ", idVenta TEXT");
  Tabla("MovCaja", ", idVenta TEXT, idCompra TEXT");
  // The sale is given an old document date, a non-zero idPVCAEA and no fCAEAInformado, so that
  // BorrarVentasAnteriores really selects it and does not pass by having nothing to do.
  Sql("INSERT INTO Ventas VALUES ('v', " + Hace(5) + ", " + Hace(5) + ", NULL, '" + FechaAISO(Now() - 5) +
      "', 2, NULL)");
  Sql("INSERT INTO VentasItems VALUES ('i', " + Hace(5) + ", " + Hace(5) + ", NULL, 'v')");
  Sql("INSERT INTO MovCaja VALUES ('m', " + Hace(5) + ", " + Hace(5) + ", NULL, 'v', NULL)");

  // VentasStock is missing: its statement fails after the others ran.
  EXPECT_FALSE(BorrarVentaLocal("v"));
  EXPECT_FALSE(BorrarVentasAnteriores(Now()));

  EXPECT_EQ(Ids("Ventas"), "v");
  EXPECT_EQ(Ids("VentasItems"), "i");
  EXPECT_EQ(Ids("MovCaja"), "m");
  // Ids cannot notice a logical deletion, because a marked row is still in the table. This looks
  // at the two stamps to prove that the marking was undone as well.
  EXPECT_EQ(Valor("SELECT count(*) FROM VentasItems WHERE DeletedOn IS NULL AND UpdatedOn IS NOT NULL"), "1");
}

// These two deletions are physical: the rows vanish instead of being marked, even though none has
// been uploaded. Every table holds a second document whose rows must survive.
TEST_F(Purga, VentaYCompraLocalesSeBorranConSusFilas) {
  Tabla("Ventas", ", idNumDoc INTEGER");
  Tabla("VentasItems", ", idVenta TEXT, idNumDoc INTEGER");
  Tabla("VentasStock", ", idVenta TEXT");
  Tabla("MovCaja", ", idVenta TEXT, idCompra TEXT");
  Tabla("Compras");
  Tabla("ComprasItems", ", idCompra TEXT");
  // The id travels as a value: a quote in it is just a character.
  const std::string id = "v'1";
  // Inside an SQL literal a doubled quote stands for one, so 'v''1' is stored as v'1, the same
  // text as id.
  Sql("INSERT INTO Ventas VALUES ('v''1', NULL, NULL, NULL, 7), ('v2', NULL, NULL, NULL, 8)");
  Sql("INSERT INTO VentasItems VALUES ('i1', NULL, NULL, NULL, 'v''1', 7), ('i2', NULL, NULL, NULL, 'v2', 8)");
  Sql("INSERT INTO VentasStock VALUES ('s1', NULL, NULL, NULL, 'v''1'), ('s2', NULL, NULL, NULL, 'v2')");
  // A cash movement here belongs either to a sale or to a purchase. Deleting the sale must take m1
  // only, and deleting purchase c1 must then take m2 and leave m3.
  Sql("INSERT INTO MovCaja VALUES ('m1', NULL, NULL, NULL, 'v''1', NULL), ('m2', NULL, NULL, NULL, NULL, 'c1'),"
      "('m3', NULL, NULL, NULL, NULL, 'c2')");
  Sql("INSERT INTO Compras VALUES ('c1', NULL, NULL, NULL), ('c2', NULL, NULL, NULL)");
  Sql("INSERT INTO ComprasItems VALUES ('ci1', NULL, NULL, NULL, 'c1'), ('ci2', NULL, NULL, NULL, 'c2')");

  EXPECT_TRUE(BorrarVentaLocal(id));
  EXPECT_EQ(Ids("Ventas"), "v2");
  EXPECT_EQ(Ids("VentasItems"), "i2");
  EXPECT_EQ(Ids("VentasStock"), "s2");
  EXPECT_EQ(Ids("MovCaja"), "m2,m3");

  EXPECT_TRUE(BorrarCompraLocal("c1"));
  EXPECT_EQ(Ids("Compras"), "c2");
  EXPECT_EQ(Ids("ComprasItems"), "ci2");
  EXPECT_EQ(Ids("MovCaja"), "m3");
}

TEST_F(Purga, NumeroDeDocumentoCambiaEnVentaEItemsSinTocarSellos) {
  Tabla("Ventas", ", idNumDoc INTEGER");
  Tabla("VentasItems", ", idVenta TEXT, idNumDoc INTEGER");
  Sql("INSERT INTO Ventas VALUES ('v', 'a', 'b', NULL, 0), ('w', 'a', 'b', NULL, 0)");
  Sql("INSERT INTO VentasItems VALUES ('i', 'a', 'b', NULL, 'v', 0), ('j', 'a', 'b', NULL, 'w', 0)");
  EXPECT_TRUE(ActualizarNumeroDocumentoVenta("v", 1234));
  // Joining with || gives NULL as soon as one part is NULL, and group_concat skips NULLs. A stamp
  // that had been cleared would therefore make its whole row drop out of the result.
  EXPECT_EQ(Valor("SELECT group_concat(id || idNumDoc || InsertedOn || UpdatedOn, ',') FROM Ventas"),
            "v1234ab,w0ab");
  EXPECT_EQ(Valor("SELECT group_concat(id || idNumDoc || InsertedOn || UpdatedOn, ',') FROM VentasItems"),
            "i1234ab,j0ab");
}

TEST_F(Purga, ResincronizarMarcaSoloElPeriodo) {
  Tabla("MovCaja");
  const auto sello = [](TDateTime t) { return "'" + FechaAISO(t) + "'"; };
  // The clock is read once so that the stamp of borde and the upper limit passed below come from
  // the same instant. Two readings could differ by a moment and make the edge case fail at random.
  const TDateTime hoy = Now();
  Sql("INSERT INTO MovCaja VALUES ('antes', " + sello(hoy - 10) + ", 'x', NULL), ('dentro', " + sello(hoy - 5) +
      ", 'x', NULL), ('borde', " + sello(hoy - 2) + ", 'x', NULL), ('despues', " + sello(hoy - 1) + ", 'x', NULL)");
  // The period runs from six to two days ago and includes its upper end, so borde is marked
  // together with dentro. Marking means clearing UpdatedOn.
  EXPECT_TRUE(MarcarParaResincronizar("MovCaja", hoy - 6, hoy - 2));
  EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT id FROM MovCaja WHERE UpdatedOn IS NULL ORDER BY id)"),
            "borde,dentro");
}

// Orders are removed physically from three tables, pending or not, and then the three hooks run in
// a fixed order. The returned text is what tells a caller that the deletion was done.
TEST_F(Purga, PedidosSeBorranYLaVentanaPrincipalRefresca) {
  for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"}) Tabla(t);
  std::vector<std::string> llamadas;
  EnlacesDatos.RefrescarMesas = [&] { llamadas.push_back("RefrescarMesas"); };
  EnlacesDatos.RefrescarMesasConPedidos = [&] { llamadas.push_back("RefrescarMesasConPedidos"); };
  EnlacesDatos.NotificarCambioPedidos = [&] { llamadas.push_back("NotificarCambioPedidos"); };
  // The loader runs again while nuevo may still be in the tables, so a plain INSERT would break on
  // the primary key.
  const auto cargar = [&] {
    for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"})
      Sql(std::string("INSERT OR REPLACE INTO ") + t + " VALUES ('viejo', " + Hace(5) + ", NULL, NULL), ('nuevo', " +
          Hace(1) + ", NULL, NULL)");
  };
  const std::vector<std::string> refrescos = {"RefrescarMesas", "RefrescarMesasConPedidos", "NotificarCambioPedidos"};

  cargar();
  EXPECT_EQ(BorrarPedidosAnteriores(3), "Se han eliminado todos los pedidos/mesas anteriores a 3 días.\n");
  for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"}) EXPECT_EQ(Ids(t), "nuevo") << t;
  EXPECT_EQ(llamadas, refrescos);

  llamadas.clear();
  cargar();
  // Zero days switches to the wording without a limit and removes the row of yesterday too.
  EXPECT_EQ(BorrarPedidosAnteriores(0), "Se han eliminado todos los pedidos/mesas.\n");
  for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"}) EXPECT_EQ(Ids(t), "") << t;
  EXPECT_EQ(llamadas, refrescos);

  // A failure removes nothing and says nothing.
  cargar();
  // Dropping one of the three tables makes its statement fail, so the rows of Pedidos must come
  // back through the rollback.
  Sql("DROP TABLE Pedidosstock");
  EXPECT_EQ(BorrarPedidosAnteriores(0), "");
  EXPECT_EQ(Ids("Pedidos"), "nuevo,viejo");
}

// At start-up the cleaning needs its option. With it off, the ten-day-old order stays even though
// the limit is seven days.
TEST_F(Purga, PedidosAlIniciarSoloConLaOpcion) {
  for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"}) {
    Tabla(t);
    Sql(std::string("INSERT INTO ") + t + " VALUES ('viejo', " + Hace(10) + ", NULL, NULL)");
  }
  LocalPOS.DiasPedidosALimpiar = 7;
  LocalPOS.LimpiarPedidosAlIniciar = false;
  EXPECT_FALSE(LimpiarPedidosAlIniciar());
  EXPECT_EQ(Ids("Pedidos"), "viejo");

  LocalPOS.LimpiarPedidosAlIniciar = true;
  EXPECT_TRUE(LimpiarPedidosAlIniciar());
  EXPECT_EQ(Ids("Pedidos"), "");

  // A refresh that raises reaches the caller of the deletion, not the start-up.
  EnlacesDatos.RefrescarMesasConPedidos = EnlacesDatos.NotificarCambioPedidos = nullptr;
  EnlacesDatos.RefrescarMesas = [] { throw std::runtime_error("pintado"); };
  // Pedidos is already empty by now, so the hook is evidently called whether or not there was
  // anything to delete.
  EXPECT_THROW(BorrarPedidosAnteriores(7), std::runtime_error);
  // The start-up routine turns the same exception into false, so a failed repaint cannot stop the
  // program from opening.
  EXPECT_FALSE(LimpiarPedidosAlIniciar());
}

// PurgarRegistro keeps the union of two sets: the newest 200 rows and the newest 200 logins or
// logouts.
TEST_F(Purga, RegistroConservaLosUltimosYLosUltimosIngresos) {
  Tabla("Registro", ", fCreacion TEXT, Message TEXT");
  // 1000 rows, oldest first; 300 of them logins or logouts (i % 10 < 3).
  std::string valores;
  std::vector<int> ingresos;
  for (int i = 0; i < 1000; ++i) {
    const bool ingreso = i % 10 < 3;
    if (ingreso) ingresos.push_back(i);
    char sello[48];
    std::snprintf(sello, sizeof sello, "2024-01-01T00:%02d:%02d.000Z", i / 60, i % 60);
    // Numbering from 10000 gives every id five digits, so ids sort alike as text and as numbers,
    // and in the same order as the stamps.
    valores += std::string(valores.empty() ? "" : ",") + "('" + std::to_string(10000 + i) + "', NULL, NULL, NULL, '" +
               sello + "', '" + (ingreso ? (i % 2 ? "Login" : "Logout") : "Venta") + "')";
  }
  Sql("INSERT INTO Registro VALUES " + valores);
  std::set<int> quedan;
  for (int i = 800; i < 1000; ++i) quedan.insert(i);
  // There are 300 logins or logouts, so the newest 200 begin at index 100, which is row 331. Sixty
  // of them are already among rows 800 to 999; the set merges them, leaving 200 + 140 = 340 rows.
  for (size_t k = ingresos.size() - 200; k < ingresos.size(); ++k) quedan.insert(ingresos[k]);

  PurgarRegistro();

  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), std::to_string(quedan.size()));
  EXPECT_EQ(Valor("SELECT min(CAST(id AS INTEGER)) - 10000 FROM Registro"), std::to_string(*quedan.begin()));
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE Message <> 'Venta' AND CAST(id AS INTEGER) < 10800"), "140");

  // Without a database it does nothing and raises nothing.
  dmConnection.ArchivoBaseDatos = "";
  PurgarRegistro();
}

// Clearing the image cache also clears the browser's Cache folder, but only if at least one image
// was deleted. BorrarDatosNavegador goes further and empties both folders completely.
TEST_F(Purga, CacheDeImagenesYDatosDelNavegador) {
  LocalPOS.sDominio = "demo";
  const std::string cache = ObtenerDirectorioApp() + "cache_demo";
  const std::string navegador = CarpetaDePrueba() + "/Library/Application Support/kestrova-browser/";
  EXPECT_EQ(CarpetaCacheImagenes(), cache);
  EXPECT_EQ(CarpetaDatosNavegador(), navegador);
  fs::create_directories(cache);
  fs::create_directories(navegador + "Cache/sub");
  EscribirArchivo(navegador + "Cache/sub/x", "x");
  EscribirArchivo(navegador + "Cookies", "c");

  // No image: nothing is touched, not even the browser's cache.
  EscribirArchivo(cache + "/notas.txt", "t");
  EXPECT_EQ(BorrarCacheImagenes(), "No hay nada que eliminar.");
  EXPECT_TRUE(fs::exists(navegador + "Cache/sub/x"));

  // The upper-case c.ICO shows that extensions are compared without case. The image in sub is
  // neither deleted nor counted, because the search does not go into subfolders, hence the 4 in
  // the message.
  for (const char* f : {"a.png", "b.png", "c.ICO", "d.ico"}) EscribirArchivo(cache + "/" + f, "i");
  fs::create_directories(cache + "/sub");
  EscribirArchivo(cache + "/sub/e.png", "i");
  EXPECT_EQ(BorrarCacheImagenes(), "Se han eliminado 4 imágenes de la cache.\nSe ha eliminado la cache del navegador.\n");
  EXPECT_TRUE(fs::exists(cache + "/notas.txt"));
  EXPECT_TRUE(fs::exists(cache + "/sub/e.png"));
  EXPECT_FALSE(fs::exists(cache + "/a.png"));
  // The Cache folder itself is kept and only its contents go. Cookies lies beside it and must
  // survive this lighter cleaning.
  EXPECT_TRUE(fs::is_directory(navegador + "Cache"));
  EXPECT_TRUE(fs::is_empty(navegador + "Cache"));
  EXPECT_TRUE(fs::exists(navegador + "Cookies"));

  EXPECT_EQ(BorrarDatosNavegador(),
            "Se ha eliminado la cache del dominio demo.\nSe han borrado los datos del navegador.\n");
  // The text file and the subfolder spared before are gone now, while the two top folders still
  // exist.
  EXPECT_TRUE(fs::is_directory(cache) && fs::is_empty(cache));
  EXPECT_TRUE(fs::is_directory(navegador) && fs::is_empty(navegador));

  fs::remove_all(cache);
  fs::remove_all(navegador);
  EXPECT_EQ(BorrarDatosNavegador(), "");

  // An account name that would leave the data folder names no folder.
  LocalPOS.sDominio = "../../etc";
  EXPECT_EQ(CarpetaCacheImagenes(), "");
  EXPECT_EQ(BorrarCacheImagenes(), "No hay nada que eliminar.");
}

}  // namespace
