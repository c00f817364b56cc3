// The sale totals summed from the sale-lines table, the perception
// threshold, the discounts label, the line counter and the refusal of
// totals that could not be computed.
#include <gtest/gtest.h>

#include <ostream>

#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"
#include "sale/VentaPrueba.h"
#include "sale/uTotalesVenta.h"

namespace {

// Writes sale lines into the shared table and checks the totals that CalcularTotales sums from
// them, given the kind of sale and the customer's tax condition. A line lacking an amount makes
// the whole result invalid: Validos turns false, the totals are zero and ValidarTotalesParaCobro
// throws until a later calculation succeeds. The same object can be used again after each change
// to the table, and the long test near the end compares it at each step with a new one.
class TotalesVenta : public VentaPrueba {
 protected:
  // A line written as a recalculated line leaves it.
  void Fila(const char* total, const char* impuestos, const char* neto, const char* descuentos = "0",
            const char* promociones = "0", const char* iva = "21", const char* rg = "0",
            const char* cantidad = "1") {
    // The row goes straight into the table with no TRengVentas behind it, so a test can choose
    // amounts that no real line would produce.
    tabla.Append();
    tabla.FieldByName("idRenglon").SetAsFloat(++filas_);
    tabla.FieldByName("sNombre").SetAsString("Renglón");
    tabla.FieldByName("rTotal").SetAsCurrency(C(total));
    tabla.FieldByName("rImpuestos").SetAsCurrency(C(impuestos));
    tabla.FieldByName("rNeto").SetAsCurrency(C(neto));
    tabla.FieldByName("rDescuentos").SetAsCurrency(C(descuentos));
    tabla.FieldByName("rPromociones").SetAsCurrency(C(promociones));
    tabla.FieldByName("rPorcIVA").SetAsCurrency(C(iva));
    tabla.FieldByName("__ValorRG532923").SetAsCurrency(C(rg));
    tabla.FieldByName("rCantidad").SetAsCurrency(C(cantidad));
    tabla.Post();
  }
  TTotalesVenta t;
  // Only grows, even when rows are deleted, so an idRenglon is not used twice within a test.
  int filas_ = 0;
};

TEST_F(TotalesVenta, VentaVacia) {
  // A leftover value, to show that calculating an empty sale resets the total instead of keeping
  // it.
  t.TotalVenta = C("5");
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
  EXPECT_EQ(t.TotalVenta, Currency());
  EXPECT_EQ(t.TotalImpuestos, Currency());
  EXPECT_TRUE(t.Validos);
  EXPECT_EQ(TextoLineasVenta(tabla), "0 Lin. 0 Cant.");
  EXPECT_NO_THROW(t.ValidarTotalesParaCobro());
}

TEST_F(TotalesVenta, SumasYDescuentosConIVA) {
  Fila("110.00", "21.00", "100.00", "10", "0", "21");
  Fila("60.50", "10.50", "50.00", "0", "5", "10.5", "0", "1.5");
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
  EXPECT_EQ(t.TotalVenta, C("170.50"));
  EXPECT_EQ(t.TotalNeto, C("150.00"));
  EXPECT_EQ(t.TotalImpuestos, C("31.50"));
  EXPECT_EQ(t.TotalDescuentos, C("10"));
  // Each line's discount is raised by its own rate before adding: 10 x 1.21 = 12.10 here, and 5 x
  // 1.105 = 5.525 for the promotion of the second line.
  EXPECT_EQ(t.TotalDescuentosConIVA, C("12.10"));
  EXPECT_EQ(t.TotalPromociones, C("5"));
  EXPECT_EQ(t.TotalPromocionesConIVA, C("5.525"));
  FormatoNumeros.SeparadorDecimal = '.';
  // Discounts and promotions together with tax: 12.10 + 5.525 = 17.625, rounded to 17.63 only for
  // the label. The net form below is 10 + 5 = 15.00.
  EXPECT_EQ(ObtenerLabelDescuentos(tabla, "Consumidor Final"), "-17.63");
  // Net display for two registered conditions, or a company on net prices.
  EXPECT_EQ(ObtenerLabelDescuentos(tabla, "RESPONSABLE INSCRIPTO"), "-15.00");
  // The flag alone is enough: the same customer gave -17.63 before it was set.
  LocalPOS.bUsarPrecioNeto = true;
  EXPECT_EQ(ObtenerLabelDescuentos(tabla, "Consumidor Final"), "-15.00");
}

struct CasoPercepcion {
  const char* nombre;
  TTipoVenta tipo;
  const char* cliente;
  const char *rg1, *rg2;
  const char *percepcion, *totalVenta, *totalImpuestos;
};
// Makes a failing case show its name instead of the bytes of the struct.
void PrintTo(const CasoPercepcion& c, std::ostream* os) { *os << c.nombre; }

class PercepcionRG532923 : public TotalesVenta, public testing::WithParamInterface<CasoPercepcion> {};

TEST_P(PercepcionRG532923, UmbralYSigno) {
  const CasoPercepcion& c = GetParam();
  // Both credit kinds take negative line totals, while the tax and net of the lines stay positive.
  const bool nc = c.tipo != TTipoVenta::tvVenta;
  Fila(nc ? "-50000" : "50000", "8000", "42000", "0", "0", "21", c.rg1);
  Fila(nc ? "-50000" : "50000", "8000", "42000", "0", "0", "21", c.rg2);
  t.CalcularTotales(tabla, c.tipo, c.cliente);
  // The perception is the sum over the lines and counts from 3000 up: 1500 + 1499.99 gives 0, 1500
  // + 1500 gives 3000. It is added to the taxes, 16000 + 3000 = 19000, and to the total. On a
  // credit it is still reported as positive but pushes the total further below zero, -100000 -
  // 3000 = -103000.
  EXPECT_EQ(t.TotalPercepcionRG532923, C(c.percepcion));
  EXPECT_EQ(t.TotalVenta, C(c.totalVenta));
  EXPECT_EQ(t.TotalImpuestos, C(c.totalImpuestos));
}

// clang-format off
const CasoPercepcion kCasosPercepcion[] = {
  {"Bajo3000", TTipoVenta::tvVenta, "Responsable Inscripto", "1500", "1499.99", "0", "100000", "16000"},
  {"Justo3000", TTipoVenta::tvVenta, "Responsable Inscripto", "1500", "1500", "3000", "103000", "19000"},
  {"NotaDeCredito", TTipoVenta::tvNC, "Responsable Inscripto", "-1500", "-1500", "3000", "-103000", "19000"},
  {"Cambio", TTipoVenta::tvNCVenta, "Responsable Inscripto", "-1500", "-1500", "3000", "-103000", "19000"},
  // The comparison of conditions is exact.
  {"OtraMayuscula", TTipoVenta::tvVenta, "RESPONSABLE INSCRIPTO", "1500", "1500", "0", "100000", "16000"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Totales, PercepcionRG532923, testing::ValuesIn(kCasosPercepcion),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(TotalesVenta, ContadorDeLineas) {
  Fila("1", "0", "1");
  Fila("1", "0", "1");
  Fila("1", "0", "1", "0", "0", "21", "0", "1.5");
  FormatoNumeros.SeparadorDecimal = '.';
  // Lines are counted by row and quantities are summed: 1 + 1 + 1.5 = 3.5.
  EXPECT_EQ(TextoLineasVenta(tabla), "3 Lin. 3.5 Cant.");
}

TEST_F(TotalesVenta, RenglonSinCalcularInvalidaYBloqueaElCobro) {
  Fila("110.00", "21.00", "100.00");
  Fila("50.00", "8.00", "42.00");
  tabla.Edit();
  tabla.FieldByName("rTotal").Clear();  // as a line whose recalculation failed leaves it
  tabla.Post();
  // Moves off the faulty line, so that the RecNo check below can tell whether the calculation
  // restored the position.
  tabla.First();
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
  EXPECT_FALSE(t.Validos);
  // No partial totals: every total is zero.
  EXPECT_EQ(t.TotalVenta, Currency());
  EXPECT_EQ(t.TotalNeto, Currency());
  // The user is told once, by the calculation itself; the refusal to charge repeats the reason in
  // its exception.
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0], "Error|Error al calcular totales: el renglón 2 no tiene calculado rTotal");
  // The current line is kept.
  EXPECT_EQ(tabla.RecNo(), 1);
  try {
    t.ValidarTotalesParaCobro();
    FAIL() << "el cobro no se bloqueó";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se puede cobrar la venta: sus totales no pudieron calcularse (el renglón 2 no tiene calculado "
                 "rTotal). Revise los renglones e intente nuevamente.");
  }
  // Once the line computes again, the totals are whole and valid.
  tabla.Last();
  tabla.Edit();
  tabla.FieldByName("rTotal").SetAsCurrency(C("50.00"));
  tabla.Post();
  // Validos is not cleared by repairing the row; it takes a new calculation, 110.00 + 50.00 =
  // 160.00.
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
  EXPECT_TRUE(t.Validos);
  EXPECT_EQ(t.TotalVenta, C("160.00"));
}

TEST_F(TotalesVenta, UnaLineaRecalculadaYLosTotales) {
  TRengVentas& r = Agregar("3", "10", "21");
  Agregar("1", "121", "21");
  // The line rewrites its row when its quantity changes, so the totals read 4 x 10 + 121 = 161.00.
  r.SetQuantity(C("4"));
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "");
  EXPECT_EQ(t.TotalVenta, C("161.00"));
  // A line that fails leaves the totals invalid, not short by its amount.
  r.SetValorEditorCantidad(C("1000000000"));
  // Each value is accepted on its own; it is their product, 10^18, that makes Recalcular throw.
  r.SetValorEditorPrecio(C("1000000000"));
  EXPECT_THROW(r.Recalcular(), EConvertError);
  // The exception was already caught above, so the state of the row is the only thing that tells
  // the totals about the failure.
  t.CalcularTotales(tabla, TTipoVenta::tvVenta, "");
  EXPECT_FALSE(t.Validos);
  EXPECT_THROW(t.ValidarTotalesParaCobro(), Exception);
}

// One totals object follows a sale change by change and reads again only
// the rows posted since; after every change it must give what a fresh
// object summing every row gives: a line edited, added in the middle,
// deleted, the customer's condition changed, a line whose amounts are gone
// and back, the table edited but not posted, the lines filtered.
TEST_F(TotalesVenta, SeguirLaVentaCambioACambioDaLoMismoQueSumarTodo) {
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  for (int i = 0; i < 6; ++i)
    Fila("110.00", "21.00", "100.00", i % 2 ? "10" : "0", i % 3 ? "0" : "5", "21", "1500", "1");
  std::string cliente = "Consumidor Final";
  auto comparar = [&](const char* paso) {
    SCOPED_TRACE(paso);
    // Both calculations walk the table and must leave the current row where it was.
    const int fila = tabla.RecNo();
    TTotalesVenta fresco;
    // The long-lived object goes first, so it is the one that meets an unposted edit; the new
    // object then reads the table as that call left it.
    t.CalcularTotales(tabla, TTipoVenta::tvVenta, cliente);
    fresco.CalcularTotales(tabla, TTipoVenta::tvVenta, cliente);
    EXPECT_EQ(tabla.RecNo(), fila);
    EXPECT_EQ(t.Validos, fresco.Validos);
    EXPECT_EQ(t.MotivoInvalidos, fresco.MotivoInvalidos);
    const Currency TTotalesVenta::*totales[] = {&TTotalesVenta::TotalVenta,
                                                &TTotalesVenta::TotalNeto,
                                                &TTotalesVenta::TotalImpuestos,
                                                &TTotalesVenta::TotalDescuentos,
                                                &TTotalesVenta::TotalPromociones,
                                                &TTotalesVenta::TotalDescuentosConIVA,
                                                &TTotalesVenta::TotalPromocionesConIVA,
                                                &TTotalesVenta::TotalPercepcionRG532923};
    // Raw values are compared so that a difference too small for a rounded display still fails.
    for (auto m : totales) EXPECT_EQ((t.*m).Raw(), (fresco.*m).Raw());
  };
  // Rows are numbered from 1 by their present position, not by idRenglon, so the same number can
  // mean another line after an insert or a delete. A null valor clears the field, as on a line
  // that could not be calculated.
  auto cambiar = [&](int fila, const char* campo, const char* valor) {
    tabla.SetRecNo(fila);
    tabla.Edit();
    if (valor)
      tabla.FieldByName(campo).SetAsCurrency(C(valor));
    else
      tabla.FieldByName(campo).Clear();
    tabla.Post();
  };
  comparar("primera suma");
  EXPECT_EQ(t.TotalVenta, C("660.00"));
  cambiar(3, "rTotal", "220.00");
  comparar("un renglón editado");
  tabla.SetRecNo(2);
  tabla.Insert();
  tabla.FieldByName("idRenglon").SetAsFloat(++filas_);
  for (const char* c : {"rTotal", "rImpuestos", "rNeto", "rDescuentos", "rPromociones"})
    tabla.FieldByName(c).SetAsCurrency(C("7"));
  // A negative amount, so this line lowers the perception instead of raising it.
  tabla.FieldByName("__ValorRG532923").SetAsCurrency(C("-400"));
  tabla.Post();
  comparar("un renglón agregado en el medio");
  tabla.SetRecNo(1);
  tabla.Delete();
  comparar("el primer renglón borrado");
  // Two changes are made before the next comparison, so one calculation has to take in an edit and
  // a delete together.
  cambiar(2, "rDescuentos", "3");
  tabla.SetRecNo(4);
  tabla.Delete();
  comparar("un renglón editado y otro borrado");
  cliente = "Responsable Inscripto";
  comparar("cliente inscripto: la percepción cuenta");
  // Four of the first lines are left at 1500 each and the added one has -400: 5600, above the 3000
  // from which it counts.
  EXPECT_GT(t.TotalPercepcionRG532923, Currency());
  cambiar(2, "rNeto", nullptr);
  comparar("un renglón sin sus importes");
  EXPECT_FALSE(t.Validos);
  cambiar(2, "rNeto", "90");
  comparar("el renglón calculado de nuevo");
  EXPECT_TRUE(t.Validos);
  // The edit is left open on purpose; the calculation has to post it and so return the table to
  // browse state.
  tabla.SetRecNo(3);
  tabla.Edit();
  tabla.FieldByName("rTotal").SetAsCurrency(C("1"));
  comparar("una edición sin postear se postea");
  EXPECT_EQ(tabla.State(), TDataSetState::dsBrowse);
  // Setting a filter posts no row, so an object that looked only at posted rows would miss this
  // change. Two of the five remaining lines have no discount and stay visible.
  tabla.SetFilter([](const TDataSet& d) { return d.FieldByName("rDescuentos").AsCurrency() == Currency(); });
  tabla.SetFiltered(true);
  comparar("renglones filtrados");
  tabla.SetFiltered(false);
  comparar("sin filtro");
  // With every row gone at once, nothing kept from the earlier sums may remain in the total.
  tabla.EmptyTable();
  comparar("venta vacía");
  EXPECT_EQ(t.TotalVenta, Currency());
}

}  // namespace
