// A web delivery order from its arrival to its sending, through the main
// window as the start-up wires it: the web-cart connector (TLS stand-in of
// the cloud's websocket) logs in and imports the order, the delivery board
// accepts it (kitchen ticket at the catcher, the cloud's notice 1), F10
// on the board loads it into the sale and F10 on the sale screen charges it
// in cash (the order becomes kind 3 with its sale's id), and the board sends
// it (state 2, the voucher at the catcher, notice 2).
#include <QAction>
#include <QTableView>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "orders/screens/uDelivery.h"
#include "orders/uConectorCarritoWeb.h"
#include "shell/MesasVentanaPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "support/CarritoWebPrueba.h"
#include "sale/uTarjetas.h"
#include "support/DialogosPrueba.h"
#include "ui/uMessageDlg.h"

namespace {

using nlohmann::ordered_json;

class CarritoWebVentana : public MesasVentana_ {
 protected:
  void TearDown() override {
    if (EnlacesVentanaPrincipal.DetenerConectorCarritoWeb) EnlacesVentanaPrincipal.DetenerConectorCarritoWeb();
    DireccionCarritoWeb = {};
    ListaTarjetas.clear();
    MesasVentana_::TearDown();
  }
  std::string V(const std::string& sql) {
    TkbmMemTable t;
    CargarQueryDesdeFS(sql, t);
    return t.IsEmpty() ? std::string() : t.Fields(0).AsString();
  }
  // Runs `paso` on the board, opened as the delivery action opens it.
  void EnTablero(const std::function<void(TfrmDelivery&)>& paso) {
    AlAbrirseDialogoDe<TfrmDelivery>([paso](TfrmDelivery& b) {
      paso(b);
      b.done(2);
    });
    EnlacesMenu.AbrirFormulario("TfrmDelivery", v_.get(), "");
  }
  std::vector<ordered_json> Avisos() {
    std::vector<ordered_json> r;
    for (const auto& p : nube_->Peticiones("POST", "Orders/notificarCambioDeEstado"))
      r.push_back(ordered_json::parse(p["cuerpo"].get<std::string>()));
    return r;
  }
};

TEST_F(CarritoWebVentana, UnPedidoDeDeliveryDeLaLlegadaAlEnvio) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  RedDeCocina();
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.ImprimirComprobanteDelivery = true;
  CarritoWebPrueba carrito;
  DireccionCarritoWeb = {carrito.Url(), carrito.Certificado()};
  LocalPOS.UsarCarritoWEB = true;
  EnlacesVentanaPrincipal.IniciarConectorCarritoWeb();
  ASSERT_TRUE(carrito.EsperarRecibidos(1));
  EXPECT_NE(carrito.Recibidos()[0].find("LOGIN_REQUEST"), std::string::npos);
  carrito.Enviar(R"({"method":"LOGIN_RESPONSE","payload":{"ready":true}})");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QWidget* w = v_->findChild<QWidget*>("imgPedidosWeb");
    return w != nullptr && w->isVisible();
  }, 5000));
  EXPECT_EQ(v_->findChild<QWidget*>("imgPedidosWeb")->toolTip(), "Carrito WEB conectado");

  // The order arrives: imported, chimed, then acknowledged.
  const std::string producto = V("SELECT id FROM Productos WHERE sCodProducto = '0052'");
  ASSERT_FALSE(producto.empty());
  const ordered_json pedido = {{"id", "web-9"},
                               {"snombre", "José"},
                               {"sdomicilio", "Av. Córdoba 1"},
                               {"imodoenvio", 0},
                               {"items", {{{"id", "lin-1"}, {"idproducto", producto}, {"rcantidad", 2}}}}};
  // The cloud knows the orders of its web cart.
  nube_->Filas("Pedidos", ordered_json::array({{{"id", "web-9"}}}));
  carrito.Enviar(ordered_json({{"method", "NEW_ORDER"}, {"payload", pedido}}).dump());
  ASSERT_TRUE(carrito.EsperarRecibidos(2));
  EXPECT_NE(carrito.Recibidos()[1].find("ORDER_RECEIVED"), std::string::npos);
  EXPECT_NE(carrito.Recibidos()[1].find("Jos\\u00E9"), std::string::npos) << carrito.Recibidos()[1];
  EXPECT_EQ(V("SELECT CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || CAST(iOrigen AS INT) FROM Pedidos "
              "WHERE id = 'web-9'"),
            "2|0|2");
  EXPECT_NE(std::find_if(sonidos_.begin(), sonidos_.end(),
                         [](const std::string& s) { return s.find("chime.wav") != std::string::npos; }),
            sonidos_.end());

  // Accepted on the board: the kitchen ticket and the notice 1.
  EnTablero([](TfrmDelivery& b) {
    ASSERT_EQ(b.sqlqyPedidosPreparacion.RecordCount(), 1);
    b.btnAceptarPedido->click();
  });
  EXPECT_EQ(V("SELECT CAST(iEstado AS INT) FROM Pedidos WHERE id = 'web-9'"), "1");
  ASSERT_EQ(Avisos().size(), 1u);
  EXPECT_EQ(Avisos()[0]["iestado"], 1);
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));

  // F10 on the board loads it into the sale; F10 on the sale screen charges
  // it in cash: the order becomes kind 3 with its sale's id.
  EnTablero([](TfrmDelivery& b) { b.btnFacturar->click(); });
  ASSERT_EQ(p_->Venta().PedidoDeliveryActual, "web-9");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    cajas_.push_back(t + "|" + x);
    return kResCancelar;
  };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
  // The board closed: the window is the active one again, as the operator
  // finds it.
  // The window's F10 is a shortcut of the active window: it is pressed once
  // the application's active window is the main one (the board's closing
  // hands the activation back a moment later).
  v_->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == v_.get(); }, 10000));
  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  // The sale is stored once the checkout's workers end, which a busy
  // machine takes its time over.
  ASSERT_TRUE(QTest::qWaitFor([&] { return V("SELECT count(*) FROM Ventas") == "1"; }, 20000))
      << (cajas_.empty() ? std::string() : cajas_.front());
  EXPECT_TRUE(cajas_.empty()) << cajas_.front();
  EXPECT_EQ(V("SELECT CAST(iTipo AS INT) || '|' || (idVenta = (SELECT id FROM Ventas)) FROM Pedidos WHERE id = 'web-9'"),
            "3|1");
  EXPECT_TRUE(p_->Venta().PedidoDeliveryActual.empty());
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);

  // Sent: state 2, the voucher at the catcher and the notice 2.
  const size_t antes = capturador_.Recibidos().size();
  EnTablero([](TfrmDelivery& b) { b.btnEnviarPedido->click(); });
  EXPECT_EQ(V("SELECT CAST(iEstado AS INT) FROM Pedidos WHERE id = 'web-9'"), "2");
  ASSERT_EQ(Avisos().size(), 2u);
  EXPECT_EQ(Avisos()[1]["iestado"], 2);
  ASSERT_TRUE(EsperarImpresora(capturador_, antes + 1));
  bool voucher = false;
  for (const auto& t : Tickets())
    voucher = voucher || std::find(t.begin(), t.end(), "   DETALLE DEL ENVIO") != t.end();
  EXPECT_TRUE(voucher);
}

}  // namespace
