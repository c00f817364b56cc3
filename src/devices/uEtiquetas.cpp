/*
 * Turns the product and weight on the weighing screen into one raw label job for a printer.
 * ImprimirEtiquetaPesaje checks weight, printer and product, asks the user, and has PrintBarCode
 * choose a template, fill its placeholders and append the text to the job. The job is sent only
 * after that succeeded, and the printed mark is set last. The built-in templates are process-wide
 * strings filled on first use; a label file named after the kind takes precedence over them.
 */
#include "devices/uEtiquetas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosTexto.h"
#include "core/uValidaciones.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "printing/uTextoImpresora.h"

namespace fs = std::filesystem;

std::string PlantillaEtiquetaTSPL;
std::string PlantillaEtiquetaZPL;
std::string PlantillaEtiquetaEscPos;
std::string TextoPromocionalEtiqueta = "www.kestrova.com.ar";
std::string ImpresoraEtiquetas;

namespace {

constexpr int kAnchoPropio = 40;   // the built-in kinds
constexpr int kAnchoArchivo = 20;  // label files of other names
constexpr int kMaximoMarcas = 500;
// The limit ArmarCodigoConPeso applies too, compared with <=, so exactly 0.015 kg prints nothing.
constexpr long long kPesoMinimo = 15000;  // 0.015 kg in millionths
constexpr const char* kExtension = ".lbl";

// Appends byte by byte, so a 0 inside a command is kept; building the text from a C string would
// end it there.
std::string Bytes(std::initializer_list<int> b) {
  std::string r;
  for (const int c : b) r += static_cast<char>(c);
  return r;
}

std::string ArchivoDeTipo(const std::string& tipo) { return CarpetaEtiquetas() + "/" + tipo + kExtension; }

// The label file of the kind, expanded, or nothing when there is none.
bool LeerArchivoEtiqueta(const std::string& tipo, std::string& plantilla) {
  // Leaves `plantilla` untouched when there is no file, which is how a built-in template survives
  // the call in PrintBarCode. When a file is read its lines replace the template, and each of
  // them, the last included, ends in "\n".
  const std::string ruta = ArchivoDeTipo(tipo);
  std::error_code ec;
  // With the error code, a missing folder counts as "no file" instead of raising.
  if (!fs::is_regular_file(ruta, ec)) return false;
  std::ifstream f(ruta, std::ios::binary);
  if (!f) throw Exception("No se pudo leer el archivo de etiqueta " + ruta);
  plantilla.clear();
  std::string linea;
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();  // edited on Windows
    plantilla += ExpandirCaracteres(linea) + "\n";
  }
  if (f.bad()) throw Exception("No se pudo leer el archivo de etiqueta " + ruta);
  return true;
}

// The language a label file's text is written in, for the escaping of what
// is placed into it.
TLenguajeImpresora LenguajeDe(const std::string& tipo, const std::string& plantilla) {
  // The built-in kinds keep their language even when a file supplied the text; for other names the
  // template's content decides.
  if (tipo == kEtiquetaZPL) return TLenguajeImpresora::ZPL;
  if (tipo == kEtiquetaTSPL) return TLenguajeImpresora::TSPL;
  if (tipo == kEtiquetaEscPos) return TLenguajeImpresora::EscPos;
  return LenguajeDePlantilla(plantilla);
}

}  // namespace

void CrearPlantillasEtiquetas() {
  // The promotional text is escaped and built in here, so changing TextoPromocionalEtiqueta later
  // shows only after this function runs again.
  PlantillaEtiquetaTSPL =
      "SIZE 64 mm,32 mm\n"
      "CLS\n"
      "BARCODE 40,10,\"128M\",48,1,0,2,2,\"{CODIGO}\"\n"
      "TEXT 40,95,\"2\",0,1,1,\"{LINEA1}\"\n"
      "TEXT 40,115,\"2\",0,1,1,\"{LINEA2}\"\n"
      "TEXT 40,135,\"2\",0,1,1,\"{LINEA3}\"\n"
      "TEXT 200,160,\"1\",0,1,1,\"" +
      EscaparTextoImpresora(TextoPromocionalEtiqueta, TLenguajeImpresora::TSPL) +
      "\"\n"
      "PRINT 1,0";
  PlantillaEtiquetaZPL =
      "^XA\n"
      "^FO100,100^BY3\n"
      "^BEN,100,Y,N\n"
      "^FD{CODIGO}^FS\n"
      "^FB0,1,0,C\n"
      "^FD{LINEA1}^FS\n"
      "^FB0,1,0,C\n"
      "^FD{LINEA2}^FS\n"
      "^XZ";
  const char GS = 0x1D, LF = 0x0A;
  // GS k 2 (EAN-13) reads its digits up to a NUL, hence the explicit one-character string: a "\0"
  // literal would add nothing. GS ! 16 doubles the width for the amount and GS ! 0 restores it
  // before the paper is fed and cut.
  PlantillaEtiquetaEscPos = Bytes({GS, 'H', 2, GS, 'h', 80, GS, 'k', 2}) + "{CODIGO}" + std::string(1, '\0') + LF +
                            "{LINEA1}" + LF + Bytes({GS, '!', 16}) + "  {TOTAL}" + Bytes({GS, '!', 0, LF}) +
                            Bytes({GS, 'V', 'B', LF});
}

std::string CarpetaEtiquetas() { return ObtenerDirectorioApp() + "/label"; }

std::vector<std::string> TiposEtiqueta() {
  std::vector<std::string> tipos;
  std::error_code ec;
  // Errors end the loop instead of raising, so a missing folder leads to the built-in kinds below.
  for (fs::directory_iterator it(CarpetaEtiquetas(), ec), fin; !ec && it != fin; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() == kExtension && it->is_regular_file(ec)) tipos.push_back(p.stem().string());
  }
  // Directory order is unspecified; sorting keeps the list stable.
  std::sort(tipos.begin(), tipos.end());
  if (tipos.empty()) tipos = {kEtiquetaEscPos, kEtiquetaZPL, kEtiquetaTSPL};
  return tipos;
}

// Example: in "A[char27]B" the marker spans positions 1 to 8, `numero` is "27", and the result is
// "A", the byte 27 and "B". The limit of 500 counts per call, so per line of a label file; later
// markers stay as text.
std::string ExpandirCaracteres(const std::string& linea) {
  std::string r = linea;
  size_t desde = 0;
  for (int marcas = 0; marcas < kMaximoMarcas; ++marcas) {
    const size_t inicio = r.find("[char", desde);
    if (inicio == std::string::npos) break;
    const size_t fin = r.find(']', inicio);
    if (fin == std::string::npos) break;  // an unfinished marker stays as written
    const std::string numero = r.substr(inicio + 5, fin - inicio - 5);
    int codigo = 0;
    // At most three digits, so std::stoi below can neither fail nor overflow.
    const bool esNumero = !numero.empty() && numero.size() <= 3 &&
                          std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (esNumero) codigo = std::stoi(numero);
    if (codigo > 255) codigo = 0;  // label files speak single bytes
    r.replace(inicio, fin - inicio + 1, std::string(1, static_cast<char>(codigo)));
    // The byte put in is never read as the start of another marker.
    desde = inicio + 1;
  }
  return r;
}

void PrintString(TTrabajoImpresion& trabajo, const std::string& texto) { trabajo.push_back(texto); }

bool PrintBarCode(IPantallaEtiquetas& pantalla, TTrabajoImpresion& trabajo) {
  // Cleared first, so the code of an earlier label does not stay on screen when this one is not
  // built.
  pantalla.AsignarInformacion("");
  const long long peso = PesoEnMillonesimas(pantalla.TextoPeso());
  const TProductoPesaje* producto = pantalla.Producto();
  if (producto == nullptr || peso <= kPesoMinimo) return false;

  const std::string tipo = pantalla.TipoEtiqueta();
  int ancho = kAnchoArchivo;
  std::string plantilla;
  if (tipo == kEtiquetaEscPos || tipo == kEtiquetaZPL || tipo == kEtiquetaTSPL) {
    ancho = kAnchoPropio;
    // The three templates are created together, so testing one is enough.
    if (PlantillaEtiquetaTSPL.empty()) CrearPlantillasEtiquetas();
    plantilla = tipo == kEtiquetaEscPos ? PlantillaEtiquetaEscPos
                : tipo == kEtiquetaZPL  ? PlantillaEtiquetaZPL
                                        : PlantillaEtiquetaTSPL;
  }
  // The answer is not needed: without a file the built-in text stays. The width stays that of the
  // kind, 40 for a built-in one even when a file replaces it.
  LeerArchivoEtiqueta(tipo, plantilla);
  const TLenguajeImpresora lenguaje = LenguajeDe(tipo, plantilla);

  std::vector<std::string> lineas;
  PartirTexto("\n", AjustarTextoAncho(producto->sNombre, ancho), lineas);

  std::string codigo;
  try {
    // The job is still untouched here, so an error leaves nothing half built in it.
    codigo = ArmarCodigoConPeso(pantalla);
  } catch (const std::exception& e) {
    pantalla.MostrarError(e.what());
    return false;
  }
  pantalla.AsignarInformacion("Codigo: " + codigo);

  const Currency precio = Currency::FromDouble(producto->rPrecioU);
  // Currency counts ten-thousandths: 1.2345 kg is 1234500 millionths, and / 100 gives the raw
  // 12345. This amount stands unless the code gives another below.
  Currency importe = precio * Currency::FromRaw(peso / 100);
  // The till charges what it reads from the code: the amount it carries (cut
  // to the code's decimals), or the price times the weight it carries (cut
  // to the gram, so 1,2345 kg typed is 1.234 kg charged). The label shows
  // that same amount.
  if (!codigo.empty()) {
    std::string plu;
    Currency cantidad, leido;
    DecodificarCodigoBalanza(codigo, plu, cantidad, leido);
    // A zero from the decoder keeps the amount computed above. In weight mode, at 1000.00 per kg,
    // 1.2345 kg first gives 1234.50 and becomes 1234.00 with the 1.234 kg of the code.
    if (LocalPOS.CodeBarContiene != 1 && leido != Currency()) importe = leido;
    if (LocalPOS.CodeBarContiene == 1 && cantidad != Currency()) importe = precio * cantidad;
  }
  std::vector<TMarcadorImpresora> valores;
  // Each of the four markers gets a value, empty for a short name, so no "{LINEA3}" is printed
  // literally; lines after the fourth are dropped.
  for (size_t i = 0; i < 4; ++i)
    valores.push_back({"{LINEA" + std::to_string(i + 1) + "}", i < lineas.size() ? lineas[i] : std::string()});
  valores.push_back({"{CODIGO}", codigo});
  valores.push_back({"{TOTAL}", AgregarSimboloMoneda(FormatearMoneda(importe))});
  PrintString(trabajo, LlenarPlantillaImpresora(plantilla, lenguaje, valores));
  return true;
}

void ImprimirEtiquetaPesaje(IPantallaEtiquetas& pantalla, IImpresorasSistema& impresoras) {
  if (PesoEnMillonesimas(pantalla.TextoPeso()) <= 0) {
    pantalla.Avisar(kAvisoPesoCero);
    return;
  }
  const std::string impresora = pantalla.ImpresoraElegida();
  if (impresora.empty()) {
    pantalla.Avisar(kAvisoSinImpresora);
    return;
  }
  const TProductoPesaje* producto = pantalla.Producto();
  if (producto == nullptr) return;
  if (!pantalla.Confirmar("¿Desea imprimir " + std::to_string(producto->Filas) + " etiqueta(s)? ")) return;

  // Set before the label is built, so the choice is remembered even when PrintBarCode answers
  // false.
  ImpresoraEtiquetas = impresora;
  TTrabajoImpresion trabajo;
  // Nothing is sent when no label was built (the code's error was shown):
  // an empty job would only reach the printer's queue.
  if (!PrintBarCode(pantalla, trabajo)) return;
  impresoras.ImprimirCrudo(impresora, kTituloTrabajoEtiqueta, trabajo, std::chrono::milliseconds(0));
  // Reached only when ImprimirCrudo did not raise; a failed print leaves the mark as it was.
  pantalla.AsignarEtiquetaImpresa(true);
}
