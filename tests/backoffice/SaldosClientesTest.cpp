// Allocating a credit to open sales (one transaction) and the customer
// balances list (cloud or local query, the search).
#include <gtest/gtest.h>

#include "backoffice/CuentaPrueba.h"
#include "backoffice/uAnularVenta.h"
#include "backoffice/uestadodecuenta.h"
#include "core/uFormatosMoneda.h"
#include "data/api/uClienteApi.h"
#include "data/api/uEstructuraApi.h"
#include "platform/Exception.h"
#include "support/NubePrueba.h"

namespace {

using nlohmann::ordered_json;

class Asignacion : public CuentaPrueba {
 protected:
  void SetUp() override {
    CuentaPrueba::SetUp();
    VentaCredito("V60", 60, "60", 1, 11);
    VentaCredito("V70", 70, "70", 2, 10);
    VentaCredito("V40", 40, "40", 3, 9);
    MovCuenta("MC", "", 100, "100", "K2", "F", 13);
  }
  // The dialog's list over the statement as shown (newest first), for the
  // collection MC or another credit.
  TAsignacionSaldo Dialogo(const std::string& origen = "MC", const char* tipo = kTipoCobranza,
                           double disponible = 100) {
    CargarExtractoLocal("K2", false, false, extracto_);
    TAsignacionSaldo a;
    a.IdOrigen = origen;
    a.TipoOrigen = tipo;
    a.SaldoDisponible = Pesos(disponible);
    a.CargarSaldosPendientes(extracto_);
    return a;
  }
  TkbmMemTable extracto_;
};

TEST_F(Asignacion, ReparteEnOrdenDeLista) {
  TAsignacionSaldo a = Dialogo();
  ASSERT_EQ(a.Saldos.size(), 3u);
  EXPECT_EQ(a.Saldos[0].Descripcion, "Venta en Cuenta Corriente $ -60,00");
  EXPECT_EQ(a.Saldos[1].Id, "V70");
  struct Caso {
    std::vector<bool> marcas;
    std::vector<bool> quedan;
    std::string restante, textoSegundo;
  };
  for (const Caso& c : std::vector<Caso>{
           {{true, true, false}, {true, true, false}, "$ 0,00", "Venta en Cuenta Corriente $ -70,00 ($ -30,00)"},
           {{false, false, true}, {false, false, true}, "$ 60,00", "Venta en Cuenta Corriente $ -70,00"},
           // Nothing is left for the third: it is unticked at once.
           {{true, true, true}, {true, true, false}, "$ 0,00", "Venta en Cuenta Corriente $ -70,00 ($ -30,00)"},
       }) {
    for (size_t i = 0; i < 3; ++i) a.Marcar(i, c.marcas[i]);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(a.Saldos[i].Seleccionado, c.quedan[i]) << i;
    EXPECT_EQ(a.Encabezado(), "Faltan por asignar " + c.restante);
    EXPECT_EQ(a.Texto(1), c.textoSegundo);
  }
  // Ticking from the top again re-spreads the credit over the list order.
  for (size_t i = 0; i < 3; ++i) a.Marcar(i, false);
  a.Marcar(1, true);
  a.Marcar(0, true);
  EXPECT_EQ(a.Saldos[0].SaldoPendiente, Pesos(0));
  EXPECT_EQ(a.Saldos[1].SaldoPendiente, Pesos(-30));
}

TEST_F(Asignacion, GrabaEnUnaTransaccion) {
  struct Caso {
    std::vector<bool> marcas;
    std::string ventas, origen;
  };
  for (const Caso& c : std::vector<Caso>{{{true, true, false}, "V40 40.0;V60 0.0;V70 30.0", "0.0"},
                                         {{false, false, true}, "V40 0.0;V60 60.0;V70 70.0", "60.0"},
                                         {{false, false, false}, "V40 40.0;V60 60.0;V70 70.0", "100.0"}}) {
    Sql("UPDATE Ventas SET rTotSaldo = rTotBruto, UpdatedOn = 'x'; UPDATE MovCaja SET rSaldoDisponible = 100, "
        "UpdatedOn = 'x'");
    TAsignacionSaldo a = Dialogo();
    for (size_t i = 0; i < 3; ++i) a.Saldos[i].Seleccionado = c.marcas[i];
    a.Grabar();
    EXPECT_EQ(Valor("SELECT group_concat(id || ' ' || rTotSaldo, ';') FROM (SELECT * FROM Ventas ORDER BY id)"),
              c.ventas);
    EXPECT_EQ(Valor("SELECT rSaldoDisponible FROM MovCaja"), c.origen);
    // A sale paid off by an allocation keeps fCancelacion empty; written
    // rows go up again.
    EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE fCancelacion IS NOT NULL"), "0");
    if (c.origen != "100.0") {
      EXPECT_EQ(Valor("SELECT UpdatedOn IS NULL FROM MovCaja"), "1");
    }
  }
  // A failing update writes nothing at all.
  Sql("UPDATE Ventas SET rTotSaldo = rTotBruto; UPDATE MovCaja SET rSaldoDisponible = 100; CREATE TRIGGER falla "
      "BEFORE UPDATE OF rSaldoDisponible ON MovCaja BEGIN SELECT RAISE(ABORT, 'sin permiso'); END");
  TAsignacionSaldo a = Dialogo();
  a.Saldos[0].Seleccionado = a.Saldos[1].Seleccionado = true;
  try {
    a.Grabar();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error asignando el saldo: ", 0), 0u);
    EXPECT_NE(std::string(e.what()).find("sin permiso"), std::string::npos);
  }
  EXPECT_EQ(Valor("SELECT group_concat(rTotSaldo, ';') FROM (SELECT * FROM Ventas ORDER BY id)"), "40.0;60.0;70.0");
  // A credit note as the source lowers its own balance.
  Sql("DROP TRIGGER falla");
  VentaCredito("NC", 50, "50", 4, 12, "NCB", 1);
  TAsignacionSaldo n = Dialogo("NC", kTipoNotaCredito, 50);
  n.Marcar(n.Saldos.size() - 1, true);  // the oldest: V40
  n.Grabar();
  EXPECT_EQ(Valor("SELECT group_concat(id || ' ' || rTotSaldo, ';') FROM (SELECT * FROM Ventas ORDER BY id)"),
            "NC 10.0;V40 0.0;V60 60.0;V70 70.0");
}

// Annulling a sale that a collection (or a credit note) paid gives the
// amount back to that credit: the customer's balance is again the sales on
// account minus the collections, and a second annulment gives nothing.
TEST_F(Asignacion, AnularLaVentaDevuelveLoAsignado) {
  TAsignacionSaldo a = Dialogo();
  ASSERT_EQ(a.Saldos[0].Id, "V60");
  a.Marcar(0, true);
  a.Grabar();
  ASSERT_EQ(Valor("SELECT rSaldoDisponible FROM MovCaja WHERE id = 'MC'"), "40.0");
  AnularVenta("V60", nullptr);
  EXPECT_EQ(Valor("SELECT rSaldoDisponible || '|' || (UpdatedOn IS NULL) FROM MovCaja WHERE id = 'MC'"), "100.0|1");
  // Available 100 against the open 70 + 40.
  EXPECT_EQ(CalcularSaldosExtracto("K2", "T").Saldo, "Saldo: " + FormatearMoneda(Pesos(-10)));
  EXPECT_THROW(AnularVenta("V60", nullptr), Exception);
  EXPECT_EQ(Valor("SELECT rSaldoDisponible FROM MovCaja WHERE id = 'MC'"), "100.0");

  // A credit note that paid V40 gets its open balance back.
  VentaCredito("NC", 50, "50", 4, 12, "NCB", 1);
  TAsignacionSaldo n = Dialogo("NC", kTipoNotaCredito, 50);
  ASSERT_EQ(n.Saldos.back().Id, "V40");
  n.Marcar(n.Saldos.size() - 1, true);
  n.Grabar();
  ASSERT_EQ(Valor("SELECT rTotSaldo FROM Ventas WHERE id = 'NC'"), "10.0");
  // The note itself is not annulled while V40 stands paid by it.
  try {
    AnularVenta("NC", nullptr);
    ADD_FAILURE() << "an allocated credit note was annulled";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kCreditoAsignado);
  }
  EXPECT_EQ(Valor("SELECT bAnulado FROM Ventas WHERE id = 'NC'"), "F");
  AnularVenta("V40", nullptr);
  EXPECT_EQ(Valor("SELECT rTotSaldo FROM Ventas WHERE id = 'NC'"), "50.0");
  EXPECT_EQ(Valor("SELECT rSaldoDisponible FROM MovCaja WHERE id = 'MC'"), "100.0") << "the collection untouched";
  // With the sale it paid annulled, the note can go.
  AnularVenta("NC", nullptr);
  EXPECT_EQ(Valor("SELECT bAnulado FROM Ventas WHERE id = 'NC'"), "T");
}

class Saldos : public CuentaPrueba {
 protected:
  void SetUp() override {
    CuentaPrueba::SetUp();
    Sql("UPDATE Clientes SET sCUIT = '20123', sNombreFantasia = '' WHERE id = 'K3';"
        "UPDATE Clientes SET sNombreFantasia = 'La 20123 SRL' WHERE id = 'K2';"
        "INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sCUIT, bActivo, bCredito) VALUES "
        "('K4', 'E1', '4', 'Inactivo SA', '201234', 'F', 'F'), ('K5', 'E1', '5', 'Debe SA', '', 'F', 'F'),"
        "('K6', 'E1', '6', 'Sin nada', '', 'T', 'F')");
    // K4: a credit sale paid off, inactive -> not listed; K5: owes -> listed.
    Venta({.id = "S4", .numero = 1, .total = 10, .condVenta = "CRE", .cliente = "K4", .saldo = "0"});
    Venta({.id = "S5", .numero = 2, .total = 10, .condVenta = "CRE", .cliente = "K5", .saldo = "10"});
    Sql("UPDATE Ventas SET idEmpresa = 'E1'");
    MovCuenta("M2", "", 30, "30", "K2");
  }
  std::string Lista(TkbmMemTable& t) {
    std::string r;
    for (t.First(); !t.Eof(); t.Next())
      r += t.FieldByName("id").AsString() + " " + RealATexto2Decimales(t.FieldByName("rSaldo").AsFloat()) + ";";
    return r;
  }
};

// The local list sums each customer's movements and sales: with the
// tables' own indexes each customer's rows are searched, never a walk of
// the whole table per customer (minutes with a shop's movements).
TEST_F(Saldos, CadaClienteSeBuscaPorIndice) {
  for (const char* t : {"MovCaja", "Ventas", "Clientes"}) CreaIndices(t);
  auto c = Abrir();
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(c->Handle(), ("EXPLAIN QUERY PLAN " + SentenciaEstadoDeCuenta()).c_str(), -1, &st, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(c->Handle());
  std::string plan;
  while (sqlite3_step(st) == SQLITE_ROW)
    plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
  sqlite3_finalize(st);
  EXPECT_NE(plan.find("SEARCH MovCaja"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN MovCaja"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN Ventas"), std::string::npos) << plan;
}

TEST_F(Saldos, ConsultaLocalSiLaNubeNoResponde) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  std::string error;
  AsegurarToken(error);
  nube.Responder("GET", "/api/Clientes/estadoDeCuenta", 503, "", 3);
  TkbmMemTable t;
  EXPECT_FALSE(CargarEstadoDeCuenta(t));
  EXPECT_EQ(Lista(t), "K2 30.00;K5 -10.00;");
  // The search: containment on code, names and address, equality on CUIT.
  Sql("UPDATE Clientes SET bCredito = 'T' WHERE id IN ('K3', 'K4')");
  nube.Responder("GET", "/api/Clientes/estadoDeCuenta", 503, "", 3);
  EXPECT_FALSE(CargarEstadoDeCuenta(t));
  nube.LimpiarRespuestas();
  EXPECT_EQ(Lista(t), "K2 30.00;K3 0.00;K4 0.00;K5 -10.00;");
  FiltrarEstadoDeCuenta(t, "20123");
  EXPECT_EQ(Lista(t), "K2 30.00;K3 0.00;");
  FiltrarEstadoDeCuenta(t, "d'am");
  EXPECT_EQ(Lista(t), "K3 0.00;");
  FiltrarEstadoDeCuenta(t, "");
  EXPECT_EQ(t.RecordCount(), 4);

  // The cloud's own balances, from the rows it holds.
  nube.Filas("Clientes", ordered_json::parse(R"([{"id":"K2","scodcliente":"2","srazonsocial":"Garcia Hnos",)"
                                             R"("bcredito":"T","bactivo":"T"},{"id":"K7","bcredito":"F"}])"));
  nube.Filas("Ventas", ordered_json::parse(R"([{"id":"V1","idcliente":"K2","rtotsaldo":40,"iaplicstock":-1}])"));
  nube.Filas("MovCaja", ordered_json::parse(R"([{"id":"M1","idcliente":"K2","rsaldodisponible":15}])"));
  EXPECT_TRUE(CargarEstadoDeCuenta(t));
  EXPECT_EQ(Lista(t), "K2 -25.00;");
  // The cloud's rows when it answers; garbage is reported.
  nube.Responder("GET", "/api/Clientes/estadoDeCuenta", 200,
                 R"([{"id":"K9","sCodCliente":"9","sRazonSocial":"Nube","rSaldo":-5.5,"bActivo":"T","sCUIT":null}])");
  EXPECT_TRUE(CargarEstadoDeCuenta(t));
  EXPECT_EQ(Lista(t), "K9 -5.50;");
  nube.Responder("GET", "/api/Clientes/estadoDeCuenta", 200, "<html>esto no es json</html>", 1);
  EXPECT_THROW(CargarEstadoDeCuenta(t), Exception);
}

}  // namespace
