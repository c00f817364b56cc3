// Promotion sums by name and by id, and the panel sums of a sale.
#include <gtest/gtest.h>

#include "printing/uImpresion.h"
#include "promotions/uSumasPromociones.h"
#include "sale/VentaPrueba.h"

namespace {

TEST(PromocionesSumas, SumarPromocionPorNombreNormalizado) {
  PromocionesArray a;
  SumarPromocion(a, "2x1 Gaseosas", C("10"));
  SumarPromocion(a, "2X1 GASEOSAS \t", C("15"));
  SumarPromocion(a, "Otra", C("1"));
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Promocion, "2X1 GASEOSAS");
  EXPECT_EQ(a[0].Monto, C("25"));
}

TEST(PromocionesSumas, SumarPromocionPanelPorId) {
  PromocionesArray a;
  SumarPromocionPanel(a, "ab-1", " Leyenda ", C("10"));
  SumarPromocionPanel(a, "AB-1 ", "otra leyenda", C("15"));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Id, "AB-1");
  EXPECT_EQ(a[0].Leyenda, "LEYENDA");
  EXPECT_EQ(a[0].Monto, C("25"));
}

// The engine's sums and the ticket's totals by legend are one record type in
// the whole program (two layouts under one name would corrupt every list
// that crosses from one library to the other): a list summed here is read
// and extended by the ticket's accumulator, and nothing of either is lost.
TEST(PromocionesSumas, LaMismaListaSirveAlTicket) {
  PromocionesArray a;
  SumarPromocionPanel(a, "p-1", "Combo", C("10"));
  AcumularPromocion(a, " combo ", C("5"), 21);
  AcumularPromocion(a, "Martes", C("2"), 10.5);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].Id, "P-1");
  EXPECT_EQ(a[0].Leyenda, "COMBO");
  EXPECT_EQ(a[0].Monto, C("15"));
  EXPECT_EQ(a[1].Leyenda, "MARTES");
  EXPECT_EQ(a[1].Monto, C("2"));
  EXPECT_EQ(a[1].PorcIVA, 10.5);
  EXPECT_TRUE(a[1].Id.empty());
}

class PromocionesSumasVenta : public VentaPrueba {
 protected:
  void Fila(const char* promo, const char* iva, const char* id, const char* leyenda) {
    tabla.Append();
    tabla.FieldByName("idRenglon").SetAsFloat(++n_);
    tabla.FieldByName("rPromociones").SetAsCurrency(C(promo));
    tabla.FieldByName("rPorcIVA").SetAsCurrency(C(iva));
    tabla.FieldByName("idPromocion").SetAsString(id);
    tabla.FieldByName("sLeyendaTicket").SetAsString(leyenda);
    tabla.Post();
  }
  int n_ = 0;
};

TEST_F(PromocionesSumasVenta, SumasDelPanel) {
  Fila("10", "0", "p1", "Dos por uno");
  Fila("15", "0", "p1", "Dos por uno");
  Fila("100", "21", "p2", "Martes");
  Fila("0", "21", "p3", "Sin importe");
  const auto sinIVA = CalcularSumasPanel(tabla, nullptr, false);
  ASSERT_EQ(sinIVA.size(), 2u);
  EXPECT_EQ(sinIVA[0].Monto, C("25"));
  EXPECT_EQ(sinIVA[1].Monto, C("100"));
  const auto conIVA = CalcularSumasPanel(tabla, nullptr, true);
  EXPECT_EQ(conIVA[0].Monto, C("25"));
  EXPECT_EQ(conIVA[1].Monto, C("121"));
}

TEST_F(PromocionesSumasVenta, ClienteApiladoSeSeparaDeLaPromocionDeLaLinea) {
  TRengVentas& r = Agregar("1", "100", "0");
  r.PromocionTipo0.Activa = true;
  r.PromocionTipo0.Texto1 = "cli";
  r.PromocionTipo0.Texto2 = "Socio";
  r.PromocionTipo0.Valor2 = 20;
  ASSERT_TRUE(tabla.Locate("idRenglon", {TValor::Real(r.RecordCurrent)}));
  tabla.Edit();
  tabla.FieldByName("rPromociones").SetAsCurrency(C("50"));
  tabla.FieldByName("idPromocion").SetAsString("prod");
  tabla.FieldByName("sLeyendaTicket").SetAsString("Producto");
  tabla.Post();
  const auto s = CalcularSumasPanel(
      tabla, [&] { return &r; }, false);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].Id, "CLI");
  EXPECT_EQ(s[0].Monto, C("20"));
  EXPECT_EQ(s[1].Id, "PROD");
  EXPECT_EQ(s[1].Monto, C("30"));
}

}  // namespace
