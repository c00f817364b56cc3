// The sale line's arithmetic and setters, as case tables over a real line
// writing its row of the sale-lines table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"
#include "sale/VentaPrueba.h"

namespace {

struct CasoImportes {
  const char* nombre;
  const char *Q, *P, *IVA, *DGR;
  bool precioNeto;
  const char* descuento;  // Discount
  const char* cliente;    // sCondicionIVA of the customer
  bool psp;               // gbGrabarPSP
  const char* pais;
  int rg;  // __TieneRG532923
  const char *rNeto, *rImpuestos, *rTotal;
  std::optional<const char*> rValorIVA;  // nullopt: not written
  const char *rPercepcionIVA, *rIIBB, *rDescuentos;
  std::optional<const char*> rg532923;
};
void PrintTo(const CasoImportes& c, std::ostream* os) { *os << c.nombre; }

class ImportesRenglon : public VentaPrueba, public testing::WithParamInterface<CasoImportes> {};

TEST_P(ImportesRenglon, EscribeSuFila) {
  const CasoImportes& c = GetParam();
  LocalPOS.bUsarPrecioNeto = c.precioNeto;
  LocalPOS.sPais = c.pais;
  gbGrabarPSP = c.psp;
  EnlacesVenta.ClienteNoCategorizado = [&] { return std::string(c.cliente) == "No Categorizado"; };
  TRengVentas& r = Agregar(c.Q, c.P, c.IVA, "P", c.DGR, c.rg);
  r.SetDiscount(C(c.descuento));
  EXPECT_EQ(Col(r, "rNeto"), C(c.rNeto));
  EXPECT_EQ(Col(r, "rImpuestos"), C(c.rImpuestos));
  EXPECT_EQ(Col(r, "rTotal"), C(c.rTotal));
  if (c.rValorIVA)
    EXPECT_EQ(Col(r, "rValorIVA"), C(*c.rValorIVA));
  else
    EXPECT_TRUE(Nulo(r, "rValorIVA"));
  EXPECT_EQ(Col(r, "rPercepcionIVA"), C(c.rPercepcionIVA));
  EXPECT_EQ(Col(r, "rIIBB"), C(c.rIIBB));
  EXPECT_EQ(Col(r, "rDescuentos"), C(c.rDescuentos));
  if (c.rg532923)
    EXPECT_EQ(Col(r, "__ValorRG532923"), C(*c.rg532923));
  else
    EXPECT_TRUE(Nulo(r, "__ValorRG532923"));
}

// clang-format off
const CasoImportes kCasosImportes[] = {
  // Gross prices: 30 / 1.21 = 24.7934 → 24.79; VAT 24.79 × 0.21 = 5.2059 → 5.21.
  {"Bruto3x10", "3", "10", "21", "0", false, "0", "", false, "", 0,
   "24.79", "5.21", "30.00", "5.21", "0", "0", "0", std::nullopt},
  // The same line with net prices: VAT on top, rValorIVA not written.
  {"Neto3x10", "3", "10", "21", "0", true, "0", "", false, "", 0,
   "30.00", "6.30", "36.30", std::nullopt, "0", "0", "0", std::nullopt},
  // A full discount: nothing charged, the discount is net plus taxes.
  {"Descuento100", "3", "10", "21", "0", false, "100", "", false, "", 0,
   "24.79", "5.21", "0", "5.21", "0", "0", "30.00", std::nullopt},
  {"Descuento100Neto", "3", "10", "21", "0", true, "100", "", false, "", 0,
   "30.00", "6.30", "0", "6.30", "0", "0", "36.30", std::nullopt},
  // "No Categorizado", DGR 3: VAT perception 10.5 % of 121.00 = 12.705 →
  // 12.71; gross income 3 % of the subtotal 121.00 = 3.63 (not of the net).
  {"NoCategorizadoDGR3", "1", "121", "21", "3", false, "0", "No Categorizado", false, "", 0,
   "100.00", "37.34", "137.34", "21.00", "12.71", "3.63", "0", std::nullopt},
  // The same while the PSP save runs: no perceptions, the total is Q × P.
  {"NoCategorizadoPSP", "1", "121", "21", "3", false, "0", "No Categorizado", true, "", 0,
   "100.00", "21.00", "121.00", "21.00", "0", "0", "0", std::nullopt},
  // Another customer: gross income 3 % of net plus internal taxes.
  {"InscriptoDGR3", "1", "121", "21", "3", false, "0", "Responsable Inscripto", false, "", 0,
   "100.00", "24.00", "124.00", "21.00", "0", "3.00", "0", std::nullopt},
  // RG 5329/23: 3 % of the net at 21 %, 1.5 % at 10.5 %, nothing at 27 %
  // or outside Argentina.
  {"RG21", "1", "121", "21", "0", false, "0", "", false, "argentina ", 1,
   "100.00", "21.00", "121.00", "21.00", "0", "0", "0", "3.00"},
  {"RG105", "1", "110.5", "10.5", "0", false, "0", "", false, "Argentina", 1,
   "100.00", "10.50", "110.50", "10.50", "0", "0", "0", "1.50"},
  {"RG27", "1", "127", "27", "0", false, "0", "", false, "Argentina", 1,
   "100.00", "27.00", "127.00", "27.00", "0", "0", "0", std::nullopt},
  {"RGFueraDeArgentina", "1", "121", "21", "0", false, "0", "", false, "Uruguay", 1,
   "100.00", "21.00", "121.00", "21.00", "0", "0", "0", std::nullopt},
  {"RGSinMarca", "1", "121", "21", "0", false, "0", "", false, "Argentina", 0,
   "100.00", "21.00", "121.00", "21.00", "0", "0", "0", std::nullopt},
  // Rounding gap: 0.14 / 1.21 → 0.12, VAT 0.0252 → 0.03, total 0.15; the
  // one-cent gap (≤ 0.05 × Q) goes into the VAT and the total is Q × P.
  {"BrechaCorregida", "1", "0.14", "21", "0", false, "0", "", false, "", 0,
   "0.12", "0.02", "0.14", "0.02", "0", "0", "0", std::nullopt},
  // Q 0.1 × 0.16: net 0.01, VAT 0, total 0.01 against 0.016; the gap 0.006
  // is above 0.05 × Q = 0.005 and stays.
  {"BrechaGrandeSinCorregir", "0.1", "0.16", "21", "0", false, "0", "", false, "", 0,
   "0.01", "0", "0.01", "0", "0", "0", "0", std::nullopt},
  // With a discount there is no fix: net 24.79, discount 2.48, VAT
  // (22.31 × 0.21 = 4.6851) 4.69, total 27.00 against Q × P 30 − 10 %.
  {"ConDescuentoSinCorregir", "3", "10", "21", "0", false, "10", "", false, "", 0,
   "24.79", "4.69", "27.00", "4.69", "0", "0", "2.48", std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Renglon, ImportesRenglon, testing::ValuesIn(kCasosImportes),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(VentaPrueba, RenglonDevueltoTotalNegativoSalvoDescuentoTotal) {
  TRengVentas& r = Agregar("3", "10", "21");
  r.Devolucion = TTipoDevolucion::tdDevolver;
  r.Recalcular();
  EXPECT_EQ(Col(r, "rTotal"), C("-30.00"));
  EXPECT_EQ(r.Subtotal(), C("-30.00"));
  EXPECT_EQ(r.ColorFila(), TColorRenglon::Devolver);
  r.SetDiscount(C("100"));
  EXPECT_EQ(Col(r, "rTotal"), Currency());
  EXPECT_EQ(Col(r, "rDescuentos"), C("30.00"));
}

TEST_F(VentaPrueba, TresDecimalesDeSubtotalConCodeBarDecimales3) {
  LocalPOS.CodeBarDecimales = 3;
  EnlacesVenta.ClienteNoCategorizado = [] { return true; };
  // 1.5 × 8.33 = 12.495 stays with three decimals (12.50 with two); the
  // perception 10.5 % of it = 1.3119750 → 1.3120 → 1.312 (1.31 with two).
  TRengVentas& r = Agregar("1.5", "8.33", "21");
  EXPECT_EQ(Col(r, "rSubtotal"), C("12.495"));
  EXPECT_EQ(Col(r, "rPercepcionIVA"), C("1.312"));
  LocalPOS.CodeBarDecimales = 2;
  r.Recalcular();
  EXPECT_EQ(Col(r, "rSubtotal"), C("12.50"));
  EXPECT_EQ(Col(r, "rPercepcionIVA"), C("1.31"));
}

TEST_F(VentaPrueba, RubroConImpuestoInternoPorcentual) {
  TRengVentas& r = Agregar("1", "200", "21", "U");
  r.ImpuestoInternoPorc = C("10");
  r.Recalcular();
  EXPECT_EQ(r.ImpuestoInterno(), C("20"));
  EXPECT_EQ(Col(r, "rValorImpInterno"), C("20"));
}

TEST_F(VentaPrueba, SinFilaNoEscribeNada) {
  TRengVentas& r = Agregar("2", "10", "21");
  const Currency total = Col(r, "rTotal");
  r.RecordCurrent = 999;  // names no row
  r.SetValorEditorCantidad(C("5"));
  r.Recalcular();
  EXPECT_EQ(r.Quantity(), C("5"));
  r.RecordCurrent = 1;
  EXPECT_EQ(Col(r, "rTotal"), total);
  EXPECT_EQ(Col(r, "rCantidad"), C("2"));
}

// The line finds its row's columns by position while the table keeps its
// fields: a table built again with its columns in another order (the same
// line, a row of the same id) is written by name again, and a country
// changed between two calculations is read again, however it was written,
// even by one letter of the same length.
TEST_F(VentaPrueba, LaLineaSigueLaTablaYElPaisDeCadaCalculo) {
  TRengVentas& r = Agregar("2", "100", "21", "P", "0", 1);
  EXPECT_EQ(Col(r, "rTotal"), C("200"));
  struct Caso {
    const char* pais;
    bool rg;
  } casos[] = {{"Uruguay", false},   {" ARGENTINA ", true},  {"Argentina del Sur", false}, {"argentina", true},
               {"argentino", false}, {"argemtina", false}, {"argentina", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pais);
    LocalPOS.sPais = c.pais;
    EXPECT_EQ(r.ImportesActuales().ValorRG532923.has_value(), c.rg);
  }
  // The same columns, backwards.
  std::vector<TFieldDef> defs = tabla.FieldDefs();
  std::reverse(defs.begin(), defs.end());
  tabla.Close();
  tabla.FieldDefs() = defs;
  tabla.CreateTable();
  tabla.Append();
  tabla.FieldByName("idRenglon").SetAsFloat(r.RecordCurrent);
  tabla.FieldByName("__TieneRG532923").SetAsInteger(1);
  tabla.Post();
  r.SetQuantity(C("3"));
  EXPECT_EQ(Col(r, "rCantidad"), C("3"));
  EXPECT_EQ(Col(r, "rPrecioU"), C("100"));
  EXPECT_EQ(Col(r, "rTotal"), C("300"));
  EXPECT_EQ(Col(r, "rNeto"), C("247.93"));
  EXPECT_EQ(Col(r, "__ValorRG532923"), C("7.4379"));
  EXPECT_TRUE(Nulo(r, "rPorcDGR"));
}

// A line given the amounts of its stored row (a share of a split item:
// 3 of 7 × 14.29 at 10 %, which computes on its own to 38.59) charges them
// while it stands as loaded; amounts beyond rounding of its own are not
// taken, and a change of quantity or a promotion drops them for good.
TEST_F(VentaPrueba, LosImportesGuardadosValenMientrasLaLineaNoCambia) {
  struct Caso {
    const char* nombre;
    const char *neto, *impuestos, *total;
    const char* totalCargado;
  } casos[] = {
      {"una parte del item", "35.43", "6.69", "38.58", "38.58"},
      {"lo que la linea calcula", "35.43", "6.70", "38.59", "38.59"},
      {"lejos del calculo", "35.43", "6.69", "30.00", "38.59"},
      {"con fraccion de centavo", "35.4299", "6.69", "38.5799", "38.59"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRengVentas& r = Agregar("3", "14.29", "21");
    r.SetDiscount(C("10"));
    r.ConservarImportes({C(c.neto), C(c.impuestos), C(c.total)});
    r.Recalcular();
    EXPECT_EQ(Col(r, "rTotal"), C(c.totalCargado));
    if (std::string(c.totalCargado) == c.total) {
      EXPECT_EQ(Col(r, "rDescuentos"), C(c.neto) + C(c.impuestos) - C(c.total));
      EXPECT_EQ(Col(r, "rValorIVA"), C(c.impuestos));
    }
  }
  TRengVentas& r = Agregar("3", "14.29", "21");
  r.SetDiscount(C("10"));
  r.ConservarImportes({C("35.43"), C("6.69"), C("38.58")});
  r.Recalcular();
  ASSERT_TRUE(r.ConservaImportes());
  r.SetQuantity(C("4"));
  EXPECT_FALSE(r.ConservaImportes());
  r.SetQuantity(C("3"));
  EXPECT_EQ(Col(r, "rTotal"), C("38.59"));
  TRengVentas& p = Agregar("3", "14.29", "21");
  p.SetDiscount(C("10"));
  p.ConservarImportes({C("35.43"), C("6.69"), C("38.58")});
  p.SetPromotionPorc(C("5"));
  EXPECT_FALSE(p.ConservaImportes());
}

// ---- Setters: caps, the better-promotion rule, guards.

struct CasoPromocion {
  const char* nombre;
  std::vector<std::pair<char, const char*>> pasos;  // 'P' PromotionPorc, 'V' PromotionValue, 'D' Discount
  const char *PP, *PV, *D;
};
void PrintTo(const CasoPromocion& c, std::ostream* os) { *os << c.nombre; }

class PromocionesRenglon : public VentaPrueba, public testing::WithParamInterface<CasoPromocion> {};

TEST_P(PromocionesRenglon, ReglaDeLaMejorPromocion) {
  const CasoPromocion& c = GetParam();
  LocalPOS.bUsarPrecioNeto = true;  // amounts taken as given
  TRengVentas& r = Agregar("2", "100", "21");
  r.TopDiscount = C("50");
  r.TopeDescuento = C("30");
  for (const auto& [que, valor] : c.pasos) {
    if (que == 'P') r.SetPromotionPorc(C(valor));
    if (que == 'V') r.SetPromotionValue(C(valor));
    if (que == 'D') r.SetDiscount(C(valor));
  }
  EXPECT_EQ(r.PromotionPorc(), C(c.PP));
  EXPECT_EQ(r.PromotionValue(), C(c.PV));
  EXPECT_EQ(r.Discount(), C(c.D));
}

// clang-format off
const CasoPromocion kCasosPromocion[] = {
  {"DescuentoTopeado", {{'D', "80"}}, "0", "0", "50"},
  {"PorcentajeTopeado", {{'P', "45"}}, "30", "0", "0"},
  {"PorcentajeMenorIgnorado", {{'P', "10"}, {'P', "5"}}, "10", "0", "0"},
  {"PorcentajeMayorReemplaza", {{'P', "10"}, {'P', "20"}}, "20", "0", "0"},
  {"CeroLimpia", {{'P', "10"}, {'P', "0"}}, "0", "0", "0"},
  {"NegativoSoloSiMenor", {{'P', "-5"}, {'P', "-3"}}, "-5", "0", "0"},
  {"NegativoMenorReemplaza", {{'P', "-5"}, {'P', "-8"}}, "-8", "0", "0"},
  // 10 % of 100 per unit is 10: a value promotion of 5 per unit is raised
  // to it and replaces the percentage.
  {"ValorElevadoAlEquivalente", {{'P', "10"}, {'V', "5"}}, "0", "10", "0"},
  {"ValorMenorIgnorado", {{'V', "12"}, {'V', "8"}}, "0", "12", "0"},
  // A percentage below the value promotion's equivalent (12 of a 200 line
  // is 6 %) is raised to it.
  {"PorcentajeElevadoAlEquivalente", {{'V', "12"}, {'P', "2"}}, "6", "0", "0"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Renglon, PromocionesRenglon, testing::ValuesIn(kCasosPromocion),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A line with a promotion and a discount: the discount is taken on what the
// promotion left, not on the whole net.
TEST_F(VentaPrueba, ElDescuentoSeCalculaSobreLoQueDejaLaPromocion) {
  TRengVentas& r = Agregar("3", "10", "21");
  r.SetPromotionPorc(C("10"));
  r.SetDiscount(C("10"));
  ASSERT_EQ(Col(r, "rPromociones"), C("2.48"));  // 10 % of 24.79
  EXPECT_EQ(Col(r, "rDescuentos"), C("2.23"));    // 10 % of 22.31, not of 24.79
  EXPECT_EQ(Col(r, "rTotal"), C("24.30"));        // 20.08 + 21 % of it
}

TEST_F(VentaPrueba, PromocionConPorcentajeYValorEnLaFila) {
  TRengVentas& r = Agregar("3", "10", "21");
  r.SetPromotionPorc(C("10"));
  // rPromociones 10 % of 24.79 = 2.479 → 2.48; no rounding fix with a
  // promotion.
  EXPECT_EQ(Col(r, "rPromociones"), C("2.48"));
  EXPECT_EQ(Col(r, "rTotal"), C("27.00"));
  EXPECT_TRUE(r.MarcadorPromocion());
  EXPECT_EQ(r.HintPromocion(), "Promoción: Se está aplicando una Promoción");
  r.LimpiarPromocion();
  r.Recalcular();
  EXPECT_FALSE(r.MarcadorPromocion());
  EXPECT_EQ(Col(r, "rTotal"), C("30.00"));
  EXPECT_EQ(r.DescPromocion(), "");
}

TEST_F(VentaPrueba, PrecioPromocionadoNegativoSeRechaza) {
  TRengVentas& r = Agregar("2", "10", "21");
  r.PromocionAplicaSobreElPrecio = true;
  r.TopeDescuento = C("200");
  try {
    r.SetPromotionPorc(C("150"));
    FAIL() << "sin excepción";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "El Precio Promocionado NO puede ser menor a cero.");
  }
  EXPECT_EQ(r.Price(), C("10"));
  // By value: 30 off two units (gross: 30 / 1.21 = 24.7934 → 12.3967 a
  // unit) leaves 10 − 12.3967 < 0.
  EXPECT_THROW(r.SetPromotionValue(C("30")), Exception);
  EXPECT_EQ(r.Price(), C("10"));
  // A smaller one lowers the price itself.
  r.SetPromotionPorc(C("25"));
  EXPECT_EQ(r.Price(), C("7.5"));
  EXPECT_EQ(r.PromotionPorc(), Currency());
}

TEST_F(VentaPrueba, CantidadMenorExigeSupervisor) {
  TRengVentas& r = Agregar("3", "10", "21");
  LocalPOS.RequiereCodigoSupervisor = true;
  r.SetQuantity(C("2"));
  EXPECT_EQ(r.Quantity(), C("3"));
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0], "Error|No se puede setear una cantidad menor a la ya ingresada.");
  r.RestarUno();  // silently nothing
  EXPECT_EQ(r.Quantity(), C("3"));
  EXPECT_EQ(mensajes.size(), 1u);
  r.SetQuantity(C("4"));
  EXPECT_EQ(r.Quantity(), C("4"));
  EXPECT_EQ(Col(r, "rCantidad"), C("4"));
}

TEST_F(VentaPrueba, RestarUnoDesdeUno) {
  struct Caso {
    const char* desde;
    bool negativas;
    const char* queda;
  } casos[] = {{"1", false, "1"}, {"1", true, "-1"}, {"3", false, "2"}, {"-1", true, "-2"}, {"0.5", false, "0.5"}};
  for (const Caso& c : casos) {
    TRengVentas& r = Agregar(c.desde, "10", "21");
    r.NegativeQuantity = c.negativas;
    int avisos = 0;
    r.OnChangeQuantity = [&](TRengVentas&) { ++avisos; };
    r.RestarUno();
    EXPECT_EQ(r.Quantity(), C(c.queda)) << c.desde << (c.negativas ? " con negativas" : "");
    EXPECT_EQ(Col(r, "rCantidad"), C(c.queda));
    EXPECT_EQ(avisos, C(c.desde) == C(c.queda) ? 0 : 1);
  }
}

TEST_F(VentaPrueba, MontoMaximoDelTicket) {
  LocalPOS.rMontoMaximoTicket = C("100");
  TRengVentas& r = Agregar("2", "10", "21");
  r.SetQuantity(C("11"));
  EXPECT_EQ(r.Quantity(), C("2"));
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0], "Kestrova|El precio supera el monto maximo del ticket. Revise el renglon Producto 1");
  r.SetPrice(C("150"));
  EXPECT_EQ(r.Price(), C("10"));
  r.IncQuantity(C("8"));
  EXPECT_EQ(r.Quantity(), C("10"));
}

TEST_F(VentaPrueba, CantidadEscritaYStock) {
  LocalPOS.NoPermitirVentasSinStock = true;
  EnlacesVenta.ObtenerStockDisponible = [](const std::string&, const std::string& excluido) {
    // Stock 10; this line holds 5 of it.
    return excluido.empty() ? C("5") : C("10");
  };
  TRengVentas& r = Agregar("5", "10", "21");
  r.SetValorEditorCantidad(C("8"));
  r.ConfirmarEdicion();
  EXPECT_EQ(r.Quantity(), C("8"));
  r.SetValorEditorCantidad(C("12"));
  r.ConfirmarEdicion();
  EXPECT_EQ(r.Quantity(), C("12"));
  EXPECT_EQ(r.ValorEditorCantidad(), C("10"));
  r.Recalcular();
  EXPECT_EQ(r.Quantity(), C("10"));
  r.IncQuantity(C("6"));  // 5 left over all lines
  EXPECT_EQ(r.Quantity(), C("10"));
}

TEST_F(VentaPrueba, NoFraccionadoTruncaLaCantidad) {
  TRengVentas& r = Agregar("1", "10", "21");
  r.SetEsFraccionado(false);
  r.SetValorEditorCantidad(C("2.7"));
  r.ConfirmarEdicion();
  EXPECT_EQ(r.Quantity(), C("2"));
  EXPECT_EQ(Col(r, "rCantidad"), C("2"));
}

TEST_F(VentaPrueba, ComentarioYEventos) {
  TRengVentas& r = Agregar("1", "10", "21");
  int pedidos = 0;
  EnlacesVenta.GuardarRenglonEnPedido = [&](TkbmMemTable&) { ++pedidos; };
  r.SetComentario("sin sal");
  EXPECT_EQ(r.Nombre(), "Producto 1 (sin sal)");
  EXPECT_EQ(pedidos, 1);
  EXPECT_EQ(tabla.FieldByName("sComentario").AsString(), "sin sal");
  r.SetComentario("");
  EXPECT_EQ(r.Nombre(), "Producto 1");
  // An exception of OnChangePrice inside the Price setter is swallowed.
  r.OnChangePrice = [](TRengVentas&) { throw Exception("falla del manejador"); };
  EXPECT_NO_THROW(r.SetPrice(C("12")));
  EXPECT_EQ(Col(r, "rTotal"), C("12.00"));
}

// A setting or the customer changed between two calculations of a line
// that has not changed itself: the line gives what a line made after the
// change gives, both its current amounts and its row.
TEST_F(VentaPrueba, UnAjusteCambiadoEntreDosCalculosSeToma) {
  struct Caso {
    const char* nombre;
    std::function<void()> cambiar;
  } casos[] = {
      {"precio neto", [] { LocalPOS.bUsarPrecioNeto = true; }},
      {"tres decimales", [] { LocalPOS.iCantidadDecimales = 3; }},
      {"subtotal a tres decimales", [] { LocalPOS.CodeBarDecimales = 3; }},
      {"grabado PSP", [] { gbGrabarPSP = true; }},
      {"cliente no categorizado",
       [] { EnlacesVenta.ClienteNoCategorizado = [] { return true; }; }},
      {"fuera de Argentina", [] { LocalPOS.sPais = "Uruguay"; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocalPOS.bUsarPrecioNeto = false;
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.sPais = "Argentina";
    gbGrabarPSP = false;
    EnlacesVenta.ClienteNoCategorizado = [] { return false; };
    TRengVentas& antes = Agregar("3", "10", "21", "P", "3", 1);
    const TImportesRenglon previos = antes.ImportesActuales();
    c.cambiar();
    TRengVentas& despues = Agregar("3", "10", "21", "P", "3", 1);
    EXPECT_FALSE(antes.ImportesActuales() == previos);
    EXPECT_TRUE(antes.ImportesActuales() == despues.ImportesActuales());
    antes.Recalcular();
    for (const char* columna : {"rNeto", "rSubtotal", "rPercepcionIVA", "rIIBB", "rImpuestos", "rTotal"}) {
      SCOPED_TRACE(columna);
      EXPECT_EQ(Col(antes, columna), Col(despues, columna));
    }
  }
}

// A text the row takes from the line, changed in one byte only (the same
// length, any position), reaches the row on the next recalculation, with
// the row written at once or deferred, though the amounts stay the same.
TEST_F(VentaPrueba, UnTextoCambiadoEnUnByteLlegaALaFila) {
  TRengVentas& r = Agregar("2", "10", "21");
  struct Texto {
    const char* columna;
    std::function<void(const std::string&)> poner;
  } textos[] = {
      {"sMediosPago", [&](const std::string& v) { r.sMediosPago = v; }},
      {"sPromocion", [&](const std::string& v) { r.sPromocion = v; }},
      {"sIDRenglonPadre", [&](const std::string& v) { r.idRenglonPadre = v; }},
      {"sLeyendaTicket", [&](const std::string& v) { r.SetLeyendaTicket(v); }},
  };
  auto fila = [&](const char* columna) {
    EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
    return tabla.FieldByName(columna).AsString();
  };
  // Every length up to two 8-byte words and past them.
  const size_t largos[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 29};
  for (const Texto& t : textos) {
    for (size_t largo : largos) {
      for (size_t i = 0; i < largo; ++i) {
        for (bool diferida : {false, true}) {
          SCOPED_TRACE(std::string(t.columna) + " largo " + std::to_string(largo) + " byte " + std::to_string(i) +
                       (diferida ? " diferida" : ""));
          std::string v(largo, 'a');
          for (size_t k = 0; k < largo; ++k) v[k] = static_cast<char>('a' + k % 26);
          t.poner(v);
          r.Recalcular();
          ASSERT_EQ(fila(t.columna), v);
          v[i] = 'Z';
          if (diferida) r.DiferirEscritura();
          t.poner(v);
          r.Recalcular();
          r.TerminarDiferido();
          EXPECT_EQ(fila(t.columna), v);
        }
      }
    }
  }
  EXPECT_EQ(Col(r, "rTotal"), C("20.00"));
}

TEST_F(VentaPrueba, FallaDelCalculoNoDejaLaFilaAMedias) {
  TRengVentas& r = Agregar("2", "10", "21");
  // Q × P beyond the range of an amount: the recalculation fails.
  r.SetValorEditorCantidad(C("1000000000"));
  r.SetValorEditorPrecio(C("1000000000"));
  EXPECT_THROW(r.Recalcular(), EConvertError);
  EXPECT_FALSE(r.CalculoValido());
  EXPECT_TRUE(Nulo(r, "rTotal"));
  EXPECT_TRUE(Nulo(r, "rNeto"));
  EXPECT_EQ(tabla.State(), TDataSetState::dsBrowse);
  // Back in range, it computes again.
  r.SetValorEditorCantidad(C("2"));
  r.SetValorEditorPrecio(C("10"));
  r.Recalcular();
  EXPECT_TRUE(r.CalculoValido());
  EXPECT_EQ(Col(r, "rTotal"), C("20.00"));
}

TEST_F(VentaPrueba, OpcionesYDetalle) {
  TRengVentas& r = Agregar("2", "100", "21");
  r.Opcionales.push_back(std::make_unique<TProductoOpcional>("Salsa", "x1", "p1", "P", 2, "", "", "", 0, 1));
  r.Opcionales.push_back(std::make_unique<TProductoOpcional>("queso", "x2", "p2", "P", 1, "", "", "", 0, 1));
  r.Adicionales.push_back(std::make_unique<TProductoOpcional>("Papas", "x3", "p3", "P", 1.5, "", "", "", 0, 1));
  r.Adicionales.back()->bEsFraccionado = true;
  r.Opcionales[1]->SetbEliminar(true);
  EXPECT_EQ(r.TextoOpcionales(), "Opcionales: 2 X SALSA, 1.50 X PAPAS");
  EXPECT_TRUE(r.ExisteOpcional("x2"));
  EXPECT_FALSE(r.ExisteAdicional("x1"));
  r.SetDiscount(C("10"));
  r.SetPromotionPorc(C("5"));
  const TDetalleRenglon d = r.Detalle();
  EXPECT_TRUE(d.Promocion && d.Descuento && d.Opciones);
  // Base 200 / 1.21 = 165.2893; 5 % = 8.2645, with VAT 10.0000.
  EXPECT_EQ(d.ImportePromocion, C("10.0000"));
  EXPECT_EQ(d.TituloPromocion, "Se está aplicando una Promoción");
  EXPECT_EQ(d.TextoDescuento, "Descuento 10.00%");
}

// A fixed amount above what the line is worth: the row bounds it at the
// line's net (8.26 of a 10.00 line, the line ends free) and the detail strip
// shows that, with VAT as the panel and the ticket do (9.99), not the 30.00
// asked for; an amount within the line shows as given.
TEST_F(VentaPrueba, ElDetalleMuestraLaPromocionQueTomaLaLinea) {
  struct Caso {
    const char *valor, *rPromociones, *rTotal, *mostrado;
  };
  for (const Caso& c : {Caso{"30", "8.26", "0.00", "9.99"}, Caso{"5", "4.13", "5.00", "5.00"}}) {
    SCOPED_TRACE(c.valor);
    TRengVentas& r = Agregar("1", "10", "21");
    r.SetPromotionValue(C(c.valor));
    EXPECT_EQ(Col(r, "rPromociones"), C(c.rPromociones));
    EXPECT_EQ(Col(r, "rTotal"), C(c.rTotal));
    const TDetalleRenglon d = r.Detalle();
    EXPECT_TRUE(d.Promocion);
    EXPECT_EQ(MonedaATextoPunto(d.ImportePromocion, 2), c.mostrado);
  }
}

}  // namespace
