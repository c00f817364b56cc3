// Splitting a table's bill into sub-accounts and moving a table's order:
// the split lists read from the stored items, the split written in place in
// one transaction (shares of money and printed units, options and comments
// kept, totals unchanged), and the move that checks the destination again
// and merges an amountless order there.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "orders/PedidosPrueba.h"
#include "orders/screens/usepararcuenta.h"
#include "orders/uMoverMesa.h"
#include "orders/uSeparacionCuentas.h"
#include "platform/Exception.h"
#include "sale/uTotalesVenta.h"
#include "support/AplicacionPrueba.h"
#include "support/OtraEstacionPrueba.h"

namespace {

class Separacion : public PedidosPrueba {
 protected:
  std::string V(const std::string& sql) { return Valor(sql); }
  // The lists' texts, one "|"-joined text per list.
  static std::vector<std::string> Textos(const std::vector<std::vector<TProducto>>& listas) {
    std::vector<std::string> r;
    for (const auto& l : listas) {
      std::string t;
      for (const TProducto& e : l) t += (t.empty() ? "" : "|") + e.Texto;
      r.push_back(t);
    }
    return r;
  }
  // Table 4: a milanesa x3 (discount 30, comment, a sauce option, 2 printed),
  // potatoes x1.5 in sub-account 5, and a zero-quantity line.
  void MesaServida() {
    Pedido("p4", 4, 1, 4, ", rTotNeto", ", 450");
    Item("i1", "p4", 1, "mila-0001", 3, 100, 0, ", rDescuentos, sConcepto, iCantidadImpreso, sIDRenglonPadre",
         ", 30, 'sin sal', 2, 'padre-1'");
    Sql("UPDATE PedidosItems SET rDescuentos = 30, rTotal = 326.71 WHERE id = 'i1'");
    Opcion("o1", "p4", 1, "ext-salsa");
    Item("i2", "p4", 2, "papa-0002", 1.5, 50, 5);
    Item("i3", "p4", 3, "vari-0003", 0, 10);
  }
};

TEST_F(Separacion, LasListasRepartenLasUnidadesPorSubcuenta) {
  MesaServida();
  std::vector<std::vector<TProducto>> listas;
  ASSERT_TRUE(CargarListasCuentas(4, 2, listas));
  ASSERT_EQ(listas.size(), 2u);
  // Sub-account 5 does not exist with two lists: list 1. A fraction is one
  // entry with its quantity as money; a zero quantity lists nothing.
  EXPECT_EQ(Textos(listas), (std::vector<std::string>{
                                "1 X Nombre del pedido|1 X Nombre del pedido|1 X Nombre del pedido|1.50 X Nombre del pedido",
                                ""}));
  EXPECT_DOUBLE_EQ(listas[0][3].Cantidad, 1.5);
  EXPECT_DOUBLE_EQ(listas[0][0].Precio, 100);
  EXPECT_EQ(listas[0][0].idItem, "i1");
  // Sub-account 2 of three lists, NULL as 0.
  Sql("UPDATE PedidosItems SET iCuenta = 2 WHERE id = 'i2'; UPDATE PedidosItems SET iCuenta = NULL WHERE id = 'i1'");
  ASSERT_TRUE(CargarListasCuentas(4, 3, listas));
  EXPECT_EQ(Textos(listas)[1], "1.50 X Nombre del pedido");
  EXPECT_EQ(CuentasDeMesa(4), (std::vector<int>{0, 2}));
  EXPECT_EQ(ItemsEnSubcuentas(4), 1);
}

TEST_F(Separacion, GuardarParteElItemEnUnaFilaPorCuentaSinCambiarLosTotales) {
  MesaServida();
  std::vector<std::vector<TProducto>> listas;
  ASSERT_TRUE(CargarListasCuentas(4, 2, listas));
  const std::string antes = V("SELECT printf('%.4f|%.4f|%.4f', sum(rCantidad), sum(rTotal), sum(rDescuentos)) FROM PedidosItems");
  // Two units of the milanesa and the potatoes to list 2.
  listas[1] = {listas[0][1], listas[0][2], listas[0][3]};
  listas[0].resize(1);
  GuardarSeparacionCuentas(4, listas);

  EXPECT_EQ(V("SELECT printf('%.4f|%.4f|%.4f', sum(rCantidad), sum(rTotal), sum(rDescuentos)) FROM PedidosItems"), antes);
  EXPECT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(V("SELECT printf('%.2f', rTotNeto) FROM Pedidos"), "450.00");
  // The milanesa: 1 in sub-account 1 and 2 in sub-account 2, each with its
  // share of discount and printed units, the comment and the add-on link.
  EXPECT_EQ(V("SELECT group_concat(t, ';') FROM (SELECT printf('%d|%g|%.4f|%.4f|%g|%s|%s|%g', iCuenta, rCantidad, "
              "rDescuentos, rTotal, iCantidadImpreso, sConcepto, sIDRenglonPadre, rPrecioU) AS t FROM PedidosItems "
              "WHERE idProducto = 'mila-0001' ORDER BY iCuenta)"),
            "1|1|10.0000|108.9000|1|sin sal|padre-1|100;2|2|20.0000|217.8100|1|sin sal|padre-1|100");
  // The new row has its own line number and a copy of the option.
  EXPECT_EQ(V("SELECT group_concat(CAST(s.idNumLinea AS INT) || '=' || CAST(i.iCuenta AS INT), ',') FROM PedidosStock s "
              "JOIN PedidosItems i ON i.idPedido = s.idPedido AND i.idNumLinea = s.idNumLinea ORDER BY s.idNumLinea"),
            "1=1,4=2");
  EXPECT_EQ(V("SELECT count(DISTINCT idNumLinea) FROM PedidosItems"), "4");
  EXPECT_EQ(V("SELECT printf('%d|%g', iCuenta, rCantidad) FROM PedidosItems WHERE id = 'i2'"), "2|1.5");
  // The zero-quantity line is left alone.
  EXPECT_EQ(V("SELECT CAST(iCuenta AS INT) FROM PedidosItems WHERE id = 'i3'"), "0");
  EXPECT_EQ(V("SELECT count(*) FROM PedidosItems WHERE UpdatedOn IS NULL"), "4") << "every written row goes up again";
}

TEST_F(Separacion, UnFalloOUnPedidoCambiadoNoTocanNada) {
  MesaServida();
  std::vector<std::vector<TProducto>> listas;
  ASSERT_TRUE(CargarListasCuentas(4, 2, listas));
  listas[1] = {listas[0][0], listas[0][3]};
  listas[0].erase(listas[0].begin() + 3);
  listas[0].erase(listas[0].begin());
  const auto foto = [&] { return V("SELECT group_concat(id || iCuenta || rCantidad || ifnull(iCantidadImpreso, ''), ',') FROM PedidosItems") +
                                 V("SELECT count(*) FROM PedidosStock"); };
  const std::string antes = foto();
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
  } casos[] = {
      {"a failure at the second statement", [] {
         int n = 0;
         AntesDeEscribirPedido = [n](const std::string&) mutable {
           if (++n == 2) throw Exception("disco lleno");
         };
       }},
      {"a unit served meanwhile", [this] { Sql("UPDATE PedidosItems SET rCantidad = 4 WHERE id = 'i1'"); }},
      {"an item deleted meanwhile", [this] { Sql("UPDATE PedidosItems SET id = 'otro' WHERE id = 'i2'"); }},
  };
  for (const Caso& c : casos) {
    Sql("DELETE FROM PedidosItems; DELETE FROM PedidosStock; DELETE FROM Pedidos");
    MesaServida();
    const std::string inicial = foto();
    c.preparar();
    const std::string preparado = foto();
    EXPECT_THROW(GuardarSeparacionCuentas(4, listas), Exception) << c.nombre;
    AntesDeEscribirPedido = nullptr;
    EXPECT_EQ(foto(), preparado) << c.nombre;
    EXPECT_EQ(inicial, antes);
  }
  // No order at all.
  EXPECT_THROW(GuardarSeparacionCuentas(9, listas), Exception);
}

// A table of 7 × 14.29 at 10 % and 0.333 × 50 (106.67) split three ways
// and charged one sub-account after the other through the checkout: the
// three sales add up to the table's total to the cent, the whole table
// reloaded after the split still charges it, and the table is free after
// the last sub-account.
TEST_F(Separacion, LasSubcuentasCobradasSumanElTotalDeLaMesa) {
  PrepararCobro();
  Producto("dulc-0005", "DULCE", "Dulce", "P", 14.29);
  Producto("ques-0006", "QUESO", "Queso", "P", 50);
  productos.Edit();
  productos.FieldByName("bEsFraccionado").SetAsString("T");
  productos.Post();
  venta->TopeDescuentoOperador = Currency::FromInt(100);
  venta->MesaActual = 9;
  TRengVentas* dulce = Escanear("DULCE");
  ASSERT_NE(dulce, nullptr);
  dulce->SetQuantity(Currency::FromInt(7));
  dulce->SetDiscount(Currency::FromInt(10));
  dulce->ConfirmarEdicion();
  TRengVentas* queso = Escanear("QUESO");
  ASSERT_NE(queso, nullptr);
  queso->SetQuantity(Currency::FromDouble(0.333));
  queso->ConfirmarEdicion();
  TTotalesVenta t;
  t.CalcularTotales(renglones, TTipoVenta::tvVenta, "Consumidor Final");
  ASSERT_EQ(t.TotalVenta, Currency::FromDouble(106.67));

  // Three units to sub-account 1, two to 2, two and the cheese to 3.
  std::vector<std::vector<TProducto>> listas;
  ASSERT_TRUE(CargarListasCuentas(9, 3, listas));
  ASSERT_EQ(listas[0].size(), 8u);
  const auto l = listas[0];
  listas = {{l[0], l[1], l[2]}, {l[3], l[4]}, {l[5], l[6], l[7]}};
  GuardarSeparacionCuentas(9, listas);
  ASSERT_EQ(Cuenta("PedidosItems"), 4);

  AbrirMesaCargada(9, 0);
  t.CalcularTotales(renglones, TTipoVenta::tvVenta, "Consumidor Final");
  EXPECT_EQ(t.TotalVenta, Currency::FromDouble(106.67)) << "the whole table after the split";

  Currency cobrado;
  for (int cuenta = 1; cuenta <= 3; ++cuenta) {
    SCOPED_TRACE(cuenta);
    AbrirMesaCargada(9, cuenta);
    ASSERT_GT(venta->CantidadRenglones(), 0);
    cobrado += CobrarEnEfectivo();
  }
  EXPECT_EQ(cobrado, Currency::FromDouble(106.67));
  EXPECT_EQ(Cuenta("Ventas"), 3);
  EXPECT_EQ(Cuenta("Pedidos"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

// The tablets and the sync store items too: a sub-account no int holds is
// none, the whole table (the low 32 bits of 4294967298 are account 2), and
// a whole quantity no int holds lists nothing but says so.
TEST_F(Separacion, LosNumerosFueraDeRangoDeLosItems) {
  MesaServida();
  const std::string tresMilanesas = "1 X Nombre del pedido|1 X Nombre del pedido|1 X Nombre del pedido";
  for (const char* cuenta : {"1e300", "4294967298", "-1e20"}) {
    SCOPED_TRACE(cuenta);
    Sql(std::string("UPDATE PedidosItems SET iCuenta = ") + cuenta + " WHERE id = 'i2'");
    std::vector<std::vector<TProducto>> listas;
    ASSERT_TRUE(CargarListasCuentas(4, 3, listas));
    EXPECT_EQ(Textos(listas), (std::vector<std::string>{tresMilanesas + "|1.50 X Nombre del pedido", "", ""}));
    EXPECT_EQ(CuentasDeMesa(4), (std::vector<int>{0}));
    EXPECT_EQ(ItemsEnSubcuentas(4), 0);
  }
  for (const char* cantidad : {"1e300", "-4294967296", "'nan'"}) {
    SCOPED_TRACE(cantidad);
    Sql(std::string("UPDATE PedidosItems SET rCantidad = ") + cantidad + " WHERE id = 'i1'");
    std::vector<std::vector<TProducto>> listas;
    try {
      CargarListasCuentas(4, 2, listas);
      ADD_FAILURE() << "sin error";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Cantidad inválida en el pedido: ", 0), 0u) << e.what();
    }
  }
}

// The tablets and the sync store the quantities too: a line of more units
// than a table splits one by one is one entry with its units, which the
// split dialog moves and saves whole (a line of 2e9 units built 2e9
// entries); up to 999 it is one entry per unit.
TEST_F(Separacion, UnaLineaDeMuchasUnidadesEsUnaSolaEntrada) {
  AplicacionPrueba<QApplication> app;
  const struct Caso {
    double cantidad;
    int entradas;
    const char* primera;
    const char* guardado;
  } casos[] = {
      {999, 999, "1 X Nombre del pedido", "1:998,2:1"},
      {1000, 1, "1000 X Nombre del pedido", "2:1000"},
      {100000, 1, "100000 X Nombre del pedido", "2:100000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidad);
    Sql("DELETE FROM PedidosItems; DELETE FROM Pedidos");
    Pedido("p4", 4, 1, 4);
    Item("i1", "p4", 1, "mila-0001", c.cantidad, 100);
    Item("i2", "p4", 2, "papa-0002", 2, 50);
    TfrmSepararCuenta f;
    f.Mesa = 4;
    f.CantidadCuentas = 2;
    f.show();
    ASSERT_EQ(f.Listas.size(), 2u);
    ASSERT_EQ(f.Listas[0]->count(), c.entradas + 2);
    EXPECT_EQ(f.Listas[0]->item(0)->text().toStdString(), c.primera);
    EXPECT_EQ(f.Listas[0]->item(c.entradas)->text().toStdString(), "1 X Nombre del pedido") << "the potatoes";
    // The first entry to sub-account 2, saved.
    f.Listas[0]->setCurrentRow(0);
    f.BotonDerecha(2)->click();
    f.actOK->trigger();
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(V("SELECT group_concat(printf('%d:%g', iCuenta, rCantidad), ',') FROM (SELECT * FROM PedidosItems "
                "WHERE idProducto = 'mila-0001' ORDER BY iCuenta)"),
              c.guardado);
    EXPECT_EQ(V("SELECT printf('%d:%g', iCuenta, rCantidad) FROM PedidosItems WHERE id = 'i2'"), "1:2");
  }
}

TEST_F(Separacion, UnaBaseViejaSinCuentasNoSepara) {
  Sql("DROP TABLE Pedidos; DROP TABLE PedidosItems; DROP TABLE PedidosStock;");
  CrearTablas(true);
  std::vector<std::vector<TProducto>> listas;
  EXPECT_FALSE(CargarListasCuentas(4, 2, listas));
  EXPECT_FALSE(PedidosConCuentas());
}

// ---------------------------------------------------------------------------

class MoverMesa : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    Mesas();
  }
  // Table 2 with a milanesa and its sauce, table 5 with an amount, table 7
  // with an amountless order (a zero-price line and its option).
  void Mesas() {
    Pedido("p2", 2, 1, 4, ", rTotNeto", ", 300");
    Item("i2", "p2", 1, "mila-0001", 3, 100);
    Opcion("o2", "p2", 1, "ext-salsa");
    Pedido("p5", 5, 1, 4, ", rTotNeto", ", 50");
    Pedido("p7", 7, 1, 4, ", rTotNeto", ", 0");
    Item("i7", "p7", 1, "vari-0003", 1, 0);
    Opcion("o7", "p7", 1, "ext-salsa");
  }
};

TEST_F(MoverMesa, OfreceLasMesasLibresOSinImporte) {
  EXPECT_EQ(MesasLibresParaMover(1, 10), (std::vector<int>{1, 3, 4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(MesasLibresParaMover(5, 5), (std::vector<int>{}));
  EXPECT_TRUE(HayPedidosConMesa());
  Sql("UPDATE Pedidos SET rTotNeto = NULL WHERE id = 'p5'");
  EXPECT_EQ(MesasLibresParaMover(4, 6), (std::vector<int>{4, 5, 6}));
}

// An order whose table number no int holds (a tablet's or the sync's row)
// occupies no table (the low 32 bits of -4294967293 are table 3).
TEST_F(MoverMesa, UnNumeroDeMesaFueraDeRangoNoOcupaNinguna) {
  for (const char* mesa : {"1e300", "-4294967293", "4294967299"}) {
    SCOPED_TRACE(mesa);
    Sql("DELETE FROM Pedidos WHERE id = 'px'");
    Pedido("px", 0, 1, 4, ", rTotNeto", ", 80");
    Sql(std::string("UPDATE Pedidos SET iMesa = ") + mesa + " WHERE id = 'px'");
    EXPECT_EQ(MesasLibresParaMover(1, 4), (std::vector<int>{1, 3, 4}));
  }
}

// A line a tablet or the sync stored with a text that is no number (read as
// not a number, which SQLite takes as 0) is the line the move read, and the
// table moves.
TEST_F(MoverMesa, UnaCantidadQueNoEsNumeroSeMueve) {
  for (const char* cambio : {"rCantidad = 'nan'", "rTotal = 'nan'", "iCantidadImpreso = 'nan'"}) {
    SCOPED_TRACE(cambio);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock");
    Mesas();
    Sql(std::string("UPDATE PedidosItems SET ") + cambio + " WHERE id = 'i2'");
    EXPECT_EQ(MoverPedidoDeMesa(2, "8"), 8);
    EXPECT_EQ(Valor("SELECT CAST(iMesa AS INT) FROM Pedidos WHERE id = 'p2'"), "8");
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  }
}

TEST_F(MoverMesa, AUnaMesaConPedidoSinImporteDejaUnSoloPedido) {
  // An add-on of the empty order, under its line 1.
  Item("i8", "p7", 2, "ext-queso", 1, 0, 0, ", sIDRenglonPadre", ", '1'");
  EXPECT_EQ(MoverPedidoDeMesa(2, "7"), 7);
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 7"), 1);
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 2"), 0);
  EXPECT_EQ(Valor("SELECT id FROM Pedidos WHERE iMesa = 7"), "p2");
  // The empty order's item and option follow the moved one on line 2.
  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || CAST(idNumLinea AS INT), ',') FROM (SELECT * FROM PedidosItems "
                  "WHERE idPedido = 'p2' ORDER BY idNumLinea)"),
            "i2:1,i7:2,i8:3");
  // The add-on follows its main line to its new number.
  EXPECT_EQ(Valor("SELECT sIDRenglonPadre FROM PedidosItems WHERE id = 'i8'"), "2");
  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || CAST(idNumLinea AS INT), ',') FROM (SELECT * FROM PedidosStock "
                  "WHERE idPedido = 'p2' ORDER BY id)"),
            "o2:1,o7:2");
  EXPECT_EQ(Valor("SELECT UpdatedOn IS NULL AND fModificacion IS NOT NULL FROM Pedidos WHERE id = 'p2'"), "1");
  // To a free table.
  EXPECT_EQ(MoverPedidoDeMesa(7, "9"), 9);
  EXPECT_EQ(Valor("SELECT CAST(iMesa AS INT) FROM Pedidos WHERE id = 'p2'"), "9");
}

// A table left with two orders (two stations opened it at once) moves
// whole: both orders' lines end up in the one order at the destination.
TEST_F(MoverMesa, UnaMesaConDosPedidosSeMueveEntera) {
  Pedido("p2b", 2, 1, 4, ", rTotNeto", ", 30");
  Item("i2b", "p2b", 1, "papa-0002", 1, 30);
  EXPECT_EQ(MoverPedidoDeMesa(2, "8"), 8);
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 2"), 0);
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 8"), 1);
  EXPECT_EQ(Valor("SELECT group_concat(id, ',') FROM (SELECT I.id FROM PedidosItems I JOIN Pedidos P ON P.id = "
                  "I.idPedido WHERE P.iMesa = 8 ORDER BY I.idNumLinea)"),
            "i2,i2b");
  EXPECT_EQ(Valor("SELECT rTotNeto FROM Pedidos WHERE iMesa = 8"), "330.0");
}

// Another station writes to the orders the move read, after it read them and
// before its transaction: a line added to the destination's amountless
// order (it keeps no amount, so the destination is still free), a quantity
// or a kitchen print on that order's line, a line of the moved order itself,
// a line of the table's second order. The move rewrites and deletes what it
// read, so it refuses instead, leaves the tables as the other station left
// them, and a second try takes the change along.
TEST_F(MoverMesa, UnCambioDeOtraEstacionMientrasSeMueveNoSePierde) {
  struct Caso {
    const char *nombre, *preparar, *cambio, *queda, *mensaje;
  };
  const char* kOrigen = "La mesa 2 cambió mientras se la movía. Vuelva a intentarlo.";
  const char* kDestino = "La mesa 7 cambió mientras se le juntaba la mesa 2. Vuelva a intentarlo.";
  const Caso casos[] = {
      {"una línea sin importe en el destino", "",
       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rTotal) "
       "VALUES ('de-la-otra', 'p7', 'E1', 2, 'sals-0004', 'Salsa', 1, 0)",
       "id = 'de-la-otra'", kDestino},
      {"más cantidad en el destino", "", "UPDATE PedidosItems SET rCantidad = 2 WHERE id = 'i7'",
       "id = 'i7' AND rCantidad = 2", kDestino},
      {"la cocina imprimió en el destino", "", "UPDATE PedidosItems SET iCantidadImpreso = 1 WHERE id = 'i7'",
       "id = 'i7' AND iCantidadImpreso = 1", kDestino},
      {"una línea en el pedido movido", "",
       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rTotal) "
       "VALUES ('de-la-otra', 'p2', 'E1', 2, 'papa-0002', 'Papas', 1, 50); "
       "UPDATE Pedidos SET rTotNeto = 350 WHERE id = 'p2'",
       "id = 'de-la-otra'", kOrigen},
      {"una línea en el otro pedido de la mesa",
       "INSERT INTO Pedidos (id, idEmpresa, iMesa, iTipo, iEstado, rTotNeto) VALUES ('p2b', 'E1', 2, 1, 4, 30); "
       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rTotal) "
       "VALUES ('i2b', 'p2b', 'E1', 1, 'papa-0002', 'Papas', 1, 30)",
       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rTotal) "
       "VALUES ('de-la-otra', 'p2b', 'E1', 2, 'mila-0001', 'Milanesa', 1, 100)",
       "id = 'de-la-otra'", kOrigen},
  };
  const auto foto = [this] {
    return Valor(
               "SELECT group_concat(id || '@' || CAST(iMesa AS INT) || '=' || IFNULL(rTotNeto, ''), ',') FROM "
               "(SELECT * FROM Pedidos ORDER BY id)") +
           " | " +
           Valor(
               "SELECT group_concat(id || '@' || idPedido || ':' || CAST(idNumLinea AS INT) || 'x' || rCantidad || "
               "'/' || IFNULL(iCantidadImpreso, '-'), ',') FROM (SELECT * FROM PedidosItems ORDER BY id)") +
           " | " +
           Valor(
               "SELECT group_concat(id || '@' || idPedido || ':' || CAST(idNumLinea AS INT), ',') FROM (SELECT * "
               "FROM PedidosStock ORDER BY id)");
  };
  const auto deNuevo = [this](const Caso& c) {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock");
    Mesas();
    Sql(c.preparar);
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    deNuevo(c);
    Sql(c.cambio);
    const std::string esperado = foto();
    deNuevo(c);
    {
      // Right after the move read the lines of the first order it joins.
      OtraEstacionEscribe estacion("FROM \"PedidosStock\" WHERE idPedido", [&] { Sql(c.cambio); });
      EXPECT_EQ(MensajeDeFallo([] { MoverPedidoDeMesa(2, "7"); }), c.mensaje);
      ASSERT_TRUE(estacion.Hecho());
    }
    EXPECT_EQ(foto(), esperado);
    // Tried again, the move takes the other station's change along.
    EXPECT_NO_THROW(MoverPedidoDeMesa(2, "7"));
    EXPECT_EQ(Valor("SELECT group_concat(id) FROM Pedidos WHERE iMesa IN (2, 7)"), "p2");
    EXPECT_EQ(Cuenta("PedidosItems", std::string(c.queda) + " AND idPedido = 'p2'"), 1);
    EXPECT_EQ(Valor("SELECT count(DISTINCT idNumLinea) = count(*) FROM PedidosItems"), "1");
  }
}

// The floor is the station's range of tables when it has one; a table
// already charged (its order carries its sale) does not move.
TEST_F(MoverMesa, ElPisoEsElRangoDeLaEstacionYUnaMesaCobradaNoSeMueve) {
  const bool rango = LocalPOS.RangoDeMesas;
  const int32_t desde = LocalPOS.RangoDeMesasDesde, hasta = LocalPOS.RangoDeMesasHasta;
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 20;
  LocalPOS.RangoDeMesasHasta = 25;
  EXPECT_THROW(MoverPedidoDeMesa(2, "19"), Exception);
  EXPECT_EQ(MoverPedidoDeMesa(2, "24"), 24);
  Sql("UPDATE Pedidos SET idVenta = 'v-1' WHERE id = 'p2'");
  EXPECT_THROW(MoverPedidoDeMesa(24, "23"), Exception);
  EXPECT_EQ(Valor("SELECT CAST(iMesa AS INT) FROM Pedidos WHERE id = 'p2'"), "24");
  LocalPOS.RangoDeMesas = rango;
  LocalPOS.RangoDeMesasDesde = desde;
  LocalPOS.RangoDeMesasHasta = hasta;
}

TEST_F(MoverMesa, LoQueNoSePuedeMoverNoCambiaNada) {
  const auto foto = [this] { return Valor("SELECT group_concat(id || CAST(iMesa AS INT), ',') FROM Pedidos"); };
  const std::string antes = foto();
  struct Caso {
    int origen;
    const char* destino;
  } casos[] = {{2, "5"}, {2, "abc"}, {2, ""}, {2, "-3"}, {3, "4"}, {2, "7x"}, {2, "99"}, {2, "21"}};
  for (const Caso& c : casos) {
    try {
      MoverPedidoDeMesa(c.origen, c.destino);
      ADD_FAILURE() << c.destino;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kErrorMoverMesa) << c.destino;
    }
    EXPECT_EQ(foto(), antes) << c.destino;
  }
  // A write that fails rolls the merge back.
  AntesDeEscribirPedido = [](const std::string& tabla) {
    if (tabla == "Pedidos") throw Exception("disco lleno");
  };
  EXPECT_THROW(MoverPedidoDeMesa(2, "7"), Exception);
  EXPECT_EQ(foto(), antes);
  EXPECT_EQ(Cuenta("PedidosItems", "idPedido = 'p7'"), 1);
}

}  // namespace
