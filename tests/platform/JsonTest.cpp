#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace {

TEST(JsonTest, FirstOfRepeatedMembersWins) {
  struct Caso {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {R"({"a":1,"b":2,"a":3})", R"({"a":1,"b":2})"},
      // first an object, then a scalar; first a scalar, then a whole subtree
      {R"({"a":{"x":1},"a":5})", R"({"a":{"x":1}})"},
      {R"({"a":5,"a":{"x":[1,{"a":2}],"y":{}},"b":true})", R"({"a":5,"b":true})"},
      {R"({"a":null,"a":1})", R"({"a":null})"},
      {R"({"a":[],"a":{},"a":[[{"a":1}]],"c":{"a":1,"a":2}})", R"({"a":[],"c":{"a":1}})"},
      // nested objects, and objects inside arrays, each keep their own names
      {R"({"o":{"k":1,"k":[1,2],"m":null},"o":2,"p":{"k":3}})", R"({"o":{"k":1,"m":null},"p":{"k":3}})"},
      {R"([{"a":1,"a":2},{"a":3},[{"b":[{"c":1,"c":2}],"b":0}]])", R"([{"a":1},{"a":3},[{"b":[{"c":1}]}]])"},
      // insertion order, not sorted
      {R"({"z":1,"a":2,"m":{"y":1,"b":2}})", R"({"z":1,"a":2,"m":{"y":1,"b":2}})"},
      {R"( "texto" )", R"("texto")"},
      {"\xEF\xBB\xBF{\"ñandú\":\"árbol\"}", "{\"ñandú\":\"árbol\"}"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(TextoAJson(c.texto).dump(), c.esperado);
  }
}

TEST(JsonTest, MalformedTextThrowsSpanishMessage) {
  const char* malos[] = {
      "",         "   ",   "{",          R"({"a":1,})", "[1 2]",     "nul", R"({"a":1} x)",
      R"({"a"})", "[1,]",  "\"\xff\"",  "{'a':1}",     "// nota\n{}",
  };
  for (const char* t : malos) {
    SCOPED_TRACE(t);
    try {
      TextoAJson(t);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("JSON inválido: ", 0), 0u) << e.Message();
      EXPECT_NO_THROW(JsonATexto(ordered_json(e.Message())));  // the message itself is valid UTF-8
      std::string error;
      EXPECT_FALSE(IntentarTextoAJson(t, &error).has_value());
      EXPECT_EQ(error, e.Message());
    }
  }
  auto bien = IntentarTextoAJson(R"({"a":[1]})");
  ASSERT_TRUE(bien.has_value());
  EXPECT_EQ((*bien)["a"][0], 1);
  // Comments only when asked for.
  EXPECT_EQ(TextoAJson("// nota\n{\"a\":1 /* uno */}", true).dump(), R"({"a":1})");
}

// A raw NUL byte ends the parser's input early: what follows it must not be
// ignored. Escaped in a string it is an ordinary character.
TEST(JsonTest, RawNulByteRefused) {
  using namespace std::string_literals;
  const std::string malos[] = {
      "{\"a\":1}\0{{{ not json"s, "{\"a\":1}\0"s, "[1,\0 2]"s, "\0"s, "\"a\0b\""s,
  };
  for (const std::string& t : malos) {
    SCOPED_TRACE(testing::PrintToString(t));
    std::string error;
    EXPECT_FALSE(IntentarTextoAJson(t, &error).has_value());
    EXPECT_EQ(error.rfind("JSON inválido: ", 0), 0u) << error;
    EXPECT_THROW(TextoAJson(t, true), Exception);
  }
  EXPECT_EQ(TextoAJson(R"({"a":"x\u0000y"})")["a"].get<std::string>(), "x\0y"s);
}

// Nesting is bounded when read, so writing a value back can never overflow
// the stack; dropped repeated members count too.
TEST(JsonTest, NestingDepthLimited) {
  const auto anidado = [](int niveles, const std::string& abre, const std::string& cierra) {
    std::string t;
    for (int i = 0; i < niveles; ++i) t += abre;
    t += "1";
    for (int i = 0; i < niveles; ++i) t += cierra;
    return t;
  };
  const std::string profundos[] = {
      anidado(100000, "[", "]"),
      anidado(100000, "{\"a\":", "}"),
      "{\"a\":1,\"a\":" + anidado(100000, "[", "]") + "}",
      anidado(100000, "[", ""),  // never closed
  };
  for (const std::string& t : profundos) {
    std::string error;
    EXPECT_FALSE(IntentarTextoAJson(t, &error).has_value());
    EXPECT_NE(error.find("niveles de anidamiento"), std::string::npos) << error;
  }
  // Deep but within the bound: read and written back whole.
  const std::string hondo = anidado(500, "[", "]");
  EXPECT_EQ(JsonATexto(TextoAJson(hondo)), hondo);
  EXPECT_EQ(JsonATexto(TextoAJson(hondo), FormatoNumerosJson::TodosCuatroDecimales),
            std::string(500, '[') + "1.0000" + std::string(500, ']'));
}

// Every text from outside goes through TextoAJson, with its depth limit:
// nlohmann's own parsers (parse, the binary formats, the _json literal) build
// a value of any depth, which the value's copy, dump() and the writers then
// walk recursively until the stack overflows. No source file of the program
// may call them; the reader itself uses the SAX parser.
TEST(JsonTest, NingunaLecturaCrudaEnElPrograma) {
  const std::regex cruda(R"((json\w*\s*::\s*(parse|from_(cbor|msgpack|ubjson|bjdata|bson))\s*\()|"_json\b)");
  std::vector<std::string> halladas;
  size_t archivos = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(KESTROVA_SOURCE_DIR)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    ++archivos;
    std::ifstream f(e.path());
    int n = 0;
    for (std::string linea; std::getline(f, linea);) {
      ++n;
      if (linea.find("json") != std::string::npos && std::regex_search(linea, cruda)) halladas.push_back(e.path().string() + ":" + std::to_string(n) + ": " + linea);
    }
  }
  EXPECT_GT(archivos, 100u) << KESTROVA_SOURCE_DIR;
  EXPECT_TRUE(halladas.empty()) << testing::PrintToString(halladas);
  // The pattern finds the forms it forbids, and not the SAX reader's.
  for (const char* l : {"j = nlohmann::json::parse(t);", "auto j = ordered_json::parse (t, nullptr, false);",
                        "json::from_cbor(b)", "auto j = R\"({})\"_json;"})
    EXPECT_TRUE(std::regex_search(l, cruda)) << l;
  for (const char* l : {"ordered_json::sax_parse(texto, &lector)", "catch (const nlohmann::json::parse_error& e)"})
    EXPECT_FALSE(std::regex_search(l, cruda)) << l;
}

TEST(JsonTest, NormalWriterIsDump) {
  const auto v = TextoAJson(
      R"({"id":"5f0e","n":-42,"u":18446744073709551615,"r":12.5,"e":1e-7,"t":true,"f":false,"x":null,)"
      R"("s":"comillas \" barra \\ control \u0001 tab \t ñ €","l":[1,2.0,{"z":[]}],"o":{}})");
  EXPECT_EQ(JsonATexto(v), v.dump());
  // UTF-8 is kept byte for byte, not escaped.
  EXPECT_EQ(JsonATexto(ordered_json("año €")), "\"año €\"");
}

TEST(JsonTest, FourDecimalsWriter) {
  struct Caso {
    ordered_json valor;
    const char* reales;  // RealesCuatroDecimales
    const char* todos;   // TodosCuatroDecimales
  } casos[] = {
      {7.0, "7.0000", "7.0000"},
      {7, "7", "7.0000"},
      {-3, "-3", "-3.0000"},
      {-1.5, "-1.5000", "-1.5000"},
      {0.00004, "0.0000", "0.0000"},
      {-0.00004, "0.0000", "0.0000"},  // no negative zero
      {-0.0, "0.0000", "0.0000"},
      {0.00005, "0.0001", "0.0001"},  // the double is a hair above the half
      {1e20, "100000000000000000000.0000", "100000000000000000000.0000"},
      {std::numeric_limits<double>::quiet_NaN(), "null", "null"},
      {std::numeric_limits<uint64_t>::max(), "18446744073709551615", "18446744073709551615.0000"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808", "-9223372036854775808.0000"},
      {"7", "\"7\"", "\"7\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor.dump());
    EXPECT_EQ(JsonATexto(c.valor, FormatoNumerosJson::RealesCuatroDecimales), c.reales);
    EXPECT_EQ(JsonATexto(c.valor, FormatoNumerosJson::TodosCuatroDecimales), c.todos);
  }

  const auto fila = TextoAJson(R"({"idpv":3,"a":[1,2.5,{"b":-0.25}],"s":"x","n":null,"ok":true})");
  EXPECT_EQ(JsonATexto(fila, FormatoNumerosJson::RealesCuatroDecimales),
            R"({"idpv":3,"a":[1,2.5000,{"b":-0.2500}],"s":"x","n":null,"ok":true})");
  const std::string todos = JsonATexto(fila, FormatoNumerosJson::TodosCuatroDecimales);
  EXPECT_EQ(todos, R"({"idpv":3.0000,"a":[1.0000,2.5000,{"b":-0.2500}],"s":"x","n":null,"ok":true})");
  // What it writes reads back as floats and writes again the same.
  const auto releido = TextoAJson(todos);
  EXPECT_TRUE(releido["idpv"].is_number_float());
  EXPECT_EQ(releido["idpv"].get<double>(), 3.0);
  EXPECT_EQ(JsonATexto(releido, FormatoNumerosJson::RealesCuatroDecimales), todos);
}

TEST(JsonTest, AmountsWrittenWithFourDecimals) {
  struct Caso {
    int64_t raw;
    const char* texto;
  } casos[] = {
      {125000, "12.5000"},
      {0, "0.0000"},
      {-1, "-0.0001"},
      {123456789, "12345.6789"},
      // the largest magnitudes whose double still holds four exact decimals
      {5497558138879999, "549755813887.9999"},
      {-5497558138879999, "-549755813887.9999"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    ordered_json fila = ordered_json::object();
    fila["rtotal"] = JsonImporte(Currency::FromRaw(c.raw));
    EXPECT_EQ(JsonATexto(fila, FormatoNumerosJson::RealesCuatroDecimales), std::string("{\"rtotal\":") + c.texto + "}");
    const double leido = TextoAJson(c.texto).get<double>();
    EXPECT_EQ(Currency::FromDouble(leido).Raw(), c.raw);
  }
}

TEST(JsonTest, WriterRejectsInvalidUtf8) {
  const ordered_json malo = std::string("caf\xe9");  // Latin-1, not UTF-8
  for (auto f : {FormatoNumerosJson::Normal, FormatoNumerosJson::TodosCuatroDecimales})
    EXPECT_THROW(JsonATexto(ordered_json{{"s", malo}}, f), Exception);
}

}  // namespace
