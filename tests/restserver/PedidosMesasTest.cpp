// The table order routes over the server: the whole table saved again as
// one order, the refusals that change nothing, the printed quantities that
// travel with the lines, the close, and the main-thread calls in order.
#include <gtest/gtest.h>

#include <thread>

#include "restserver/PedidosServidorPrueba.h"
#include "support/OtraEstacionPrueba.h"

namespace {

// Follows a waiter's save from the posted body to the stored table, the reply and the calls to the
// window. A save sends the whole table and replaces its stored order by a new one, so the tests
// check what is carried over, what is refused and that a refusal leaves the former order complete.
// Sobre builds the body and Guardar posts it; Llamadas() then gives the calls in order and empties
// the list. The last part covers the orders lock and numbers too large for their column.
class PedidosMesas : public PedidosServidorPrueba {
 protected:
  struct L {
    std::string id, producto;
    double cantidad;
  };
  // Lines are numbered from 1 in the order given. An empty line id stands for a line the waiter
  // has just added, and the table number is sent as a text.
  static ordered_json Sobre(int mesa, const std::string& id, const std::vector<L>& lineas) {
    ordered_json j;
    j["param_codigo"] = "1234";
    j["param_idvendedor"] = "V1";
    j["pedido"] = {{"id", id}, {"imesa", std::to_string(mesa)}, {"itipo", 1}, {"iestado", 4}, {"rtotbruto", 150}};
    j["items"] = ordered_json::array();
    int n = 0;
    for (const L& l : lineas)
      j["items"].push_back({{"id", l.id},
                            {"idpedido", id},
                            {"idnumlinea", ++n},
                            {"idproducto", l.producto},
                            {"snombre", l.producto},
                            {"rcantidad", l.cantidad},
                            {"fcarga", "2026-01-01T10:00:00.000Z"}});
    return j;
  }
  TRespuestaCurl Guardar(const ordered_json& j) { return Post("pedidosmesas", JsonATexto(j)); }
};

// The calls that follow each save at a table, accepted or refused. An accepted one adds the reload
// and the print after them.
const std::vector<std::string> kLlamadasMesa = {"RefrescarMesas", "RefrescarMesasConPedidos", "Broadcast:uhttp",
                                                "NotificarCambioPedidos"};

TEST_F(PedidosMesas, LaMesaSeGuardaEnteraOtraVezYSoloLoNuevoQuedaSinImprimir) {
  ordered_json j = Sobre(12, "ped-1", {{"lin-1", "mila", 1}});
  // A body never sets the station's own columns of the order.
  j["pedido"]["iorigen"] = 5;
  j["pedido"]["idempresa"] = "OTRA";
  j["pedido"]["DeletedOn"] = "2020-01-01";
  j["pedido"]["insertedon"] = "x";
  j["pedido"]["UpdatedOn"] = "y";
  j["pedido"]["sObservacion"] = "sin sal";
  j["pedido"]["foo"] = 1;
  TRespuestaCurl r = Guardar(j);
  ASSERT_EQ(r.Estado, 200) << r.Cuerpo;
  EXPECT_EQ(r.Json()["pedido"]["id"], "ped-1") << r.Cuerpo;
  // The origin, company and dates sent in the body are ignored. The note is stored although its
  // name is in mixed case, and the unknown "foo" does not make the save fail.
  EXPECT_EQ(Valor("SELECT iOrigen || '|' || idEmpresa || '|' || idCliente || '|' || sObservacion || '|' || "
                  "ifnull(DeletedOn, 'nulo') || '|' || (InsertedOn <> 'x') || '|' || ifnull(UpdatedOn, 'nulo') "
                  "FROM Pedidos WHERE iMesa = 12"),
            "1.0|E1|cli-gen|sin sal|nulo|1|nulo");
  std::vector<std::string> esperadas = kLlamadasMesa;
  esperadas.insert(esperadas.end(), {"RecargarMesa:12", "Imprimir:12"});
  EXPECT_EQ(Llamadas(), esperadas);
  // The kitchen printed the first line.
  Sql("UPDATE PedidosItems SET iCantidadImpreso = 1");

  r = Guardar(Sobre(12, "ped-1", {{"lin-1", "mila", 1}, {"", "papa", 2}}));
  ASSERT_EQ(r.Estado, 200);
  const std::string nuevo = r.Json()["pedido"]["id"];
  // Each save gives the order a new id, so a client has to take the id from the reply and not keep
  // its own.
  EXPECT_NE(nuevo, "ped-1");
  EXPECT_EQ(r.Json()["items"][0]["icantidadimpreso"], 1.0) << r.Cuerpo;
  EXPECT_EQ(Contar("Pedidos"), 1);
  EXPECT_EQ(Valor("SELECT id FROM Pedidos WHERE iMesa = 12"), nuevo);
  EXPECT_EQ(Contar("PedidosItems", "idPedido = 'ped-1'"), 0);
  EXPECT_EQ(Contar("PedidosItems", "idPedido = '" + nuevo + "'"), 2);
  // The resent line has a new id and keeps what was printed; only the new
  // line is still due in the kitchen.
  EXPECT_EQ(Contar("PedidosItems", "id = 'lin-1'"), 0);
  EXPECT_EQ(Valor("SELECT iCantidadImpreso FROM PedidosItems WHERE idProducto = 'mila'"), "1.0");
  // Mila has 1 ordered and 1 printed, so nothing is due; papa has 2 ordered and none printed.
  // Losing the printed count would send the first dish to the kitchen again.
  EXPECT_EQ(Contar("PedidosItems", "rCantidad > ifnull(iCantidadImpreso, 0)"), 1);
  EXPECT_EQ(Valor("SELECT idProducto FROM PedidosItems WHERE rCantidad > ifnull(iCantidadImpreso, 0)"), "papa");
}

TEST_F(PedidosMesas, LasNegativasNoCambianNada) {
  ASSERT_EQ(Guardar(Sobre(7, "ped-7", {{"a", "mila", 2}, {"b", "papa", 1}, {"c", "mila", 1}})).Estado, 200);
  Llamadas();
  struct Caso {
    std::vector<L> lineas;
    bool modificada;
    int mesa;
    std::string respuesta;
  };
  // The stored order has three lines, with 2 of the first. Unmodified, a body may neither lower
  // that 2 to 1 nor leave out line b; marked as modified, it still may not have 2 lines against 3.
  // Table 9 has no order, which is read as already charged.
  const std::vector<Caso> casos = {
      {{{"a", "mila", 1}, {"b", "papa", 1}, {"c", "mila", 1}}, false, 7,
       R"({"error": "Cantidad menor de un producto que en el pedido original."})"},
      {{{"a", "mila", 2}, {"c", "mila", 1}}, false, 7, R"({"error": "Faltante de items del pedido original."})"},
      {{{"a", "mila", 2}, {"b", "papa", 1}}, true, 7,
       R"({"error": "Cantidad de items menor a la del pedido original."})"},
      {{{"x", "mila", 1}}, true, 9, R"({"error": "La mesa ya fue cobrada."})"},
  };
  for (const Caso& c : casos) {
    ordered_json j = Sobre(c.mesa, "ped-7", c.lineas);
    j["modificada"] = c.modificada;
    const TRespuestaCurl r = Guardar(j);
    // This route reports its refusals in the body under status 200, so the status alone does not
    // tell whether the table was saved.
    EXPECT_EQ(r.Estado, 200);
    EXPECT_EQ(r.Cuerpo, c.respuesta);
    EXPECT_EQ(Contar("Pedidos"), 1) << c.respuesta;
    EXPECT_EQ(Valor("SELECT id FROM Pedidos"), "ped-7");
    EXPECT_EQ(Contar("PedidosItems", "idPedido = 'ped-7'"), 3);
    // The refresh calls run after a refusal too.
    const auto llamadas = Llamadas();
    ASSERT_GE(llamadas.size(), 4u);
    // Only the first four calls are compared; whatever follows them is left open.
    EXPECT_EQ(std::vector<std::string>(llamadas.begin(), llamadas.begin() + 4), kLlamadasMesa);
  }
}

// Another station changes the table's order after the waiter's save read
// the stored lines and before it writes: the save, which replaces every
// line of that order, is refused, and the other station's change stays.
TEST_F(PedidosMesas, UnCambioDeOtraEstacionMientrasSeGuardaNoSePierde) {
  struct Caso {
    std::string nombre, cambio, queda;
  };
  // Each change is one that the save would wipe out, as its lines were read before: a new line, a
  // larger quantity, a printed count. queda is the condition that finds the change afterwards.
  const Caso casos[] = {
      {"una línea nueva",
       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad) "
       "VALUES ('de-la-otra', 'ped-7', 'E1', 9, 'papa', 'papa', 3)",
       "idProducto = 'papa' AND rCantidad = 3"},
      {"más cantidad de una línea", "UPDATE PedidosItems SET rCantidad = 5 WHERE id = 'a'",
       "idProducto = 'mila' AND rCantidad = 5"},
      {"la cocina imprimió una línea", "UPDATE PedidosItems SET iCantidadImpreso = 2 WHERE id = 'a'",
       "idProducto = 'mila' AND iCantidadImpreso = 2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM Pedidosstock");
    ASSERT_EQ(Guardar(Sobre(7, "ped-7", {{"a", "mila", 2}})).Estado, 200);
    // The change is tied to the save's query for the order's table, so it lands after the stored
    // lines were read.
    OtraEstacionEscribe estacion("SELECT iMesa FROM Pedidos WHERE id", [&] { Sql(c.cambio); });
    const TRespuestaCurl r = Guardar(Sobre(7, "ped-7", {{"a", "mila", 2}, {"", "vari", 1}}));
    ASSERT_TRUE(estacion.Hecho());
    EXPECT_EQ(r.Cuerpo, R"({"error": "El pedido de la mesa cambió mientras se guardaba. Vuelva a intentarlo."})");
    EXPECT_EQ(Contar("PedidosItems", c.queda), 1);
    // The order keeps its old id, which shows that the replacement did not take place.
    EXPECT_EQ(Valor("SELECT group_concat(id) FROM Pedidos"), "ped-7");
  }
}

TEST_F(PedidosMesas, UnOpcionalSinIdNoGuardaNadaYLaMesaAnteriorQueda) {
  ASSERT_EQ(Guardar(Sobre(3, "ped-3", {{"a", "mila", 1}})).Estado, 200);
  ordered_json j = Sobre(3, "ped-3", {{"a", "mila", 1}, {"b", "papa", 1}});
  // The add-on hangs on the second line and has no id, so the failure comes when a good part of
  // the new order is already prepared.
  j["items"][1]["opcionales"] = ordered_json::array({{{"idproducto", "salsa"}, {"rcantidad", 1}}});
  const TRespuestaCurl r = Guardar(j);
  EXPECT_EQ(r.Json()["error"].get<std::string>().rfind("No se puede Agregar PedidosStock: ", 0), 0u) << r.Cuerpo;
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM Pedidos"), "ped-3");
  // The old order still has its single line; neither of the two new ones was kept.
  EXPECT_EQ(Contar("PedidosItems"), 1);
  EXPECT_EQ(Contar("Pedidosstock"), 0);

  // With its id the add-on is stored under the new order.
  j["items"][1]["opcionales"][0]["id"] = "op-1";
  const TRespuestaCurl bien = Guardar(j);
  const std::string nuevo = bien.Json()["pedido"]["id"];
  // The add-on follows the order's new id, not the "ped-3" that was sent.
  EXPECT_EQ(Valor("SELECT idPedido FROM Pedidosstock WHERE id = 'op-1'"), nuevo);
}

TEST_F(PedidosMesas, CerrarMesaYPedidoDeMostradorLlamanALaVentana) {
  ordered_json j = Sobre(5, "ped-5", {{"a", "mila", 1}});
  j["cerrar_mesa"] = true;
  ASSERT_EQ(Guardar(j).Estado, 200);
  // Closing overrides the state 4 sent in the body with 7.
  EXPECT_EQ(Valor("SELECT iEstado FROM Pedidos WHERE iMesa = 5"), "7.0");
  std::vector<std::string> esperadas = kLlamadasMesa;
  // The close comes after the print, so the kitchen has the last lines before the bill is
  // prepared.
  esperadas.insert(esperadas.end(), {"RecargarMesa:5", "Imprimir:5", "CerrarMesaPrecuenta:5"});
  EXPECT_EQ(Llamadas(), esperadas);

  ASSERT_EQ(Guardar(Sobre(0, "mostrador-1", {{"a", "papa", 1}})).Estado, 200);
  esperadas = kLlamadasMesa;
  // Table 0 is the counter: its order is also announced as new, which a table's save does not do.
  esperadas.insert(esperadas.end(), {"RecargarMesa:0", "Imprimir:0", "AvisoNuevoPedido"});
  EXPECT_EQ(Llamadas(), esperadas);
  EXPECT_EQ(Contar("Pedidos", "iMesa = 0"), 1);

  // Table 8 has no order here and the window is called all the same. The route only passes the
  // table on, and this call replies with the text "false" under "error".
  const TRespuestaCurl r = Post("cerrar-mesa", R"({"mesa": 8})");
  EXPECT_EQ(r.Cuerpo, R"({"error": "false"})");
  EXPECT_EQ(Llamadas(), std::vector<std::string>{"CerrarMesaPrecuenta:8"});
}

TEST_F(PedidosMesas, UnCuerpoMalFormadoResponde) {
  // Each body fails at a later step: the parsing, the table number, and the missing order. Only a
  // part of the message is compared.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"no es json", "JSON inválido"},
      {R"({"pedido": {"id": "x", "imesa": "doce"}, "items": []})", "Número de mesa inválido"},
      {R"({"items": []})", "pedido"},
  };
  for (const auto& [cuerpo, error] : casos) {
    const TRespuestaCurl r = Post("pedidosmesas", cuerpo);
    EXPECT_EQ(r.Estado, 200);
    EXPECT_NE(r.Json()["error"].get<std::string>().find(error), std::string::npos) << r.Cuerpo;
  }
  // An order with an empty id is refused even when its table number is good.
  EXPECT_EQ(Post("pedidosmesas", R"({"pedido": {"id": "", "imesa": "2"}, "items": []})").Cuerpo,
            R"({"error": "no se puede actualizar el registro local"})");
  EXPECT_EQ(Contar("Pedidos"), 0);
}

// The main thread may itself be waiting for the orders lock, so a worker that held it while
// waiting for the main thread would block both. The call therefore throws at once while the guard
// holds the lock, and the same call runs after Liberar().
TEST(BloqueoPedidosHTTP, NingunaLlamadaAlHiloPrincipalConElBloqueoTomado) {
  bool rechazada = false, corrida = false;
  std::thread t([&] {
    TBloqueoPedidosHTTP b;
    try {
      SincronizarEnPrincipal([&] { corrida = true; });
    } catch (const std::exception&) {
      rechazada = true;
    }
    b.Liberar();
    SincronizarEnPrincipal([&] { corrida = true; });
  });
  t.join();
  EXPECT_TRUE(rechazada);
  EXPECT_TRUE(corrida);
}

// A number no whole-number column holds is not stored as some other
// number: the table save keeps the column empty, the row upload, which
// refuses a number it cannot read, refuses it.
TEST_F(PedidosMesas, UnEnteroQueNoCabeEnLaColumnaNoSeGuardaComoOtro) {
  // Both values lie outside 64 bits, whose range ends near 9.22e18 on either side.
  struct Caso {
    const char* nombre;
    double itag;
  } casos[] = {{"enorme", 1e30}, {"negativo", -1e19}};
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ++n;
    // The counter gives each case its own table, order and line ids, so the second save does not
    // replace the first.
    ordered_json j = Sobre(n, "ped-" + std::to_string(n), {{"lin-" + std::to_string(n), "mila", 1}});
    j["items"][0]["itag"] = c.itag;
    ASSERT_EQ(Guardar(j).Estado, 200);
    // The line is stored without its tag, and the save succeeds: one unreadable number does not
    // cost the waiter the table.
    EXPECT_EQ(Valor("SELECT ifnull(iTag, 'nulo') FROM PedidosItems WHERE id = 'lin-" + std::to_string(n) + "'"),
              "nulo");

    // The same number sent as a single row, hung on the order just saved so that nothing else in
    // it is a reason to refuse.
    ordered_json fila = {{"param_codigo", "1234"},
                         {"param_idvendedor", "V1"},
                         {"id", "sub-" + std::to_string(n)},
                         {"idpedido", "ped-" + std::to_string(n)},
                         {"idempresa", "E1"},
                         {"idnumlinea", 2},
                         {"itag", c.itag}};
    const TRespuestaCurl r = Post("pedidositems", JsonATexto(fila));
    EXPECT_EQ(r.Cuerpo, "");  // the route's answer to a row it cannot read
    EXPECT_EQ(Contar("PedidosItems", "id = 'sub-" + std::to_string(n) + "'"), 0);
  }
}

}  // namespace
