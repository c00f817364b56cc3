// The status words of each family's replies: the texts listed, whether the
// command failed, low paper and an open document.
#include "ComponenteFiscalPrueba.h"

namespace {

using nlohmann::json;

// Feeds scripted status replies to the component and compares what it concludes with the expected
// outcome. A row's reply is set as the script's default answer, one command goes out through
// EnviarComando, and the two status words in the reply then decide Error, ErrorText, the low paper
// event and the open document flag. Malformed words are covered apart, because they raise an
// exception as well as setting Error. The last test keeps two components alive together to show
// that the words belong to the instance.
class EstadoFiscal : public ComponenteFiscal {};

// In the Epson and Hasar replies the first field is the printer word and the second the fiscal
// word, both as hexadecimal text. The same bit therefore means different things by position: 0020
// in the first field is low paper, in the second a command not valid for the fiscal state.
TEST_F(EstadoFiscal, PalabrasDeEstadoPorFamilia) {
  struct Caso {
    const char* nombre;
    const char* familia;
    TLazCFMarca marca;
    std::string comando;
    json respuesta;
    bool error;
    std::string errorText;  // exact when error; empty: not checked
    std::string lineaMemo;  // a line the status list holds; empty: none checked
    int pocoPapel;          // times OnPocoPapel fired
    bool abierto;           // a document reported open
  };
  // Second generation words travel as two raw bytes, not as four hex characters. The explicit
  // length is needed because a plain literal would end at its first zero byte.
  const std::string ok2 = CampoHex(std::string("\x00\x00", 2));
  // Bit 15 alone fails an Epson command but not a Hasar one. Hasar B020 has bits 15, 13, 12 and 5
  // set: bit 5 makes it fail and bit 12 reports the open document, so a failed command can still
  // leave one open. In the second generation rows the fourth field is a return code, and 081B
  // there means failure. Bixolon flags sit on top of 40: 41 in the first byte is bit 0, an open
  // document, while 01 in the second byte is a paper error.
  const std::vector<Caso> casos = {
      {"Epson fiscal 8000",
       "epson",
       cfMarcaEpson,
       "*",
       {{"campos", {"0000", "8000"}}},
       true,
       "Status Fiscal:  [8000]\nBit 15 OR de bits 0-8 da 1\nStatus Printer: [0000]",
       "",
       0,
       false},
      {"Epson poco papel",
       "epson",
       cfMarcaEpson,
       "*",
       {{"campos", {"0020", "0000"}}},
       false,
       "",
       "Bit  5 Poco papel",
       1,
       false},
      {"Epson sin papel",
       "epson",
       cfMarcaEpson,
       "*",
       {{"campos", {"4000", "0000"}}},
       true,
       "",
       "Bit 14 Impresora sin Papel",
       0,
       false},
      {"Epson documento abierto",
       "epson",
       cfMarcaEpson,
       "*",
       {{"campos", {"0000", "1000"}}},
       false,
       "",
       "Bit 12 Documento Fiscal Abierto",
       0,
       true},
      {"Hasar bit 15 solo no falla",
       "hasar",
       cfMarcaHasar,
       "*",
       {{"campos", {"0000", "8000"}}},
       false,
       "",
       "Bit 15 OR de bits 0-8 da 1",
       0,
       false},
      {"Hasar B020: comando no válido para el estado fiscal",
       "hasar",
       cfMarcaHasar,
       "B",
       {{"campos", {"0000", "B020"}}},
       true,
       "",
       "Bit  5 Comando no válido para el estado fiscal actual",
       0,
       true},
      {"Hasar batería baja solo avisa",
       "hasar",
       cfMarcaHasar,
       "*",
       {{"campos", {"0000", "8004"}}},
       false,
       "",
       "Bit  2 Batera BAJA",
       0,
       false},
      {"Hasar tapa abierta",
       "hasar",
       cfMarcaHasar,
       "*",
       {{"campos", {"0100", "0000"}}},
       true,
       "",
       "Bit  8 Tapa de impresora abierta",
       0,
       false},
      {"2da gen 081B",
       "epson2",
       cfMarcaEpson2daGen,
       std::string("\x00\x01", 2),
       {{"campos", {ok2, CampoHex(std::string("\x00\x80", 2)), "", CampoHex("\x08\x1B")}}},
       true,
       "",
       "Aparentemente la impresora requiere un Cierre Z",
       0,
       false},
      {"2da gen E082 es exito",
       "epson2",
       cfMarcaEpson2daGen,
       std::string("\x00\x01", 2),
       {{"campos", {ok2, CampoHex("\xE0\x82"), "", CampoHex("\x10\x20")}}},
       false,
       "",
       "Status Fiscal:  [0000]",
       0,
       false},
      {"2da gen estado de dos bytes",
       "epson2",
       cfMarcaEpson2daGen,
       std::string("\x00\x01", 2),
       {{"campos", {CampoHex(std::string("\x00\x40", 2)), CampoHex(std::string("\x00\x80", 2)), "", ok2}}},
       true,
       "",
       "Status Printer: [0040]",
       0,
       false},
      {"Bixolon comprobante abierto",
       "bixolon",
       cfMarcaBixolon,
       std::string(1, '\x05'),
       {{"crudo", "41400000"}},
       false,
       "",
       "Bit 0 - Comprobante Abierto",
       0,
       true},
      {"Bixolon error de papel",
       "bixolon",
       cfMarcaBixolon,
       std::string(1, '\x05'),
       {{"crudo", "40010000"}},
       true,
       "",
       "Bit 0 - Error en Papel",
       0,
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TLazCF& cf = Preparar(c.familia, c.marca, {{"defecto", c.respuesta}});
    int pocoPapel = 0;
    cf.OnPocoPapel = [&](TLazCF&) { ++pocoPapel; };
    // A failed status is reported through Error and does not throw, so the checks below run for
    // failing rows too.
    cf.EnviarComando(c.comando, {});
    EXPECT_EQ(cf.Error, c.error) << cf.ErrorText;
    if (!c.errorText.empty()) {
      EXPECT_EQ(cf.ErrorText, c.errorText);
    }
    if (!c.lineaMemo.empty()) {
      const auto memo = Memo();
      // The expected line may be in ErrorText or in the status list, so both are joined into one
      // text before searching. The inner lambda is called on the spot.
      const std::string todo = cf.ErrorText + "\n" + [&] {
        std::string s;
        for (const auto& l : memo) s += l + "\n";
        return s;
      }();
      EXPECT_NE(todo.find(c.lineaMemo), std::string::npos) << todo;
    }
    EXPECT_EQ(pocoPapel, c.pocoPapel);
    // The flag must agree with the event: true exactly in the rows where OnPocoPapel fired.
    EXPECT_EQ(cf.PocoPapel(), c.pocoPapel > 0);
    EXPECT_EQ(cf.ComprobanteAbierto(), c.abierto);
  }
}

// A status field that is not hexadecimal: the command raises its clear
// error and is a failed command (Error set, the same text), for Epson and
// Hasar, in either word.
TEST_F(EstadoFiscal, UnEstadoIlegibleEsUnComandoFallido) {
  struct Caso {
    const char* familia;
    TLazCFMarca marca;
    std::vector<std::string> campos;
  };
  // G is no hex digit, so 00G0 breaks the printer word for Epson; ZZ breaks the fiscal word for
  // Hasar.
  for (const auto& c : {Caso{"epson", cfMarcaEpson, {"00G0", "0000"}}, Caso{"hasar", cfMarcaHasar, {"0000", "ZZ"}}}) {
    SCOPED_TRACE(c.familia);
    TLazCF& cf = Preparar(c.familia, c.marca, {{"defecto", {{"campos", c.campos}}}});
    try {
      cf.EnviarComando("*", {});
      ADD_FAILURE() << "no lanzó";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("La impresora fiscal devolvió un estado no válido"), std::string::npos)
          << e.what();
      EXPECT_TRUE(cf.Error);
      // ErrorText must equal the whole exception text, so code that reads the component after
      // catching sees the same message.
      EXPECT_EQ(cf.ErrorText, e.what());
    }
  }
}

TEST_F(EstadoFiscal, LasPalabrasSonDeCadaComponente) {
  // Two printers: the second's reply never changes the first's words.
  TLazCF& cf = Preparar("epson", cfMarcaEpson, {{"defecto", {{"campos", {"0020", "1000"}}}}});
  cf.EnviarComando("*", {});
  // Created after the first component already holds 0x20, so words shared between instances would
  // show up here as a value other than 0.
  TLazCF otro;
  EXPECT_EQ(otro.PalabraEstadoImpresora(), 0);
  otro.SetMarca(cfMarcaEpson);
  otro.SetPuerto(CarpetaDePrueba() + "/sin-puerto");
  otro.EnviarComando("*", {});
  // Read after the second component has tried to send; checking earlier would prove nothing about
  // interference.
  EXPECT_EQ(cf.PalabraEstadoImpresora(), 0x20);
  EXPECT_EQ(cf.PalabraEstadoFiscal(), 0x1000);
}

}  // namespace
