// The web apps through the program's own wiring: InstalarEnlaces registers
// the read API and the web apps, and the routes that store table orders; the
// waiter's page in headless Chromium opens table 3, adds two products and
// sends the order, which the point of sale stores and then shows table 3
// occupied; the waiter app then charges it in cash ("cobrar-mesa") and the
// table is free again.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "data/uConsultas.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/LecturaAPIPrueba.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "support/NavegadorPrueba.h"

namespace {

const std::string kHtdocs = KESTROVA_TEST_SUPPORT_DIR "/../../resources/htdocs/";

class PedidosWeb : public LecturaAPIPrueba {
 protected:
  void SetUp() override {
    LecturaAPIPrueba::SetUp();
    // The handlers as the composition root leaves them, not the fixture's.
    for (const auto& t : TablaGET()) RegistrarManejadorGET(t.Clave, {});
    InstalarEnlaces();
    ASSERT_TRUE(ManejadorPOST("pedidosmesas")) << "the composition root registers the table-order routes";
    ASSERT_TRUE(NavegadorPrueba::Disponible()) << "sin chromium (scripts/setup.sh lo instala)";
    IniciarEn(kHtdocs);
    LocalPOS.iCantidadDeMesas = 6;
    LocalPOS.RangoDeMesas = false;
    CrearTabla<TPedidositems>();
    Sql("CREATE TABLE IF NOT EXISTS Pedidosstock (id TEXT(36), idPedido TEXT(36), idEmpresa TEXT(36), "
        "idNumLinea REAL, idProducto TEXT(36), rCantidad REAL, InsertedOn TEXT(36), UpdatedOn TEXT(36), "
        "DeletedOn TEXT(36))");
    Sql("INSERT INTO Productos (id, idEmpresa, scodproducto, sNombre, rPrecioU, bActivo, sTipoProducto, bPublicarWeb) "
        "VALUES ('P1', 'E', '1', 'COCA COLA 500', 1500, 'T', 'P', 'T'), ('P2', 'E', '2', 'MILANESA', 5200, 'T', 'P', 'T')");
  }
  // The waiter Mozo1 logs in on the waiter's page, opens table 3, adds both
  // products and sends the order.
  void EnviarMesaTres(NavegadorPrueba& n) {
    ASSERT_TRUE(n.Listo()) << n.UltimoError();
    ASSERT_TRUE(n.Abrir("http://127.0.0.1:" + std::to_string(puerto_) + "/ventas/"));
    ASSERT_TRUE(n.EsperarQue("document.getElementById('usuario')"));
    n.Evaluar("document.getElementById('usuario').value = 'Mozo1';"
              "document.getElementById('clave').value = '1234';"
              "document.getElementById('ingresar').click(); true");
    ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.mesa').length === 6")) << n.UltimoError();
    n.Evaluar("document.querySelector('.mesa[data-mesa=\"3\"]').click(); true");
    ASSERT_TRUE(n.EsperarQue("document.querySelectorAll('.producto').length === 2"));
    n.Evaluar("document.querySelector('.producto[data-id=\"P1\"]').click();"
              "document.querySelector('.producto[data-id=\"P2\"]').click();"
              "document.getElementById('enviar').click(); true");
  }
  void TearDown() override {
    QuitarEnlaces();
    LocalPOS.iCantidadDeMesas = 0;
    LecturaAPIPrueba::TearDown();
  }
};

TEST_F(PedidosWeb, ElMozoEnviaLaMesaTresYQuedaOcupada) {
  NavegadorPrueba n;
  ASSERT_NO_FATAL_FAILURE(EnviarMesaTres(n));
  // Back on the floor, table 3 occupied.
  ASSERT_TRUE(n.EsperarQue("document.querySelector('.mesa[data-mesa=\"3\"].ocupada')", std::chrono::seconds(20)))
      << n.Evaluar("document.getElementById('estado').textContent") << "\n"
      << CuerpoGET("/api/mesas-websocket") << "\n"
      << ObtenerValorTabla("count(*)", "Pedidos", "1=1");
  EXPECT_EQ(ObtenerValorTabla("count(*)", "PedidosItems",
                              "idPedido = (SELECT id FROM Pedidos WHERE iMesa = 3) AND DeletedOn IS NULL"),
            "2");
}

TEST_F(PedidosWeb, LaMesaTresEnviadaPorElMozoSeCobraEnEfectivoConSuPareja) {
  CrearTabla<TVentas>();
  CrearTabla<TMovcaja>();
  Sql("CREATE TABLE IF NOT EXISTS Cajas (id TEXT(36), idPV INTEGER, fInicio TEXT(24), fCierre TEXT(24));"
      "CREATE TABLE IF NOT EXISTS TiposMovCaja (id TEXT(36), sTipoMovCaja TEXT(50), iTipo INTEGER);"
      // The sale and payment conditions and the recipes the checkout's writer reads.
      "CREATE TABLE IF NOT EXISTS TiposCondVenta (id TEXT(36), sCondVenta TEXT(3), bContado TEXT(1));"
      "CREATE TABLE IF NOT EXISTS TiposCondPago (id TEXT(36), sCondPago TEXT(3), sDescripcion TEXT(50), iTipo INTEGER);"
      "CREATE TABLE IF NOT EXISTS Productosextendido (id TEXT(36), idProductoExtendido TEXT(36), idProducto TEXT(36), "
      "sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
      "INSERT INTO Cajas VALUES ('caja', " + std::to_string(LocalPOS.IdPVActual) + ", '2026-01-01T08:00:00', NULL);"
      "INSERT INTO TiposMovCaja VALUES ('1', 'Venta Contado', 1);"
      "INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sCondicionIVA, bActivo) "
      "VALUES ('K1', 'E', '1', 'Consumidor Final', 'Consumidor Final', 'T')");
  NavegadorPrueba n;
  ASSERT_NO_FATAL_FAILURE(EnviarMesaTres(n));
  ASSERT_TRUE(n.EsperarQue("document.querySelector('.mesa[data-mesa=\"3\"].ocupada')", std::chrono::seconds(20)));
  const std::string total = ObtenerValorTabla("SUM(rTotal)", "PedidosItems", "1=1");
  ASSERT_FALSE(total.empty());

  // The waiter app charges the table with one cash payment of its total.
  ordered_json j;
  j["mesa"] = 3;
  j["total"] = std::stod(total);
  j["param_idvendedor"] = "V1";
  j["param_codigo"] = "1234";
  j["pagos_detalle"] = ordered_json::array({{{"metodo", "efectivo"}, {"monto", std::stod(total)}}});
  std::string respuesta;
  std::atomic<bool> listo{false};
  std::thread t([&] {
    TClienteHttp c;
    c.EstablecerCabecera("Content-Type", "application/json");
    c.Post("http://127.0.0.1:" + std::to_string(puerto_) + "/api/cobrar-mesa", JsonATexto(j));
    respuesta = c.Cuerpo();
    listo = true;
  });
  while (!listo) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
  EXPECT_NE(respuesta.find("\"ok\":true"), std::string::npos) << respuesta;
  EXPECT_EQ(ObtenerValorTabla("count(*)", "VentasItems", "1=1"), "2");
  EXPECT_EQ(ObtenerValorTabla("sCondPago || '|' || CAST(rImporte AS INTEGER)", "MovCaja", "1=1"), "EFECTIVO|" + total);
  EXPECT_EQ(ObtenerValorTabla("count(*)", "Pedidos", "iMesa = 3"), "0");
  // Table 3 is free for every client again.
  EXPECT_EQ(CuerpoGET("/api/mesas-websocket").find("\"imesa\":3"), std::string::npos)
      << CuerpoGET("/api/mesas-websocket");
}

}  // namespace
