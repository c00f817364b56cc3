// Cash totals by payment kind over a seeded day, the payment-kind lookups,
// and the customer balance from the local database and from the cloud
// stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/api/ClienteApiPrueba.h"
#include "data/api/uClienteApi.h"
#include "data/uTotalesCaja.h"
#include "support/NubePrueba.h"

namespace {

constexpr const char* kTablas =
    "CREATE TABLE Cajas (id TEXT(36) PRIMARY KEY, idPV INTEGER, fInicio TEXT(24), fCierre TEXT(24), "
    "rSaldoInicial REAL, rEntradas REAL, rSalidas REAL, rSaldoFinal REAL, sOperadorApertura TEXT(50), "
    "sOperadorCierre TEXT(50), rCanVentasEliminadas REAL, rTotVentasEliminadas REAL, InsertedOn TEXT(24), "
    "UpdatedOn TEXT(24), DeletedOn TEXT(24));"
    "CREATE TABLE MovCaja (id INTEGER PRIMARY KEY, idCaja TEXT(36), idPV INTEGER, idVenta TEXT(36), "
    "idCliente TEXT(36), sCondPago TEXT(50), rImporte REAL, rSaldoDisponible REAL, bAnulado TEXT(1), "
    "UpdatedOn TEXT(24), DeletedOn TEXT(24));"
    "CREATE TABLE TiposCondPago (id INTEGER PRIMARY KEY, sDescripcion TEXT(50), iTipo INTEGER, sCondPago TEXT(3), "
    "bActivo TEXT(1), DeletedOn TEXT(24));"
    "CREATE TABLE TiposCondVenta (sCondVenta TEXT(3), bContado TEXT(1));"
    "CREATE TABLE Ventas (id INTEGER PRIMARY KEY, idPV INTEGER, idCliente TEXT(36), sCondVenta TEXT(3), "
    "fCarga TEXT(24), fCancelacion TEXT(24), bAnulado TEXT(1), rTotBruto REAL, rTotSaldo REAL, iAplicStock INTEGER, "
    "UpdatedOn TEXT(24), DeletedOn TEXT(24));"
    "CREATE TABLE Clientes (id TEXT(36), bActivo TEXT(1), sCondicionIVA TEXT(30), rLimiteCredito REAL);";

// Expected amounts take the same conversion to Currency, so comparisons are between Currency
// values and not between raw doubles.
Currency Importe(double v) { return Currency::FromDouble(v); }

// A customer of the stand-in's fixture: totventas -7500, totmovcaja 2500,
// limitecredito 50000.
const std::string kCliente = "d0e9c25c-afaa-5f7c-ac66-7fa98d77c050";

class TotalesCajaTest : public BaseLocalPrueba {
 protected:
  // The tables start empty, and each test seeds what it needs. Point of sale 3 owns most of the
  // rows in SembrarDia; with another value the expected totals no longer hold.
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.IdPVActual = 3;
    Sql(kTablas);
  }
  // LocalPOS outlives the fixture, so the point of sale goes back to 0 before the next test runs.
  void TearDown() override {
    LocalPOS.IdPVActual = 0;
    BaseLocalPrueba::TearDown();
  }

  // One day of the cash box C1 of point of sale 3, with the rows that must
  // not count beside the ones that must.
  void SembrarDia() {
    // The amounts are picked so that a row counted by mistake shows in the sum. For cards, 1000 +
    // 2000 = 3000 must count, while 4000 (deleted kind), 10000 (deleted movement), 20000 (other
    // box), 80000 (other point of sale), 40000 (neither sale nor customer) and 300 (collection)
    // must not. Movements name their kind by sDescripcion, not by the short sCondPago code, so the
    // two texts must match. Keep new amounts distinguishable in the same way.
    Sql("INSERT INTO Cajas (id, idPV, fInicio, rSaldoInicial) VALUES "
        "('C1', 3, '2026-12-17 08:00:00', 1000), ('C0', 3, '2026-12-16 08:00:00', 500);"
        "INSERT INTO TiposCondPago (sDescripcion, iTipo, sCondPago, bActivo, DeletedOn) VALUES "
        "('EFECTIVO', 0, 'EFE', 'T', NULL), ('VISA', 2, 'TC', 'T', NULL), ('MAESTRO', 1, 'TD', 'T', NULL), "
        "('VIEJA TARJETA', 1, 'TD', 'T', '2026-01-01'), ('POSNET', 6, 'PN', 'T', NULL), "
        "('MERCADO PAGO', 3, 'MP', 'T', NULL), ('CLOVER', 9, 'CL', 'T', NULL), ('QR BIND', 11, 'QR', 'T', NULL), "
        "('SUPER POS', 12, 'SP', 'T', NULL), ('TIPO 13', 13, 'T13', 'T', NULL), ('TIPO 14', 14, 'T14', 'T', NULL), "
        "('TRANSFERENCIA', 5, 'TRA', 'T', NULL), ('VIEJA TRANSFERENCIA', 5, 'TRA', 'T', '2026-01-01'), "
        "('CHEQUE', 4, 'CHQ', 'T', NULL), ('PAGAR 20', 20, 'P20', 'T', NULL), ('PAGAR 21', 21, 'P21', 'T', NULL), "
        "('PAGAR 22', 22, 'P22', 'T', NULL), ('PAGAR 23', 23, 'P23', 'T', NULL), ('PAGAR 24', 24, 'P24', 'T', NULL);"
        // idCaja, idPV, idVenta, idCliente, sCondPago, rImporte, DeletedOn
        "INSERT INTO MovCaja (idCaja, idPV, idVenta, idCliente, sCondPago, rImporte, DeletedOn) VALUES "
        "('C1', 3, 'V1', NULL, 'EFECTIVO', 100, NULL),"
        "('C1', 3, NULL, 'K1', 'EFECTIVO', 200, NULL),"    // collection
        "('C1', 3, NULL, NULL, 'EFECTIVO', -50, NULL),"    // withdrawal
        "('C1', 3, 'V2', NULL, 'EFECTIVO', 7000, '2026-12-17 09:00:00'),"
        "('C1', 4, 'V3', NULL, 'EFECTIVO', 30, NULL),"     // another point of sale
        "('C1', 3, 'V4', NULL, 'MERCADO PAGO CASH OUT', -40, NULL),"
        "('C1', 3, 'V5', NULL, 'VISA', 1000, NULL),"
        "('C1', 3, 'V6', NULL, 'MAESTRO', 2000, NULL),"
        "('C1', 3, 'V7', NULL, 'VIEJA TARJETA', 4000, NULL),"
        "('C1', 3, 'V8', NULL, 'VISA', 10000, '2026-12-17 10:00:00'),"
        "('C0', 3, 'V9', NULL, 'VISA', 20000, NULL),"
        "('C1', 4, 'VA', NULL, 'VISA', 80000, NULL),"
        "('C1', 3, NULL, NULL, 'VISA', 40000, NULL),"
        "('C1', 3, NULL, 'K1', 'VISA', 300, NULL),"        // collection by card
        "('C1', 3, 'VB', NULL, 'POSNET', 5, NULL),"
        "('C1', 3, 'VC', NULL, 'MERCADO PAGO', 6, NULL),"
        "('C1', 3, 'VD', NULL, 'MERCADO PAGO', 5000, '2026-12-17 11:00:00'),"
        "('C1', 3, 'VE', NULL, 'CLOVER', 7, NULL),"
        "('C1', 3, 'VF', NULL, 'QR BIND', 8, NULL),"
        "('C1', 3, 'VG', NULL, 'SUPER POS', 9, NULL),"
        "('C1', 3, 'VH', NULL, 'TIPO 13', 11, NULL),"
        "('C1', 3, 'VI', NULL, 'TIPO 14', 12, NULL),"
        "('C1', 3, 'VJ', NULL, 'TRANSFERENCIA', 13, NULL),"
        "('C1', 3, 'VK', NULL, 'VIEJA TRANSFERENCIA', 14, NULL),"
        "('C1', 3, 'VL', NULL, 'TRANSFERENCIA', 5000, '2026-12-17 12:00:00'),"
        "('C1', 3, 'VM', NULL, 'CHEQUE', 15, NULL),"
        "('C1', 3, 'VN', NULL, 'PAGAR 20', 20, NULL),"
        "('C1', 3, 'VO', NULL, 'PAGAR 21', 21, NULL),"
        "('C1', 3, 'VP', NULL, 'PAGAR 22', 22, NULL),"
        "('C1', 3, 'VQ', NULL, 'PAGAR 23', 23, NULL),"
        "('C1', 3, 'VR', NULL, 'PAGAR 24', 24, NULL),"
        "('C1', 3, 'VS', NULL, 'GiftCard 0001', 16, NULL),"
        "('C1', 3, 'VT', NULL, 'GIFTCARD', 17, NULL),"
        "('C1', 3, 'VU', NULL, 'GIFTCARD', 9000, '2026-12-17 13:00:00');"
        // idPV, sCondVenta, fCarga, rTotBruto, iAplicStock, DeletedOn
        "INSERT INTO Ventas (idPV, sCondVenta, fCarga, rTotBruto, iAplicStock, DeletedOn) VALUES "
        "(3, 'CTA', '2026-12-17 09:30:00', 100, 1, NULL),"
        "(3, 'CTA', '2026-12-17 10:30:00', 30, -1, NULL),"   // credit note on account
        "(3, 'CDO', '2026-12-17 10:45:00', 500, 1, NULL),"
        "(3, 'CTA', '2026-12-16 23:00:00', 999, 1, NULL),"   // before the box opened
        "(4, 'CTA', '2026-12-17 11:00:00', 888, 1, NULL),"
        "(3, 'CTA', '2026-12-17 11:30:00', 777, 1, '2026-12-17 12:00:00');");
  }
};

using Total = Currency (*)(const std::string&);
// One row of the table of totals. The lookups share one signature, box id in and Currency out, so
// a plain function pointer is enough; nombre only labels a failure.
struct CasoTotal {
  const char* nombre;
  Total total;
  double esperado;
};

// Runs each total against the seeded box, an unknown box and an id with a quote in it. A total
// added to the table gets all three checks.
TEST_F(TotalesCajaTest, TotalesDelDiaPorTipoDePago) {
  SembrarDia();
  // Cash splits by what a movement is tied to: 100 has a sale, 200 has only a customer (a
  // collection), and -50 has neither, so it reaches only the drawer figure. Transfers give 13 + 14
  // = 27. Gift cards give 16 + 17 = 33 although no payment kind describes them, and the text
  // matches in either letter case. Credit sales come out negative: -(100 - 30) = -70, leaving out
  // the cash sale of 500, the 999 from before opening, the 888 of point of sale 4 and the deleted
  // 777.
  const CasoTotal casos[] = {
      {"SaldoInicial", ObtenerSaldoInicialCaja, 1000},
      // Every live cash movement of the box, of any point of sale.
      {"EfectivoEnCaja", ObtenerEfectivoEnCaja, 1000 + 100 + 200 - 50 + 30},
      {"VentasEfectivo", ObtenerTotalVentasEfectivo, 100},
      {"CashOutMP", ObtenerTotalCashOutMP, -40},
      {"CobranzasEfectivo", ObtenerTotalCobranzasEfectivo, 200},
      {"CobranzasOtrosMedios", ObtenerTotalCobranzasOtrosMedios, 300},
      // A deleted card kind is not a card any more.
      {"Tarjetas", ObtenerTotalTarjetas, 3000},
      {"Posnet", ObtenerTotalPosnet, 5},
      {"MercadoPago", ObtenerTotalMercadoPago, 6},
      {"Clover", ObtenerTotalClover, 7},
      {"QRBind", ObtenerTotalQRBind, 8},
      {"SuperPos", ObtenerTotalSuperPos, 9},
      {"Tipo13", ObtenerTotalTipo13, 11},
      {"Tipo14", ObtenerTotalTipo14, 12},
      // A transfer of a kind deleted since still counts.
      {"Transferencias", ObtenerTotalTransferencias, 27},
      {"Cheques", ObtenerTotalCheques, 15},
      {"Pagar20", ObtenerTotalPagar20, 20},
      {"Pagar21", ObtenerTotalPagar21, 21},
      {"Pagar22", ObtenerTotalPagar22, 22},
      {"Pagar23", ObtenerTotalPagar23, 23},
      {"Pagar24", ObtenerTotalPagar24, 24},
      {"GiftCards", ObtenerTotalGiftCards, 33},
      // Credit sale of 100 and credit note of 30 on account since opening.
      {"VentasACredito", ObtenerTotalVentasACredito, -70},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(c.total("C1"), Importe(c.esperado)) << c.nombre;
    // A cash box without movements, and an id that tries to widen the
    // condition, give 0 rather than the lookup's "no row" marker.
    EXPECT_EQ(c.total("C9"), Importe(0)) << c.nombre;
    EXPECT_EQ(c.total("C1' OR '1'='1"), Importe(0)) << c.nombre;
  }
}

// Reads the same seed as point of sale 4, where the rows excluded in the previous test are the
// ones that count: 80000 by card, 30 in cash and 888 on account.
TEST_F(TotalesCajaTest, TotalDeOtroPuntoDeVenta) {
  SembrarDia();
  LocalPOS.IdPVActual = 4;
  EXPECT_EQ(ObtenerTotalTarjetas("C1"), Importe(80000));
  EXPECT_EQ(ObtenerTotalVentasEfectivo("C1"), Importe(30));
  EXPECT_EQ(ObtenerTotalVentasACredito("C1"), Importe(-888));
  // The box belongs to point of sale 3: no opening balance here, but the
  // drawer still holds every cash movement of the box.
  EXPECT_EQ(ObtenerSaldoInicialCaja("C1"), Importe(0));
  // Gives 280 and not the 1280 seen from point of sale 3, because the opening 1000 drops out while
  // the movements stay.
  EXPECT_EQ(ObtenerEfectivoEnCaja("C1"), Importe(100 + 200 - 50 + 30));
}

TEST_F(TotalesCajaTest, ConsultasDeTiposDePago) {
  SembrarDia();
  // These rows add the negative cases: a deleted kind (30), an inactive one (31), a flag in lower
  // case ('t') and an eventual customer who is not active.
  Sql("INSERT INTO TiposCondPago (sDescripcion, iTipo, bActivo, DeletedOn) VALUES "
      "('BORRADO', 30, 'T', '2026-01-01'), ('INACTIVO', 31, 'F', NULL);"
      "INSERT INTO TiposCondVenta VALUES ('CDO', 'T'), ('CTA', 'F'), ('X', 't');"
      "INSERT INTO Clientes VALUES ('K1', 'T', 'Consumidor Final', 0), ('K2', 'F', 'EVENTUAL', 0);");

  // An unknown kind yields an empty string and no error.
  EXPECT_EQ(ObtenerDescripcionTipoCondPago(2), "VISA");
  EXPECT_EQ(ObtenerDescripcionTipoCondPago(99), "");
  // Kinds 1 and 5 each have a live row and a deleted one; a single live row is enough for true.
  const std::pair<int32_t, bool> activos[] = {{1, true}, {5, true}, {30, false}, {31, false}, {99, false}};
  for (const auto& [tipo, esperado] : activos) EXPECT_EQ(ExisteTipoCondPagoActivo(tipo), esperado) << tipo;

  // The flag must be exactly 'T': condition X holds 't' and counts as not cash, as does an unknown
  // condition.
  const std::pair<const char*, bool> contado[] = {{"CDO", true}, {"CTA", false}, {"X", false}, {"ZZZ", false},
                                                  {"CDO' OR '1'='1", false}};
  for (const auto& [cond, esperado] : contado) EXPECT_EQ(EsCondicionVentaContado(cond), esperado) << cond;

  // Only an active customer counts.
  EXPECT_FALSE(ContarClientesEventuales());
  Sql("INSERT INTO Clientes VALUES ('K3', 'T', 'Eventual', 0)");
  EXPECT_TRUE(ContarClientesEventuales());

  // The match is exact: lower case, a trailing space or an empty string is not an invoice.
  const std::pair<const char*, bool> facturas[] = {{"FCA", true}, {"FCB", true}, {"FCC", true}, {"FCM", true},
                                                   {"PSP", true}, {"fca", false}, {"NCA", false}, {"FCA ", false},
                                                   {"", false}};
  for (const auto& [tipo, esperado] : facturas) EXPECT_EQ(EsFactura(tipo), esperado) << tipo;
}

// The lookups pass a broken database on as an error.
TEST_F(TotalesCajaTest, ErrorDeLaConsultaLlegaAlLlamador) {
  // With the table gone the query itself fails. The exception keeps that apart from a box without
  // movements, which gives 0.
  Sql("DROP TABLE MovCaja");
  EXPECT_THROW(ObtenerTotalTarjetas("C1"), std::exception);
  EXPECT_THROW(ObtenerTotalVentasEfectivo("C1"), std::exception);
}

TEST_F(TotalesCajaTest, VentasEliminadasEnLaCajaAbierta) {
  // Two boxes of point of sale 3 are open, and the one opened last, NUEVA, must take the amounts.
  // CERRADA and OTRO PV start later still, so choosing by date before filtering on closing and
  // point of sale would hit the wrong box.
  Sql("INSERT INTO Cajas (id, idPV, fInicio, fCierre) VALUES ('VIEJA', 3, '2026-12-16 08:00:00', NULL),"
      "('NUEVA', 3, '2026-12-17 08:00:00', NULL), ('CERRADA', 3, '2026-12-17 09:00:00', '2026-12-17 10:00:00'),"
      "('OTRO PV', 4, '2026-12-17 11:00:00', NULL)");
  // Both counters are NULL at first, so the first call has to treat NULL as 0. After the two calls
  // they hold 1 + 2 = 3 and 150.25 + 49.75 = 200.
  EXPECT_TRUE(SumarVentaEliminadaEnCaja(Importe(150.25), 1));
  EXPECT_TRUE(SumarVentaEliminadaEnCaja(Importe(49.75), 2));
  // IFNULL is needed because joining a NULL with || makes the whole text NULL. The REAL columns
  // print as 3.0 and 200.0, and UpdatedOn must still be NULL after the change.
  EXPECT_EQ(Valor("SELECT rCanVentasEliminadas || '|' || rTotVentasEliminadas || '|' || IFNULL(UpdatedOn, 'NULL') "
                  "FROM Cajas WHERE id='NUEVA'"),
            "3.0|200.0|NULL");
  // Just one box was touched; the other open box, VIEJA, keeps its NULL.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Cajas WHERE rTotVentasEliminadas IS NOT NULL"), "1");

  // Without an open box of this point of sale one is opened and counted.
  LocalPOS.IdPVActual = 5;
  // Point of sale 5 has no box at all, so the call creates one with an opening balance of 0 and
  // records the 10 in it.
  EXPECT_TRUE(SumarVentaEliminadaEnCaja(Importe(10), 1));
  EXPECT_EQ(Valor("SELECT rTotVentasEliminadas || '|' || rSaldoInicial FROM Cajas WHERE idPV=5 AND fCierre IS NULL"),
            "10.0|0.0");

  // A statement that cannot run is a False result.
  Sql("ALTER TABLE Cajas DROP COLUMN rCanVentasEliminadas");
  EXPECT_FALSE(SumarVentaEliminadaEnCaja(Importe(1), 1));
}

// --- Customer balance ----------------------------------------------------------

class SaldoClienteTest : public TotalesCajaTest {
 protected:
  void SetUp() override {
    TotalesCajaTest::SetUp();
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    // The hook notes the requested milliseconds and returns at once, so retries can be checked
    // without waiting. It captures this fixture, so TearDown must replace it before the fixture is
    // destroyed.
    EstablecerPausaSaldoCliente([this](std::chrono::milliseconds ms) { pausas_.push_back(ms.count()); });
    // id, idCliente, fCancelacion, bAnulado, rTotSaldo, iAplicStock, UpdatedOn
    Sql("INSERT INTO Ventas (idCliente, fCancelacion, bAnulado, rTotSaldo, iAplicStock, UpdatedOn) VALUES "
        "('" + kCliente + "', NULL, 'F', -100, 1, '2026-12-01'),"
        "('" + kCliente + "', NULL, 'F', -40, 1, NULL),"         // not uploaded yet
        "('" + kCliente + "', '2026-12-02', 'F', -1000, 1, NULL),"  // paid
        "('" + kCliente + "', NULL, 'T', -2000, 1, NULL),"       // annulled
        "('otro', NULL, 'F', -3000, 1, NULL);"
        "INSERT INTO MovCaja (idCliente, bAnulado, rSaldoDisponible, UpdatedOn) VALUES "
        "('" + kCliente + "', 'F', 25, '2026-12-01'), ('" + kCliente + "', 'F', 5, NULL),"
        "('" + kCliente + "', 'T', 300, NULL);"
        "INSERT INTO Clientes VALUES ('" + kCliente + "', 'T', 'Responsable Inscripto', 1000);");
  }
  // LimpiarLocalPOSNube does not touch the offline flag, so it is reset here separately; left on,
  // it would keep later tests from asking the cloud.
  void TearDown() override {
    EstablecerPausaSaldoCliente({});
    nube_.reset();
    LimpiarLocalPOSNube();
    LocalPOS.offline = false;
    TotalesCajaTest::TearDown();
  }

  // The login error is dropped here. A failed login shows up later, as a local balance where the
  // cloud's was expected.
  void IniciarSesion() {
    std::string error;
    AsegurarToken(error);
  }
  std::vector<std::string> PedidosDeSaldo() const {
    std::vector<std::string> r;
    for (const auto& p : nube_->Peticiones()) {
      const std::string ruta = p["ruta"].get<std::string>();
      if (ruta.find("/api/Clientes/obtenerSaldoCliente") == 0) r.push_back(ruta);
    }
    return r;
  }

  // Local balance of -110 from the open rows that are not annulled, uploaded or not. The paid
  // -1000, the annulled -2000 and 300, and the other customer's -3000 stay out.
  static constexpr double kLocal = -100 - 40 + 25 + 5;
  // Of those rows, only the ones with a NULL UpdatedOn count as pending: -40 + 5 = -35.
  static constexpr double kPendiente = -40 + 5;
  std::unique_ptr<NubePrueba> nube_;
  std::vector<long long> pausas_;
};

TEST_F(SaldoClienteTest, SaldoLocalSinNube) {
  EXPECT_EQ(ObtenerSaldoLocalPendiente(kCliente), Importe(kPendiente));
  EXPECT_EQ(ObtenerSaldoLocalPendiente("nadie"), Importe(0));

  // Asked for local only, in offline mode, and without a login.
  bool usoLocal = false;
  // Logging in first proves that the next local answers come from the argument and the offline
  // flag, not from a missing token.
  IniciarSesion();
  EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, false, true), Importe(kLocal));
  EXPECT_TRUE(usoLocal);
  // With the limit asked for, the 1000 from Clientes is added: -110 + 1000 = 890.
  EXPECT_EQ(ObtenerSaldoCliente(kCliente, true, true), Importe(kLocal + 1000));
  LocalPOS.offline = true;
  usoLocal = false;
  EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, true, false), Importe(kLocal + 1000));
  EXPECT_TRUE(usoLocal);
  LocalPOS.offline = false;
  // "login failed" is the text ObtenerToken leaves after a refused password. It is not empty, yet
  // must count as having no token.
  for (const char* token : {"", "login failed"}) {
    LocalPOS.TokenAPI = token;
    usoLocal = false;
    EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, false, false), Importe(kLocal));
    EXPECT_TRUE(usoLocal);
  }
  EXPECT_TRUE(PedidosDeSaldo().empty());
  EXPECT_TRUE(AlgunaLineaCon("[Saldo] Modo offline - Cliente: " + kCliente));

  // A broken local database gives 0, never an error.
  Sql("DROP TABLE Ventas");
  // Clientes and its limit of 1000 are still there, but the result is 0 and not a partial sum.
  EXPECT_EQ(ObtenerSaldoCliente(kCliente, true, true), Importe(0));
  EXPECT_EQ(ObtenerSaldoLocalPendiente(kCliente), Importe(0));
}

// The cloud's -7500 + 2500 + 50000 = 45000 plus the pending -35 gives 44965. Only pending rows are
// added, because uploaded ones would be counted twice.
TEST_F(SaldoClienteTest, SaldoDeLaNubeMasLoPendiente) {
  IniciarSesion();
  // The cloud's figure holds the credit limit whether or not it is asked
  // for (the local balance adds it only when asked).
  const std::pair<bool, double> casos[] = {{true, -7500 + 2500 + 50000 + kPendiente},
                                           {false, -7500 + 2500 + 50000 + kPendiente}};
  for (const auto& [limite, esperado] : casos) {
    // Starts as true so that the check below proves the call clears it.
    bool usoLocal = true;
    EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, limite, false), Importe(esperado)) << limite;
    EXPECT_FALSE(usoLocal);
  }
  // One request for each of the two calls: a good answer is not asked for again, and the second
  // call does not reuse the first one's figure.
  EXPECT_EQ(PedidosDeSaldo(), std::vector<std::string>(2, "/api/Clientes/obtenerSaldoCliente?idcliente=" + kCliente));
  EXPECT_TRUE(AlgunaLineaCon("[Saldo] Consultando API - Cliente: " + kCliente + " - Intento: 1/3"));
  EXPECT_TRUE(AlgunaLineaCon("[Saldo] OK API - Cliente: " + kCliente));
  NingunaLineaCon("44965");  // balances stay out of the logs
  EXPECT_TRUE(pausas_.empty());

  // Amounts that the cloud writes as text are read as numbers.
  nube_->Responder("GET", "/api/Clientes/obtenerSaldoCliente", 200,
                   R"([{"totventas":"-10.5","totmovcaja":2,"limitecredito":null}])");
  // The null limit counts as 0: -10.5 + 2 = -8.5, and with the pending -35 the balance is -43.5.
  EXPECT_EQ(ObtenerSaldoCliente(kCliente, true, false), Importe(-8.5 + kPendiente));
}

// A raw & or # would end the id early in the query string, so the space, &, = and # must arrive
// percent-encoded.
TEST_F(SaldoClienteTest, IdDelClienteCodificadoEnLaDireccion) {
  IniciarSesion();
  bool usoLocal = false;
  // The stand-in knows no such customer and answers an empty list.
  EXPECT_EQ(CalcularSaldoCliente("a b&c=d#e", usoLocal, false, false), Importe(0));
  EXPECT_TRUE(usoLocal);
  const auto pedidos = PedidosDeSaldo();
  // An empty list counts as a failed attempt, hence three requests before the local balance, which
  // is 0 for an id without rows. The assertion stops the test before pedidos[0] is read from an
  // empty list.
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[0], "/api/Clientes/obtenerSaldoCliente?idcliente=a%20b%26c%3Dd%23e");
}

// Answers of the wrong shape are failed attempts without a pause; errors
// are logged and paused after, except the last one.
TEST_F(SaldoClienteTest, ReintentosYVueltaAlSaldoLocal) {
  IniciarSesion();
  // A canned answer and the number of pauses it should cause over three attempts.
  struct Caso {
    int estado;
    const char* cuerpo;
    size_t pausas;
  };
  // An empty list, two rows or a bare object parse but have the wrong shape, so they cause no
  // pause. The 500, the text that is not JSON and the amount "mucho" raise errors, with a pause
  // after attempts 1 and 2: two in all.
  const Caso casos[] = {
      {200, "[]", 0},
      {200, R"([{"totventas":1,"totmovcaja":2},{"totventas":3,"totmovcaja":4}])", 0},
      {200, R"({"totventas":1,"totmovcaja":2,"limitecredito":3})", 0},
      {500, R"({"error":{"message":"caido"}})", 2},
      {200, "esto no es JSON de ninguna forma", 2},
      {200, R"([{"totventas":"mucho","totmovcaja":2,"limitecredito":3}])", 2},
  };
  for (const auto& c : casos) {
    pausas_.clear();
    nube_->LimpiarPeticiones();
    nube_->Responder("GET", "/api/Clientes/obtenerSaldoCliente", c.estado, c.cuerpo, 3);
    bool usoLocal = false;
    EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, true, false), Importe(kLocal + 1000)) << c.cuerpo;
    EXPECT_TRUE(usoLocal) << c.cuerpo;
    EXPECT_EQ(PedidosDeSaldo().size(), 3u) << c.cuerpo;
    // A count of 0 builds an empty vector, so this also checks that no pause took place.
    EXPECT_EQ(pausas_, std::vector<long long>(c.pausas, 500)) << c.cuerpo;
  }
  EXPECT_TRUE(AlgunaLineaCon("[Saldo] Error API (intento 3/3) - Cliente: " + kCliente + " - Error: "));
  EXPECT_TRUE(AlgunaLineaCon("[Saldo] API no disponible después de 3 intentos - Cliente: " + kCliente));

  // One failure, then the cloud's figure.
  pausas_.clear();
  nube_->Responder("GET", "/api/Clientes/obtenerSaldoCliente", 503, "{}");
  bool usoLocal = true;
  EXPECT_EQ(CalcularSaldoCliente(kCliente, usoLocal, true, false), Importe(-7500 + 2500 + 50000 + kPendiente));
  EXPECT_FALSE(usoLocal);
  EXPECT_EQ(pausas_, std::vector<long long>{500});
}

}  // namespace
