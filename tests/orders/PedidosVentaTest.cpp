// Saving and deleting orders from the sale lines: the table, delivery and
// counter orders the sale screen's events write, their codes and times, the
// grouping of identical products, removed options, the failures shown, and
// the deletes in one transaction.
#include <string>
#include <tuple>
#include <vector>

#include "orders/PedidosPrueba.h"
#include "sale/uProductoOpcional.h"

namespace {

class PedidosVenta : public PedidosPrueba {
 protected:
  // Table `mesa` opened on the screen.
  void AbrirMesa(int mesa, int cuenta = 0) {
    venta->MesaActual = mesa;
    venta->CuentaActual = cuenta;
  }
  std::string Columna(const std::string& col, const std::string& tabla = "Pedidos", const std::string& donde = "1") {
    return Valor("SELECT " + col + " FROM " + tabla + " WHERE " + donde);
  }
};

TEST_F(PedidosVenta, LaPrimeraLineaDeUnaMesaCreaSuPedido) {
  // The printed quantity starts at 0 from data version 35 on.
  for (const auto& [version, impreso] : {std::pair{35, "0"}, {34, ""}}) {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems;");
    LocalPOS.VersionDatos = version;
    venta->VaciarRenglones();
    AbrirMesa(3);
    ASSERT_NE(Escanear("MILA"), nullptr);
    ASSERT_EQ(Cuenta("Pedidos"), 1) << version;
    EXPECT_EQ(Columna("CAST(iMesa AS INT) || '|' || CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || "
                      "CAST(iOrigen AS INT) || '|' || CAST(iTipoPago AS INT) || '|' || CAST(iComensales AS INT)"),
              "3|1|4|0|0|0");
    EXPECT_EQ(Columna("fAnulacion IS NULL"), "1");
    EXPECT_EQ(Columna("printf('%.2f', rTotBruto)"), "100.00");
    EXPECT_EQ(Columna("sCondVenta || '|' || sCodVendedor || '|' || idCliente || '|' || sNombre"), "CDO|1|cli-0|Ana");
    EXPECT_EQ(Columna("UpdatedOn IS NULL AND InsertedOn IS NOT NULL AND sOperadorCreacion = 'cajero'"), "1");
    EXPECT_EQ(Columna("CAST(iEstado AS INT) || '|' || (fCarga IS NOT NULL) || '|' || CAST(idNumLinea AS INT) || '|' || "
                      "sNombre || '|' || CAST(rCantidad AS INT) || '|' || CAST(iCuenta AS INT)",
                      "PedidosItems"),
              "4|1|1|Milanesa|1|0");
    EXPECT_EQ(Columna("CAST(iCantidadImpreso AS INT)", "PedidosItems"), impreso) << version;
    EXPECT_EQ(Columna("idPedido = (SELECT id FROM Pedidos)", "PedidosItems"), "1");
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

TEST_F(PedidosVenta, UnaMesaConLaCuentaPedidaSigueEnSieteYLaLineaNuevaEnCuatro) {
  AbrirMesa(3);
  Escanear("MILA");
  Sql("UPDATE Pedidos SET iEstado = 7");
  Escanear("PAPA");
  EXPECT_EQ(Columna("CAST(iEstado AS INT)"), "7");
  EXPECT_EQ(Columna("group_concat(CAST(iEstado AS INT))", "PedidosItems"), "4,4");
  // A header without state 7 takes the state asked.
  Sql("UPDATE Pedidos SET iEstado = 0");
  Escanear("PAPA");
  EXPECT_EQ(Columna("CAST(iEstado AS INT)"), "4");
}

TEST_F(PedidosVenta, ElVendedorSoloDesdeLaVersion27) {
  for (const auto& [version, id] : {std::pair{26, ""}, {27, "ven-1"}}) {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems;");
    venta->VaciarRenglones();
    LocalPOS.VersionDatos = version;
    AbrirMesa(4);
    Escanear("MILA");
    EXPECT_EQ(Columna("idVendedor"), id) << version;
    EXPECT_EQ(Columna("sCodVendedor"), "1");
  }
}

TEST_F(PedidosVenta, UnaBaseSinComensalesNiCuentasGuardaLaMesa) {
  Sql("DROP TABLE Pedidos; DROP TABLE PedidosItems; DROP TABLE PedidosStock;");
  CrearTablas(true);
  AbrirMesa(5);
  Escanear("MILA");
  Escanear("PAPA");
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  EXPECT_EQ(Cuenta("Pedidos", "iMesa = 5"), 1);
  EXPECT_EQ(Cuenta("PedidosItems"), 2);
}

TEST_F(PedidosVenta, ConPedidosEnLANLaMesaNoEscribeYElMostradorYElDeliverySi) {
  LocalPOS.HacerPedidosEnLAN = true;
  AbrirMesa(3);
  Escanear("MILA");
  EXPECT_EQ(Cuenta("Pedidos"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
  venta->MesaActual = 0;
  TVentaPedido v = Contexto();
  EXPECT_TRUE(GuardarPedidoGeneral(v, 0, ""));
  EXPECT_TRUE(HacerPedidoDelivery(v, "", ""));
  EXPECT_EQ(Cuenta("Pedidos"), 2);
  EXPECT_EQ(Cuenta("PedidosItems"), 2);
}

TEST_F(PedidosVenta, DosEscaneosDelMismoProducto) {
  // Grouped: one line and one item whose quantity is replaced by the line's;
  // not grouped: two of each.
  for (const auto& [agrupar, items, cantidades] :
       {std::tuple{true, 1, "2"}, std::tuple{false, 2, "1,1"}}) {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems;");
    venta->VaciarRenglones();
    LocalPOS.bAgruparProductosIdenticos = agrupar;
    AbrirMesa(3);
    Escanear("MILA");
    Escanear("MILA");
    EXPECT_EQ(Cuenta("PedidosItems"), items) << agrupar;
    EXPECT_EQ(Columna("group_concat(CAST(rCantidad AS INT))", "PedidosItems"), cantidades) << agrupar;
  }
}

// A sub-account's line writes its own row: a stored row (a tablet's or the
// sync's) whose account no int holds is no row of sub-account 2, not the
// one its low 32 bits name (4294967298 is 2), and stays as it was.
TEST_F(PedidosVenta, UnaCuentaFueraDeRangoNoEsLaDeLaLinea) {
  for (const char* cuenta : {"4294967298", "1e300", "-1e20"}) {
    SCOPED_TRACE(cuenta);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems;");
    venta->VaciarRenglones();
    Pedido("p3", 3, 1, 4);
    Item("i1", "p3", 1, "mila-0001", 5, 100);
    Sql(std::string("UPDATE PedidosItems SET iCuenta = ") + cuenta);
    const std::string tableta = Columna("quote(iCuenta) || '|' || quote(rCantidad)", "PedidosItems");
    AbrirMesa(3, 2);
    ASSERT_NE(Escanear("MILA"), nullptr);
    EXPECT_EQ(Cuenta("PedidosItems"), 2);
    EXPECT_EQ(Columna("quote(iCuenta) || '|' || quote(rCantidad)", "PedidosItems", "id = 'i1'"), tableta);
    EXPECT_EQ(Columna("CAST(iCuenta AS INT) || '|' || CAST(rCantidad AS INT)", "PedidosItems", "id <> 'i1'"), "2|1");
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

TEST_F(PedidosVenta, UnaOpcionQuitadaDejaPedidosStockEnElGuardadoSiguiente) {
  AbrirMesa(3);
  TRengVentas* l = Escanear("MILA");
  ASSERT_NE(l, nullptr);
  l->Opcionales.push_back(
      std::make_unique<TProductoOpcional>("Salsa criolla", "ext-salsa", "mila-0001", "P", 1, "", "", "", 0, 0));
  l->RecalcularYNotificar();
  ASSERT_EQ(Columna("idProducto || '|' || CAST(idNumLinea AS INT)", "PedidosStock"), "ext-salsa|1");
  // Saved again: the same row.
  l->RecalcularYNotificar();
  EXPECT_EQ(Cuenta("PedidosStock"), 1);
  l->Opcionales.front()->SetbEliminar(true);
  l->RecalcularYNotificar();
  EXPECT_EQ(Cuenta("PedidosStock"), 0);
  EXPECT_TRUE(l->Opcionales.empty());
}

TEST_F(PedidosVenta, ElComentarioDeLaLineaLlegaASConcepto) {
  AbrirMesa(3);
  TRengVentas* l = Escanear("MILA");
  l->SetComentario("sin sal");
  EXPECT_EQ(Columna("sNombre || '|' || sConcepto", "PedidosItems"), "Milanesa|sin sal");
}

TEST_F(PedidosVenta, PedidoDeMostradorYDelivery) {
  Escanear("MILA");
  Escanear("PAPA");
  TVentaPedido v = Contexto();
  ASSERT_TRUE(GuardarPedidoGeneral(v, 0, ""));
  const std::string id = venta->PedidoGeneralActual;
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(Columna("CAST(iMesa AS INT) || '|' || CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || "
                    "sReferencia || '|' || bAnulado",
                    "Pedidos", "id = '" + id + "'"),
            "0|0|0||F");
  // Made now: prepared at the save, ordered at its creation.
  EXPECT_EQ(Columna("fPreparacion = fCarga AND fPedido = fCreacion AND fCreacion IS NOT NULL", "Pedidos",
                    "id = '" + id + "'"),
            "1");
  EXPECT_EQ(Columna("count(*) || '|' || group_concat(CAST(iEstado AS INT))", "PedidosItems",
                    "idPedido = '" + id + "'"),
            "2|4,4");
  EXPECT_EQ(Columna("count(*)", "PedidosItems", "idPedido = '" + id + "' AND iCantidadImpreso IS NULL"), "2");

  // Delivery: 4 with the kitchen display, else 1; invoiced: kind 3, state 1
  // and the sale's id.
  for (const auto& [kvs, estado] : {std::pair{true, "2|4"}, {false, "2|1"}}) {
    LocalPOS.UsarKVS = kvs;
    venta->PedidoDeliveryActual.clear();
    ASSERT_TRUE(HacerPedidoDelivery(v, "Tocar timbre", "moto-1"));
    const std::string d = venta->PedidoDeliveryActual;
    ASSERT_EQ(d.size(), 36u);
    EXPECT_EQ(Columna("CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT)", "Pedidos", "id = '" + d + "'"), estado);
    EXPECT_EQ(Columna("sObservacion || '|' || idDelivery || '|' || sDomicilio || '|' || sTelefono", "Pedidos",
                      "id = '" + d + "'"),
              "Tocar timbre|moto-1|Calle 1|555");
    EXPECT_EQ(Cuenta("PedidosItems", "idPedido = '" + d + "'"), 2);
    CrearPedidoDelivery(v, "", "", true, "venta-9");
    EXPECT_EQ(Columna("CAST(iTipo AS INT) || '|' || CAST(iEstado AS INT) || '|' || idVenta || '|' || sObservacion",
                      "Pedidos", "id = '" + d + "'"),
              "3|1|venta-9|Tocar timbre");
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

// Each write refused by the database (a trigger) shows its routine's prefix,
// a line feed and the database's text; a whole order leaves nothing.
TEST_F(PedidosVenta, LasEscriturasFallidasSeMuestranConSuPrefijo) {
  struct Caso {
    const char* tabla;
    const char* operacion;
    std::string prefijo;
    std::function<void()> hacer;
    int pedidos;
  };
  const std::vector<Caso> casos = {
      {"Pedidos", "INSERT", "Error guardando los items de la mesa: ",
       [this] {
         AbrirMesa(3);
         Escanear("MILA");
       },
       0},
      {"PedidosItems", "INSERT", "Error guardando el detalle de la mesa: ",
       [this] {
         AbrirMesa(3);
         Escanear("MILA");
       },
       1},
      {"Pedidos", "INSERT", "Error guardando los items del delivery: ",
       [this] {
         Escanear("MILA");
         TVentaPedido v = Contexto();
         EXPECT_FALSE(HacerPedidoDelivery(v, "", ""));
         EXPECT_TRUE(venta->PedidoDeliveryActual.empty());
       },
       0},
      {"PedidosItems", "INSERT", "Error guardando los items del pedido: ",
       [this] {
         Escanear("MILA");
         TVentaPedido v = Contexto();
         EXPECT_FALSE(GuardarPedidoGeneral(v, 5, "B3-12"));
         EXPECT_TRUE(venta->PedidoGeneralActual.empty());
       },
       0},
      {"Pedidos", "UPDATE", "Error guardando los items del delivery: ",
       [this] {
         Escanear("MILA");
         TVentaPedido v = Contexto();
         ASSERT_TRUE(HacerPedidoDelivery(v, "", ""));
         mensajes.clear();
         Sql("CREATE TRIGGER falla BEFORE UPDATE ON Pedidos BEGIN SELECT RAISE(ABORT, 'escritura rechazada'); END");
         CrearPedidoDelivery(v, "", "", true, "v1");
       },
       1},
  };
  for (const Caso& c : casos) {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DROP TRIGGER IF EXISTS falla;");
    venta->VaciarRenglones();
    venta->MesaActual = 0;
    venta->PedidoDeliveryActual.clear();
    venta->PedidoGeneralActual.clear();
    mensajes.clear();
    if (std::string(c.operacion) == "INSERT")
      Sql(std::string("CREATE TRIGGER falla BEFORE INSERT ON ") + c.tabla +
          " BEGIN SELECT RAISE(ABORT, 'escritura rechazada'); END");
    c.hacer();
    ASSERT_FALSE(mensajes.empty()) << c.prefijo;
    EXPECT_EQ(mensajes.front().rfind("Error|" + c.prefijo + "\nError al Actualizar/Insertar Registro: ", 0), 0u)
        << mensajes.front();
    EXPECT_NE(mensajes.front().find("escritura rechazada"), std::string::npos) << mensajes.front();
    EXPECT_EQ(Cuenta("Pedidos"), c.pedidos) << c.prefijo;
    if (c.pedidos == 0) {
      EXPECT_EQ(Cuenta("PedidosItems"), 0) << c.prefijo;
    }
  }
}

class BorradoPedidos : public PedidosVenta {
 protected:
  // Table 3 with lines 1 and 2 in sub-account 1 and line 3 in sub-account
  // 2, each with an option; table 4 and a counter order beside it.
  void SetUp() override {
    PedidosVenta::SetUp();
    Sembrar();
  }
  void Sembrar() {
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
    Pedido("P3", 3, 1, 4);
    Pedido("P4", 4, 1, 4);
    Pedido("PG", 0, 0, 0);
    for (const auto& [linea, cuenta] : {std::pair{1, 1}, {2, 1}, {3, 2}}) {
      Item("I" + std::to_string(linea), "P3", linea, "mila-0001", 1, 100, cuenta);
      Opcion("O" + std::to_string(linea), "P3", linea, "ext-salsa");
    }
    Item("I4", "P4", 1, "mila-0001", 1, 100);
    Opcion("O4", "P4", 1, "ext-salsa");
    Item("IG", "PG", 1, "mila-0001", 1, 100);
    Opcion("OG", "PG", 1, "ext-salsa");
  }
  std::string Quedan() {
    return Valor("SELECT (SELECT group_concat(id) FROM (SELECT id FROM Pedidos ORDER BY id)) || '/' || "
                 "(SELECT group_concat(id) FROM (SELECT id FROM PedidosItems ORDER BY id)) || '/' || "
                 "(SELECT group_concat(id) FROM (SELECT id FROM PedidosStock ORDER BY id))");
  }
};

TEST_F(BorradoPedidos, CadaBorradoSeLlevaLoSuyo) {
  struct Caso {
    const char* nombre;
    std::function<void()> borrar;
    const char* quedan;
  };
  const std::vector<Caso> casos = {
      {"mesa entera", [] { BorrarPedidoDeMesa(3, 0); }, "P4,PG/I4,IG/O4,OG"},
      {"subcuenta 2", [] { BorrarPedidoDeMesa(3, 2); }, "P3,P4,PG/I1,I2,I4,IG/O1,O2,O4,OG"},
      {"subcuentas 2 y 1",
       [] {
         BorrarPedidoDeMesa(3, 2);
         BorrarPedidoDeMesa(3, 1);
       },
       "P4,PG/I4,IG/O4,OG"},
      {"un pedido", [] { BorrarPedido("PG"); }, "P3,P4/I1,I2,I3,I4/O1,O2,O3,O4"},
      {"una línea de la mesa", [] { BorrarPedidoItemDeMesa("mila-0001", 2, 3); }, "P3,P4,PG/I1,I3,I4,IG/O1,O3,O4,OG"},
      {"una línea del delivery", [] { BorrarPedidoItemDelivery("PG", "mila-0001", 1); }, "P3,P4,PG/I1,I2,I3,I4/O1,O2,O3,O4"},
  };
  for (const Caso& c : casos) {
    Sembrar();
    c.borrar();
    EXPECT_EQ(Quedan(), c.quedan) << c.nombre;
    EXPECT_TRUE(mensajes.empty()) << c.nombre;
  }
}

TEST_F(BorradoPedidos, UnBorradoFallidoSeMuestraYNoBorraNada) {
  Sql("CREATE TRIGGER falla BEFORE DELETE ON Pedidos BEGIN SELECT RAISE(ABORT, 'borrado rechazado'); END");
  const std::string antes = Quedan();
  BorrarPedidoDeMesa(3, 0);
  EXPECT_EQ(Quedan(), antes);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].rfind("Error|Error borrando el pedido: \n", 0), 0u) << mensajes[0];
  EXPECT_NE(mensajes[0].find("borrado rechazado"), std::string::npos);
}

// A table charged through the checkout takes off its order only the rows
// the sale charged, each as it was charged: a row another station added
// while the table was on screen, or one whose quantity it changed, stays
// with the order (the changed one is shown); the order goes with its last
// row, sub-account after sub-account.
TEST_F(BorradoPedidos, ElCobroDeLaMesaSoloBorraLosRenglonesCobrados) {
  PrepararCobro();
  AbrirMesaCargada(3, 0);
  ASSERT_EQ(venta->CantidadRenglones(), 3);
  Item("I5", "P3", 5, "papa-0002", 1, 50);
  Opcion("O5", "P3", 5, "ext-salsa");
  Sql("UPDATE PedidosItems SET rCantidad = 2 WHERE id = 'I2'");
  EXPECT_EQ(CobrarEnEfectivo(), Currency::FromInt(300));
  EXPECT_EQ(Quedan(), "P3,P4,PG/I2,I4,I5,IG/O2,O4,O5,OG");
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0],
            "Error|La mesa 3 conserva renglones que cambiaron mientras se cobraba (línea 2): revíselos antes de "
            "cobrar de nuevo.");

  mensajes.clear();
  Sembrar();
  for (const auto& [cuenta, quedan] :
       {std::pair{1, "P3,P4,PG/I3,I4,IG/O3,O4,OG"}, {2, "P4,PG/I4,IG/O4,OG"}}) {
    AbrirMesaCargada(3, cuenta);
    EXPECT_EQ(CobrarEnEfectivo(), Currency::FromInt(100 * (3 - cuenta))) << cuenta;
    EXPECT_EQ(Quedan(), quedan) << cuenta;
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

TEST_F(BorradoPedidos, LaVentaDeLaMesaCobradaBorraSuPedidoYLaLineaBorradaSuItem) {
  // The sale screen cleared after the table's sale: its lines emptied, then
  // LimpiarMesa.
  AbrirMesaCargada(3, 2);
  venta->VaciarRenglones();
  LimpiarMesa(*venta, 3, false);
  EXPECT_EQ(Quedan(), "P3,P4,PG/I1,I2,I4,IG/O1,O2,O4,OG");
  // Keeping the order (a table switch) deletes nothing.
  LimpiarMesa(*venta, 4, true);
  EXPECT_EQ(Cuenta("Pedidos", "id = 'P4'"), 1);
  // A deleted line leaves the order; the last one takes the order along.
  Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
  AbrirMesa(6);
  TRengVentas* a = Escanear("MILA");
  TRengVentas* b = Escanear("PAPA");
  ASSERT_EQ(Cuenta("PedidosItems"), 2);
  ASSERT_TRUE(venta->EliminarRenglon(*a));
  EXPECT_EQ(Columna("group_concat(idProducto)", "PedidosItems"), "papa-0002");
  EXPECT_EQ(Columna("printf('%.2f', rTotBruto)"), "50.00");
  ASSERT_TRUE(venta->EliminarRenglon(*b));
  EXPECT_EQ(Cuenta("Pedidos"), 0);
  EXPECT_EQ(Cuenta("PedidosItems"), 0);
}

}  // namespace
