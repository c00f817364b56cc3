// The order list and the riders: which orders show, the web notices and the
// question before invoicing, the quantity summary, the next rider code, the
// distance text and the messaging link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include "PedidosPrueba.h"
#include "checkout/uComprobanteLocal.h"
#include "core/uFormatosFecha.h"
#include "orders/screens/uPedidos.h"
#include "orders/uListaPedidos.h"
#include "orders/uRepartidores.h"
#include "support/AplicacionPrueba.h"

namespace {

// The order list reaches the user, the web shop and the invoicing screen through the callbacks of
// TInterfazTablero, which are replaced here by ones that append to hechos. A test can therefore
// compare both what was done and in which order, while respuesta decides the answer to each
// question. Orders are written straight into the database and then read through the list's query,
// its form or its actions. The rider tests need none of this and call their functions directly.
class ListaPedidosTest : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    Sql("CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, sRazonSocial TEXT, sDomicilio TEXT, "
        "sTelefono TEXT, bActivo TEXT, DeletedOn TEXT);"
        "INSERT INTO Clientes VALUES ('cli-0', '0', 'Consumidor Final', 'Calle 0', '000', 'T', NULL);"
        "CREATE TABLE Vendedores (id TEXT, sCodVendedor TEXT, sApellido TEXT, sNombre TEXT);");
    ui.Informar = [this](const std::string&, const std::string& x) { hechos.push_back("info:" + x); };
    ui.Confirmar = [this](const std::string& t, const std::string& x) {
      hechos.push_back("pregunta:" + x);
      return respuesta;
    };
    ui.Facturar = [this](const std::string& id) { hechos.push_back("facturar:" + id); };
    // Reports success and fills in the message, whose OK must reappear at the end of the notice
    // shown to the user.
    ui.Notificar = [this](const std::string& id, int e, std::string& m) {
      hechos.push_back("aviso:" + id + "=" + std::to_string(e));
      m = "OK";
      return true;
    };
  }
  // The extra column names and their values are two parallel lists and must keep the same order.
  // The load date is the current time, so the date limits of the list do not hide the order.
  void Orden(const std::string& id, int mesa, int tipo, int estado, int origen) {
    Pedido(id, mesa, tipo, estado, ", iOrigen, idCliente, sNombre, fCarga",
           ", " + std::to_string(origen) + ", 'cli-0', 'Ana', '" + FechaAISO(Now()) + "'");
  }
  TInterfazTablero ui;
  std::vector<std::string> hechos;
  bool respuesta = true;
};

TEST_F(ListaPedidosTest, SoloLosPedidosPendientesDeMostradorYWeb) {
  Orden("mostrador", 0, 0, 0, 0);
  Orden("web", 0, 0, 1, 2);
  // Each of these differs from the two visible orders in its kind or its state alone, so each one
  // tests a single exclusion.
  for (auto [id, tipo, estado] : {std::tuple{"delivery", 2, 0}, {"facturado", 3, 1}, {"cierre", 5, 0},
                                  {"rechazado", 0, -1}, {"finalizado", 0, 10}})
    Orden(id, 0, tipo, estado, 2);
  Orden("mesa", 4, 1, 4, 0);
  TParametrosSQL p;
  const auto filas = LeerFilasComprobante("Pedidos", SentenciaListaPedidos(1, "", "", "", Now(), p), p);
  std::vector<std::string> ids;
  for (const auto& f : filas) ids.emplace_back(f[0].texto());
  // Sorted because only the set of visible orders is checked, not the order of the query.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"mostrador", "web"}));
}

// Web shops and the sync store orders too: a web order whose state, or an
// order whose origin, no int holds enables no button (the low 32 bits of
// 4294967296 are state 0, of 4294967298 origin 2, a web order).
TEST_F(ListaPedidosTest, UnNumeroFueraDeRangoNoHabilitaLosBotones) {
  AplicacionPrueba<QApplication> app;
  struct Caso {
    const char* cambio;
    bool aceptar, borrar;
  };
  // Accept and reject need a web order in state 0; delete and invoice are enabled for the local
  // order in state 1. The other rows hold a number outside the int range in one of the two columns
  // and must enable none of the four.
  const Caso casos[] = {
      {"iEstado = 0", true, false},
      {"iEstado = 4294967296", false, false},
      {"iEstado = 1e300", false, false},
      {"iOrigen = 4294967298", false, false},
      {"iOrigen = -1e20, iEstado = 1", false, false},
      {"iOrigen = 0, iEstado = 1", false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cambio);
    Sql("DELETE FROM Pedidos");
    Orden("w", 0, 0, 0, 2);
    // Orden takes ints, so the oversized values can only be put in afterwards by SQL.
    Sql(std::string("UPDATE Pedidos SET ") + c.cambio);
    TfrmPedidos lista(ui, {});
    lista.cbPedidoDesde->setCurrentIndex(1);
    lista.RefrescarPedidos();
    // The order must still be listed, since disabled buttons on an empty list would prove nothing.
    ASSERT_EQ(lista.sqlqyPedidos.RecordCount(), 1);
    EXPECT_EQ(lista.btnAceptar->isEnabled(), c.aceptar);
    EXPECT_EQ(lista.btnRechazar->isEnabled(), c.aceptar);
    EXPECT_EQ(lista.btnBorrar->isEnabled(), c.borrar);
    EXPECT_EQ(lista.btnFacturar->isEnabled(), c.borrar);
  }
}

TEST_F(ListaPedidosTest, AvisosYFacturacionDeUnPedidoWeb) {
  Orden("w", 0, 0, 1, 2);
  TListaPedidos l(ui);
  l.AvisoDeRetiro("w", "Ana");
  EXPECT_EQ(hechos, (std::vector<std::string>{
                        "aviso:w=2", "info:Notificado por mail al cliente Ana que el pedido está LISTO. Estado del "
                                     "envío: OK"}));
  hechos.clear();
  respuesta = false;
  // Answering no stops everything: the question is the only event, with no notice sent and nothing
  // invoiced.
  EXPECT_FALSE(l.Facturar("w", "Ana"));
  EXPECT_EQ(hechos, (std::vector<std::string>{"pregunta:El pedido debe marcarse listo para entregar, antes de "
                                              "facturarlo. ¿Está listo para entregarse?"}));
  hechos.clear();
  respuesta = true;
  EXPECT_TRUE(l.Facturar("w", "Ana"));
  // After a yes the events are question, notice of state 2, information to the user and invoicing.
  // Invoicing comes last, so the order is already marked ready by then.
  ASSERT_EQ(hechos.size(), 4u);
  EXPECT_EQ(hechos[1], "aviso:w=2");
  EXPECT_EQ(hechos[3], "facturar:w");
  // A local order is loaded without a question.
  Orden("m", 0, 0, 1, 0);
  hechos.clear();
  l.Facturar("m", "Ana");
  EXPECT_EQ(hechos, (std::vector<std::string>{"facturar:m"}));
}

// The same product in two orders becomes one entry, 1 + 2.5 = 3.5, printed with two decimals.
TEST_F(ListaPedidosTest, ResumenDeCantidades) {
  Orden("a", 0, 0, 0, 0);
  Orden("b", 0, 0, 0, 0);
  Item("a1", "a", 1, "mila", 1, 10);
  Item("b1", "b", 1, "mila", 2.5, 10);
  const auto r = ResumenCantidades({"a", "b"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(TextoNodoResumen(r[0].first, r[0].second), "Nombre del pedido | 3.50");
}

TEST_F(ListaPedidosTest, Repartidores) {
  Sql("CREATE TABLE Delivery (id TEXT, sCodDelivery TEXT);");
  EXPECT_EQ(SiguienteCodigoDelivery(), 1);
  // The codes are stored as text, where '2' sorts after '10'. Taking the highest as text would
  // give 3; compared as numbers the next one is 11.
  Sql("INSERT INTO Delivery VALUES ('a', '1'), ('b', '2'), ('c', '10')");
  EXPECT_EQ(SiguienteCodigoDelivery(), 11);
  struct Caso {
    std::optional<double> d;
    double limite;
    const char* texto;
  };
  // No value means that no distance was recorded, while -1 marks a buyer who could not be located.
  // The limit itself counts as inside: 3.0 against 3 is accepted and 3.5 is not.
  const Caso casos[] = {
      {std::nullopt, 3, "No registrada."},
      {-1.0, 3, "No pudimos obtener la ubicación del comprador y saber si se encuentra dentro del area de cobertura."},
      {3.5, 3,
       "3.50 KM. Fuera del límite (3.00 KM). Se calcula por GPS, seria bueno confirmar telefónicamente con el cliente."},
      {3.0, 3, "3.00 KM. Dentro del límite (3.00 KM). Se calcula por GPS."},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextoDistanciaDelivery(c.d, c.limite), c.texto);
  Sql("CREATE TABLE Sucursales (id INTEGER, iCuadrasAlcanceDelivery INTEGER); INSERT INTO Sucursales VALUES (7, 30)");
  const int32_t antes = LocalPOS.IdSucursalActual.Get();
  LocalPOS.IdSucursalActual = 7;
  OlvidarEstructurasLocales();
  // The branch stores its reach in blocks, and 30 of them make 3 km, so ten blocks count as one
  // kilometre.
  EXPECT_DOUBLE_EQ(LimiteKmDelivery(), 3.0);
  LocalPOS.IdSucursalActual = antes;
  // The plus sign has to be encoded as %2B, since a bare one in a query string is commonly read as
  // a space; the spaces become %20.
  EXPECT_EQ(LinkMensajeria("https://mensajes.example/", "+54 9 11 5555"),
            "https://mensajes.example/send/?phone=%2B54%209%2011%205555&text&app_absent=0");
}

}  // namespace
