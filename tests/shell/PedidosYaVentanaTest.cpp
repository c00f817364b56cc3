// A delivery platform order through the main window as the start-up wires
// it: the platform's poller (HTTPS stand-in of the orders API) imports a
// "PENDING" order, the window chimes, the delivery board shows it waiting
// for approval with origin "PYA", and "Aceptar Pedido" confirms it on the
// platform, moves it into preparation and prints its kitchen ticket at the
// catcher.
#include <QTableView>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "core/uArchivoConfiguracion.h"
#include "orders/screens/uDelivery.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "shell/MesasVentanaPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "support/TiendaNubePrueba.h"

namespace {

using nlohmann::ordered_json;

class PedidosYaVentana : public MesasVentana_ {
 protected:
  void TearDown() override {
    MesasVentana_::TearDown();  // the window's close joins the poller
    CertificadosCAPedidosYa = "";
    OlvidarOrdenesFallidasPedidosYa();
  }
  std::string V(const std::string& sql) {
    TkbmMemTable t;
    CargarQueryDesdeFS(sql, t);
    return t.IsEmpty() ? std::string() : t.Fields(0).AsString();
  }
};

TEST_F(PedidosYaVentana, UnaOrdenPendienteSeApruebaEnElTableroYSaleSuComanda) {
  ASSERT_NO_FATAL_FAILURE(Abrir());
  RedDeCocina();
  TiendaNubePrueba plataforma;
  LocalPOS.URLPedidosYa = plataforma.Raiz();
  CertificadosCAPedidosYa = plataforma.CertificadoCA();
  LocalPOS.TokenPedidosYa = "tok";
  // The order's dishes are unknown here: they become the generic product, a
  // dish of kitchen 1.
  LocalPOS.RubroGenerico = V("SELECT id FROM Productos WHERE sCodProducto = '0052'");
  ASSERT_FALSE(LocalPOS.RubroGenerico.empty());
  // Placed ten minutes ago: the board lists the orders of the last hours.
  ordered_json orden = ordered_json::parse(R"({
    "id": 4711, "state": "PENDING", "registeredDate": "", "notes": "Sin sal",
    "user": {"name": "Ana Gómez", "identityCard": "30111222", "email": "ana@correo.com"},
    "address": {"description": "Belgrano 742", "phone": "381555"},
    "payment": {"total": 2000, "subtotal": 2000, "discount": 0},
    "details": [{"id": 47111, "quantity": 2, "unitPrice": 1000, "discount": 0, "total": 2000,
                 "product": {"name": "Pizza"}, "optionGroups": []}]})");
  orden["registeredDate"] = ISOUTCDesdeAhora(-std::chrono::minutes(10));
  plataforma.Guion("GET", "/v3/orders?limit=100",
                   {TiendaNubePrueba::Respuesta(200, ordered_json{{"data", ordered_json::array({orden})}}, true)});
  plataforma.Guion("GET", "/v3/orders?state=CONFIRMED,REJECTED&limit=100",
                   {TiendaNubePrueba::Respuesta(200, ordered_json{{"data", ordered_json::array()}}, true)});
  plataforma.Guion("POST", "/v3/events", {TiendaNubePrueba::Respuesta(200, ordered_json::object(), true)});

  // As the window's login step starts them: the poller's first pass imports
  // the order and the window chimes.
  EnlacesVentanaPrincipal.IniciarHilosIntegraciones();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !V("SELECT id FROM Pedidos WHERE id = '4711'").empty(); }, 10000));
  EXPECT_EQ(V("SELECT CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || CAST(iOrigen AS INT) FROM Pedidos "
              "WHERE id = '4711'"),
            "2|0|3");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return std::find_if(sonidos_.begin(), sonidos_.end(), [](const std::string& s) {
             return s.find("chime.wav") != std::string::npos;
           }) != sonidos_.end();
  }, 2000));

  // On the board: waiting for approval, from the platform; accepted there.
  const size_t confirmaciones = [&] {
    size_t n = 0;
    for (const auto& p : plataforma.Peticiones("POST"))
      n += p["cuerpo"].get<std::string>().find("STATE_CHANGE") != std::string::npos;
    return n;
  }();
  ASSERT_EQ(confirmaciones, 0u);
  AlAbrirseDialogoDe<TfrmDelivery>([](TfrmDelivery& b) {
    ASSERT_EQ(b.sqlqyPedidosPreparacion.RecordCount(), 1);
    EXPECT_EQ(b.sqlqyPedidosPreparacion.FieldByName("Estado").AsString(), "Esperando Aprobación");
    EXPECT_EQ(b.sqlqyPedidosPreparacion.FieldByName("Origen").AsString(), "PYA");
    EXPECT_TRUE(b.btnAceptarPedido->isEnabled());
    b.btnAceptarPedido->click();
    EXPECT_EQ(b.sqlqyPedidosPreparacion.FieldByName("Estado").AsString(), "En Preparación");
    b.done(2);
  });
  EnlacesMenu.AbrirFormulario("TfrmDelivery", v_.get(), "");
  std::vector<std::string> cambios;
  for (const auto& p : plataforma.Peticiones("POST")) {
    const std::string cuerpo = p["cuerpo"].get<std::string>();
    if (cuerpo.find("STATE_CHANGE") != std::string::npos) cambios.push_back(cuerpo);
  }
  EXPECT_EQ(cambios, (std::vector<std::string>{R"({"action":"STATE_CHANGE","order":4711,"state":"CONFIRMED"})"}));
  EXPECT_EQ(V("SELECT CAST(iEstado AS INT) FROM Pedidos WHERE id = '4711'"), "1");
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  bool pizza = false;
  for (const auto& t : Tickets())
    for (const auto& l : t) pizza = pizza || l.find("Pizza") != std::string::npos;
  EXPECT_TRUE(pizza) << "the kitchen ticket holds the order's line";
}

}  // namespace
