// The quick ways into the sale: the tile layout, the quantity of a tile
// from the entry text, the generic item and the button panel's actions.
#include <gtest/gtest.h>

#include "sale/EntradaPrueba.h"
#include "sale/uAccesoRapido.h"

namespace {

std::vector<TItemAccesoRapido> Items(const char* prefijo, int n, int32_t tipo) {
  std::vector<TItemAccesoRapido> r;
  for (int i = 1; i <= n; ++i) {
    TItemAccesoRapido x;
    x.Caption = x.Nombre = prefijo + std::to_string(i);
    x.Id = x.Caption;
    x.Tipo = tipo;
    r.push_back(x);
  }
  return r;
}

std::vector<std::string> Captions(const std::vector<TTileAccesoRapido>& t) {
  std::vector<std::string> r;
  for (const TTileAccesoRapido& x : t) r.push_back(x.Caption());
  return r;
}

TEST(AccesoRapido, DisposicionDeLasSecciones) {
  TListasAccesoRapido l;
  l.Clientes = Items("C", 10, TItemAccesoRapido::tpCliente);
  l.Familias = Items("F", 3, TItemAccesoRapido::tpFamilia);
  l.Rubros = Items("R", 1, TItemAccesoRapido::tpRubro);
  l.Productos = Items("P", 2, TItemAccesoRapido::tpProducto);
  struct Caso {
    const char* nombre;
    TOpcionesAccesoRapido o;
    int modo, modoFinal;
    std::vector<std::string> esperado;
  };
  TOpcionesAccesoRapido clientes;
  clientes.FilasClientes = 2;
  clientes.NoMostrarProductos = true;
  TOpcionesAccesoRapido caja;
  caja.MostrarMovCajaRubros = true;
  caja.SoloCodigoDeBarras = true;
  TOpcionesAccesoRapido rubros = clientes;
  rubros.MostrarSoloRubros = true;
  rubros.MostrarMovCajaRubros = true;
  TOpcionesAccesoRapido familias;
  familias.FilasFamilias = 1;
  familias.MostrarMovCajaRubros = true;
  const Caso casos[] = {
      {"clientes", clientes, 0, 0, {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "Todos los\nClientes"}},
      {"caja", caja, 0, 0, {"Ingresos", "Egresos"}},
      {"solo rubros", rubros, 1, 5, {"R1"}},
      {"familias",
       familias,
       0,
       0,
       {"Ingresos", "Egresos", "R1", "Todos los\nRubros", "Favoritos", "F2", "F3", "Todas las\nFamilias", "P1", "P2"}},
  };
  for (const Caso& c : casos) {
    int modo = c.modo;
    EXPECT_EQ(Captions(DisponerAccesoRapido(l, c.o, 4, modo)), c.esperado) << c.nombre;
    EXPECT_EQ(modo, c.modoFinal) << c.nombre;
  }
  EXPECT_EQ(ColumnasAccesoRapido(200, 92), 3);
  EXPECT_EQ(ColumnasAccesoRapido(400, 92), 4);
}

class AccesoRapidoVenta : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
  }
  void TearDown() override {
    EnlacesAccesoRapido = {};
    EntradaPrueba::TearDown();
  }
};

TEST_F(AccesoRapidoVenta, CantidadDesdeLaEntrada) {
  struct Caso {
    const char* texto;
    bool subtotal;
    const char* precio;
    bool fraccionado;
    const char* esperado;
  } casos[] = {
      {"3", false, "20", false, "3"},    {"", false, "20", false, "1"},   {"$50", false, "20", false, "2"},
      {"$50", false, "20", true, "2.5"}, {"150", true, "40", false, "3"}, {"150", true, "40", true, "3.75"},
      {"", true, "40", false, "1"},      {"2*", false, "20", false, "2"}, {"$10", false, "0", false, "10"},
      {"abc", false, "20", false, "1"},
  };
  for (const Caso& c : casos) {
    LocalPOS.UsarSubtotalEnCargaRapida = c.subtotal;
    EXPECT_EQ(CantidadDesdeEntrada(c.texto, C(c.precio), c.fraccionado), C(c.esperado)) << c.texto;
  }
}

TEST_F(AccesoRapidoVenta, TileAgregaConLaEntrada) {
  ASSERT_NE(AgregarProductoRapido(*venta, "bbbb-0005", "$25"), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("2"), C("10")}}));
  EXPECT_EQ(AgregarProductoRapido(*venta, "no-existe", "3"), nullptr);
  Producto(Prod("iiii-0009", "I", "Inactivo", "P", "F", 5, 100, "", "F"));
  EXPECT_EQ(AgregarProductoRapido(*venta, "iiii-0009", "3"), nullptr);
  EXPECT_EQ(venta->CantidadRenglones(), 1);
}

TEST_F(AccesoRapidoVenta, RubroConImporteNegativoYAgrupado) {
  TRengVentas* l = AgregarRubro(*venta, "uuuu-0003", "-30", false);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Price(), C("30"));
  venta->VaciarRenglones();
  AgregarRubro(*venta, "uuuu-0003", "10", false);
  AgregarRubro(*venta, "uuuu-0003", "15", false);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("1"), C("25")}}));

  // The dialog cancelled adds nothing; accepted it adds its choice.
  venta->VaciarRenglones();
  std::string preseleccion;
  EnlacesAccesoRapido.ElegirRubro = [&](const std::string& id) {
    preseleccion = id;
    return TRubroElegido{2, "uuuu-0003", "50"};
  };
  EXPECT_EQ(actRubroExecute(*venta, "uuuu-0003"), nullptr);
  EXPECT_EQ(preseleccion, "uuuu-0003");
  EnlacesAccesoRapido.ElegirRubro = [](const std::string&) { return TRubroElegido{1, "uuuu-0003", "50"}; };
  ASSERT_NE(actRubroExecute(*venta, ""), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("1"), C("50")}}));
}

TEST_F(AccesoRapidoVenta, BotonesDelPanelActuanSobreLaVenta) {
  std::vector<std::string> llamadas;
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [&] { llamadas.push_back("descuento"); };
  EnlacesVenta.AplicarPromociones = [&] { llamadas.push_back("promociones"); };
  EnlacesAccesoRapido.Cobrar = [&](const std::string& medio, const std::string& tarjeta, const std::string& cuota) {
    llamadas.push_back("cobrar " + medio + "|" + tarjeta + "|" + cuota);
  };
  EnlacesAccesoRapido.CambiarCliente = [&](const std::string& id) {
    llamadas.push_back("cliente " + id);
    return id != "inactivo";
  };
  PanelClickButtonDescuentos(*venta, C("12.5"));
  EXPECT_EQ(venta->DescuentoGlobal, C("12.5"));
  CobrarConMedio("Efectivo");
  EXPECT_TRUE(PanelClickButtonCliente("c1", "Juan"));
  EXPECT_FALSE(PanelClickButtonCliente("inactivo", "Ana!"));
  EXPECT_EQ(llamadas, (std::vector<std::string>{"descuento", "promociones", "cobrar Efectivo||", "cliente c1",
                                                "cliente inactivo", "cobrar PSP||"}));
  LocalPOS.NoPermitirCambiarElClientePredeterminado = true;
  EXPECT_FALSE(PanelClickButtonCliente("c2", "Pedro"));
  LocalPOS.NoPermitirCambiarElClientePredeterminado = false;
}

}  // namespace
