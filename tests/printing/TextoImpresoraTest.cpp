// Product texts placed into printer commands cannot change them.
#include <gtest/gtest.h>

#include <string>

#include "printing/uTextoImpresora.h"

namespace {

TEST(TextoImpresora, NeutralizaLosCaracteresDeCadaLenguaje) {
  using L = TLenguajeImpresora;
  const std::string nombre = std::string("A\"B^C~D\x1b" "E\rF\nG\x7f" "H\xc3\xb1");  // ñ at the end
  const struct {
    L lenguaje;
    std::string esperado;
  } casos[] = {
      {L::Texto, "A\"B^C~DEFGH\xc3\xb1"},
      {L::EscPos, "A\"B^C~DEFGH\xc3\xb1"},
      {L::ZPL, "A\"BCDEFGH\xc3\xb1"},
      {L::TSPL, "A\\[\"]B^C~DEFGH\xc3\xb1"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EscaparTextoImpresora(nombre, c.lenguaje), c.esperado) << static_cast<int>(c.lenguaje);
}

}  // namespace
