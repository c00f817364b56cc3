// The totals of the cash closing (TCierreCaja::ActualizarTotales) for one box
// among 50,000 MovCaja rows of 200 boxes, beside the same one-value queries
// run as raw prepared SQLite statements on the same file (prepared once,
// bound and stepped each time). Both times and their ratio are printed at
// the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "backoffice/uCierreCaja.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "entities/sales/Cajas.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"

namespace {

// Times two ways of getting one box's closing totals over a shared Escenario, which Datos() builds
// on its first call. The scenario sets LocalPOS to company E1 and point of sale 1, fills the
// tables and throws if the last box lacks its rows. TCierreCaja is given no box id here, while the
// raw side binds the id of the last box, the only one without fCierre. Each benchmark keeps its
// own steady clock and leaves its mean seconds in the global informe, whose destructor prints them
// when the program ends.
constexpr int kCajas = 200;
constexpr int kMovimientos = 50000;

struct Informe {
  double cierre = 0, crudo = 0;
  ~Informe() {
    if (cierre <= 0 || crudo <= 0) return;
    std::printf("\ntotales del cierre: %.3f ms, SQLite directo %.3f ms, proporcion %.2f\n", cierre * 1e3, crudo * 1e3,
                cierre / crudo);
  }
} informe;

// A failed statement is reported on stderr and the load goes on, so the row checks at the end of
// Escenario are what stop a run on incomplete data. SQLite allocates the message, so sqlite3_free
// must release it.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "");
    sqlite3_free(error);
  }
}

// The number is padded to four digits, so ids have equal length up to box 9999: Caja(199) starts
// with caja-0199. The text takes 37 characters plus the terminator, which fits the 40-byte buffer.
std::string Caja(int n) {
  char b[40];
  std::snprintf(b, sizeof b, "caja-%04d-0000-0000-0000-000000000000", n);
  return b;
}

// 200 boxes of point of sale 1, the last one open; 250 movements each of
// every kind (cash, cards, collections, manual movements, gift cards);
// the payment types and the denominations.
struct Escenario {
  EmpresaBench empresa;
  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 1;
    LocalPOS.sPais = "Argentina";
    LocalPOS.lastuser = "cajero@empresa";
    sqlite3* db = empresa.Handle();
    std::string sql;
    // The comma operator fixes the order: sql is filled first and then executed, and the same
    // string is reused for the next table.
    TMovcaja::ObtenerSQLCreateTable(sql), Ejecutar(db, sql);
    TCajas::ObtenerSQLCreateTable(sql), Ejecutar(db, sql);
    // Ventas receives no rows here, so the query over credit sales sums nothing and yields NULL.
    TVentas::ObtenerSQLCreateTable(sql), Ejecutar(db, sql);
    // sDescripcion must match the names in medios below, because the raw queries join on it.
    // EFECTIVO and GIFTCARD 1 have no row here, so they drop out of that join and are summed by
    // queries of their own. Of the types 20 to 24 only 20 exists.
    Ejecutar(db,
             "CREATE TABLE TiposMovCaja (id TEXT PRIMARY KEY, sTipoMovCaja TEXT, iTipo INTEGER);"
             "CREATE TABLE TiposCondPago (id TEXT PRIMARY KEY, sCondPago TEXT, sDescripcion TEXT, iTipo INTEGER, "
             "bActivo TEXT, DeletedOn TEXT);"
             "CREATE TABLE Billetes (id TEXT PRIMARY KEY, rValor REAL);"
             "INSERT INTO TiposMovCaja VALUES ('T5', 'Retiro', 5);"
             "INSERT INTO TiposCondPago VALUES ('1','TD','MAESTRO',1,'T',NULL), ('2','TC','VISA',2,'T',NULL), "
             "('4','CHQ','CHEQUE',4,'T',NULL), ('5','TRA','TRANSFERENCIA',5,'T',NULL), ('20','P20','VALE',20,'T',NULL);"
             "INSERT INTO Billetes VALUES ('b1',100),('b2',200),('b3',500),('b4',1000),('b5',2000);");
    // One transaction around all the inserts; otherwise each of the 50,000 rows would pay for its
    // own commit.
    Ejecutar(db, "BEGIN");
    for (int c = 0; c < kCajas; ++c)
      Ejecutar(db, "INSERT INTO Cajas (id, idEmpresa, idPV, fInicio, fCierre, rSaldoInicial, rTotEfectivo, rTotTarjetas, "
                   "rTotACredito, rTotMovCaja, rDiferencia) VALUES ('" + Caja(c) +
                       "', 'E1', 1, '2026-01-01T" + std::to_string(10 + c % 10) + ":00:00.000Z', " +
                       (c == kCajas - 1 ? std::string("NULL") : "'2026-01-02T00:00:00.000Z'") + ", 1000, 0, 0, 0, 0, 0)");
    const char* medios[] = {"EFECTIVO", "VISA", "MAESTRO", "CHEQUE", "TRANSFERENCIA", "VALE", "GIFTCARD 1"};
    // Row 199 goes to box 199 in round 0, a manual movement of 29. Row 399 is round 1, a
    // collection in EFECTIVO. Row 599 is round 2, a sale of 69 by TRANSFERENCIA with idVenta v599.
    // Each round moves a box 4 places on in the 7 payment names, so it meets all of them. Every
    // 97th row is marked void, which the raw sums must leave out.
    for (int i = 0; i < kMovimientos; ++i) {
      const int c = i % kCajas;
      // The kind from the round over the boxes, so every box gets every kind
      // (from i itself, box c would only ever get the kind of c % 10).
      const int vuelta = i / kCajas;
      // Of every ten rounds one is manual and one is a collection, so a box gets 25 of each and
      // 200 sale movements. Manual and collection rows have no idVenta; idTipoMovCaja and
      // idCliente tell them apart.
      const bool manual = vuelta % 10 == 0, cobranza = vuelta % 10 == 1;
      Ejecutar(db, "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
                   "bMovimientoAuto, sCondPago, bAnulado, idTipoMovCaja, idCliente) VALUES ('m" +
                       std::to_string(i) + "', 'E1', '" + Caja(c) + "', 1, '2026-01-01T12:00:00.000Z', " +
                       std::to_string(10 + i % 90) + ", 'Mov', " +
                       (manual || cobranza ? std::string("NULL") : "'v" + std::to_string(i) + "'") + ", 'F', '" +
                       medios[manual ? 0 : i % 7] + "', '" + (i % 97 == 0 ? "T" : "F") + "', " +
                       (manual ? "'T5'" : "NULL") + ", " + (cobranza ? "'K1'" : "NULL") + ")");
    }
    Ejecutar(db, "COMMIT");
    CreaIndices("MovCaja");
    CreaIndices("Ventas");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM MovCaja WHERE idCaja = ?", -1, &st, nullptr);
    // Caja() returns a temporary that dies at the end of this statement, so SQLITE_TRANSIENT is
    // needed to make SQLite copy the text before the step.
    sqlite3_bind_text(st, 1, Caja(kCajas - 1).c_str(), -1, SQLITE_TRANSIENT);
    // 50,000 / 200 gives 250 rows per box. An insert that failed was only printed, so without this
    // test the benchmark could measure a smaller box.
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != kMovimientos / kCajas)
      throw std::runtime_error("the open box has not its movements");
    sqlite3_finalize(st);
    // The closing sums collections and manual movements too: the open box has both.
    sqlite3_prepare_v2(db,
                       "SELECT count(idCliente), count(idTipoMovCaja), count(idVenta) FROM MovCaja WHERE idCaja = ?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, Caja(kCajas - 1).c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) == 0 || sqlite3_column_int(st, 1) == 0 ||
        sqlite3_column_int(st, 2) == 0)
      throw std::runtime_error("the open box lacks a kind of movement");
    sqlite3_finalize(st);
  }
};

// A function-local static is built once, on the first call, and both benchmarks then read the same
// rows.
Escenario& Datos() {
  static Escenario e;
  return e;
}

void BM_TotalesDelCierre(benchmark::State& state) {
  // Builds the data before the loop, so that the load never falls inside a measured pass.
  Datos();
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    // A new object per pass puts its construction inside the measured time. Its destruction comes
    // after the clock is read, so it is not in segundos.
    TCierreCaja c;
    c.ActualizarTotales();
    benchmark::DoNotOptimize(c.SaldoCaja);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  // The guard avoids dividing by zero when no pass ran.
  if (state.iterations()) informe.cierre = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TotalesDelCierre)->Unit(benchmark::kMillisecond);

// The one-value queries of the closing, each prepared once and run with the
// box and the point of sale bound.
void BM_SQLiteDirecto(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  // Numbered parameters let every query share one binding order whatever the order in its text: ?1
  // is the box and ?2 the point of sale.
  const std::string mc = " AND MC.DeletedOn IS NULL AND IFNULL(MC.bAnulado,'F')<>'T' AND MC.idPV=?2 AND MC.idCaja=?1";
  // Ends in AND so that one condition on the payment type can be appended to make a complete
  // query.
  const std::string tcp = "SELECT SUM(MC.rImporte) FROM MovCaja MC, TiposCondPago TCP WHERE MC.sCondPago=TCP.sDescripcion "
                          "AND MC.idVenta IS NOT NULL" + mc + " AND ";
  std::vector<std::string> consultas = {
      "SELECT rSaldoInicial FROM Cajas WHERE id=?1 AND idPV=?2",
      "SELECT SUM(MC.rImporte) FROM MovCaja MC WHERE MC.idVenta IS NOT NULL AND MC.sCondPago='EFECTIVO' AND "
      "MC.idCliente IS NULL" + mc,
      "SELECT SUM(MC.rImporte) FROM MovCaja MC WHERE MC.sCondPago='EFECTIVO' AND MC.idCliente IS NOT NULL" + mc,
      "SELECT SUM(MC.rImporte) FROM MovCaja MC WHERE MC.sCondPago!='EFECTIVO' AND MC.idCliente IS NOT NULL" + mc,
      "SELECT SUM(MC.rImporte) FROM MovCaja MC WHERE MC.sCondPago LIKE 'GIFTCARD%' AND MC.idVenta IS NOT NULL" + mc,
      "SELECT SUM(V.rTotBruto*V.iAplicStock*-1) FROM Ventas V WHERE V.sCondVenta<>'CDO' AND V.DeletedOn IS NULL AND "
      "V.idPV=?2 AND V.fCarga>=(SELECT fInicio FROM Cajas WHERE id=?1)",
      "SELECT IFNULL(TiposMovCaja.sTipoMovCaja, MC.sTipoMovCaja), SUM(MC.rImporte) FROM MovCaja MC LEFT JOIN "
      "TiposMovCaja ON MC.idTipoMovCaja = TiposMovCaja.id WHERE MC.idVenta IS NULL AND MC.idCliente IS NULL" + mc +
          " GROUP BY 1",
      "SELECT fInicio FROM Cajas WHERE id=?1 AND idPV=?2",
      "SELECT id FROM Cajas WHERE fCierre IS NULL AND idPV=?2 ORDER BY fInicio DESC LIMIT 1",
      "SELECT rValor FROM Billetes ORDER BY rValor DESC",
  };
  // These ten conditions, the ten queries above and the five counts below make 25 statements per
  // pass. Types 13, 14 and 21 to 24 match no row in this data, but their queries are still run and
  // timed.
  for (const char* tipos : {"TCP.iTipo IN (1,2) AND TCP.DeletedOn IS NULL", "TCP.iTipo=5 AND TCP.sCondPago='TRA'",
                            "TCP.iTipo IN (4) AND TCP.sCondPago='CHQ'", "TCP.iTipo IN (13) AND TCP.DeletedOn IS NULL",
                            "TCP.iTipo IN (14) AND TCP.DeletedOn IS NULL", "TCP.iTipo IN (20)", "TCP.iTipo IN (21)",
                            "TCP.iTipo IN (22)", "TCP.iTipo IN (23)", "TCP.iTipo IN (24)"})
    consultas.push_back(tcp + tipos);
  for (int t = 20; t <= 24; ++t) {
    consultas.push_back("SELECT count(*) FROM TiposCondPago WHERE iTipo = " + std::to_string(t) +
                        " AND bActivo='T' AND DeletedOn IS NULL");
  }
  FalloSQLite fallo(db);
  std::vector<sqlite3_stmt*> st(consultas.size());
  for (size_t i = 0; i < consultas.size(); ++i) fallo.Preparar(consultas[i].c_str(), &st[i]);
  // A query that did not prepare would leave the floor short of it.
  if (fallo.Detener(state)) {
    // Statements that did not prepare are still null here, and sqlite3_finalize does nothing with
    // a null pointer.
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
    return;
  }
  const std::string caja = Caja(kCajas - 1);
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    // Only a sink that forces the values to be read, not a total: the queries for an id or a date
    // add whatever number SQLite makes of the text, and a NULL sum adds 0.
    double suma = 0;
    for (sqlite3_stmt* s : st) {
      // A statement that has been stepped must be reset before it is bound again; SQLite refuses
      // the binding otherwise.
      sqlite3_reset(s);
      // The count is the highest parameter number, not how many are used. The open-box query has
      // only ?2 but reports 2, so both are bound; the Billetes query reports 0 and gets none.
      if (sqlite3_bind_parameter_count(s) >= 1) sqlite3_bind_text(s, 1, caja.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_bind_parameter_count(s) >= 2) sqlite3_bind_int(s, 2, 1);
      // Kept after the loop because it tells a normal end, SQLITE_DONE, from an error. The last
      // column is the one read, since the grouped query returns the name first and the sum second.
      int rc;
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) suma += sqlite3_column_double(s, sqlite3_column_count(s) - 1);
      fallo.Comprobar(rc, SQLITE_DONE);
    }
    benchmark::DoNotOptimize(suma);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // Outside the timing: a query that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
  for (sqlite3_stmt* s : st) sqlite3_finalize(s);
  // After an error crudo stays 0, so no ratio is printed from a partial run.
  if (state.iterations() && !state.error_occurred()) informe.crudo = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SQLiteDirecto)->Unit(benchmark::kMillisecond);

}  // namespace
