#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <vector>

#include "core/globales.h"
#include "data/uExportar.h"
#include "data/uLeerPlanilla.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "support/TestUtil.h"

namespace {

std::string Ruta(const std::string& nombre) { return CarpetaDePrueba() + "/" + nombre; }

// A zip archive with the given parts, as a spreadsheet program would leave it.
void Zip(const std::string& archivo, const std::vector<std::pair<std::string, std::string>>& partes) {
  int e = 0;
  zip_t* z = zip_open(archivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
  ASSERT_NE(z, nullptr);
  for (const auto& [nombre, datos] : partes) {
    zip_source_t* s = zip_source_buffer(z, datos.data(), datos.size(), 0);
    ASSERT_GE(zip_file_add(z, nombre.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

std::string Error(const std::string& archivo, int64_t maximo = kMaximoParteZip) {
  try {
    LeerPlanilla(archivo, 101, 100001, maximo);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// The landed writer's workbooks read back cell by cell in both formats:
// texts (accents kept), numbers, flags and empty cells.
TEST(LeerPlanilla, LeeLoQueEscribeLaExportacionEnAmbosFormatos) {
  TkbmMemTable t;
  t.AddFieldDef("Codigo", TFieldType::ftString, 20);
  t.AddFieldDef("Stock_Físico", TFieldType::ftFloat);
  t.AddFieldDef("Activo", TFieldType::ftBoolean);
  t.Open();
  t.AppendRecord({TValor::Texto("001"), TValor::Real(2.5), TValor::Logico(true)});
  t.AppendRecord({TValor::Texto("Año"), TValor(), TValor::Logico(false)});
  for (const char* ext : {".xlsx", ".ods"}) {
    const std::string archivo = Ruta(std::string("hoja") + ext);
    ExportarDatasetAPlanilla(t, archivo, {"Codigo", "Stock_Físico", "Activo"});
    const THojaPlanilla h = LeerPlanilla(archivo, 101, 100001);
    ASSERT_EQ(h.size(), 3u) << ext;
    EXPECT_EQ(h[0][1].ComoTexto(), "Stock_Físico") << ext;
    EXPECT_EQ(h[1][0].clase, TCeldaPlanilla::Clase::Texto) << ext;
    EXPECT_EQ(h[1][0].ComoTexto(), "001") << ext;
    EXPECT_EQ(h[1][1].clase, TCeldaPlanilla::Clase::Numero) << ext;
    EXPECT_DOUBLE_EQ(h[1][1].numero, 2.5) << ext;
    EXPECT_EQ(h[1][2].clase, TCeldaPlanilla::Clase::Logico) << ext;
    EXPECT_TRUE(h[1][2].logico) << ext;
    EXPECT_EQ(h[2][0].ComoTexto(), "Año") << ext;
    EXPECT_TRUE(h[2].size() < 2 || h[2][1].clase == TCeldaPlanilla::Clase::Vacia) << ext;
  }
}

// Hand-made parts: inline and rich shared strings, cells without a
// reference, skipped rows, repeated ODS cells and rows, and the bounds.
TEST(LeerPlanilla, PartesEscritasAManoYLimites) {
  const std::string libro =
      R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
      R"(<sheet name="Uno" sheetId="1" r:id="rId7"/></sheets></workbook>)";
  const std::string rels =
      R"(<Relationships><Relationship Id="rId7" Target="worksheets/primera.xml"/></Relationships>)";
  const std::string cadenas = R"(<sst><si><r><t>co</t></r><r><t>digo</t></r><rPh><t>x</t></rPh></si></sst>)";
  const std::string hoja =
      R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c t="inlineStr"><is><t>n</t></is></c></row>)"
      R"(<row r="4"><c r="C4" t="b"><v>1</v></c><c r="D4"><v>7</v></c><c r="E4"><v>100000</v></c>)"
      R"(<c r="F4"><v>0.125</v></c></row></sheetData></worksheet>)";
  const std::string x = Ruta("mano.xlsx");
  Zip(x, {{"xl/workbook.xml", libro}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/sharedStrings.xml", cadenas},
          {"xl/worksheets/primera.xml", hoja}});
  THojaPlanilla h = LeerPlanilla(x, 101, 100001);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0][0].ComoTexto(), "codigo");
  EXPECT_EQ(h[0][1].ComoTexto(), "n");
  EXPECT_TRUE(h[3][2].logico);
  EXPECT_EQ(h[3][3].ComoTexto(), "7");
  // A whole number is plain digits (a product code), never "1e+05".
  EXPECT_EQ(h[3][4].ComoTexto(), "100000");
  EXPECT_EQ(h[3][5].ComoTexto(), "0.125");
  // Columns and rows beyond the bounds are not kept.
  h = LeerPlanilla(x, 3, 2);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].size(), 2u);

  const std::string contenido =
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
      R"(<table:table><table:table-row table:number-rows-repeated="2"><table:table-cell )"
      R"(table:number-columns-repeated="2" office:value-type="string"><text:p>a<text:s text:c="2"/>b</text:p>)"
      R"(</table:table-cell></table:table-row><table:table-row><table:table-cell/><table:table-cell )"
      R"(office:value-type="float" office:value="3.25"><text:p>3,25</text:p></table:table-cell></table:table-row>)"
      R"(</table:table><table:table><table:table-row><table:table-cell office:value-type="string"><text:p>otra)"
      R"(</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>)"
      R"(</office:document-content>)";
  const std::string o = Ruta("mano.ods");
  Zip(o, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", contenido}});
  h = LeerPlanilla(o, 101, 100001);
  ASSERT_EQ(h.size(), 3u);  // the first sheet only
  EXPECT_EQ(h[0][0].ComoTexto(), "a  b");
  EXPECT_EQ(h[0][1].ComoTexto(), "a  b");
  // The row stored once for two identical neighbours holds its cells in both.
  ASSERT_GE(h[1].size(), 2u);
  EXPECT_EQ(h[1][0].ComoTexto(), "a  b");
  EXPECT_EQ(h[1][1].ComoTexto(), "a  b");
  EXPECT_EQ(h[2][1].numero, 3.25);
}

TEST(LeerPlanilla, RechazaLoQueNoPuedeLeerConSuMotivo) {
  const std::string xls = Ruta("viejo.xls");
  EscribirArchivo(xls, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const std::string danado = Ruta("roto.xlsx");
  EscribirArchivo(danado, std::string("PK\x03\x04", 4) + std::string(300, 'x'));
  const std::string texto = Ruta("texto.ods");
  EscribirArchivo(texto, "Codigo;Stock_Fisico\n1;2\n");
  const std::string xmlRoto = Ruta("xml.xlsx");
  Zip(xmlRoto, {{"xl/workbook.xml", "<workbook><sheets><sheet r:id='x'"}});
  const std::string grande = Ruta("grande.ods");
  Zip(grande, {{"content.xml", std::string(2 * 1024 * 1024, ' ')}});
  const std::string otroZip = Ruta("otro.xlsx");
  Zip(otroZip, {{"leame.txt", "hola"}});
  struct Caso {
    std::string archivo, empieza;
    int64_t maximo;
  };
  const Caso casos[] = {
      {xls, "el formato .xls no se puede leer; guarde la planilla como .xlsx u .ods", kMaximoParteZip},
      {danado, "archivo dañado: ", kMaximoParteZip},
      {texto, "archivo dañado: ", kMaximoParteZip},
      {xmlRoto, "archivo dañado: xl/workbook.xml", kMaximoParteZip},
      {grande, "la planilla es demasiado grande", 1024 * 1024},
      {otroZip, "el archivo no es una planilla .xlsx ni .ods", kMaximoParteZip},
      {Ruta("no-existe.xlsx"), "no se puede abrir el archivo ", kMaximoParteZip},
  };
  for (const Caso& c : casos) EXPECT_EQ(Error(c.archivo, c.maximo).rfind(c.empieza, 0), 0u) << c.archivo << ": " << Error(c.archivo, c.maximo);
}

}  // namespace
