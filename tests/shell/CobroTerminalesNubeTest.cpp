// Payway and Unicobros through the whole program: the demo company with its
// tax id and Unicobros key and token, both APIs on their stand-ins, the
// Unicobros terminals listed through the settings form's hook, the real
// collection screen with the provider object the shell installs, the sale
// stored with its cash movements, the reversal of a partial payment and the
// main menu's batch settlement.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "payments/screens/uConfirmarTerminalNube.h"
#include "payments/upayway.h"
#include "payments/uUnicobros.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/uConfiguracion.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "support/DialogosPrueba.h"
#include "support/TerminalesNubePrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::ordered_json;
// A std::string rather than a literal pointer, so the query can be appended with +.
const std::string kPagos = "/v1/paystore_terminals/terminal_payments/payments";

class CobroTerminalesNube : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // The tax id is stored as bare digits; Payway requests carry it with dashes, as 20-12345678-9.
    Sql("UPDATE Empresas SET sCUIT = '20123456789', sUnicobrosApiKey = 'CLAVE-E2E', "
        "sUnicobrosAccessToken = 'TOKEN-E2E'");
    // With 0003 at 1000, the three-instalment plan charges 1000 x 1.10 = 1100.00 and the single
    // payment leaves the price unchanged.
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    // Payway's instalment plans: one payment, or three at 1.10.
    Sql("INSERT INTO TiposCondPago (id, idEmpresa, sCondPago, sDescripcion, iTipo, bActivo) VALUES "
        "('tcp-pw', (SELECT id FROM Empresas LIMIT 1), 'PAY', 'Payway', 14, 'T')");
    // The plans hang from the payment condition by its code 'PAY' and the company's id, so both
    // inserts must use the same values.
    Sql("INSERT INTO CuotasXCondPago (id, idEmpresa, sCondPago, iCuota, rCoeficiente) VALUES "
        "('cxc-p1', (SELECT id FROM Empresas LIMIT 1), 'PAY', 1, 1), "
        "('cxc-p3', (SELECT id FROM Empresas LIMIT 1), 'PAY', 3, 1.1)");
    TiemposTerminalNube.Paso = 5;
    // The wait hooks return at once, so the polling loops run without real delays.
    TiemposPayway.Esperar = [](int32_t) {};
    TiemposUnicobros.Esperar = [](int32_t) {};
  }
  void TearDown() override {
    ListaTarjetas.clear();
    // Assigning an empty value also brings back the default wait hooks, which would otherwise stay
    // replaced for later tests.
    TiemposTerminalNube = {};
    TiemposPayway = {};
    TiemposUnicobros = {};
    LocalPOS.URLPayway.clear();
    LocalPOS.URLUnicobros.clear();
    LocalPOS.PaywayCredenciales.clear();
    LocalPOS.PaywayTerminalID.clear();
    LocalPOS.UnicobrosDevice.clear();
    LocalPOS.UnicobrosDeviceCompany.clear();
    LocalPOS.paymentIntentId.clear();
    ShellPrueba::TearDown();
  }
  // Types the code as a barcode reader would, ending with Return.
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  // The sale id is bound as a parameter; columns and condition are pasted into the SQL, so they
  // must be fixed texts. The condition picks the row of one payment medium.
  std::string Movimiento(const std::string& idVenta, const char* columnas, const char* cond) {
    return ObtenerValorTabla(columnas, "MovCaja", std::string("idVenta = ? AND ") + cond,
                             {TParametroSQL(1, TValor::Texto(idVenta))});
  }
  TerminalesNubePrueba payway_{"payway"}, unicobros_{"unicobros"};
};

TEST_F(CobroTerminalesNube, PaywayEnCuotasReversionCierreDeLoteYUnicobros) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  // The addresses and terminal data are set after the login and before the main window is built,
  // whose settlement action is checked for visibility.
  LocalPOS.URLPayway = payway_.Base();
  LocalPOS.URLUnicobros = unicobros_.Base();
  LocalPOS.PaywayCredenciales = "Q1JFREVOQ0lBTEVT";
  LocalPOS.PaywayTerminalID = "TERM-E2E";
  // This prefix is joined to the terminal's serial number: "URO:" and "SN-0001" are requested as
  // URO%3ASN-0001, with the colon percent-encoded.
  LocalPOS.UnicobrosDeviceCompany = "URO:";
  std::vector<std::string> mensajes;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };

  // The settings form lists the account's Unicobros terminals; the second
  // is chosen.
  unicobros_.Terminales({"SN-0002", "SN-0001"});
  {
    auto f = std::make_unique<TfrmConfig>();
    // The point-of-sale list needs the current number selected, as the settings are saved for that
    // point of sale.
    f->cbPuntosVenta->addItem(QString::number(LocalPOS.IdPVActual));
    f->cbPuntosVenta->setCurrentIndex(0);
    f->show();
    QApplication::processEvents();
    f->bbtnCargarUnicobrosDevicesClick();
    // Three entries: "<Ninguna>" and the two terminals.
    ASSERT_EQ(f->cbUnicobrosDevice->count(), 3);
    EXPECT_EQ(f->cbUnicobrosDevice->itemText(0), "<Ninguna>");
    EXPECT_EQ(f->cbUnicobrosDevice->itemText(1), "SN-0001");
    // Index 1 is SN-0001, because index 0 means no terminal.
    f->cbUnicobrosDevice->setCurrentIndex(1);
    f->cbUnicobrosDeviceCompany->setCurrentText("URO:");
    f->actGrabarExecute();
    // Result 1 is an accepted dialog. If saving is refused, the last message box is printed as the
    // reason.
    ASSERT_EQ(f->result(), 1) << (cajas_.empty() ? "" : cajas_.back());
  }
  // Saving must also update the running settings, since the Unicobros payment in case 4 takes its
  // terminal from there.
  EXPECT_EQ(LocalPOS.UnicobrosDevice, "SN-0001");
  const auto lista = unicobros_.Peticiones("GET", "/p/pos/?page=0");
  ASSERT_EQ(lista.size(), 1u);
  // The key comes from the company row filled in SetUp.
  EXPECT_EQ(lista[0]["cabeceras"]["x-api-key"], "CLAVE-E2E");

  auto v = std::make_unique<TfrmMain>(false);
  v->MostrarLogin();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  EXPECT_TRUE(v->Accion("actPaywaySettlement")->isVisible()) << "the terminal is set up";
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // Scans a unit each time and requires a total of 1000, so it can be used only when the sale on
  // screen is empty.
  const auto cobrar = [&](std::function<void(TfrmCobrar&)> paso) {
    QApplication::setActiveWindow(v.get());
    Escanear(*p, "0003");
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  };
  // Finds the plan by its number of instalments, not by position, so the order in which the plans
  // load does not matter. With no match plan stays -1 and the assertion leaves before an invalid
  // index is used.
  const auto payway = [](TfrmCobrar& f, int cuotas) {
    f.Cobro.SeleccionarMedio("Payway (Tarjeta)");
    int plan = -1;
    for (size_t i = 0; i < f.Cobro.CuotasPayway.Planes.size(); ++i)
      if (f.Cobro.CuotasPayway.Planes[i].iCuota == cuotas) plan = static_cast<int>(i);
    ASSERT_GE(plan, 0);
    f.Cobro.SeleccionarCuota(f.Cobro.CuotasPayway, plan);
  };

  // 1. 1000 on three instalments at 1.10: the terminal is asked for
  // 1100.00 in three instalments and the cash movement keeps the payment
  // id, batch, receipt and terminal.
  payway_.Estados({"PAYMENT_REQUEST", "CONFIRMED"});
  // The form is driven from this callback while F10 is being handled; the requests and rows are
  // checked once it has closed.
  cobrar([&](TfrmCobrar& f) {
    payway(f, 3);
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);  // the dialog closes itself approved
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    QTest::keyClick(f.edtTotal, Qt::Key_Return);
  });
  // front() is evaluated only on failure, so an empty list is fine.
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const auto pagos = payway_.Peticiones("POST", kPagos + "?cuit_cuil=20-12345678-9");
  ASSERT_EQ(pagos.size(), 1u);
  const std::string cuerpo = pagos[0]["cuerpo"];
  // The amount is sent as text in cents: 1000 x 1.10 = 1100.00 becomes "110000".
  EXPECT_NE(cuerpo.find(R"("payment_amount":"110000")"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find(R"("installments_number":"3")"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find(R"("terminal_operation_method":"CARD")"), std::string::npos) << cuerpo;
  EXPECT_NE(cuerpo.find(R"("terminals_list":[{"terminal_id":"TERM-E2E"}])"), std::string::npos) << cuerpo;
  // No condition is needed while the database holds a single sale.
  const std::string venta1 = ObtenerValorTabla("id", "Ventas", "");
  ASSERT_EQ(venta1.size(), 36u);
  // The row keeps the amount with the surcharge, 1100.00 rather than 1000.00, and what identifies
  // the payment at the terminal. The condition is stored as 'PAYWAY', not as the plan table's
  // 'PAY'.
  EXPECT_EQ(Movimiento(venta1,
                       "printf('%.2f', rImporte) || '|' || sRefPago || '|' || slote || '|' || scupon || '|' || "
                       "sterminal",
                       "sCondPago = 'PAYWAY'"),
            "1100.00|5001|007|0012|TERM-E2E");

  // 2. A partial Payway payment, then the collection cancelled: Yes asks
  // the terminal to reverse it and nothing is stored.
  payway_.Estados({"CONFIRMED"});
  // Neither 0 nor 1, so a callback that did not run cannot satisfy the later check for one line.
  size_t lineas = 9;
  cobrar([&](TfrmCobrar& f) {
    payway(f, 1);
    // Paying 400 of 1000 leaves 600 open, so the collection can still be cancelled with an
    // approved payment in it.
    f.Cobro.SetTextoTotal("400");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    lineas = ListaTarjetas.size();
    // Registered before Esc, because that key raises the question and waits for its answer.
    AlAbrirseDialogo([](QDialog& m) { m.done(6); });  // "¿Desea devolverlos...?" Yes
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_EQ(lineas, 1u);
  const auto reversas = payway_.Peticiones("POST", "/v1/paystore_terminals/terminal_reversals/reversals");
  ASSERT_EQ(reversas.size(), 1u);
  // The body is compared as whole text, so key order counts too. Payment 5002 is the 400 just
  // taken; 5001 belongs to the first sale and must not be reversed.
  EXPECT_EQ(reversas[0]["cuerpo"], R"({"reversal_request_data":{"subnet_acquirer_id":"2","payment_id":"5002",)"
                                   R"("terminal_menu_text":"Reembolso","print_copies":2,)"
                                   R"("terminals_list":[{"terminal_id":"TERM-E2E"}]}})");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  // This remaining line is the sale that case 4 charges.
  EXPECT_EQ(p->Venta().CantidadRenglones(), 1) << "the sale stays on the screen";

  // 3. The main menu's "Cierre Payway": a token, then the settlement with
  // its receipt printed, and "Cierre OK." on the status line.
  auto* menu = v->findChild<TMainMenu*>();
  ASSERT_NE(menu, nullptr);
  std::string mostrado;
  // The status text is read while the menu waits, the moment it is on display; after the action
  // the label may already have changed. With several waits the last text is kept.
  menu->Esperar = [&](int) { mostrado = v->lblInfo->text().toStdString(); };
  // The program's question is answered Yes for the settlement only, and the answer goes back to 1
  // straight afterwards.
  respuestaTematica_ = 6;
  v->Accion("actPaywaySettlement")->trigger();
  respuestaTematica_ = 1;
  EXPECT_EQ(mostrado, "Cierre OK.");
  // Matching the full query checks the dashed tax id, the terminal and the receipt flag at once,
  // and the count rules out a repeated settlement.
  EXPECT_EQ(payway_
                .Peticiones("POST", "/v1/paystore_terminals/terminal_settlements/settlements?subnet_acquirer_id=2&"
                                    "cuit_cuil=20-12345678-9&terminal_id=TERM-E2E&print_receipt=true")
                .size(),
            1u);

  // 4. Unicobros: the coupon approves ("200") and the cash movement keeps
  // its id.
  unicobros_.Estados({"100", "200"});
  QApplication::setActiveWindow(v.get());
  // The cobrar helper is not used here: it would scan a second unit onto the leftover sale, making
  // 2000 where 1000 is expected.
  AlAbrirseDialogoDe<TfrmCobrar>([&](TfrmCobrar& f) {
    f.Cobro.SeleccionarMedio("Unicobros");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    QTest::keyClick(f.edtTotal, Qt::Key_Return);
  });
  QApplication::setActiveWindow(v.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const auto operacion = unicobros_.Peticiones("POST", "/p/pos/URO%3ASN-0001/operation");
  ASSERT_EQ(operacion.size(), 1u);
  EXPECT_EQ(operacion[0]["cabeceras"]["x-access-token"], "TOKEN-E2E");
  // With the first sale excluded, the new one is found without relying on row order.
  const std::string venta2 =
      ObtenerValorTabla("id", "Ventas", "id <> ?", {TParametroSQL(1, TValor::Texto(venta1))});
  ASSERT_EQ(venta2.size(), 36u);
  // No plan applies to Unicobros here, so the amount stays at 1000.00.
  EXPECT_EQ(Movimiento(venta2, "printf('%.2f', rImporte) || '|' || sRefPago", "sCondPago = 'UNICOBROS'"),
            "1000.00|CUP-OP1");
  v->FormClose();
}

}  // namespace
