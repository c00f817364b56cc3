// Many waiters saving their tables at once while the main window writes its
// own table and takes the orders lock inside the synchronised calls; and a
// save killed half-way through its transaction.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/globales.h"
#include "data/uEjecutarQuery.h"
#include "restserver/PedidosServidorPrueba.h"
#include "support/ProcesoHijo.h"

namespace {

// Runs two dangers to a table's order against the real server and database file: many saves at the
// same moment, and a process that dies inside one. In the first test twenty threads post over HTTP
// while the test's own thread plays the window, writing under BloqueoPedidos and then processing
// events. The second test starts a child process, waits for a mark in its output, kills it and
// reads what the database kept. Both check that a table ends with one complete order.
class ConcurrenciaPedidosMesas : public PedidosServidorPrueba {
 protected:
  // The body grows with vuelta and repeats the earlier line ids: round 3 of table 7 sends l7-1,
  // l7-2 and l7-3.
  static std::string Sobre(int mesa, int vuelta) {
    ordered_json j;
    j["pedido"] = {{"id", "m" + std::to_string(mesa)}, {"imesa", std::to_string(mesa)}, {"iestado", 4}};
    j["items"] = ordered_json::array();
    for (int i = 1; i <= vuelta; ++i)
      j["items"].push_back({{"id", "l" + std::to_string(mesa) + "-" + std::to_string(i)},
                            {"idnumlinea", i},
                            {"idproducto", "mila"},
                            {"rcantidad", 1}});
    return JsonATexto(j);
  }
};

TEST_F(ConcurrenciaPedidosMesas, VeinteMozosYLaVentanaSinBloqueoYUnPedidoPorMesa) {
  // The window's reload of a table takes the orders lock, as its loader does.
  EnlacesServidor.RecargarMesa = [](int mesa) {
    TGuardaBloqueo l(BloqueoPedidos);
    std::string e;
    EjecutarQuery("Pedidos", "UPDATE Pedidos SET sObservacion = 'visto' WHERE iMesa = ?",
                  {TParametroSQL(1, TValor::Entero(mesa))}, e);
  };
  const int vueltas = 3;
  std::atomic<int> terminados{0}, fallidos{0};
  std::vector<std::thread> mozos;
  for (int mesa = 1; mesa <= 20; ++mesa)
    mozos.emplace_back([&, mesa] {
      TClienteHttp c;
      c.EstablecerCabecera("Content-Type", "application/json");
      c.EstablecerCabecera("Authorization", "Bearer " + token_);
      for (int v = 1; v <= vueltas; ++v) {
        try {
          c.Post("http://127.0.0.1:" + std::to_string(puerto_) + "/api/pedidosmesas", Sobre(mesa, v));
          if (c.Estado() != 200 || c.Cuerpo().find("\"error\"") != std::string::npos) ++fallidos;
        } catch (const std::exception&) {
          ++fallidos;
        }
      }
      ++terminados;
    });
  // Meanwhile the window saves table 21 over and over.
  int guardadas = 0;
  // The loop must keep running until the twentieth waiter has ended, since the calls their saves
  // make to the main thread are served by processEvents below. The lock's scope closes before
  // that, because RecargarMesa takes the same lock.
  while (terminados.load() < 20) {
    {
      TGuardaBloqueo l(BloqueoPedidos);
      std::string e;
      const std::string id = "v" + std::to_string(++guardadas);
      EXPECT_TRUE(EjecutarQuery("Pedidos",
                                "DELETE FROM Pedidos WHERE iMesa = 21; INSERT INTO Pedidos (id, idEmpresa, iMesa) "
                                "VALUES ('" + id + "', 'E1', 21)",
                                e))
          << e;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  for (auto& t : mozos) t.join();
  EXPECT_EQ(fallidos.load(), 0);
  EXPECT_GT(guardadas, 0);
  for (int mesa = 1; mesa <= 21; ++mesa) EXPECT_EQ(Contar("Pedidos", "iMesa = " + std::to_string(mesa)), 1) << mesa;
  // Each save replaces the table's lines, so round 3 leaves 3 per table and 60 in all; saves that
  // added up would leave 1 + 2 + 3 = 6 per table.
  EXPECT_EQ(Contar("PedidosItems"), 20 * vueltas);
  EXPECT_EQ(Contar("PedidosItems", "idPedido NOT IN (SELECT id FROM Pedidos)"), 0);
}

TEST_F(ConcurrenciaPedidosMesas, UnaMuerteEnMedioDejaElPedidoViejoOElNuevo) {
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa) VALUES ('viejo', 'E1', 6);"
      "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES "
      "('v1', 'viejo', 'E1', 1, 'prod-1', 1), ('v2', 'viejo', 'E1', 2, 'prod-2', 1), "
      "('v3', 'viejo', 'E1', 3, 'prod-3', 1);");
  const auto guardado = [this] {
    return Valor("SELECT group_concat(id) || '/' || (SELECT count(*) FROM PedidosItems) FROM Pedidos WHERE iMesa = 6");
  };
  LiberarConexionGlobal();
  // Three deletes, the order, ten lines.
  for (const char* marca : {"SENTENCIA 1\n", "SENTENCIA 3\n", "SENTENCIA 4\n", "SENTENCIA 9\n", "SENTENCIA 14\n"}) {
    // The save is 3 + 1 + 10 = 14 statements, so the last mark still falls before the commit. The
    // line break in each mark keeps "SENTENCIA 1" from matching "SENTENCIA 14".
    ProcesoHijo hijo("pedido_mesa_interrumpido", {ruta_, "6", "10"});
    ASSERT_TRUE(hijo.LeerHasta(marca)) << hijo.Salida();
    ASSERT_TRUE(hijo.Matar());
    // One order and its three lines read as "viejo/3"; a half-written save would change the id or
    // the count.
    EXPECT_EQ(guardado(), "viejo/3") << marca;
    EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
  }
  ProcesoHijo hijo("pedido_mesa_interrumpido", {ruta_, "6", "10"});
  // Here the kill comes after the save has ended, so the new order must survive it.
  ASSERT_TRUE(hijo.LeerHasta("FIN 200\n")) << hijo.Salida();
  ASSERT_TRUE(hijo.Matar());
  EXPECT_EQ(guardado(), "nuevo/10");
}

}  // namespace
