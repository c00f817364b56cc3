// The promotions engine: validity of a promotion, the best customer
// promotion and the pass with each kind, on real sale lines.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "promotions/PromocionesPrueba.h"
#include "sale/uTotalesVenta.h"
#include "support/PromocionesVariadas.h"
#include "support/RegistroPrueba.h"

namespace {

// ---------------------------------------------------------------------------
// Validity.

struct CasoHorario {
  const char* nombre;
  int desdeH, desdeM, hastaH, hastaM, hora, minuto;
  bool valida;
};

class PromocionesHorario : public testing::TestWithParam<CasoHorario> {};

TEST_P(PromocionesHorario, VentanaDelDia) {
  const auto& c = GetParam();
  const std::string desde = FechaAISO(CodificarFechaHora(2026, 1, 1, c.desdeH, c.desdeM));
  const std::string hasta = FechaAISO(CodificarFechaHora(2026, 12, 31, c.hastaH, c.hastaM));
  EXPECT_EQ(DentroDeHorario(desde, hasta, CodificarFechaHora(2026, 6, 10, c.hora, c.minuto)), c.valida);
}

INSTANTIATE_TEST_SUITE_P(Casos, PromocionesHorario,
                         testing::Values(CasoHorario{"Noche_2330", 22, 0, 2, 0, 23, 30, true},
                                         CasoHorario{"Noche_0100", 22, 0, 2, 0, 1, 0, true},
                                         CasoHorario{"Noche_1200", 22, 0, 2, 0, 12, 0, false},
                                         CasoHorario{"Noche_0201", 22, 0, 2, 0, 2, 1, false},
                                         CasoHorario{"Tarde_2000", 20, 0, 23, 0, 20, 0, true},
                                         CasoHorario{"Tarde_1955", 20, 0, 23, 0, 19, 55, false},
                                         CasoHorario{"Tarde_2301", 20, 0, 23, 0, 23, 1, false}),
                         [](const auto& i) { return std::string(i.param.nombre); });

using PromocionesSeleccion = PromocionesPrueba;

TEST_F(PromocionesSeleccion, MesaAbiertaMiraLaHoraDeCargaDeCadaLinea) {
  TPromocion& p = Promo(3, "noche");
  p.fVigenciaDesde = ISO(2026, 1, 1, 20, 0);
  p.fVigenciaHasta = ISO(2026, 12, 31, 23, 0);
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Bonif1rPorcentaje = C("10");
  TRengVentas& antes = Linea("1", "100", "fam");
  TRengVentas& dentro = Linea("1", "100", "fam");
  antes.fCarga = CodificarFechaHora(2026, 12, 16, 19, 55);
  dentro.fCarga = CodificarFechaHora(2026, 12, 16, 20, 30);
  ahora = CodificarFechaHora(2026, 12, 16, 21, 0);
  ctx.MesaAbierta = 4;
  Pasada();
  EXPECT_EQ(antes.PromotionPorc(), Currency());
  EXPECT_EQ(dentro.PromotionPorc(), C("10"));
  // A counter sale at noon is outside the window, whatever the load times.
  ctx.MesaAbierta = 0;
  ahora = CodificarFechaHora(2026, 12, 16, 12, 0);
  Pasada();
  EXPECT_EQ(dentro.PromotionPorc(), Currency());
}

TEST_F(PromocionesSeleccion, InactivaDiaBorradaSucursalYListaQuitanLaFila) {
  struct Caso {
    const char* nombre;
    std::function<void(TPromocion&)> cambiar;
    bool aplica;
  };
  const std::vector<Caso> casos = {
      {"valida", [](TPromocion&) {}, true},
      {"inactiva", [](TPromocion& p) { p.bActivo = "F"; }, false},
      {"miercoles_no", [](TPromocion& p) { p.bDias[3] = "F"; }, false},
      {"borrada", [](TPromocion& p) { p.DeletedOn = "2026-02-01T00:00:00.000Z"; }, false},
      {"toda_sucursal", [](TPromocion& p) { p.idSucursal = -1; }, true},
      {"otra_sucursal", [](TPromocion& p) { p.idSucursal = 2; }, false},
      {"toda_lista", [](TPromocion& p) { p.iListaDePrecios = 0; }, true},
      {"lista_2", [](TPromocion& p) { p.iListaDePrecios = 2; }, false},
  };
  TRengVentas& r = Linea("1", "100", "fam");
  for (const auto& c : casos) {
    promos.Filas.clear();
    TPromocion& p = Promo(3, "p");
    p.Cond1iTipoRef = 5;
    p.Cond1idRef = "fam";
    p.Bonif1rPorcentaje = C("10");
    c.cambiar(p);
    Pasada();
    EXPECT_EQ(r.PromotionPorc(), c.aplica ? C("10") : Currency()) << c.nombre;
  }
}

// ---------------------------------------------------------------------------
// The best customer promotion.

TEST_F(PromocionesSeleccion, MejorPromocionDeCliente) {
  struct Caso {
    const char* nombre;
    std::vector<std::pair<const char*, bool>> filas;  // percentage, deleted
    bool tipoNulo;
    bool existe;
    const char* porcentaje;
  };
  const std::vector<Caso> casos = {
      {"5_y_10", {{"5", false}, {"10", false}}, false, true, "10"},
      {"10_luego_-3", {{"10", false}, {"-3", false}}, false, true, "-3"},
      {"sin_tipo_de_cliente", {{"10", false}}, true, false, "0"},
      {"borrada_no_se_elige", {{"50", true}, {"5", false}}, false, true, "5"},
  };
  for (const auto& c : casos) {
    promos.Filas.clear();
    int n = 0;
    for (const auto& [pc, borrada] : c.filas) {
      TPromocion& p = Promo(0, "c" + std::to_string(++n));
      p.Cond1iTipoRef = 0;  // names the customer directly
      p.Cond1idRef = "cli-1";
      p.Bonif1rPorcentaje = C(pc);
      if (borrada) p.DeletedOn = "2026-03-01T00:00:00.000Z";
    }
    ctx.Cliente->idTipoCliente = c.tipoNulo ? std::nullopt : std::optional<std::string>("tipo-1");
    TPromocionTipo0 r;
    motor->ObtenerMejorPromocionTipo0(r);
    EXPECT_EQ(r.Activa, c.existe) << c.nombre;
    if (c.existe) {
      EXPECT_EQ(Currency::FromDouble(r.Valor), C(c.porcentaje)) << c.nombre;
    }
  }
}

// ---------------------------------------------------------------------------
// Sale-wide kinds.

using PromocionesVenta = PromocionesPrueba;

TEST_F(PromocionesVenta, MedioDePagoGuardaElMejorPorcentajeYSuLeyenda) {
  for (auto [id, pc] : {std::pair{"e5", "5"}, std::pair{"e10", "10"}}) {
    TPromocion& p = Promo(1, id);
    p.Cond1iTipoRef = 2;
    p.Cond1idRef = kIdMedioEfectivo;
    p.Bonif1rPorcentaje = C(pc);
  }
  TPromocion& nulo = Promo(1, "nulo");  // a NULL reference counts as cash
  nulo.Cond1iTipoRef = 2;
  nulo.Bonif1rPorcentaje = C("7");
  TPromocion& deb = Promo(1, "d");
  deb.Cond1iTipoRef = 2;
  deb.Cond1idRef = kIdMedioDebito;
  deb.Bonif1rPorcentaje = C("3");
  TRengVentas& r = Linea("1", "100");
  Pasada();
  EXPECT_EQ(motor->MejorPorcentajeEfectivo, C("10"));
  EXPECT_EQ(motor->LeyendaEfectivo, "LEYENDA e10");
  EXPECT_EQ(motor->MejorPorcentajeDebito, C("3"));
  EXPECT_EQ(r.PromotionPorc(), Currency());  // lines untouched
  // Later in the same sale only the 5 % one is valid: 10 stays.
  std::erase_if(promos.Filas, [](const TPromocion& p) { return p.id != "e5"; });
  Pasada();
  EXPECT_EQ(motor->MejorPorcentajeEfectivo, C("10"));
  motor->LimpiarVenta();
  EXPECT_EQ(motor->MejorPorcentajeEfectivo, Currency());
}

TEST_F(PromocionesVenta, MontoDeVentaPorEscalones) {
  struct Caso {
    const char* nombre;
    const char* precio;
    int version;
    const char* porcentaje;
  };
  for (const auto& c : {Caso{"venta_6000", "6000", 30, "8"}, Caso{"venta_3000", "3000", 30, "5"},
                        Caso{"venta_500", "500", 30, "0"}, Caso{"version_10", "6000", 10, "0"}}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    for (auto [id, desde, pc] : {std::tuple{"m5", "1000", "5"}, std::tuple{"m8", "5000", "8"}}) {
      TPromocion& p = Promo(2, id);
      p.Cond1iTipoRef = -1;
      p.Cond1rMonto = C(desde);
      p.Bonif1rPorcentaje = C(pc);
    }
    ctx.VersionDatos = c.version;
    TRengVentas& a = Linea("1", c.precio);
    TRengVentas& b = Linea("1", "0.01");
    Pasada();
    EXPECT_EQ(a.PromotionPorc(), C(c.porcentaje)) << c.nombre;
    EXPECT_EQ(b.PromotionPorc(), C(c.porcentaje)) << c.nombre;
  }
}

// ---------------------------------------------------------------------------
// Per-product kinds.

using PromocionesProducto = PromocionesPrueba;

TEST_F(PromocionesProducto, DescuentoPorProductoYFamiliaGanaElMayor) {
  TRengVentas& r = Linea("1", "100", "fam");
  TPromocion& prod = Promo(3, "prod");
  prod.Cond1iTipoRef = 4;
  prod.Cond1idRef = r.idProducto;
  prod.Bonif1rPorcentaje = C("10");
  TPromocion& fam = Promo(3, "fam");
  fam.Cond1iTipoRef = 5;
  fam.Cond1idRef = "fam";
  fam.Bonif1rPorcentaje = C("15");
  TRengVentas& sinTope = Linea("1", "100", "fam");
  sinTope.TopeDescuentoPromociones = Currency();
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("15"));
  EXPECT_EQ(r.idPromocion(), "fam");
  EXPECT_EQ(sinTope.PromotionPorc(), Currency());
}

TEST_F(PromocionesProducto, AxBPorProducto) {
  for (auto [cant, libre] :
       {std::pair{"7", "200"}, std::pair{"2", "0"}, std::pair{"3", "100"}, std::pair{"5", "100"}}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    TRengVentas& r = Linea(cant, "100");
    TPromocion& p = Promo(4, "axb");
    p.Cond1iTipoRef = 4;
    p.Cond1idRef = r.idProducto;
    p.Cond1rCantidad = C("2");
    p.Bonif1rCantidad = C("1");
    Pasada();
    EXPECT_EQ(r.PromotionValue(), C(libre)) << cant << " unidades";
  }
}

TEST_F(PromocionesProducto, AxBConUnaCantidadCasiEntera) {
  // 2.9999 units of a three-for-two, of the product or of its family: the
  // quotient 0.99997 is one group to four decimals, so one unit is free.
  struct Caso {
    const char* nombre;
    int referencia;
  };
  for (const Caso& c : {Caso{"producto", 4}, Caso{"familia", 5}}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    TRengVentas& r = Linea("2.9999", "100", "fam");
    TPromocion& p = Promo(4, "axb");
    p.Cond1iTipoRef = c.referencia;
    p.Cond1idRef = c.referencia == 4 ? r.idProducto : std::string("fam");
    p.Cond1rCantidad = C("2");
    p.Bonif1rCantidad = C("1");
    Pasada();
    EXPECT_EQ(r.PromotionValue(), C("100")) << c.nombre;
  }
}

TEST_F(PromocionesProducto, AxBPorFamiliaRegalaLasMasBaratas) {
  TRengVentas& cien = Linea("2", "100", "fam");
  TRengVentas& ochenta = Linea("1", "80", "fam");
  TRengVentas& cincuenta = Linea("1", "50", "fam");
  TPromocion& p = Promo(4, "fam11");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Cond1rCantidad = C("1");
  p.Bonif1rCantidad = C("1");
  Pasada();
  EXPECT_EQ(cincuenta.PromotionValue(), C("50"));
  EXPECT_EQ(ochenta.PromotionValue(), C("80"));
  EXPECT_EQ(cien.PromotionValue(), Currency());
  EXPECT_EQ(cien.idPromocion(), "fam11");
}

TEST_F(PromocionesProducto, MasBaratoRegalaLaUnidadMasBarata) {
  TRengVentas& diez = Linea("2", "10");
  TRengVentas& veinticinco = Linea("1", "25");
  TRengVentas& cuarenta = Linea("1", "40");
  TPromocion& p = Promo(8, "barato");
  p.Cond1iTipoRef = 4;
  p.Cond1rCantidad = C("3");
  p.Bonif1rCantidad = C("1");
  Pasada();
  EXPECT_EQ(diez.PromotionValue(), C("10"));
  EXPECT_EQ(veinticinco.PromotionValue(), Currency());
  EXPECT_EQ(cuarenta.PromotionValue(), Currency());
}

TEST_F(PromocionesProducto, MasBaratoPorFamilia) {
  TRengVentas& a = Linea("1", "10", "fam");
  TRengVentas& b = Linea("2", "20", "fam");
  TRengVentas& c = Linea("4", "30", "fam");
  TRengVentas& otra = Linea("1", "5", "otra");
  TPromocion& p = Promo(8, "barato");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Cond1rCantidad = C("3");
  p.Bonif1rCantidad = C("1");
  Pasada();
  EXPECT_EQ(a.PromotionValue(), C("10"));
  EXPECT_EQ(b.PromotionValue(), C("20"));
  EXPECT_EQ(c.PromotionValue(), Currency());
  EXPECT_EQ(otra.PromotionValue(), Currency());
}

TEST_F(PromocionesProducto, CantidadPorFamiliaRepartePorLineas) {
  struct Caso {
    const char* nombre;
    std::vector<const char*> cantidades;
    const char* n;
    std::vector<const char*> montos;
  };
  for (const auto& c :
       {Caso{"2_2_1_N4", {"2", "2", "1"}, "4", {"20", "20", "0"}}, Caso{"2_4_N3", {"2", "4"}, "3", {"20", "40"}}}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    std::vector<TRengVentas*> ls;
    for (const char* q : c.cantidades) ls.push_back(&Linea(q, "100", "fam"));
    TPromocion& p = Promo(6, "tier");
    p.Cond1iTipoRef = 5;
    p.Cond1idRef = "fam";
    p.Cond1rCantidad = C(c.n);
    p.Bonif1rMonto = C(c.cantidades.size() == 3 ? "40" : "30");
    Pasada();
    for (size_t i = 0; i < ls.size(); ++i) EXPECT_EQ(ls[i]->PromotionValue(), C(c.montos[i])) << c.nombre << " " << i;
  }
}

// The amount of a family or text promotion is spread over its lines as
// running totals, so the lines' parts add up to it exactly (they used to
// give 5.0001 and 20.0004 for 5 and 20).
TEST_F(PromocionesProducto, ElMontoRepartidoSumaExacto) {
  struct Caso {
    const char* nombre;
    int lineasDeUno;       // lines of 1 unit that take part
    const char* fueraTope;  // units of one more family line with cap 0 ("" for none)
    const char* n;
    const char* monto;
    int referencia;  // 5 family, 7 promotion text
    std::vector<const char*> partes;
    const char* suma;
  };
  const Caso casos[] = {
      {"3x1_N3_5", 3, "", "3", "5", 5, {"1.6667", "1.6666", "1.6667"}, "5"},
      {"12x1_N12_20", 12, "", "12", "20", 5, {}, "20"},
      {"texto_3x1_N3_5", 3, "", "3", "5", 7, {"1.6667", "1.6666", "1.6667"}, "5"},
      // The pre-step counts 3 < 6 and leaves it to the per-row fallback,
      // whose total counts the capped line too: the three get their units'
      // worth of 1 over 6 units, as running totals.
      {"fallback_3x1_mas3_N6_1", 3, "3", "6", "1", 5, {"0.1667", "0.1666", "0.1667"}, "0.5"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    catalogo.clear();
    std::vector<TRengVentas*> ls;
    for (int i = 0; i < c.lineasDeUno; ++i) {
      TRengVentas& l = Linea("1", "100", "fam");
      if (c.referencia == 7) {
        l.sPromocion = "2x";
        catalogo[l.idProducto].second = "2x";
      }
      ls.push_back(&l);
    }
    if (*c.fueraTope) Linea(c.fueraTope, "100", "fam").TopeDescuentoPromociones = Currency();
    TPromocion& p = Promo(6, "reparto");
    p.Cond1iTipoRef = c.referencia;
    if (c.referencia == 5) p.Cond1idRef = "fam";
    if (c.referencia == 7) p.sPromocion = "2x";
    p.Cond1rCantidad = C(c.n);
    p.Bonif1rMonto = C(c.monto);
    Pasada();
    Currency suma;
    for (size_t i = 0; i < ls.size(); ++i) {
      suma += ls[i]->PromotionValue();
      if (!c.partes.empty()) {
        EXPECT_EQ(ls[i]->PromotionValue(), C(c.partes[i])) << i;
      }
    }
    EXPECT_EQ(suma, C(c.suma));
  }
}

// Kind 8 with an absurd bonus quantity (10300 groups of 900000000000000
// units overflowed 64 bits): refused with a log line, no line touched, and
// the rest of the pass goes on.
TEST_F(PromocionesProducto, MasBaratoConCantidadAbsurdaSeRechaza) {
  TRengVentas& a = Linea("10300", "1", "fam");
  TRengVentas& b = Linea("1", "5");
  TPromocion& absurda = Promo(8, "absurda");
  absurda.Cond1iTipoRef = 5;
  absurda.Cond1idRef = "fam";
  absurda.Cond1rCantidad = C("1");
  absurda.Bonif1rCantidad = C("900000000000000");
  TPromocion& otra = Promo(3, "desc");  // `absurda` is not used past this point
  otra.Cond1iTipoRef = 4;
  otra.Cond1idRef = b.idProducto;
  otra.Bonif1rPorcentaje = C("10");
  RegistroPrueba registro;
  EXPECT_NO_THROW(Pasada());
  EXPECT_EQ(a.PromotionValue(), Currency());
  EXPECT_EQ(a.idPromocion(), "");
  EXPECT_EQ(b.PromotionPorc(), C("10"));
  EXPECT_TRUE(registro.Hay("Promoción absurda (tipo 8): la cantidad bonificada está fuera de rango, no se aplica"))
      << ::testing::PrintToString(registro.Lineas());
  // A sane bonus on the same lines still applies.
  // (By id: the rows moved when the second was added, and a pass sorts them.)
  for (TPromocion& p : promos.Filas)
    if (p.id == "absurda") p.Bonif1rCantidad = C("2");
  Pasada();
  EXPECT_EQ(a.PromotionValue(), C("10300"));
}

// Kind 6 with an absurd amount per group (10300 groups of 900000000000 each
// overflow the money type), by product, by family and by promotion text:
// refused with a log line, its lines untouched, and the rest of the pass
// goes on.
TEST_F(PromocionesProducto, CantidadConImporteAbsurdoSeRechaza) {
  for (const int referencia : {4, 5, 7}) {
    SCOPED_TRACE(referencia);
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    catalogo.clear();
    TRengVentas& a = Linea("10300", "1", "fam");
    if (referencia == 7) {
      a.sPromocion = "2x";
      catalogo[a.idProducto].second = "2x";
    }
    TRengVentas& b = Linea("1", "5");
    TPromocion& absurda = Promo(6, "absurda");
    absurda.Cond1iTipoRef = referencia;
    if (referencia == 4) absurda.Cond1idRef = a.idProducto;
    if (referencia == 5) absurda.Cond1idRef = "fam";
    if (referencia == 7) absurda.sPromocion = "2x";
    absurda.Cond1rCantidad = C("1");
    absurda.Bonif1rMonto = C("900000000000");
    absurda.Bonif1rPorcentaje = C("10");
    TPromocion& otra = Promo(3, "desc");  // `absurda` is not used past this point
    otra.Cond1iTipoRef = 4;
    otra.Cond1idRef = b.idProducto;
    otra.Bonif1rPorcentaje = C("10");
    RegistroPrueba registro;
    EXPECT_NO_THROW(Pasada());
    EXPECT_EQ(a.PromotionValue(), Currency());
    EXPECT_EQ(a.PromotionPorc(), Currency());
    EXPECT_EQ(a.idPromocion(), "");
    EXPECT_EQ(b.PromotionPorc(), C("10"));
    EXPECT_TRUE(registro.Hay("Promoción absurda (tipo 6): el importe bonificado está fuera de rango, no se aplica"))
        << ::testing::PrintToString(registro.Lineas());
  }
}

TEST_F(PromocionesProducto, CantidadPorProductoEscalonesYMonto) {
  TRengVentas& r = Linea("25", "10");
  for (auto [id, n, pc] : {std::tuple{"t10", "10", "5"}, std::tuple{"t20", "20", "8"}}) {
    TPromocion& p = Promo(6, id);
    p.Cond1iTipoRef = 4;
    p.Cond1idRef = r.idProducto;
    p.Cond1rCantidad = C(n);
    p.Bonif1rPorcentaje = C(pc);
  }
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("8"));

  promos.Filas.clear();
  TRengVentas& s = Linea("7", "100");
  TPromocion& m = Promo(6, "monto");
  m.Cond1iTipoRef = 4;
  m.Cond1idRef = s.idProducto;
  m.Cond1rCantidad = C("2");
  m.Bonif1rMonto = C("15");
  Pasada();
  EXPECT_EQ(s.PromotionValue(), C("45"));
}

TEST_F(PromocionesProducto, BultoPorUnidadesComparaElTotalAEscribir) {
  TRengVentas& seis = Linea("6", "100");
  TRengVentas& cinco = Linea("5", "100");
  TPromocion& p = Promo(9, "b9");
  p.Cond1iTipoRef = 4;
  p.Cond1rCantidad = C("6");
  p.Bonif1rMonto = C("5");
  // A per-product amount already on the line, smaller than the kind-9
  // total (30) but larger than its per-unit amount (5).
  TPromocion& q = Promo(3, "p3");
  q.Cond1iTipoRef = 4;
  q.Cond1idRef = seis.idProducto;
  q.Bonif1rMonto = C("3");  // 18 on six units
  Pasada();
  EXPECT_EQ(seis.PromotionValue(), C("30"));
  EXPECT_EQ(seis.idPromocion(), "b9");
  EXPECT_EQ(cinco.PromotionValue(), Currency());
}

TEST_F(PromocionesProducto, APlusBNecesitaAmbasCantidades) {
  for (auto [qy, aplica] : {std::pair{"1", false}, std::pair{"2", true}}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    TRengVentas& x = Linea("1", "100");
    TRengVentas& y = Linea(qy, "50");
    TPromocion& p = Promo(5, "ab");
    p.Cond1iTipoRef = 4;
    p.Cond1idRef = x.idProducto;
    p.Cond1rCantidad = C("1");
    p.Cond2iTipoRef = 4;
    p.Cond2idRef = y.idProducto;
    p.Cond2rCantidad = C("2");
    p.Bonif1rPorcentaje = C("12");
    Pasada();
    EXPECT_EQ(x.PromotionPorc(), aplica ? C("12") : Currency()) << qy;
    EXPECT_EQ(y.PromotionPorc(), aplica ? C("12") : Currency()) << qy;
  }
}

// Each A plus B promotion looks for its own partner: one whose partner is
// not in the sale gives nothing, and the next one of the same line, whose
// partner is, still applies to both lines; with the index and without.
TEST_F(PromocionesProducto, APlusBCadaPromocionBuscaSuSocio) {
  for (bool indice : {true, false}) {
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    motor->UsarIndice = indice;
    TRengVentas& x = Linea("1", "100", "fam");
    TRengVentas& y = Linea("2", "50", "fam");
    auto promo = [&](const char* id, const std::string& socio, const char* pc) {
      TPromocion& p = Promo(5, id);
      p.Cond1iTipoRef = 4;
      p.Cond1idRef = x.idProducto;
      p.Cond1rCantidad = C("1");
      p.Cond2iTipoRef = 4;
      p.Cond2idRef = socio;
      p.Cond2rCantidad = C("2");
      p.Bonif1rPorcentaje = C(pc);
    };
    promo("sin-socio", "no-esta-en-la-venta", "20");  // first in the pass's order
    promo("con-socio", y.idProducto, "12");
    Pasada();
    for (TRengVentas* l : {&x, &y}) {
      EXPECT_EQ(l->idPromocion(), "con-socio") << indice;
      EXPECT_EQ(l->PromotionPorc(), C("12")) << indice;
    }
  }
}

// ---------------------------------------------------------------------------
// The pass.

using PromocionesPasada = PromocionesPrueba;

TEST_F(PromocionesPasada, GuardasYPasosFinales) {
  std::vector<std::string> llamadas;
  EnlacesPromociones.ActualizarResumenVenta = [&](const std::string& m) { llamadas.push_back("resumen:" + m); };
  EnlacesPromociones.BroadcastCustomerDisplay = [&](const std::string& m) { llamadas.push_back("visor:" + m); };
  TRengVentas& r = Linea("1", "100", "fam");
  TPromocion& p = Promo(3, "p");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Bonif1rPorcentaje = C("10");

  // A gift card: every line without promotion.
  ctx.TarjetaRegaloAplicada = true;
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), Currency());
  ctx.TarjetaRegaloAplicada = false;
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("10"));
  // No customer row: the lines keep what they have; summary and display
  // still refreshed.
  llamadas.clear();
  ctx.Cliente.reset();
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("10"));
  EXPECT_EQ(llamadas,
            (std::vector<std::string>{"resumen:después de Aplicar Promociones", "visor:Desde Aplicar Promociones"}));
  // A table open: no customer display.
  llamadas.clear();
  ctx.MesaAbierta = 2;
  Pasada();
  EXPECT_EQ(llamadas, (std::vector<std::string>{"resumen:después de Aplicar Promociones"}));
  // Closing the sale: nothing at all.
  llamadas.clear();
  ctx.CerrandoVenta = true;
  Pasada();
  EXPECT_TRUE(llamadas.empty());
  EXPECT_FALSE(motor->AplicandoPromociones);
}

// The pass selects each line's promotions from an index of the promotions
// by kind, product, family and text; on a sale of every kind, reference and
// failed check it must choose what reading the whole table chooses.
TEST_F(PromocionesPasada, ElIndiceEligeLoMismoQueLaTablaEntera) {
  const char* familias[] = {"fam0", "fam1", "fam2", "fam3"};
  std::vector<TRengVentas*> ls;
  for (int i = 0; i < 24; ++i) {
    const std::string cantidad = std::to_string(1 + i % 7), precio = std::to_string(10 + (i * 37) % 90);
    TRengVentas& r = Linea(cantidad.c_str(), precio.c_str(), familias[i % 4], i % 5 == 0 ? "6" : "0");
    if (i % 3 == 0) {
      r.sPromocion = "verano";
      catalogo[r.idProducto].second = "verano";
      r.Recalcular();
    }
    ls.push_back(&r);
  }
  const int tipos[] = {1, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9};
  for (int i = 0; i < 48; ++i) {
    TPromocion& p = Promo(tipos[i % 12], "p" + std::to_string(i));
    const std::string producto = ls[static_cast<size_t>((i * 7) % 24)]->idProducto, familia = familias[i % 4];
    CondicionesVariadas(p, i, producto, familia, 100, 1);
    // Rows every selection must leave out, among the others.
    if (i % 11 == 3) p.bActivo = "F";
    if (i % 13 == 4) p.DeletedOn = ISO(2026, 6, 1, 0, 0);
    if (i % 17 == 5) p.idSucursal = 2;
    if (i % 19 == 6) p.iListaDePrecios = 3;
    if (i % 23 == 7) p.fVigenciaDesde = ISO(2026, 1, 1, 20, 0);  // from 20:00 each day: not at noon
    if (i % 29 == 8) p.bDias[3] = "F";                           // not on Wednesdays
  }
  // Every line's promotion and amounts, and the pass's own results.
  auto T = [](Currency c) { return std::to_string(c.Raw()); };
  auto resultado = [&] {
    std::vector<std::string> r;
    for (TRengVentas* l : ls) {
      EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(l->RecordCurrent)}));
      r.push_back(l->idPromocion() + "|" + T(l->PromotionPorc()) + "|" + T(l->PromotionValue()) + "|" + T(l->Price()) +
                  "|" + l->sMediosPago + "|" + T(tabla.FieldByName("rPromociones").AsCurrency()) + "|" +
                  T(tabla.FieldByName("rTotal").AsCurrency()));
    }
    r.push_back(T(motor->TotalVenta) + "|" + T(motor->MejorPorcentajeEfectivo));
    return r;
  };
  motor->UsarIndice = false;
  Pasada();  // the table takes the order every later pass starts from
  const auto tablaEntera = resultado();
  motor->UsarIndice = true;
  Pasada();
  const auto conIndice = resultado();
  EXPECT_EQ(conIndice, tablaEntera);
  // The fixture exercises the kinds: several different promotions won.
  std::set<std::string> ganadoras;
  for (TRengVentas* l : ls) ganadoras.insert(l->idPromocion());
  EXPECT_GE(ganadoras.size(), 5u);
  motor->UsarIndice = false;
  Pasada();
  EXPECT_EQ(resultado(), tablaEntera);
}

// One of two sales built alike, each with its own table, lines, promotions
// and engine, to run the same changes through both ways of the pass.
struct VentaGemela {
  TkbmMemTable tabla;
  std::vector<std::unique_ptr<TRengVentas>> lineas;
  std::map<std::string, std::pair<std::string, std::string>> catalogo;  // id → (family, text)
  TTablaPromociones promos;
  TContextoPromociones ctx;
  std::unique_ptr<TMotorPromociones> motor;
  std::string sinLinea;  // a row name BuscarRenglon does not find
  // Changed by whatever changes what BuscarRenglon finds: the incremental
  // pass keeps the lines it found from pass to pass meanwhile.
  uint64_t version = 1;

  VentaGemela(const TTablaPromociones& p, TDateTime ahora) : promos(p) {
    DefinirRenglonesEnMemoria(tabla);
    ctx.Ahora = [ahora] { return ahora; };
    ContextoDeVentaPrueba(ctx, lineas, catalogo, &sinLinea, &version);
    ctx.Pagos = {{"efectivo", C("1")}};
    motor = std::make_unique<TMotorPromociones>(promos, tabla, ctx);
  }

  TRengVentas& Linea(int id, Currency q, Currency precio, Currency iva, const std::string& familia,
                     const std::string& texto, Currency bulto, bool rg, Currency tope) {
    const std::string producto = "prod-" + std::to_string(id);
    tabla.Append();
    tabla.FieldByName("idRenglon").SetAsFloat(id);
    tabla.FieldByName("idProducto").SetAsString(producto);
    tabla.FieldByName("idFamilia").SetAsString(familia);
    tabla.FieldByName("sTipoProducto").SetAsString("P");
    tabla.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
    tabla.FieldByName("rCantidad").SetAsCurrency(q);
    tabla.FieldByName("rPrecioU").SetAsCurrency(precio);
    tabla.FieldByName("rPorcIVA").SetAsCurrency(iva);
    tabla.FieldByName("rPorcDGR").SetAsCurrency(id % 6 == 0 ? C("3") : Currency());
    tabla.FieldByName("rStock").SetAsFloat(100);
    tabla.FieldByName("__TieneRG532923").SetAsInteger(rg ? 1 : 0);
    tabla.Post();
    lineas.push_back(std::make_unique<TRengVentas>(tabla, true, true, true, true));
    ++version;
    TRengVentas& r = *lineas.back();
    r.RecordCurrent = id;
    r.idProducto = producto;
    r.sFamilia = familia;
    r.sPromocion = texto;
    r.UnidadesPorBulto = bulto;
    r.TopeDescuentoPromociones = tope;
    r.Recalcular();
    catalogo[producto] = {familia, texto};
    return r;
  }

  // Everything the pass leaves: each line's values, every column of each
  // row, the sale's totals and the engine's own results, raw amounts.
  std::vector<std::string> Resultado() {
    auto T = [](Currency c) { return std::to_string(c.Raw()); };
    std::vector<std::string> r;
    for (const auto& l : lineas)
      r.push_back(l->idPromocion() + "|" + l->DescPromocion() + "|" + l->LeyendaTicket() + "|" +
                  T(l->PromotionPorc()) + "|" + T(l->PromotionValue()) + "|" + T(l->Price()) + "|" +
                  T(l->Quantity()) + "|" + T(l->PrecioUnitSinPromocion) + "|" + l->sMediosPago + "|" +
                  std::to_string(l->PromocionAplicaSobreElPrecio) + std::to_string(l->PromocionConImpuestos) +
                  std::to_string(l->PromocionTipo0.Activa) + std::to_string(l->MarcadorPromocion()) +
                  std::to_string(static_cast<int>(l->ColorFila())) + std::to_string(l->CalculoValido()) + "|" +
                  std::to_string(l->PromocionTipo0.Valor2) + "|" + l->HintPromocion() + "|" + T(l->Subtotal()));
    for (tabla.First(); !tabla.Eof(); tabla.Next()) {
      std::string fila;
      for (int i = 0; i < tabla.FieldCount(); ++i)
        fila += tabla.Fields(i).FieldName() + "=" + (tabla.Fields(i).IsNull() ? "<nulo>" : tabla.Fields(i).AsString()) + ";";
      r.push_back(fila);
    }
    TTotalesVenta t;
    t.CalcularTotales(tabla, TTipoVenta::tvVenta, ctx.Cliente ? ctx.Cliente->sCondicionIVA : "");
    r.push_back("totales " + T(t.TotalVenta) + " " + T(t.TotalNeto) + " " + T(t.TotalImpuestos) + " " +
                T(t.TotalDescuentos) + " " + T(t.TotalPromociones) + " " + T(t.TotalDescuentosConIVA) + " " +
                T(t.TotalPromocionesConIVA) + " " + T(t.TotalPercepcionRG532923) + " " + std::to_string(t.Validos));
    r.push_back("motor " + T(motor->TotalVenta) + " " + T(motor->MejorPorcentajeEfectivo) + " " +
                T(motor->MejorPorcentajeDebito) + " " + motor->LeyendaEfectivo + " " + motor->LeyendaDebito + " " +
                T(motor->PorcentajeCliente) + " " + T(motor->ParticipacionCliente));
    for (const auto& e : motor->UltimasSumas) r.push_back("panel " + e.Id + " " + e.Leyenda + " " + T(e.Monto));
    return r;
  }
};

// One change made to both twin sales, a pass run on each, and everything
// they leave compared element by element.
void CambiarYComparar(const std::function<void(VentaGemela&)>& cambio, VentaGemela& entera,
                      VentaGemela& incremental) {
  for (VentaGemela* v : {&entera, &incremental}) {
    cambio(*v);
    v->motor->AplicarPromociones();
  }
  const auto a = incremental.Resultado(), b = entera.Resultado();
  EXPECT_EQ(a.size(), b.size());
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    EXPECT_EQ(i < a.size() ? a[i] : "<falta>", i < b.size() ? b[i] : "<falta>") << "elemento " << i;
}

// The incremental pass (rows left alone until the end, written only where
// the result changed, the sale total taken from the lines) must leave what
// the plain pass leaves, line by line, column by column and to the cent in
// the totals: on a varied sale at gross prices with every kind of
// promotion, through a series of changes between passes, including the
// sales the incremental pass hands over to the plain one.
TEST_F(PromocionesPasada, LaPasadaIncrementalDejaLoMismoQueLaPasadaEntera) {
  LocalPOS.bUsarPrecioNeto = false;
  const char* familias[] = {"fam0", "fam1", "fam2", "fam3"};
  TTablaPromociones promociones;
  promociones.TieneMediosPago = true;
  promociones.TieneAplicaSobreElPrecio = true;
  {
    // Rows as Promo gives them, the kinds over the products of the lines
    // below (prod-1 ... prod-30).
    const int tipos[] = {1, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9};
    for (int i = 0; i < 48; ++i) {
      TPromocion& p = Promo(tipos[i % 12], "p" + std::to_string(i));
      const std::string producto = "prod-" + std::to_string(1 + (i * 7) % 30), familia = familias[i % 4];
      CondicionesVariadas(p, i, producto, familia, 2000, 1, kIdMedioDebito);
      if (i % 5 == 2) p.bAplicaSobreElPrecio = "T";
      if (i % 7 == 3) p.sMediosPago = "EFECTIVO";
      if (i % 11 == 3) p.bActivo = "F";
      if (i % 17 == 5) p.idSucursal = 2;
    }
    TPromocion& cliente = Promo(0, "cliente");
    cliente.Cond1iTipoRef = 1;
    cliente.Cond1idRef = "tipo-1";
    cliente.Bonif1rPorcentaje = C("4");
    promociones = promos;
  }
  VentaGemela entera(promociones, ahora), incremental(promociones, ahora);
  entera.motor->PasadaIncremental = false;
  entera.motor->UsarIndice = false;
  for (VentaGemela* v : {&entera, &incremental}) {
    for (int id = 1; id <= 30; ++id) {
      const int i = id - 1;
      const Currency q = i % 9 == 4 ? C("2.5") : i % 10 == 0 ? C("12") : Currency::FromInt(1 + i % 7);
      const Currency precio = Currency::FromInt(10 + (i * 37) % 90) + (i % 4 == 1 ? C("0.35") : Currency());
      v->Linea(id, q, precio, i % 3 == 0 ? C("10.5") : C("21"), familias[i % 4], i % 3 == 0 ? "verano" : "",
               i % 5 == 0 ? C("6") : Currency(), false, i % 11 == 10 ? Currency() : C("100"));
    }
    // Lines large enough for the RG 5329/23 perception of a registered
    // customer to pass its threshold.
    for (int id = 31; id <= 33; ++id) v->Linea(id, C("2"), C("30000"), C("21"), "fam1", "", Currency(), true, C("100"));
    v->lineas[7]->SetDiscount(C("5"));
  }
  struct Paso {
    const char* nombre;
    std::function<void(VentaGemela&)> cambio;
  };
  auto promo = [](VentaGemela& v, const char* id) -> TPromocion& {
    for (auto& p : v.promos.Filas)
      if (p.id == id) return p;
    throw std::runtime_error(id);
  };
  const std::vector<Paso> pasos = {
      {"primera pasada", [](VentaGemela&) {}},
      {"sin cambios", [](VentaGemela&) {}},
      {"cantidad", [](VentaGemela& v) { v.lineas[3]->SetQuantity(v.lineas[3]->Quantity() + C("2")); }},
      {"cantidad que completa un grupo", [](VentaGemela& v) { v.lineas[8]->SetQuantity(C("7")); }},
      {"precio", [](VentaGemela& v) { v.lineas[6]->SetPrice(C("77.70")); }},
      {"descuento", [](VentaGemela& v) { v.lineas[12]->SetDiscount(C("10")); }},
      {"promoción vencida", [&](VentaGemela& v) { promo(v, "p4").bActivo = "F"; }},
      {"cliente inscripto", [](VentaGemela& v) { v.ctx.Cliente->sCondicionIVA = "Responsable Inscripto"; }},
      {"afiliado con cuenta corriente",
       [](VentaGemela& v) {
         v.ctx.CodigoAfiliado = "A-1";
         v.ctx.Pagos = {{"tarjetacuentacorriente", C("600")}, {"efectivo", C("400")}};
       }},
      {"un renglón sin su línea",
       [](VentaGemela& v) {
         v.sinLinea = "RengVentas5";
         ++v.version;
       }},
      {"la línea vuelve",
       [](VentaGemela& v) {
         v.sinLinea.clear();
         ++v.version;
       }},
      {"línea con importes guardados",
       [](VentaGemela& v) {
         v.lineas[10]->ConservarImportes({C("10"), C("2.10"), C("12.10")});
       }},
      {"tarjeta de regalo", [](VentaGemela& v) { v.ctx.TarjetaRegaloAplicada = true; }},
      {"sin tarjeta de regalo", [](VentaGemela& v) { v.ctx.TarjetaRegaloAplicada = false; }},
  };
  std::set<std::string> ganadoras;
  for (const Paso& paso : pasos) {
    SCOPED_TRACE(paso.nombre);
    CambiarYComparar(paso.cambio, entera, incremental);
    for (const auto& l : incremental.lineas) ganadoras.insert(l->idPromocion());
  }
  // The sale exercises the kinds: several different promotions won.
  EXPECT_GE(ganadoras.size(), 5u);
}

// The incremental pass reuses its last snapshot's room and keeps the lines
// it found while no line comes or goes: rows deleted, added, changed in
// product, family or text, repeated or cut, or given a new line object
// under the same row between passes must leave what the plain pass leaves,
// including the sale it hands over (a row sharing another's line) and the
// one after it.
TEST_F(PromocionesPasada, LaPasadaIncrementalSigueLasFilasQueCambianEntrePasadas) {
  LocalPOS.bUsarPrecioNeto = false;
  const char* familias[] = {"fam0", "fam1", "fam2"};
  TTablaPromociones promociones;
  {
    const int tipos[] = {1, 2, 3, 3, 4, 4, 5, 6, 6, 7, 8, 9};
    for (int i = 0; i < 36; ++i) {
      TPromocion& p = Promo(tipos[i % 12], "p" + std::to_string(i));
      CondicionesVariadas(p, i, "prod-" + std::to_string(1 + (i * 5) % 16), familias[i % 3], 500, 1);
    }
    // What a row takes only once it names the new family or product.
    TPromocion& familia = Promo(3, "familia-nueva");
    familia.Cond1iTipoRef = 5;
    familia.Cond1idRef = "fam-nueva";
    familia.Bonif1rPorcentaje = C("50");
    TPromocion& producto = Promo(7, "producto-nuevo");
    producto.Cond1iTipoRef = 4;
    producto.Cond1idRef = "prod-99";
    producto.Bonif1rMonto = C("30");
    TPromocion& texto = Promo(7, "texto-nuevo");
    texto.Cond1iTipoRef = 7;
    texto.sPromocion = "invierno";
    texto.Bonif1rMonto = C("25");
    promociones = promos;
  }
  VentaGemela entera(promociones, ahora), incremental(promociones, ahora);
  entera.motor->PasadaIncremental = false;
  entera.motor->UsarIndice = false;
  for (VentaGemela* v : {&entera, &incremental})
    for (int id = 1; id <= 16; ++id)
      v->Linea(id, Currency::FromInt(1 + id % 5), Currency::FromInt(20 + (id * 13) % 70), C("21"),
               familias[id % 3], id % 4 == 0 ? "verano" : "", id % 6 == 0 ? C("6") : Currency(), false, C("100"));
  auto fila = [](VentaGemela& v, int id) {
    if (!v.tabla.Locate("idRenglon", {TValor::Real(id)})) throw std::runtime_error("fila " + std::to_string(id));
  };
  auto linea = [](VentaGemela& v, int id) -> TRengVentas& {
    for (auto& l : v.lineas)
      if (l->RecordCurrent == id) return *l;
    throw std::runtime_error("línea " + std::to_string(id));
  };
  auto borrar = [&](VentaGemela& v, int id) {
    fila(v, id);
    v.tabla.Delete();
    for (auto it = v.lineas.begin(); it != v.lineas.end(); ++it)
      if ((*it)->RecordCurrent == id) {
        v.lineas.erase(it);  // the line object is gone
        ++v.version;
        break;
      }
  };
  // The row keeps its place and bookmark; its name finds a new line object
  // built alike (the old one is gone).
  auto reemplazar = [&](VentaGemela& v, int id) {
    fila(v, id);
    for (auto& l : v.lineas)
      if (l->RecordCurrent == id) {
        auto nueva = std::make_unique<TRengVentas>(v.tabla, true, true, true, true);
        nueva->RecordCurrent = id;
        nueva->idProducto = l->idProducto;
        nueva->sFamilia = l->sFamilia;
        nueva->sPromocion = l->sPromocion;
        nueva->UnidadesPorBulto = l->UnidadesPorBulto;
        nueva->TopeDescuentoPromociones = l->TopeDescuentoPromociones;
        nueva->SetQuantity(l->Quantity());
        nueva->SetPrice(l->PrecioUnitSinPromocion);
        l = std::move(nueva);
        ++v.version;
        return;
      }
    throw std::runtime_error("línea " + std::to_string(id));
  };
  auto columna = [&](VentaGemela& v, int id, const char* nombre, const std::string& valor) {
    fila(v, id);
    v.tabla.Edit();
    v.tabla.FieldByName(nombre).SetAsString(valor);
    v.tabla.Post();
  };
  struct Paso {
    const char* nombre;
    std::function<void(VentaGemela&)> cambio;
  };
  const std::vector<Paso> pasos = {
      {"primera pasada", [](VentaGemela&) {}},
      {"renglón borrado", [&](VentaGemela& v) { borrar(v, 5); }},
      {"renglón agregado",
       [&](VentaGemela& v) { v.Linea(17, C("4"), C("33"), C("21"), "fam1", "verano", Currency(), false, C("100")); }},
      {"familia cambiada",
       [&](VentaGemela& v) {
         columna(v, 3, "idFamilia", "fam-nueva");
         linea(v, 3).sFamilia = "fam-nueva";
         v.catalogo["prod-3"].first = "fam-nueva";
       }},
      {"texto de promoción",
       [&](VentaGemela& v) {
         linea(v, 2).sPromocion = "verano";
         v.catalogo["prod-2"].second = "verano";
         linea(v, 2).Recalcular();
       }},
      {"texto de promoción en la línea sola",
       [&](VentaGemela& v) {
         linea(v, 6).sPromocion = "invierno";  // the row takes it from the pass
         v.catalogo["prod-6"].second = "invierno";
       }},
      {"producto cambiado",
       [&](VentaGemela& v) {
         columna(v, 9, "idProducto", "prod-99");
         linea(v, 9).idProducto = "prod-99";
         v.catalogo["prod-99"] = v.catalogo["prod-9"];
       }},
      {"un renglón con la línea de otro",
       [&](VentaGemela& v) {
         v.tabla.Append();
         v.tabla.FieldByName("idRenglon").SetAsFloat(7);
         v.tabla.FieldByName("idProducto").SetAsString("prod-7");
         v.tabla.FieldByName("idFamilia").SetAsString(familias[7 % 3]);
         v.tabla.FieldByName("sTipoProducto").SetAsString("P");
         v.tabla.FieldByName("sNombre").SetAsString("Producto 7");
         v.tabla.FieldByName("rCantidad").SetAsCurrency(C("2"));
         v.tabla.FieldByName("rPrecioU").SetAsCurrency(C("41"));
         v.tabla.FieldByName("rPorcIVA").SetAsCurrency(C("21"));
         v.tabla.Post();
       }},
      {"sin el renglón repetido",
       [&](VentaGemela& v) {
         v.tabla.Last();
         v.tabla.Delete();
       }},
      {"línea reemplazada en su renglón", [&](VentaGemela& v) { reemplazar(v, 10); }},
      {"venta más corta",
       [&](VentaGemela& v) {
         for (int id : {1, 4, 8, 11, 12, 16}) borrar(v, id);
       }},
      {"sin cambios", [](VentaGemela&) {}},
  };
  for (const Paso& paso : pasos) {
    SCOPED_TRACE(paso.nombre);
    CambiarYComparar(paso.cambio, entera, incremental);
    // No line stays deferred past its pass.
    for (const auto& l : incremental.lineas) EXPECT_FALSE(l->EscrituraDiferida()) << l->RecordCurrent;
  }
  // The changed rows took what their new family and product give.
  EXPECT_EQ(linea(incremental, 3).idPromocion(), "familia-nueva");
  EXPECT_EQ(linea(incremental, 9).idPromocion(), "producto-nuevo");
  EXPECT_EQ(linea(incremental, 6).idPromocion(), "texto-nuevo");
}

// A pass that finds nothing to change writes no row (their stamps stay),
// and after a change of one line rewrites only the rows whose result moved.
TEST_F(PromocionesPasada, UnaPasadaSinCambiosNoEscribeLasFilas) {
  for (int i = 0; i < 6; ++i) Linea("2", std::to_string(10 + i).c_str(), i < 3 ? "fam" : "otra");
  TPromocion& p = Promo(3, "p");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Bonif1rPorcentaje = C("10");
  auto sellos = [&] {
    std::vector<uint64_t> r;
    for (int i = 0; i < tabla.RecordCount(); ++i) r.push_back(tabla.SelloEn(i));
    return r;
  };
  Pasada();
  ASSERT_EQ(lineas[0]->idPromocion(), "p");
  const auto antes = sellos();
  Pasada();
  EXPECT_EQ(sellos(), antes);
  // One line of the family changes: its row only.
  lineas[1]->SetQuantity(C("3"));
  const auto cambiada = sellos();
  EXPECT_NE(cambiada[1], antes[1]);
  Pasada();
  EXPECT_EQ(sellos(), cambiada);
  EXPECT_EQ(lineas[1]->PromotionPorc(), C("10"));
  EXPECT_EQ(Col(*lineas[1], "rPromociones"), C("3.3"));  // 10 % of 3 × 11
}

TEST_F(PromocionesPasada, PrecioNegativoLlegaAlLlamadorTrasLosPasosFinales) {
  int resumenes = 0;
  EnlacesPromociones.ActualizarResumenVenta = [&](const std::string&) { ++resumenes; };
  TRengVentas& r = Linea("1", "100", "fam");
  TPromocion& p = Promo(3, "p");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.bAplicaSobreElPrecio = "T";
  p.Bonif1rPorcentaje = C("150");
  r.TopeDescuento = C("200");
  EXPECT_THROW(Pasada(), Exception);
  EXPECT_EQ(resumenes, 1);
  EXPECT_FALSE(motor->AplicandoPromociones);
}

TEST_F(PromocionesPasada, ClienteSeSumaAlPorcentajeDelProducto) {
  TRengVentas& r = Linea("1", "100", "fam");
  TRengVentas& tope5 = Linea("1", "100", "otra");
  tope5.TopeDescuentoPromociones = C("5");
  TPromocion& p = Promo(3, "p");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Bonif1rPorcentaje = C("10");
  TPromocion& c = Promo(0, "cli");
  c.Cond1iTipoRef = 1;
  c.Cond1idRef = "tipo-1";
  c.Bonif1rPorcentaje = C("5");
  Pasada();
  EXPECT_EQ(r.PromotionPorc(), C("15"));
  EXPECT_EQ(tope5.PromotionPorc(), C("5"));  // its cap is not below 5
  EXPECT_EQ(motor->PorcentajeCliente, C("5"));
}

TEST_F(PromocionesPasada, ParticipacionDelAfiliado) {
  Linea("1", "100");
  TPromocion& c = Promo(0, "cli");
  c.Cond1iTipoRef = 0;
  c.Cond1idRef = "cli-1";
  c.Bonif1rPorcentaje = C("10");
  ctx.CodigoAfiliado = "A-1";
  ctx.Pagos = {{"tarjetacuentacorriente", C("600")}, {"efectivo", C("400")}};
  Pasada();
  EXPECT_EQ(motor->ParticipacionCliente, C("0.4"));
  EXPECT_EQ(motor->PorcentajeCliente, C("10"));
  ctx.Pagos = {{"tarjetacuentacorriente", C("1000")}};
  Pasada();
  EXPECT_EQ(motor->PorcentajeCliente, Currency());
  EXPECT_EQ(lineas[0]->PromotionPorc(), Currency());
}

TEST_F(PromocionesPasada, PanelConLasSumasDeLaPasada) {
  PromocionesArray mostradas;
  bool llamado = false;
  EnlacesPromociones.MostrarPanelPromociones = [&](const PromocionesArray& a) {
    mostradas = a;
    llamado = true;
  };
  Linea("1", "100", "fam");
  Linea("1", "150", "fam");
  TPromocion& p = Promo(3, "p");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Bonif1rPorcentaje = C("10");
  ctx.VersionDatos = 21;
  Pasada();
  EXPECT_FALSE(llamado);
  ctx.VersionDatos = 22;
  ctx.UsarPrecioNeto = true;
  Pasada();
  ASSERT_EQ(mostradas.size(), 1u);
  EXPECT_EQ(mostradas[0].Id, "P");
  EXPECT_EQ(mostradas[0].Leyenda, "LEYENDA P");
  EXPECT_EQ(mostradas[0].Monto, C("25"));
}

// ---------------------------------------------------------------------------
// Promotions applied on the price, over several passes in a row (every line
// change runs one).

using PromocionesSobreElPrecio = PromocionesPrueba;

TEST_F(PromocionesSobreElPrecio, CadaPasadaParteDelPrecioSinPromocionYEscribeCadaRenglon) {
  // 10.00 off every unit of the family (the multi-line amount of the
  // quantity kind), or 10 % off every line of the family; on the price.
  struct Caso {
    const char* nombre;
    int tipo;
    const char* monto;
    const char* porcentaje;
  };
  const std::vector<Caso> casos = {{"importe", 6, "10", nullptr}, {"porcentaje", 3, nullptr, "10"}};
  promos.TieneAplicaSobreElPrecio = true;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    promos.Filas.clear();
    lineas.clear();
    tabla.EmptyTable();
    for (int i = 0; i < 3; ++i) Linea("1", "100", "fam");
    TPromocion& p = Promo(c.tipo, c.nombre);
    p.Cond1iTipoRef = 5;
    p.Cond1idRef = "fam";
    p.bAplicaSobreElPrecio = "T";
    if (c.monto) {
      p.Cond1rCantidad = C("1");
      p.Bonif1rMonto = C(c.monto);
    }
    if (c.porcentaje) p.Bonif1rPorcentaje = C(c.porcentaje);
    auto totalVenta = [&] {
      TTotalesVenta t;
      t.CalcularTotales(tabla, TTipoVenta::tvVenta, "Consumidor Final");
      return t.TotalVenta;
    };
    for (int pasada = 1; pasada <= 4; ++pasada) {
      SCOPED_TRACE(pasada);
      Pasada();
      Currency lineasObjeto, filas;
      for (const auto& l : lineas) {
        EXPECT_EQ(l->Price(), C("90"));
        EXPECT_EQ(l->PrecioUnitSinPromocion, C("100"));
        EXPECT_EQ(Col(*l, "rPrecioU"), C("90"));
        lineasObjeto += l->Subtotal();
        filas += Col(*l, "rTotal");
      }
      EXPECT_EQ(lineasObjeto, C("270"));
      EXPECT_EQ(filas, C("270"));
      EXPECT_EQ(totalVenta(), C("270"));
    }
    // The promotion ends: the next pass gives the lines their price back.
    promos.Filas.front().bActivo = "F";
    Pasada();
    for (const auto& l : lineas) {
      EXPECT_EQ(l->Price(), C("100"));
      EXPECT_EQ(Col(*l, "rPrecioU"), C("100"));
    }
    EXPECT_EQ(totalVenta(), C("300"));
  }
}

// A line of the group with no units (its quantity set to 0) takes no part
// of the group's amount: its price stays, the other lines share the amount,
// and the pass goes on (it used to divide that part by the zero quantity
// and stop with an error).
TEST_F(PromocionesSobreElPrecio, UnRenglonSinUnidadesNoDetieneElReparto) {
  promos.TieneAplicaSobreElPrecio = true;
  TRengVentas& cero = Linea("1", "100", "fam");
  cero.SetQuantity(Currency());
  TRengVentas& tres = Linea("3", "100", "fam");
  TRengVentas& otro = Linea("1", "50");
  TPromocion& p = Promo(6, "reparto");
  p.Cond1iTipoRef = 5;
  p.Cond1idRef = "fam";
  p.Cond1rCantidad = C("1");
  p.Bonif1rMonto = C("10");
  p.bAplicaSobreElPrecio = "T";
  TPromocion& q = Promo(3, "otro");
  q.Cond1iTipoRef = 4;
  q.Cond1idRef = otro.idProducto;
  q.Bonif1rPorcentaje = C("10");
  RegistroPrueba registro;
  for (int pasada = 1; pasada <= 2; ++pasada) {
    SCOPED_TRACE(pasada);
    ASSERT_EQ(cero.Quantity(), Currency());
    ASSERT_NO_THROW(Pasada());
    EXPECT_EQ(tres.Price(), C("90"));
    EXPECT_EQ(Col(tres, "rPrecioU"), C("90"));
    EXPECT_EQ(cero.Price(), C("100"));
    EXPECT_EQ(Col(cero, "rTotal"), Currency());
    EXPECT_EQ(otro.PromotionPorc(), C("10"));
  }
  EXPECT_FALSE(registro.Hay("AplicarPromociones")) << ::testing::PrintToString(registro.Lineas());
}

TEST_F(PromocionesSobreElPrecio, ElMedioDePagoExigidoSeVaConSuPromocion) {
  // A cash-only promotion on the line, then a sale-wide one with no medium:
  // the line must not keep the cash restriction of the first.
  promos.TieneMediosPago = true;
  TRengVentas& r = Linea("1", "100", "fam");
  TPromocion& efectivo = Promo(3, "efe");
  efectivo.Cond1iTipoRef = 5;
  efectivo.Cond1idRef = "fam";
  efectivo.Bonif1rPorcentaje = C("5");
  efectivo.sMediosPago = "EFECTIVO";
  Pasada();
  ASSERT_EQ(r.idPromocion(), "efe");
  EXPECT_EQ(r.sMediosPago, "EFECTIVO");

  promos.Filas.front().bActivo = "F";
  TPromocion& monto = Promo(2, "monto");
  monto.Cond1rMonto = C("50");
  monto.Bonif1rPorcentaje = C("5");
  Pasada();
  EXPECT_EQ(r.idPromocion(), "monto");
  EXPECT_EQ(r.sMediosPago, "");
  EXPECT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
  EXPECT_EQ(tabla.FieldByName("sMediosPago").AsString(), "");
}

TEST_F(PromocionesSobreElPrecio, LaMejorPromocionDeClienteNoDependeDeLaPasadaAnterior) {
  // A discount and a surcharge for the customer, loaded surcharge first:
  // every pass chooses the same one, whatever order the last pass left.
  for (auto [id, pc] : {std::pair{"recargo", "-5"}, std::pair{"descuento", "10"}}) {
    TPromocion& p = Promo(0, id);
    p.Cond1iTipoRef = 0;
    p.Cond1idRef = "cli-1";
    p.Bonif1rPorcentaje = C(pc);
  }
  Linea("1", "100", "fam");
  std::vector<std::string> elegidas;
  for (int pasada = 0; pasada < 3; ++pasada) {
    Pasada();
    elegidas.push_back(motor->MejorPromocionTipo0.Texto1);
  }
  EXPECT_EQ(elegidas, std::vector<std::string>(3, elegidas.front()));
}

}  // namespace
