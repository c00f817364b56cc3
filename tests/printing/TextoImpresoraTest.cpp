// Product texts placed into printer commands cannot change them.
#include <gtest/gtest.h>

#include <string>

#include "printing/uTextoImpresora.h"

namespace {

TEST(TextoImpresora, NeutralizaLosCaracteresDeCadaLenguaje) {
  using L = TLenguajeImpresora;
  const std::string nombre = std::string("A\"B^C~D\x1b" "E\rF\nG\x7f" "H\\\xc3\xb1");  // ñ at the end
  const struct {
    L lenguaje;
    std::string esperado;
  } casos[] = {
      {L::Texto, "A\"B^C~DEFGH\\\xc3\xb1"},
      {L::EscPos, "A\"B^C~DEFGH\\\xc3\xb1"},
      {L::ZPL, "A\"B\\5EC\\7EDEFGH\\5C\xc3\xb1"},
      {L::TSPL, "A\\[\"]B^C~DEFGH\\\xc3\xb1"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EscaparTextoImpresora(nombre, c.lenguaje), c.esperado) << static_cast<int>(c.lenguaje);
}

// A ZPL field holding a placeholder reads hex escapes: ^FH\ is added where
// its field lacks it, and only there.
TEST(TextoImpresora, CamposZPLConEscapesHexadecimales) {
  const struct {
    std::string plantilla, esperado;
  } casos[] = {
      {"^FO1,1^FD{A}^FS", "^FO1,1^FH\\^FD{A}^FS"},
      {"^FH\\^CI28^FD{A}^FS", "^FH\\^CI28^FD{A}^FS"},
      {"^FH\\^FD1^FS^FD{A}^FS", "^FH\\^FD1^FS^FH\\^FD{A}^FS"},
      {"^FDsin marcador^FS", "^FDsin marcador^FS"},
      {"^FD{A}", "^FH\\^FD{A}"},
  };
  for (const auto& c : casos) EXPECT_EQ(PrepararCamposZPL(c.plantilla), c.esperado) << c.plantilla;
  EXPECT_EQ(LlenarPlantillaImpresora("^XA\n^FD{A}|{B}|{C}^FS\n^XZ", TLenguajeImpresora::ZPL,
                                     {{"{A}", "x^XZ"}, {"{B}", "^PQ2", false}, {"{C}", "{A}"}}),
            "^XA\n^FH\\^FDx\\5EXZ|^PQ2|{A}^FS\n^XZ");
}

}  // namespace
