// The bank QR, SuperPos and Yappy through the whole program: the demo
// company with the bank's cash-register code on its point of sale and the
// Yappy keys on its branch, the three services on one provider stand-in.
// The real collection screen offers each medium through the installed
// provider object, its dialog takes the payment and the sale is stored with
// the cash row naming the payment; Esc in a bank-QR dialog deletes the
// order at the bank; without the cash-register code "Bind (QR)" is gone.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "payments/screens/uconfirmarqrbind.h"
#include "payments/uSuperPos.h"
#include "payments/uqrbind.h"
#include "payments/uyappy.h"
#include "platform/Json.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/ProveedorPrueba.h"
#include "support/TestUtil.h"

using nlohmann::ordered_json;
using R = ProveedorPrueba;

namespace {

// The bank's notification route, scripted for PATCH in Banco: one answer may carry the credited
// payment, the other is an empty 204.
constexpr const char* kRutaNotif = "/bindentidad-notificacion/v1/api/v1.201/notificaciones-pagos";
// Ends in a slash because the order number follows it: order 808 is deleted at this path plus
// "808".
constexpr const char* kRutaBaja = "/bindentidad-transaction/v1/api/v1.201/orden-venta/";

// Copies the texts in combo order, so the offered media can still be checked after the collection
// dialog has closed.
std::vector<std::string> Medios(const TfrmCobrar& f) {
  std::vector<std::string> m;
  for (int i = 0; i < f.cbMediosDePago->count(); ++i) m.push_back(f.cbMediosDePago->itemText(i).toStdString());
  return m;
}

// The match is on the whole text, so a medium whose caption merely contains the name does not
// count.
bool Tiene(const std::vector<std::string>& m, const char* medio) {
  return std::find(m.begin(), m.end(), medio) != m.end();
}

// Fixture whose three services talk to one provider object. What the tests change in the global
// settings, timings and card list is put back in TearDown, because those globals outlive a single
// test.
class CobroQRBindSuperPosYappy : public ShellPrueba {
 protected:
  // The rows are edited before the test logs in: the login is what brings the cash-register code
  // into LocalPOS, as the test checks right after EntrarDemo.
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // One unit of 0003 then totals 1000, the amount the bank's scripted credit and the expected
    // cash rows both use.
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    Sql("UPDATE Puntosventa SET sQRBindCodigoCaja = 'CAJA-E2E', sYappyDeviceId = 'DISP-E2E'");
    Sql("UPDATE Sucursales SET sYappyApiKey = 'API-E2E', sYappySecretKey = 'SECRETO-E2E', sYappyGroupId = 'G-E2E'");
    // Short intervals keep the polling dialogs from slowing the test; TearDown restores the
    // defaults by assigning an empty value.
    TiemposQRBind.AntesDeConsultar = 20;
    TiemposQRBind.Consulta = 20;
    TiemposQRBind.Inicio = 5;
    TiemposQRBind.EsperaCierre = 1;
    TiemposSuperPos.Paso = 5;
  }
  void TearDown() override {
    ListaTarjetas.clear();
    TiemposQRBind = {};
    TiemposSuperPos = {};
    TYappy::ClearState();
    LocalPOS.URLQRBind.clear();
    LocalPOS.URLYappy.clear();
    LocalPOS.SuperPosHost.clear();
    LocalPOS.SuperPosAccessToken.clear();
    ShellPrueba::TearDown();
  }
  // Scripts the bank's side of one order. The number 808 ties it together: the order is created
  // with it, the credit refers to it and the deletion path ends in it. With acreditar false no
  // payment is ever announced, so the dialog keeps waiting until it is cancelled.
  void Banco(bool acreditar) {
    proveedor_.Guion("GET", "/bindentidad-qr/", {R::Respuesta(200, {{"qrCode", "QR-CAJA-E2E"}}, true)});
    proveedor_.Guion("POST", "/bindentidad-transaction/", {R::Respuesta(200, {{"idOrdenVenta", 808}}, true)});
    // The credit is scripted ahead of the 204 answer to the same route, so the first poll finds
    // the payment and later ones find nothing new.
    if (acreditar)
      proveedor_.Guion("PATCH", kRutaNotif,
                       {R::Respuesta(200, ordered_json::array({{{"mensaje",
                                                                 {{"transaccion",
                                                                   {{"identificadorOrdenVenta", "TRX-E2E"},
                                                                    {"estadoTransaccion", "acreditado"},
                                                                    {"importeBruto", 1000},
                                                                    {"idOrdenVentaQr", 808}}}}}}}))});
    proveedor_.Guion("PATCH", kRutaNotif, {R::Respuesta(204, nullptr, true)});
    proveedor_.Guion("DELETE", kRutaBaja, {R::Respuesta(204, nullptr, true)});
  }
  // Joins condition, amount and reference into one text, such as "QR BIND|1000.00|TRX-E2E". The
  // fixed two decimals let a floating-point amount be compared as text.
  std::string Movimiento(const std::string& idVenta) {
    return ObtenerValorTabla("sCondPago || '|' || printf('%.2f', rImporte) || '|' || sRefPago", "MovCaja",
                             "idVenta = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  }
  // Sorts by rowid because the sale's id is a 36-character text that says nothing about insertion
  // order. The ordering travels inside the condition argument.
  std::string UltimaVenta() {
    return ObtenerValorTabla("id", "Ventas", "1 = 1 ORDER BY rowid DESC LIMIT 1");
  }

  ProveedorPrueba proveedor_;
};

TEST_F(CobroQRBindSuperPosYappy, CadaMedioGuardaSuPagoYEscBorraLaOrden) {
  // A fatal assertion inside the helper only leaves the helper; this wrapper makes the test stop
  // as well.
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_EQ(LocalPOS.sQRBindCodigoCaja, "CAJA-E2E");
  LocalPOS.URLQRBind = proveedor_.Base();
  LocalPOS.URLYappy = proveedor_.Base();
  LocalPOS.SuperPosHost = proveedor_.Anfitrion();
  LocalPOS.SuperPosAccessToken = "TOKEN-PVS-E2E";
  std::vector<std::string> mensajes;
  // Error messages are collected instead of shown, so no box blocks the run and the test can
  // require that none appeared.
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };

  auto v = std::make_unique<TfrmMain>(false);
  v->MostrarLogin();
  v->activateWindow();
  // Key events are meant for the active window, so the test does not go on until the window
  // manager has activated it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // The main window is activated again on each call, since a dialog closed earlier may have taken
  // the activation with it.
  const auto f10 = [&] {
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  };
  // A sale left on the screen (after an Esc) is charged as it is.
  const auto cobrar = [&](std::function<void(TfrmCobrar&)> paso) {
    QApplication::setActiveWindow(v.get());
    // Scanning again over a leftover sale would give two units, 2000, and fail the total check
    // below.
    if (p->Venta().CantidadRenglones() == 0) {
      QTest::keyClicks(p->edtProducto, "0003");
      QTest::keyClick(p->edtProducto, Qt::Key_Return);
    }
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    // The step is registered before F10 because that key opens the collection screen, which the
    // step must then drive and close.
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    f10();
  };
  // Pays the sale on screen with `medio`; its dialog closes by itself.
  const auto pagar = [&](const char* medio, std::vector<std::string>& medios) {
    // The media list is read while the form is open; the caller looks at it after the form is
    // gone.
    cobrar([&, medio](TfrmCobrar& f) {
      medios = Medios(f);
      f.Cobro.SeleccionarMedio(medio);
      QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
      // The payment line exists only once the medium's own dialog has approved. Return on the
      // total then closes a fully paid collection.
      ASSERT_EQ(ListaTarjetas.size(), 1u);
      QTest::keyClick(f.edtTotal, Qt::Key_Return);
    });
  };

  // 1. The bank credits 1000: the cash row names the bank's transaction.
  Banco(true);
  std::vector<std::string> medios;
  pagar("Bind (QR)", medios);
  EXPECT_TRUE(Tiene(medios, "Bind (QR)"));
  EXPECT_TRUE(Tiene(medios, "PVS - SuperPos QR"));
  EXPECT_TRUE(Tiene(medios, "Yappy"));
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const std::string v1 = UltimaVenta();
  // An empty id, meaning no stored sale, stops the test here rather than in a confusing comparison
  // later.
  ASSERT_EQ(v1.size(), 36u);
  EXPECT_EQ(Movimiento(v1), "QR BIND|1000.00|TRX-E2E");
  const auto orden = proveedor_.Peticiones("POST", "/bindentidad-transaction/");
  ASSERT_EQ(orden.size(), 1u);
  // The recorded body is text and is parsed first. The amount goes out in whole currency units,
  // 1000, not in cents.
  EXPECT_EQ(TextoAJson(orden[0]["cuerpo"].get<std::string>())["montoTotal"], 1000);

  // 2. Esc once the bank's QR is on screen: the order is deleted, nothing stored.
  proveedor_.Reiniciar();
  // The reset comes first, then the bank's answers are scripted anew, this time without the
  // credit.
  Banco(false);
  bool qr = false;
  // A value the callback cannot produce here: if the step never ran, the check for 0 lines fails
  // instead of passing by luck.
  size_t lineas = 9;
  cobrar([&](TfrmCobrar& f) {
    // Registered before the click on btnAgregar, because that click returns only when the bank's
    // dialog has closed.
    AlAbrirseDialogoDe<TfrmConfirmarQRBind>([&](TfrmConfirmarQRBind& d) {
      // Esc must wait for the QR, since only then does order 808 exist at the bank and need
      // deleting. If the panel is not shown in 20 seconds, qr stays false and is reported after
      // the dialog closes.
      qr = Esperar([&] { return d.pnlBarCode->isVisible(); }, std::chrono::seconds(20), true);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    f.Cobro.SeleccionarMedio("Bind (QR)");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    lineas = ListaTarjetas.size();
    // A second Esc leaves the collection form itself; the sale stays on screen and case 3 charges
    // it.
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_TRUE(qr);
  EXPECT_EQ(lineas, 0u);
  const auto bajas = proveedor_.Peticiones("DELETE", kRutaBaja);
  ASSERT_EQ(bajas.size(), 1u);
  // The search used the route's prefix; this compares the full path, so deleting another order
  // would fail.
  EXPECT_EQ(bajas[0]["ruta"], std::string(kRutaBaja) + "808");
  // The one sale is that of case 1.
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);

  // 3. SuperPos by QR reaches status 5: the row names the device's operation.
  proveedor_.Guion("POST", "/operation", {R::Respuesta(202, {{"remoteId", "OP-E2E"}})});
  // The first poll answers status 1, so the dialog has to poll again before it sees 5.
  proveedor_.Guion("GET", "/operation/OP-E2E",
                   {R::Respuesta(200, {{"status", 1}}), R::Respuesta(200, {{"status", 5}}, true)});
  pagar("PVS - SuperPos QR", medios);
  const std::string v2 = UltimaVenta();
  // Without a new sale, UltimaVenta would return the previous one again, so the ids must differ
  // before the row is read.
  ASSERT_NE(v2, v1);
  EXPECT_EQ(Movimiento(v2), "PVS - SUPERPOS|1000.00|OP-E2E");
  const auto op = proveedor_.Peticiones("POST", "/operation");
  ASSERT_EQ(op.size(), 1u);
  EXPECT_EQ(TextoAJson(op[0]["cuerpo"].get<std::string>())["type"], "QR");

  // 4. Yappy completes: the row names the transaction.
  proveedor_.Guion("POST", "/v1/session/device", {R::Respuesta(200, {{"body", {{"token", "SES-E2E"}}}})});
  proveedor_.Guion("POST", "/v1/qr/generate/DYN",
                   {R::Respuesta(200, {{"body", {{"transactionId", "TX-E2E"}, {"hash", "HASH-E2E"}}}})});
  // The path uses the id returned by the QR request, TX-E2E, which also ends up as the cash row's
  // reference. A pending answer comes first, so completion is found by polling.
  proveedor_.Guion("GET", "/v1/transaction/TX-E2E",
                   {R::Respuesta(200, {{"body", {{"status", "PENDING"}}}}, false, 0.02),
                    R::Respuesta(200, {{"body", {{"status", "COMPLETED"}}}}, true)});
  pagar("Yappy", medios);
  const std::string v3 = UltimaVenta();
  ASSERT_NE(v3, v2);
  EXPECT_EQ(Movimiento(v3), "CRE|1000.00|TX-E2E");
  const auto sesion = proveedor_.Peticiones("POST", "/v1/session/device");
  ASSERT_EQ(sesion.size(), 1u);
  // The key written to the branch row in SetUp arrives in the session request's header.
  EXPECT_EQ(sesion[0]["cabeceras"]["api-key"], "API-E2E");

  // 5. Without the cash-register code the bank QR is not offered.
  {
    // The setting is changed under the lock for the point-of-sale data, and the block releases it
    // before the collection screen opens.
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.sQRBindCodigoCaja.clear();
  }
  // Emptied so the old list cannot stand in for the new one. If the callback did not run, the list
  // would stay empty and the next check would fail, instead of "Bind (QR)" merely seeming absent.
  medios.clear();
  cobrar([&](TfrmCobrar& f) {
    medios = Medios(f);
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_FALSE(medios.empty());
  EXPECT_FALSE(Tiene(medios, "Bind (QR)"));
  v->FormClose();
}

}  // namespace
