// A counter order of 30 lines whose save is killed (SIGKILL) at several
// points of its one transaction: after a restart the database holds the
// whole order or none of it, never a header without its lines.
#include <string>

#include "orders/PedidosPrueba.h"
#include "support/ProcesoHijo.h"

namespace {

class PedidoInterrumpido : public PedidosPrueba {
 protected:
  // What the database holds: orders / lines.
  std::string Guardado() { return Valor("SELECT (SELECT count(*) FROM Pedidos) || '/' || (SELECT count(*) FROM PedidosItems)"); }
};

TEST_F(PedidoInterrumpido, UnaMuerteEnMedioDejaTodoONada) {
  LiberarConexionGlobal();
  for (const char* marca : {"SENTENCIA 1\n", "SENTENCIA 16\n", "SENTENCIA 31\n"}) {
    ProcesoHijo hijo("pedido_interrumpido", {ruta_, "30"});
    ASSERT_TRUE(hijo.LeerHasta(marca)) << hijo.Salida();
    ASSERT_TRUE(hijo.Matar());
    EXPECT_EQ(Guardado(), "0/0") << marca;
    EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
  }
  // Left to finish: the whole order.
  ProcesoHijo hijo("pedido_interrumpido", {ruta_, "30"});
  ASSERT_TRUE(hijo.LeerHasta("FIN 1\n")) << hijo.Salida();
  ASSERT_TRUE(hijo.Matar());
  EXPECT_EQ(Guardado(), "1/30");
  EXPECT_EQ(Valor("SELECT count(*) FROM PedidosItems WHERE idPedido = (SELECT id FROM Pedidos)"), "30");
}

}  // namespace
