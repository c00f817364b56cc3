// The promotions engine bound to the sale in progress: a pass applies the
// promotions of the in-memory table as it is at that moment (a later change
// of the table reaches the next pass), with the sale's AplicandoPromociones
// set only while it runs, and no pass while a paid sale is being closed;
// each pass reads the collection's payment lines and the affiliate code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "promotions/uPromociones.h"
#include "promotions/uPromocionesVenta.h"
#include "sale/EntradaPrueba.h"
#include "sale/uTarjetas.h"
#include "sale/uTotalesVenta.h"
#include "support/PromocionesVariadas.h"

namespace {

class PromocionesDeLaVenta : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    Posicionar("A");
    productos.Edit();
    productos.FieldByName("rTopeDescuento").SetAsFloat(100);
    productos.Post();
    const TFieldType T = TFieldType::ftString;
    for (const char* c : {"id", "sDescripcion", "sLeyendaTicket", "fVigenciaDesde", "fVigenciaHasta", "DeletedOn",
                          "bActivo", "bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado",
                          "Cond1idRef", "bAplicaSobreElPrecio", "sPromocion"})
      promociones.AddFieldDef(c, T, 100);
    promociones.AddFieldDef("iTipo", TFieldType::ftInteger);
    promociones.AddFieldDef("Cond1iTipoRef", TFieldType::ftInteger);
    for (const char* c : {"Bonif1rPorcentaje", "Cond1rCantidad", "Bonif1rCantidad"})
      promociones.AddFieldDef(c, TFieldType::ftFloat);
    promociones.CreateTable();
    promociones.Open();
    promociones.Append();
    const auto [desde, hasta] = VigenciaDeTodoElDia();
    for (const auto& [campo, valor] : std::vector<std::pair<const char*, std::string>>{{"id", "P-AGUA"},
                                                                                       {"sDescripcion", "Agua 10%"},
                                                                                       {"fVigenciaDesde", desde},
                                                                                       {"fVigenciaHasta", hasta},
                                                                                       {"bActivo", "T"},
                                                                                       {"Cond1idRef", "aaaa-0001"}})
      promociones.FieldByName(campo).SetAsString(valor);
    for (const char* d : {"bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado"})
      promociones.FieldByName(d).SetAsString("T");
    promociones.FieldByName("iTipo").SetAsInteger(3);
    promociones.FieldByName("Cond1iTipoRef").SetAsInteger(4);
    promociones.FieldByName("Bonif1rPorcentaje").SetAsFloat(10);
    promociones.Post();
    clientes.AddFieldDef("id", T, 36);
    clientes.AddFieldDef("sCondicionIVA", T, 30);
    clientes.CreateTable();
    clientes.Open();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final")});
  }

  void Porcentaje(double p) {
    ASSERT_TRUE(promociones.Locate("id", {TValor::Texto("P-AGUA")}));
    promociones.Edit();
    promociones.FieldByName("Bonif1rPorcentaje").SetAsFloat(p);
    promociones.Post();
  }

  // Water (A) and bread (B) entered, in that order, and their lines.
  void AguaYPan(TRengVentas*& agua, TRengVentas*& pan) {
    venta->ProcesarEnter("A");
    venta->ProcesarEnter("B");
    agua = venta->BuscarRenglon("RengVentasaaaa0001");
    pan = venta->BuscarRenglon("RengVentasbbbb0005");
    ASSERT_NE(agua, nullptr);
    ASSERT_NE(pan, nullptr);
  }

  TkbmMemTable promociones, clientes;
};

TEST_F(PromocionesDeLaVenta, CadaPasadaLeeLaTablaDeEseMomento) {
  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  TRengVentas *agua = nullptr, *pan = nullptr;
  ASSERT_NO_FATAL_FAILURE(AguaYPan(agua, pan));

  enlace.AplicarPromociones();
  EXPECT_EQ(agua->PromotionPorc(), C("10"));
  EXPECT_EQ(pan->PromotionPorc(), Currency());
  EXPECT_FALSE(venta->AplicandoPromociones);

  // A synchronisation changed the promotion: the next pass takes it.
  Porcentaje(20);
  enlace.AplicarPromociones();
  EXPECT_EQ(agua->PromotionPorc(), C("20"));

  // A paid sale being closed keeps its promotions as they were.
  Porcentaje(30);
  venta->CobroAceptado = true;
  enlace.AplicarPromociones();
  EXPECT_EQ(agua->PromotionPorc(), C("20"));
  EXPECT_FALSE(venta->AplicandoPromociones);
}

// The promotions read for one pass serve the next only while the table's
// rows are the same: whichever way the table changes in between (a row
// edited, deleted, added, hidden by a filter, the whole table reloaded with
// other columns, an edit left unposted), the next pass applies it.
TEST_F(PromocionesDeLaVenta, CadaCambioDeLaTablaLlegaALaPasadaSiguiente) {
  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  venta->ProcesarEnter("A");
  TRengVentas* agua = venta->BuscarRenglon("RengVentasaaaa0001");
  ASSERT_NE(agua, nullptr);
  // A second promotion, for a product not sold: the table never empties.
  promociones.Append();
  promociones.FieldByName("id").SetAsString("P-OTRA");
  promociones.FieldByName("iTipo").SetAsInteger(3);
  promociones.Post();
  TkbmMemTable copia;
  struct Paso {
    const char* nombre;
    std::function<void()> cambio;
    const char* porcentaje;
  };
  const std::vector<Paso> pasos = {
      {"sin cambios", [] {}, "10"},
      {"otra vez sin cambios", [] {}, "10"},
      {"edición cancelada",
       [&] {
         promociones.Edit();
         promociones.FieldByName("Bonif1rPorcentaje").SetAsFloat(50);
         promociones.Cancel();
       },
       "10"},
      {"fila editada", [&] { Porcentaje(12); }, "12"},
      {"fila borrada",
       [&] {
         copia.LoadFromDataSet(promociones, true);
         ASSERT_TRUE(promociones.Locate("id", {TValor::Texto("P-AGUA")}));
         promociones.Delete();
       },
       "0"},
      {"fila agregada de nuevo", [&] { promociones.LoadFromDataSet(copia, false); }, "12"},
      {"fila oculta por un filtro",
       [&] {
         promociones.SetFilter([](const TDataSet& d) { return d.FieldByName("id").AsString() != "P-AGUA"; });
         promociones.SetFiltered(true);
       },
       "0"},
      {"filtro quitado", [&] { promociones.SetFiltered(false); }, "12"},
      {"tabla recargada con otras columnas",
       [&] {
         copia.LoadFromDataSet(promociones, true);
         copia.Close();
         copia.FieldDefs().erase(std::find_if(copia.FieldDefs().begin(), copia.FieldDefs().end(),
                                              [](const TFieldDef& d) { return d.Name == "bAplicaSobreElPrecio"; }));
         copia.Open();
         copia.LoadFromDataSet(promociones, false);
         ASSERT_TRUE(copia.Locate("id", {TValor::Texto("P-AGUA")}));
         copia.Edit();
         copia.FieldByName("Bonif1rPorcentaje").SetAsFloat(30);
         copia.Post();
         promociones.LoadFromDataSet(copia, true);
       },
       "30"},
      {"edición sin grabar",
       [&] {
         ASSERT_TRUE(promociones.Locate("id", {TValor::Texto("P-AGUA")}));
         promociones.Edit();
         promociones.FieldByName("Bonif1rPorcentaje").SetAsFloat(40);
       },
       "40"},
  };
  for (const Paso& paso : pasos) {
    SCOPED_TRACE(paso.nombre);
    paso.cambio();
    enlace.AplicarPromociones();
    EXPECT_EQ(agua->PromotionPorc(), C(paso.porcentaje));
  }
}

// Each pass takes the collection's payment lines and the affiliate code as
// they are then: a line added or deleted on the screen reaches the next
// pass, so the customer promotion weighs the share paid outside the current
// account.
TEST_F(PromocionesDeLaVenta, CadaPasadaLeeLosPagosDelCobroYElAfiliado) {
  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  venta->ProcesarEnter("A");
  std::string afiliado = "AF-77";
  enlace.CodigoAfiliado = [&afiliado] { return afiliado; };
  auto pagos = [&enlace] {
    std::vector<std::pair<std::string, Currency>> r;
    for (const auto& p : enlace.Contexto().Pagos) r.emplace_back(p.Tipo, p.Monto);
    return r;
  };
  using Pagos = std::vector<std::pair<std::string, Currency>>;

  ListaTarjetas.clear();
  for (const auto& [tipo, total] : {std::pair{"tarjetacuentacorriente", "600"}, {"efectivo", "400"}}) {
    TTarjetas& t = AgregarTarjeta();
    t.Tipo = tipo;
    t.Total = C(total);
    t.TotalBilletes = C("1000");  // what was handed over is not what the line pays
  }
  enlace.AplicarPromociones();
  EXPECT_EQ(pagos(), (Pagos{{"tarjetacuentacorriente", C("600")}, {"efectivo", C("400")}}));
  EXPECT_EQ(enlace.Contexto().CodigoAfiliado, "AF-77");

  QuitarTarjeta(ListaTarjetas.back().get());
  afiliado.clear();
  enlace.AplicarPromociones();
  EXPECT_EQ(pagos(), (Pagos{{"tarjetacuentacorriente", C("600")}}));
  EXPECT_EQ(enlace.Contexto().CodigoAfiliado, "");

  ListaTarjetas.clear();
  enlace.CodigoAfiliado = nullptr;
  enlace.AplicarPromociones();
  EXPECT_TRUE(pagos().empty());
  EXPECT_EQ(enlace.Contexto().CodigoAfiliado, "");
}

// A percentage on the price over three lines of the sale, pass after pass
// as every line change runs one: each line and its row lower from the
// undiscounted price, the sale's total is the lines', and the price comes
// back when the promotion ends.
TEST_F(PromocionesDeLaVenta, PorcentajeSobreElPrecioIgualEnCadaPasada) {
  LocalPOS.bAgruparProductosIdenticos = false;
  ASSERT_TRUE(promociones.Locate("id", {TValor::Texto("P-AGUA")}));
  promociones.Edit();
  promociones.FieldByName("bAplicaSobreElPrecio").SetAsString("T");
  promociones.Post();
  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  for (int i = 0; i < 3; ++i) venta->ProcesarEnter("A");
  ASSERT_EQ(venta->CantidadRenglones(), 3);
  auto total = [&] {
    TTotalesVenta t;
    t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
    return t.TotalVenta;
  };
  for (int pasada = 1; pasada <= 4; ++pasada) {
    SCOPED_TRACE(pasada);
    enlace.AplicarPromociones();
    Currency lineas;
    for (TRengVentas* l : venta->Renglones()) {
      EXPECT_EQ(l->Price(), C("22.50"));
      EXPECT_EQ(Col(*l, "rPrecioU"), C("22.50"));
      lineas += l->Subtotal();
    }
    EXPECT_EQ(lineas, C("67.50"));
    EXPECT_EQ(total(), lineas);
  }
  ASSERT_TRUE(promociones.Locate("id", {TValor::Texto("P-AGUA")}));
  promociones.Edit();
  promociones.FieldByName("bActivo").SetAsString("F");
  promociones.Post();
  enlace.AplicarPromociones();
  for (TRengVentas* l : venta->Renglones()) EXPECT_EQ(l->Price(), C("25"));
  EXPECT_EQ(total(), C("75"));
}

// Lines that leave and join the sale between passes: each pass finds every
// row's line as it is then (the pass keeps the lines it found while no line
// comes or goes), whether a deleted line's place is taken by another row or
// a new line comes in under a name seen before.
TEST_F(PromocionesDeLaVenta, LasLineasQueEntranYSalenEntrePasadas) {
  LocalPOS.bAgruparProductosIdenticos = false;
  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  for (const char* codigo : {"A", "B", "A"}) venta->ProcesarEnter(codigo);
  auto promociones = [&] {
    auto T = [](Currency c) { return std::to_string(c.Raw() / 100); };  // hundredths (the row: net of VAT)
    std::vector<std::string> r;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
      r.push_back(tabla.FieldByName("idPromocion").AsString() + "|" +
                  T(tabla.FieldByName("rPromociones").AsCurrency()));
    for (TRengVentas* l : venta->Renglones()) r.push_back(l->idPromocion() + "|" + T(l->PromotionPorc()));
    return r;
  };
  using Lista = std::vector<std::string>;
  enlace.AplicarPromociones();
  EXPECT_EQ(promociones(), (Lista{"P-AGUA|207", "|0", "P-AGUA|207", "P-AGUA|1000", "|0", "P-AGUA|1000"}));

  // Every line joining or leaving the sale tells the pass.
  uint64_t version = venta->VersionRenglones();
  auto cambio = [&] {
    const bool cambio = venta->VersionRenglones() != version;
    version = venta->VersionRenglones();
    return cambio;
  };
  ASSERT_TRUE(venta->EliminarRenglon(*venta->BuscarRenglon("RengVentas1")));
  EXPECT_TRUE(cambio());
  enlace.AplicarPromociones();
  EXPECT_EQ(promociones(), (Lista{"|0", "P-AGUA|207", "|0", "P-AGUA|1000"}));

  venta->ProcesarEnter("B");
  EXPECT_TRUE(cambio());
  ASSERT_TRUE(venta->EliminarRenglon(*venta->BuscarRenglon("RengVentas3")));
  EXPECT_TRUE(cambio());
  venta->ProcesarEnter("A");
  enlace.AplicarPromociones();
  EXPECT_EQ(promociones(), (Lista{"|0", "|0", "P-AGUA|207", "|0", "|0", "P-AGUA|1000"}));
  enlace.AplicarPromociones();
  EXPECT_EQ(promociones(), (Lista{"|0", "|0", "P-AGUA|207", "|0", "|0", "P-AGUA|1000"}));
}

// Buy two, get one free, for the products whose catalog text is "verano":
// the pass asks the sale's product table (indexed as the main window
// indexes it) for each line's text, reads it where the row lies, and
// leaves the cashier's place in the product list and its notifications
// alone; a product hidden by the list's filter is not found, as before.
TEST_F(PromocionesDeLaVenta, ElTextoDelCatalogoSeLeeSinMoverLaListaDeProductos) {
  LocalPOS.bAgruparProductosIdenticos = true;
  for (const char* codigo : {"A", "B"}) {
    Posicionar(codigo);
    productos.Edit();
    productos.FieldByName("sPromocion").SetAsString(std::string(codigo) == "A" ? "verano" : "invierno");
    productos.FieldByName("rTopeDescuento").SetAsFloat(100);
    productos.Post();
  }
  productos.AddIndex("ixdID", "id", ixPrimary);
  productos.AddIndex("ixsCodProducto", "sCodProducto");
  productos.UpdateIndexes();
  promociones.Append();
  promociones.FieldByName("id").SetAsString("P-VERANO");
  promociones.FieldByName("sDescripcion").SetAsString("Verano 3x2");
  const auto [desde, hasta] = VigenciaDeTodoElDia();
  promociones.FieldByName("fVigenciaDesde").SetAsString(desde);
  promociones.FieldByName("fVigenciaHasta").SetAsString(hasta);
  promociones.FieldByName("bActivo").SetAsString("T");
  for (const char* d : {"bDomingo", "bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado"})
    promociones.FieldByName(d).SetAsString("T");
  promociones.FieldByName("iTipo").SetAsInteger(4);
  promociones.FieldByName("Cond1iTipoRef").SetAsInteger(7);
  promociones.FieldByName("sPromocion").SetAsString("verano");
  promociones.FieldByName("Cond1rCantidad").SetAsFloat(2);
  promociones.FieldByName("Bonif1rCantidad").SetAsFloat(1);
  promociones.Post();
  Porcentaje(0);  // the other promotion gives nothing

  TPromocionesVenta enlace(*venta, &promociones, &clientes);
  TRengVentas *agua = nullptr, *pan = nullptr;
  ASSERT_NO_FATAL_FAILURE(AguaYPan(agua, pan));
  agua->SetQuantity(C("3"));
  pan->SetQuantity(C("3"));

  Posicionar("B");
  const int lugar = productos.RecNo();
  int avisos = 0;
  const int observador = productos.AgregarObservador([&](TEventoDataSet, int) { ++avisos; });
  enlace.AplicarPromociones();
  productos.QuitarObservador(observador);
  EXPECT_EQ(agua->idPromocion(), "P-VERANO");
  // One unit of 25.00 free, kept without its VAT when prices carry it.
  EXPECT_EQ(agua->PromotionValue(),
            LocalPOS.bUsarPrecioNeto ? C("25") : Currency::MulDiv(C("25"), C("100"), C("121")));
  EXPECT_EQ(pan->idPromocion(), "");
  EXPECT_EQ(productos.RecNo(), lugar);
  EXPECT_EQ(productos.FieldByName("sCodProducto").AsString(), "B");
  EXPECT_EQ(avisos, 0);

  // The cashier filtered the list down to the bread: the water is not
  // found in it, so its text is not known and the promotion goes.
  productos.SetFilter([](const TDataSet& d) { return d.FieldByName("sCodProducto").AsString() == "B"; });
  productos.SetFiltered(true);
  enlace.AplicarPromociones();
  EXPECT_EQ(agua->idPromocion(), "");
  EXPECT_EQ(productos.FieldByName("sCodProducto").AsString(), "B");
}

}  // namespace
