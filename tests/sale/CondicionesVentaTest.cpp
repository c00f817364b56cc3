/*
 * Checks the rules that settle the terms of a sale: price list, cash or credit, global discount,
 * price coefficient, discount caps and seller. The tests call free functions against the state of
 * a shared fixture, ClientePrueba under another name: LocalPOS holds the settings, clientes the
 * customers and venta the open sale. Several of these functions read the record a dataset stands
 * on, so a test positions it first (En, Posicionar, Locate) and calls afterwards. Lines go into
 * the sale before a discount or coefficient is applied, because those work over the lines already
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/globales.h"
#include "platform/Exception.h"
#include "sale/ClientePrueba.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uRengVentas.h"
#include "support/TestUtil.h"

namespace {

using CondicionesVenta = ClientePrueba;

// Starts from list 1 and carries the list from one press to the next, so the result shows the
// whole cycle. The starting list itself is not in it.
std::vector<int> PulsarF7(int veces, const TDataSet* cliente = nullptr) {
  std::vector<int> r;
  int lista = 1;
  for (int i = 0; i < veces; ++i) {
    CambiarListaDePrecios(lista, cliente);
    r.push_back(lista);
  }
  return r;
}

TEST_F(CondicionesVenta, F7RecorreLasListas) {
  LocalPOS.iCantidadListasDePrecios = 4;
  EXPECT_EQ(PulsarF7(5), (std::vector<int>{2, 3, 4, 1, 2}));
  // Twelve lists: only the first nine have price columns.
  LocalPOS.iCantidadListasDePrecios = 12;
  // The eighth press reaches 9 and the ninth wraps to 1, although twelve lists are configured.
  EXPECT_EQ(PulsarF7(10), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
  // One list: nothing happens at all.
  LocalPOS.iCantidadListasDePrecios = 1;
  int lista = 1;
  EXPECT_FALSE(CambiarListaDePrecios(lista, nullptr));
  EXPECT_EQ(lista, 1);
  // The branch's default list, and the customer's when it may win.
  LocalPOS.iCantidadListasDePrecios = 4;
  LocalPOS.iListaDePreciosPredeterminada = 3;
  // With a default list set, F7 does not cycle: the first press jumps from 1 to 3 and the second
  // stays on 3.
  EXPECT_EQ(PulsarF7(2), (std::vector<int>{3, 3}));
  Cliente({"c", "C", "Cliente", "Consumidor Final", "", "", "F", 2});
  En("C");
  LocalPOS.bClienteSobrescribePreciosDeSucursal = true;
  // The flag is on and the customer dataset stands on C, so C's own list 2 wins over the branch's
  // 3.
  EXPECT_EQ(PulsarF7(1, &clientes), (std::vector<int>{2}));
}

TEST_F(CondicionesVenta, ListaYCondicionSegunElCliente) {
  // The last two values matter here: "F" or "T" says whether the customer may buy on credit, and
  // the number is its price list. K leaves the list out.
  Cliente({"c", "C", "Contado", "Consumidor Final", "", "", "F", 2});
  Cliente({"k", "K", "Cuenta corriente", "Consumidor Final", "", "", "T"});
  En("C");
  EXPECT_FALSE(ListaDePreciosDifiereDelCliente(clientes, 2));
  EXPECT_TRUE(ListaDePreciosDifiereDelCliente(clientes, 1));
  En("K");
  EXPECT_TRUE(ListaDePreciosDifiereDelCliente(clientes, 1));  // no list of its own
  // List 1 has the bare column name; list 3 carries its number as a suffix.
  EXPECT_EQ(ColumnaListaDePrecios(1), "rPrecioU");
  EXPECT_EQ(ColumnaListaDePrecios(3), "rPrecioU3");
  EXPECT_EQ(TituloListaDePrecios(3), "Precio 3");

  bool credito = false;
  En("C");
  // A refusal returns false and leaves credito as it was. For K the same call toggles, so two
  // calls go to credit and back to cash.
  EXPECT_FALSE(CambiarCondicionVenta(credito, clientes));
  EXPECT_FALSE(credito);
  En("K");
  EXPECT_TRUE(CambiarCondicionVenta(credito, clientes));
  EXPECT_EQ(TextoCondicionVenta(credito), "A Credito");
  EXPECT_TRUE(CambiarCondicionVenta(credito, clientes));
  EXPECT_EQ(TextoCondicionVenta(credito), "A Contado");
}

TEST_F(CondicionesVenta, DescuentoGlobalHastaCienYTopeDeCadaLinea) {
  EXPECT_NO_THROW(ValidarDescuentoGlobal(C("100")));
  try {
    ValidarDescuentoGlobal(C("100.01"));
    // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
    ADD_FAILURE() << "100.01 aceptado";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "El descuento no puede ser mayor a 100.");
  }
  Catalogo();
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  Posicionar("B");
  TRengVentas* b = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // B's own cap is below the 15 applied next. The global discount does not fail on it: B is held
  // at 10 while A takes the full 15.
  b->TopDiscount = C("10");
  AplicarDescuentoGlobal(*venta, C("15"));
  EXPECT_EQ(a->Discount(), C("15"));
  EXPECT_EQ(b->Discount(), C("10"));
  // A costs 25, and 15% of that is 3.75: 25 - 3.75 = 21.25.
  EXPECT_EQ(Col(*a, "rTotal"), C("21.25"));
}

TEST_F(CondicionesVenta, CoeficienteYVueltaAtrasRestauranPreciosYPromociones) {
  Catalogo();
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  Posicionar("B");
  TRengVentas* b = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->SetPromotionValue(C("12.10"));  // 10.00 net of VAT
  ASSERT_EQ(a->PromotionValue(), C("10"));
  // Taken before the coefficient, so the way back is compared with the sale's own figures.
  const Currency totalA = Col(*a, "rTotal"), totalB = Col(*b, "rTotal"), promoA = Col(*a, "rPromociones");

  // Prices and promotion grow alike: 25 × 1.1 = 27.5 and 10 × 1.1 = 11. The price without the
  // coefficient stays readable as 25.
  AplicarCoeficiente(*venta, 1.1L);
  EXPECT_EQ(a->Price(), C("27.5"));
  EXPECT_EQ(a->PromotionValue(), C("11"));
  EXPECT_EQ(b->Price(), C("11"));
  EXPECT_EQ(a->PrecioSinCoeficiente(), C("25"));

  // The amounts must come back exactly; the comparisons below leave no room for a rounding
  // remainder.
  ResetearCoeficiente(*venta);
  EXPECT_EQ(a->Price(), C("25"));
  EXPECT_EQ(a->PromotionValue(), C("10"));
  EXPECT_EQ(b->Price(), C("10"));
  EXPECT_EQ(Col(*a, "rTotal"), totalA);
  EXPECT_EQ(Col(*a, "rPromociones"), promoA);
  EXPECT_EQ(Col(*b, "rTotal"), totalB);
  // A second reset changes nothing.
  ResetearCoeficiente(*venta);
  EXPECT_EQ(a->Price(), C("25"));
}

TEST_F(CondicionesVenta, LimitesDeDescuentoDeCadaTope) {
  Catalogo();
  Posicionar("A");
  TRengVentas* a = venta->AgregarProducto(false);
  ASSERT_NE(a, nullptr);
  // One line at 20% serves all the cases; they vary the three caps around it, and one cap below 20
  // is enough to refuse.
  a->SetDiscount(C("20"));
  struct Caso {
    double producto, cliente;
    const char* operador;
    bool esperado;
  };
  const Caso casos[] = {
      {20, 100, "100", true},          // a cap equal to the discount passes
      {19.99, 100, "100", false},      // the product's
      {100, 10, "100", false},         // the customer's
      {100, 100, "15", false},         // the operator's
      {-99999999, 100, "100", false},  // a cap with no value
  };
  for (const Caso& c : casos) {
    // Takes the place of the stored caps: the table name decides whether the product's or the
    // customer's is returned. In the last case a product cap with no value refuses the discount;
    // it does not mean unlimited.
    const auto lector = [&](const std::string& tabla, const std::string&) {
      return tabla == "Productos" ? c.producto : c.cliente;
    };
    EXPECT_EQ(RevisarLimitesDescuento(*venta, "c", C(c.operador), lector), c.esperado)
        << c.producto << " " << c.cliente << " " << c.operador;
  }
}

TEST_F(CondicionesVenta, LimiteDelOperador) {
  TkbmMemTable operadores;
  operadores.AddFieldDef("sOperador", TFieldType::ftString, 50);
  operadores.AddFieldDef("rTopeDescuento", TFieldType::ftFloat);
  operadores.CreateTable();
  operadores.AppendRecord({TValor::Texto("ana"), TValor::Real(15)});
  operadores.AppendRecord({TValor::Texto("luis"), TValor()});
  // Only a cap found with a value restricts. A null cap, an unknown operator and a null dataset
  // all give 100.
  EXPECT_EQ(LimiteDescuentoOperador(&operadores, "ana"), C("15"));
  EXPECT_EQ(LimiteDescuentoOperador(&operadores, "luis"), C("100"));
  EXPECT_EQ(LimiteDescuentoOperador(&operadores, "otro"), C("100"));
  EXPECT_EQ(LimiteDescuentoOperador(nullptr, "ana"), C("100"));
}

TEST_F(CondicionesVenta, VendedorDeLaMesaDesdeElArchivoDeAsignacion) {
  TkbmMemTable vendedores;
  for (const char* c : {"id", "sApellido", "sNombre"}) vendedores.AddFieldDef(c, TFieldType::ftString, 50);
  vendedores.CreateTable();
  vendedores.AppendRecord({TValor::Texto("v1"), TValor::Texto("Pérez"), TValor::Texto("Ana")});
  vendedores.AppendRecord({TValor::Texto("v2"), TValor::Texto("Gómez"), TValor::Texto("Luis")});
  vendedores.AppendRecord({TValor::Texto("v3"), TValor::Texto("Díaz"), TValor::Texto("Eva")});
  const std::string archivo = (std::filesystem::path(CarpetaDePrueba()) / "demo_asignarmesas.json").string();

  GuardarAsignacionMesas({{"v1", nlohmann::ordered_json::array()}, {"v2", {4, 5.7}}}, archivo);
  // Standing on v3 makes both outcomes visible: a match must move to v2, a miss must stay here.
  vendedores.Locate("id", {TValor::Texto("v3")});
  EXPECT_TRUE(AsignarVendedorDeMesa(vendedores, 5, archivo));  // 5.7 counts as table 5
  EXPECT_EQ(TextoVendedor(vendedores), "Gómez, Luis");
  vendedores.Locate("id", {TValor::Texto("v3")});
  EXPECT_FALSE(AsignarVendedorDeMesa(vendedores, 9, archivo));
  EXPECT_EQ(TextoVendedor(vendedores), "Díaz, Eva");
  // A number no table holds is no table (never cast): v1's 1e300 and
  // 2^32 + 9 are not table 9, v2's 9 is.
  GuardarAsignacionMesas({{"v1", {1e300, -1e300, 4294967305.0}}, {"v2", {9}}}, archivo);
  // v1 comes first in the file, so taking 4294967305 for 9 would choose Pérez, Ana.
  EXPECT_TRUE(AsignarVendedorDeMesa(vendedores, 9, archivo));
  EXPECT_EQ(TextoVendedor(vendedores), "Gómez, Luis");
  vendedores.Locate("id", {TValor::Texto("v3")});

  // No seller has tables: the current one stays. The writer replaces the
  // whole file and leaves nothing beside it.
  GuardarAsignacionMesas({{"v1", nlohmann::ordered_json::array()}}, archivo);
  EXPECT_FALSE(AsignarVendedorDeMesa(vendedores, 4, archivo));
  EXPECT_EQ(TextoVendedor(vendedores), "Díaz, Eva");
  EXPECT_FALSE(std::filesystem::exists(archivo + ".tmp"));
  // An unreadable file keeps the seller too.
  std::ofstream(archivo) << "{roto";
  EXPECT_FALSE(AsignarVendedorDeMesa(vendedores, 4, archivo));
  EXPECT_EQ(TextoVendedor(vendedores), "Díaz, Eva");
  EXPECT_FALSE(AsignarVendedorDeMesa(vendedores, 4, archivo + ".falta"));

  // F8 moves to the next seller and wraps.
  EXPECT_TRUE(SiguienteVendedor(vendedores));
  EXPECT_EQ(TextoVendedor(vendedores), "Pérez, Ana");
}

TEST_F(CondicionesVenta, CodigoDelMeseroHastaQueCoincida) {
  TkbmMemTable vendedores;
  for (const char* c : {"id", "sApellido", "sNombre", "sCodigoEmparejamiento"})
    vendedores.AddFieldDef(c, TFieldType::ftString, 50);
  vendedores.CreateTable();
  vendedores.AppendRecord({TValor::Texto("v1"), TValor::Texto("Pérez"), TValor::Texto("Ana"), TValor()});
  vendedores.AppendRecord({TValor::Texto("v2"), TValor::Texto("Gómez"), TValor::Texto("Luis"), TValor::Texto("77")});
  struct Caso {
    std::vector<std::string> respuestas;  // "<cancel>" cancels
    bool elegido;
    const char* vendedor;
    int mesa;
  };
  const Caso casos[] = {
      {{"77"}, true, "Gómez, Luis", 5},
      {{"12", "", "77"}, false, "Pérez, Ana", 0},  // a wrong code asks again; empty ends
      {{"12", "77"}, true, "Gómez, Luis", 5},
      {{"<cancel>"}, false, "Pérez, Ana", 0},
  };
  for (const Caso& c : casos) {
    // Each case starts on v1 with table 5, so a seller left alone and a table cleared to 0 both
    // show.
    vendedores.First();
    int mesa = 5;
    size_t i = 0;
    std::vector<std::string> preguntas;
    // Plays the input box from the scripted answers. It also cancels once they run out, so a loop
    // that asks too often ends instead of hanging.
    const auto pedir = [&](const std::string& caption, const std::string& prompt, std::string& codigo) {
      preguntas.push_back(caption + "|" + prompt);
      const std::string r = i < c.respuestas.size() ? c.respuestas[i++] : "<cancel>";
      if (r == "<cancel>") return false;
      codigo = r;
      return true;
    };
    EXPECT_EQ(CodigoVendedor(vendedores, pedir, mesa), c.elegido) << c.respuestas.size();
    EXPECT_EQ(TextoVendedor(vendedores), c.vendedor);
    EXPECT_EQ(mesa, c.mesa);
    EXPECT_EQ(preguntas.front(), "Mesero|Ingrese el código del mesero");
  }
}

}  // namespace
