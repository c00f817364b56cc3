/*
 * Turns products into text for label printers and keeps the lists of label kinds.
 * TPlantillasEtiquetas assembles the built-in templates with the web text and a copy count, while
 * user templates are read from a folder. TLlenadoEtiquetas then fills one template per product and
 * hands each finished label to a callback; templates with several positions collect products
 * first, so Terminar has to follow the last Agregar. Other functions prepare rows for reports, and
 * load a saved list of ids and mark those products in the table.
 */
#include "catalogue/uEtiquetasProductos.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosTexto.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtensionUsuario = ".zpl";
// The line of a template that takes the copy count.
constexpr const char* kLineaCopias = "^PQ";

// Appending byte by byte keeps zero bytes inside the string; text built from a plain C literal
// would stop at the first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string r;
  for (const int c : b) r += static_cast<char>(c);
  return r;
}

// A raw template as data: its lines, joined by LF; `lfFinal` adds one after
// the last.
struct TPlantillaCruda {
  const char* Id;
  std::vector<std::string> Lineas;
  bool lfFinal = false;
};

// Shared by Z4 and Z6. It is a complete block closed by its own ^XZ, so the label's ^XA must still
// follow it.
const std::string kCabeceraZ4 = "^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR2,2~SD15^JUS^LRN^CI0^XZ";

// Built once, on the first call, and never changed afterwards. Only a line that is exactly
// kLineaCopias receives the copy count from Armar. Z6 and Z12 carry a fixed "^PQ1,0,1,Y^XZ", the T
// templates end in a fixed "PRINT 1,0", and Z5 gets its count later through {COPIAS}.
const std::vector<TPlantillaCruda>& PlantillasCrudas() {
  static const std::vector<TPlantillaCruda> p = {
      {"T1",
       {"SIZE 38 mm,20 mm", "CLS", R"(BARCODE 40,10,"128M",48,1,0,2,2,"{CODIGO}")", R"(TEXT 40,95,"2",0,1,1,"{LINEA1}")",
        R"(TEXT 40,115,"2",0,1,1,"{LINEA2}")", R"(TEXT 100,140,"1",0,1,1,"{WEB}")", "PRINT 1,0"}},
      {"T2",
       {"SIZE 38 mm,35 mm", "CLS", R"(BARCODE 40,10,"128M",48,1,0,2,2,"{CODIGO}")", R"(TEXT 40,95,"2",0,1,1,"{LINEA1}")",
        R"(TEXT 40,115,"2",0,1,1,"{LINEA2}")", R"(TEXT 40,135,"2",0,1,1,"{LINEA3}")",
        R"(TEXT 40,155,"2",0,1,1,"{LINEA4}")", R"(TEXT 100,180,"1",0,1,1,"{WEB}")", "PRINT 1,0"}},
      {"T3",
       {"SIZE 58 mm,30 mm", "CLS", R"(BARCODE 40,10,"128M",48,1,0,2,2,"{CODIGO}")", R"(TEXT 40,95,"2",0,1,1,"{LINEA1}")",
        R"(TEXT 40,115,"2",0,1,1,"{LINEA2}")", R"(TEXT 40,135,"2",0,1,1,"{LINEA3}")",
        R"(TEXT 200,160,"1",0,1,1,"{WEB}")", "PRINT 1,0"}},
      {"T4",
       {"SIZE 63 mm,32 mm", "CLS", R"(BARCODE 40,10,"128M",48,1,0,2,2,"{CODIGO}")", R"(TEXT 40,95,"2",0,1,1,"{LINEA1}")",
        R"(TEXT 40,115,"2",0,1,1,"{LINEA2}")", R"(TEXT 40,135,"2",0,1,1,"{LINEA3}")",
        R"(TEXT 200,160,"1",0,1,1,"{WEB}")", "PRINT 1,0"}},
      {"Z1",
       {"^XA", kLineaCopias, "^PW304", "^LL160", "^LS0", "^BY2,3,60^FT42,118^BCN,,Y,N", R"(^FH\^FD>:{CODIGO}^FS)",
        R"(^FT21,51^A0N,28,33^FH\^CI28^FD{LINEA1}^FS^CI27)", "^XZ"}},
      {"Z2",
       {"^XA", kLineaCopias, "^BY2,2,37", "^BC10,10^BC^FD{CODIGO}^FS", "^FO10,70^A0,30^FD{LINEA1}^FS",
        "^FO10,90^A0,30^FD{LINEA2}^FS", "^FO10,110^A0,30^FD{LINEA3}^FS", "^FO10,130^A0,30^FD{LINEA4}^FS",
        "^FO100,170^A0,10^FD{WEB}^FS", "^XZ"}},
      {"Z3",
       {"^XA", kLineaCopias, "^BY2,2,37", "^BC10,10^BC^FD{CODIGO}^FS", "^FO10,70^A0,30^FD{LINEA1}^FS",
        "^FO10,90^A0,30^FD{LINEA2}^FS", "^FO10,110^A0,30^FD{LINEA3}^FS", "^FO100,150^A0,10^FD{WEB}^FS", "^XZ"}},
      {"Z4",
       {kCabeceraZ4, "^XA", kLineaCopias, "^MMT", "^PW448", "^LL0360", "^LS0", "^BY2,3,160^FT436,191^B3I,N,,Y,N",
        "^FD{CODIGO}^FS", R"(^FT438,126^A0I,28,28^FH\^FD{LINEA1}^FS)", R"(^FT438,146^A0I,28,28^FH\^FD{LINEA2}^FS)",
        R"(^FT438,166^A0I,28,28^FH\^FD{LINEA3}^FS)", "^XZ"}},
      {"Z5",
       {"^XA", "^MMT", "^PW639", "^LL0176", "^LS0", R"(^FT600,126^A0I,25,24^FH\^FD{LINEA1}^FS)",
        R"(^FT270,126^A0I,25,24^FH\^FD{LINEA1}^FS)", "^BY2,3,32^FT589,63^BCI,,Y,N", "^FD>;{CODIGO128}^FS",
        "^BY2,3,32^FT269,63^BCI,,Y,N", "^FD>;{CODIGO128}^FS", "{COPIAS},0,1,Y^XZ"}},
      {"Z6",
       {kCabeceraZ4, "^XA", "^MMT", "^PW655", "^LL0160", "^LS0", R"(^FT321,126^A0I,25,24^FH\^FD{LINEA1}^FS)",
        "^BY2,3,75^FT313,47^BCI,,Y,N", "^FD>;{CODIGO128}^FS", "^PQ1,0,1,Y^XZ"},
       true},
      {"Z7",
       {"^XA", kLineaCopias, "^MMT", "^PW304", "^LL0160", "^LS0", "^BY2,3,34^FT276,113^BCI,,Y,N", "^FD{CODIGO}^FS",
        R"(^FT276,68^A0I,20,19^FH\^FD{LINEA1}^FS)", R"(^FT82,28^A0I,28,28^FH\^FD{TALLE}^FS)", "^XZ"}},
      {"Z8",
       {"^XA", kLineaCopias, "^MMT", "^PW152", "^LL0080", "^LS0", "^BY1,3,40^FT132,37^BCI,,Y,N", "^FD{CODIGO}^FS",
        R"(^FT150,14^A0I,11,12^FH\^FD{LINEA1}^FS)", "^XZ"}},
      {"Z9",
       {"^XA", kLineaCopias, "^PW650", "^LH140,40", "^BY3,2,630", "^BCN,40,190,N,N^FD{CODIGO}^FS",
        "^FO40,90^A0,30^FD{LINEA1}^FS", "^FO40,130^A0,40^FD{LINEA2}^FS", "^XZ"}},
      {"Z10",
       {"^XA", kLineaCopias, "^PW380", "^LH60,10", "^BY2,2,37", "^BCN,30,10,N,N^FD{CODIGO}^FS",
        "^FO0,50^A0,30^FD{LINEA1}^FS", "^FO0,80^A0,30^FD{LINEA2}^FS", "^FO70,130^A0,16^FD{WEB}^FS", "^XZ"}},
      {"Z11",
       {"^XA", kLineaCopias, "^MMT", "^PW240", "^LL0080", "^LS0", "^BY1,3,55^FT126,63^BCN,,Y,N", "^FD{CODIGO}^FS",
        "^XZ"}},
      {"Z12",
       {"^XA~TA000~JSN^LT0^MNW^MTD^PON^PMN^LH0,0^JMA^PR4,4~SD10^JUS^LRN^CI0^XZ", "^XA", "^MMT", "^PW504", "^LL0088",
        "^LS0", "^BY2,3,20^FT501,57^BCI,,Y,N", "^FD{CODIGO}^FS", R"(^FT474,16^A0I,17,16^FH\^FD{PRECIO}^FS)",
        "^PQ1,0,1,Y^XZ"},
       true},
      {"Z13",
       {"^XA~TA000~JSN^LT0^MNW^MTT^PON^PMN^LH0,0^JMA^PR5,5~SD15^JUS^LRN^CI0^XZ",
        "^XA",
        kLineaCopias,
        "^MMT",
        "^PW743",
        "^LL0160",
        "^LS0",
        "^BY1,3,70^FT23,75^BCN,,Y,N",
        "^FD>{CODIGO1}^FS",
        R"(^FT5,94^A0N,10,16^FH\^FD{LINEA1_1}^FS)",
        R"(^FT5,121^A0N,17,26^FH\^FD$ {PRECIO1}^FS)",
        R"(^FT5,140^A0N,13,16^FH\^FD{CODIGO1}^FS)",
        R"(^FT64,152^A0N,9,12^FH\^FD{WEB}^FS)",
        "^BY1,3,70^FT279,75^BCN,,Y,N",
        "^FD>{CODIGO2}^FS",
        R"(^FT261,94^A0N,10,16^FH\^FD{LINEA1_2}^FS)",
        R"(^FT261,121^A0N,17,26^FH\^FD$ {PRECIO2}^FS)",
        R"(^FT261,140^A0N,13,16^FH\^FD{CODIGO2}^FS)",
        R"(^FT320,152^A0N,9,12^FH\^FD{WEB}^FS)",
        "^BY1,3,70^FT534,75^BCN,,Y,N",
        "^FD>{CODIGO3}^FS",
        R"(^FT516,94^A0N,10,16^FH\^FD{LINEA1_3}^FS)",
        R"(^FT516,121^A0N,17,26^FH\^FD$ {PRECIO3}^FS)",
        R"(^FT516,140^A0N,13,16^FH\^FD{CODIGO3}^FS)",
        R"(^FT575,152^A0N,9,12^FH\^FD{WEB}^FS)",
        "^XZ"}},
  };
  return p;
}

// The lines "^XA" and "^PQ" with 3 copies give "^XA", LF, "^PQ3". Only {WEB} is filled here; the
// product placeholders stay in the text for TLlenadoEtiquetas.
std::string Armar(const TPlantillaCruda& p, int copias, const std::string& web) {
  std::string r;
  for (size_t i = 0; i < p.Lineas.size(); ++i) {
    if (i > 0) r += '\n';
    // The whole line is compared, so a longer line that merely begins with "^PQ" is copied
    // unchanged.
    r += p.Lineas[i] == kLineaCopias ? kLineaCopias + std::to_string(copias) : p.Lineas[i];
  }
  if (p.lfFinal) r += '\n';
  // The web line is the program's own text, escaped like any other value.
  return LlenarPlantillaImpresora(r, LenguajeDePlantilla(r), {{"{WEB}", web}});
}

bool TieneLineaCopias(const TPlantillaCruda& p) {
  return std::find(p.Lineas.begin(), p.Lineas.end(), std::string(kLineaCopias)) != p.Lineas.end();
}

// The code is followed by a zero byte, so this template must be handled as a std::string with its
// length, never as a C string.
std::string PlantillaE1() {
  return Bytes({0x1D, 0x48, 0x02, 0x1D, 0x68, 0x50, 0x1D, 0x6B, 0x06}) + "{CODIGO}" + Bytes({0x00, 0x0A}) +
         "{LINEA1}" + Bytes({0x0A, 0x20, 0x0A, 0x1D, 0x56, 0x42, 0x0A});
}

std::vector<std::string> LineasNombre(const std::string& nombre, int ancho) {
  std::vector<std::string> lineas;
  PartirTexto("\n", AjustarTextoAncho(nombre, ancho), lineas);
  // Exactly four lines come out: a short name is padded with empty ones and lines past the fourth
  // are dropped. Callers index 0 to 3 without checking, so this size must not shrink.
  lineas.resize(4);
  return lineas;
}

}  // namespace

std::string PreguntaImprimirEtiquetas(int n) { return "¿Desea imprimir " + std::to_string(n) + " etiqueta(s)? "; }

// The id of each row marked false must exist in TPlantillasEtiquetas, where an unknown id gives an
// empty template. Ids may repeat: Z2 serves two texts, one with 20 and one with 40 as the last
// value, so the text is what tells kinds apart.
const std::vector<TTipoEtiquetaProducto>& TiposEtiquetaBarras() {
  static const std::vector<TTipoEtiquetaProducto> t = {
      {"Etiqueta ESC/POS", "E1", false, 20},
      {"Etiqueta 30 Etiq A4 (Raster)", "precios30b", true},
      {"Etiqueta Autoadhesivo 4.80 x 2.54 (Raster)", "barrasA4autoadhesivo480x254", true},
      {"Etiqueta Autoadhesivo 3.80 x 2.12 (Raster)", "barrasA4autoadhesivo380x212", true},
      {"Etiqueta 6cm X 3cm (Raster)", "precios3", true},
      {"Etiqueta 38x20 mm (TSPL)", "T1", false, 20},
      {"Etiqueta 38x35 mm (TSPL)", "T2", false, 20},
      {"Etiqueta 58x30 mm (TSPL)", "T3", false, 40},
      {"Etiqueta 63x32 mm (TSPL)", "T4", false, 40},
      {"Etiqueta 38x20 mm (ZPL)", "Z1", false, 20},
      {"Etiqueta 38x35 mm (ZPL)", "Z2", false, 20},
      {"Etiqueta 58x30 mm (ZPL)", "Z3", false, 40},
      {"Etiqueta 63x32 mm (ZPL)", "Z2", false, 40},
      {"Etiqueta 56x45 mm (ZPL)", "Z4", false, 40},
      {"Etiqueta Doble 38x20 mm (ZPL)", "Z5", false, 40},
      {"Etiqueta Simple 38x20 mm (ZPL)", "Z6", false, 40},
      {kEtiquetaTalles, "talles", true},
      {"Etiqueta Talles 38x20 mm (ZPL)", "Z7", false, 28},
      {"Etiqueta 15x10 mm (ZPL)", "Z8", false, 20},
      {"Etiqueta 3nStar LTT204 62x32 mm (ZPL)", "Z9", false, 20},
      {"Etiqueta 3nStar LTT204 38x20 mm (ZPL)", "Z10", false, 20},
      {"Etiqueta 30x10 mm (ZPL)", "Z11", false, 20},
      {"Etiqueta Precio 38x20 mm (ZPL)", "Z12", false, 20},
      {"Etiqueta 29x20 mm (ZPL)", "Z13", false, 20},
      {"Etiq. Autoadh. (Solo Codigo) (Raster)", "barrasA4autoadhesivo480x254sinnombre", true},
  };
  return t;
}

// The first kind has no template id. Its 23 is also the width at which EtiquetaPrecioAltura35,
// which uses no template, wraps the name.
const std::vector<TTipoEtiquetaProducto>& TiposEtiquetaPrecio() {
  static const std::vector<TTipoEtiquetaProducto> t = {
      {kEtiquetaAltura35, "", false, 23},
      {"Hoja A4 (16)", "precios14", true},
      {"Hoja A4 (30)", "precios30", true},
      {"Hoja A4 (40)", "precios", true},
      {"Hoja A4 (64)", "precios64", true},
      {"Hoja A4 (80)", "precios80", true},
      {"Hoja A4 Oferta (2)", "precios2", true},
      {"Hoja A4 Oferta (1)", "precios1", true},
      {"Hoja A4 Precio 1 y 2 (8)", "precios8", true},
      {"Hoja A4 Autoadhesivo 6.40 x 2.54", "preciosA4autoadhesivo", true},
      {"Hoja A4 Autoadhesivo 4.80 x 2.54", "preciosA4autoadhesivo480x254", true},
      {"Hoja A4 Autoadhesivo 3.80 x 2.12", "preciosA4autoadhesivo380x212", true},
      {"Ancho 80mm", "precios80mm", true},
      {"Ancho 56mm", "precios56mm", true},
      {"Hoja A4 Precio y Precio Bulto (8)", "precios8bulto", true},
      {"Hoja A4 (24)", "precios24", true},
      {"Ancho 57mm", "precios57mm", true},
      {"Ancho 80mm grande", "nuevo80mm", true},
      {"Hoja A4 Precio x1 y x3 (8)", "precios8x1x3", true},
      {"Hoja A4 (16) doble texto", "precios16_doble_texto", true},
  };
  return t;
}

// The pointer refers into the given vector, so it must not outlive it; the two built-in tables
// last as long as the program. A nullptr is a normal answer for user kinds, which
// ListaEtiquetasBarras adds from the folder and the tables do not contain.
const TTipoEtiquetaProducto* BuscarTipoEtiqueta(const std::vector<TTipoEtiquetaProducto>& tipos,
                                                const std::string& texto) {
  for (const auto& t : tipos)
    if (t.Texto == texto) return &t;
  return nullptr;
}

std::vector<std::string> EtiquetasPersonalizadas(const std::string& carpeta) {
  std::vector<std::string> r;
  std::error_code ec;
  // A folder that is missing or cannot be opened gives an empty list instead of an exception, and
  // an error midway keeps the names found so far. The order is whatever the file system yields.
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    const fs::path& p = it->path();
    // A separate error code per file means that one unreadable entry is skipped without ending the
    // loop, which watches ec.
    std::error_code e2;
    // The extension is compared exactly, so on this test a file ending in ".ZPL" is not listed.
    if (p.extension() != kExtensionUsuario || !it->is_regular_file(e2)) continue;
    const uintmax_t tamano = it->file_size(e2);
    if (e2 || tamano > kTamanoMaximoPlantillaUsuario) continue;
    // The name goes out without its extension; LeerPlantillaPersonalizada adds it again.
    r.push_back(p.stem().string());
  }
  return r;
}

std::vector<std::string> ListaEtiquetasBarras(const std::string& carpeta) {
  std::vector<std::string> r;
  for (const auto& t : TiposEtiquetaBarras()) r.push_back(t.Texto);
  for (auto& u : EtiquetasPersonalizadas(carpeta)) r.push_back(std::move(u));
  return r;
}

// Each failure gives an empty text: a refused name, a missing file, one over the size limit or one
// that does not open. An empty file reads the same way, so callers cannot tell these cases apart.
std::string LeerPlantillaPersonalizada(const std::string& carpeta, const std::string& tipo) {
  fs::path ruta = fs::path(carpeta) / (tipo + kExtensionUsuario);
  // The kind names a file of that folder only.
  if (tipo.empty() || tipo.find_first_of("/\\") != std::string::npos || tipo == "." || tipo == "..") return {};
  std::error_code ec;
  // The size is checked again because the file may have changed since it was listed. When
  // file_size fails it returns the largest possible value, which the comparison also rejects.
  if (!fs::is_regular_file(ruta, ec) || fs::file_size(ruta, ec) > kTamanoMaximoPlantillaUsuario || ec) return {};
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return {};
  std::string r, linea;
  // Line ends are unified to LF and the last line gets one even if the file had none: "A", CR, LF,
  // "B" becomes "A", LF, "B", LF.
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    r += linea + "\n";
  }
  return r;
}

TPlantillasEtiquetas::TPlantillasEtiquetas(std::string web) : web_(std::move(web)) {
  plantillas_.emplace_back("E1", PlantillaE1());
  for (const auto& p : PlantillasCrudas()) plantillas_.emplace_back(p.Id, Armar(p, 1, web_));
}

// Texts are rebuilt from the raw lines, because a stored one already holds a count such as "^PQ1"
// and no bare "^PQ" to replace. Templates without that line keep their text. A count of 0 or less
// is taken as 1.
void TPlantillasEtiquetas::ArmarPlantillasZPL(int copias) {
  copias = std::max(1, copias);
  for (const auto& p : PlantillasCrudas()) {
    if (!TieneLineaCopias(p)) continue;
    for (auto& [id, texto] : plantillas_)
      if (id == p.Id) texto = Armar(p, copias, web_);
  }
}

// The answer is a reference to the stored text, so a later ArmarPlantillasZPL changes what the
// holder sees; copy it to keep a fixed version. An unknown id refers to a static empty string,
// which stays valid after the return.
const std::string& TPlantillasEtiquetas::Plantilla(const std::string& id) const {
  static const std::string vacia;
  for (const auto& [i, texto] : plantillas_)
    if (i == id) return texto;
  return vacia;
}

TProductoEtiqueta ProductoDeFila(const TDataSet& fila) {
  TProductoEtiqueta p;
  const auto texto = [&](const char* campo) {
    const TField* f = fila.FindField(campo);
    return f != nullptr && !f->IsNull() ? f->AsString() : std::string();
  };
  p.Nombre = texto("Nombre");
  p.Codigo = texto("Codigo");
  p.sEAN = texto("sEAN");
  p.sEAN2 = texto("sEAN2");
  // Index 0 reads the column "Precio", index 1 "Precio2" and index 8 "Precio9". A missing or null
  // column leaves a default Currency.
  for (int i = 0; i < 9; ++i) {
    const TField* f = fila.FindField(i == 0 ? std::string("Precio") : "Precio" + std::to_string(i + 1));
    p.Precios[i] = f != nullptr && !f->IsNull() ? f->AsCurrency() : Currency();
  }
  return p;
}

std::string TextoCodigo128(const std::string& codigo, TLenguajeImpresora lenguaje) {
  // Control bytes would not print anyway: the last character is the last
  // printable one.
  const std::string limpio = EscaparTextoImpresora(codigo, TLenguajeImpresora::Texto);
  // Besides giving an empty answer, this keeps size() - 1 below from wrapping around.
  if (limpio.empty()) return {};
  // The split comes before the escaping, so an escape sequence is never cut in two and the
  // inserted ">6" is not escaped itself. For the code "1234" the result is "123>64".
  return EscaparTextoImpresora(limpio.substr(0, limpio.size() - 1), lenguaje) + ">6" +
         EscaparTextoImpresora(limpio.substr(limpio.size() - 1), lenguaje);
}

std::string TextoPrecioEtiqueta(Currency precio) { return AgregarSimboloMoneda(FormatearMoneda(precio)); }

// The language is worked out from plantilla_, not from the moved-from parameter, so plantilla_ has
// to be declared before lenguaje_ in the class.
TLlenadoEtiquetas::TLlenadoEtiquetas(std::string plantilla, int ancho, int codigo, int copias,
                                     std::function<void(const std::string&)> enviar)
    : plantilla_(std::move(plantilla)),
      lenguaje_(LenguajeDePlantilla(plantilla_)),
      ancho_(ancho),
      codigo_(codigo),
      copias_(std::max(1, copias)),
      enviar_(std::move(enviar)) {
  // Counting down makes the highest position present decide the group size: Z13 holds {CODIGO1} to
  // {CODIGO3}, so n_ becomes 3. The closing brace in the search keeps {CODIGO128} from counting as
  // a position.
  for (int n = 5; n >= 2; --n)
    if (plantilla_.find("{CODIGO" + std::to_string(n) + "}") != std::string::npos) {
      n_ = n;
      break;
    }
}

std::vector<TMarcadorImpresora> TLlenadoEtiquetas::Valores(const TProductoEtiqueta& p) const {
  const std::vector<std::string> lineas = LineasNombre(p.Nombre, ancho_);
  // 1 picks sEAN, 2 picks sEAN2 and any other value Codigo. An empty sEAN is not replaced by
  // another code.
  const std::string& elegido = codigo_ == 1 ? p.sEAN : codigo_ == 2 ? p.sEAN2 : p.Codigo;
  std::vector<TMarcadorImpresora> v;
  // An empty code keeps its placeholder in the label.
  if (!elegido.empty()) v.push_back({"{CODIGO}", elegido});
  // This value and the next are passed with false, unlike the plain ones: "^PQ" is a printer
  // command here, and TextoCodigo128 has already escaped its text.
  v.push_back({"{COPIAS}", "^PQ" + std::to_string(copias_), false});
  v.push_back({"{CODIGO128}", TextoCodigo128(elegido, lenguaje_), false});
  for (int i = 0; i < 4; ++i) v.push_back({"{LINEA" + std::to_string(i + 1) + "}", lineas[static_cast<size_t>(i)]});
  v.push_back({"{PRECIO}", TextoPrecioEtiqueta(p.Precios[0])});
  // With the underscore the number is a price list: {PRECIO_2} takes Precios[1]. Without it, as in
  // the {PRECIO2} that EnviarGrupo fills, the number is a position on the label.
  for (int i = 2; i <= 9; ++i)
    v.push_back({"{PRECIO_" + std::to_string(i) + "}", TextoPrecioEtiqueta(p.Precios[i - 1])});
  v.push_back({"{TALLE}", ExtraerTalle(p.Nombre)});
  return v;
}

// A template with one position is sent at once. Otherwise the product waits in grupo_, and the
// label goes out when n_ products are there.
void TLlenadoEtiquetas::Agregar(const TProductoEtiqueta& producto) {
  ultimo_ = Valores(producto);
  if (n_ == 1) {
    enviar_(LlenarPlantillaImpresora(plantilla_, lenguaje_, ultimo_));
    return;
  }
  grupo_.push_back({producto.Codigo, LineasNombre(producto.Nombre, ancho_)[0], TextoPrecioEtiqueta(producto.Precios[0])});
  if (static_cast<int>(grupo_.size()) == n_) EnviarGrupo();
}

// Needed after the last product, or an incomplete group would never be sent. With three positions
// and four products, the third Agregar sends one label and this call sends the fourth product with
// two blank positions. Calling it again does nothing, since the group is then empty.
void TLlenadoEtiquetas::Terminar() {
  if (n_ > 1 && !grupo_.empty()) EnviarGrupo();
}

void TLlenadoEtiquetas::EnviarGrupo() {
  // Placeholders without a position number take the values of the last product added.
  std::vector<TMarcadorImpresora> v = ultimo_;
  for (int j = 1; j <= n_; ++j) {
    // Positions past the end of the group are filled with empty text, so their placeholders do not
    // reach the printer as text.
    const bool hay = j <= static_cast<int>(grupo_.size());
    const Posicion vacia;
    const Posicion& p = hay ? grupo_[static_cast<size_t>(j - 1)] : vacia;
    v.push_back({"{CODIGO" + std::to_string(j) + "}", p.Codigo});
    v.push_back({"{LINEA1_" + std::to_string(j) + "}", p.Linea});
    v.push_back({"{PRECIO" + std::to_string(j) + "}", p.Precio});
  }
  // Everything needed is already copied into v. Clearing before the send means that, if enviar_
  // throws, the next Agregar starts a new group.
  grupo_.clear();
  enviar_(LlenarPlantillaImpresora(plantilla_, lenguaje_, v));
}

std::string EtiquetaPrecioAltura35(const TProductoEtiqueta& producto) {
  const std::vector<std::string> l = LineasNombre(producto.Nombre, 23);
  // Only the texts from the product are escaped. The command bytes are added apart, since escaping
  // the finished string could alter them too.
  const auto texto = [](const std::string& t) { return EscaparTextoImpresora(t, TLenguajeImpresora::EscPos); };
  const char GS = 0x1D, ESC = 0x1B;
  std::string r;
  // Quoted digits are characters and bare numbers are byte values: '1' adds 0x31, while 0 adds a
  // zero byte. The two must not be swapped when editing these lists.
  r += Bytes({GS, '!', 16, ESC, 'a', '1', ESC, 'E', 0});
  r += texto(l[0]) + "\n" + texto(l[1]) + "\n";
  r += Bytes({GS, '!', 0, '\n', GS, '!', 16, ESC, 'E', 1});
  r += "  " + texto(TextoPrecioEtiqueta(producto.Precios[0])) + "  \n";
  r += Bytes({GS, '!', 0, ESC, 'a', '0', '\n', GS, 'V', 66, 10});
  return r;
}

std::vector<TFilaReporte> FilasReporteEtiquetas(TkbmMemTable& productos, const std::string& hoy) {
  std::vector<TFilaReporte> filas;
  if (!productos.Active()) return filas;
  // The loop moves the table's cursor, so the current row is remembered and restored at the end if
  // the bookmark is still valid.
  const auto marca = productos.GetBookmark();
  for (productos.First(); !productos.Eof(); productos.Next()) {
    TFilaReporte f;
    for (int i = 0; i < productos.FieldCount(); ++i) {
      const TField& c = productos.Fields(i);
      // Keys are the column names in lower case, so columns that differ only in case would share
      // one entry. Nulls become empty text.
      f[AMinusculas(c.FieldName())] = c.IsNull() ? std::string() : c.AsString();
    }
    // Set after the columns, so it replaces the value of a column with the same name.
    f["fechaimpresion"] = hoy;
    filas.push_back(std::move(f));
  }
  if (productos.BookmarkValid(marca)) productos.GotoBookmark(marca);
  return filas;
}

std::string FechaImpresionEtiquetas() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  // Fills a local structure instead of the buffer that plain localtime shares between callers.
  localtime_r(&t, &l);
  char b[16];
  std::strftime(b, sizeof b, "%d/%m/%y", &l);
  return b;
}

// No separator is added, so the directory text has to end with one. The account at the start of
// the name gives each account its own selection file.
std::string ArchivoSeleccionEtiquetas() { return ObtenerDirectorioApp() + CuentaActual.Get() + "_etiquetas.json"; }

// All or nothing: a missing, oversized or unreadable file, bad JSON, a value that is not an array
// or a single element that is not a string raises the same message, and no partial list is
// returned. An empty array is valid and gives no ids.
std::vector<std::string> LeerSeleccionEtiquetas(const std::string& archivo) {
  std::error_code ec;
  const uintmax_t tamano = fs::file_size(archivo, ec);
  // The size is checked before reading, because the whole file is then loaded into memory.
  if (ec || tamano > kTamanoMaximoSeleccion) throw Exception(kMensajeSeleccionInvalida);
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Exception(kMensajeSeleccionInvalida);
  std::ostringstream s;
  s << f.rdbuf();
  const std::optional<ordered_json> leido = IntentarTextoAJson(s.str());
  if (!leido) throw Exception(kMensajeSeleccionInvalida);
  const ordered_json& j = *leido;
  if (!j.is_array()) throw Exception(kMensajeSeleccionInvalida);
  std::vector<std::string> ids;
  for (const auto& e : j) {
    if (!e.is_string()) throw Exception(kMensajeSeleccionInvalida);
    ids.push_back(e.get<std::string>());
  }
  return ids;
}

// Replaces the previous selection: rows whose id is in the list get 1 and the others 0, so an
// empty list unselects everything.
int MarcarSeleccionEtiquetas(TkbmMemTable& productos, const std::vector<std::string>& ids) {
  if (!productos.Active()) return 0;
  const std::unordered_set<std::string> buscados(ids.begin(), ids.end());
  int marcados = 0;
  productos.DisableControls();
  try {
    for (productos.First(); !productos.Eof(); productos.Next()) {
      const int valor = buscados.count(productos.FieldByName("id").AsString()) > 0 ? 1 : 0;
      // Rows are counted, not ids. With three ids of which one is not in the table, and unique ids
      // in the rows, the answer is 2.
      marcados += valor;
      // Rows that already hold the right value are not edited or posted again, but they are
      // counted above.
      if (productos.FieldByName("Seleccionado").AsInteger() == valor) continue;
      productos.Edit();
      productos.FieldByName("Seleccionado").SetAsInteger(valor);
      productos.Post();
    }
  } catch (...) {
    // Without this, an exception would leave the controls bound to the table disabled.
    productos.EnableControls();
    throw;
  }
  productos.EnableControls();
  // The cursor ends on the first row; the position from before the call is not restored.
  if (!productos.IsEmpty()) productos.First();
  return marcados;
}
