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
