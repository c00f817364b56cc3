// The product labels, headless: the raw programs of the built-in kinds
// against golden files, the escaping of product text, the labels across,
// the user ".zpl" kinds of a data folder, the sheet layouts read back from
// the PDF (text and EAN-13 barcodes) and the selection file.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/uEtiquetasProductos.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"
#include "printing/uReporte.h"
#include "support/AplicacionPrueba.h"
#include "support/LocalePrueba.h"
#include "support/PdfPrueba.h"
#include "support/TestUtil.h"

namespace {

// The folder joins the literal after it at compile time, so the macro must itself be a string
// literal.
const std::string kGolden = KESTROVA_TEST_SUPPORT_DIR "/../catalogue/etiquetas/";

// Fills the first price and leaves the other fields at their defaults. With no `ean` the product
// counts as one without a barcode.
TProductoEtiqueta Producto(const std::string& nombre, const std::string& codigo, double precio = 100,
                           const std::string& ean = "") {
  TProductoEtiqueta p;
  p.Nombre = nombre;
  p.Codigo = codigo;
  p.sEAN = ean;
  p.Precios[0] = Currency::FromDouble(precio);
  return p;
}

// The programs of one print of `tipo` (a built-in kind) for the products.
std::vector<std::string> Programas(const std::string& tipo, const std::vector<TProductoEtiqueta>& productos,
                                   int copias = 1, int codigo = 0) {
  // The templates are built for a given number of copies, so they must be armed before one is
  // looked up. The filler hands each finished program to the lambda, which keeps them in printing
  // order.
  TPlantillasEtiquetas plantillas;
  plantillas.ArmarPlantillasZPL(copias);
  const TTipoEtiquetaProducto* t = BuscarTipoEtiqueta(TiposEtiquetaBarras(), tipo);
  EXPECT_NE(t, nullptr) << tipo;
  // An `ASSERT` cannot be used in a function that returns a value, so an unknown kind is reported
  // above and leaves here with no programs, before the null pointer is used.
  if (t == nullptr) return {};
  std::vector<std::string> r;
  TLlenadoEtiquetas l(plantillas.Plantilla(t->Plantilla), t->Ancho, codigo, copias,
                      [&r](const std::string& s) { r.push_back(s); });
  for (const auto& p : productos) l.Agregar(p);
  // Closes a row that is not full. Seven products in three columns make two full programs, and the
  // third, holding one product, depends on this call.
  l.Terminar();
  return r;
}

// Used to tell one occurrence from two, where `find` alone would accept both. The text looked for
// must not be empty.
size_t Cuenta(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + parte.size())) ++n;
  return n;
}

// Pins the number of decimals and the locale, as both shape the printed prices, and keeps a Qt
// application alive for drawing the sheets.
class EtiquetasProductos : public testing::Test {
 protected:
  void SetUp() override { LocalPOS.iCantidadDecimales = 2; }
  void TearDown() override { LocalPOS.iCantidadDecimales = decimales_; }
  LocaleDelPrograma locale_{"en_US.UTF-8"};
  // Read while the fixture is being constructed, before `SetUp` changes the setting, so `TearDown`
  // can put back the earlier value.
  int decimales_ = LocalPOS.iCantidadDecimales;
  AplicacionPrueba<QGuiApplication> app_;
};

TEST_F(EtiquetasProductos, ProgramasCrudosComoSusArchivosDeReferencia) {
  const std::string largo = "ALFAJOR TRIPLE CHOCOLATE NEGRO CON DULCE";  // three lines at 20
  // Each row gives the kind, the products, the copies, the code choice (0 for the product code, 1
  // for the barcode) and the file to match. The seven products of the last row leave its third
  // program partly empty.
  const struct {
    const char* tipo;
    std::vector<TProductoEtiqueta> productos;
    int copias, codigo;
    const char* golden;
  } casos[] = {
      {"Etiqueta 38x20 mm (ZPL)", {Producto("QUESO", "12345")}, 3, 0, "z1-copias3.golden"},
      {"Etiqueta Doble 38x20 mm (ZPL)", {Producto("QUESO", "12345")}, 3, 0, "z5-copias3.golden"},
      {"Etiqueta 38x35 mm (ZPL)", {Producto(largo, "7"), Producto("SAL", "8")}, 1, 0, "z2-lineas.golden"},
      {"Etiqueta 38x20 mm (TSPL)", {Producto("QUESO", "12345")}, 5, 0, "t1.golden"},
      {"Etiqueta Talles 38x20 mm (ZPL)", {Producto("REMERA T.42 AZUL", "55")}, 1, 0, "z7-talle.golden"},
      // "Código de Barras" without one: {CODIGO} stays, {CODIGO128} empty.
      {"Etiqueta Doble 38x20 mm (ZPL)", {Producto("SIN EAN", "9")}, 1, 1, "z5-sin-ean.golden"},
      {"Etiqueta 38x20 mm (ZPL)", {Producto("SIN EAN", "9")}, 1, 1, "z1-sin-ean.golden"},
      {"Etiqueta 29x20 mm (ZPL)",
       {Producto("A", "1", 1), Producto("B", "2", 2), Producto("C", "3", 3), Producto("D", "4", 4),
        Producto("E", "5", 5), Producto("F", "6", 6), Producto("G", "7", 7)},
       2, 0, "z13-siete.golden"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.golden);
    std::string todo;
    // The mark after each program makes the split part of the comparison: the same text cut into
    // fewer or more programs no longer matches.
    for (const std::string& p : Programas(c.tipo, c.productos, c.copias, c.codigo)) todo += p + "\n<fin>\n";
    const std::string golden = LeerArchivo(kGolden + c.golden);
    // Stops on an empty reference, so a kind that yields no program cannot pass by matching
    // nothing.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(todo, golden);
  }
}

TEST_F(EtiquetasProductos, CodigoCopiasLineasYTalle) {
  // Code 128 packs digits in pairs. "12345" goes as 12 and 34, then >6 changes to the subset with
  // single characters for the 5 left over, giving 1234>65.
  EXPECT_EQ(TextoCodigo128("12345", TLenguajeImpresora::ZPL), "1234>65");
  EXPECT_EQ(TextoCodigo128("", TLenguajeImpresora::ZPL), "");
  const auto z1 = Programas("Etiqueta 38x20 mm (ZPL)", {Producto("QUESO", "12345")}, 3);
  ASSERT_EQ(z1.size(), 1u);
  EXPECT_NE(z1[0].find("\n^PQ3\n"), std::string::npos);
  const auto z5 = Programas("Etiqueta Doble 38x20 mm (ZPL)", {Producto("QUESO", "12345")}, 3);
  ASSERT_EQ(z5.size(), 1u);
  EXPECT_NE(z5[0].find("^PQ3,0,1,Y^XZ"), std::string::npos);
  // The double label prints the same product on both halves, so its code appears twice in one
  // program while the copies stay in ^PQ3.
  EXPECT_EQ(Cuenta(z5[0], "^FD>;1234>65^FS"), 2u);
  const auto sinEan = Programas("Etiqueta Doble 38x20 mm (ZPL)", {Producto("X", "9")}, 1, 1);
  // With the barcode chosen and none present, both halves keep the start sign >; with no data
  // after it.
  EXPECT_EQ(Cuenta(sinEan[0], "^FD>;^FS"), 2u);
  // The single label uses the other placeholder, which is left as written when the product has no
  // barcode.
  EXPECT_NE(Programas("Etiqueta 38x20 mm (ZPL)", {Producto("X", "9")}, 1, 1)[0].find(">:{CODIGO}"),
            std::string::npos);
  // The size is taken out of the product name: "REMERA T.42" gives T.42 as a field of its own.
  EXPECT_NE(Programas("Etiqueta Talles 38x20 mm (ZPL)", {Producto("REMERA T.42", "5")})[0].find("^FDT.42^FS"),
            std::string::npos);
}

TEST_F(EtiquetasProductos, UnaEtiquetaPorProductoSinImportarLasCopias) {
  const std::vector<TProductoEtiqueta> tres = {Producto("A", "1"), Producto("B", "2"), Producto("C", "3")};
  for (const char* tipo : {"Etiqueta ESC/POS", "Etiqueta 38x20 mm (TSPL)", "Etiqueta 63x32 mm (TSPL)",
                           "Etiqueta Simple 38x20 mm (ZPL)", "Etiqueta Precio 38x20 mm (ZPL)"}) {
    SCOPED_TRACE(tipo);
    // Asks for five copies of three products. Three programs must come back, none of them carrying
    // a count of 5.
    const auto p = Programas(tipo, tres, 5);
    ASSERT_EQ(p.size(), 3u);
    for (const auto& e : p) {
      EXPECT_EQ(e.find("^PQ5"), std::string::npos);
      EXPECT_EQ(e.find("PRINT 5"), std::string::npos);
    }
  }
}

TEST_F(EtiquetasProductos, EscPosYPrecioDeAltura35Exactos) {
  // The escape byte inside the name must vanish from the program, or the printer would read the
  // text after it as a command.
  const auto e1 = Programas("Etiqueta ESC/POS", {Producto("QUESO\x1b CREMOSO", "12345")});
  ASSERT_EQ(e1.size(), 1u);
  // The literal is split before "12345" so that the digits are not read as part of the hexadecimal
  // escape in front. The zero byte that ends the barcode data is added apart, as a plain literal
  // would stop there when turned into a string.
  EXPECT_EQ(e1[0], std::string("\x1D\x48\x02\x1D\x68\x50\x1D\x6B\x06" "12345", 14) + std::string(1, '\0') +
                       "\nQUESO CREMOSO\n \n\x1D\x56\x42\n");
  const TProductoEtiqueta p = Producto("GALLETITAS DE AGUA CRACKERS x 300", "1", 1234.5);
  // The name breaks between words and the first line keeps its blank at the end. The price,
  // 1234.5, comes out with a thousands separator and two decimals, and the zero bytes are again
  // added one by one.
  EXPECT_EQ(EtiquetaPrecioAltura35(p), std::string("\x1D!\x10\x1B" "a1\x1B" "E", 8) + std::string(1, '\0') +
                                           "GALLETITAS DE AGUA \nCRACKERS x 300\n" +
                                           std::string("\x1D!", 2) + std::string(1, '\0') + "\n\x1D!\x10\x1B" "E\x01" +
                                           "  $1,234.50  \n" + std::string("\x1D!", 2) + std::string(1, '\0') +
                                           "\x1B" "a0\n\x1D" "VB\n");
}

TEST_F(EtiquetasProductos, ElTextoDelProductoNuncaEsUnComando) {
  const TProductoEtiqueta p = Producto("Caja \"Grande\" ^XZ~JA", "1\\2");
  // The same product twice, so that the whole job can be counted below: two programs must hold two
  // ^XA and two ^XZ. A ^XZ let through from a name would raise that count and end the label early.
  const auto zpl = Programas("Etiqueta 38x20 mm (ZPL)", {p, p});
  ASSERT_EQ(zpl.size(), 2u);
  EXPECT_NE(zpl[0].find("^FH\\^CI28^FDCaja \"Grande\" \\5EXZ\\7EJA^FS"), std::string::npos) << zpl[0];
  // The backslash is the escape sign itself, so it needs escaping too: the code 1\2 is sent as
  // 1\5C2.
  EXPECT_NE(zpl[0].find("^FH\\^FD>:1\\5C2^FS"), std::string::npos) << zpl[0];
  std::string trabajo;
  for (const auto& z : zpl) trabajo += z;
  EXPECT_EQ(Cuenta(trabajo, "^XA"), 2u);
  EXPECT_EQ(Cuenta(trabajo, "^XZ"), 2u);
  // Fields of a template without ^FH\ get it before the value.
  const auto z2 = Programas("Etiqueta 38x35 mm (ZPL)", {p});
  EXPECT_NE(z2[0].find("^FO10,70^A0,30^FH\\^FDCaja \"Grande\" \\5EXZ\\7EJA^FS"), std::string::npos) << z2[0];
  const auto tspl = Programas("Etiqueta 38x20 mm (TSPL)", {p});
  // In TSPL the quote is what ends a text, so it is the character replaced here, while caret and
  // tilde pass unchanged.
  EXPECT_NE(tspl[0].find("\"Caja \\[\"]Grande\\[\"] ^XZ~JA\""), std::string::npos) << tspl[0];
}

TEST_F(EtiquetasProductos, TreceEnTresColumnas) {
  std::vector<TProductoEtiqueta> siete;
  // Codes run from 101 to 107. Three to a row, they fill 101 to 103, then 104 to 106, and leave
  // 107 alone in the last program.
  for (int i = 1; i <= 7; ++i) siete.push_back(Producto("P" + std::to_string(i), std::to_string(100 + i), i));
  const auto p = Programas("Etiqueta 29x20 mm (ZPL)", siete);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NE(p[0].find("^FD>101^FS"), std::string::npos);
  EXPECT_NE(p[1].find("^FD>106^FS"), std::string::npos);
  EXPECT_NE(p[2].find("^FD>107^FS"), std::string::npos);
  // The two columns without a product are still sent, with empty fields. Text that belongs to the
  // template, such as the "$ " before a price, remains.
  EXPECT_NE(p[2].find("^FD>^FS"), std::string::npos);
  EXPECT_NE(p[2].find("^FT261,94^A0N,10,16^FH\\^FD^FS"), std::string::npos);
  EXPECT_NE(p[2].find("^FT516,121^A0N,17,26^FH\\^FD$ ^FS"), std::string::npos);
  // A name holding a placeholder's name is printed as it is.
  const auto q = Programas("Etiqueta 29x20 mm (ZPL)", {Producto("{CODIGO2}", "1")});
  EXPECT_NE(q[0].find("^FD{CODIGO2}^FS"), std::string::npos);
}

// Adds a data folder of its own for templates and selection files, emptied before each test so
// that files from an earlier run are not listed.
class EtiquetasDeUsuario : public EtiquetasProductos {
 protected:
  void SetUp() override {
    EtiquetasProductos::SetUp();
    carpeta_ = CarpetaDePrueba() + "/datos-etiquetas";
    std::filesystem::remove_all(carpeta_);
    // The subfolder is there so that a template can be placed where the listing must not look.
    std::filesystem::create_directories(carpeta_ + "/sub");
  }
  void Archivo(const std::string& nombre, const std::string& texto) {
    // Binary mode keeps the line ends as given; the tests depend on \r\n reaching the file
    // unchanged on any platform.
    std::ofstream(carpeta_ + "/" + nombre, std::ios::binary) << texto;
  }
  std::string carpeta_;
};

TEST_F(EtiquetasDeUsuario, ListadasDespuesDeLasPropiasYLlenadas) {
  Archivo("gondola.zpl", "^XA\r\n^FO1,1^FD{CODIGO}|{LINEA1}^FS\r\n^FO2,2^FD{CODIGO2}^FS\r\n^XZ");
  // One byte over the limit, so it must be missing from the list although its extension is right.
  // The two files after it fail by extension and by folder.
  Archivo("enorme.zpl", std::string(kTamanoMaximoPlantillaUsuario + 1, 'x'));
  Archivo("otro.txt", "^XA^XZ");
  Archivo("sub/dentro.zpl", "^XA^XZ");
  const auto lista = ListaEtiquetasBarras(carpeta_);
  // Of the four files just one is added, after the built-in kinds and under its file name without
  // the extension.
  ASSERT_EQ(lista.size(), TiposEtiquetaBarras().size() + 1);
  EXPECT_EQ(lista[lista.size() - 2], "Etiq. Autoadh. (Solo Codigo) (Raster)");
  EXPECT_EQ(lista.back(), "gondola");
  const std::string plantilla = LeerPlantillaPersonalizada(carpeta_, "gondola");
  // Line ends are reduced to \n and the last line gains one, so a user's file looks like the
  // built-in templates to the filler.
  EXPECT_EQ(plantilla, "^XA\n^FO1,1^FD{CODIGO}|{LINEA1}^FS\n^FO2,2^FD{CODIGO2}^FS\n^XZ\n");
  std::vector<std::string> r;
  TLlenadoEtiquetas l(plantilla, 20, 0, 1, [&r](const std::string& s) { r.push_back(s); });
  // The number across is worked out from the template: the placeholder {CODIGO2} is what makes
  // this one two across.
  EXPECT_EQ(l.Across(), 2);
  for (const char* c : {"A^1", "B", "C"}) l.Agregar(Producto(std::string("N") + c, c));
  l.Terminar();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], "^XA\n^FO1,1^FH\\^FDB|NB^FS\n^FO2,2^FH\\^FDB^FS\n^XZ\n");
  // C is alone in the second row, so the field of the second column is printed empty, while the
  // escape sign is added there as well.
  EXPECT_EQ(r[1], "^XA\n^FO1,1^FH\\^FDC|NC^FS\n^FO2,2^FH\\^FD^FS\n^XZ\n");
  // Gone before printing, or too large: an empty template.
  std::filesystem::remove(carpeta_ + "/gondola.zpl");
  EXPECT_EQ(LeerPlantillaPersonalizada(carpeta_, "gondola"), "");
  EXPECT_EQ(LeerPlantillaPersonalizada(carpeta_, "enorme"), "");
  EXPECT_EQ(LeerPlantillaPersonalizada(carpeta_, "../datos-etiquetas/otro"), "");
}

TEST_F(EtiquetasDeUsuario, ArchivoDeSeleccion) {
  TkbmMemTable t;
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("Seleccionado", TFieldType::ftInteger);
  t.Open();
  // Row "d" starts ticked, so the first case also proves that applying a file removes earlier
  // ticks: the result is "ac", without the d.
  for (const char* id : {"a", "b", "c", "d"}) t.AppendRecord({TValor::Texto(id), TValor::Entero(std::string(id) == "d")});
  const auto marcados = [&t] {
    std::string r;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("Seleccionado").AsInteger() == 1) r += t.FieldByName("id").AsString();
    return r;
  };
  const std::string archivo = carpeta_ + "/empresa_etiquetas.json";
  // Beyond broken text, the refused cases are well-formed JSON of the wrong shape: numbers in the
  // list, an object, a bare string. The last is a valid list padded with blanks, so its size is
  // the sole reason to refuse it.
  const struct {
    std::string texto;
    bool valido;
    std::string marcados;
  } casos[] = {
      {R"(["a","c"])", true, "ac"},
      {R"(["a","c"])", true, "ac"},  // twice: the same ticks
      {R"(["zz"])", true, ""},       // not among the rows
      {"[1,2", false, ""},
      {"[1,2]", false, ""},
      {R"({"a":1})", false, ""},
      {"\"a\"", false, ""},
      {"[\"a\"]" + std::string(kTamanoMaximoSeleccion, ' '), false, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.substr(0, 20));
    Archivo("empresa_etiquetas.json", c.texto);
    // Taken before each attempt, so that a refused file can be shown to change nothing.
    const std::string antes = marcados();
    if (c.valido) {
      MarcarSeleccionEtiquetas(t, LeerSeleccionEtiquetas(archivo));
      EXPECT_EQ(marcados(), c.marcados);
    } else {
      try {
        // The file is read while the argument is being evaluated, so a bad one throws before the
        // marking starts and no row is touched.
        MarcarSeleccionEtiquetas(t, LeerSeleccionEtiquetas(archivo));
        ADD_FAILURE() << "aceptado";
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), kMensajeSeleccionInvalida);
      }
      EXPECT_EQ(marcados(), antes);
    }
  }
  std::filesystem::remove(archivo);
  // A file that is not there is an error as well, not an empty selection.
  EXPECT_THROW(LeerSeleccionEtiquetas(archivo), Exception);
}

// The sheets: each row a label, the offer badge only on offers, EAN-13 read
// back from the drawn page.
TEST_F(EtiquetasProductos, HojaA4De40) {
  TReporte r;
  r.CargarPlantilla("precios");
  // Each code needs a correct check digit to be read as EAN-13. For the first, the odd places add
  // up to 17 and the even ones to 8, times three 24; the sum 41 needs 9 to reach 50.
  const char* eans[] = {"7790001000019", "7790001000026", "7790001000033", "7790001000040", "7790001000057"};
  // Prices go in as plain text, "1000.5" for the first row, and the sheet formats them to
  // "$1,000.50". The third row alone is marked as an offer.
  for (int i = 0; i < 5; ++i)
    r.Detalle.push_back({{"nombre", "PRODUCTO " + std::to_string(i + 1)},
                         {"precio", std::to_string(1000 + i) + ".5"},
                         {"codigo", std::to_string(i + 1)},
                         {"ean", eans[i]},
                         {"oferta", i == 2 ? "T" : "F"},
                         {"fechaimpresion", "20/12/26"}});
  const std::string pdf = r.ExportarPDF().toStdString();
  const std::string texto = pdfprueba::Texto(pdf);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(texto.find("PRODUCTO " + std::to_string(i + 1)), std::string::npos) << texto;
    EXPECT_NE(texto.find("$1,00" + std::to_string(i) + ".50"), std::string::npos) << texto;
  }
  // Exactly one badge for five labels: it follows each row's own mark and is not part of the fixed
  // drawing.
  EXPECT_EQ(Cuenta(texto, "OFERTA"), 1u) << texto;
  EXPECT_EQ(pdfprueba::Medidas(pdf).paginas, 1);
  const std::string codigos = pdfprueba::QR(pdf);  // zbarimg reads every symbol
  for (const char* e : eans) EXPECT_NE(codigos.find(std::string("EAN-13:") + e), std::string::npos) << codigos;
}

TEST_F(EtiquetasProductos, CadaHojaSeCargaYSeDibuja) {
  // Gathers the templates from both lists, barcode and price, keeping the kinds drawn as sheets;
  // the raw programs have no report to load.
  std::vector<std::string> plantillas;
  for (const auto& t : TiposEtiquetaBarras())
    if (t.Reporte) plantillas.push_back(t.Plantilla);
  for (const auto& t : TiposEtiquetaPrecio())
    if (t.Reporte) plantillas.push_back(t.Plantilla);
  // Fixes how many kinds are sheets, so adding or removing one means changing this number. It also
  // keeps the loop below from passing over an empty list.
  EXPECT_EQ(plantillas.size(), 25u);
  for (const auto& p : plantillas) {
    SCOPED_TRACE(p);
    TReporte r;
    ASSERT_NO_THROW(r.CargarPlantilla(p));
    // One row with the fields of the different layouts together, so the same data serves them all.
    r.Detalle.push_back({{"nombre", "YERBA"}, {"precio", "10"}, {"codigo", "1234"}, {"ean", "7790001000019"},
                         {"codigovisible", "1234"}, {"talle", "T.42"}});
    const std::string texto = pdfprueba::Texto(r.ExportarPDF().toStdString());
    // This layout does not print the product name. It is still loaded and exported like the
    // others, and just the search for the name is left out.
    if (p != "barrasA4autoadhesivo480x254sinnombre") {
      EXPECT_NE(texto.find("YERBA"), std::string::npos);
    }
  }
}

}  // namespace
