// The page examination and the flat row reader against the program's JSON
// reader: whatever the examination takes, the reader takes too, and each row
// read flat holds what the reader's document holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/uFilaJsonPlana.h"
#include "platform/Json.h"

namespace {

using nlohmann::ordered_json;

TMiembrosBuscados Buscados() {
  TMiembrosBuscados b;
  for (const char* n : {"id", "snombre", "rpreciou", "sfamilia", "insertedon", "x"}) b.Agregar(n);
  return b;
}

void EsperarIguales(const TFilaPlana& leida, const TFilaPlana& esperada, const std::string& contexto) {
  ASSERT_EQ(leida.EsObjeto, esperada.EsObjeto) << contexto;
  ASSERT_EQ(leida.Miembros.size(), esperada.Miembros.size()) << contexto;
  for (size_t s = 0; s < leida.Miembros.size(); ++s) {
    const TMiembroPlano& a = leida.Miembros[s];
    const TMiembroPlano& b = esperada.Miembros[s];
    EXPECT_EQ(static_cast<int>(a.Tipo), static_cast<int>(b.Tipo)) << contexto << " slot " << s;
    if (a.Tipo == TMiembroPlano::TTipo::Numero && b.Tipo == a.Tipo) {
      // The same double, bit for bit (a -0 stays -0).
      EXPECT_EQ(std::signbit(a.Numero), std::signbit(b.Numero)) << contexto << " slot " << s;
      EXPECT_EQ(a.Numero, b.Numero) << contexto << " slot " << s;
    }
    if (a.Tipo == TMiembroPlano::TTipo::Texto && b.Tipo == a.Tipo) {
      EXPECT_EQ(std::string(a.Texto), std::string(b.Texto)) << contexto << " slot " << s;
    }
  }
}

// Every page of the table is examined; a page the examination takes must be
// one the reader takes, and its rows read flat must match the document's.
// The pages the examination leaves to the reader are only those noted.
TEST(FilaJsonPlana, ExamenYLecturaComoElLectorJson) {
  struct Caso {
    std::string texto;
    TExamenPagina examen;
  };
  const Caso casos[] = {
      {"[]", TExamenPagina::Lista},
      {" \r\n\t[ ] \n", TExamenPagina::Lista},
      {R"([{"id":"a","snombre":"N","rpreciou":12.5}])", TExamenPagina::Lista},
      {R"([{"id":"a","id":"b","snombre":null,"snombre":"no","x":{"id":"c"}}])", TExamenPagina::Lista},
      {R"([{"i\u0064":"\u00f1\ud83d\ude00\n\t\"\\\/","sn\u006fmbre":"a\u0000b"}])", TExamenPagina::Lista},
      {R"([{"rpreciou":-0},{"rpreciou":-0.0},{"rpreciou":0e5},{"rpreciou":1E+2},{"rpreciou":-9223372036854775808}])",
       TExamenPagina::Lista},
      {R"([{"rpreciou":18446744073709551615},{"rpreciou":18446744073709551616},{"rpreciou":123456789012345678901234}])",
       TExamenPagina::Lista},
      {R"([{"rpreciou":0.1},{"rpreciou":2.2250738585072014e-308},{"rpreciou":1.7976931348623157e308}])",
       TExamenPagina::Lista},
      {R"([1, "texto", null, true, false, [1, [2, {"id": "d"}]], {}])", TExamenPagina::Lista},
      {"[{\"snombre\":\"Ñandú café €\xF0\x9F\x98\x80\"}]", TExamenPagina::Lista},
      {R"([{"id" : "e" , "x" : [ ] , "snombre" : { } }  ,  {"id":"f"}])", TExamenPagina::Lista},
      {R"({"id":"a"})", TExamenPagina::NoLista},
      {"12", TExamenPagina::NoLista},
      {"\"[1]\"", TExamenPagina::NoLista},
      // Left to the reader: invalid text, and what it takes that the
      // examination does not (a byte-order mark, a NUL after the value).
      {"", TExamenPagina::Dudosa},
      {"\xEF\xBB\xBF[]", TExamenPagina::Dudosa},
      {std::string("[1]\0", 4), TExamenPagina::Dudosa},
      {"[1,]", TExamenPagina::Dudosa},
      {"[1 2]", TExamenPagina::Dudosa},
      {"[{\"id\":1,}]", TExamenPagina::Dudosa},
      {"[{\"id\" 1}]", TExamenPagina::Dudosa},
      {"[{id:1}]", TExamenPagina::Dudosa},
      {"[01]", TExamenPagina::Dudosa},
      {"[-]", TExamenPagina::Dudosa},
      {"[1.]", TExamenPagina::Dudosa},
      {"[.5]", TExamenPagina::Dudosa},
      {"[1e]", TExamenPagina::Dudosa},
      {"[+1]", TExamenPagina::Dudosa},
      {"[1e400]", TExamenPagina::Dudosa},
      {"[tru]", TExamenPagina::Dudosa},
      {"[nul]", TExamenPagina::Dudosa},
      {"[\"a\tb\"]", TExamenPagina::Dudosa},
      {"[\"\\x\"]", TExamenPagina::Dudosa},
      {"[\"\\u12\"]", TExamenPagina::Dudosa},
      {"[\"\\ud800\"]", TExamenPagina::Dudosa},
      {"[\"\\udc00\"]", TExamenPagina::Dudosa},
      {"[\"\\ud800\\u0041\"]", TExamenPagina::Dudosa},
      {"[\"\xC3\x28\"]", TExamenPagina::Dudosa},
      {"[\"\xC0\xAF\"]", TExamenPagina::Dudosa},
      {"[\"\xED\xA0\x80\"]", TExamenPagina::Dudosa},
      {"[\"\xF4\x90\x80\x80\"]", TExamenPagina::Dudosa},
      {"[\"\xE2\x82\"]", TExamenPagina::Dudosa},
      {"[\"abc", TExamenPagina::Dudosa},
      {"[[1]", TExamenPagina::Dudosa},
      {"[1]]", TExamenPagina::Dudosa},
      {"[1] x", TExamenPagina::Dudosa},
      {std::string(300, '[') + std::string(300, ']'), TExamenPagina::Dudosa},
  };
  const TMiembrosBuscados buscados = Buscados();
  for (const Caso& c : casos) {
    size_t elementos = 99;
    const TExamenPagina examen = ExaminarPaginaJson(c.texto, elementos);
    EXPECT_EQ(static_cast<int>(examen), static_cast<int>(c.examen)) << c.texto;
    if (examen == TExamenPagina::Dudosa) continue;
    std::string error;
    const auto documento = IntentarTextoAJson(c.texto, &error);
    ASSERT_TRUE(documento) << c.texto << ": " << error;
    if (examen == TExamenPagina::NoLista) {
      EXPECT_FALSE(documento->is_array()) << c.texto;
      continue;
    }
    ASSERT_EQ(elementos, documento->size()) << c.texto;
    TLectorPaginaJson lector(c.texto, buscados);
    TFilaPlana leida, esperada;
    std::string_view textoFila;
    for (size_t i = 0; i < elementos; ++i) {
      ASSERT_TRUE(lector.Siguiente(leida, textoFila)) << c.texto << " fila " << i;
      FilaPlanaDesdeJson((*documento)[i], buscados, esperada);
      EsperarIguales(leida, esperada, c.texto + " fila " + std::to_string(i));
      // The row's own text reads back to the same element.
      EXPECT_EQ(TextoAJson(std::string(textoFila)), (*documento)[i]) << c.texto << " fila " << i;
    }
    EXPECT_FALSE(lector.Siguiente(leida, textoFila)) << c.texto;
  }
}

// Many escaped texts in one row: every view stays on its own text while the
// row's buffer grows.
TEST(FilaJsonPlana, TextosConEscapesDeUnaFilaNoSePisan) {
  TMiembrosBuscados buscados;
  std::string fila = "[{";
  for (int i = 0; i < 200; ++i) {
    buscados.Agregar("m" + std::to_string(i));
    fila += (i ? "," : "") + std::string("\"m") + std::to_string(i) + "\":\"v\\u00e9" + std::to_string(i) +
            std::string(static_cast<size_t>(i), 'x') + "\"";
  }
  fila += "}]";
  size_t elementos = 0;
  ASSERT_EQ(static_cast<int>(ExaminarPaginaJson(fila, elementos)), static_cast<int>(TExamenPagina::Lista));
  TLectorPaginaJson lector(fila, buscados);
  TFilaPlana leida;
  std::string_view texto;
  ASSERT_TRUE(lector.Siguiente(leida, texto));
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(std::string(leida[i].Texto), "v\xC3\xA9" + std::to_string(i) + std::string(static_cast<size_t>(i), 'x'));
}

}  // namespace
