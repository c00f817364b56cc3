// The in-store EAN-13 of a weighed product: each layout and content, the
// refusals, and the till's reader reading back what was weighed.
#include <string>

#include "core/uValidaciones.h"
#include "devices/DispositivosPrueba.h"
#include "devices/PantallaPesajePrueba.h"
#include "devices/uCodigoBalanza.h"
#include "platform/Currency.h"

namespace {

// Builds codes with ArmarCodigoConPeso from a fake weighing screen and the LocalPOS settings, then
// checks the digits, the refusals and the screen's printed mark. The settings are global, so each
// test starts from the same layout and the base fixture restores the previous values afterwards.
// The round trip passes the built code to DecodificarCodigoBalanza under the same settings,
// because the digits alone do not say which layout, content or decimals were used. The padding
// helper is tested apart, without the fixture.
class CodigoBalanza : public AjustesDispositivos {
 protected:
  void SetUp() override {
    AjustesDispositivos::SetUp();
    // With these values 1.250 kg at 100 gives 125.00, written as 12500: prefix 20, product 00123,
    // value 12500 and check digit 8 make 2000123125008.
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.CodeBarCodigoDeSuma.clear();
  }
};

TEST_F(CodigoBalanza, ArmaElCodigoORechaza) {
  const struct {
    const char* caso;
    int formato;
    std::string prefijo;
    int contiene;
    std::string codigo;
    double precio;
    std::string peso;
    std::string esperado;  // the code, or the error's message
  } casos[] = {
      {"importe", 1, "20", 0, "123", 100, "1.250", "2000123125008"},
      {"peso", 1, "20", 1, "123", 100, "1.250", "2000123012506"},
      {"peso con coma", 1, "20", 1, "123", 100, "1,250", "2000123012506"},
      {"importe de más", 1, "20", 0, "123", 1000, "1.250", kErrorCodigoLargoValor},
      {"código de más", 4, "2", 0, "12345", 1, "1.250", kErrorCodigoLargoPLU},
      {"sin precio", 1, "20", 0, "123", 0, "1.250", kErrorCodigoSinPrecio},
      {"sin precio, por peso", 1, "20", 1, "123", 0, "1.250", "2000123012506"},
      {"apenas sobre el mínimo", 1, "20", 0, "123", 100, "0.016", "2000123001609"},
      {"centésimos exactos", 1, "20", 0, "123", 1, "3.01", "2000123003016"},
      {"truncado, no redondeado", 1, "20", 0, "123", 1, "1.239", "2000123001234"},
      {"gramos", 1, "20", 1, "123", 1, "1.2391", "2000123012391"},
      {"prefijo corto", 1, "2", 0, "123", 100, "1.250", kErrorCodigoFormato},
      {"prefijo con letra", 1, "2A", 0, "123", 100, "1.250", kErrorCodigoFormato},
      {"código con letra", 1, "20", 0, "12A", 100, "1.250", kErrorCodigoFormato},
      {"formato inexistente", 7, "20", 0, "123", 100, "1.250", kErrorCodigoFormato},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The value field holds five digits here: 1000 x 1.250 is 1250.00, or 125000, and is refused.
    // Extra decimals are cut, so 1.239 at price 1 is written as 00123 and 1.2391 kg as 01239
    // grams. A zero price is refused only when the code carries the amount.
    LocalPOS.CodeBarFormato = c.formato;
    LocalPOS.CodeBarIncio = c.prefijo;
    LocalPOS.CodeBarContiene = c.contiene;
    PantallaPesajePrueba p;
    p.peso = c.peso;
    p.producto->sCodProducto = c.codigo;
    p.producto->rPrecioU = c.precio;
    std::string r;
    try {
      r = ArmarCodigoConPeso(p);
      // Reached only when a code was built; a refusal throws first and leaves its message in r for
      // the same comparison.
      EXPECT_TRUE(EsCodigoEANValido(r)) << r;
    } catch (const Exception& e) {
      r = e.what();
    }
    EXPECT_EQ(r, c.esperado);
    EXPECT_TRUE(p.impresa);  // the mark is left alone
  }
}

TEST_F(CodigoBalanza, SinProductoOPesoMinimoNoHayCodigo) {
  PantallaPesajePrueba p;
  // The limit itself counts as too little: 0.015 gives no code, while 0.016 gives one in the cases
  // above.
  p.peso = "0.015";
  EXPECT_EQ(ArmarCodigoConPeso(p), "");
  EXPECT_FALSE(p.impresa);  // cleared
  // Set again before each call, or the mark cleared by the previous one would make the next check
  // pass by itself.
  p.impresa = true;
  p.peso = "abc";
  EXPECT_EQ(ArmarCodigoConPeso(p), "");
  EXPECT_FALSE(p.impresa);
  p.impresa = true;
  p.peso = "1.250";
  // The weight is valid at this point, so the missing product alone explains the empty code, and
  // this path leaves the mark untouched.
  p.producto.reset();
  EXPECT_EQ(ArmarCodigoConPeso(p), "");
  EXPECT_TRUE(p.impresa);
}

TEST_F(CodigoBalanza, ElLectorDeLaCajaLeeLoPesado) {
  // Price 12.34 per kg × 1.250 kg = 15.425, written with the reader's
  // decimals (truncated there); the weight with three.
  const Currency importes[] = {Currency::FromDouble(15), Currency::FromDouble(15.4), Currency::FromDouble(15.42),
                               Currency::FromDouble(15.425)};
  for (int formato = 1; formato <= 6; ++formato) {
    // Formats 1, 2 and 5 take a two-digit prefix and the others a single digit; a prefix of the
    // wrong length is refused, so it must change along with the format.
    const bool prefijoLargo = formato == 1 || formato == 2 || formato == 5;
    LocalPOS.CodeBarFormato = formato;
    LocalPOS.CodeBarIncio = prefijoLargo ? "20" : "2";
    for (int contiene = 0; contiene <= 1; ++contiene) {
      for (int decimales = 0; decimales <= 3; ++decimales) {
        SCOPED_TRACE("formato " + std::to_string(formato) + " contiene " + std::to_string(contiene) + " decimales " +
                     std::to_string(decimales));
        LocalPOS.CodeBarContiene = contiene;
        LocalPOS.CodeBarDecimales = decimales;
        PantallaPesajePrueba p;
        p.producto->rPrecioU = 12.34;
        const std::string codigo = ArmarCodigoConPeso(p);
        ASSERT_EQ(codigo.size(), 13u);
        std::string producto;
        Currency cantidad, importe;
        DecodificarCodigoBalanza(codigo, producto, cantidad, importe);
        // Compared as a number because the product comes back padded with zeros, as in "00123".
        EXPECT_EQ(std::stoi(producto), 123);
        if (contiene == 1) {
          // The weight is expected to be 1.25 at every setting of decimales, which affects only
          // the amount.
          EXPECT_EQ(cantidad, Currency::FromDouble(1.25));
        } else {
          EXPECT_EQ(importe, importes[decimales]);
        }
      }
    }
  }
}

TEST(RellenarIzquierdaEAN, RellenaOConservaElFinal) {
  EXPECT_EQ(RellenarIzquierdaEAN("123", 5, '0'), "00123");
  // Text longer than the width loses its leading characters without an error, so a caller that
  // must not alter a product code has to check its length first.
  EXPECT_EQ(RellenarIzquierdaEAN("1234567", 5, '0'), "34567");
  EXPECT_EQ(RellenarIzquierdaEAN("", 2, '0'), "00");
  EXPECT_EQ(RellenarIzquierdaEAN("12", 0, '0'), "");
}

}  // namespace
