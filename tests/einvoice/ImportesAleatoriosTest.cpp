// 20,000 random sales of lines at 21 %, 10.5 % and 27 %, quantities with
// three decimals, discounts and promotions, computed by the sale line's own
// calculator and turned into the WSFEv1 request: every amount is cents,
// the parts add up (ImpTotal = ImpTotConc + ImpNeto + ImpOpEx + ImpTrib +
// ImpIVA, the AlicIva entries to ImpNeto and ImpIVA) and ImpTotal is the
// amount charged. One sale in 400 also goes to the strict stand-in, which
// must accept it. The seed is fixed: a failure names its sale.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uSolicitarCAE.h"
#include "sale/uRengVentas.h"
#include "support/AfipPrueba.h"

namespace {

Currency Leer(const std::string& t) { return Currency::FromDouble(std::stod(t)); }

class ImportesAleatorios : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS.idPV = "3";
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
  }
  void TearDown() override { LocalPOS.idPV.clear(); }
  AfipPrueba afip;
};

TEST_F(ImportesAleatorios, VeinteMilVentasSumanEnCentavosYCobranLoMismo) {
  std::mt19937 azar(20261228);
  const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
  const double tasas[] = {21, 10.5, 27};
  const int descuentos[] = {0, 0, 5, 10, 12};
  const std::regex centavos("[0-9]+\\.[0-9]{2}");
  int enviadas = 0;
  for (int venta = 0; venta < 20000; ++venta) {
    SCOPED_TRACE("venta " + std::to_string(venta));
    TSolicitudCAE s;
    s.Codigo = "FCB";
    s.Cliente = {"20111111112", "", "Consumidor Final"};
    s.TipoComprobante = 6;
    s.PuntoDeVenta = 3;
    s.UltimoNumero = 41;
    Currency cobrado;
    for (int n = entre(1, 8); n > 0; --n) {
      TEntradaRenglon e;
      const double tasa = tasas[entre(0, 2)];
      e.IVA = Currency::FromDouble(tasa);
      e.Q = Currency::FromRaw(entre(1, 5000) * 10);  // 0.001 to 5.000
      e.P = Currency::FromRaw(entre(1, 99999) * 100);
      e.D = Currency::FromInt(descuentos[entre(0, 4)]);
      e.PP = Currency::FromInt(entre(0, 3) == 0 ? 15 : 0);
      if (e.P * e.Q > Currency::FromInt(5) && entre(0, 9) == 0) e.PV = Currency::FromRaw(entre(0, 100) * 100);
      const TImportesRenglon r = CalcularImportesRenglon(e);
      TRenglonFE l;
      l.rPorcIVA = tasa;
      l.rNeto = r.rNeto;
      l.rDescuentos = r.rDescuentos;
      l.rPromociones = r.rPromociones;
      l.rCantidad = e.Q.ToDouble();
      l.rTotal = r.rTotal;
      s.Renglones.push_back(l);
      cobrado += r.rTotal;
    }
    if (cobrado <= Currency()) continue;
    TFEResult res;
    const FECAESolicitar_Type pedido = ArmarPedidoFECAE(s, "TOKEN", "SIGN", 30712345671, res);
    const FEDetRequest& d = pedido.FeCAEReq->FeDetReq.at(0);
    Currency bases, ivas;
    for (const auto& a : d.Iva) {
      ASSERT_TRUE(std::regex_match(a.BaseImp, centavos)) << a.BaseImp;
      ASSERT_TRUE(std::regex_match(a.Importe, centavos)) << a.Importe;
      bases += Leer(a.BaseImp);
      ivas += Leer(a.Importe);
    }
    for (const std::string* t : {&d.ImpTotal, &d.ImpTotConc, &d.ImpNeto, &d.ImpOpEx, &d.ImpTrib, &d.ImpIVA})
      ASSERT_TRUE(std::regex_match(*t, centavos)) << *t;
    ASSERT_EQ(d.ImpTotal, MonedaATextoPunto(RedondearMoneda(cobrado, 2), 2)) << "the amount charged";
    ASSERT_EQ(Leer(d.ImpTotal),
              Leer(d.ImpTotConc) + Leer(d.ImpNeto) + Leer(d.ImpOpEx) + Leer(d.ImpTrib) + Leer(d.ImpIVA));
    ASSERT_EQ(bases, Leer(d.ImpNeto));
    ASSERT_EQ(ivas, Leer(d.ImpIVA));
    if (venta % 400 == 0) {
      std::string error;
      bool parcial = false;
      ASSERT_NO_THROW(SolicitarCAEWSFEv1(pedido, res, error, parcial)) << d.ImpTotal;
      EXPECT_TRUE(res.Aprobado);
      ++enviadas;
    }
  }
  EXPECT_EQ(enviadas, 50);
  for (const auto& p : afip.Peticiones("wsfev1")) EXPECT_FALSE(p.contains("rechazo")) << p.at("rechazo");
}

}  // namespace
