#include <gtest/gtest.h>

#include "sale/VentaPrueba.h"
#include "sale/uEntradaDescuento.h"

namespace {

TEST(EntradaDescuento, MontoSeConvierteEnPorcentajeHastaCien) {
  struct Caso {
    const char* texto;
    const char* porc;
    const char* monto;
  };
  const Caso casos[] = {
      {"25", "10", "25"}, {"300", "100", "250"}, {"250", "100", "250"}, {"12,5", "5", "12.5"}, {"x", "0", "0"}};
  for (const Caso& c : casos) {
    TEntradaDescuento e;
    e.Cantidad = 1;
    e.Precio = C("250");
    e.ElegirModo(TModoDescuento::Monto);
    e.ActualizarValor(c.texto);
    EXPECT_EQ(e.DescuentoPorc, C(c.porc)) << c.texto;
    EXPECT_EQ(e.DescuentoMonto, C(c.monto)) << c.texto;
  }
  // In percentage mode the value is taken as it is, also above 100: the
  // caller refuses it.
  TEntradaDescuento e;
  e.Precio = C("250");
  e.ElegirModo(TModoDescuento::Porcentaje);
  e.ActualizarValor("100.01");
  EXPECT_EQ(e.DescuentoPorc, C("100.01"));
}

// On a line, the quantity and price typed are what an amount discount
// refers to afterwards.
TEST(EntradaDescuento, CantidadYPrecioDelRenglonSonLaBaseDelMonto) {
  TEntradaDescuento e;
  e.Cantidad = 1;
  e.Precio = C("100");
  EXPECT_EQ(e.ElegirModo(TModoDescuento::Cantidad), "1.00");
  e.ActualizarValor(e.Digito('2'));
  EXPECT_EQ(e.Cantidad, 2);
  EXPECT_EQ(e.ElegirModo(TModoDescuento::Precio), "100.00");
  e.ActualizarValor(e.Digito('5'));
  e.ActualizarValor(e.Digito('0'));
  EXPECT_EQ(e.Precio, C("50"));
  EXPECT_EQ(e.DescuentoPorc, C("0"));  // neither touches the discount
  e.ElegirModo(TModoDescuento::Monto);
  e.ActualizarValor("25");
  EXPECT_EQ(e.DescuentoPorc, C("25"));  // 25 of 2 × 50
  e.ActualizarValor("x");
  e.ElegirModo(TModoDescuento::Cantidad);
  e.ActualizarValor("no");
  EXPECT_EQ(e.Cantidad, 0);  // unreadable reads as 0, as in every mode
}

TEST(EntradaDescuento, TeclasDelTeclado) {
  TEntradaDescuento e;
  e.DescuentoPorc = C("15");
  EXPECT_EQ(e.ElegirModo(TModoDescuento::Porcentaje), "15.00");
  // The first key replaces the shown value.
  EXPECT_EQ(e.Digito('7'), "7");
  for (int i = 0; i < 12; ++i) e.Digito('1');
  EXPECT_EQ(e.Entrada, "711111111111");   // twelve characters, the thirteenth ignored
  EXPECT_EQ(e.Punto(), "711111111111.");  // the decimal mark still goes in once
  EXPECT_EQ(e.Punto(), "711111111111.");
  EXPECT_EQ(e.Borrar(), "711111111111");

  e.ElegirModo(TModoDescuento::Monto);
  EXPECT_EQ(e.Punto(), "0.");
  e.ElegirModo(TModoDescuento::Monto);
  EXPECT_EQ(e.Digito('0'), "0");
  EXPECT_EQ(e.Digito('0'), "0");
  EXPECT_EQ(e.Digito('5'), "5");
  e.ElegirModo(TModoDescuento::Monto);
  EXPECT_EQ(e.Borrar(), "");
  EXPECT_EQ(e.Digito('3'), "3");
}

}  // namespace
