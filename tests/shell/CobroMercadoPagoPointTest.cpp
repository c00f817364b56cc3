// Mercado Pago Point Plus/Smart and incoming transfers through the whole
// program: the demo company with a fixed token and the API on the stand-in,
// a terminal listed and linked through the settings form's hooks, the real
// collection screen and the provider object the shell installs, and the
// sale stored with its cash movements. The main window also runs the
// pending-QR checker from its start to its shutdown.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "payments/screens/uConfirmarMPPointPlus.h"
#include "payments/screens/uconfirmarmptransferencia.h"
#include "payments/uMercadoPago.h"
#include "payments/umercadopagopoint.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "shell/uConfiguracion.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/MercadoPagoPrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::ordered_json;
using R = MercadoPagoPrueba;

class CobroMercadoPagoPoint : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    Sql("UPDATE Empresas SET mpAccess_token = 'APP_USR-FIJO-E2E', mpUser_id = '777', mpClient_id = NULL, "
        "mpClient_secret = NULL");
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    // Mercado Pago's instalment plans: one payment, or six at 1.20.
    Sql("UPDATE Parametros SET sVersion = '20'");
    Sql("INSERT INTO TiposCondPago (id, idEmpresa, sCondPago, sDescripcion, iTipo, bActivo) VALUES "
        "('tcp-mp', (SELECT id FROM Empresas LIMIT 1), 'MPP', 'Mercado Pago', 3, 'T')");
    // Six instalments at 1.2 turn the sale of 1000 into an order of 1200.00.
    Sql("INSERT INTO CuotasXCondPago (id, idEmpresa, sCondPago, iCuota, rCoeficiente) VALUES "
        "('cxc-1', (SELECT id FROM Empresas LIMIT 1), 'MPP', 1, 1), "
        "('cxc-6', (SELECT id FROM Empresas LIMIT 1), 'MPP', 6, 1.2)");
    TiemposMercadoPago.Paso = 20;
  }
  // LocalPOS, the card lines and the timings are shared by the whole process; without this the
  // linked terminal and the transfers switch would still be set for the next test.
  void TearDown() override {
    ListaTarjetas.clear();
    TiemposMercadoPago = {};
    LocalPOS.URLMercadoPago.clear();
    LocalPOS.mpPointPlusDevice.clear();
    LocalPOS.mpPointPlusDevicePOSID.clear();
    LocalPOS.paymentIntentId.clear();
    LocalPOS.TransferenciasMP = false;
    LocalPOS.QRMercadoPago = "";
    LocalPOS.EmpresaMercadoPago = "";
    ShellPrueba::TearDown();
  }
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  // cond is joined to the SQL as text, while the id is bound as a parameter. The default 1 is
  // always true, so the filter becomes idVenta = ? AND 1 and selects by sale alone.
  std::string Movimiento(const std::string& idVenta, const char* columnas, const char* cond = "1") {
    return ObtenerValorTabla(columnas, "MovCaja", std::string("idVenta = ? AND ") + cond,
                             {TParametroSQL(1, TValor::Texto(idVenta))});
  }
  MercadoPagoPrueba mp_;
};

TEST_F(CobroMercadoPagoPoint, PointPlusConCuotasCancelarConDevolucionYUnaTransferencia) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  LocalPOS.URLMercadoPago = mp_.Base();
  std::vector<std::string> mensajes;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };

  // The settings form lists the account's terminals and links the third.
  mp_.Terminales(3);
  {
    auto f = std::make_unique<TfrmConfig>();
    // The combo is filled by hand so that the form has the current point of sale selected when it
    // saves.
    f->cbPuntosVenta->addItem(QString::number(LocalPOS.IdPVActual));
    f->cbPuntosVenta->setCurrentIndex(0);
    f->show();
    QApplication::processEvents();
    f->bbtnCargarMPPointPlusDevicesClick();
    // Three terminals and one more entry make 4. Index 3 is the third terminal, the one whose name
    // ends in 0002 and whose POS id is 1002.
    ASSERT_EQ(f->cbMPPointPlusDevice->count(), 4);
    f->cbMPPointPlusDevice->setCurrentIndex(3);
    f->actGrabarExecute();
    ASSERT_EQ(f->result(), 1) << (cajas_.empty() ? "" : cajas_.back());
  }
  const std::string terminal = "PAX_A910__SMARTPOS0002";
  EXPECT_EQ(LocalPOS.mpPointPlusDevice, terminal);
  EXPECT_EQ(LocalPOS.mpPointPlusDevicePOSID, "1002");
  const auto modo = mp_.Peticiones("PATCH", "/terminals/v1/setup");
  ASSERT_EQ(modo.size(), 1u);
  EXPECT_NE(modo[0]["cuerpo"].get<std::string>().find("\"operating_mode\":\"PDV\""), std::string::npos);
  EXPECT_NE(std::find(cajas_.begin(), cajas_.end(),
                      "Información|Mercado Pago Point Plus asociado. Reinicie el Point Plus/Smart para que se "
                      "apliquen los cambios."),
            cajas_.end());

  auto v = std::make_unique<TfrmMain>(false);
  v->MostrarLogin();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  EXPECT_TRUE(HiloPagosPendientesMPActivo()) << "the main window runs the pending-QR checker";
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // escanear is false when the sale of a cancelled collection is still on screen: another scan
  // would make the total 2000 and fail the check. The step is registered before F10, as the key
  // press returns only once the collection has closed.
  const auto cobrar = [&](std::function<void(TfrmCobrar&)> paso, bool escanear = true) {
    QApplication::setActiveWindow(v.get());
    if (escanear) Escanear(*p, "0003");
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  };
  const auto pointPlus = [](TfrmCobrar& f) {
    f.Cobro.SeleccionarMedio("Mercado Pago (Point Plus/Smart)");
    // The plan is looked for by its number of instalments, not by position. If none has six, seis
    // stays -1 and the assertion returns before it can be used as an index.
    int seis = -1;
    for (size_t i = 0; i < f.Cobro.CuotasMercadoPago.Planes.size(); ++i)
      if (f.Cobro.CuotasMercadoPago.Planes[i].iCuota == 6) seis = static_cast<int>(i);
    ASSERT_GE(seis, 0);
    f.Cobro.SeleccionarCuota(f.Cobro.CuotasMercadoPago, seis);
  };

  // 1. 1000 on six instalments at 1.20: the order is for 1200.00 and the
  // cash movement keeps the order id and the card details.
  mp_.EstadosOrden({"created", "at_terminal", "processing", "processed"});
  cobrar([&](TfrmCobrar& f) {
    pointPlus(f);
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);  // the dialog closes itself approved
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    QTest::keyClick(f.edtTotal, Qt::Key_Return);
  });
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const auto ordenes = mp_.Peticiones("POST", "/v1/orders");
  ASSERT_EQ(ordenes.size(), 1u);
  EXPECT_NE(ordenes[0]["cuerpo"].get<std::string>().find("\"amount\":\"1200.00\""), std::string::npos);
  EXPECT_NE(ordenes[0]["cuerpo"].get<std::string>().find("\"terminal_id\":\"" + terminal + "\""),
            std::string::npos);
  const std::string venta1 = ObtenerValorTabla("id", "Ventas", "");
  ASSERT_EQ(venta1.size(), 36u);
  // The CAST makes the instalments read 6 even if the column holds 6.0.
  EXPECT_EQ(Movimiento(venta1, "sCondPago || '|' || printf('%.2f', rImporte) || '|' || sRefPago || '|' || "
                               "CAST(iCuotas AS INTEGER) || '|' || sEstado || '|' || sTerminal"),
            "MERCADO PAGO|1200.00|ORD00001|6|processed|" + terminal);

  // 2. A partial Point Plus payment, then the collection cancelled: Yes
  // refunds that order at the stand-in and nothing is stored.
  mp_.EstadosOrden({"processed"});
  // Starts at a value the step is not expected to produce, so the check for 1 also fails if the
  // step never ran.
  size_t lineas = 9;
  cobrar([&](TfrmCobrar& f) {
    pointPlus(f);
    // Paying 500 leaves the collection open, so there is a payment to give back when Esc cancels
    // it.
    f.Cobro.SetTextoTotal("500");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    lineas = ListaTarjetas.size();
    // Registered before Esc, since that key brings up the question.
    AlAbrirseDialogo([](QDialog& m) { m.done(6); });  // "¿Desea devolverlos...?" Yes
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_EQ(lineas, 1u);
  // ORD00002 is the order of this step; ORD00001 belongs to the sale already stored.
  const auto devoluciones = mp_.Peticiones("POST", "/v1/orders/ORD00002/refund");
  ASSERT_EQ(devoluciones.size(), 1u);
  EXPECT_EQ(devoluciones[0]["cuerpo"], "");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  EXPECT_EQ(p->Venta().CantidadRenglones(), 1) << "the sale stays on the screen";

  // 3. A transfer of 950 for the 1000 asked: booked for 950, 50 still due,
  // paid in cash; the transfer's reference stays with its cash movement.
  LocalPOS.TransferenciasMP = true;
  mp_.Guion("GET", "/v1/payments/search",
            {R::Respuesta(200, {{"results",
                                 {{{"transaction_amount", 950}, {"external_reference", "TRF-950"},
                                   {"payer", {{"email", "cli@correo.com"},
                                              {"identification", {{"type", "DNI"}, {"number", "30111222"}}}}}}}}})});
  std::string restante;
  cobrar([&](TfrmCobrar& f) {
    AlAbrirseDialogoDe<TfrmConfirmarMPTransferencia>([](TfrmConfirmarMPTransferencia& d) {
      // The transfer appears as a panel once the search has found it, so the click waits for it,
      // up to 20 seconds.
      ASSERT_TRUE(Esperar([&] { return d.Paneles().size() == 1; }, std::chrono::seconds(20), true));
      QTest::mouseClick(d.Paneles()[0]->Boton, Qt::LeftButton);
    });
    f.Cobro.SeleccionarMedio("Mercado Pago (Transferencia)");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(ListaTarjetas[0]->Total, Currency::FromInt(950));
    // Read between the two payments, while 1000 - 950 = 50 is still due; the cash line then covers
    // it.
    restante = f.Cobro.TextoTotal;
    f.Cobro.SeleccionarMedio("Efectivo");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    if (f.isVisible()) QTest::keyClick(f.edtTotal, Qt::Key_Return);
  }, false);
  EXPECT_TRUE(restante == "50.00" || restante == "50,00") << restante;
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  // Step 2 stored nothing, so leaving out the first sale's id can match just the new one.
  const std::string venta3 =
      ObtenerValorTabla("id", "Ventas", "id <> ?", {TParametroSQL(1, TValor::Texto(venta1))});
  ASSERT_EQ(venta3.size(), 36u);
  // This sale is paid in two ways, by transfer and in cash, so the condition is needed to pick the
  // right movement.
  EXPECT_EQ(Movimiento(venta3, "printf('%.2f', rImporte) || '|' || sRefPago", "sCondPago = 'TRANSFERENCIA'"),
            "950.00|TRF-950");
  // The checker is expected to run until this call, so the check that it has stopped must come
  // after it.
  v->FormClose();
  EXPECT_FALSE(HiloPagosPendientesMPActivo()) << "the shutdown stops and joins the checker";
}

}  // namespace
