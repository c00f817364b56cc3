/*
 * Checks LeerPlanilla on workbooks that the tests build for themselves: some exported from a
 * memory table, some zipped from hand-written XML, and some that must be refused. A refusal
 * arrives as an Exception, which the Error helper turns into its text so that a table of cases can
 * compare it. The last test plays two roles: the parent builds small archives with huge contents
 * and starts this same program once for each, while the child, told by an environment variable,
 * reads one archive and prints its result. The parent then parses that output, so the labels
 * printed and the labels searched for must stay the same.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/globales.h"
#include "data/uExportar.h"
#include "data/uLeerPlanilla.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "support/TestUtil.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child
// inherits the variables set just before the launch.
extern char** environ;

namespace {

std::string Ruta(const std::string& nombre) { return CarpetaDePrueba() + "/" + nombre; }

// A zip archive with the given parts, as a spreadsheet program would leave it.
void Zip(const std::string& archivo, const std::vector<std::pair<std::string, std::string>>& partes) {
  int e = 0;
  // ZIP_TRUNCATE drops whatever an existing archive of that name held, so the parts given are the
  // whole content.
  zip_t* z = zip_open(archivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
  ASSERT_NE(z, nullptr);
  for (const auto& [nombre, datos] : partes) {
    // The last argument, 0, leaves the bytes with the caller: libzip keeps a pointer to them and
    // reads them in zip_close. The strings in partes must therefore live until this function ends,
    // as a temporary list in the call does.
    zip_source_t* s = zip_source_buffer(z, datos.data(), datos.size(), 0);
    ASSERT_GE(zip_file_add(z, nombre.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Gives the message of the Exception, or an empty text when the reading succeeds, so a file
// wrongly accepted matches no expected message. An exception of another type goes through and
// fails the test.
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
  // The text "001" would lose its zeros if it were read back as a number, so the checks below look
  // at the cell's kind as well as its text.
  t.AppendRecord({TValor::Texto("001"), TValor::Real(2.5), TValor::Logico(true)});
  t.AppendRecord({TValor::Texto("Año"), TValor(), TValor::Logico(false)});
  for (const char* ext : {".xlsx", ".ods"}) {
    const std::string archivo = Ruta(std::string("hoja") + ext);
    ExportarDatasetAPlanilla(t, archivo, {"Codigo", "Stock_Físico", "Activo"});
    const THojaPlanilla h = LeerPlanilla(archivo, 101, 100001);
    // One heading row and two records. The check stops the test here because the lines below index
    // into these rows.
    ASSERT_EQ(h.size(), 3u) << ext;
    EXPECT_EQ(h[0][1].ComoTexto(), "Stock_Físico") << ext;
    EXPECT_EQ(h[1][0].clase, TCeldaPlanilla::Clase::Texto) << ext;
    EXPECT_EQ(h[1][0].ComoTexto(), "001") << ext;
    EXPECT_EQ(h[1][1].clase, TCeldaPlanilla::Clase::Numero) << ext;
    EXPECT_DOUBLE_EQ(h[1][1].numero, 2.5) << ext;
    EXPECT_EQ(h[1][2].clase, TCeldaPlanilla::Clase::Logico) << ext;
    EXPECT_TRUE(h[1][2].logico) << ext;
    EXPECT_EQ(h[2][0].ComoTexto(), "Año") << ext;
    // An empty cell may be missing from the end of the row or present as Vacia. The size is tested
    // first so that the index stays within the row.
    EXPECT_TRUE(h[2].size() < 2 || h[2][1].clase == TCeldaPlanilla::Clase::Vacia) << ext;
  }
}

// Hand-made parts: inline and rich shared strings, cells without a
// reference, skipped rows, repeated ODS cells and rows, and the bounds.
TEST(LeerPlanilla, PartesEscritasAManoYLimites) {
  const std::string libro =
      R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
      R"(<sheet name="Uno" sheetId="1" r:id="rId7"/></sheets></workbook>)";
  // The sheet is reached from its r:id, rId7, through this list to a target relative to xl/. The
  // part has an unusual name, so the link has to be followed to find it.
  const std::string rels =
      R"(<Relationships><Relationship Id="rId7" Target="worksheets/primera.xml"/></Relationships>)";
  // The two runs join into "codigo". The text inside rPh is a reading aid, not content, and must
  // not add its "x".
  const std::string cadenas = R"(<sst><si><r><t>co</t></r><r><t>digo</t></r><rPh><t>x</t></rPh></si></sst>)";
  // The second cell has no reference and takes the column after A1. The next row is number 4, so
  // rows 2 and 3 must still take up places: C4 is found at h[3][2].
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
  // Row 4 lies past the bounds and is dropped, and no empty row is made up in its place, so just
  // the first row is left with its two cells.
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].size(), 2u);

  // Two repeated rows and one plain row make three. The text:s element stands for two spaces,
  // which turns the text into "a", two spaces and "b".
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
  // The number comes from office:value, with its point, and not from the displayed "3,25".
  EXPECT_EQ(h[2][1].numero, 3.25);
}

TEST(LeerPlanilla, RechazaLoQueNoPuedeLeerConSuMotivo) {
  const std::string xls = Ruta("viejo.xls");
  EscribirArchivo(xls, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const std::string danado = Ruta("roto.xlsx");
  // It begins like a zip entry, but the directory at the end, by which a zip is opened, is absent.
  EscribirArchivo(danado, std::string("PK\x03\x04", 4) + std::string(300, 'x'));
  const std::string texto = Ruta("texto.ods");
  EscribirArchivo(texto, "Codigo;Stock_Fisico\n1;2\n");
  const std::string xmlRoto = Ruta("xml.xlsx");
  // The XML stops in the middle of a tag. The zip itself opens, so the message can name the part
  // at fault.
  Zip(xmlRoto, {{"xl/workbook.xml", "<workbook><sheets><sheet r:id='x'"}});
  const std::string grande = Ruta("grande.ods");
  // Two MiB of blanks, read below with a maximum of 1 MiB. The limit is on the inflated part,
  // since blanks take very little room in the file.
  Zip(grande, {{"content.xml", std::string(2 * 1024 * 1024, ' ')}});
  const std::string otroZip = Ruta("otro.xlsx");
  Zip(otroZip, {{"leame.txt", "hola"}});
  // Row and column numbers no sheet holds (their arithmetic would overflow).
  const std::string libro = R"(<workbook xmlns:r="r"><sheets><sheet r:id="rId1"/></sheets></workbook>)";
  // These workbooks carry no relationships part, so the sheet is found under the name sheet1.xml,
  // which the expected messages repeat.
  const auto xlsx = [&](const std::string& nombre, const std::string& filas) {
    Zip(Ruta(nombre), {{"xl/workbook.xml", libro},
                       {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + filas + "</sheetData></worksheet>"}});
    return Ruta(nombre);
  };
  // This is the lowest 64-bit integer. Taking 1 from it to get an index counted from zero would
  // overflow, so the range has to be checked first.
  const std::string filaMinima = xlsx("fila.xlsx", R"(<row r="-9223372036854775808"><c><v>1</v></c></row>)");
  // Here the row has no number of its own and the bad one sits in the cell's reference, a second
  // way to the same message.
  const std::string celdaMinima = xlsx("celda.xlsx", R"(<row><c r="A-9223372036854775808"><v>1</v></c></row>)");
  const auto ods = [&](const std::string& nombre, const std::string& filas) {
    Zip(Ruta(nombre), {{"content.xml", R"(<office:document-content )"
                                       R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                                       R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0">)"
                                       R"(<office:body><office:spreadsheet><table:table>)" +
                                           filas + "</table:table></office:spreadsheet></office:body>"
                                                   "</office:document-content>"}});
    return Ruta(nombre);
  };
  const std::string celda = R"(<table:table-cell office:value-type="float" office:value="1"/>)";
  // The repeat is the highest 64-bit integer, and two more cells follow, so adding the next column
  // to the count would overflow.
  const std::string columnasMaximas =
      ods("columnas.ods", R"(<table:table-row><table:table-cell table:number-columns-repeated="9223372036854775807" )"
                          R"(office:value-type="float" office:value="1"/>)" + celda + celda + "</table:table-row>");
  // The first row is an ordinary one, so the position is already 1 when the highest repeat is
  // added to it.
  const std::string filasMaximas =
      ods("filas.ods", "<table:table-row>" + celda + R"(</table:table-row><table:table-row )"
                       R"(table:number-rows-repeated="9223372036854775807">)" + celda + "</table:table-row>");
  struct Caso {
    // Holds the start of the expected message and not the whole, because some messages go on with
    // a detail such as the path.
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
      {filaMinima, "archivo dañado: xl/worksheets/sheet1.xml: número de fila fuera de rango", kMaximoParteZip},
      {celdaMinima, "archivo dañado: xl/worksheets/sheet1.xml: número de fila fuera de rango", kMaximoParteZip},
      {columnasMaximas, "archivo dañado: content.xml: repetición fuera de rango", kMaximoParteZip},
      {filasMaximas, "archivo dañado: content.xml: repetición fuera de rango", kMaximoParteZip},
  };
  // Calling rfind with position 0 tests whether the message starts with the expected text. The
  // part after << is evaluated on failure alone, so a passing case reads its file once.
  for (const Caso& c : casos) EXPECT_EQ(Error(c.archivo, c.maximo).rfind(c.empieza, 0), 0u) << c.archivo << ": " << Error(c.archivo, c.maximo);
}

// A zip part of `tamano` bytes: `cabeza`, then `relleno` repeated, then
// `cola`, produced as libzip asks for it (never held whole).
struct ParteGenerada {
  std::string cabeza;
  char relleno;
  std::string cola;
  // tamano is the length of the whole part, with head and tail included. dado counts the bytes
  // already delivered and runs from 0 to tamano.
  int64_t tamano = 0, dado = 0;
};

// Callback for zip_source_function: libzip passes the ParteGenerada back as estado and asks for
// one operation at a time. The object must outlive zip_close, which is when the bytes are
// requested.
zip_int64_t GenerarParte(void* estado, void* datos, zip_uint64_t largo, zip_source_cmd_t orden) {
  auto& p = *static_cast<ParteGenerada*>(estado);
  switch (orden) {
    // Going back to 0 lets the part be read again from its start if libzip opens it more than
    // once.
    case ZIP_SOURCE_OPEN: p.dado = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Never more than what is left. Once dado reaches tamano this gives 0, which libzip takes as
      // the end of the data.
      const int64_t n = std::min<int64_t>(static_cast<int64_t>(largo), p.tamano - p.dado);
      auto* d = static_cast<char*>(datos);
      std::memset(d, p.relleno, static_cast<size_t>(n));
      // Copies those bytes of the text that fall in the current window, from dado to dado + n,
      // over the filler. A text split between two reads comes out whole: with a 16-byte window,
      // the 22-byte head gives bytes 0 to 15 first and 16 to 21 next.
      const auto copiar = [&](const std::string& t, int64_t desde) {
        for (int64_t i = 0; i < static_cast<int64_t>(t.size()); ++i)
          if (desde + i >= p.dado && desde + i < p.dado + n) d[desde + i - p.dado] = t[static_cast<size_t>(i)];
      };
      copiar(p.cabeza, 0);
      copiar(p.cola, p.tamano - static_cast<int64_t>(p.cola.size()));
      // Moves on after both copies, since they place their bytes relative to the old position.
      p.dado += n;
      return n;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(datos);
      zip_stat_init(st);
      st->size = static_cast<zip_uint64_t>(p.tamano);
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    // Nothing to release: the state belongs to the caller.
    case ZIP_SOURCE_FREE: return 0;
    // The list ends with -1. No seeking is offered, so libzip takes the part from start to end.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

// A "Vm...:" figure of /proc/self/status, in KiB.
long long KilobytesDeEstado(const std::string& clave) {
  // Returns 0 when the key is absent. The key includes its colon, and atoll skips the blanks after
  // it and stops before the unit.
  const std::string estado = LeerArchivo("/proc/self/status");
  const size_t i = estado.find(clave);
  return i == std::string::npos ? 0 : std::atoll(estado.c_str() + i + clave.size());
}

const char* const kOdsAbre =
    R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
    R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
    "<table:table>";
const char* const kOdsCierra = "</table:table></office:spreadsheet></office:body></office:document-content>";

// Small files that inflate, or copy one text, into gigabytes: each is read
// in a child process (the test program run again for this test alone) that
// reports the refusal and how much its peak resident memory grew while
// reading. The child runs with a small allocator quarantine, so what it
// frees is not counted as held, and is stopped by the sanitizer past 1.5 GB
// should a reading run away.
TEST(LeerPlanilla, BombasSeRechazanSinTomarMemoria) {
  // Child role. It returns before any archive is built, otherwise each child would start children
  // of its own.
  if (const char* archivo = std::getenv("KESTROVA_PLANILLA_PICO")) {
    // The peak is the kernel's high-water mark of this process's resident
    // memory (what getrusage reports), reset to the current size first; the
    // growth is counted from the size before reading.
    EscribirArchivo("/proc/self/clear_refs", "5");
    const long long antes = KilobytesDeEstado("VmRSS:");
    // Stays as it is if the reading succeeds, and then the parent does not find the refusal it
    // looks for.
    std::string mensaje = "(se leyó)";
    try {
      LeerPlanilla(archivo, 101, 100001);
    } catch (const Exception& e) {
      mensaje = e.what();
    }
    const long long pico = KilobytesDeEstado("VmHWM:");
    // The kernel's figures are in KiB, so the growth is multiplied by 1024 to print bytes.
    std::printf("MENSAJE %s\nPICO %lld\n", mensaje.c_str(), (pico - antes) * 1024);
    return;
  }
  const std::string xlsxLibro = R"(<workbook xmlns:r="r"><sheets><sheet r:id="rId1"/></sheets></workbook>)";
  // One 20 MB shared string used by 1,000 cells.
  const std::string compartida = Ruta("compartida.xlsx");
  {
    // Each row has one cell pointing to shared string 0. A copy for each cell would come to 1,000
    // times 20,971,520 bytes, about 21 GB.
    std::string hoja = "<worksheet><sheetData>";
    for (int i = 1; i <= 1000; ++i)
      hoja += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) + "\" t=\"s\"><v>0</v></c></row>";
    Zip(compartida, {{"xl/workbook.xml", xlsxLibro},
                     {"xl/sharedStrings.xml", "<sst><si><t>" + std::string(20 << 20, 'a') + "</t></si></sst>"},
                     {"xl/worksheets/sheet1.xml", hoja + "</sheetData></worksheet>"}});
  }
  // One 1 MB .ods cell repeated over 101 columns and 100,001 rows.
  const std::string repetida = Ruta("repetida.ods");
  // The repeats equal the bounds given to LeerPlanilla, so cutting at the bounds saves nothing:
  // 101 by 100,001 is 10,100,101 cells of 1 MiB each.
  Zip(repetida, {{"content.xml", std::string(kOdsAbre) +
                                     R"(<table:table-row table:number-rows-repeated="100001"><table:table-cell )"
                                     R"(table:number-columns-repeated="101" office:value-type="string"><text:p>)" +
                                     std::string(1 << 20, 'b') + "</text:p></table:table-cell></table:table-row>" +
                                     kOdsCierra}});
  // A one-letter cell repeated into ten million cells.
  const std::string celdas = Ruta("celdas.ods");
  // The text is negligible here. What has to be limited is the cost of holding 10,100,101 cells.
  Zip(celdas, {{"content.xml", std::string(kOdsAbre) +
                                   R"(<table:table-row table:number-rows-repeated="100001"><table:table-cell )"
                                   R"(table:number-columns-repeated="101" office:value-type="string"><text:p>x)"
                                   "</text:p></table:table-cell></table:table-row>" + kOdsCierra}});
  // A cell of spaces written as <text:s text:c="1024"/>, 50 times the bytes it takes.
  std::string espaciosXml = std::string(kOdsAbre) + R"(<table:table-row><table:table-cell office:value-type="string">)"
                                                     "<text:p>";
  // 400,000 elements of 23 bytes are 9,200,000 bytes of XML but 409,600,000 spaces, all in one
  // cell, so counting cells or XML bytes would not show the size.
  for (int i = 0; i < 400000; ++i) espaciosXml += R"(<text:s text:c="1024"/>)";
  const std::string espacios = Ruta("espacios.ods");
  Zip(espacios, {{"content.xml", espaciosXml + "</text:p></table:table-cell></table:table-row>" + kOdsCierra}});
  // A zip bomb: a sheet part of 1 GiB of blanks.
  const std::string bomba = Ruta("bomba.xlsx");
  {
    ParteGenerada p{"<worksheet><sheetData>", ' ', "</sheetData></worksheet>", 1LL << 30};
    int e = 0;
    zip_t* z = zip_open(bomba.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_NE(z, nullptr);
    ASSERT_GE(zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, xlsxLibro.data(), xlsxLibro.size(), 0), 0), 0);
    const zip_int64_t i = zip_file_add(z, "xl/worksheets/sheet1.xml", zip_source_function(z, GenerarParte, &p), 0);
    ASSERT_GE(i, 0);
    ASSERT_EQ(zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9), 0);
    // The gigabyte is generated and compressed during this call, so p has to be in scope here.
    ASSERT_EQ(zip_close(z), 0);
  }
  struct Caso {
    std::string archivo;
    // Upper bound for the archive on disk, which shows that the input really is small before its
    // memory use is measured.
    int64_t bytesMaximos;
  };
  for (const Caso& c : {Caso{compartida, 40 << 10}, Caso{repetida, 4 << 10}, Caso{celdas, 1024},
                        Caso{espacios, 40 << 10}, Caso{bomba, 2 << 20}}) {
    std::FILE* f = std::fopen(c.archivo.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);
    EXPECT_LT(std::ftell(f), c.bytesMaximos) << c.archivo << " is a small file";
    std::fclose(f);

    const std::string salida = Ruta("pico.txt");
    // Tells the child which role to play and which archive to read. It is removed after the launch
    // so that the parent does not take the child's role itself.
    setenv("KESTROVA_PLANILLA_PICO", c.archivo.c_str(), 1);
    setenv("ASAN_OPTIONS", "quarantine_size_mb=8:hard_rss_limit_mb=1536", 1);
    // Must match the suite and name of this test. If the test is renamed without this text, the
    // child runs nothing and prints no result.
    const std::string filtro = "--gtest_filter=LeerPlanilla.BombasSeRechazanSinTomarMemoria";
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe"), const_cast<char*>(filtro.c_str()), nullptr};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // Standard output must be opened on the file before standard error is duplicated from it. With
    // both in one file, a sanitizer report appears in the failure message. O_TRUNC clears the
    // previous child's output.
    posix_spawn_file_actions_addopen(&acciones, 1, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    pid_t pid = 0;
    const int lanzado = posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    unsetenv("KESTROVA_PLANILLA_PICO");
    unsetenv("ASAN_OPTIONS");
    // Checked after the clean-up above, so a failed launch does not leave the variables set for
    // later tests.
    ASSERT_EQ(lanzado, 0);
    int estado = 0;
    // Waiting comes before reading the file, so the output is complete by then.
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    const std::string texto = LeerArchivo(salida);
    // A child that was killed or exited with an error has no usable figures, so the failure is
    // recorded and the next archive is still tried.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
      ADD_FAILURE() << c.archivo << ": the child failed: " << texto.substr(0, 3000);
      continue;
    }
    EXPECT_NE(texto.find("MENSAJE la planilla es demasiado grande\n"), std::string::npos) << c.archivo << ": " << texto;
    const size_t i = texto.find("PICO ");
    ASSERT_NE(i, std::string::npos) << texto;
    // The 5 skips "PICO " to reach the digits. The limit is 300 MiB, or 314,572,800 bytes, far
    // below what any of these archives would take if expanded in full.
    EXPECT_LT(std::atoll(texto.c_str() + i + 5), 300LL << 20) << c.archivo << ": peak resident growth in bytes";
  }
}

}  // namespace
