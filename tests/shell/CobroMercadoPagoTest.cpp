// Mercado Pago QR through the whole program: the demo company with a fixed
// access token and the API on the Mercado Pago stand-in. The main window's
// token refresher sets up the store and the POS; the real collection screen
// offers "Mercado Pago (QR)" and opens its dialog through the installed
// provider object; a paid order stores the sale with its cash movement, and
// a dialog cancelled with Esc deletes its order and stores nothing.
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
#include "payments/screens/uconfirmarmp.h"
#include "payments/uMercadoPago.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/MercadoPagoPrueba.h"
#include "support/TestUtil.h"

namespace {

std::vector<std::string> Medios(const TfrmCobrar& f) {
  std::vector<std::string> m;
  for (int i = 0; i < f.cbMediosDePago->count(); ++i) m.push_back(f.cbMediosDePago->itemText(i).toStdString());
  return m;
}

bool Ofrece(const std::vector<std::string>& medios) {
  return std::find(medios.begin(), medios.end(), "Mercado Pago (QR)") != medios.end();
}

class CobroMercadoPago : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // A fixed token, as the company row holds it, and a product of 1000.
    Sql("UPDATE Empresas SET mpAccess_token = 'APP_USR-FIJO-E2E', mpUser_id = '777', mpClient_id = NULL, "
        "mpClient_secret = NULL");
    Sql("UPDATE Productos SET rPrecioU = 1000 WHERE sCodProducto = '0003'");
    TiemposMercadoPago.Paso = 20;
  }
  void TearDown() override {
    ListaTarjetas.clear();
    TiemposMercadoPago = {};
    LocalPOS.URLMercadoPago.clear();
    LocalPOS.QRMercadoPago = "";
    LocalPOS.EmpresaMercadoPago = "";
    ShellPrueba::TearDown();
  }
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  MercadoPagoPrueba mp_;
};

TEST_F(CobroMercadoPago, UnaVentaPagadaConElQRYOtraCanceladaConEsc) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_EQ(LocalPOS.mpAccess_token, "APP_USR-FIJO-E2E");
  LocalPOS.URLMercadoPago = mp_.Base();
  std::vector<std::string> mensajes;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };

  auto v = std::make_unique<TfrmMain>(false);
  v->MostrarLogin();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  // The refresher's first pass: the store and this point of sale's POS, and
  // its QR image.
  const std::string pos = "pv" + std::string(LocalPOS.idPV);
  ASSERT_TRUE(Esperar([&] { return !LocalPOS.QRMercadoPago.empty(); }, std::chrono::seconds(60), true));
  ASSERT_EQ(mp_.Peticiones("POST", "/users/777/stores?").size(), 1u);
  const auto creados = mp_.Peticiones("POST", "/pos?");
  ASSERT_FALSE(creados.empty());
  bool creado = false;
  for (const auto& c : creados) creado |= c["cuerpo"].get<std::string>().find("\"external_id\":\"" + pos + "\"") !=
                                          std::string::npos;
  EXPECT_TRUE(creado) << pos;
  EXPECT_EQ(LocalPOS.QRMercadoPago, mp_.Base() + "/qr/" + pos + ".png");

  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  // F10 reaches the window's action while the window is the active one.
  const auto f10 = [&] {
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
  };
  const auto cobrar = [&](std::function<void(TfrmCobrar&)> paso) {
    QApplication::setActiveWindow(v.get());
    Escanear(*p, "0003");
    ASSERT_EQ(p->TotalVenta(), Currency::FromInt(1000));
    AlAbrirseDialogoDe<TfrmCobrar>(paso);
    f10();
  };

  // 1. The stand-in pays the published order for its total.
  mp_.Pagar(true);
  std::vector<std::string> medios;
  cobrar([&](TfrmCobrar& f) {
    medios = Medios(f);
    f.Cobro.SeleccionarMedio("Mercado Pago (QR)");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);  // the dialog closes itself approved
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    QTest::keyClick(f.edtTotal, Qt::Key_Return);
  });
  EXPECT_TRUE(Ofrece(medios));
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "");
  ASSERT_EQ(idVenta.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("sCondPago || '|' || printf('%.2f', rImporte) || '|' || sRefPago", "MovCaja",
                              "idVenta = ?", {TParametroSQL(1, TValor::Texto(idVenta))}),
            "MERCADO PAGO|1000.00|990001");
  const auto ordenes = mp_.Peticiones("PUT", "/instore/qr/seller/collectors/777/stores/suc");
  ASSERT_EQ(ordenes.size(), 1u);
  EXPECT_NE(ordenes[0]["cuerpo"].get<std::string>().find("\"total_amount\":1000.0000"), std::string::npos);
  EXPECT_TRUE(mp_.Peticiones("DELETE", "/mpmobile/").empty());

  // 2. Esc once the QR is on screen: the order is deleted, nothing stored.
  mp_.Pagar(false);
  bool qr = false;
  size_t lineas = 9;
  cobrar([&](TfrmCobrar& f) {
    AlAbrirseDialogoDe<TfrmConfirmarMP>([&](TfrmConfirmarMP& d) {
      qr = Esperar([&] { return d.pnlBarCode->isVisible(); }, std::chrono::seconds(20), true);
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    f.Cobro.SeleccionarMedio("Mercado Pago (QR)");
    QTest::mouseClick(f.btnAgregar, Qt::LeftButton);
    lineas = ListaTarjetas.size();
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_TRUE(qr);
  EXPECT_EQ(lineas, 0u);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "MovCaja", ""), 1);
  EXPECT_EQ(mp_.Peticiones("DELETE", "/mpmobile/instore/qr/777/" + pos + "?").size(), 1u);
  EXPECT_EQ(p->Venta().CantidadRenglones(), 1) << "the sale stays on the screen";

  // 3. Without the account's credentials the medium is not offered.
  {
    // The token refresher reads them under the lock.
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.mpAccess_token.clear();
    LocalPOS.mpUser_id.clear();
  }
  medios.clear();
  AlAbrirseDialogoDe<TfrmCobrar>([&](TfrmCobrar& f) {
    medios = Medios(f);
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  f10();
  EXPECT_FALSE(medios.empty());
  EXPECT_FALSE(Ofrece(medios));
  v->FormClose();
}

}  // namespace
