// The sale recorded and printed by the main window ("impresionventas",
// "imprimir", the cash hand-over of "cobrar-mesa") and the sale creation
// route ("crear-venta").
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "checkout/uCobrarVenta.h"
#include "platform/Exception.h"
#include "restserver/CobroServidorPrueba.h"
#include "support/OtraEstacionPrueba.h"

namespace {

// Runs the sale routes with ticket charging permitted. The permission sits in the global LocalPOS,
// so it is granted after the base set-up and withdrawn before the base tear-down.
class VentaServidor : public CobroServidorPrueba {
 protected:
  void SetUp() override {
    CobroServidorPrueba::SetUp();
    LocalPOS.PermitirCobrarTicket = true;
  }
  void TearDown() override {
    LocalPOS.PermitirCobrarTicket = false;
    CobroServidorPrueba::TearDown();
  }
  // A cash sale of one line of `total`: stored, printed, of table `mesa`.
  static ordered_json Venta(const std::string& id, double total, double credito, double mp, int mesa = 0,
                            int aplicStock = -1) {
    ordered_json j;
    j["bgrabarventa"] = true;
    j["bimprimir"] = true;
    // The credit note flag follows from aplicStock, so the flag and the sale's iaplicstock member
    // cannot contradict each other in a test body.
    j["bnotadecredito"] = aplicStock == 1;
    j["bventacredito"] = false;
    j["imesa"] = mesa;
    j["idvendedor"] = "V1";
    // Cash is what the other two means leave: a total of 100 with 30 on credit and 20 by
    // rmercadopago sends 50.
    j["refectivo"] = total - credito - mp;
    j["rmercadopago"] = mp;
    j["rcredito"] = credito;
    j["rtotal"] = total;
    // The net amount is sent unrounded: 100 / 1.21 is 82.6446 and so on, which lets a test see
    // whether storing it rounds it.
    j["venta"] = {{"id", id},           {"idempresa", "E1"},   {"idtipodoc", "FCB"}, {"idcliente", "K1"},
                  {"scondventa", "CDO"}, {"scondpago", "VIS"}, {"rtotbruto", total}, {"rtotneto", total / 1.21},
                  {"iaplicstock", aplicStock},
                  {"fdocumento", "2026-01-01T12:00:00"}};
    // One unit of mila with one unit of papa as its option. Both row ids derive from the sale's
    // id, so several sales in one test do not collide.
    j["ventaitems"] = ordered_json::array({{{"id", id + "-1"},
                                            {"idproducto", "mila"},
                                            {"rcantidad", 1},
                                            {"rpreciou", total},
                                            {"rneto", total / 1.21},
                                            {"rdescuentos", 0},
                                            {"rpromociones", 0},
                                            {"rvalorimpinterno", 0},
                                            {"rporciva", 21},
                                            {"rporcdgr", 0},
                                            {"rtotal", total},
                                            {"opcionales", ordered_json::array({{{"id", id + "-o"},
                                                                                 {"idproducto", "papa"},
                                                                                 {"rcantidad", 1}}})}}});
    j["detalle"] = ordered_json::array({{{"snombre", "Milanesa"}, {"sleyendaticket", "Mila"},
                                         {"bpromocionconimpuestos", "F"}}});
    return Pareja(j);
  }
  // Ordering by rowid gives the movements in the order they were inserted, which the expected
  // lists rely on.
  std::vector<std::string> Movimientos() {
    return Filas("SELECT rImporte, sCondPago FROM MovCaja ORDER BY rowid");
  }
};

TEST_F(VentaServidor, LosMovimientosDeUnaVentaContadoSonTarjetaMercadoPagoYElResto) {
  struct Caso {
    double credito, mp;
    int aplicStock;
    std::vector<std::string> movimientos;
  };
  const Caso casos[] = {
      {30, 20, -1, {"30.0|VISA", "20.0|MERCADO PAGO", "50.0|EFECTIVO"}},
      {99.97, 0, -1, {"99.97|VISA"}},
      {30, 0, 1, {"-30.0|VISA", "-70.0|EFECTIVO"}},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(n);
    // Only the movements are cleared between cases. The sales stay, because the checks after the
    // loop look at all three together.
    Sql("DELETE FROM MovCaja");
    const std::string id = "venta-" + std::to_string(++n);
    const ordered_json pedido = Venta(id, 100, c.credito, c.mp, 0, c.aplicStock);
    const auto r = Post("impresionventas", pedido);
    EXPECT_EQ(r.Json(), pedido) << r.Cuerpo;  // no invoice: the request itself
    EXPECT_EQ(Movimientos(), c.movimientos);
  }
  // The numbers run 1, 2, 3 over all the cases: the credit note takes the next number of the same
  // sequence, and every row gets the same point of sale and deposit.
  EXPECT_EQ(Filas("SELECT id, CAST(idNumDoc AS INTEGER), CAST(idPV AS INTEGER), CAST(idDeposito AS INTEGER) FROM Ventas ORDER BY idNumDoc"),
            (std::vector<std::string>{"venta-1|1|3|5", "venta-2|2|3|5", "venta-3|3|3|5"}));
  // An item row repeats its sale's id and number, so both must be those of the second sale.
  EXPECT_EQ(Filas("SELECT idVenta, CAST(idNumDoc AS INTEGER) FROM VentasItems WHERE id = 'venta-2-1'"),
            (std::vector<std::string>{"venta-2|2"}));
  // There is one stock row per sale, although each sale holds a product and an option.
  EXPECT_EQ(Contar("VentasStock"), 3);
  // Each sale moved its product and its option; the credit note put them
  // back.
  EXPECT_EQ(Filas("SELECT id, rStock FROM Productos ORDER BY id"), (std::vector<std::string>{"mila|9.0", "papa|19.0"}));
}

// Every member the client sends for the sale and its items is stored as
// sent: its document, seller, CAE, concept, points, a delivery of its own,
// an item's unrounded amount; the stock and the station's numbering are the
// writer's.
TEST_F(VentaServidor, LosMiembrosDeLaVentaSeGuardanComoLlegan) {
  ordered_json j = Venta("v1", 100, 0, 0);
  // idnumdoc is the exception among these members: 500 is sent, but the row is expected to carry
  // number 1, the next of the station's own sequence.
  j["venta"].update({{"doctipo", 99},
                     {"docnro", 0},
                     {"scodvendedor", "Mozo9"},
                     {"cae", "71234567890123"},
                     {"sconcepto", "Barra"},
                     {"iddelivery", "D1"},
                     {"ipuntosfidelizacion", 7},
                     {"idnumdoc", 500}});
  ASSERT_FALSE(Post("impresionventas", j).Json().contains("error"));
  // Joining the columns with || also proves that none of them is NULL, because one NULL would make
  // the whole SQLite expression NULL.
  EXPECT_EQ(Valor("SELECT CAST(DocTipo AS INTEGER) || '|' || CAST(DocNro AS INTEGER) || '|' || sCodVendedor || '|' "
                  "|| cae || '|' || sConcepto || '|' || idDelivery || '|' || CAST(iPuntosFidelizacion AS INTEGER) || "
                  "'|' || fDocumento || '|' || CAST(idNumDoc AS INTEGER) FROM Ventas"),
            "99|0|Mozo9|71234567890123|Barra|D1|7|2026-01-01T12:00:00|1");
  // SQLite computes the expected value itself, so both sides are rendered alike and a net amount
  // rounded to 82.64 would not match.
  EXPECT_EQ(Valor("SELECT rNeto FROM VentasItems"), Valor("SELECT 100 / 1.21"));
  EXPECT_EQ(Filas("SELECT id, rStock FROM Productos ORDER BY id"), (std::vector<std::string>{"mila|9.0", "papa|19.0"}));
}

TEST_F(VentaServidor, UnaVentaGuardadaNoSeSobrescribeNiSeRenumera) {
  ASSERT_EQ(Post("impresionventas", Venta("v1", 100, 0, 0)).Estado, 200);
  // The second sale reuses the id with a total of 50 instead of 100. An overwrite would show in
  // rTotBruto, a renumbering in idNumDoc and a second charge in MovCaja.
  const auto r = Post("impresionventas", Venta("v1", 50, 0, 0));
  EXPECT_EQ(r.Cuerpo, R"({"error": "La venta ya existe.", "error_code":"EXCEPTION"})");
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), rTotBruto FROM Ventas"), (std::vector<std::string>{"1|100.0"}));
  EXPECT_EQ(Contar("MovCaja"), 1);
}

TEST_F(VentaServidor, SinGrabarNoHayClienteYUnaFallaDeImpresionAntesDeFacturarBorraLaVenta) {
  ordered_json j = Venta("v1", 100, 0, 0);
  // With bgrabarventa off no sale row is written, and the route answers that it cannot find the
  // sale's customer.
  j["bgrabarventa"] = false;
  EXPECT_EQ(Post("impresionventas", j).Json()["error"], "No se pudo encontrar el cliente de la venta.");
  // This hook runs after the sale is stored but before an invoice is authorised. Failing at this
  // point must remove the sale again, unlike a failure after authorisation, which keeps it. The
  // quotes in the message are there to exercise the JSON escaping.
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta&) { throw Exception("Impresora fiscal \"sin papel\""); };
  const auto r = Post("impresionventas", Venta("v2", 100, 0, 0));
  // The message is escaped into valid JSON.
  EXPECT_EQ(r.Json()["error"], "Impresora fiscal \"sin papel\"") << r.Cuerpo;
  // Counts cannot be negative, so a sum of zero proves that all four tables are empty.
  EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("MovCaja") + Contar("VentasStock"), 0);
  // The stock the deleted sale had moved is back.
  EXPECT_EQ(Filas("SELECT id, rStock FROM Productos ORDER BY id"), (std::vector<std::string>{"mila|10.0", "papa|20.0"}));
}

// A whole number of the client's that no integer holds is refused: it is
// never stored or printed as some other number.
TEST_F(VentaServidor, UnEnteroFueraDeRangoSeRechazaSinGuardarNiImprimir) {
  int impresos = 0;
  int32_t numeroImpreso = 0;
  // Counts the prints and keeps the number printed, so a failed check can show which wrong value
  // reached the paper.
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) {
    ++impresos;
    numeroImpreso = c.NumeroComprobante;
  };
  struct Caso {
    const char* nombre;
    const char* ruta;
    std::function<void(ordered_json&)> cambiar;
  };
  // Each value lies outside the 32-bit range of -2147483648 to 2147483647: 1e10 and 5e9 are above
  // it and -3e9 is below it. The negative one travels as a string, so numeric text has to be
  // checked as well as JSON numbers.
  const Caso casos[] = {
      {"comensales de la venta", "impresionventas", [](ordered_json& j) { j["icomensales"] = 1e10; }},
      {"comensales negativos", "impresionventas", [](ordered_json& j) { j["icomensales"] = "-3e9"; }},
      {"número del comprobante reimpreso", "imprimir",
       [](ordered_json& j) {
         j["scondpago"] = "efe";
         j["venta"]["idnumdoc"] = 5e9;
       }},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string id = "v" + std::to_string(++n);
    ordered_json j = Venta(id, 100, 0, 0);
    c.cambiar(j);
    impresos = 0;
    const auto r = Post(c.ruta, j);
    EXPECT_TRUE(r.Json().contains("error")) << r.Cuerpo;
    EXPECT_EQ(impresos, 0) << "número impreso " << numeroImpreso;
    // An empty list means there is no row at all. A row stored with zero diners would give a list
    // of one element and fail.
    EXPECT_EQ(Filas("SELECT CAST(iComensales AS INTEGER) FROM Ventas WHERE id = '" + id + "'"),
              std::vector<std::string>{});
    EXPECT_EQ(Contar("VentasItems", "idVenta = '" + id + "'"), 0);
  }
  EXPECT_EQ(Contar("MovCaja"), 0);
}

// Once an invoice has its CAE the sale must survive whatever happens next. The test first follows
// a successful print, then a failed print without a table, then a failed print of a table's
// invoice.
TEST_F(VentaServidor, LaFacturaAutorizadaActualizaLaVentaYSeConservaSiLaImpresionFalla) {
  LocalPOS.iTipoPV = 3;
  int numero = 77;
  // Plays the authorisation by writing the number and CAE on the charge. The number grows with
  // each call, so v1 gets 77, v2 gets 78 and v3 gets 79.
  EnlacesCobro.EmitirAntesDeGuardar = [&](TCobrarVenta& c) {
    c.NumeroComprobante = numero++;
    c.ResultadoFE.CAE = "71234567890123";
    c.ResultadoFE.CAEFchVto = "20260131";
  };
  bool fallar = false;
  // The flag is captured by reference, so setting it later makes the following prints fail without
  // replacing the hook.
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta&) {
    if (fallar) throw Exception("Sin papel");
  };
  auto r = Post("impresionventas", Venta("v1", 100, 0, 0, 3));
  EXPECT_EQ(r.Cuerpo, R"({"tipo":"3","idVenta":"v1","iNumDoc":"77","CAE":"71234567890123","CAEFchVto":"20260131",)"
                      R"("idTipoDoc":"FCB"})");
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), CAE, CAEFchVto, idTipoDoc FROM Ventas"),
            (std::vector<std::string>{"77|71234567890123|20260131|FCB"}));
  // The item was stored before the authorisation, so its number has to be updated together with
  // that of the sale.
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER) FROM VentasItems"), (std::vector<std::string>{"77"}));
  auto llamadas = Llamadas();
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "Comanda"), llamadas.end());
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "CierreDeMesa:3"), llamadas.end());

  fallar = true;
  // The error reply still names the sale, which tells the client that it was kept. Compare the
  // failure before authorisation, where no row is left.
  r = Post("impresionventas", Venta("v2", 100, 0, 0));
  EXPECT_EQ(r.Json()["error"], "Sin papel");
  EXPECT_EQ(r.Json()["idVenta"], "v2");
  EXPECT_EQ(Valor("SELECT CAE FROM Ventas WHERE id = 'v2'"), "71234567890123");

  // A print failure of a table's invoice still closes the table, so a retry
  // cannot charge it again, and tells the kept invoice's number and CAE.
  PedidoDeMesa(3, {{"mila", 1, 100}});
  // Reading the recorded calls also empties them. Discarding them here means that the
  // CierreDeMesa:3 found below comes from v3 and not from an earlier sale.
  Llamadas();
  r = Post("impresionventas", Venta("v3", 100, 0, 0, 3));
  EXPECT_EQ(r.Json()["error"], "Sin papel") << r.Cuerpo;
  EXPECT_EQ(r.Json()["idVenta"], "v3");
  EXPECT_EQ(r.Json()["iNumDoc"], "79");
  EXPECT_EQ(r.Json()["CAE"], "71234567890123");
  // The order's rows are gone although the print failed, so the same table can no longer be
  // charged.
  EXPECT_EQ(Contar("Pedidos") + Contar("PedidosItems"), 0);
  llamadas = Llamadas();
  EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "CierreDeMesa:3"), llamadas.end());
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), CAE FROM Ventas WHERE id = 'v3'"),
            (std::vector<std::string>{"79|71234567890123"}));
}

// The body carries both the table charge (mesa, total, metodo_pago) and the complete sale. For
// cash, the charge records that sale, writes its movement and deletes the table's order.
TEST_F(VentaServidor, CobrarMesaEnEfectivoLaGrabaElPrincipalYLiberaLaMesa) {
  PedidoDeMesa(4, {{"mila", 1, 100}});
  ordered_json j = Venta("v-mesa", 100, 0, 0, 4);
  j["mesa"] = 4;
  j["total"] = 100;
  j["metodo_pago"] = "efectivo";
  const auto r = Post("cobrar-mesa", j);
  EXPECT_EQ(r.Json()["venta"]["id"], "v-mesa") << r.Cuerpo;
  EXPECT_EQ(Movimientos(), (std::vector<std::string>{"100.0|EFECTIVO"}));
  EXPECT_EQ(Contar("Pedidos") + Contar("PedidosItems"), 0);
}

// The hand-over of table 4 (order of 100) with the sale of `Venta`.
ordered_json Entrega(ordered_json j) {
  j["mesa"] = 4;
  j["total"] = 100;
  j["metodo_pago"] = "efectivo";
  return j;
}

// Another station adds a line to the table's order after the charge read
// the order and before it writes: the charge, which deletes every line of
// the order, is refused, so the line is neither deleted uncharged nor lost;
// the order stays as it is now.
TEST_F(VentaServidor, UnaLineaQueOtraEstacionAgregaMientrasSeCobraLaMesaNoSePierde) {
  struct Caso {
    std::string nombre;
    int mesa;
    ordered_json cuerpo;
  };
  // The several-payments body brings no sale of its own, just the table and two payments whose
  // amounts add up to the total, 60 + 40 = 100.
  ordered_json variosPagos;
  variosPagos["mesa"] = 6;
  variosPagos["total"] = 100;
  variosPagos["pagos_detalle"] =
      ordered_json::array({{{"metodo", "efectivo"}, {"monto", 60}}, {{"metodo", "tarjeta"}, {"monto", 40}}});
  const Caso casos[] = {
      {"un pago en efectivo", 4, Entrega(Venta("v-mesa", 100, 0, 0, 4))},
      {"varios pagos", 6, Pareja(variosPagos)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    PedidoDeMesa(c.mesa, {{"mila", 1, 100}});
    const std::string pedido = "ped-" + std::to_string(c.mesa);
    OtraEstacionEscribe estacion("FROM Cajas", [&] {
      Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rPrecioU, "
          "rNeto, rImpuestos, rDescuentos, rPorcIVA, rTotal) VALUES ('" +
          pedido + "-otra', '" + pedido + "', 'E1', 2, 'papa', 'papa', 1, 40, 33.06, 6.94, 0, 21, 40)");
    });
    const auto r = Post("cobrar-mesa", c.cuerpo);
    // Without this check the test could pass or fail for the wrong reason, because the refusal
    // matters only if the other station really wrote during the charge.
    ASSERT_TRUE(estacion.Hecho());
    EXPECT_NE(r.Cuerpo.find("El pedido de la mesa " + std::to_string(c.mesa) +
                            " cambió mientras se cobraba. Vuelva a intentarlo."),
              std::string::npos)
        << r.Cuerpo;
    // Both lines remain, the original and the added one, and the order below is still not linked
    // to a sale.
    EXPECT_EQ(Contar("PedidosItems", "idPedido = '" + pedido + "'"), 2);
    EXPECT_EQ(Contar("Pedidos", "id = '" + pedido + "' AND idVenta IS NULL"), 1);
    EXPECT_EQ(Contar("Ventas") + Contar("MovCaja"), 0);
  }
}

// The stored order of the table named in mesa decides what is charged. The client's imesa and
// bimprimir do not change that, while a total that differs from the order, or a missing stock
// direction, is refused with nothing written.
TEST_F(VentaServidor, LaEntregaDeLaMesaCobraElPedidoGuardadoEnUnaTransaccion) {
  struct Caso {
    std::string nombre;
    std::function<void(ordered_json&)> cambio;
    std::string error;  // "" accepted
  };
  // rtotal and venta.rtotbruto are each compared with the order's 100, so changing either one
  // alone is enough for a refusal. The message quotes the value that differs, 1.00 or 250.00.
  const Caso casos[] = {
      {"sin imprimir", [](ordered_json& j) { j["bimprimir"] = false; }, ""},
      {"otra mesa en imesa", [](ordered_json& j) { j["imesa"] = 9; }, ""},
      {"rtotal distinto", [](ordered_json& j) { j["rtotal"] = 1; },
       "El total (1.00) no coincide con el pedido de la mesa 4 (100.00)."},
      {"rtotbruto distinto", [](ordered_json& j) { j["venta"]["rtotbruto"] = 250; },
       "El total (250.00) no coincide con el pedido de la mesa 4 (100.00)."},
      {"sin iaplicstock", [](ordered_json& j) { j["venta"].erase("iaplicstock"); },
       "La venta debe indicar \"iaplicstock\": -1 para una venta, 1 para una nota de crédito."},
  };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Every case creates the orders of tables 4 and 9 again under the same ids, so the rows of the
    // previous case have to go first.
    for (const char* t : {"Ventas", "VentasItems", "VentasStock", "MovCaja", "Pedidos", "PedidosItems"})
      Sql(std::string("DELETE FROM ") + t);
    PedidoDeMesa(4, {{"mila", 1, 100}});
    // Table 9 is a bystander. The case that sends imesa 9 must neither delete its order nor close
    // it.
    PedidoDeMesa(9, {{"papa", 1, 30}});
    // Drops the calls recorded so far, so those read at the end belong to this case.
    Llamadas();
    ordered_json j = Entrega(Venta("e" + std::to_string(++n), 100, 0, 0, 4));
    c.cambio(j);
    const auto r = Post("cobrar-mesa", j);
    EXPECT_EQ(Contar("Pedidos", "iMesa = 9"), 1);
    if (!c.error.empty()) {
      EXPECT_EQ(r.Json()["error"], c.error) << r.Cuerpo;
      EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("MovCaja"), 0);
      // The row reads as an empty idVenta followed by state 4: the refused order is not tied to
      // any sale and can be charged again.
      EXPECT_EQ(Filas("SELECT IFNULL(idVenta, ''), CAST(iEstado AS INTEGER) FROM Pedidos WHERE iMesa = 4"),
                (std::vector<std::string>{"|4"}));
      continue;
    }
    EXPECT_EQ(r.Json()["venta"]["id"], j["venta"]["id"]) << r.Cuerpo;
    EXPECT_EQ(Movimientos(), (std::vector<std::string>{"100.0|EFECTIVO"}));
    EXPECT_EQ(Contar("Pedidos", "iMesa = 4") + Contar("PedidosItems", "idPedido = 'ped-4'"), 0);
    const auto llamadas = Llamadas();
    EXPECT_NE(std::find(llamadas.begin(), llamadas.end(), "CierreDeMesa:4"), llamadas.end());
    EXPECT_EQ(std::find(llamadas.begin(), llamadas.end(), "CierreDeMesa:9"), llamadas.end());
  }
}

TEST_F(VentaServidor, UnFalloEnUnMovimientoDeLaEntregaNoDejaNadaYElPedidoQueda) {
  PedidoDeMesa(4, {{"mila", 1, 100}});
  // The hook fails when a cash movement is about to be written. With 30 on the card and 70 in cash
  // the sale needs movements, so the failure is certain to be reached.
  AntesDeEscribirPedido = [](const std::string& tabla) {
    if (tabla == "MovCaja") throw Exception("disco lleno");
  };
  const auto r = Post("cobrar-mesa", Entrega(Venta("e1", 100, 30, 0, 4)));
  EXPECT_EQ(r.Json()["error"], "No se puede Agregar MovCaja: disco lleno") << r.Cuerpo;
  // Zero rows in all four tables show that the sale, its items and its stock row were rolled back
  // together with the movement.
  EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("VentasStock") + Contar("MovCaja"), 0);
  EXPECT_EQ(Filas("SELECT IFNULL(idVenta, ''), CAST(iEstado AS INTEGER) FROM Pedidos"), (std::vector<std::string>{"|4"}));
  EXPECT_EQ(Contar("PedidosItems"), 1);
  // No kitchen order and no table closing may be announced for a charge that did not happen.
  EXPECT_EQ(Llamadas(), std::vector<std::string>{});
}

// Four requests race for one order. Each brings a different sale id, e0 to e3, so the check for an
// existing sale cannot be what stops the losers; it has to be the order, which the winner has
// already deleted.
TEST_F(VentaServidor, DosEntregasALaVezDeLaMismaMesaHacenUnaVenta) {
  PedidoDeMesa(4, {{"mila", 1, 100}});
  const std::string url = "http://127.0.0.1:" + std::to_string(puerto_) + "/api/cobrar-mesa";
  std::vector<std::future<std::string>> fs;
  for (int i = 0; i < 4; ++i) {
    const std::string cuerpo = JsonATexto(Entrega(Venta("e" + std::to_string(i), 100, 0, 0, 4)));
    // The url and body are captured by value because cuerpo ends with each turn of the loop while
    // the task is still running. Each task uses a client of its own.
    fs.push_back(std::async(std::launch::async, [this, url, cuerpo] {
      TClienteHttp c;
      c.EstablecerCabecera("Authorization", "Bearer " + token_);
      c.EstablecerCabecera("Content-Type", "application/json");
      try {
        c.Ejecutar("POST", url, cuerpo);
      } catch (const std::exception& e) {
        // An exception becomes the task's result, so a failed connection is counted as a request
        // without a sale instead of being rethrown by get().
        return std::string(e.what());
      }
      return c.Cuerpo();
    }));
  }
  int ok = 0;
  for (auto& f : fs) {
    // This thread keeps processing Qt events while it waits. Blocking in get() would hold up any
    // work queued to it, and with it the requests that depend on that work.
    while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const ordered_json r = IntentarTextoAJson(f.get()).value_or(ordered_json());
    if (r.contains("venta")) ++ok;
    else EXPECT_EQ(r["mensaje"], "No se encontró pedido activo para la mesa 4") << JsonATexto(r);
  }
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Contar("Ventas"), 1);
  EXPECT_EQ(Contar("MovCaja"), 1);
}

// Checks that the chosen seller is the current row of the seller list when the kitchen order and
// the receipt read it.
TEST_F(VentaServidor, ElVendedorDeLaVentaLlegaALaComandaYAlComprobante) {
  struct Caso {
    std::string ruta, vendedor, actual;
    int vendedores;
  };
  // vendedores is the row count the kitchen hook should see: 3 when the list is present, 0 when no
  // seller was sent and there is no list, and -1 when the hook must not run. The 3 agrees with the
  // seeded sellers V1, V2 and V5, which are active and not deleted.
  const Caso casos[] = {
      {"impresionventas", "V2", "B", 3},
      {"imprimir", "V1", "A", -1},  // a reprint sends no kitchen order
      {"impresionventas", "", "", 0},
  };
  std::string comanda, comprobante;
  int cantidad = -1;
  // Reads the surname at the list's current position, so it tells whether the list was placed on
  // the right seller. Without a list it gives an empty string.
  const auto leer = [](TCobrarVenta& c) {
    return c.dsVendedores ? c.dsVendedores->FieldByName("sApellido").AsString() : std::string();
  };
  EnlacesServidor.ComandaDeVenta = [&](TCobrarVenta& c) {
    comanda = leer(c);
    cantidad = c.dsVendedores ? c.dsVendedores->RecordCount() : 0;
  };
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) { comprobante = leer(c); };
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ruta + " " + c.vendedor);
    ordered_json j = Venta("s" + std::to_string(++n), 100, 0, 0);
    j["idvendedor"] = c.vendedor;
    if (c.ruta == "imprimir") j["scondpago"] = "efe";
    comanda.clear();
    // Starting at -1 keeps a hook that never ran apart from one that ran and found no list, which
    // stores 0.
    cantidad = -1;
    Post(c.ruta, j);
    EXPECT_EQ(comanda, c.vendedores < 0 ? "" : c.actual);
    EXPECT_EQ(comprobante, c.actual);
    EXPECT_EQ(cantidad, c.vendedores);  // the active sellers: the seller line prints when there are several
  }
}

// pasos records the order of the steps: the fiscal printer goes first and the receipt second. Each
// hook adds its own name, so an unwanted kitchen order would appear in the list too.
TEST_F(VentaServidor, ImprimirPasaPorLaImpresoraFiscalLlevaElQRYNoMandaComanda) {
  std::vector<std::string> pasos;
  std::string datosQR, direccion;
  EnlacesServidor.ComandaDeVenta = [&](TCobrarVenta&) { pasos.push_back("comanda"); };
  bool fallaFiscal = false;
  EnlacesServidor.ImpresoraFiscalDeVenta = [&](TCobrarVenta&) {
    pasos.push_back("fiscal");
    if (fallaFiscal) throw Exception("Impresora fiscal apagada");
  };
  // Keeps the text it is given and returns a fixed address, so the test can check both ends: what
  // was encoded and what the receipt receives.
  EnlacesServidor.DireccionQRFactura = [&](const std::string& t) {
    datosQR = t;
    return std::string("https://qr.example/?p=abc");
  };
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) {
    pasos.push_back("comprobante");
    direccion = c.DireccionQR;
  };
  ordered_json j = Venta("v1", 100, 0, 0);
  j["scondpago"] = "efe";
  j["qr"] = {{"ver", 1}, {"fecha", "2026-01-01"}, {"cuit", 20111111112}, {"ptoVta", 3}, {"tipoCmp", 6},
             {"nroCmp", 12}, {"importe", 100}, {"codAut", 71234567890123}};
  EXPECT_EQ(Post("imprimir", j).Json(), j);
  EXPECT_EQ(pasos, (std::vector<std::string>{"fiscal", "comprobante"}));
  EXPECT_EQ(direccion, "https://qr.example/?p=abc");
  // The text is parsed before comparing, so what counts is the JSON content and not its spacing.
  EXPECT_EQ(IntentarTextoAJson(datosQR).value_or(ordered_json()), j["qr"]);
  pasos.clear();
  // When the fiscal printer fails, the receipt must not be printed: the list stops at the first
  // step.
  fallaFiscal = true;
  EXPECT_EQ(Post("imprimir", j).Json()["error"], "Impresora fiscal apagada");
  EXPECT_EQ(pasos, (std::vector<std::string>{"fiscal"}));
  EXPECT_EQ(Contar("Ventas"), 0);
}

TEST_F(VentaServidor, ImprimirNoQuitaLaMarcaDeOtroTrabajoYPasaElChequeAlCobro) {
  // efectivo starts at 1 so that the zero expected later proves that the hook ran and assigned it.
  Currency cheque, efectivo = Currency::FromInt(1);
  EnlacesCobro.ImprimirDespuesDeGuardar = [&](TCobrarVenta& c) {
    cheque = c.CobroCheque;
    efectivo = c.CobroEfectivo;
  };
  // The whole 100 goes into rcredito, which leaves a cash amount of 0. With scondpago ch1 the
  // charge must show those 100 as a cheque.
  ordered_json j = Venta("v1", 100, 100, 0);
  j["scondpago"] = "ch1";
  EXPECT_EQ(Post("imprimir", j).Json(), j);
  EXPECT_EQ(cheque, Currency::FromInt(100));
  EXPECT_EQ(efectivo, Currency());
  EXPECT_EQ(Contar("Ventas"), 0);
  // Plays another job that is already printing. The refused request has to leave the flag set,
  // because clearing it would let a third job start while the first is still busy.
  DocumentoEnCurso = true;
  EXPECT_EQ(Post("imprimir", j).Json()["error"], "Ya se esta imprimiendo un documento. Intente mas tarde.");
  EXPECT_TRUE(DocumentoEnCurso.load());
  // The flag is global, so it is lowered by hand or the following tests would be refused as well.
  DocumentoEnCurso = false;
}

// Exercises crear-venta with a small body: one item of mila with an option that has nothing but an
// id. Without conTipo the document type is left out, which makes the route choose it.
class CrearVenta : public CobroServidorPrueba {
 protected:
  static ordered_json Cuerpo(const std::string& id, bool conTipo = true) {
    ordered_json venta = {{"id", id}, {"idempresa", "E1"}, {"idcliente", "K1"}, {"rtotbruto", 50}, {"iaplicstock", -1}};
    if (conTipo) venta["idtipodoc"] = "FCB";
    return {{"idvendedor", "V1"},
            {"venta", venta},
            {"ventaitems", ordered_json::array({{{"id", id + "-1"},
                                                 {"idproducto", "mila"},
                                                 {"rcantidad", 1},
                                                 {"rtotal", 50},
                                                 {"opcionales", ordered_json::array({{{"id", id + "-o"}}})}}})}};
  }
};

// The first body has an unknown seller and no sale, and the answer is about the seller. The second
// has a valid seller and an empty sale, so just the data can be at fault.
TEST_F(CrearVenta, ElVendedorSeVerificaAntesQueLosDatos) {
  EXPECT_EQ(Post("crear-venta", {{"idvendedor", "nadie"}}).Json()["mensaje"], "Vendedor no encontrado");
  EXPECT_EQ(Post("crear-venta", {{"idvendedor", "V1"}, {"venta", ordered_json::object()}}).Json()["mensaje"],
            "Datos de venta incompletos");
  EXPECT_EQ(Contar("Ventas"), 0);
}

TEST_F(CrearVenta, SinTipoSeNumeraEnLaSecuenciaTKTYUnIdGuardadoSeRechaza) {
  // A stored ticket with number 9 makes the next one 10. A sequence that ignored stored tickets
  // would start elsewhere.
  VentaGuardada("t", "TKT", 9);
  const auto r = Post("crear-venta", Cuerpo("v1", false));
  EXPECT_EQ(r.Cuerpo, R"({"error":false,"mensaje":"Venta creada exitosamente","idVenta":"v1","idNumDoc":10,)"
                      R"("idTipoDoc":"TKT"})");
  // A second typeless sale takes the next ticket number.
  EXPECT_EQ(Post("crear-venta", Cuerpo("v2", false)).Json()["idNumDoc"], 11);
  EXPECT_EQ(Filas("SELECT id, idTipoDoc, CAST(idNumDoc AS INTEGER) FROM Ventas WHERE id <> 't' ORDER BY id"),
            (std::vector<std::string>{"v1|TKT|10", "v2|TKT|11"}));
  // Two sales with one item row and one stock row each give 4. The stored ticket t adds none.
  EXPECT_EQ(Contar("VentasItems") + Contar("VentasStock"), 4);
  // The route writes no cash movement; each sale moved its product's stock.
  EXPECT_EQ(Contar("MovCaja"), 0);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'mila'"), "8.0");
  // The repeated id is refused although this body names another document type, FCB, so the id
  // alone decides. The three sales left are t, v1 and v2.
  EXPECT_EQ(Post("crear-venta", Cuerpo("v1")).Json()["mensaje"], "La venta ya existe.");
  EXPECT_EQ(Contar("Ventas"), 3);
}

// The sale row's document, seller, CAE, concept and the other values the
// client gives are stored as sent, or with the route's defaults when it sends
// none, whatever the customer's own document says.
TEST_F(CrearVenta, LosValoresDeLaVentaSonLosDelClienteOSusValoresPorDefecto) {
  // IFNULL marks a NULL as the word NULL, so the expected rows can tell it from an empty text. In
  // the columns without it a NULL would blank the entire result.
  const std::string columnas =
      "SELECT CAST(DocTipo AS INTEGER) || '|' || CAST(DocNro AS INTEGER) || '|' || IFNULL(sCodVendedor, 'NULL') || "
      "'|' || IFNULL(cae, 'NULL') || '|' || IFNULL(caefchvto, 'NULL') || '|' || IFNULL(sConcepto, 'NULL') || '|' || "
      "sCondVenta || '|' || bAnulado || '|' || CAST(iAplicStock AS INTEGER) || '|' || CAST(iComensales AS INTEGER) "
      "|| '|' || fDocumento || '|' || idEmpresa FROM Ventas WHERE id = ";
  ordered_json dados = Cuerpo("v1");
  dados["venta"].update({{"doctipo", 96},
                         {"docnro", 30111222},
                         {"scodvendedor", "Mozo9"},
                         {"cae", "71234567890123"},
                         {"caefchvto", "20270110"},
                         {"sconcepto", "Mostrador"},
                         {"scondventa", "CTA"},
                         {"banulado", "T"},
                         {"icomensales", 4},
                         {"fdocumento", "2026-01-02T10:00:00"},
                         {"idempresa", "E7"}});
  // iaplicstock is removed too. This route then stores 0, whereas the table charge refuses a sale
  // that lacks it.
  ordered_json sinDatos = Cuerpo("v2");
  sinDatos["venta"].erase("iaplicstock");
  sinDatos["venta"].erase("idempresa");
  struct Caso {
    const char* nombre;
    ordered_json cuerpo;
    // In the row of defaults, the run of separators after 80 and 0 stands for empty seller, CAE,
    // expiry and concept, stored as empty texts and not as NULL. The date and company at the end
    // are empty as well.
    std::string fila;
  } casos[] = {
      {"dados", dados, "96|30111222|Mozo9|71234567890123|20270110|Mostrador|CTA|T|-1|4|2026-01-02T10:00:00|E7"},
      {"por defecto", sinDatos, "80|0|||||CDO|F|0|0||"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string id = c.cuerpo["venta"]["id"];
    ASSERT_FALSE(Post("crear-venta", c.cuerpo).Json()["error"].get<bool>());
    EXPECT_EQ(Valor(columnas + "'" + id + "'"), c.fila);
  }
  // Neither wrote a cash movement.
  EXPECT_EQ(Contar("MovCaja"), 0);
}

TEST_F(CrearVenta, ConImprimirYMesaElPedidoSeCierraYLoBorraElPrincipal) {
  PedidoDeMesa(8, {{"mila", 1, 50}});
  ordered_json j = Cuerpo("v1");
  j["imesa"] = 8;
  ASSERT_FALSE(Post("crear-venta", j).Json()["error"].get<bool>());
  // The route itself sets the order's state to 0 and links it to the sale, but leaves the row in
  // place. The deletion is asked for through the recorded call BorrarPedidoDeMesa:8.
  EXPECT_EQ(Valor("SELECT CAST(iEstado AS INTEGER) || '|' || idVenta FROM Pedidos"), "0|v1");
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"BorrarPedidoDeMesa:8"}));
  j = Cuerpo("v2");
  j["imesa"] = 8;
  // The first body had no bimprimir and still asked for the deletion, so a missing flag counts as
  // true. Sent as false, it suppresses the call.
  j["bimprimir"] = false;
  Post("crear-venta", j);
  EXPECT_EQ(Llamadas(), std::vector<std::string>{});
}

}  // namespace
