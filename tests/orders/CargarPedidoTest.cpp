// Loading a stored order into the sale lines, and nesting the add-on lines
// under their parents.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orders/PedidosPrueba.h"
#include "orders/uAdicionalesAnidados.h"
#include "orders/uImportarPedidoPedidosYa.h"
#include "sale/uTotalesVenta.h"

namespace {

class CargarPedido : public PedidosPrueba {
 protected:
  void SetUp() override {
    PedidosPrueba::SetUp();
    // Table 3: the milanesa (2 × 100, 10 of discount on a net of 100) with
    // its sauce and a comment, an open-priced item with its typed name, and
    // potatoes on sub-account 2.
    Pedido("P3", 3, 1, 4, ", iComensales, idVendedor, idCliente, sNombre, sObservacion",
           ", 4, 'ven-2', 'cli-7', 'Ana G', 'LEYENDA=2 X SIN SAL'");
    Item("I1", "P3", 1, "mila-0001", 2, 100, 0, ", sConcepto, sTipoProducto", ", 'bien cocida', 'P'");
    Sql("UPDATE PedidosItems SET rNeto = 100, rDescuentos = 10 WHERE id = 'I1'");
    Opcion("O1", "P3", 1, "ext-salsa");
    // Not an option link (an add-on link), and a link whose product is gone.
    Opcion("O2", "P3", 1, "ext-papas");
    Item("I2", "P3", 2, "vari-0003", 1, 70, 0, ", sTipoProducto", ", 'U'");
    Item("I3", "P3", 3, "papa-0002", 1, 50, 2);
    LocalPOS.VersionDatos = 35;
  }
  TRengVentas* Linea(int numero) {
    for (TRengVentas* l : venta->Renglones())
      if (l->RecordCurrent == numero) return l;
    return nullptr;
  }
  std::string Estado() {
    return Valor("SELECT (SELECT count(*) FROM Pedidos) || '/' || (SELECT count(*) FROM PedidosItems) || '/' || "
                 "(SELECT count(*) FROM PedidosStock) || '/' || "
                 "(SELECT count(*) FROM PedidosItems WHERE fModificacion IS NOT NULL)");
  }
};

TEST_F(CargarPedido, LaMesaVuelveALaVentaSinEscribirNada) {
  venta->MesaActual = 3;
  const std::string antes = Estado();
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 3, 0);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  ASSERT_EQ(venta->CantidadRenglones(), 3);
  TRengVentas* mila = Linea(1);
  ASSERT_NE(mila, nullptr);
  EXPECT_EQ(mila->Price(), Currency::FromInt(100));
  EXPECT_EQ(mila->Quantity(), Currency::FromInt(2));
  EXPECT_EQ(mila->Discount(), Currency::FromInt(10));
  EXPECT_EQ(mila->Nombre(), "Milanesa (bien cocida)");
  ASSERT_EQ(mila->Opcionales.size(), 1u);
  EXPECT_EQ(mila->Opcionales[0]->idProducto, "ext-salsa");
  EXPECT_EQ(mila->Opcionales[0]->Nombre, "Salsa criolla");
  EXPECT_EQ(mila->Opcionales[0]->idProductoTablaProductos, "mila-0001");
  // The open-priced item keeps the typed name and takes no discount cap.
  TRengVentas* varios = Linea(2);
  ASSERT_NE(varios, nullptr);
  EXPECT_EQ(varios->NombreBase(), "Nombre del pedido");
  EXPECT_EQ(varios->TopeDescuento, Currency());
  EXPECT_EQ(c.Comensales, "4");
  EXPECT_EQ(c.TextoLeyenda, "2 X SIN SAL");
  EXPECT_EQ(vendedoresMostrados, std::vector<std::string>{"ven-2"});
  EXPECT_EQ(clientesCargados, std::vector<std::string>{"Ana G"});
  EXPECT_EQ(Estado(), antes);
  EXPECT_EQ(venta->MesaActual, 3);
}

TEST_F(CargarPedido, ElDescuentoSeLimitaAlTopeDelPuntoDeVenta) {
  LocalPOS.rTopeDescuento = 5;
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 3, 0);
  ASSERT_NE(Linea(1), nullptr);
  EXPECT_EQ(Linea(1)->Discount(), Currency::FromInt(5));
}

TEST_F(CargarPedido, UnaSubcuentaSoloTraeSusLineas) {
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 3, 2);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(venta->Renglones()[0]->idProducto, "papa-0002");
}

TEST_F(CargarPedido, SinPedidoOMesaCeroNoCargaNiAvisa) {
  for (int mesa : {0, 9}) {
    TVentaPedido v = Contexto();
    TCargaPedido c = Carga();
    CargarRenglonesDesdePedidos(v, c, mesa, 0);
    EXPECT_EQ(venta->CantidadRenglones(), 0) << mesa;
  }
  Pedido("P0", 0, 0, 0);
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 0, 0);
  EXPECT_EQ(venta->CantidadRenglones(), 0);
  EXPECT_TRUE(mensajes.empty());
}

TEST_F(CargarPedido, UnaLineaQueFallaSeMuestraYLasAnterioresQuedan) {
  LocalPOS.bAgruparProductosIdenticos = false;
  // Two items under one line number: the second cannot become a line.
  Item("I9", "P3", 1, "papa-0002", 1, 50);
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 3, 0);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].rfind("Error|Error Cargando los items de la mesa: \n", 0), 0u) << mensajes[0];
  EXPECT_GE(venta->CantidadRenglones(), 1);
  EXPECT_LT(venta->CantidadRenglones(), 4);
  EXPECT_EQ(renglones.RecordCount(), venta->CantidadRenglones());
}

// The tablets and the sync store orders too: a line number no int holds
// loads no line and says so (the low 32 bits of 4294967297 are line 1, an
// option of -1e20 matched no line and was lost), and diners or another
// sub-account's line number no int holds are none.
TEST_F(CargarPedido, LosNumerosFueraDeRangoDeUnaMesaGuardada) {
  struct Caso {
    const char* cambio;
    int cuenta;
    int lineas;
    const char* error;
    const char* comensales;
    int ultimo;
  };
  const Caso casos[] = {
      {"UPDATE PedidosItems SET idNumLinea = 4294967297 WHERE id = 'I2'", 0, 0, "4294967297", "4", 1},
      {"UPDATE PedidosItems SET idNumLinea = 'nan' WHERE id = 'I3'", 0, 0, "nan", "4", 1},
      {"UPDATE PedidosStock SET idNumLinea = -1e20 WHERE id = 'O1'", 0, 0, "-1e+20", "4", 1},
      {"UPDATE Pedidos SET iComensales = 1e300", 0, 3, nullptr, "", 3},
      {"UPDATE Pedidos SET iComensales = -4294967292", 0, 3, nullptr, "", 3},
      {"UPDATE PedidosItems SET idNumLinea = 1e300 WHERE id = 'I2'", 2, 1, nullptr, "4", 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cambio);
    Sql("UPDATE Pedidos SET iComensales = 4; UPDATE PedidosItems SET idNumLinea = CAST(substr(id, 2) AS INTEGER);"
        "UPDATE PedidosStock SET idNumLinea = 1");
    Sql(c.cambio);
    venta->VaciarRenglones();
    mensajes.clear();
    TVentaPedido v = Contexto();
    TCargaPedido carga = Carga();
    CargarRenglonesDesdePedidos(v, carga, 3, c.cuenta);
    EXPECT_EQ(venta->CantidadRenglones(), c.lineas);
    EXPECT_EQ(carga.Comensales, c.comensales);
    EXPECT_EQ(carga.UltimoRenglon, c.ultimo);
    if (c.error == nullptr) {
      EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    } else {
      EXPECT_EQ(mensajes, std::vector<std::string>{std::string("Error|Error Cargando los items de la mesa: \n"
                                                               "Número de línea inválido en el pedido: ") +
                                                   c.error});
    }
  }
}

TEST_F(CargarPedido, LaMesaDelServidorLAN) {
  const std::string json =
      R"({"pedidos":[{"imesa":4,"iestado":4,"items":[]},)"
      R"({"imesa":12.0,"iestado":7,"idvendedor":"ven-1","idcliente":"cli-7",)"
      R"("items":[{"id":"x1","idproducto":"mila-0001","rcantidad":2,"snombre":"Mila LAN"}]}]})";
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdeLAN(v, c, json, 12);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_TRUE(c.MesaEnPrecuenta);
  TRengVentas* l = venta->Renglones()[0];
  EXPECT_EQ(l->Quantity(), Currency::FromInt(2));
  EXPECT_EQ(l->Price(), Currency::FromInt(100));
  EXPECT_EQ(l->Discount(), Currency());
  ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Real(1)}));
  EXPECT_EQ(renglones.FieldByName("__idObject").AsString(), "x1");
  EXPECT_EQ(renglones.FieldByName("sNombre").AsString(), "Mila LAN");
  EXPECT_EQ(clientesCargados, std::vector<std::string>{"Ana Gómez"});
  // Another table, or none in the message: nothing.
  TCargaPedido otra = Carga();
  venta->VaciarRenglones();
  CargarRenglonesDesdeLAN(v, otra, json, 5);
  EXPECT_EQ(venta->CantidadRenglones(), 0);
  EXPECT_FALSE(otra.MesaEnPrecuenta);
}

// A peer's table number no int holds (beyond, far beyond, or 2^32 + 5, which
// a wrapping conversion would make table 5) is no table: table 5's own order,
// after them, is the one loaded.
TEST_F(CargarPedido, UnNumeroDeMesaLANQueNoCabeEnUnIntNoEsMesa) {
  const std::string json =
      R"({"pedidos":[{"imesa":1e10,"items":[{"id":"a","idproducto":"mila-0001","rcantidad":1,"snombre":"A"}]},)"
      R"({"imesa":-1e300,"items":[{"id":"b","idproducto":"mila-0001","rcantidad":1,"snombre":"B"}]},)"
      R"({"imesa":4294967301,"items":[{"id":"c","idproducto":"mila-0001","rcantidad":1,"snombre":"C"}]},)"
      R"({"imesa":5,"items":[{"id":"x5","idproducto":"mila-0001","rcantidad":3,"snombre":"Mesa 5"}]}]})";
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdeLAN(v, c, json, 5);
  EXPECT_TRUE(mensajes.empty());
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(venta->Renglones()[0]->Quantity(), Currency::FromInt(3));
  ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Real(1)}));
  EXPECT_EQ(renglones.FieldByName("__idObject").AsString(), "x5");
}

// A delivery-platform order as the import stores it, loaded as the board
// loads it: 2 × 100 with 20 off that line, and 1 × 50, both under the
// generic product; the platform's total is 230.00. Grouping identical
// products on or off, the sale holds three units and charges 230.00.
TEST_F(CargarPedido, UnaOrdenDePedidosYaSeCobraPorElTotalDeLaPlataforma) {
  // The import's lookups: the generic product and the generic customer.
  Sql("CREATE TABLE Productos (id TEXT PRIMARY KEY, idEmpresa TEXT, sTipoProducto TEXT, bActivo TEXT, rPorcIVA REAL, "
      "rPorcDGR REAL, idFamilia TEXT, DeletedOn TEXT);"
      "INSERT INTO Productos VALUES ('vari-0003', 'E1', 'U', 'T', 21, 0, 'fam-cocina', NULL);"
      "CREATE TABLE Clientes (id TEXT PRIMARY KEY, idEmpresa TEXT, sCodCliente TEXT, sRazonSocial TEXT, "
      "bActivo TEXT, DeletedOn TEXT);"
      "INSERT INTO Clientes VALUES ('cli-0', 'E1', '0', 'Consumidor Final', 'T', NULL)");
  OlvidarEstructurasLocales();
  const auto orden = nlohmann::ordered_json::parse(R"({
    "id": 5501, "state": "CONFIRMED", "registeredDate": "2026-12-20T10:15:00Z", "notes": "",
    "user": {"name": "Ana", "email": "ana@correo.com"}, "address": {"description": "Belgrano 742", "phone": "381555"},
    "payment": {"total": 230, "subtotal": 250, "discount": 20},
    "details": [
      {"id": 1, "quantity": 2, "unitPrice": 100, "discount": 20, "total": 180, "product": {"name": "Pizza"}, "optionGroups": []},
      {"id": 2, "quantity": 1, "unitPrice": 50, "discount": 0, "total": 50, "product": {"name": "Fainá"}, "optionGroups": []}]})");
  const std::string rubro = LocalPOS.RubroGenerico;
  LocalPOS.RubroGenerico = "vari-0003";
  const bool importada = ProcesarOrdenPedidosYa(orden, "");
  LocalPOS.RubroGenerico = rubro;
  ASSERT_TRUE(importada) << (mensajes.empty() ? std::string() : mensajes.front());
  for (const bool agrupar : {true, false}) {
    SCOPED_TRACE(agrupar ? "grouping on" : "grouping off");
    LocalPOS.bAgruparProductosIdenticos = agrupar;
    venta->VaciarRenglones();
    TVentaPedido v = Contexto();
    TCargaPedido c = Carga();
    CargarRenglonesDesdeDelivery(v, c, "5501");
    EXPECT_TRUE(mensajes.empty()) << (mensajes.empty() ? "" : mensajes.front());
    ASSERT_EQ(venta->CantidadRenglones(), 2);
    Currency unidades;
    for (TRengVentas* l : venta->Renglones()) unidades += l->Quantity();
    EXPECT_EQ(unidades, Currency::FromInt(3));
    // Every row finds its own line, as the checkout, the promotions and the
    // kitchen look it up.
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      const TRengVentas* l = venta->BuscarRenglon(NombreRengVentas(renglones, agrupar));
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->RecordCurrent, renglones.FieldByName("idRenglon").AsInteger());
    }
    TTotalesVenta t;
    t.CalcularTotales(renglones, TTipoVenta::tvVenta, "Consumidor Final");
    EXPECT_EQ(t.TotalVenta, Currency::FromInt(230));
    mensajes.clear();
  }
}

// A table line's discount rate survives its reloads: 0.99 at 15 % and
// 3 × 100 at 10 % reload at 15 % and 10 % however often the table is opened
// and the line changed again.
TEST_F(CargarPedido, LaTasaDeDescuentoNoDerivaAlRecargar) {
  Producto("dulc-0005", "DULCE", "Dulce", "P", 0.99);
  venta->TopeDescuentoOperador = Currency::FromInt(100);
  const struct {
    const char* codigo;
    int mesa;
    Currency cantidad, tasa;
  } casos[] = {{"DULCE", 6, Currency::FromInt(1), Currency::FromInt(15)},
               {"MILA", 7, Currency::FromInt(3), Currency::FromInt(10)},
               {"DULCE", 8, Currency::FromInt(1), Currency::FromDouble(12.5)}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.codigo);
    venta->VaciarRenglones();
    venta->MesaActual = k.mesa;
    TRengVentas* l = Escanear(k.codigo);
    ASSERT_NE(l, nullptr);
    l->TopDiscount = Currency::FromInt(100);
    l->SetQuantity(k.cantidad);
    l->SetDiscount(k.tasa);
    l->ConfirmarEdicion();  // as the screen ends an edit: the line is saved
    ASSERT_EQ(l->Discount(), k.tasa);
    for (int vez = 0; vez < 5; ++vez) {
      venta->VaciarRenglones();
      TVentaPedido v = Contexto();
      TCargaPedido c = Carga();
      CargarRenglonesDesdePedidos(v, c, k.mesa, 0);
      ASSERT_EQ(venta->CantidadRenglones(), 1);
      l = venta->Renglones()[0];
      EXPECT_EQ(l->Discount(), k.tasa) << "reload " << vez;
      // The next change saves the line again with the rate it holds.
      l->SetQuantity(l->Quantity() + Currency::FromInt(1));
      l->ConfirmarEdicion();
    }
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

TEST_F(CargarPedido, UnDeliveryQuedaEditableSegunSuEstado) {
  // A state no int holds (a web order's or the sync's) is none, not the
  // state of its low 32 bits (4294967300 is 4).
  for (const auto& [estado, editable] : {std::pair{"4", true}, {"2", false}, {"4294967300", false}, {"1e300", false}}) {
    Sql("DELETE FROM Pedidos WHERE id = 'D1'; DELETE FROM PedidosItems WHERE idPedido = 'D1';");
    Pedido("D1", 0, 2, 0, ", sNombre, sDomicilio, iOrigen, sTelefono, idCliente",
           ", 'Juan', 'Calle 9', 2, '444', 'cli-7'");
    Sql(std::string("UPDATE Pedidos SET iEstado = ") + estado + " WHERE id = 'D1'");
    Item("DI1", "D1", 1, "mila-0001", 1, 100, 0, ", sConcepto", ", 'sin sal'");
    venta->VaciarRenglones();
    TVentaPedido v = Contexto();
    TCargaPedido c = Carga();
    int limpiezas = 0;
    c.LimpiarVenta = [&] { ++limpiezas; };
    CargarRenglonesDesdeDelivery(v, c, "D1");
    EXPECT_EQ(limpiezas, 1);
    EXPECT_EQ(venta->PedidoDeliveryActual, "D1");
    EXPECT_EQ(venta->PedidoDeliveryEditable, editable) << estado;
    ASSERT_EQ(venta->CantidadRenglones(), 1);
    EXPECT_EQ(venta->Renglones()[0]->PuedeEditar, editable);
    EXPECT_EQ(venta->Renglones()[0]->Nombre(), "Nombre del pedido (sin sal)");
    EXPECT_EQ(v.NombreDelivery, "Juan");
    EXPECT_EQ(v.TelefonoDelivery, "444");
    EXPECT_EQ(c.lblClienteDireccion, "Calle 9");
    EXPECT_EQ(Cuenta("PedidosItems", "fModificacion IS NOT NULL"), 0);
  }
}

TEST_F(CargarPedido, UnComentarioGuardadoVuelveDespuesDelNombre) {
  venta->MesaActual = 7;
  TRengVentas* l = Escanear("MILA");
  ASSERT_NE(l, nullptr);
  l->SetComentario("sin sal");
  ASSERT_EQ(Valor("SELECT sConcepto FROM PedidosItems WHERE idPedido = (SELECT id FROM Pedidos WHERE iMesa = 7)"),
            "sin sal");
  venta->VaciarRenglones();
  venta->MesaActual = 0;
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 7, 0);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(venta->Renglones()[0]->Nombre(), "Milanesa (sin sal)");
  EXPECT_EQ(venta->Renglones()[0]->Comentario(), "sin sal");
}

// ---------------------------------------------------------------------------
// Add-on lines.

// A screen that records what the linking draws.
struct VistaGrabada {
  std::map<const TRengVentas*, std::vector<std::string>> subfilas;
  std::vector<const TRengVentas*> ocultas;
  TVistaAdicionales Vista() {
    TVistaAdicionales v;
    v.Limpiar = [this](TRengVentas& l) { subfilas.erase(&l); };
    v.Ocultar = [this](TRengVentas& l) { ocultas.push_back(&l); };
    v.Agregar = [this](TRengVentas& p, const std::string& nombre, Currency cantidad, Currency importe) {
      std::ostringstream o;
      o << "+ " << nombre << " " << cantidad.ToDouble() << " " << importe.ToDouble();
      subfilas[&p].push_back(o.str());
    };
    return v;
  }
};

TEST_F(CargarPedido, LosAdicionalesSeDibujanBajoSuLinea) {
  Sql("DELETE FROM PedidosItems; DELETE FROM PedidosStock;");
  // Line 3 the milanesa; add-ons of it (two of one product), an orphan and
  // an add-on without a parent id.
  Item("A3", "P3", 3, "mila-0001", 1, 100);
  const std::string adicional = ", bEsAdicional, sIDRenglonPadre";
  Item("A4", "P3", 4, "papa-0002", 2, 50, 0, adicional, ", 'T', '3'");
  Item("A5", "P3", 5, "papa-0002", 1, 50, 0, adicional, ", 'T', '3'");
  Item("A6", "P3", 6, "sals-0004", 1, 10, 0, adicional, ", 'T', '99'");
  Item("A7", "P3", 7, "vari-0003", 1, 70, 0, adicional, ", 'T', ''");
  LocalPOS.bAgruparProductosIdenticos = false;
  VistaGrabada grabada;
  EnlacesVenta.VincularAdicionalesAnidados = [&](TkbmMemTable&) {
    VincularAdicionalesAnidados(venta->Renglones(), grabada.Vista());
  };
  TVentaPedido v = Contexto();
  TCargaPedido c = Carga();
  CargarRenglonesDesdePedidos(v, c, 3, 0);
  ASSERT_EQ(venta->CantidadRenglones(), 5);
  TRengVentas* padre = Linea(3);
  const std::vector<std::string> esperado = {"+ Papas fritas 2 100", "+ Papas fritas 1 50"};
  EXPECT_EQ(grabada.subfilas[padre], esperado);
  EXPECT_EQ(grabada.subfilas.size(), 1u);
  EXPECT_EQ(grabada.ocultas, (std::vector<const TRengVentas*>{Linea(4), Linea(5), Linea(6)}));
  // Linked again: each add-on once.
  VincularAdicionalesAnidados(venta->Renglones(), grabada.Vista());
  EXPECT_EQ(grabada.subfilas[padre], esperado);
  // The parent's list for the line editor: one entry per product.
  CargarAdicionalesExistentesEnLista(venta->Renglones(), padre);
  ASSERT_EQ(padre->Adicionales.size(), 1u);
  EXPECT_EQ(padre->Adicionales[0]->idProducto, "papa-0002");
  EXPECT_EQ(padre->Adicionales[0]->Cantidad(), 2);
  CargarAdicionalesExistentesEnLista(venta->Renglones(), nullptr);
}

TEST_F(CargarPedido, UnaVentaVaciaSoloLoRegistra) {
  VistaGrabada grabada;
  EXPECT_EQ(VincularAdicionalesAnidados({}, grabada.Vista()), 0);
  EXPECT_TRUE(AlgunaLineaCon("Total renglones encontrados: 0"));
  EXPECT_TRUE(grabada.subfilas.empty());
}

}  // namespace
