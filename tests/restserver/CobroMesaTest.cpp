// "cobrar-mesa": the multi-payment checkout of a table on the connection
// thread (payment words, totals, voucher number, one transaction under the
// orders lock) and the single-payment modes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Exception.h"
#include "restserver/CobroServidorPrueba.h"
#include "support/ProcesoHijo.h"

namespace {

// The helpers build what a charge needs: the order in the database, the payments, and the request
// body with the seller's pair. Tests post the body and then read the tables, since a refused or
// failed charge must leave them as they were.
class CobroMesa : public CobroServidorPrueba {
 protected:
  // The total is given apart from the payments and is not computed from them, so a test can send
  // amounts that do not agree.
  static ordered_json Cobro(int mesa, double total, ordered_json pagos) {
    ordered_json j;
    j["mesa"] = mesa;
    j["total"] = total;
    j["pagos_detalle"] = std::move(pagos);
    return Pareja(j);
  }
  static ordered_json Pago(const std::string& metodo, double monto, const std::string& tarjeta = "") {
    ordered_json p;
    // "<ninguno>" leaves the member out, which is a different case from sending an empty word: a
    // missing method counts as cash, an empty one is unknown and treated as card.
    if (metodo != "<ninguno>") p["metodo"] = metodo;
    p["monto"] = monto;
    if (!tarjeta.empty()) p["tarjeta_nombre"] = tarjeta;
    return p;
  }
  // Each line is product, quantity and line total: two mila for 60 and one papa for 40, 100 in
  // all.
  void Mesa5De100() { PedidoDeMesa(5, {{"mila", 2, 60}, {"papa", 1, 40}}); }
};

TEST_F(CobroMesa, DosPagosDentroDeUnCentavoSeCobranYElExitoSigueSuOrden) {
  Mesa5De100();
  // A stored sale with number 41 makes 42 the next voucher number of FCB.
  VentaGuardada("vieja", "FCB", 41);
  // The payments add up to 100.004, less than a cent over the total, so they are accepted. The
  // second one is stored as 40.0.
  const auto r = Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 60.00), Pago("tarjeta", 40.004, "VISA")}));
  ASSERT_EQ(r.Estado, 200);
  const ordered_json j = r.Json();
  ASSERT_TRUE(j.value("ok", false)) << r.Cuerpo;
  std::vector<std::string> claves;
  for (const auto& [k, v] : j["venta"].items()) claves.push_back(k);
  EXPECT_EQ(claves, (std::vector<std::string>{"id", "mesa", "total", "estado", "metodo_pago", "tipo_documento",
                                              "numero_documento", "pagos"}));
  EXPECT_EQ(j["venta"]["metodo_pago"], "mixto");
  EXPECT_EQ(j["venta"]["tipo_documento"], "FCB");
  EXPECT_EQ(j["venta"]["numero_documento"], 42);
  EXPECT_EQ(j["venta"]["pagos"][1]["id"], "pago-2");
  EXPECT_EQ(j["venta"]["pagos"][1]["estado"], "APROBADO");
  const std::string id = j["venta"]["id"];
  // The sale and both of its lines carry voucher 42, and two different methods are summed up as
  // MIX. Each payment gives its own cash movement, the card one under the card's name. The stock
  // falls by the quantities sold: mila from 10 to 8, papa from 20 to 19.
  EXPECT_EQ(Filas("SELECT CAST(idNumDoc AS INTEGER), sCondPago, rTotBruto, idCliente FROM Ventas WHERE id = '" + id + "'"),
            (std::vector<std::string>{"42|MIX|100.0|K1"}));
  EXPECT_EQ(Filas("SELECT CAST(idNumLinea AS INTEGER), idProducto, CAST(idNumDoc AS INTEGER) FROM VentasItems ORDER BY idNumLinea"),
            (std::vector<std::string>{"1|mila|42", "2|papa|42"}));
  EXPECT_EQ(Filas("SELECT rImporte, sCondPago, idCaja, sTipoMovCaja FROM MovCaja ORDER BY rImporte DESC"),
            (std::vector<std::string>{"60.0|EFECTIVO|caja-3|Venta Contado", "40.0|VISA|caja-3|Venta Contado"}));
  EXPECT_EQ(Filas("SELECT id, rStock FROM Productos ORDER BY id"), (std::vector<std::string>{"mila|8.0", "papa|19.0"}));
  EXPECT_EQ(Contar("Pedidos") + Contar("PedidosItems"), 0);
  EXPECT_EQ(Llamadas(), (std::vector<std::string>{"RefrescarMesas", "RefrescarMesasConPedidos", "RecargarMesa:5"}));
}

// The options chosen for the order's lines move their products' stock with
// the sale, as charging the table at the counter moves them: an option
// counted once per line, by the line's quantity; an add-on row or an
// unknown one moves nothing.
TEST_F(CobroMesa, LasOpcionesDelPedidoMuevenSuStock) {
  Mesa5De100();
  Sql("CREATE TABLE ProductosExtendido (id TEXT(36) PRIMARY KEY, idProducto TEXT(36), idProductoExtendido TEXT(36), "
      "sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
      "INSERT INTO Productos VALUES ('queso', 'Queso', 'P', 30), ('salsa', 'Salsa', 'P', 5);"
      "INSERT INTO ProductosExtendido VALUES ('x-queso', 'mila', 'queso', 'o', 1, 'T', NULL), "
      "('x-salsa', 'mila', 'salsa', 'A', 1, 'T', NULL);"
      "INSERT INTO PedidosStock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES "
      "('o1', 'ped-5', 'E1', 1, 'x-queso', 1.5), ('o2', 'ped-5', 'E1', 1, 'x-queso', 1.5), "
      "('o3', 'ped-5', 'E1', 1, 'x-salsa', 1), ('o4', 'ped-5', 'E1', 2, 'x-nada', 1), "
      "('o5', 'ped-5', 'E1', 2, 'x-queso', 2);");
  const auto r = Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)}));
  ASSERT_TRUE(r.Json().value("ok", false)) << r.Cuerpo;
  EXPECT_EQ(Filas("SELECT CAST(idNumLinea AS INTEGER), rCantidad FROM VentasStock WHERE idProducto = 'queso' "
                  "ORDER BY idNumLinea"),
            (std::vector<std::string>{"1|3.0", "2|2.0"}));
  EXPECT_EQ(Filas("SELECT id, rStock FROM Productos ORDER BY id"),
            (std::vector<std::string>{"mila|8.0", "papa|19.0", "queso|25.0", "salsa|5.0"}));
  EXPECT_EQ(Contar("PedidosStock"), 0);
}

// The line numbers of an order's rows come from the tablets and the sync: a
// number no integer holds refuses the charge and writes nothing, rather than
// matching an option to a line it was not chosen for.
TEST_F(CobroMesa, UnNumeroDeLineaFueraDeRangoRechazaElCobro) {
  struct Caso {
    const char *linea, *lineaOpcion, *mensaje;
  };
  // linea goes to the second item of the order and lineaOpcion to its option. A signed 64-bit
  // integer ends near 9.22e18, so 9.3e18 is already outside. Forcing 1e300 and 2e300 into that
  // range could make them the same number and join two rows that do not match. In the third row
  // only the option is out of range.
  const Caso casos[] = {
      {"1e300", "2e300", "Error en cobro: Número de línea inválido en el pedido: 2e+300"},
      {"-1e300", "1e300", "Error en cobro: Número de línea inválido en el pedido: -1e+300"},
      {"2", "1e19", "Error en cobro: Número de línea inválido en el pedido: 1e+19"},
      {"9.3e18", "-9.3e18", "Error en cobro: Número de línea inválido en el pedido: -9.3e+18"},
  };
  Sql("CREATE TABLE ProductosExtendido (id TEXT(36) PRIMARY KEY, idProducto TEXT(36), idProductoExtendido TEXT(36), "
      "sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
      "INSERT INTO Productos VALUES ('queso', 'Queso', 'P', 30);"
      "INSERT INTO ProductosExtendido VALUES ('x-queso', 'mila', 'queso', 'O', 1, 'T', NULL);");
  int mesa = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.linea) + " / " + c.lineaOpcion);
    // A refused order stays in the database, so each case uses a table and an order of its own.
    PedidoDeMesa(mesa, {{"mila", 1, 60}, {"papa", 1, 40}});
    const std::string pedido = "ped-" + std::to_string(mesa);
    Sql("UPDATE PedidosItems SET idNumLinea = " + std::string(c.linea) + " WHERE id = '" + pedido + "-2';" +
        "INSERT INTO PedidosStock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES ('o-" + pedido +
        "', '" + pedido + "', 'E1', " + c.lineaOpcion + ", 'x-queso', 1)");
    const auto r = Post("cobrar-mesa", Cobro(mesa, 100, {Pago("efectivo", 100)}));
    EXPECT_EQ(r.Json()["mensaje"], c.mensaje) << r.Cuerpo;
    EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("VentasStock") + Contar("MovCaja"), 0);
    // The order is still there and not marked with a sale, so it can be charged once its lines are
    // corrected.
    EXPECT_EQ(Contar("Pedidos", "id = '" + pedido + "' AND idVenta IS NULL"), 1);
    EXPECT_EQ(Filas("SELECT rStock FROM Productos WHERE id = 'queso'"), (std::vector<std::string>{"30.0"}));
    ++mesa;
  }
}

TEST_F(CobroMesa, LaSumaDeLosPagosDebeSerElTotal) {
  Mesa5De100();
  // 60 + 40.02 is two cents over the total, beyond the one cent allowed.
  const auto r = Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 60), Pago("efectivo", 40.02)}));
  EXPECT_EQ(r.Json()["mensaje"], "La suma de pagos (100.02) no coincide con el total (100.00)");
  EXPECT_EQ(Contar("Ventas"), 0);
  EXPECT_EQ(Contar("Pedidos"), 1);
}

TEST_F(CobroMesa, CadaMetodoDaSuCondicionDePago) {
  struct Caso {
    ordered_json pago;
    std::string condicion, resumen;
    bool noReconocido;
  };
  // condicion is stored in the cash movement and resumen in the sale. Methods are case sensitive:
  // "Efectivo" is not recognized, so the sale is summed up as CRE and a warning is logged, while
  // the movement still says EFECTIVO. A missing method is cash and gives no warning.
  const Caso casos[] = {
      {Pago("efectivo", 100), "EFECTIVO", "EFE", false},
      {Pago("tarjeta", 100, "VISA"), "VISA", "CRE", false},
      {Pago("clover", 100), "TARJETA", "CRE", false},
      {Pago("mppoint", 100), "TARJETA", "CRE", false},
      {Pago("Efectivo", 100), "EFECTIVO", "CRE", true},
      {Pago("", 100), "TARJETA", "CRE", true},
      {Pago("<ninguno>", 100), "EFECTIVO", "EFE", false},
      {Pago("qr", 100), "MERCADO PAGO", "MP", false},
      {Pago("transferencia", 100), "TRANSFERENCIA", "TRA", false},
      {Pago("cheque", 100), "CHEQUE", "CH1", false},
  };
  int mesa = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(JsonATexto(c.pago));
    PedidoDeMesa(mesa, {{"mila", 1, 100}});
    const auto r = Post("cobrar-mesa", Cobro(mesa, 100, {c.pago}));
    ASSERT_TRUE(r.Json().value("ok", false)) << r.Cuerpo;
    const std::string id = r.Json()["venta"]["id"];
    EXPECT_EQ(Valor("SELECT sCondPago FROM MovCaja WHERE idVenta = '" + id + "'"), c.condicion);
    EXPECT_EQ(Valor("SELECT sCondPago FROM Ventas WHERE id = '" + id + "'"), c.resumen);
    // The answer repeats the method as it was sent, even an unknown one; only a missing one is
    // filled in.
    const std::string metodo = c.pago.contains("metodo") ? c.pago["metodo"].get<std::string>() : "efectivo";
    EXPECT_EQ(r.Json()["venta"]["metodo_pago"], metodo);
    EXPECT_EQ(AlgunaLineaCon("Método de pago no reconocido: " + metodo + " - tratando como tarjeta"), c.noReconocido);
    ++mesa;
  }
}

TEST_F(CobroMesa, LosNumerosSiguenSuSecuenciaYUnaMesaSeCobraUnaVez) {
  Mesa5De100();
  // With no earlier sale the sequence starts at 1. The charge deletes the order, so the second
  // attempt finds nothing to charge.
  EXPECT_EQ(Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)})).Json()["venta"]["numero_documento"], 1);
  EXPECT_EQ(Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)})).Json()["mensaje"],
            "No se encontró pedido activo para la mesa 5");
  // This order still exists but already names a sale, so the refusal says it was charged, not that
  // it is missing.
  PedidoDeMesa(6, {{"mila", 1, 50}}, "", "venta-anterior");
  EXPECT_EQ(Post("cobrar-mesa", Cobro(6, 50, {Pago("efectivo", 50)})).Json()["mensaje"],
            "El pedido de la mesa 6 ya fue cobrado");
  // An order the ordering page sent (state 0, no sale) is charged.
  PedidoDeMesa(7, {{"mila", 1, 50}});
  Sql("UPDATE Pedidos SET iEstado = 0 WHERE iMesa = 7");
  // The number is 2 although two charges were refused in between: a refusal uses up no voucher
  // number.
  EXPECT_EQ(Post("cobrar-mesa", Cobro(7, 50, {Pago("efectivo", 50)})).Json()["venta"]["numero_documento"], 2);
  EXPECT_EQ(Contar("Ventas"), 2);
}

TEST_F(CobroMesa, LasNegativasNoEscribenNada) {
  struct Caso {
    int mesa;
    double total;
    std::string mensaje;
  };
  Mesa5De100();
  // In the second row the payment is also 90, so the sum of the payments agrees with the total,
  // and only the comparison with the stored order can refuse it.
  const Caso casos[] = {
      {0, 100, "Número de mesa inválido: 0"},
      {5, 90, "El total (90.00) no coincide con el pedido de la mesa 5 (100.00)."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    EXPECT_EQ(Post("cobrar-mesa", Cobro(c.mesa, c.total, {Pago("efectivo", c.total)})).Json()["mensaje"], c.mensaje);
  }
  // Closes all the registers. The request is otherwise valid, so the missing open register is the
  // only reason left.
  Sql("UPDATE Cajas SET fCierre = '2026-01-01T20:00:00'");
  EXPECT_EQ(Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)})).Json()["mensaje"],
            "No hay caja abierta para cobrar la mesa 5.");
  // The registers are still closed here, yet the answer is about the pair: credentials are checked
  // before the state of the register. The final counts also show that no attempt opened a
  // register.
  ordered_json sinPareja = Cobro(5, 100, {Pago("efectivo", 100)});
  sinPareja["param_codigo"] = "0000";
  EXPECT_EQ(Post("cobrar-mesa", sinPareja).Json()["mensaje"], "No autorizado");
  EXPECT_EQ(Contar("Ventas") + Contar("MovCaja") + Contar("Cajas", "fCierre IS NULL"), 0);
  EXPECT_EQ(Contar("Pedidos"), 1);
}

TEST_F(CobroMesa, UnFalloEnElSegundoMovimientoNoDejaNadaYElPedidoQueda) {
  Mesa5De100();
  int movimientos = 0;
  // The first movement is let through and the second one throws. By then the sale, its items and
  // one movement have been written, so only undoing the whole transaction can leave the tables
  // empty.
  AntesDeEscribirPedido = [&](const std::string& tabla) {
    if (tabla == "MovCaja" && ++movimientos == 2) throw Exception("disco lleno");
  };
  const auto r = Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 50), Pago("tarjeta", 50)}));
  EXPECT_EQ(r.Json()["mensaje"], "Error en cobro: No se puede Agregar MovCaja: disco lleno") << r.Cuerpo;
  EXPECT_EQ(r.Json()["detalle"], "mesa=5, pagos=2");
  EXPECT_EQ(Contar("Ventas") + Contar("VentasItems") + Contar("MovCaja"), 0);
  EXPECT_EQ(Filas("SELECT id, idVenta, CAST(iEstado AS INTEGER) FROM Pedidos"), (std::vector<std::string>{"ped-5|NULL|4"}));
  EXPECT_EQ(Contar("PedidosItems"), 2);
  EXPECT_EQ(Filas("SELECT rStock FROM Productos WHERE id = 'mila'"), (std::vector<std::string>{"10.0"}));
}

TEST_F(CobroMesa, UnaMuerteEnMedioDelCobroNoDejaNadaYElPedidoQueda) {
  Mesa5De100();
  // Packs the state into one text: rows written by a sale, then the order with its sale and state,
  // its item count and the stock of mila. "0/ped-5,,4/2/10.0" means nothing sold, the order
  // unmarked in state 4, two items and 10 in stock.
  const auto estado = [this] {
    return std::to_string(Contar("Ventas") + Contar("VentasItems") + Contar("MovCaja")) + "/" +
           Valor("SELECT id || ',' || IFNULL(idVenta, '') || ',' || CAST(iEstado AS INTEGER) FROM Pedidos") + "/" +
           std::to_string(Contar("PedidosItems")) + "/" + Valor("SELECT rStock FROM Productos WHERE id = 'mila'");
  };
  // This process lets go of its connection before child processes open the same database file.
  LiberarConexionGlobal();
  // The order's mark, the sale, its two items and stock, the two movements,
  // the order's deletion.
  for (const char* marca : {"SENTENCIA 1\n", "SENTENCIA 2\n", "SENTENCIA 5\n", "SENTENCIA 7\n", "SENTENCIA 9\n"}) {
    // The child charges the table and prints a mark as its statements run. It is killed at the
    // mark, with the transaction still open, and the next child must find the order untouched and
    // start again from there.
    ProcesoHijo hijo("cobro_mesa_interrumpido", {ruta_, "5", "100"});
    ASSERT_TRUE(hijo.LeerHasta(marca)) << hijo.Salida();
    ASSERT_TRUE(hijo.Matar());
    EXPECT_EQ(estado(), "0/ped-5,,4/2/10.0") << marca;
    EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
  }
  ProcesoHijo hijo("cobro_mesa_interrumpido", {ruta_, "5", "100"});
  // Here the child is killed after reporting success, so the sale must already be on disk: one
  // sale, two items and two movements make the 5, the order and its items are gone, and mila is at
  // 8.0.
  ASSERT_TRUE(hijo.LeerHasta("FIN 200\n")) << hijo.Salida();
  ASSERT_TRUE(hijo.Matar());
  EXPECT_EQ(estado(), "5//0/8.0");
}

TEST_F(CobroMesa, DosCobrosALaVezDeLaMismaMesaHacenUnaVenta) {
  Mesa5De100();
  const std::string cuerpo = JsonATexto(Cobro(5, 100, {Pago("efectivo", 100)}));
  const std::string url = "http://127.0.0.1:" + std::to_string(puerto_) + "/api/cobrar-mesa";
  std::vector<std::future<std::string>> fs;
  // Four clients send the same body at once. The lambdas use the body and the address by
  // reference; both are declared before the futures, whose destructors wait for the threads, so
  // they outlive them.
  for (int i = 0; i < 4; ++i)
    fs.push_back(std::async(std::launch::async, [&] {
      TClienteHttp c;
      c.EstablecerCabecera("Authorization", "Bearer " + token_);
      c.EstablecerCabecera("Content-Type", "application/json");
      try {
        c.Ejecutar("POST", url, cuerpo);
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
      return c.Cuerpo();
    }));
  int ok = 0;
  for (auto& f : fs) {
    // Polls and runs Qt events instead of blocking in get(), so that work queued for this thread
    // can go on while the requests are being served.
    while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::string r = f.get();
    if (IntentarTextoAJson(r).value_or(ordered_json()).value("ok", false)) ++ok;
    else EXPECT_EQ(IntentarTextoAJson(r).value_or(ordered_json())["mensaje"],
                   "No se encontró pedido activo para la mesa 5") << r;
  }
  // Exactly one request wins. The others run after it, find the order deleted and are refused,
  // which leaves one sale and one movement.
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Contar("Ventas"), 1);
  EXPECT_EQ(Contar("MovCaja"), 1);
}

// The whole table as a LAN station sends it after loading it: the stored
// line ids, one more potato, a new order id and no "modificada".
ordered_json EdicionDeEstacion(int mesa) {
  const std::string p = "ped-" + std::to_string(mesa);
  ordered_json j;
  j["param_idvendedor"] = "mozo";
  j["param_codigo"] = "9999";
  j["pedido"] = {{"id", "estacion-" + std::to_string(mesa)}, {"imesa", mesa}, {"iestado", 4}, {"idcliente", "K1"}};
  // The line ids are the ones PedidoDeMesa stored. As the order id is new, they are what ties this
  // save to the order already charged; the last part of the next test sends other ids and is
  // accepted.
  j["items"] = ordered_json::array(
      {{{"id", p + "-1"}, {"idpedido", ""}, {"idnumlinea", 1}, {"idproducto", "mila"}, {"rcantidad", 2}, {"rtotal", 60}},
       {{"id", p + "-2"}, {"idpedido", ""}, {"idnumlinea", 2}, {"idproducto", "papa"}, {"rcantidad", 2}, {"rtotal", 80}}});
  return j;
}

TEST_F(CobroMesa, UnaEdicionDeLaRedMientrasSeCobraLaMesaSeRechaza) {
  Mesa5De100();
  const std::string url = "http://127.0.0.1:" + std::to_string(puerto_) + "/api/pedidosmesas";
  const std::string edicion = JsonATexto(EdicionDeEstacion(5));
  std::future<std::string> enviada;
  // The station's save comes while the charge writes: it is accepted by the
  // server before the charge goes on, and waits for the orders.
  AntesDeEscribirPedido = [&](const std::string& tabla) {
    // Acts only on the first write to Pedidos. Once the future is valid the save has been sent,
    // and later writes of the same charge pass straight through.
    if (tabla != "Pedidos" || enviada.valid()) return;
    // Read before the client starts; read afterwards, it might already include the new connection,
    // and the wait below would run out.
    const size_t antes = servidor_->ConexionesAtendidas();
    enviada = std::async(std::launch::async, [url, edicion] {
      TClienteHttp c;
      c.EstablecerCabecera("Content-Type", "application/json");
      try {
        c.Ejecutar("POST", url, edicion);
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
      return c.Cuerpo();
    });
    // Waits only until the connection is accepted, not for its answer. The save needs the orders
    // that this charge holds, so waiting here for the answer would leave each one waiting for the
    // other.
    EXPECT_TRUE(Esperar([&] { return servidor_->ConexionesAtendidas() > antes; }, 10s));
  };
  const auto cobro = Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)}));
  // Removed before the saves below. They write to Pedidos too, and after get() the future is no
  // longer valid, so the hook would send another edit.
  AntesDeEscribirPedido = nullptr;
  EXPECT_TRUE(cobro.Json().value("ok", false)) << cobro.Cuerpo;
  ASSERT_TRUE(enviada.valid());
  while (enviada.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Accepting the save would bring back, as unpaid, lines that have just been charged.
  EXPECT_EQ(IntentarTextoAJson(enviada.get()).value_or(ordered_json()), TextoAJson(R"({"error": "La mesa ya fue cobrada."})"));
  EXPECT_EQ(Contar("Pedidos") + Contar("PedidosItems"), 0);
  // Nothing is left to charge, by either the same save sent again or a second charge.
  EXPECT_EQ(Pedir("pedidosmesas", edicion).Json()["error"], "La mesa ya fue cobrada.");
  EXPECT_EQ(Post("cobrar-mesa", Cobro(5, 100, {Pago("efectivo", 100)})).Json()["mensaje"],
            "No se encontró pedido activo para la mesa 5");
  EXPECT_EQ(Contar("Ventas"), 1);
  EXPECT_EQ(Contar("MovCaja"), 1);
  // A new order of the table, with lines of its own, is taken.
  ordered_json nueva = EdicionDeEstacion(5);
  // With ids that do not belong to the charged order, the same table and products count as a new
  // order.
  for (auto& l : nueva["items"]) l["id"] = "nueva-" + l["id"].get<std::string>();
  EXPECT_FALSE(Pedir("pedidosmesas", JsonATexto(nueva)).Json().contains("error"));
  EXPECT_EQ(Contar("PedidosItems"), 2);
}

TEST_F(CobroMesa, UnaMesaMarcadaConSuVentaNoSeEdita) {
  // Its sale is stored and the order waits for the main window to delete
  // it: no save, edit or not, replaces it.
  PedidoDeMesa(6, {{"mila", 2, 60}, {"papa", 1, 40}}, "", "venta-1");
  // The refusal must not depend on the client declaring the edit, so the save is tried without
  // "modificada" and with it.
  for (const bool modificada : {false, true}) {
    ordered_json j = EdicionDeEstacion(6);
    if (modificada) j["modificada"] = true;
    EXPECT_EQ(Pedir("pedidosmesas", JsonATexto(j)).Json()["error"], "La mesa ya fue cobrada.") << modificada;
  }
  EXPECT_EQ(Filas("SELECT id, idVenta FROM Pedidos"), (std::vector<std::string>{"ped-6|venta-1"}));
  EXPECT_EQ(Contar("PedidosItems"), 2);
  // The row still exists with its sale, so the answer is that it was charged. After its deletion
  // it would be that no order was found.
  EXPECT_EQ(Post("cobrar-mesa", Cobro(6, 100, {Pago("efectivo", 100)})).Json()["mensaje"],
            "El pedido de la mesa 6 ya fue cobrado");
}

TEST_F(CobroMesa, PagoUnicoConTarjetaSinReferenciaQuedaPendienteYMppointNoEsValido) {
  Mesa5De100();
  // Here the method is a single member beside the total, with no list of payments. A card without
  // a reference is not an error: the answer says the payment is pending and no sale is written.
  ordered_json j = Pareja({{"mesa", 5}, {"total", 100}, {"metodo_pago", "tarjeta"}});
  EXPECT_EQ(Post("cobrar-mesa", j).Cuerpo,
            R"({"error": false, "estado": "pendiente", "mensaje": "Esperando pago con tarjeta"})");
  // mppoint is accepted inside a list of payments, as an earlier test shows, but not as the method
  // of a single payment.
  j["metodo_pago"] = "mppoint";
  EXPECT_EQ(Post("cobrar-mesa", j).Json()["mensaje"], "Método de pago no válido: mppoint");
  EXPECT_EQ(Contar("Ventas"), 0);
}

}  // namespace
