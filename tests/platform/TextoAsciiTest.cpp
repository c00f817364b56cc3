#include "platform/TextoAscii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Case folding touches ASCII letters only: the bytes of UTF-8 letters pass
// through untouched, whatever the process locale.
TEST(TextoAsciiTest, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(AMayusculas("abc_XyZ-09 ñá"), "ABC_XYZ-09 ñá");
  EXPECT_EQ(AMinusculas("ABC_XyZ-09 ÑÁ"), "abc_xyz-09 ÑÁ");
  EXPECT_TRUE(IgualesSinMayusculas("Content-Type", "content-TYPE"));
  EXPECT_FALSE(IgualesSinMayusculas("ñ", "Ñ"));
  EXPECT_FALSE(IgualesSinMayusculas("id", "id_1"));
  EXPECT_TRUE(IgualesSinMayusculas("", ""));
}

TEST(TextoAsciiTest, RecortarBlancosDropsBlanksAndControlsAtBothEnds) {
  struct Caso {
    std::string entrada;
    std::string esperado;
  } casos[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  hola mundo \r\n", "hola mundo"},
      {std::string("\0\x01x y\x1f", 6), "x y"},
      {"\xC3\xB1 ", "\xC3\xB1"},  // bytes above 0x7F are text, not blanks
  };
  for (const auto& c : casos) {
    EXPECT_EQ(RecortarBlancos(c.entrada), c.esperado) << c.entrada;
    EXPECT_EQ(RecortarBlancosVista(c.entrada), c.esperado) << c.entrada;
    EXPECT_EQ(EsBlanco(c.entrada), c.esperado.empty()) << c.entrada;
  }
}

// The view points into the text it was given, so a parser can cut without
// copying.
TEST(TextoAsciiTest, RecortarBlancosVistaLooksIntoTheSameText) {
  const std::string texto = "\v\f 12 \x7f\t";
  const std::string_view v = RecortarBlancosVista(texto);
  EXPECT_EQ(v, "12 \x7f");  // DEL is above the blank: it is kept
  EXPECT_EQ(v.data(), texto.data() + 3);
}

}  // namespace
