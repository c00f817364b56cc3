// The written forms of fiscal fields, also under the Argentine locale, where
// the C library writes a decimal comma: the printers must see the same bytes.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "LocaleCompletoPrueba.h"
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "platform/Exception.h"

namespace {

void ComprobarFormatos() {
  struct Importe {
    int32_t w, d;
    double valor;
    const char* esperado;
  };
  for (const Importe& c :
       {Importe{10, 2, 12.5, "1250"}, Importe{10, 2, 0.5, "050"}, Importe{10, 2, -3, "-300"},
        Importe{4, 4, 1.5, "15000"}, Importe{2, 0, 7, "7"}, Importe{10, 2, 1234567.891, "123456789"}})
    EXPECT_EQ(ImporteSinPunto(c.w, c.d, c.valor), c.esperado) << c.valor;

  EXPECT_EQ(HexFiscat("0045"), "0045");
  EXPECT_EQ(HexFiscat("00FF"), std::string("00\x3F\x3F"));
  EXPECT_EQ(HexFiscat("003E"), std::string("003\x3E"));
  EXPECT_THROW(HexFiscat("00G1"), EConvertError);

  struct Precio {
    double importe, tasa1, tasa2, esperado;
  };
  for (const Precio& c : {Precio{121, 21, 0, 100}, Precio{110.5, 10.5, 0, 100}, Precio{131, 21, 10, 100}})
    EXPECT_DOUBLE_EQ(TLazCF::PrecioSinImpuestos(c.importe, c.tasa1, c.tasa2), c.esperado);

  EXPECT_EQ(CompletarConCeros(" 45 ", 5), "00045");
  EXPECT_EQ(CompletarConCeros("123456", 3), "123456");
  EXPECT_EQ(EnteroConCeros(123, 7), "0000123");
  EXPECT_EQ(RellenarIzquierda("abc", 6, '*'), "***abc");
  EXPECT_EQ(RellenarIzquierda("abcdef", 3, '*'), "abcdef");
  EXPECT_EQ(EnteroDeDigitos("A-12.3"), 123);
  EXPECT_EQ(EnteroDeDigitos("sin"), 0);
  EXPECT_EQ(BCDATexto(std::string("\x12\x34", 2)), "1234");
  EXPECT_EQ(HexATexto("1234A"), std::string("\x12\x34", 2));
  EXPECT_EQ(HexAEntero("0A0f"), 2575);
  EXPECT_EQ(HexAEntero("x1"), 1);
  EXPECT_TRUE(BitActivo(0x8000, 15));
  EXPECT_FALSE(BitActivo(0x10000, 16));
  EXPECT_FALSE(BitActivo(0x0001, 1));
  // Upper case only for a-z; accented letters keep their case and go to the
  // printer's single-byte code before the width is counted.
  EXPECT_EQ(TextoFijo("peña", 6), std::string("PE\xF1"
                                              "A  "));
  EXPECT_EQ(TextoFijo("abcdef", 3), "ABC");
  // Control bytes of outside texts never reach a frame.
  EXPECT_EQ(TextoFijo(std::string("a\x1C"
                                  "b\x03",
                                  4),
                      4),
            "A B ");
  EXPECT_EQ(LimpiarTextoExterno(std::string("x\x02y\x00z", 5)), "x y z");
}

TEST(FormatosFiscales, TablaDeFormatos) { ComprobarFormatos(); }

TEST(FormatosFiscales, TablaDeFormatosEnLocaleArgentino) {
  LocaleCompleto locale("es_AR.UTF-8");
  ASSERT_TRUE(locale.Disponible) << "scripts/setup.sh genera es_AR.UTF-8";
  ComprobarFormatos();
}

TEST(FormatosFiscales, TramasDeUnaFamilia) {
  EXPECT_EQ(XorBytes(std::string("\x01\x03", 2)), 0x02);
  // Length from the sequence byte to ENQ plus 36, checksum from the length
  // to ENQ, both in the family's digit coding.
  const std::string cuerpo = std::string("\x21") + HexFiscat("003E") + "\x05";
  EXPECT_EQ(LongitudFiscat(cuerpo), std::string("002\x3A"));
  EXPECT_EQ(SumaHex4(std::string(1, '\xFF')), "00FF");
}

}  // namespace
