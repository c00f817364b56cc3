// The Cashlogy cash machine and the BAC card terminal through the whole
// program: the demo company with "/Cashlogy" on the machine's stand-in (the
// window initialises it, a cash sale collects through it and the window's
// end ends it), and with "/UsarPOSBac" on the terminal program's script (a
// sale paid with "BAC" stores a card row and prints the voucher on the
// network ticket printer).
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <regex>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "data/uEnlacesDatos.h"
#include "payments/ucashlogy.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "support/CashlogyPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/EMVPrueba.h"
#include "support/TestUtil.h"

namespace {

class CobroCashlogyBAC : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
  }
  void TearDown() override {
    // The window goes first, while the machine's connection and the base fixture's state still
    // exist. After a test that already reset it this does nothing.
    v.reset();
    ListaTarjetas.clear();
    CerrarConexionCashlogy();
    LocalPOS.Cashlogy = false;
    LocalPOS.UsarPOSBac = false;
    LocalPOS.RutaEMVInterop.clear();
    ShellPrueba::TearDown();
  }
  void Entrar() {
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    // Errors of the sale are collected instead of shown, so a test can assert that there were none
    // and print the first if there was.
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  }
  void AbrirVentana() {
    v = std::make_unique<TfrmMain>(false);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    p = PantallaVentaActual();
    ASSERT_NE(p, nullptr);
  }
  // One sale of 1000 paid with `medio` on the real collection screen.
  void Cobrar(const char* medio, bool& ofrecido) {
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClicks(p->edtProducto, "0003");
    QTest::keyClick(p->edtProducto, Qt::Key_Return);
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    // The handler is registered before F10 opens the collection screen. A fatal assertion above
    // returns from this method alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    AlAbrirseDialogoDe<TfrmCobrar>([&, medio](TfrmCobrar& f) {
      // Accumulates with |=, so the caller must pass it in as false.
      for (int i = 0; i < f.cbMediosDePago->count(); ++i) ofrecido |= f.cbMediosDePago->itemText(i) == medio;
      f.Cobro.SeleccionarMedio(medio);
      QTest::mouseClick(f.btnAgregar, Qt::LeftButton);  // the provider's dialog closes itself
      // Adding the payment may already have closed the screen; Return is pressed just when it is
      // still open.
      if (f.isVisible()) QTest::keyClick(f.edtTotal, Qt::Key_Return);
    });
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  }
  std::string Movimientos(const std::string& columnas) {
    // No filter on the sale: this relies on the test having stored exactly one.
    const std::string idVenta = ObtenerValorTabla("id", "Ventas", "");
    return ObtenerValorTabla("group_concat(" + columnas + ", ';')", "MovCaja", "idVenta = ?",
                             {TParametroSQL(1, TValor::Texto(idVenta))});
  }
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  std::vector<std::string> mensajes;
};

TEST_F(CobroCashlogyBAC, UnaVentaEnEfectivoCobraEnLaMaquina) {
  ASSERT_NO_FATAL_FAILURE(Entrar());
  CashlogyPrueba maquina;
  LocalPOS.Cashlogy = true;
  LocalPOS.CashlogyIP = maquina.Direccion();
  maquina.Responder("#0#");                                  // initialise
  // The answer comes in two pieces that have to be joined. Amounts are in hundredths: 100000 is
  // the 1000.00 charged, 200000 the 2000.00 handed in; the cash row must hold 1000.00.
  maquina.Responder({{"#0#1#100000#", "200000#"}, 100});    // 2000 handed in
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  ASSERT_TRUE(maquina.Esperar(1));
  EXPECT_EQ(maquina.Ordenes()[0], "#I#");
  ASSERT_TRUE(Esperar([&] { return AlgunaCaja("¡Cashlogy Inicializado!"); }, std::chrono::seconds(10), true));

  bool ofrecido = false;
  ASSERT_NO_FATAL_FAILURE(Cobrar("Efectivo", ofrecido));
  EXPECT_TRUE(ofrecido);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  ASSERT_EQ(maquina.Ordenes().size(), 2u);
  std::string pv = LocalPOS.idPV;
  // Drops leading zeros but keeps a last digit: "0012" becomes "12" and "000" becomes "0".
  pv.erase(0, std::min(pv.find_first_not_of('0'), pv.size() - 1));
  EXPECT_TRUE(std::regex_match(maquina.Ordenes()[1],
                               std::regex("#C#[0-9a-fA-F-]{36}#" + pv + "#100000#0#0#0#1#0#1#0#0#")))
      << maquina.Ordenes()[1] << " pv " << LocalPOS.idPV;
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  EXPECT_EQ(Movimientos("sCondPago || '|' || printf('%.2f', rImporte)"), "EFECTIVO|1000.00");

  // The window's end ends the machine.
  v->FormClose();
  // Destroyed here so that the end order is already recorded when it is counted below.
  v.reset();
  ASSERT_EQ(maquina.Ordenes().size(), 3u);
  EXPECT_EQ(maquina.Ordenes()[2], "#E#");
}

TEST_F(CobroCashlogyBAC, ElCierreDeCajaLeeLosNivelesDeLaMaquina) {
  CashlogyPrueba maquina;
  LocalPOS.CashlogyIP = maquina.Direccion();
  // Shortens the wait for the silent case; TearDown does not restore it, so the test does at its
  // end.
  LocalPOS.CashlogyEsperaMs = 1000;
  const struct {
    CashlogyPrueba::Respuesta respuesta;
    const char* niveles;
  } casos[] = {
      {{{"#0#1000:2;500:1#", "100:3#"}, 50}, "#0#1000:2;500:1#100:3#"},
      {{{"#WR:LEVEL#1000:9#"}}, "#WR:LEVEL#1000:9#"},
      {{{"#1#"}}, ""},
      {{{}}, ""},  // silence: the time-out
  };
  for (const auto& c : casos) {
    maquina.Responder(c.respuesta);
    EXPECT_EQ(EnlacesBackoffice.LeerNivelesCashlogy(), c.niveles);
  }
  // One order per case: neither the refusal nor the silence causes a retry.
  EXPECT_EQ(maquina.Ordenes(), std::vector<std::string>(4, "#Y2#"));
  LocalPOS.CashlogyEsperaMs = 10000;
}

TEST_F(CobroCashlogyBAC, UnaVentaConBACGuardaLaTarjetaEImprimeElVoucher) {
  ASSERT_NO_FATAL_FAILURE(Entrar());
  EMVPrueba emv(CarpetaDePrueba() + "/emv");
  // The spaces around the reference must be trimmed, as the row is expected to hold "R1", and the
  // last four digits come from the masked number.
  emv.Responder(R"({"responseCode":"00","referenceNumber":" R1 ","cardBrand":"VISA",)"
                R"("maskedCardNumber":"************4321","voucher":"BAC COMPROBANTE\nTOTAL 1000"})");
  LocalPOS.UsarPOSBac = true;
  LocalPOS.TerminalBacPOSID = "T-9";
  LocalPOS.RutaEMVInterop = emv.Ruta();
  CapturadorTCP impresora;
  ImpresoraDeTicketsEn(impresora);
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());

  bool ofrecido = false;
  ASSERT_NO_FATAL_FAILURE(Cobrar("BAC", ofrecido));
  EXPECT_TRUE(ofrecido);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  ASSERT_EQ(emv.Solicitudes().size(), 1u);
  // The terminal gets the total in whole units, 1000, unlike the cash machine's 100000.
  EXPECT_NE(emv.Solicitudes()[0].find("transactionType:SALE;terminalId:T-9;totalAmount:1000;invoice:00"),
            std::string::npos);
  // A card row, never cash the closing would expect in the drawer.
  EXPECT_EQ(Movimientos("sCondPago || '|' || sRefPago || '|' || sTarjeta || '|' || sLast4digits || '|' || "
                        "printf('%.2f', rImporte)"),
            "BAC|R1|VISA|4321|1000.00");
  // The voucher and the ticket reach the printer.
  ASSERT_TRUE(EsperarImpresora(impresora, 2));
  bool voucher = false;
  // Searches all the prints, so the voucher may arrive before or after the ticket.
  for (const std::string& r : impresora.Recibidos()) voucher |= r.find("BAC COMPROBANTE\nTOTAL 1000\n") != std::string::npos;
  EXPECT_TRUE(voucher);
  v->FormClose();
}

}  // namespace
