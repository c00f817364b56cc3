// Payment lines: the per-medium totals over the list and the row captions.
#include <gtest/gtest.h>

#include <ostream>

#include <array>

#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "sale/VentaPrueba.h"
#include "sale/uTarjetas.h"

namespace {

// Fills the global ListaTarjetas with payment lines and checks what each total function sums from
// it. Linea appends a line through AgregarTarjeta and sets its amounts, and the totals then choose
// lines by the exact text of Tipo. The list outlives a test, so TearDown empties it before the
// base fixture ends. The caption test works on lines of its own that never enter the list.
class Tarjetas : public VentaPrueba {
 protected:
  void TearDown() override {
    ListaTarjetas.clear();
    VentaPrueba::TearDown();
  }
  TTarjetas& Linea(const char* tipo, const char* total, const char* billetes = "0", const char* coef = "1") {
    TTarjetas& t = AgregarTarjeta();
    t.Tipo = tipo;
    t.Total = C(total);
    t.TotalBilletes = C(billetes);
    t.Coeficiente = C(coef);
    // Needs Total and Coeficiente set first: 100 at 1.15 gives 115.
    t.TotalConCoeficiente = t.Total * t.Coeficiente;
    return t;
  }
};

TEST_F(Tarjetas, ListaVaciaEnCero) {
  // The list is passed explicitly because a call through a function pointer cannot use default
  // arguments, which the other tests rely on.
  for (auto total : {TotalCubierto, TotalPagado, TotalConCoeficientes, TotalEfectivo, TotalTarjeta, TotalPinPad})
    EXPECT_EQ(total(ListaTarjetas), Currency());
}

struct CasoTotales {
  const char* nombre;
  std::vector<std::array<const char*, 4>> lineas;  // tipo, total, billetes, coeficiente
  const char *cubierto, *pagado, *conCoeficientes, *efectivo, *tarjeta, *tarjetaCoef, *pinpad, *cheque;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// bytes of the struct.
void PrintTo(const CasoTotales& c, std::ostream* os) { *os << c.nombre; }

class TotalesPorMedio : public Tarjetas, public testing::WithParamInterface<CasoTotales> {};

TEST_P(TotalesPorMedio, Suman) {
  const CasoTotales& c = GetParam();
  for (const auto& l : c.lineas) Linea(l[0], l[1], l[2], l[3]);
  // In the case Mezcla, cash 50 is paid with 100, next to a cheque of 30 and a card of 20 at 1.1.
  // Covered is 50 + 30 + 20 = 100; paid takes the notes for cash, 100 + 30 + 20 = 150; with
  // coefficients it is 50 + 30 + 22 = 102. The cash total is the notes too, 100 and not 50.
  EXPECT_EQ(TotalCubierto(), C(c.cubierto));
  EXPECT_EQ(TotalPagado(), C(c.pagado));
  EXPECT_EQ(TotalConCoeficientes(), C(c.conCoeficientes));
  EXPECT_EQ(TotalEfectivo(), C(c.efectivo));
  EXPECT_EQ(TotalTarjeta(), C(c.tarjeta));
  EXPECT_EQ(TotalTarjetaConCoeficiente(), C(c.tarjetaCoef));
  EXPECT_EQ(TotalPinPad(), C(c.pinpad));
  EXPECT_EQ(TotalCheque(), C(c.cheque));
}

// clang-format off
const CasoTotales kCasosTotales[] = {
  {"Efectivo4200Pago5000", {{"efectivo", "4200", "5000", "1"}}, "4200", "5000", "4200", "5000", "0", "0", "0", "0"},
  {"TarjetaConCoeficiente", {{"tarjeta", "100", "0", "1.15"}}, "100", "100", "115", "0", "100", "115", "0", "0"},
  // "Efectivo" with a capital is not a cash line.
  {"EfectivoMayuscula", {{"Efectivo", "100", "150", "1"}}, "100", "100", "100", "0", "0", "0", "0", "0"},
  {"PinPadNoEsTarjeta", {{"FDE", "10", "0", "1"}, {"FCR", "20", "0", "1"}, {"FQR", "5", "0", "1"}},
   "35", "35", "35", "0", "0", "0", "35", "0"},
  {"YappyYGiftcardSoloEnLosGenerales", {{"yappy", "7", "0", "1"}, {"giftcard", "3", "0", "1"}},
   "10", "10", "10", "0", "0", "0", "0", "0"},
  {"Mezcla", {{"efectivo", "50", "100", "1"}, {"cheque", "30", "0", "1"}, {"tarjeta", "20", "0", "1.1"}},
   "100", "150", "102", "100", "20", "22", "0", "30"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Tarjetas, TotalesPorMedio, testing::ValuesIn(kCasosTotales),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Tarjetas, TotalesDeCadaMedioConfigurable) {
  Linea("mercadopago", "1");
  Linea("clover", "2");
  Linea("qrbind", "3");
  Linea("superpos", "4");
  Linea("transferencia", "5");
  Linea("unicobros", "6");
  Linea("payway", "7");
  Linea("tarjetacuentacorriente", "8");
  Linea("pagar20", "9");
  Linea("pagar24", "10");
  EXPECT_EQ(TotalMercadoPago(), C("1"));
  EXPECT_EQ(TotalClover(), C("2"));
  EXPECT_EQ(TotalQRBind(), C("3"));
  EXPECT_EQ(TotalSuperPos(), C("4"));
  EXPECT_EQ(TotalTransferencia(), C("5"));
  EXPECT_EQ(TotalUnicobros(), C("6"));
  EXPECT_EQ(TotalPayway(), C("7"));
  EXPECT_EQ(TotalCuentaCorriente(), C("8"));
  EXPECT_EQ(TotalPagar(20), C("9"));
  EXPECT_EQ(TotalPagar(24), C("10"));
  // The number is matched against the end of the type, as in pagar20; with no pagar22 line the sum
  // is zero, not an error.
  EXPECT_EQ(TotalPagar(22), Currency());
}

TEST_F(Tarjetas, QuitarDestruyeLaLinea) {
  TTarjetas& a = Linea("efectivo", "10", "10");
  Linea("tarjeta", "5");
  // The line is looked up by its address after another was added, so a growing list must not move
  // the lines it holds. The second call gets an address that is no longer listed and returns
  // false.
  EXPECT_TRUE(QuitarTarjeta(&a));
  EXPECT_FALSE(QuitarTarjeta(&a));
  EXPECT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(TotalCubierto(), C("5"));
}

TEST_F(Tarjetas, Leyendas) {
  // The captions follow these global settings, so they are fixed before whole texts are compared.
  FormatoNumeros.SeparadorDecimal = '.';
  FormatoNumeros.SeparadorMiles = ',';
  LocalPOS.sSimboloMoneda = "$";
  struct Caso {
    const char *tipo, *nombre, *referencia, *texto;
  } casos[] = {
      {"efectivo", "Efectivo", "", "Efectivo $4,200.00 (pagó con $5,000.00)"},
      {"tarjeta", "Visa", "", "Visa $4,200.00 (total con coeficiente $4,830.00)"},
      {"cheque", "Cheque", " 0012 ", "Cheque $4,200.00 (Ref:  0012 )"},
      {"cheque", "Cheque", "   ", "Cheque $4,200.00"},
      {"transferencia", "Transferencia", "T-9", "Transferencia $4,200.00 (Ref: T-9)"},
      {"mercadopago", "Mercado Pago (QR)", "orden", "Mercado Pago (QR) $4,200.00"},
  };
  // Every case has the same three amounts, so the text shows which one its type uses: the notes
  // for cash, the coefficient total for a card. A blank reference is left out, one with text keeps
  // its spaces, and mercadopago does not show its own.
  for (const Caso& c : casos) {
    TTarjetas t;
    t.Tipo = c.tipo;
    t.Nombre = c.nombre;
    t.Referencia = c.referencia;
    t.Total = C("4200");
    t.TotalBilletes = C("5000");
    t.TotalConCoeficiente = C("4830");
    EXPECT_EQ(TextoRenglonTarjeta(t), c.texto);
  }
}

}  // namespace
