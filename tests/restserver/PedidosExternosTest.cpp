// The kitchen, outside-order, upload and table-state routes over the server.
#include <gtest/gtest.h>

#include "orders/uQRMesas.h"
#include "restserver/PedidosServidorPrueba.h"
#include "restserver/uhttp.h"
#include "support/OtraEstacionPrueba.h"

namespace {

// Drives the routes that bring orders in from outside the main window: kitchen tickets and states,
// guests' rounds, orders with a pairing code, single-row uploads and the floor's state. Each test
// posts a body, then compares three things: the reply, the rows stored and the calls made to the
// window. Llamadas() hands over the calls noted since it was last asked, so tests call it after
// their setup to start from an empty list. Refusals are checked for leaving the stored rows as
// they were.
class PedidosExternos : public PedidosServidorPrueba {
 protected:
  // One line with one add-on. The add-on carries no quantity and the order an iorigen of 3, so
  // that the tests can see what the route puts in their place.
  std::string Comanda(const std::string& id, const std::string& nota) {
    ordered_json j;
    j["pedido"] = {{"id", id}, {"imesa", 4}, {"sobservacion", nota}, {"iorigen", 3}};
    j["items"] = ordered_json::array(
        {{{"id", "k1"}, {"idnumlinea", 1}, {"idproducto", "mila"}, {"rcantidad", 1},
          {"opcionales", ordered_json::array({{{"idproducto", "salsa"}}})}}});
    j["nombre_origen"] = "Parrilla";
    j["referencia"] = "R-9";
    return JsonATexto(j);
  }
  // The token is made for table 4 whatever mesa says, so a test that needs another one replaces or
  // erases it. The add-ons travel as a text that holds a JSON array.
  ordered_json Web(const std::string& mesa, const std::vector<std::string>& lineas) {
    ordered_json j;
    j["imesa"] = mesa;
    j["id"] = "web-1";
    j["token"] = TokenMesa(LocalPOS.sDominio, LocalPOS.idDeposito, 4);
    j["items"] = ordered_json::array();
    for (const std::string& l : lineas)
      j["items"].push_back({{"id", l}, {"idproducto", "mila"}, {"rcantidad", 2}, {"sopcionales", R"(["salsa","papa"])"}});
    return j;
  }
};

TEST_F(PedidosExternos, UnaComandaDeCocinaSeGuardaUnaVezConSuOrigen) {
  TRespuestaCurl r = Post("recibir-comanda", Comanda("kv-1", "Mesa 4"));
  EXPECT_EQ(r.Cuerpo, R"({"status":"ok","id":"kv-1"})");
  // The origin's name is added to the note as a tag, and the iorigen of 3 in the body gives way to
  // 99.
  EXPECT_EQ(Valor("SELECT sObservacion || '|' || iOrigen || '|' || sReferencia || '|' || idEmpresa FROM Pedidos"),
            "Mesa 4 [KVS:Parrilla]|99.0|R-9|E1");
  // The add-on came without a quantity and is stored as 1, under the number of the line it belongs
  // to.
  EXPECT_EQ(Valor("SELECT idPedido || '|' || rCantidad || '|' || idNumLinea FROM Pedidosstock"), "kv-1|1.0|1.0");
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"RefrescarMesas", "RefrescarMesasConPedidos", "Broadcast:uhttp",
                                                  "NotificarCambioPedidos", "Broadcast:uhttp"}));
  // A kitchen that resends a ticket gets "ok" so that it can stop trying, but nothing is stored
  // and no screen is refreshed.
  r = Post("recibir-comanda", Comanda("kv-1", "otra"));
  EXPECT_EQ(r.Cuerpo, R"({"status":"ok","message":"Comanda ya existe","id":"kv-1"})");
  EXPECT_EQ(Contar("Pedidos"), 1);
  EXPECT_EQ(Llamadas(), std::vector<std::string>{});
  // Without a note the tag alone; a line that cannot be stored fails the
  // whole order.
  ordered_json j = TextoAJson(Comanda("kv-2", ""));
  j["items"].push_back({{"id", "k2"}, {"idproducto", "papa"}});  // no line number: required column
  r = Post("recibir-comanda", JsonATexto(j));
  EXPECT_EQ(r.Json()["status"], "error") << r.Cuerpo;
  // The good line k1 and the order row go too: the ticket is stored whole or not at all.
  EXPECT_EQ(Contar("Pedidos", "id = 'kv-2'"), 0);
  EXPECT_EQ(Contar("PedidosItems", "idPedido = 'kv-2'"), 0);
  // The same id is accepted once the bad line is gone, so the failed try left nothing behind that
  // would count as an existing ticket.
  j["items"].erase(1);
  EXPECT_EQ(Post("recibir-comanda", JsonATexto(j)).Json()["status"], "ok");
  EXPECT_EQ(Valor("SELECT sObservacion FROM Pedidos WHERE id = 'kv-2'"), "[KVS:Parrilla]");
}

TEST_F(PedidosExternos, LosEstadosDeCocina) {
  Post("recibir-comanda", Comanda("kv-1", ""));
  Llamadas();
  // On success the reply is the request's own text, unchanged.
  EXPECT_EQ(Post("pedidoskds", R"({"id": "kv-1", "iestado": 2})").Cuerpo, R"({"id": "kv-1", "iestado": 2})");
  EXPECT_EQ(Valor("SELECT iEstado FROM Pedidos"), "2.0");
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"RefrescarMesas", "RefrescarDelivery", "Broadcast:uhttp"}));
  EXPECT_EQ(Post("itemskds", R"({"id": "k1", "iestado": 5})").Cuerpo, R"({"id": "k1", "iestado": 5})");
  EXPECT_EQ(Valor("SELECT iEstado FROM PedidosItems"), "5.0");
  // An id that matches no row is echoed like any other; the reply does not tell that nothing was
  // updated.
  EXPECT_EQ(Post("itemskvs", R"({"id": "nada", "iestado": 5})").Cuerpo, R"({"id": "nada", "iestado": 5})");
  // Without an iestado there is nothing to store, and the request is refused.
  for (const char* ruta : {"pedidoskds", "itemskds"})
    EXPECT_EQ(Post(ruta, R"({"id": "kv-1"})").Cuerpo, R"({"error": "no se puede actualizar el registro local"})");
}

// A kitchen screen's state that no integer holds is refused, and the
// stored state stays as it was.
TEST_F(PedidosExternos, UnEstadoDeCocinaFueraDeRangoNoSeGuarda) {
  Post("recibir-comanda", Comanda("kv-1", ""));
  ASSERT_EQ(Post("pedidoskds", R"({"id": "kv-1", "iestado": 2})").Cuerpo, R"({"id": "kv-1", "iestado": 2})");
  ASSERT_EQ(Post("itemskds", R"({"id": "k1", "iestado": 5})").Cuerpo, R"({"id": "k1", "iestado": 5})");
  struct Caso {
    const char* ruta;
    const char* tabla;
    const char* id;
    const char* estado;
    const char* guardado;
  };
  // A signed 64-bit integer ends near 9.22e18, so 1e19 and -9.3e18 lie just outside it. 4294967301
  // is 2^32 + 5 and fits 64 bits but not 32. Cut to 32 bits it would be 5, the very state stored,
  // so for that case the reply is what shows the refusal.
  const Caso casos[] = {
      {"pedidoskds", "Pedidos", "kv-1", "1e19", "2.0"},
      {"pedidoskds", "Pedidos", "kv-1", "-9.3e18", "2.0"},
      {"itemskds", "PedidosItems", "k1", "1e300", "5.0"},
      {"itemskvs", "PedidosItems", "k1", "4294967301", "5.0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ruta) + " " + c.estado);
    // The number is pasted in as text, so the route reads it exactly as the case spells it.
    const std::string cuerpo = std::string(R"({"id": ")") + c.id + R"(", "iestado": )" + c.estado + "}";
    EXPECT_EQ(Post(c.ruta, cuerpo).Cuerpo, R"({"error": "no se puede actualizar el registro local"})");
    EXPECT_EQ(Valor(std::string("SELECT iEstado FROM ") + c.tabla + " WHERE id = '" + c.id + "'"), c.guardado);
  }
}

TEST_F(PedidosExternos, EnviarPedidoSoloAgregaYPideElCodigoDeLaMesa) {
  TRespuestaCurl r = Post("enviarPedido", JsonATexto(Web("4", {"w1", "w2"})));
  ASSERT_EQ(r.Estado, 200) << r.Cuerpo;
  // The window reloads and prints the table only after the screens were told, and a second
  // broadcast closes the round.
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"RefrescarMesas", "RefrescarMesasConPedidos", "Broadcast:uhttp",
                                                  "NotificarCambioPedidos", "RecargarMesa:4", "Imprimir:4",
                                                  "Broadcast:uhttp"}));
  // Changes what the first round stored, to show that a later round leaves the order's state and
  // waiter alone.
  Sql("UPDATE Pedidos SET iEstado = 7, idVendedor = 'V2'");
  r = Post("enviarPedido", JsonATexto(Web("4", {"w1", "w3"})));
  ASSERT_EQ(r.Estado, 200) << r.Cuerpo;
  EXPECT_EQ(Contar("Pedidos"), 1);
  EXPECT_EQ(Valor("SELECT group_concat(CAST(idNumLinea AS INTEGER), ',') FROM (SELECT idNumLinea FROM PedidosItems "
                  "ORDER BY idNumLinea)"),
            "1,2,3,4");
  EXPECT_EQ(Contar("PedidosItems", "id = 'w1'"), 1);  // the resent id got a new one
  // Four lines of 2 Milanesas at 100 each make 800. State 7 and waiter V2 are those set by hand
  // above.
  EXPECT_EQ(Valor("SELECT rTotBruto || '|' || iEstado || '|' || idVendedor || '|' || idCliente FROM Pedidos"),
            "800.0|7.0|V2|cli-gen");
  // Each line's add-ons, "sopcionales" sent as a text: the sauce with its
  // linked quantity, the potatoes 1.
  EXPECT_EQ(Contar("Pedidosstock"), 8);
  // Four lines with two add-ons each give the 8 rows, half of them sauce.
  EXPECT_EQ(Contar("Pedidosstock", "idProducto = 'salsa' AND rCantidad = 2"), 4);

  // A valid token of table 5 does not open table 4, and a missing one opens none: both get 403.
  ordered_json otra = Web("4", {"w9"});
  otra["token"] = TokenMesa(LocalPOS.sDominio, LocalPOS.idDeposito, 5);
  ordered_json sin = Web("4", {"w9"});
  sin.erase("token");
  for (const ordered_json& j : {otra, sin}) EXPECT_EQ(Post("enviarPedido", JsonATexto(j)).Estado, 403);
  // Table 0 is no guest's table. It fails with 500, not 403, and stores nothing.
  EXPECT_EQ(Post("enviarPedido", JsonATexto(Web("0", {"w9"}))).Estado, 500);
  EXPECT_EQ(Contar("PedidosItems"), 4);
  // A line that cannot be written stores nothing of the request and tells
  // the operator.
  ordered_json mala = Web("4", {"w7", "w8"});
  // The second line loses its id while the first stays good, so a count of 4 afterwards shows that
  // the good one was not kept alone.
  mala["items"][1].erase("id");
  Llamadas();
  EXPECT_EQ(Post("enviarPedido", JsonATexto(mala)).Estado, 500);
  EXPECT_EQ(Contar("PedidosItems"), 4);
  const auto llamadas = Llamadas();
  ASSERT_FALSE(llamadas.empty());
  // rfind with position 0 asks whether the text starts with the given words; what follows them is
  // the error's own detail and is left open.
  EXPECT_EQ(llamadas.front().rfind("Error|Error procesando orden: \n", 0), 0u) << llamadas.front();
}

TEST_F(PedidosExternos, EnviarPedidoSoloSumaProductosDeLaCartaASuPrecio) {
  ASSERT_EQ(Post("enviarPedido", JsonATexto(Web("4", {"w1"}))).Estado, 200);
  const std::string total = "SELECT rTotBruto FROM Pedidos WHERE iMesa = 4";
  // Two Milanesas at 100. Every refusal below must leave this total untouched.
  ASSERT_EQ(Valor(total), "200.0");
  Llamadas();
  // Whatever a guest sends, the table's bill never goes down nor jumps.
  struct Caso {
    ordered_json linea;
    std::string mensaje;  // part of the refusal's text
  };
  // A quantity has to be a whole number from 1 to 999, sent as a number or as a text. A missing
  // one is refused, not taken as 1, and a missing product is answered like an unknown one.
  const std::vector<Caso> casos = {
      {{{"id", "x1"}, {"idproducto", "mila"}, {"rcantidad", -3}}, "Cantidad inválida de Milanesa"},
      {{{"id", "x2"}, {"idproducto", "mila"}, {"rcantidad", 0}}, "mayor que 0"},
      {{{"id", "x3"}, {"idproducto", "mila"}, {"rcantidad", 1e9}}, "hasta 999"},
      {{{"id", "x4"}, {"idproducto", "mila"}, {"rcantidad", "-1"}}, "Cantidad inválida"},
      // A fraction of a dish: 0.00001 would put a Milanesa on the bill at
      // 0.00, 1.5 half a dish that no kitchen serves.
      {{{"id", "x8"}, {"idproducto", "mila"}, {"rcantidad", 0.00001}}, "número entero de unidades"},
      {{{"id", "x9"}, {"idproducto", "mila"}, {"rcantidad", "1.5"}}, "número entero de unidades"},
      {{{"id", "x5"}, {"idproducto", "mila"}}, "Cantidad inválida"},
      {{{"id", "x6"}, {"idproducto", "nada"}, {"rcantidad", 1}}, "El producto nada no está en la carta."},
      {{{"id", "x7"}, {"rcantidad", 1}}, "no está en la carta"},
  };
  for (const Caso& c : casos) {
    ordered_json j = Web("4", {"w2"});  // a good line beside the bad one: neither is stored
    j["items"].push_back(c.linea);
    const TRespuestaCurl r = Post("enviarPedido", JsonATexto(j));
    // The guest's mistakes answer 400, apart from the 500 of a write that fails.
    EXPECT_EQ(r.Estado, 400) << c.linea.dump();
    const ordered_json e = r.Json();
    // The shape is checked first because get<std::string>() throws when the member is not a text.
    ASSERT_TRUE(e.is_object() && e.contains("error") && e["error"].is_string()) << r.Cuerpo;
    EXPECT_NE(e["error"].get<std::string>().find(c.mensaje), std::string::npos) << r.Cuerpo;
    EXPECT_EQ(Valor(total), "200.0") << c.linea.dump();
    EXPECT_EQ(Contar("PedidosItems"), 1) << c.linea.dump();
  }
  // A guest's mistake is not the operator's: no error box on the counter.
  for (const std::string& l : Llamadas()) EXPECT_EQ(l.rfind("Error|", 0), std::string::npos) << l;

  // The line is the product's own: its key, name and price, not the page's.
  ordered_json j = Web("4", {});
  // The page sends a price of 0.01, a total of 0.02 and a name of its own, and none of them may be
  // stored.
  j["items"].push_back({{"id", "w3"}, {"idproducto", "papa"}, {"rcantidad", 2}, {"rpreciou", 0.01},
                        {"rtotal", 0.02}, {"snombre", "Regalo"}});
  ASSERT_EQ(Post("enviarPedido", JsonATexto(j)).Estado, 200);
  // The product's price is 50, so two cost 100, and the bill below goes from 200 to 300.
  EXPECT_EQ(Valor("SELECT idProducto || '|' || sCodProducto || '|' || sNombre || '|' || rPrecioU || '|' || rTotal "
                  "FROM PedidosItems WHERE id = 'w3'"),
            "papa|PAPA|Papas|50.0|100.0");
  EXPECT_EQ(Contar("PedidosItems", "idProducto IS NULL OR idProducto = ''"), 0);
  EXPECT_EQ(Valor(total), "300.0");
}

TEST_F(PedidosExternos, EnviarPedidoNoCuentaLoBorrado) {
  // Deleted lines of the stored order do not count in its total (a line
  // whose DeletedOn is "" is alive); a deleted product is refused as an
  // unknown one.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa) VALUES ('p4', 'E1', 4);"
      "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, rTotal, DeletedOn) VALUES "
      "('v1', 'p4', 'E1', 1, 100, NULL), ('v2', 'p4', 'E1', 2, 999, '2026-01-01'), ('v3', 'p4', 'E1', 3, 50, '');"
      "UPDATE Productos SET DeletedOn = '2026-01-01' WHERE id = 'papa';");
  // j keeps only the good line; borrado is a copy that adds the deleted product, so the two
  // requests differ in nothing else.
  ordered_json j = Web("4", {"w1"});
  ordered_json borrado = j;
  borrado["items"].push_back({{"id", "w2"}, {"idproducto", "papa"}, {"rcantidad", 1}});
  EXPECT_EQ(Post("enviarPedido", JsonATexto(borrado)).Estado, 400);
  // The three rows include the deleted one: the refused request neither added lines nor cleaned
  // any.
  EXPECT_EQ(Contar("PedidosItems", "idPedido = 'p4'"), 3);
  const TRespuestaCurl r = Post("enviarPedido", JsonATexto(j));
  ASSERT_EQ(r.Estado, 200) << r.Cuerpo;
  // 100 from v1, 50 from v3 and 200 from the new line give 350. The 999 of v2 would have made it
  // 1349.
  EXPECT_EQ(Valor("SELECT rTotBruto FROM Pedidos"), "350.0");
  EXPECT_EQ(Contar("PedidosItems", "idProducto = 'papa'"), 0);
  // The deleted line keeps its row; it is left out of the sum but not removed.
  EXPECT_EQ(Contar("PedidosItems", "idPedido = 'p4'"), 4);
}

// A table's order that carries its sale is charged and about to be deleted
// with its lines: a guest's round added to it would reach the kitchen and
// go with it, never billed. Refused to the page, also when the charge comes
// from another station while the request reads the order.
TEST_F(PedidosExternos, EnviarPedidoNoAgregaAUnaMesaCobrada) {
  // Checks the page's refusal and that no error box reached the counter. Reading Llamadas() also
  // empties the list for the next use.
  const auto rechazado = [this](const TRespuestaCurl& r) {
    EXPECT_EQ(r.Estado, 400) << r.Cuerpo;
    EXPECT_EQ(r.Cuerpo, R"({"error": "La mesa ya fue cobrada."})");
    for (const std::string& l : Llamadas()) EXPECT_EQ(l.rfind("Error|", 0), std::string::npos) << l;
  };
  // idVenta is what marks the order as charged; the row itself is still there with its line.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, idVenta) VALUES ('p4', 'E1', 4, 'venta-1');"
      "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, rTotal) VALUES ('v1', 'p4', 'E1', 1, 100)");
  rechazado(Post("enviarPedido", JsonATexto(Web("4", {"w1"}))));
  EXPECT_EQ(Contar("PedidosItems"), 1);

  // Starts again with an order that is not charged yet, so the first look at idVenta finds nothing
  // against the request.
  Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM Pedidosstock;");
  ASSERT_EQ(Post("enviarPedido", JsonATexto(Web("4", {"w1"}))).Estado, 200);
  Llamadas();
  {
    // The other station's charge is tied to the request's query for the highest line number, which
    // puts it between reading the order and writing the new line. Hecho() confirms that the charge
    // was really written.
    OtraEstacionEscribe cobro("max(idnumlinea)", [this] { Sql("UPDATE Pedidos SET idVenta = 'venta-2'"); });
    rechazado(Post("enviarPedido", JsonATexto(Web("4", {"w2"}))));
    EXPECT_TRUE(cobro.Hecho());
  }
  // w2 was not stored and the total stayed at 200, though the order looked open when the request
  // began.
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM PedidosItems"), "w1");
  EXPECT_EQ(Valor("SELECT rTotBruto FROM Pedidos"), "200.0");
}

TEST_F(PedidosExternos, EnviarPedidoNotaYPagoPorDefecto) {
  struct Caso {
    ordered_json miembros;
    std::string esperado;  // sObservacion|iTipoPago|rMontoPago
  };
  // Both payment columns fall to -1 when their member is missing, and itipopago also when it is no
  // number. An amount sent as a text is read as a number.
  const std::vector<Caso> casos = {
      {ordered_json::object(), "|-1.0|-1.0"},
      {{{"sobservacion", "sin sal"}, {"itipopago", 2}, {"rmontopago", "1500.5"}}, "sin sal|2.0|1500.5"},
      {{{"itipopago", "nada"}}, "|-1.0|-1.0"},
  };
  const std::string columnas = "SELECT sObservacion || '|' || iTipoPago || '|' || rMontoPago FROM Pedidos";
  for (const Caso& c : casos) {
    // Without an empty start the second case would join the first one's order, and the defaults
    // for a new order would not be tested.
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM Pedidosstock;");
    ordered_json j = Web("4", {"w1"});
    // update() puts the case's members at the top level of the body, beside imesa and items, not
    // inside an inner object.
    j.update(c.miembros);
    ASSERT_EQ(Post("enviarPedido", JsonATexto(j)).Estado, 200) << c.esperado;
    EXPECT_EQ(Valor(columnas), c.esperado);
  }
  // A later round without them keeps what the order holds.
  Sql("UPDATE Pedidos SET sObservacion = 'sin sal', iTipoPago = 3, rMontoPago = 20");
  // The -1 defaults belong to a new order only. Written again here they would wipe the payment the
  // table had already chosen.
  ASSERT_EQ(Post("enviarPedido", JsonATexto(Web("4", {"w2"}))).Estado, 200);
  EXPECT_EQ(Valor(columnas), "sin sal|3.0|20.0");
}

TEST_F(PedidosExternos, UnCuerpoMalFormadoNoMuestraSuTexto) {
  // The parser's message would quote the end of the body: the pairing code.
  const std::string cuerpo = R"({"param_idvendedor":"V1","param_codigo":"98765)";
  struct Caso {
    std::string ruta, miembro;  // the member of the reply that carries the error, if any
  };
  // An empty miembro means that the reply is only searched for the code; the other routes must
  // carry the fixed message in the named member.
  const std::vector<Caso> casos = {{"pedidosmesas", "error"}, {"recibir-comanda", "message"}, {"enviarPedido", ""},
                                   {"pedidos", ""},           {"pospedidos", ""},             {"pedidoskds", ""},
                                   {"ventasitems", ""}};
  for (const Caso& c : casos) {
    const TRespuestaCurl r = Post(c.ruta, cuerpo);
    EXPECT_EQ(r.Cuerpo.find("98765"), std::string::npos) << c.ruta << ": " << r.Cuerpo;
    if (!c.miembro.empty()) {
      EXPECT_EQ(r.Json()[c.miembro], kCuerpoJSONInvalido) << c.ruta << ": " << r.Cuerpo;
    }
  }
  // The calls to the window are searched too, since an error box would show the text on the
  // counter.
  for (const std::string& l : Llamadas()) EXPECT_EQ(l.find("98765"), std::string::npos) << l;
  // The log may say at which byte the parsing failed, but may not quote the body.
  EXPECT_TRUE(AlgunaLineaCon("JSON inválido: error de sintaxis en el byte"));
  NingunaLineaCon("98765");
  EXPECT_EQ(Contar("Pedidos"), 0);
}

TEST_F(PedidosExternos, PosPedidosConParYProductoGenerico) {
  // The line has no id and a product code that the catalogue lacks, and the customer is cli-7:
  // each has to be settled by the route.
  const auto cuerpo = [](const std::string& codigo, const std::string& id) {
    ordered_json j;
    j["param_codigo"] = codigo;
    j["param_idvendedor"] = "V1";
    j["pedido"] = {{"id", id}, {"imesa", 0}, {"itipo", 2}, {"idcliente", "cli-7"}};
    j["items"] = ordered_json::array({{{"id", ""}, {"idpedido", ""}, {"idnumlinea", 1}, {"scodproducto", "NOEXISTE"},
                                       {"snombre", "Flan casero"}, {"rpreciou", 30}, {"rcantidad", 1}}});
    return JsonATexto(j);
  };
  // A wrong pairing code gets an empty reply, with no hint of the reason.
  EXPECT_EQ(Post("pospedidos", cuerpo("9999", "pos-1")).Cuerpo, "");
  EXPECT_EQ(Post("pospedidos", cuerpo("1234", "pos-1")).Cuerpo, "OK: ingresado pedido pos-1");
  // The order goes to the general customer and not to cli-7, with the route's own origin.
  EXPECT_EQ(Valor("SELECT idCliente || '|' || iOrigen FROM Pedidos"), "cli-gen|1.0");
  // An unknown code is linked to the generic product, but keeps the name and price that were sent,
  // so the bill still reads "Flan casero" at 30. The tax rate was not in the line.
  EXPECT_EQ(Valor("SELECT idProducto || '|' || sNombre || '|' || rPrecioU || '|' || rPorcIVA FROM PedidosItems"),
            "vari|Flan casero|30.0|10.5");
  // An id already stored gets the same empty reply as a wrong code, and its lines are not added
  // twice.
  EXPECT_EQ(Post("pospedidos", cuerpo("1234", "pos-1")).Cuerpo, "");
  EXPECT_EQ(Contar("PedidosItems"), 1);
  const auto llamadas = Llamadas();
  EXPECT_EQ(std::count(llamadas.begin(), llamadas.end(), "AvisoNuevoPedidoPOS"), 1);
  // All three posts refresh the tables, the two refused ones included, while the notice of a new
  // order comes once.
  EXPECT_EQ(std::count(llamadas.begin(), llamadas.end(), "RefrescarMesas"), 3);

  // An order without id cannot be stored: said so, nothing written, the
  // tables still refreshed.
  EXPECT_EQ(Post("pospedidos", cuerpo("1234", "")).Cuerpo, "Error: no se puede actualizar el registro local de pedido ");
  EXPECT_EQ(Contar("Pedidos"), 1);
  EXPECT_EQ(Contar("PedidosItems"), 1);
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"RefrescarMesas", "RefrescarMesasConPedidos", "Broadcast:uhttp"}));
}

TEST_F(PedidosExternos, PosPedidosNoEnlazaUnProductoBorrado) {
  Sql("UPDATE Productos SET DeletedOn = '2026-01-01' WHERE id = 'papa'");
  ordered_json j;
  j["param_codigo"] = "1234";
  j["param_idvendedor"] = "V1";
  j["pedido"] = {{"id", "pos-2"}, {"imesa", 0}};
  j["items"] = ordered_json::array({{{"id", ""}, {"idpedido", ""}, {"idnumlinea", 1}, {"scodproducto", "PAPA"},
                                     {"rcantidad", 1}}});
  EXPECT_EQ(Post("pospedidos", JsonATexto(j)).Cuerpo, "OK: ingresado pedido pos-2");
  // A deleted product is treated like an unknown code: the line is stored, linked to the generic
  // product.
  EXPECT_EQ(Valor("SELECT idProducto FROM PedidosItems"), "vari");
}

TEST_F(PedidosExternos, SubidasDeFilas) {
  // Adds the pairing code and the waiter that these routes ask for; a test passes another code to
  // be refused.
  const auto con = [](ordered_json j, const std::string& codigo = "1234") {
    j["param_codigo"] = codigo;
    j["param_idvendedor"] = "V1";
    return JsonATexto(j);
  };
  // Table 5 starts with two orders, and table 6 has one that no upload for table 5 may touch.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa) VALUES ('m5a', 'E1', 5), ('m5b', 'E1', 5), ('otro', 'E1', 6);"
      "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea) VALUES ('i1', 'm5a', 'E1', 1), "
      "('i2', 'm5b', 'E1', 1), ('i3', 'otro', 'E1', 1);"
      "INSERT INTO Pedidosstock (id, idPedido, idEmpresa, idNumLinea) VALUES ('s1', 'm5a', 'E1', 1);");
  // With a wrong code both orders of table 5 stay, and only the table refresh runs.
  EXPECT_EQ(Post("pedidos", con({{"id", "m5c"}, {"imesa", 5}}, "0000")).Cuerpo, "");
  EXPECT_EQ(Contar("Pedidos", "iMesa = 5"), 2);
  EXPECT_EQ(Llamadas(), std::vector<std::string>{"RefrescarMesas"});
  const std::string fila = con({{"id", "m5c"}, {"imesa", 5}, {"iorigen", 4}});
  EXPECT_EQ(Post("pedidos", fila).Cuerpo, fila);
  // The uploaded row replaces every order of its table, and its iorigen of 4 is stored as 1.
  EXPECT_EQ(Valor("SELECT group_concat(id) || '|' || max(iOrigen) FROM Pedidos WHERE iMesa = 5"), "m5c|1.0");
  // The lines and add-ons of the replaced orders go with them; i3 belongs to table 6 and remains.
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM PedidosItems"), "i3");
  EXPECT_EQ(Contar("Pedidosstock"), 0);
  // The table number is read whatever the case of the member's name.
  Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea) VALUES ('i4', 'm5c', 'E1', 1)");
  // Were "iMesa" not recognised as the table number, m5c and its line i4 would still be there.
  const std::string mayusculas = con({{"id", "m5d"}, {"iMesa", 5}});
  EXPECT_EQ(Post("pedidos", mayusculas).Cuerpo, mayusculas);
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM Pedidos WHERE iMesa = 5"), "m5d");
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM PedidosItems"), "i3");

  // A member that matches no column fails the row, and the reply names it in "field".
  const TRespuestaCurl foo = Post("ventasitems", con({{"id", "vi1"}, {"idventa", "venta-1"}, {"foo", 1}}));
  const ordered_json e = foo.Json();
  EXPECT_EQ(e["error"], "no se puede actualizar el registro local") << foo.Cuerpo;
  EXPECT_EQ(e["field"], "foo");
  EXPECT_NE(e["exception"].get<std::string>().find("foo"), std::string::npos);
  // Compared as raw text, because parsing the reply would hide the spaces around the colon.
  EXPECT_NE(foo.Cuerpo.find(R"("field" : "foo")"), std::string::npos);
  EXPECT_EQ(Post("ventasitems", con({{"id", "vi1"}, {"idventa", "venta-1"}, {"snombre", "x"}})).Estado, 200);
  // Neither value was in the uploaded row: the route fills in the point of sale and the document
  // number.
  EXPECT_EQ(Valor("SELECT idPV || '|' || idNumDoc FROM VentasItems"), "3|0003-00000042");
  // The same id sent twice leaves one row with the later amount, neither two rows nor a sum of 30.
  for (double importe : {10.0, 20.0}) Post("movcaja", con({{"id", "mc1"}, {"rimporte", importe}}));
  EXPECT_EQ(Valor("SELECT group_concat(rImporte) FROM MovCaja"), "20.0");
}

// A table number or an order type that no int holds refuses the order with
// the route's answer to a body it cannot read: never taken as another table
// (whose orders the upload would replace) nor stored for the readers that
// take it as an int.
TEST_F(PedidosExternos, UnNumeroQueNingunIntGuardaRechazaElPedido) {
  // These two rows are the likely victims of a bad conversion: 4294967301 cut to 32 bits is 5, and
  // -2147483648 is the lowest int, which many machines give for a number out of range. An upload
  // taken for either table would delete its order.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa) VALUES ('m5', 'E1', 5), ('minimo', 'E1', -2147483648)");
  struct Caso {
    const char* ruta;
    const char* miembro;
    double valor;
    int estado;  // 0: the connection closed without an answer
    std::vector<std::string> llamadas;
  };
  const std::vector<std::string> mesas = {"RefrescarMesas"};
  const std::vector<std::string> ambas = {"RefrescarMesas", "RefrescarMesasConPedidos", "Broadcast:uhttp"};
  const Caso casos[] = {
      {"pedidos", "imesa", 4294967301.0, 200, mesas},   // 2^32 + 5
      {"pedidos", "imesa", -3e9, 200, mesas},           // below the ints
      {"pedidos", "imesa", 1e30, 200, mesas},           // beyond any integer
      {"pospedidos", "itipo", 4294967298.0, 0, ambas},  // 2^32 + 2
      {"pospedidos", "itipo", -1e15, 0, ambas},         // below the ints
      {"pospedidos", "itipo", 1e30, 0, ambas},          // beyond any integer
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.ruta) + " " + c.miembro + " " + std::to_string(c.valor));
    ordered_json j = {{"param_codigo", "1234"}, {"param_idvendedor", "V1"}};
    // This route takes the order's columns at the top level, while pospedidos wants them inside
    // "pedido" with the lines beside it.
    if (std::string(c.ruta) == "pedidos") {
      j["id"] = "nuevo";
      j[c.miembro] = c.valor;
    } else {
      j["pedido"] = {{"id", "nuevo"}, {"imesa", 0}, {c.miembro, c.valor}};
      j["items"] = ordered_json::array(
          {{{"id", ""}, {"idpedido", ""}, {"idnumlinea", 1}, {"scodproducto", "MILA"}, {"rcantidad", 1}}});
    }
    const TRespuestaCurl r = Post(c.ruta, JsonATexto(j));
    EXPECT_EQ(r.Estado, c.estado);
    EXPECT_EQ(r.Cuerpo, "");
    EXPECT_EQ(Valor("SELECT group_concat(id) FROM (SELECT id FROM Pedidos ORDER BY id)"), "m5,minimo");
    EXPECT_EQ(Contar("PedidosItems"), 0);
    // The refresh calls run although the order was refused, so a reader must not take them as
    // proof of a stored order.
    EXPECT_EQ(Llamadas(), c.llamadas);
  }
  EXPECT_TRUE(AlgunaLineaCon("Error en pedidos: Valor fuera de rango: 4294967301"));
  EXPECT_TRUE(AlgunaLineaCon("Valor fuera de rango: 4294967298"));
}

TEST_F(PedidosExternos, EstadoDeLasMesas) {
  // With no tables set up the floor is an empty list, not an error.
  LocalPOS.iCantidadDeMesas = 0;
  EXPECT_EQ(Get("/api/mesas-websocket").Json(), TextoAJson(R"({"pedidos": []})"));
  LocalPOS.iCantidadDeMesas = 20;
  // A text that is no number and table 0 get the same refusal.
  for (const char* uri : {"/api/mesa-websocket/abc", "/api/mesa-websocket/0"})
    EXPECT_EQ(Get(uri).Cuerpo, R"({"error": "ID de mesa inválido"})");
  // Each row tests one limit with 20 tables set up: two orders share table 4, one sits at table 0
  // and one at table 30. One of the two lines is deleted.
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, rTotBruto) VALUES ('p4', 'E1', 4, 7, 150), "
      "('p4b', 'E1', 4, 0, 10), ('p0', 'E1', 0, 0, 1), ('p30', 'E1', 30, 0, 1);"
      "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, sConcepto, DeletedOn) VALUES "
      "('l1', 'p4', 'E1', 1, 'bien cocida', NULL), ('l2', 'p4', 'E1', 2, '', '2026-01-01');"
      "INSERT INTO Pedidosstock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES "
      "('o1', 'p4', 'E1', 1, 'salsa', 2);");
  const ordered_json todas = Get("/api/mesas-websocket").Json();
  // Only the two orders of table 4 are in the range 1 to 20.
  ASSERT_EQ(todas["pedidos"].size(), 2u);
  EXPECT_EQ(todas["pedidos"][0]["id"], "p4");
  EXPECT_EQ(todas["pedidos"][0]["iestado"], 7);
  EXPECT_EQ(todas["pedidos"][0]["items"].size(), 1u);
  // The column sConcepto reaches the tablets as "comentario", and the add-on is joined to its line
  // through the order and the line number.
  EXPECT_EQ(todas["pedidos"][0]["items"][0]["comentario"], "bien cocida");
  EXPECT_EQ(todas["pedidos"][0]["items"][0]["opcionales"][0]["idproducto"], "salsa");
  // An order without lines carries an empty array, so the tablets need not handle a missing
  // member.
  EXPECT_EQ(todas["pedidos"][1]["items"], ordered_json::array());
  const ordered_json una = Get("/api/mesa-websocket/4").Json();
  // Table 4 holds two orders, but the route for a single table gives one.
  ASSERT_EQ(una["pedidos"].size(), 1u);
  EXPECT_EQ(una["pedidos"][0]["id"], "p4");
  EXPECT_EQ(una["pedidos"][0]["items"].size(), 2u);  // the deleted line too
  EXPECT_EQ(Get("/api/mesa-websocket/9").Json(), TextoAJson(R"({"pedidos": []})"));
}

// A whole-number column of a stored order (a tablet's or the sync's row) that
// no 64-bit integer holds fails the floor's answer with its error, rather
// than giving the tablets another number.
TEST_F(PedidosExternos, EstadoDeLasMesasConUnNumeroFueraDeRango) {
  LocalPOS.iCantidadDeMesas = 20;
  struct Caso {
    const char *sentencia, *uri;
  };
  // The bad value is put in a different table or column each time, over both routes. 9.3e18 is
  // only a little above the 9.22e18 where 64 bits end, so the check has to be exact near the
  // limit.
  const Caso casos[] = {
      {"UPDATE Pedidosstock SET idNumLinea = 1e300", "/api/mesas-websocket"},
      {"UPDATE PedidosItems SET idNumLinea = -1e300", "/api/mesa-websocket/4"},
      {"UPDATE Pedidos SET iEstado = 9.3e18", "/api/mesas-websocket"},
      {"UPDATE Pedidos SET iEstado = -9.3e18", "/api/mesa-websocket/4"},
      {"UPDATE Pedidos SET iComensales = 1e300", "/api/mesas-websocket"},
      {"UPDATE Pedidos SET iTipo = -1e300", "/api/mesas-websocket"},
      {"UPDATE PedidosItems SET iCuenta = 1e19", "/api/mesa-websocket/4"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.sentencia) + " " + c.uri);
    // The rows are built again for each case, so one bad number cannot hide what the next one
    // does.
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM Pedidosstock;"
        "INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, rTotBruto) VALUES ('p4', 'E1', 4, 7, 150);"
        "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, iCuenta) VALUES ('l1', 'p4', 'E1', 1, 1);"
        "INSERT INTO Pedidosstock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES "
        "('o1', 'p4', 'E1', 1, 'salsa', 2);");
    // A good answer before the change shows that the error comes from the changed column and not
    // from the rows.
    ASSERT_EQ(Get(c.uri).Json()["pedidos"].size(), 1u);
    Sql(c.sentencia);
    const std::string cuerpo = Get(c.uri).Cuerpo;
    EXPECT_EQ(cuerpo.rfind(R"({"error": "Valor fuera de rango: )", 0), 0u) << cuerpo;
  }
}

}  // namespace
