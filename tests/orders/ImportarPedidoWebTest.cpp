// The web order stored as the point of sale's own order: kinds and payment
// by shipping mode, prices of the web price list, a resent order, a product
// the list lacks, and a failure half-way that stores nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PedidosPrueba.h"
#include "orders/uImportarPedidoWeb.h"
#include "support/OtraEstacionPrueba.h"

namespace {

using nlohmann::ordered_json;

// Each test builds an order as JSON, hands its text to ImportarPedidoWeb and then reads the stored
// rows back with SQL, so parsing, pricing and storing are checked together. SetUp prepares what
// the import looks things up in: a Clientes table in the database, and two in-memory datasets for
// products and extras that listas points to. The settings in LocalPOS are global, so they are
// saved before being changed and put back in TearDown. Cases that loop over the same order id
// empty the three order tables first, because a second import of a stored id takes the resend
// path.
class ImportarPedidoWebTest : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    // Saved before the three assignments below overwrite them, in the order the fields of g_ are
    // declared; the client and list are plain integers, so swapping them would compile unnoticed.
    g_ = {LocalPOS.iListaDePreciosOrder, LocalPOS.idClienteGenerico, LocalPOS.RubroGenerico};
    LocalPOS.iListaDePreciosOrder = 1;
    // Code 0 matches the customer cli-0, which is the idCliente the stored orders are expected to
    // carry even though the order names Ana Gómez.
    LocalPOS.idClienteGenerico = 0;
    LocalPOS.RubroGenerico = "gen-0009";
    Sql("CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, sRazonSocial TEXT, bActivo TEXT, "
        "DeletedOn TEXT);"
        "INSERT INTO Clientes VALUES ('cli-0', '0', 'Consumidor Final', 'T', NULL);"
        "INSERT INTO Clientes VALUES ('cli-7', '7', 'Ana Gómez', 'T', NULL);");
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    // Prod appends its values by position, so the five text fields and then the five numeric ones
    // must stay in the order of its AppendRecord call. Only lists 1 and 3 have a price column
    // here, rPrecioU and rPrecioU3.
    for (const char* c : {"id", "sCodProducto", "sNombre", "sTipoProducto", "idFamilia"}) lista.AddFieldDef(c, T, 100);
    for (const char* c : {"rPrecioU", "rPrecioU3", "rPorcIVA", "rPorcDGR", "rCostoU"}) lista.AddFieldDef(c, R);
    lista.CreateTable();
    lista.Open();
    Prod("mila-0001", "MILA", "Milanesa", 121, 242);
    Prod("papa-0002", "PAPA", "Papas fritas", 50, 60);
    Prod("gen-0009", "GEN", "Genérico", 0, 0);
    for (const char* c : {"id"}) adicionales.AddFieldDef(c, T, 100);
    adicionales.AddFieldDef("rCantidad", R);
    adicionales.CreateTable();
    adicionales.Open();
    // The extra carries a quantity of 2 and the order line that uses it also asks for 2. The stock
    // row is expected to hold 2.0, so the two are not multiplied into 4.
    adicionales.AppendRecord({TValor::Texto("sals-0004"), TValor::Real(2)});
    // listas keeps pointers to datasets owned by the fixture, so what a test changes in lista,
    // such as its filter, is what the import sees.
    listas.Productos = &lista;
    listas.ProductosExtendido = &adicionales;
    listas.Vendedores = &vendedores;
  }
  void TearDown() override {
    LocalPOS.iListaDePreciosOrder = g_.lista;
    LocalPOS.idClienteGenerico = g_.cliente;
    LocalPOS.RubroGenerico = g_.rubro;
    PedidosPrueba::TearDown();
  }

  // Values fixed for each product: type P, family fam-1, 21 % VAT, a zero rPorcDGR and a cost of
  // 40. The prices include VAT: 121 splits into 100 net and 21 tax.
  void Prod(const char* id, const char* cod, const char* nombre, double precio, double precio3) {
    lista.AppendRecord({TValor::Texto(id), TValor::Texto(cod), TValor::Texto(nombre), TValor::Texto("P"),
                        TValor::Texto("fam-1"), TValor::Real(precio), TValor::Real(precio3), TValor::Real(21),
                        TValor::Real(0), TValor::Real(40)});
  }

  // A valid order with one line of two MILA and one extra, and no shipping mode. Members of extra
  // are set at the top level, so one with an existing name replaces the whole value: passing items
  // would drop the default line instead of adding to it.
  static ordered_json Web(ordered_json extra = ordered_json::object()) {
    ordered_json p = {{"id", "web-1"},
                      {"snombre", "Ana \"la\" Gómez"},
                      {"sdomicilio", "Calle 1"},
                      {"stelefono", "555"},
                      {"sobservacion", "sin sal \\ gracias"},
                      {"items",
                       {{{"id", "lin-1"}, {"idproducto", "mila-0001"}, {"rcantidad", 2}, {"sopcionales", {"sals-0004"}}}}}};
    for (auto& [k, v] : extra.items()) p[k] = v;
    return p;
  }
  // Serialised first, so the import receives text and has to undo the escaping of quotes and
  // backslashes itself.
  TPedidoWebImportado Importar(const ordered_json& p) { return ImportarPedidoWeb(p.dump(), listas); }

  TkbmMemTable lista, adicionales;
  TListasPedidoWeb listas;

 private:
  struct {
    int32_t lista, cliente;
    std::string rubro;
  } g_;
};

TEST_F(ImportarPedidoWebTest, ElModoDeEnvioEligeTipoYCondicionDePago) {
  struct Caso {
    const char* nombre;
    ordered_json extra;
    int tipo;
    const char* pago;
  };
  const Caso casos[] = {
      {"sin modo", ordered_json::object(), 2, "EFE"},
      {"modo 0", {{"imodoenvio", 0}}, 2, "EFE"},
      {"modo 1", {{"imodoenvio", 1}}, 0, "EFE"},
      {"modo 2", {{"imodoenvio", 2}}, 0, "CRE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case reuses web-1, and without this the second case would update the first one's order
    // instead of inserting a new one.
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
    EXPECT_EQ(Importar(Web(c.extra)).iTipo, c.tipo);
    // The casts make the numbers print as 2 rather than 2.0 before they are joined. The whole row
    // is compared as one text: kind, payment, state 0, origin 2, customer and seller.
    EXPECT_EQ(Valor("SELECT CAST(iTipo AS INTEGER) || '|' || sCondPago || '|' || CAST(iEstado AS INTEGER) || '|' || CAST(iOrigen AS INTEGER) || '|' || idCliente || "
                    "'|' || idVendedor FROM Pedidos WHERE id = 'web-1'"),
              std::to_string(c.tipo) + "|" + c.pago + "|0|2|cli-0|ven-1");
  }
}

TEST_F(ImportarPedidoWebTest, LosTextosDelClienteLleganIntactos) {
  Importar(Web());
  EXPECT_EQ(Valor("SELECT sNombre FROM Pedidos"), "Ana \"la\" Gómez");
  EXPECT_EQ(Valor("SELECT sObservacion FROM Pedidos"), "sin sal \\ gracias");
  EXPECT_EQ(Valor("SELECT rCantidad FROM PedidosStock WHERE idProducto = 'sals-0004'"), "2.0");
}

TEST_F(ImportarPedidoWebTest, LosImportesSalenDeLaListaDePreciosDeLaWeb) {
  struct Caso {
    int lista;
    const char* precio;
    const char* neto;
    const char* impuestos;
    const char* total;
  };
  // 2 × 121 with 21 % VAT: net 200, taxes 42; list 3: 2 × 242.
  const Caso casos[] = {{1, "121.0", "200.0", "42.0", "242.0"}, {3, "242.0", "400.0", "84.0", "484.0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
    LocalPOS.iListaDePreciosOrder = c.lista;
    Importar(Web());
    EXPECT_EQ(Valor("SELECT rPrecioU || '|' || rNeto || '|' || rImpuestos || '|' || rTotal FROM PedidosItems"),
              std::string(c.precio) + "|" + c.neto + "|" + c.impuestos + "|" + c.total);
    EXPECT_EQ(Valor("SELECT rTotBruto FROM Pedidos"), c.total);
  }
  // lista has no price column for list 4. The import has to throw rather than store the order at
  // some other price, and the separate id shows that no header was left behind.
  LocalPOS.iListaDePreciosOrder = 4;
  EXPECT_THROW(Importar(Web({{"id", "web-4"}})), std::exception);
  EXPECT_EQ(Cuenta("Pedidos", "id = 'web-4'"), 0);
}

TEST_F(ImportarPedidoWebTest, UnReenvioActualizaEnLugarYReemplazaLosOpcionales) {
  Importar(Web());
  ordered_json otra = Web();
  otra["sobservacion"] = "ahora con papas";
  otra["items"].push_back({{"id", "lin-2"}, {"idproducto", "papa-0002"}, {"rcantidad", 1}});
  EXPECT_EQ(Importar(otra).Lineas, 2);
  EXPECT_EQ(Cuenta("Pedidos"), 1);
  EXPECT_EQ(Valor("SELECT sObservacion || '|' || rTotBruto FROM Pedidos"), "ahora con papas|292.0");
  // The inner query sorts by id so that the joined text comes out in a fixed order; line numbers
  // follow the position in the message, starting at 1.
  EXPECT_EQ(Valor("SELECT group_concat(id || ':' || CAST(idNumLinea AS INTEGER), ',') FROM (SELECT * FROM PedidosItems ORDER BY id)"),
            "lin-1:1,lin-2:2");
  EXPECT_EQ(Cuenta("PedidosStock"), 1);
}

// The cloud delivers an order again when it missed the acknowledgement: by
// then staff may have accepted, invoiced or sent it. That order stays as the
// point of sale left it; rewritten as a new pending delivery it would be
// invoiced a second time and prepared again.
TEST_F(ImportarPedidoWebTest, UnReenvioNoCambiaUnPedidoYaTomado) {
  // The resend differs in both its note and its lines, so a rewrite of any part would show: the
  // total would go from 242.0 to 292.0 and the line count from 1 to 2.
  ordered_json otra = Web();
  otra["sobservacion"] = "reenvío";
  otra["items"].push_back({{"id", "lin-2"}, {"idproducto", "papa-0002"}, {"rcantidad", 1}});
  struct Caso {
    const char* nombre;
    const char* tomado;  // what the point of sale did with the order
  };
  const Caso casos[] = {
      {"aceptado", "UPDATE Pedidos SET iEstado = 1"},
      {"facturado", "UPDATE Pedidos SET iEstado = 1, iTipo = 3, idVenta = 'venta-1'"},
      {"enviado", "UPDATE Pedidos SET iEstado = 2, iTipo = 3, idVenta = 'venta-1'"},
      {"anulado en la web", "UPDATE Pedidos SET iEstado = -1"},
  };
  // ifnull is needed because joining a NULL idVenta would turn the whole text into NULL, and the
  // comparison would no longer show anything.
  const std::string pedido =
      "SELECT CAST(iEstado AS INTEGER) || '|' || CAST(iTipo AS INTEGER) || '|' || ifnull(idVenta, '') || '|' || "
      "sObservacion || '|' || rTotBruto FROM Pedidos WHERE id = 'web-1'";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
    Importar(Web());
    Sql(c.tomado);
    const std::string antes = Valor(pedido);
    const TPedidoWebImportado r = Importar(otra);
    EXPECT_EQ(r.id, "web-1");
    EXPECT_EQ(Valor(pedido), antes);
    EXPECT_EQ(Cuenta("PedidosItems"), 1);
    EXPECT_EQ(Cuenta("PedidosStock"), 1);
  }
  // Resends of orders already taken are ignored quietly: the call returns the order's id and no
  // message reaches the user.
  EXPECT_TRUE(mensajes.empty());

  // Another station takes it while this one reads it: the rewrite is
  // refused inside its own transaction and nothing of it is stored.
  Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
  Importar(Web());
  {
    // The other station's update is tied to the statement that contains this text, so the order is
    // still pending when the import starts and is taken before it ends. The block ends the hook
    // before the final checks run.
    OtraEstacionEscribe otraEstacion(R"("PedidosItems" WHERE idPedido)",
                                     [this] { Sql("UPDATE Pedidos SET iEstado = 1, iTipo = 3, idVenta = 'venta-2'"); });
    // The program's connection opens again, traced.
    LiberarConexionGlobal();
    EXPECT_THROW(Importar(otra), std::exception);
    // Confirms that the other station really wrote; otherwise the exception above could have come
    // from something else.
    EXPECT_TRUE(otraEstacion.Hecho());
  }
  EXPECT_EQ(Valor(pedido), "1|3|venta-2|sin sal \\ gracias|242.0");
  EXPECT_EQ(Cuenta("PedidosItems"), 1);
}

// A product missing from the list does not fail the import. The line is booked on the generic
// product, while its code and name keep the requested id so staff can see what was ordered.
TEST_F(ImportarPedidoWebTest, UnProductoDesconocidoQuedaComoLineaGenerica) {
  ordered_json p = Web();
  p["items"].push_back({{"id", "lin-9"}, {"idproducto", "nada-7777"}, {"rcantidad", 3}});
  EXPECT_EQ(Importar(p).Lineas, 2);
  EXPECT_EQ(Valor("SELECT idProducto || '|' || sCodProducto || '|' || sNombre FROM PedidosItems WHERE id = 'lin-9'"),
            "gen-0009|nada-7777|Producto no encontrado (nada-7777)");
  // Without a generic product the line stays, with the missing id.
  Sql("DELETE FROM Pedidos; DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
  LocalPOS.RubroGenerico = "";
  Importar(p);
  EXPECT_EQ(Valor("SELECT idProducto || '|' || sNombre FROM PedidosItems WHERE id = 'lin-9'"),
            "nada-7777|Producto no encontrado (nada-7777)");
}

TEST_F(ImportarPedidoWebTest, NumerosFueraDeRangoYAnidamientoSeRechazanSinGuardarNada) {
  struct Caso {
    const char* miembro;  // added to the order's text as written
    const char* mensaje;
  };
  // 20000 arrays inside one another, far deeper than any real order; the parser must refuse them
  // by a limit instead of recursing through them.
  const std::string hondo = std::string(20000, '[') + std::string(20000, ']');
  // The cases cover an integer wider than 64 bits, doubles beyond the int range on both sides, and
  // the same kind of number sent as a string.
  const Caso casos[] = {
      {R"("imodoenvio":4444444444444444444442)", "fuera de rango"},
      {R"("imodoenvio":1e300)", "fuera de rango"},
      {R"("itipopago":-1e300)", "fuera de rango"},
      {R"("itipopago":"9e30")", "fuera de rango"},
      {"\"sobservacion\":", "niveles de anidamiento"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.miembro);
    // Built by editing the text, so the number reaches the parser exactly as written. The closing
    // brace is removed, the member appended and the brace put back.
    std::string texto = Web().dump();
    texto.pop_back();
    texto += std::string(",") + c.miembro + (std::string(c.mensaje) == "niveles de anidamiento" ? hondo : "") + "}";
    try {
      ImportarPedidoWeb(texto, listas);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensaje), std::string::npos) << e.what();
    }
    EXPECT_EQ(Cuenta("Pedidos") + Cuenta("PedidosItems") + Cuenta("PedidosStock"), 0);
  }
}

// A web line of no quantity, or a negative one, would lower the order's
// total below what its other lines cost: the order is refused whole.
TEST_F(ImportarPedidoWebTest, UnaCantidadQueNoSumaSeRechazaSinGuardarNada) {
  // The last value is above zero and still refused, so testing the sign alone would not be enough.
  // The string form must be converted before it is judged.
  for (const ordered_json& cantidad : {ordered_json(-1), ordered_json(0), ordered_json("-2"), ordered_json(0.00001)}) {
    SCOPED_TRACE(cantidad.dump());
    ordered_json p = Web();
    p["items"].push_back({{"id", "lin-2"}, {"idproducto", "papa-0002"}, {"rcantidad", cantidad}});
    try {
      Importar(p);
      ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
      // The message counts lines from 1. The first line is valid, and the zero count below shows
      // that it is not stored either.
      EXPECT_NE(std::string(e.what()).find("La línea 2 del pedido tiene una cantidad inválida"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Cuenta("Pedidos") + Cuenta("PedidosItems") + Cuenta("PedidosStock"), 0);
  }
}

TEST_F(ImportarPedidoWebTest, UnFalloAMitadNoGuardaNada) {
  // The second line lacks its quantity: nothing of the order is stored.
  ordered_json p = Web();
  p["items"].push_back({{"id", "lin-2"}, {"idproducto", "papa-0002"}});
  EXPECT_THROW(Importar(p), std::exception);
  // A failure of the database in the middle of the commit: the same.
  int escritos = 0;
  // The hook runs before each table write. Because of the short circuit, escritos counts only
  // writes to tables other than Pedidos, so the import fails at the header or at the second other
  // row, whichever comes first.
  AntesDeEscribirPedido = [&](const std::string& tabla) {
    if (tabla == "Pedidos" || ++escritos == 2) throw std::runtime_error("disco lleno");
  };
  EXPECT_THROW(Importar(Web()), std::exception);
  // The hook is global and its lambda refers to the local escritos, so it must be cleared before
  // this test returns.
  AntesDeEscribirPedido = nullptr;
  EXPECT_EQ(Cuenta("Pedidos") + Cuenta("PedidosItems") + Cuenta("PedidosStock"), 0);
}

TEST_F(ImportarPedidoWebTest, ElFiltroDeLaListaDeProductosVuelve) {
  // With the filter on, only PAPA is visible while the order asks for MILA. The import has to look
  // past the filter to find it and then leave it active, which the count of 1 checks.
  lista.SetFilter([](const TDataSet& d) { return d.FieldByName("sCodProducto").AsString() == "PAPA"; });
  lista.SetFiltered(true);
  Importar(Web());
  EXPECT_TRUE(lista.Filtered());
  EXPECT_EQ(lista.RecordCount(), 1);
  EXPECT_EQ(Valor("SELECT sNombre FROM PedidosItems"), "Milanesa");
}

TEST_F(ImportarPedidoWebTest, CambioDeEstadoDeLaWeb) {
  Importar(Web());
  struct Caso {
    const char* cambio;
    const char* estado;
  };
  // The cases run in sequence on one row, so each expected state builds on the one before. State 2
  // is ignored and leaves 0, then 1 and -1 are applied. The last two must match no order and leave
  // -1: the quote in the id is plain data, and an absent id selects nothing.
  const Caso casos[] = {{R"({"id":"web-1","iestado":"2"})", "0"},
                        {R"({"id":"web-1","iestado":"1"})", "1"},
                        {R"({"id":"web-1","iestado":-1})", "-1"},
                        {R"({"id":"web-1' OR '1'='1","iestado":"1"})", "-1"},
                        {R"({"iestado":"1"})", "-1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cambio);
    ActualizarEstadoPedidoWeb(c.cambio);
    EXPECT_EQ(Valor("SELECT CAST(iEstado AS INTEGER) FROM Pedidos WHERE id = 'web-1'"), c.estado);
  }
  EXPECT_TRUE(mensajes.empty());
  // Text that cannot be parsed does not throw to the caller but ends in one message box. Only its
  // beginning is compared, as the rest is the detail of the error.
  ActualizarEstadoPedidoWeb("{no es json");
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].rfind("Error|Error modificando orden: \n", 0), 0u) << mensajes[0];
}

}  // namespace
