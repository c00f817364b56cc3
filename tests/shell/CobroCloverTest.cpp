// The Clover terminal through the whole program: the demo company with
// Clover switched on. On the local network the main window pairs with the
// device stand-in at start-up and shows it connected; the real collection
// screen offers "Clover - Fiserv", its dialog takes the payment the device
// approves and the sale is stored with the card details; Esc in a second
// sale's dialog cancels on the device and stores nothing, and an approval on
// the wire as Esc is pressed is recorded in the sale. Through the cloud
// the sale goes to the Clover REST stand-in.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "payments/screens/uAvisoPagoTardioClover.h"
#include "payments/screens/uConfirmarClover.h"
#include "payments/uCloverBase.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainDispositivos.h"
#include "support/CloverPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/NubePrueba.h"
#include "support/TestUtil.h"
#include "ui/uControlesSVG.h"

namespace {

constexpr const char* kClover = "Clover - Fiserv";

class CobroClover : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    TiemposClover.ReconexionMs = 100;
    TiemposClover.CicloMs = 10;
    TiemposClover.PausaDescubrimientoMs = 10;
    TiemposClover.PausaCancelacionMs = 10;
    TiemposClover.SondeoMs = 20;
    dispositivo_ = std::make_unique<DispositivoCloverPrueba>();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    TiemposClover = {};
    dispositivo_.reset();
    LocalPOS.UsarClover = false;
    LocalPOS.CloverMode = 0;
    LocalPOS.CloverHost.clear();
    LocalPOS.CloverAuthenticationToken.clear();
    LocalPOS.CloverBearerToken.clear();
    LocalPOS.CloverDeviceID.clear();
    ShellPrueba::TearDown();
  }
  // The window after the login, with Clover on as the settings say.
  std::unique_ptr<TfrmMain> Ventana(int modo, const std::string& base = "") {
    EntrarDemo();
    LocalPOS.UsarClover = true;
    LocalPOS.CloverMode = modo;
    LocalPOS.CloverHost = dispositivo_->Host();
    LocalPOS.CloverAuthenticationToken = modo == 0 ? "" : "TOKEN-LAN-GUARDADO";
    LocalPOS.CloverDeviceID = "DEV-E2E";
    LocalPOS.CloverBearerToken = "PORTADOR-CONFIGURADO";
    LocalPOS.CloverUseSandbox = false;
    LocalPOS.CloverURLProduccion = base;
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { errores_.push_back(t + "|" + x); };
    EnlacesDatos.AvisoSimple = [](const std::string&) {};
    auto v = std::make_unique<TfrmMain>(false);
    v->MostrarLogin();
    v->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
    return v;
  }
  static bool Hasta(const std::function<bool()>& listo, int s = 20) {
    return Esperar(listo, std::chrono::seconds(s), true);
  }
  // One product of 1000 on the screen (added unless `agregar` is false: the
  // sale of a cancelled collection is still there), then F10 and `paso` on
  // the collection screen.
  void Cobrar(TfrmMain& v, std::function<void(TfrmCobrar&)> paso, bool agregar = true) {
    TPantallaVenta* p = PantallaVentaActual();
    ASSERT_NE(p, nullptr);
    QApplication::setActiveWindow(&v);
    if (agregar) {
      QTest::keyClicks(p->edtProducto, "0003");
      QTest::keyClick(p->edtProducto, Qt::Key_Return);
    }
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    QApplication::setActiveWindow(&v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  }
  static bool Ofrece(const TfrmCobrar& f) {
    for (int i = 0; i < f.cbMediosDePago->count(); ++i)
      if (f.cbMediosDePago->itemText(i).toStdString() == kClover) return true;
    return false;
  }
  // Pays the sale on screen with Clover; the dialog closes by itself.
  void PagarConClover(TfrmMain& v, bool& ofrecido) {
    Cobrar(v, [&](TfrmCobrar& f) {
      ofrecido = Ofrece(f);
      f.Cobro.SeleccionarMedio(kClover);
      QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
      ASSERT_EQ(ListaTarjetas.size(), 1u);
      QTest::keyClick(f.edtTotal, Qt::Key_Return);
    });
  }
  std::string MovimientoClover() {
    return ObtenerValorTabla(
        "sCondPago || '|' || printf('%.2f', rImporte) || '|' || sRefPago || '|' || ifnull(sLast4Digits,'') || '|' || "
        "ifnull(sLote,'') || '|' || ifnull(sCupon,'') || '|' || ifnull(sTerminal,'') || '|' || ifnull(sTarjeta,'')",
        "MovCaja", "sCondPago = 'CLOVER'");
  }

  std::unique_ptr<DispositivoCloverPrueba> dispositivo_;
  std::vector<std::string> errores_;
};

TEST_F(CobroClover, EnLaRedLocalEmparejaCobraYCancelaConEsc) {
  auto v = Ventana(0);
  // Start-up pairs: the code is shown, the token kept, the indicator on.
  ASSERT_TRUE(Hasta([&] { return CloverConnector() != nullptr && CloverConnector()->IsReady(); }));
  auto* d = v->findChild<TMainDispositivos*>();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(Hasta([&] { return d->imgClover->isVisibleTo(v.get()); }));
  EXPECT_TRUE(AlgunaCaja("Información|En el dispositivo Clover Ingrese el Codigo: 4321"));
  EXPECT_EQ(d->imgClover->toolTip().toStdString(), "Clover conectado (Clover_Flex/Almacén Demo)");
  EXPECT_EQ(LocalPOS.CloverAuthenticationToken, dispositivo_->Token);

  // 1. Paid with Clover, approved by the device.
  bool ofrecido = false;
  PagarConClover(*v, ofrecido);
  EXPECT_TRUE(ofrecido);
  EXPECT_TRUE(errores_.empty()) << errores_.front();
  EXPECT_EQ(MovimientoClover(), "CLOVER|1000.00|PAGO-CLOVER-77|5454|LOTE-8|CUPON-55|TERM-3|Mastercard");
  const auto ventas = dispositivo_->De("TX_START");
  ASSERT_EQ(ventas.size(), 1u);
  EXPECT_EQ(ventas[0]["payloadJson"]["payIntent"]["amount"], 100000);
  const std::string idVenta = ObtenerValorTabla("idVenta", "MovCaja", "sCondPago = 'CLOVER'");
  std::string sinGuiones = idVenta;
  sinGuiones.erase(std::remove(sinGuiones.begin(), sinGuiones.end(), '-'), sinGuiones.end());
  EXPECT_EQ(ventas[0]["payloadJson"]["payIntent"]["externalPaymentId"], sinGuiones);

  // 2. Esc in the dialog: the device gets ESC and the cancel, nothing is stored.
  dispositivo_->Aprobar = false;
  size_t lineas = 9;
  Cobrar(*v, [&](TfrmCobrar& f) {
    AlAbrirseDialogoDe<TfrmConfirmarClover>([&](TfrmConfirmarClover& c) {
      Hasta([&] { return dispositivo_->De("TX_START").size() == 2; });
      dispositivo_->Automatico = false;
      QTest::keyClick(&c, Qt::Key_Escape);
    });
    f.Cobro.SeleccionarMedio(kClover);
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    lineas = ListaTarjetas.size();
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_EQ(lineas, 0u);
  ASSERT_TRUE(Hasta([&] { return !dispositivo_->De("CANCEL_PAYMENT").empty(); }, 5));
  const auto metodos = dispositivo_->Metodos();
  EXPECT_LT(std::find(metodos.begin(), metodos.end(), "KEY_PRESS"),
            std::find(metodos.begin(), metodos.end(), "CANCEL_PAYMENT"));
  EXPECT_EQ(dispositivo_->De("KEY_PRESS")[0]["payloadJson"]["keyPress"], "ESC");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "MovCaja", "sCondPago = 'CLOVER'"), 1);

  // 3. The same sale charged again, the approval already on the wire as Esc
  // is pressed: offered while the collection is open, recorded by the
  // cashier as a line of the sale, and the sale is stored with it.
  dispositivo_->Automatico = true;
  std::vector<TOpcionPagoTardio> opciones;
  size_t registradas = 0;
  const auto tardio = [&](TfrmCobrar& f) {
    AlAbrirseDialogoDe<TfrmConfirmarClover>([&](TfrmConfirmarClover& c) {
      Hasta([&] { return dispositivo_->De("TX_START").size() == 3; });
      dispositivo_->Automatico = false;
      const auto intento = dispositivo_->De("TX_START").back()["payloadJson"]["payIntent"];
      dispositivo_->EnviarMensaje("FINISH_OK", {{"payment",
                                                 {{"id", "PAGO-TARDIO"},
                                                  {"externalPaymentId", intento["externalPaymentId"]},
                                                  {"amount", intento["amount"]},
                                                  {"cardTransaction", {{"cardType", "MC"}, {"last4", "5454"}}}}}});
      QTest::keyClick(&c, Qt::Key_Escape);
    });
    AlAbrirseDialogoDe<TfrmAvisoPagoTardioClover>([&](TfrmAvisoPagoTardioClover& a) {
      opciones = a.Opciones();
      QTest::mouseClick(a.btnRegistrar, Qt::LeftButton);
    });
    f.Cobro.SeleccionarMedio(kClover);
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    Hasta([&] { return !ListaTarjetas.empty(); }, 5);
    registradas = ListaTarjetas.size();
    QTest::keyClick(f.edtTotal, Qt::Key_Return);
  };
  Cobrar(*v, tardio, false);
  EXPECT_EQ(opciones, (std::vector<TOpcionPagoTardio>{TOpcionPagoTardio::Registrar, TOpcionPagoTardio::Anular}));
  EXPECT_EQ(registradas, 1u);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 2);
  EXPECT_EQ(
      ObtenerValorTabla("sCondPago || '|' || printf('%.2f', rImporte) || '|' || ifnull(sLast4Digits,'') || '|' || "
                        "ifnull(sTarjeta,'')",
                        "MovCaja", "sRefPago = 'PAGO-TARDIO'"),
      "CLOVER|1000.00|5454|Mastercard");
  EXPECT_TRUE(dispositivo_->Anulados.empty());
  v->FormClose();
  EXPECT_EQ(CloverConnector(), nullptr);
}

TEST_F(CobroClover, EnLaNubeLaVentaVaAlServicioDeClover) {
  CloverNubePrueba clover;
  nube_->AccesoClover(NubePrueba::IdEmpresaDemo(),
                      {{"access_token", "TOKEN-DEL-COMERCIO"}, {"merchant_id", "M-E2E"}, {"environment", "production"}});
  auto v = Ventana(1, clover.Base());
  ASSERT_TRUE(Hasta([&] { return CloverConnector() != nullptr && CloverConnector()->IsReady(); }));
  auto* d = v->findChild<TMainDispositivos*>();
  ASSERT_TRUE(Hasta([&] { return d->imgClover->isVisibleTo(v.get()); }));
  EXPECT_EQ(d->imgClover->toolTip().toStdString(), "Clover Cloud Display - PRODUCTION (Device: DEV-E2E)");
  // The cloud token stays apart from the LAN pairing token.
  EXPECT_EQ(LocalPOS.CloverAuthenticationToken, "TOKEN-LAN-GUARDADO");
  EXPECT_EQ(LocalPOS.CloverBearerToken, "PORTADOR-CONFIGURADO");
  EXPECT_TRUE(dispositivo_->Recibidos.empty());

  bool ofrecido = false;
  PagarConClover(*v, ofrecido);
  EXPECT_TRUE(ofrecido);
  const auto pagos = clover.Peticiones("POST", "/connect/v1/payments");
  ASSERT_EQ(pagos.size(), 1u);
  EXPECT_EQ(pagos[0]["cabeceras"]["x-clover-device-id"], "DEV-E2E");
  EXPECT_EQ(pagos[0]["cabeceras"]["authorization"], "Bearer TOKEN-DEL-COMERCIO");
  EXPECT_NE(pagos[0]["cuerpo"].get<std::string>().find("\"amount\":100000"), std::string::npos);
  EXPECT_EQ(MovimientoClover(), "CLOVER|1000.00|PAY-1|4242|12|345|T-9|Visa");
  v->FormClose();
}

}  // namespace
