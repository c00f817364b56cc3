// The quick ways into the sale: the tile layout, the quantity of a tile
// from the entry text, the generic item and the button panel's actions.
#include <gtest/gtest.h>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "platform/Exception.h"
#include "sale/ClientePrueba.h"
#include "sale/EntradaPrueba.h"
#include "sale/uAccesoRapido.h"
#include "sale/uCondicionesVenta.h"
#include "support/LocalePrueba.h"

namespace {

// Builds n items numbered from 1 with the same text as caption, name and id, so the expected
// layouts can be written as C1, F2 and so on.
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

// The layout is made for 4 columns, and the item lists are longer or shorter than the rows given
// to them, to show where each section is cut and where its closing tile goes.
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
  // Two rows of customers are 8 tiles: seven customers and the tile that opens the full list, so
  // C8 to C10 are left out. In the last case one row of families is 4 tiles, with Favoritos in the
  // place of F1. The barcode option leaves just the cash movement tiles, and showing rubros alone
  // overrides the customer rows and the cash movements.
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
    // The mode goes in by reference and the layout may change it, as in the rubros case, where 1
    // becomes 5. Each case therefore works on its own copy.
    int modo = c.modo;
    EXPECT_EQ(Captions(DisponerAccesoRapido(l, c.o, 4, modo)), c.esperado) << c.nombre;
    EXPECT_EQ(modo, c.modoFinal) << c.nombre;
  }
  // A width of 200 holds just two whole tiles of 92, yet 3 columns are expected, so a narrow panel
  // does not follow the plain quotient. At 400 the quotient of 4 applies.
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
    // The hooks are global and many capture local variables of a test by reference. Clearing them
    // here stops a later test from calling one whose variables no longer exist.
    EnlacesAccesoRapido = {};
    EntradaPrueba::TearDown();
  }
};

// A plain number is a quantity, while a leading $ makes it an amount to divide by the price: $50
// at 20 is 2.5, cut to 2 unless the product is sold in fractions. With the subtotal option a bare
// number is an amount too, so 150 at 40 gives 3.75 or 3. Empty or unreadable text counts as 1, and
// with a price of 0 there is no division, so $10 gives 10.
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
  // The product costs 10, so $25 buys 2.5 units, cut to 2.
  ASSERT_NE(AgregarProductoRapido(*venta, "bbbb-0005", "$25"), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("2"), C("10")}}));
  EXPECT_EQ(AgregarProductoRapido(*venta, "no-existe", "3"), nullptr);
  // An inactive product is refused like an unknown one: the result is null and the sale keeps its
  // single line.
  Producto(Prod("iiii-0009", "I", "Inactivo", "P", "F", 5, 100, "", "F"));
  EXPECT_EQ(AgregarProductoRapido(*venta, "iiii-0009", "3"), nullptr);
  EXPECT_EQ(venta->CantidadRenglones(), 1);
}

TEST_F(AccesoRapidoVenta, RubroConImporteNegativoYAgrupado) {
  // The sign of the amount is dropped, so -30 becomes a line priced at 30.
  TRengVentas* l = AgregarRubro(*venta, "uuuu-0003", "-30", false);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Price(), C("30"));
  venta->VaciarRenglones();
  AgregarRubro(*venta, "uuuu-0003", "10", false);
  // A second entry of the same generic product joins the existing line by adding to the price, 10
  // + 15 = 25, and the quantity stays at 1.
  AgregarRubro(*venta, "uuuu-0003", "15", false);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("1"), C("25")}}));

  // The dialog cancelled adds nothing; accepted it adds its choice.
  venta->VaciarRenglones();
  std::string preseleccion;
  EnlacesAccesoRapido.ElegirRubro = [&](const std::string& id) {
    preseleccion = id;
    // The first member is the dialog's result: 2 is the cancelled dialog and 1, further down, the
    // accepted one. The product and amount are filled in here as well, to show that a cancelled
    // choice is ignored.
    return TRubroElegido{2, "uuuu-0003", "50"};
  };
  EXPECT_EQ(actRubroExecute(*venta, "uuuu-0003"), nullptr);
  EXPECT_EQ(preseleccion, "uuuu-0003");
  EnlacesAccesoRapido.ElegirRubro = [](const std::string&) { return TRubroElegido{1, "uuuu-0003", "50"}; };
  // No product is preselected this time, so the line has to come from what the dialog returns.
  ASSERT_NE(actRubroExecute(*venta, ""), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("1"), C("50")}}));
}

// The generic item dialog's amount field holds what the program wrote in it
// (the money format, grouped) or what the cashier typed over it: either is
// the line's price, in English and in Argentine Spanish.
TEST_F(AccesoRapidoVenta, RubroConElImporteEscritoEnAmbosIdiomas) {
  for (const char* locale : {"en_US.UTF-8", "es_AR.UTF-8"}) {
    LocaleDelPrograma l(locale);
    ASSERT_TRUE(l.Disponible) << locale << " is not generated on this machine: run scripts/setup.sh";
    // Confirms that the locale is in force before trusting the texts below. With the wrong
    // separator the same digits would mean another amount.
    ASSERT_EQ(SeparadorDecimal(), std::string(locale) == "es_AR.UTF-8" ? ',' : '.') << locale;
    for (const char* importe : {"999.99", "1000", "2500", "12345.67", "-2500"}) {
      // The line's price has no sign, so for -2500 the expected value is 2500.
      const Currency esperado = C(importe) < Currency() ? -C(importe) : C(importe);
      // The same amount is written grouped, ungrouped and without decimals. 12345.67 in Argentine
      // Spanish becomes 12.345,67 and 12345,67, and its whole form has a point that groups
      // thousands and must not be read as a decimal mark.
      const std::string textos[] = {FormatearMonedaConMiles(C(importe), 2), FormatearMonedaSinMiles(C(importe), 2),
                                    FormatearMonedaConMiles(C(importe), 0)};
      for (const std::string& texto : textos) {
        SCOPED_TRACE(std::string(locale) + " \"" + texto + "\"");
        venta->VaciarRenglones();
        EnlacesAccesoRapido.ElegirRubro = [&](const std::string&) { return TRubroElegido{1, "uuuu-0003", texto}; };
        TRengVentas* linea = actRubroExecute(*venta, "uuuu-0003");
        ASSERT_NE(linea, nullptr);
        // A text without the decimal separator has lost its cents, so the price is compared with
        // the amount rounded to whole units: 999.99 is then expected as 1000.
        EXPECT_EQ(linea->Price(), RedondearMoneda(esperado, texto.find(SeparadorDecimal()) == std::string::npos ? 0 : 2));
      }
    }
  }
}

// All the hooks write to one list, so the final comparison checks the order of the calls as well
// as their arguments.
TEST_F(AccesoRapidoVenta, BotonesDelPanelActuanSobreLaVenta) {
  std::vector<std::string> llamadas;
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [&] { llamadas.push_back("descuento"); };
  EnlacesVenta.AplicarPromociones = [&] { llamadas.push_back("promociones"); };
  EnlacesAccesoRapido.Cobrar = [&](const std::string& medio, const std::string& tarjeta, const std::string& cuota) {
    llamadas.push_back("cobrar " + medio + "|" + tarjeta + "|" + cuota);
  };
  // Returns false for one id to play a customer that cannot be chosen. The button has to pass that
  // answer on.
  EnlacesAccesoRapido.CambiarCliente = [&](const std::string& id) {
    llamadas.push_back("cliente " + id);
    return id != "inactivo";
  };
  // One click stores the discount and then calls two hooks, first the global discount and then the
  // promotions.
  PanelClickButtonDescuentos(*venta, C("12.5"));
  EXPECT_EQ(venta->DescuentoGlobal, C("12.5"));
  CobrarConMedio("Efectivo");
  EXPECT_TRUE(PanelClickButtonCliente("c1", "Juan"));
  // The caption ending in an exclamation mark is followed by a charge by PSP, while Juan produces
  // none. The charge is expected even though the change of customer returned false.
  EXPECT_FALSE(PanelClickButtonCliente("inactivo", "Ana!"));
  EXPECT_EQ(llamadas, (std::vector<std::string>{"descuento", "promociones", "cobrar Efectivo||", "cliente c1",
                                                "cliente inactivo", "cobrar PSP||"}));
  // With the default customer fixed, the button is refused even for an id that the hook would
  // accept.
  LocalPOS.NoPermitirCambiarElClientePredeterminado = true;
  EXPECT_FALSE(PanelClickButtonCliente("c2", "Pedro"));
  LocalPOS.NoPermitirCambiarElClientePredeterminado = false;
}

TEST(AccesoRapido, FiltrarBotonesAccesoRapido) {
  // Favourites are spread through the list to show they come first; the
  // category item and the customer are never product buttons.
  std::vector<TItemAccesoRapido> todos;
  const auto item = [&](const char* id, const char* familia, bool favorito, int32_t tipo) {
    TItemAccesoRapido x;
    x.Id = x.Caption = id;
    x.IdGrupo = familia;
    x.Favorito = favorito;
    x.Tipo = tipo;
    todos.push_back(x);
  };
  item("p1", "f1", false, TItemAccesoRapido::tpProducto);
  item("p2", "f2", true, TItemAccesoRapido::tpProducto);
  item("p3", "f1", false, TItemAccesoRapido::tpProducto);
  item("r1", "f1", true, TItemAccesoRapido::tpRubro);
  item("p4", "f2", true, TItemAccesoRapido::tpProducto);
  item("c1", "f1", false, TItemAccesoRapido::tpCliente);
  // With FAVORITOS the favourites come first, and the number says how many other products may
  // follow: 1 adds p1, 0 adds none and 9 adds the two there are. TODAS and a family id keep the
  // order of the list and ignore the number.
  const struct {
    const char* filtro;
    int favoritos;
    std::vector<std::string> ids;
  } casos[] = {
      {"FAVORITOS", 1, {"p2", "p4", "p1"}},
      {"FAVORITOS", 0, {"p2", "p4"}},
      {"FAVORITOS", 9, {"p2", "p4", "p1", "p3"}},
      {"TODAS", 1, {"p1", "p2", "p3", "p4"}},
      {"f1", 1, {"p1", "p3"}},
      {"otra", 1, {}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> ids;
    for (const TItemAccesoRapido& x : FiltrarBotonesAccesoRapido(todos, c.filtro, c.favoritos)) ids.push_back(x.Id);
    EXPECT_EQ(ids, c.ids) << c.filtro << " " << c.favoritos;
  }
  EXPECT_TRUE(FiltrarBotonesAccesoRapido({}, "TODAS", 5).empty());
}

// Follows a product button through its three outcomes: refused by the delivery order, added
// directly, or sent through the generic item dialog.
TEST_F(AccesoRapidoVenta, BotonDeProductoDelPanel) {
  std::vector<std::string> rubros;
  EnlacesAccesoRapido.ElegirRubro = [&](const std::string& id) {
    rubros.push_back(id);
    return TRubroElegido{1, id, "40"};
  };
  std::string rechazo;
  // A delivery order past "En Preparación" refuses every product button.
  venta->PedidoDeliveryActual = "d-1";
  venta->PedidoDeliveryEditable = false;
  EXPECT_EQ(PanelClickButtonProducto(*venta, {0, "bbbb-0005", "Pan", 0}, "3", rechazo), nullptr);
  EXPECT_EQ(rechazo, "Solo se puede editar el Delivery cuando el estado es \"En Preparación\".");
  // The refusal comes before the dialog is opened, as the empty list of rubros shows.
  EXPECT_EQ(PanelClickButtonProducto(*venta, {3, "uuuu-0003", "Varios", 0}, "", rechazo), nullptr);
  EXPECT_TRUE(rubros.empty());
  EXPECT_EQ(venta->CantidadRenglones(), 0);

  venta->PedidoDeliveryEditable = true;
  ASSERT_NE(PanelClickButtonProducto(*venta, {0, "bbbb-0005", "Pan", 0}, "3", rechazo), nullptr);
  // An accepted click has to clear the earlier refusal, since the same string is passed to every
  // call.
  EXPECT_TRUE(rechazo.empty());
  // A category item opens the generic item dialog on its own product.
  ASSERT_NE(PanelClickButtonProducto(*venta, {3, "uuuu-0003", "Varios", 0}, "3", rechazo), nullptr);
  EXPECT_EQ(rubros, std::vector<std::string>{"uuuu-0003"});
  // The typed 3 is the quantity of the ordinary product. The generic item ignores it and gets
  // quantity 1 at the dialog's 40.
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("3"), C("10")}, {C("1"), C("40")}}));
}

TEST_F(AccesoRapidoVenta, BotonDeMesa) {
  // The range of tables is global, so its three values are kept here and put back at the end of
  // the test.
  const auto rango = std::make_tuple(LocalPOS.RangoDeMesas, LocalPOS.RangoDeMesasDesde, LocalPOS.RangoDeMesasHasta);
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 10;
  std::vector<int> abiertas;
  EnlacesAccesoRapido.AbrirMesa = [&](int n) { abiertas.push_back(n); };
  venta->MesaActual = 4;
  // abre stands both for the button's return value and for whether the hook opened the table, so
  // the two must agree in every case. The cases run with table 4 as the current one and a range of
  // 1 to 10.
  const struct {
    int mesa;
    bool conLineas, elegidaAntes;
    bool abre, elegidaDespues;
  } casos[] = {
      {0, false, true, true, false},     // the chooser: the counter sale shows again
      {11, false, false, false, false},  // outside the range
      {-1, false, true, false, true},    // outside the range, nothing changes
      {3, false, false, true, true},     // another table
      {4, false, false, false, false},   // the current table with nothing on it
      {4, true, false, true, true},      // the current table with its order on the screen
  };
  for (const auto& c : casos) {
    // Lines left by the previous case would turn the empty current table into one with an order on
    // the screen, which gives a different result.
    venta->VaciarRenglones();
    if (c.conLineas) AgregarProductoRapido(*venta, "bbbb-0005", "");
    venta->MesaElegida = c.elegidaAntes;
    abiertas.clear();
    EXPECT_EQ(PanelClickButtonMesa(*venta, c.mesa), c.abre) << c.mesa;
    EXPECT_EQ(abiertas, c.abre ? std::vector<int>{c.mesa} : std::vector<int>{}) << c.mesa;
    EXPECT_EQ(venta->MesaElegida, c.elegidaDespues) << c.mesa;
  }
  std::tie(LocalPOS.RangoDeMesas, LocalPOS.RangoDeMesasDesde, LocalPOS.RangoDeMesasHasta) = rango;
}

// 100 is still accepted, so the limit is inclusive. At 150 the exception has to come before the
// sale is touched: the discount stays at 100 and the hook has run once.
TEST_F(AccesoRapidoVenta, DescuentoMayorA100SeRechaza) {
  int aplicados = 0;
  EnlacesAccesoRapido.AplicarDescuentoGlobal = [&] { ++aplicados; };
  PanelClickButtonDescuentos(*venta, C("100"));
  EXPECT_EQ(venta->DescuentoGlobal, C("100"));
  try {
    PanelClickButtonDescuentos(*venta, C("150"));
    ADD_FAILURE() << "se aceptó 150 %";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), kMensajeDescuentoMayorA100);
  }
  EXPECT_EQ(venta->DescuentoGlobal, C("100"));
  EXPECT_EQ(aplicados, 1);
}

TEST_F(AccesoRapidoVenta, BotonDeListaAgregaElProductoElegido) {
  std::string pedida;
  // Captured by reference, so the assignments below change what the same hook returns: a known
  // product, then no choice, then an id that does not exist.
  std::string elegido = "aaaa-0001";
  EnlacesAccesoRapido.ElegirProductoDeLista = [&](const std::string& lista) {
    pedida = lista;
    return elegido;
  };
  ASSERT_NE(PanelClickButtonLista(*venta, "Bebidas"), nullptr);
  EXPECT_EQ(pedida, "Bebidas");
  elegido = "";
  EXPECT_EQ(PanelClickButtonLista(*venta, ""), nullptr);
  elegido = "no-existe";
  EXPECT_EQ(PanelClickButtonLista(*venta, "Bebidas"), nullptr);
  EXPECT_EQ(Lineas(), (std::vector<std::pair<Currency, Currency>>{{C("1"), C("25")}}));
}

// Gives the customer button tests a suite name of their own over the shared customer fixture.
class AccesoRapidoCliente : public ClientePrueba {};

TEST_F(AccesoRapidoCliente, BotonDeClienteInactivoDejaElAnterior) {
  Cliente({.id = "c1", .codigo = "1", .nombre = "Consumidor"});
  Cliente({.id = "c2", .codigo = "2", .nombre = "Juana", .condicion = "Responsable Inscripto"});
  Cliente({.id = "c3", .codigo = "3", .nombre = "Baja", .activo = "F"});
  Cliente({.id = "c4", .codigo = "4", .nombre = "Borrada"});
  // Edit works on the dataset's current row, so this has to follow directly after c4 is added for
  // the deletion mark to land on it.
  clientes.Edit();
  clientes.FieldByName("DeletedOn").SetAsString("2026-01-01");
  clientes.Post();
  // Places the customers on c1, the one each refused button below has to leave selected.
  En("1");
  for (const char* id : {"c3", "c4", "no-existe"}) {
    EXPECT_FALSE(CambiarClienteDeBoton(*cliente, id)) << id;
    // A lookup that moved the dataset and then failed would leave it on another row, so the
    // position is checked as well as the result.
    EXPECT_EQ(clientes.FieldByName("id").AsString(), "c1") << id;
  }
  EXPECT_TRUE(CambiarClienteDeBoton(*cliente, "c2"));
  EXPECT_EQ(cliente->idClienteVenta, "c2");
  EXPECT_EQ(cliente->CondicionIVA(), "Responsable Inscripto");
}

// What the panel and the generic-item action read from a temporary company
// database: the cash-movement types, every product button, the count of
// open-priced products and the card of an instalment plan.
class AccesoRapidoBase : public testing::Test {
 protected:
  // The connection module and its library come first, then the database path and account, and the
  // tables last, since every statement below runs over that connection.
  void SetUp() override {
    dmConnection.DataModuleCreate();
    ASSERT_TRUE(dmConnection.CargarLibreria());
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
    LocalPOS.lastuser = "cajero@empresa";
    CuentaActual = "empresa";
    soloBarras_ = LocalPOS.BuscarSoloCodigoDeBarras;
    LocalPOS.BuscarSoloCodigoDeBarras = false;
    // The statements run in this order because each table must exist before its rows. The rows
    // include ones to be skipped: an inactive cash movement type and product, a type with iTipo 1,
    // a product of type I, a deleted product of type U and a deleted VISA card next to a valid
    // one.
    for (const char* sql :
         {"CREATE TABLE TiposMovCaja (id TEXT PRIMARY KEY, sTipoMovCaja TEXT, iSumaResta INTEGER, iTipo INTEGER, "
          "bActivo TEXT, DeletedOn TEXT)",
          "INSERT INTO TiposMovCaja VALUES ('t1', 'Retiro', -1, 0, 'T', NULL), ('t2', 'Fondo', 1, 0, 'T', NULL),"
          " ('t3', 'Sistema', 1, 1, 'T', NULL), ('t4', 'Viejo', -1, 0, 'F', NULL)",
          "CREATE TABLE Productos (id TEXT PRIMARY KEY, sPLUText TEXT, sNombre TEXT, idFamilia TEXT, bFavorito TEXT, "
          "sTipoProducto TEXT, iCanVentas INTEGER, sUrlImage1 TEXT, bActivo TEXT, rPrecioU REAL, DeletedOn TEXT)",
          "INSERT INTO Productos VALUES ('p1', '', 'Agua', 'f1', 'F', 'P', 5, NULL, 'T', 10, NULL),"
          " ('p2', 'Pan', 'Pan casero', 'f2', 'T', 'P', 1, NULL, 'T', 20, NULL),"
          " ('p3', '', 'Vino', 'f1', 'F', 'P', 9, NULL, 'T', 30, NULL),"
          " ('i1', '', 'Insumo', 'f1', 'F', 'I', 0, NULL, 'T', 1, NULL),"
          " ('b1', '', 'Baja', 'f1', 'F', 'P', 0, NULL, 'F', 1, NULL),"
          " ('u1', '', 'Varios', 'f1', 'F', 'U', 0, NULL, 'T', 0, '2026-01-01')",
          "CREATE TABLE CuotasXCondPago (id TEXT PRIMARY KEY, sCondPago TEXT)",
          "INSERT INTO CuotasXCondPago VALUES ('q1', 'VISA'), ('q2', 'SIN TARJETA')",
          "CREATE TABLE TiposCondPago (id TEXT PRIMARY KEY, sCondPago TEXT, DeletedOn TEXT)",
          "INSERT INTO TiposCondPago VALUES ('v-old', 'VISA', '2025-01-01'), ('v1', 'VISA', NULL)"}) {
      std::string error;
      ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
    }
  }
  void TearDown() override {
    EnlacesAccesoRapido = {};
    LocalPOS.BuscarSoloCodigoDeBarras = soloBarras_;
    // The connection is released while its database path is still set; the path and the account
    // are cleared afterwards.
    LiberarConexionGlobal();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    CuentaActual = "";
  }
  static void Ejecutar(const char* sql) {
    std::string error;
    ASSERT_TRUE(EjecutarQuery("Productos", sql, error)) << error;
  }
  bool soloBarras_ = false;
};

// The sign in iSumaResta sets the direction: t1 has -1 and is an egreso, t2 has 1 and is an
// ingreso.
TEST_F(AccesoRapidoBase, MovimientoDeCajaPorTipo) {
  std::vector<std::string> movimientos;
  EnlacesAccesoRapido.NuevoMovimientoCaja = [&](const std::string& id, const std::string& nombre, bool ingreso) {
    movimientos.push_back(id + " " + nombre + (ingreso ? " ingreso" : " egreso"));
    // The button still returns true for t2, so its result says that the type was found and not
    // that the movement succeeded.
    if (id == "t2") throw Exception("caja cerrada");
  };
  const struct {
    const char* id;
    bool hallado;
  } casos[] = {{"t1", true}, {"t2", true}, {"t3", false}, {"t4", false}, {"", false}, {"x' OR '1'='1", false}};
  for (const auto& c : casos) EXPECT_EQ(PanelClickButtonMovCaja(c.id), c.hallado) << c.id;
  // The movement's own error stays with it.
  EXPECT_EQ(movimientos, (std::vector<std::string>{"t1 Retiro egreso", "t2 Fondo ingreso"}));
}

TEST_F(AccesoRapidoBase, TodosLosBotonesYAccionRubro) {
  std::vector<std::string> ids;
  for (const TItemAccesoRapido& i : LeerTodosLosBotones()) ids.push_back(i.Id + ":" + i.Caption);
  // The favourite p2 comes first in spite of its single sale, then p3 with 9 and p1 with 5. The
  // caption is sPLUText when it has a value, so p2 reads Pan and not Pan casero, and the others
  // fall back to their name.
  EXPECT_EQ(ids, (std::vector<std::string>{"p2:Pan", "p3:Vino", "p1:Agua"}));

  // Only a deleted open-priced product: no generic-item action.
  EXPECT_FALSE(AccionRubroDisponible());
  // Removing the deletion mark from u1 is the one change between the two answers, so that mark
  // alone was hiding the action.
  Ejecutar("UPDATE Productos SET DeletedOn = NULL WHERE id = 'u1'");
  EXPECT_TRUE(AccionRubroDisponible());
  // Searching by barcode alone switches the action off even though the product is available.
  // TearDown restores the setting.
  LocalPOS.BuscarSoloCodigoDeBarras = true;
  EXPECT_FALSE(AccionRubroDisponible());
}

TEST_F(AccesoRapidoBase, PagoConTarjetaSoloConTarjetaDelPlan) {
  std::vector<std::string> cobros;
  EnlacesAccesoRapido.Cobrar = [&](const std::string& medio, const std::string& tarjeta, const std::string& cuota) {
    cobros.push_back(medio + "|" + tarjeta + "|" + cuota);
  };
  // Plan q1 names VISA, which has two card rows; the charge must receive v1 and not the deleted
  // v-old.
  EXPECT_TRUE(CobrarConTarjeta("q1"));
  // SIN TARJETA has no row in TiposCondPago, so this plan has no card and nothing is charged, just
  // as for a plan that does not exist.
  EXPECT_FALSE(CobrarConTarjeta("q2"));
  EXPECT_FALSE(CobrarConTarjeta("no-existe"));
  EXPECT_EQ(cobros, std::vector<std::string>{"Tarjeta|v1|q1"});
}

}  // namespace
