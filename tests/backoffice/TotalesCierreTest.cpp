// The totals of the closing: every total of the open box by payment type,
// the expected cash, the movements list, the configurable types, and what an
// operator without the sales permission sees.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "backoffice/CierrePrueba.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"

namespace {

class Totales : public PantallaCierrePrueba {
 protected:
  // A day of box C1 with the rows that must not count beside those that must.
  void SembrarDia() {
    LocalPOS.UsarCashOutMP = true;
    Movimiento("m1", "V1", "", "EFECTIVO", 1500, "T1");
    Movimiento("m2", "V2", "", "VISA", 300);
    Movimiento("m3", "V2", "", "MAESTRO", 200);
    Movimiento("m4", "", "K1", "EFECTIVO", 250);       // collection in cash
    Movimiento("m5", "", "K1", "VISA", 100);           // collection by card
    Movimiento("m6", "", "", "EFECTIVO", -200, "T5");  // withdrawal
    Movimiento("m7", "", "", "EFECTIVO", -999, "T5", "T");  // annulled withdrawal
    Movimiento("m8", "V3", "", "VISA", 777, "", "T");       // annulled payment
    Movimiento("m9", "V4", "", "GIFTCARD 0001", 50);
    Movimiento("mA", "V5", "", "MERCADO PAGO CASH OUT", 30);
    Movimiento("mB", "V6", "", "CHEQUE", 40);
    Movimiento("mC", "V7", "", "TRANSFERENCIA", 60);
    Movimiento("mD", "V8", "", "VALE", 70);
    Movimiento("mE", "V9", "", "TICKET CANASTA", 80);
    Venta("VC", "FCB", 400, "CRE");
  }
};

TEST_F(Totales, UnaCajaVaciaMuestraCeroEnCadaEtiqueta) {
  Sql("UPDATE Cajas SET rSaldoInicial = 0");
  TfrmCerrarCaja& p = Mostrada();
  for (const auto& [nombre, etiqueta] : p.Montos) EXPECT_EQ(etiqueta->text().toStdString(), "$ 0,00") << nombre;
  EXPECT_EQ(p.Cierre.SaldoCaja, p.Cierre.SaldoInicial);
  EXPECT_TRUE(p.Cierre.Movimientos.empty());
  EXPECT_EQ(p.lblFechaApertura->text().toStdString(), "19/12/2026 08:00:00");
  EXPECT_EQ(p.lblPuntoDeVenta->text().toStdString(), "Punto de Venta 3");
}

struct CasoTotal {
  const char* nombre;
  Currency TCierreCaja::*total;
  double esperado;
};

TEST_F(Totales, CadaTotalCuentaSusMovimientosYNoLosAnulados) {
  SembrarDia();
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  const CasoTotal casos[] = {
      {"SaldoInicial", &TCierreCaja::SaldoInicial, 1000},
      {"VentasEfectivo", &TCierreCaja::VentasEfectivo, 1500},
      {"CobranzasEfectivo", &TCierreCaja::CobranzasEfectivo, 250},
      {"CobranzasOtras", &TCierreCaja::CobranzasOtras, 100},
      {"TotalTarjetas (the annulled 777 out)", &TCierreCaja::TotalTarjetas, 500},
      {"TotalGiftCards", &TCierreCaja::TotalGiftCards, 50},
      {"TotalCashOutMP", &TCierreCaja::TotalCashOutMP, 30},
      {"TotalCheques", &TCierreCaja::TotalCheques, 40},
      {"TotalTransferencias", &TCierreCaja::TotalTransferencias, 60},
      {"TotalACredito", &TCierreCaja::TotalACredito, 400},
      {"TotalMovCaja (no collections, no annulled)", &TCierreCaja::TotalMovCaja, -200},
      // 1000 + 1500 + 250 − 200 − cash-out 30: a gift card puts no money
      // in the drawer
      {"SaldoCaja", &TCierreCaja::SaldoCaja, 2520},
  };
  for (const CasoTotal& k : casos) EXPECT_EQ(c.*k.total, Pesos(k.esperado)) << k.nombre;
  EXPECT_EQ(c.TotalVentas(), Pesos(1500 + 500 + 400 + 50 + 40 + 60));
  EXPECT_EQ(c.TotalPagar[0], Pesos(70));
  EXPECT_EQ(c.TotalPagar[1], Pesos(80));
  ASSERT_EQ(c.Movimientos.size(), 1u);
  EXPECT_EQ(c.Movimientos[0].sTipoMovCaja, "Retiro");
  EXPECT_EQ(c.Movimientos[0].Saldo, Pesos(-200));
}

// Cash 100, card 50 and a gift card 70 over an opening of 1000: the drawer
// should hold 1100 (the gift card brought no money); the sales are 220.
TEST_F(Totales, UnaGiftCardNoEsEfectivoEnLaCaja) {
  Movimiento("g1", "V1", "", "EFECTIVO", 100, "T1");
  Movimiento("g2", "V2", "", "VISA", 50);
  Movimiento("g3", "V3", "", "GIFTCARD 0001", 70);
  Mostrada();
  EXPECT_EQ(Monto("lblSaldoCaja").toStdString(), "$ 1.100,00");
  EXPECT_EQ(Monto("lblVentas").toStdString(), "$ 220,00");
  EXPECT_EQ(Monto("lblGiftCards").toStdString(), "$ 70,00");
}

// An inactive type 21 keeps its panel hidden; its amount is still stored at
// the closing. The active type 20 shows under its own caption.
TEST_F(Totales, UnTipoConfigurableInactivoSeOcultaPeroSeGuarda) {
  SembrarDia();
  TfrmCerrarCaja& p = Mostrada();
  EXPECT_TRUE(Visible("pnlPagar20"));
  EXPECT_EQ(p.lblTotalPagar[0]->text().toStdString(), "VALE");
  EXPECT_EQ(Monto("lblPagar20").toStdString(), "$ 70,00");
  EXPECT_FALSE(Visible("pnlPagar21"));
  p.Cierre.TotalBilletes = p.Cierre.SaldoCaja;
  p.Cierre.FijarDiferencia();
  p.Cierre.Confirmar();
  EXPECT_EQ(Valor("SELECT rTotPagar21 FROM Cajas WHERE id='C1'"), "80.0");
  EXPECT_EQ(Valor("SELECT rTotMovCaja FROM Cajas WHERE id='C1'"), "-200.0");
}

TEST_F(Totales, SinVerVentasSoloSaldoMovimientosArqueoYPanelesConfigurados) {
  SembrarDia();
  LocalPOS.UsarCliSiTef = true;
  NegarPermisos({"actVerVentas"});
  TfrmCerrarCaja& p = Mostrada();
  std::vector<std::string> visibles;
  for (const auto& [nombre, panel] : p.Paneles)
    if (panel->isVisibleTo(&p)) visibles.push_back(nombre);
  EXPECT_EQ(visibles, (std::vector<std::string>{"pnlMovCajaTitulo", "pnlPagar20", "pnlPosnet", "pnlSaldoInicial"}));
  EXPECT_TRUE(p.pnlMovCaja->isVisibleTo(&p));
  EXPECT_TRUE(p.dbgBilletesXMovCaja->isVisibleTo(&p));
  EXPECT_FALSE(p.btnInformes->isVisibleTo(&p));
  EXPECT_FALSE(p.lblFaltante->isVisibleTo(&p));
  EXPECT_TRUE(p.chkImprimirInformeFinancieroPorFamilias->isVisibleTo(&p));
}

// A permission that cannot be read grants nothing.
TEST_F(Totales, UnErrorAlVerificarPermisosNoLosConcede) {
  Sql("DROP TABLE PermisosXRol");
  TCierreCaja& c = Cierre();
  c.ActualizarTotales();
  EXPECT_FALSE(c.VerVentas);
  EXPECT_FALSE(c.VerSobrante);
  EXPECT_FALSE(PermisoCierre("actVerSobranteDeCaja"));
}

// The token refresh thread writes the integrations' texts under
// BloqueoDatosPOS; the closing reads them under it too, so a read made
// while a writer holds the lock waits for the writer to finish.
TEST_F(Totales, LosTokensSeLeenBajoElBloqueoDeSusEscritores) {
  TfrmCerrarCaja& p = Mostrada();
  const TCierreCaja& c = p.Cierre;
  struct Caso {
    const char* nombre;
    std::function<bool()> leer;
  };
  const Caso casos[] = {
      {"CalcularMercadoPago", [&c] { return c.CalcularMercadoPago(); }},
      {"MostrarMercadoPago", [&c] { return c.MostrarMercadoPago(); }},
      {"MostrarQRBind", [&c] { return c.MostrarQRBind(); }},
  };
  for (const Caso& caso : casos) {
    LocalPOS.mpAccess_token.clear();
    LocalPOS.sQRBindCodigoCaja.clear();
    std::atomic<bool> tomado{false}, leyendo{false}, liberado{false};
    std::thread escritor([&] {
      TGuardaBloqueo l(BloqueoDatosPOS);
      tomado = true;
      LocalPOS.mpAccess_token = "APP_USR-1";
      LocalPOS.sQRBindCodigoCaja = "CAJA1";
      while (!leyendo) std::this_thread::yield();
      // Long enough for a read that ignores the lock to finish first.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      liberado = true;
    });
    while (!tomado) std::this_thread::yield();
    leyendo = true;
    const bool hay = caso.leer();
    const bool despues = liberado;
    escritor.join();
    EXPECT_TRUE(despues) << caso.nombre << " read without the lock";
    EXPECT_TRUE(hay) << caso.nombre;
  }
  LocalPOS.mpAccess_token.clear();
  LocalPOS.sQRBindCodigoCaja.clear();
}

}  // namespace
