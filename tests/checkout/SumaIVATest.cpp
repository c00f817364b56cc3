// The VAT summary of a voucher: sums per rate, rates in ascending order and
// compared exactly, the totals (zero rate in the net, not in the VAT), and
// the index that is out of range.
#include <gtest/gtest.h>

#include <vector>

#include "checkout/uSumaIVA.h"
#include "platform/Exception.h"

namespace {

Currency M(double v) { return Currency::FromDouble(v); }

TEST(SumaIVA, VaciaNoTieneAlicuotasNiTotales) {
  TSumaIVA s;
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.TotalNeto(), Currency());
  EXPECT_EQ(s.TotalIVA(), Currency());
  // Asking for a rate never added answers zeros and adds nothing.
  const TResultIVA r = s.ObtenerPorAlicuota(21);
  EXPECT_EQ(r.Alicuota, 21);
  EXPECT_EQ(r.IVA, Currency());
  EXPECT_EQ(r.Neto, Currency());
  EXPECT_EQ(s.Count(), 0);
  EXPECT_THROW(s.ObtenerPorIndice(0), Exception);
}

TEST(SumaIVA, DosLineasDelMismoTipoSonUnaEntrada) {
  TSumaIVA s;
  s.Agregar(21, M(21), M(100));
  s.Agregar(21, M(4.2), M(20));
  ASSERT_EQ(s.Count(), 1);
  const TResultIVA r = s.ObtenerPorIndice(0);
  EXPECT_EQ(r.Alicuota, 21);
  EXPECT_EQ(r.Neto, M(120));
  EXPECT_EQ(r.IVA, M(25.2));
  EXPECT_EQ(s.TotalIVA(), M(25.2));
}

TEST(SumaIVA, CadaTipoEnSuEntradaEnOrdenAscendente) {
  struct Linea {
    double alicuota;
    double iva, neto;
  };
  // Added out of order, with a credit line (negative) and a rate that differs
  // from 21 only in its seventh decimal.
  const std::vector<Linea> lineas{{27, 27, 100},     {21, 21, 100},   {0, 3, 50},
                                  {10.5, 10.5, 100}, {21, -2.1, -10}, {21.0000001, 1, 1}};
  TSumaIVA s;
  for (const Linea& l : lineas) s.Agregar(l.alicuota, M(l.iva), M(l.neto));

  const std::vector<Linea> esperado{{0, 3, 50}, {10.5, 10.5, 100}, {21, 18.9, 90}, {21.0000001, 1, 1}, {27, 27, 100}};
  ASSERT_EQ(s.Count(), static_cast<int32_t>(esperado.size()));
  for (size_t i = 0; i < esperado.size(); ++i) {
    const TResultIVA r = s.ObtenerPorIndice(static_cast<int32_t>(i));
    EXPECT_EQ(r.Alicuota, esperado[i].alicuota) << i;
    EXPECT_EQ(r.IVA, M(esperado[i].iva)) << i;
    EXPECT_EQ(r.Neto, M(esperado[i].neto)) << i;
  }
  // The zero rate counts in the net but its VAT never does.
  EXPECT_EQ(s.TotalNeto(), M(341));
  EXPECT_EQ(s.TotalIVA(), M(10.5 + 18.9 + 1 + 27));
  EXPECT_THROW(s.ObtenerPorIndice(-1), Exception);
  EXPECT_THROW(s.ObtenerPorIndice(5), Exception);
}

}  // namespace
