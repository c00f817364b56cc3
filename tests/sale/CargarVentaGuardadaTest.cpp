/*
 * Rebuilds the lines of a sale from rows of saved items and checks what CargarRenglonesDesdeVenta
 * leaves behind. Tests fill the in-memory items table through Item, run the load into venta and
 * then compare the line objects, the rows of tabla or the messages collected in mensajes. The
 * grouping setting, the sale mode and the product catalogue are shared state that the load reads,
 * so a test sets them before loading.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "sale/EntradaPrueba.h"
#include "sale/uCargarVentaGuardada.h"
#include "sale/uRengVentas.h"

namespace {

// One saved item with its amounts as text, which Item converts through C. precio is per unit with
// 21 % VAT, while neto covers the whole quantity without it: 2 x 25 = 50, and 50 / 1.21 = 41.32.
struct ItemGuardado {
  const char* idProducto;
  const char* cantidad;
  const char* precio;
  const char* neto;
  const char* descuentos = "0";
  const char* promociones = "0";
};

class CargarVentaGuardada : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    for (const char* c : {"idProducto", "sCodProducto", "sTipoProducto", "sProducto"})
      items.AddFieldDef(c, TFieldType::ftString, 50);
    for (const char* c : {"rCantidad", "rPrecioU", "rNeto", "rPorcIVA", "rPorcDGR", "rDescuentos", "rPromociones",
                          "rTotal", "rImpuestos", "rCostoU"})
      items.AddFieldDef(c, TFieldType::ftFloat);
    items.CreateTable();
    // Replaces the link with a counter, so tests can tell that a load calls it once and not once
    // per item. The lambda holds this, so it must not run after the fixture is gone.
    EnlacesVenta.VincularAdicionalesAnidados = [this](TkbmMemTable&) { ++vinculados; };
  }

  void Item(const ItemGuardado& i) {
    items.Append();
    items.FieldByName("idProducto").SetAsString(i.idProducto);
    items.FieldByName("sCodProducto").SetAsString(std::string("cod-") + i.idProducto);
    items.FieldByName("sTipoProducto").SetAsString("P");
    items.FieldByName("sProducto").SetAsString(std::string("Producto ") + i.idProducto);
    items.FieldByName("rCantidad").SetAsCurrency(C(i.cantidad));
    items.FieldByName("rPrecioU").SetAsCurrency(C(i.precio));
    items.FieldByName("rNeto").SetAsCurrency(C(i.neto));
    items.FieldByName("rPorcIVA").SetAsCurrency(C("21"));
    items.FieldByName("rDescuentos").SetAsCurrency(C(i.descuentos));
    items.FieldByName("rPromociones").SetAsCurrency(C(i.promociones));
    items.Post();
  }

  TkbmMemTable items;
  int vinculados = 0;
};

TEST_F(CargarVentaGuardada, DescuentoYPromocionDesdeLosImportesGuardados) {
  EXPECT_EQ(DescuentoGuardado(C("10"), C("100")), C("10"));
  // With a second amount of zero there is no percentage to work out, so the result is 0.
  EXPECT_EQ(DescuentoGuardado(C("10"), C("0")), C("0"));
  // The stored promotion is without VAT and the result includes it: 10 x 1.21 = 12.10.
  EXPECT_EQ(ValorPromocionGuardada(C("10"), C("21")), C("12.10"));

  Item({"aaaa-0001", "1", "121", "100", "10"});
  Item({"bbbb-0005", "1", "121", "100", "0", "10"});
  // Item leaves the cursor on the last row, yet both rows load, so the result does not depend on
  // where items stands.
  ASSERT_EQ(CargarRenglonesDesdeVenta(*venta, items, nullptr), 2);
  const auto lineas = venta->Renglones();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0]->Discount(), C("10"));
  // 12.10 with VAT is the stored 10.00 again.
  EXPECT_EQ(lineas[1]->PromotionValue(), C("10"));
  EXPECT_EQ(lineas[0]->Nombre().empty() ? lineas[0]->NombreBase() : lineas[0]->Nombre(), "Producto aaaa-0001");
  // The counter ends one past the lines made: two lines, counter 3.
  EXPECT_EQ(venta->ContadorRenglones, 3);
  EXPECT_EQ(vinculados, 1);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
}

TEST_F(CargarVentaGuardada, ElDescuentoGuardadoRespetaElTopeDeLaLinea) {
  // A filter left on productos could hide the row from Locate.
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("id", {TValor::Texto("aaaa-0001")}));
  productos.Edit();
  productos.FieldByName("rTopeDescuento").SetAsFloat(5);
  productos.Post();
  Item({"aaaa-0001", "1", "121", "100", "10"});
  CargarRenglonesDesdeVenta(*venta, items, nullptr);
  ASSERT_EQ(venta->CantidadRenglones(), 1);
  // The saved 10 on a net of 100 is 10 %, above the product's cap of 5, so the line gets 5.
  EXPECT_EQ(venta->Renglones()[0]->Discount(), C("5"));
}

TEST_F(CargarVentaGuardada, ElModoDeLaVentaDecideLaDevolucion) {
  const std::pair<TTipoVenta, TTipoDevolucion> casos[] = {
      {TTipoVenta::tvVenta, TTipoDevolucion::tdNormal},
      {TTipoVenta::tvNC, TTipoDevolucion::tdDevolver},
      {TTipoVenta::tvNCVenta, TTipoDevolucion::tdAgregar},
  };
  Item({"aaaa-0001", "2", "25", "41.32"});
  for (const auto& [modo, devolucion] : casos) {
    venta->VaciarRenglones();
    // The mode has to be in place before the load, because each new line takes its Devolucion from
    // it.
    venta->TipoVentaActual = modo;
    CargarRenglonesDesdeVenta(*venta, items, nullptr);
    ASSERT_EQ(venta->CantidadRenglones(), 1);
    EXPECT_EQ(venta->Renglones()[0]->Devolucion, devolucion) << static_cast<int>(modo);
  }
}

TEST_F(CargarVentaGuardada, ProductoRepetidoSeSumaAlAgrupar) {
  Item({"aaaa-0001", "1", "25", "20.66"});
  Item({"bbbb-0005", "1", "10", "8.26"});
  Item({"aaaa-0001", "2", "25", "41.32"});
  for (const bool agrupar : {true, false}) {
    LocalPOS.bAgruparProductosIdenticos = agrupar;
    venta->VaciarRenglones();
    CargarRenglonesDesdeVenta(*venta, items, nullptr);
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    // Grouped, the third item joins the first, 1 + 2 = 3 at 25, and keeps the first one's place.
    // Ungrouped, the three items stay apart in saved order.
    std::vector<std::pair<Currency, Currency>> esperado = {{C("3"), C("25")}, {C("1"), C("10")}};
    if (!agrupar) esperado = {{C("1"), C("25")}, {C("1"), C("10")}, {C("2"), C("25")}};
    EXPECT_EQ(Lineas(), esperado) << agrupar;
    EXPECT_EQ(tabla.RecordCount(), static_cast<int>(esperado.size()));
  }
}

TEST_F(CargarVentaGuardada, UnProductoADosPreciosVuelveConCadaImporte) {
  // 1 x 25, 1 x 20 and 2 x 25 of one product: the price of each item
  // stays, 95 in all, also with identical products grouped.
  Item({"aaaa-0001", "1", "25", "20.66"});
  Item({"aaaa-0001", "1", "20", "16.53"});
  Item({"aaaa-0001", "2", "25", "41.32"});
  // The order counts: the last round leaves the sale loaded with grouping on, and the scan after
  // the loop relies on that.
  for (const bool agrupar : {false, true}) {
    SCOPED_TRACE(agrupar);
    LocalPOS.bAgruparProductosIdenticos = agrupar;
    venta->VaciarRenglones();
    CargarRenglonesDesdeVenta(*venta, items, nullptr);
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    // Grouping joins items of equal price, so the item at 20 keeps its own line: 75 + 20 grouped,
    // 25 + 20 + 50 ungrouped.
    std::vector<std::pair<Currency, Currency>> esperado = {{C("3"), C("25")}, {C("1"), C("20")}};
    if (!agrupar) esperado = {{C("1"), C("25")}, {C("1"), C("20")}, {C("2"), C("25")}};
    EXPECT_EQ(Lineas(), esperado);
    Currency total;
    for (tabla.First(); !tabla.Eof(); tabla.Next()) total += tabla.FieldByName("rTotal").AsCurrency();
    EXPECT_EQ(total, C("95"));
  }
  // Grouped, a new scan of the product adds to its first line.
  Posicionar("A");
  ASSERT_NE(venta->AgregarProducto(false), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("4"), C("25")}, {C("1"), C("20")}}));
}

TEST_F(CargarVentaGuardada, UnErrorDejaLasLineasHechasYLoAvisa) {
  // Makes the second of three items fail, when the first is already a line and the third is still
  // to come.
  EnlacesVenta.ContarOpcionales = [](const std::string& id) -> int {
    if (id == "bbbb-0005") throw Exception("sin base");
    return 0;
  };
  Item({"aaaa-0001", "1", "25", "20.66"});
  Item({"bbbb-0005", "1", "10", "8.26"});
  Item({"ffff-0002", "1", "30", "24.79"});
  // The return value counts the lines made, not the items saved. The third item gives no line,
  // because the failure ends the load.
  EXPECT_EQ(CargarRenglonesDesdeVenta(*venta, items, nullptr), 1);
  EXPECT_EQ(venta->CantidadRenglones(), 1);
  EXPECT_EQ(tabla.RecordCount(), 1);
  EXPECT_EQ(mensajes, (std::vector<std::string>{"Error|Error Cargando los items de la venta: \nsin base"}));
  // The closing steps run after the failure too: the link is called and both tables get their
  // controls enabled again. Otherwise anything bound to them would stop refreshing.
  EXPECT_EQ(vinculados, 1);
  EXPECT_FALSE(tabla.ControlsDisabled());
  EXPECT_FALSE(items.ControlsDisabled());
}

}  // namespace
