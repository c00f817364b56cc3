// Option and add-on entries and the multi-line promotion record.
#include <gtest/gtest.h>

#include "sale/VentaPrueba.h"
#include "sale/uProductoOpcional.h"

namespace {

TEST(ProductoOpcional, CantidadSoloEditableCuandoSePermite) {
  TProductoOpcional o("Salsa", "e1", "p1", "P", 1, "", "Salsas", "grupo", 0, 3);
  EXPECT_FALSE(o.bEliminar());
  o.SetCantidad(4);
  EXPECT_EQ(o.Cantidad(), 1);
  o.CantidadEditable = true;
  o.SetCantidad(4);
  EXPECT_EQ(o.Cantidad(), 4);
  o.Opcionales.push_back(std::make_unique<TProductoOpcional>("Extra", "e2", "p2", "P", 1, "", "", "", 0, 1));
  const auto copia = TProductoOpcional::Copiar(o);
  EXPECT_EQ(copia->Nombre, "Salsa");
  EXPECT_EQ(copia->Cantidad(), 4);
  EXPECT_EQ(copia->CantMaxima, 3);
  EXPECT_TRUE(copia->Opcionales.empty());
  EXPECT_FALSE(copia->CantidadEditable);
}

TEST_F(VentaPrueba, PromocionMultiRenglon) {
  struct Caso {
    int requerida;
    std::vector<const char*> cantidades;
    const char* monto;
    bool aplica;
    int veces, bonificadas;
    const char *total, *porUnidad;
  } casos[] = {
      // 2 + 2.5 units are 4 whole units: once, 3 units.
      {3, {"2", "2.5"}, "0", true, 1, 3, "0", "0"},
      {3, {"2", "2.5"}, "100", true, 1, 3, "100", "33.3333"},
      {2, {"3", "3"}, "10", true, 3, 6, "30", "5"},
      {3, {"1", "1.9"}, "0", false, 0, 0, "0", "0"},
      {0, {"5"}, "0", false, 0, 0, "0", "0"},
      // Two mistyped huge quantities: the count stops at its bound instead
      // of wrapping negative and dropping the promotion.
      {3, {"2000000000", "2000000000"}, "0", true, 715827882, 2147483646, "0", "0"},
  };
  for (const Caso& c : casos) {
    TPromocionMultiRenglon p;
    p.CantidadRequerida = c.requerida;
    p.MontoBonificacion = C(c.monto);
    for (const char* q : c.cantidades) {
      TRengVentas& r = Agregar(q, "10", "21");
      p.Lineas.push_back(&r);
      p.AcumularUnidades(r.Quantity());
    }
    EXPECT_EQ(p.CalcularAplicaciones(), c.aplica);
    EXPECT_EQ(p.Veces, c.veces);
    EXPECT_EQ(p.UnidadesBonificadas, c.bonificadas);
    EXPECT_EQ(p.MontoTotal, C(c.total));
    EXPECT_EQ(p.MontoPorUnidad, C(c.porUnidad));
  }
  // The record does not own its lines: they outlive it untouched.
  EXPECT_EQ(lineas.front()->Quantity(), C("2"));
}

}  // namespace
