/*
 * Builds ticket and label jobs as lists of byte strings and hands them to a carrier chosen by the
 * printer's name. Tickets go through EnviarTrabajoDeImpresion, which tries the network list first
 * and then the system printers; labels go through EnviarTrabajoTSPL, which has the system route
 * alone. Both ask EnlacesImpresion for the printers at each job, so nothing is cached here. The
 * text helpers depend on order: AjustarTextoEnColumna counts UTF-8 characters and runs before
 * ConvertirACodigoImpresora, while RellenarLinea counts bytes and suits converted text.
 */
#include "printing/uImpresion.h"

#include <algorithm>
#include <array>
#include <utility>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uEnlacesImpresion.h"
#include "services/uSpooler.h"

namespace {

// Windows-1252 codes 0x80-0x9F and the characters they stand for (the five
// unassigned codes have none).
constexpr std::array<char32_t, 32> kWindows1252Altos{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The next code point of UTF-8 text; false (one byte consumed) for a byte
// that does not start a valid sequence.
bool SiguienteCodigo(const std::string& t, size_t& i, char32_t& c) {
  // Needs i below t.size(). The lead byte gives the length and the top bits, and each following
  // byte adds six: C3 B1 gives 3, then (3 << 6) | 31 hex = F1, the ñ.
  const auto b = static_cast<unsigned char>(t[i]);
  int largo;
  if (b < 0x80) {
    c = b;
    largo = 1;
  } else if ((b & 0xE0) == 0xC0) {
    c = b & 0x1F;
    largo = 2;
  } else if ((b & 0xF0) == 0xE0) {
    c = b & 0x0F;
    largo = 3;
  } else if ((b & 0xF8) == 0xF0) {
    c = b & 0x07;
    largo = 4;
  } else {
    ++i;
    return false;
  }
  // A sequence cut off by the end of the text counts as invalid, which also keeps the loop below
  // inside the string.
  if (i + largo > t.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k < largo; ++k) {
    const auto s = static_cast<unsigned char>(t[i + k]);
    if ((s & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is read afresh: C3 41 fails
      // once and then yields "A".
      ++i;
      return false;
    }
    c = (c << 6) | (s & 0x3F);
  }
  i += largo;
  return true;
}

}  // namespace

// --- ImpresionEnCurso -------------------------------------------------------

// The flag is the checkout's DocumentoEnCurso: printing, fiscal printing
// and the e-invoice request refuse one another through the same flag.
bool ImpresionEnCurso() { return DocumentoEnCurso.load(); }

// exchange returns the former value, so of two threads arriving together just one sees false and
// gets the flag.
TTomaImpresionEnCurso::TTomaImpresionEnCurso() : tomada_(!DocumentoEnCurso.exchange(true)) {}

TTomaImpresionEnCurso::~TTomaImpresionEnCurso() {
  // An object that was refused must leave the flag alone, or it would release the holder's.
  if (tomada_) DocumentoEnCurso.store(false);
}

// --- Routing ---------------------------------------------------------------

namespace {

// True when the network printer list holds the name (any case).
bool EsImpresoraDeRed(const std::string& nombre) {
  // The lock is held for the whole search because the list is read by reference, not copied.
  TGuardaBloqueo l(BloqueoConfiguracion);
  const auto& lista = LocalPOS.Impresoras;
  return std::any_of(lista.begin(), lista.end(), [&](const std::string& n) { return IgualesSinMayusculas(n, nombre); });
}

std::shared_ptr<IImpresorasSistema> ImpresorasSistema() {
  // Calling an empty std::function throws, so a missing link is turned into null here and callers
  // test a single thing.
  return EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
}

}  // namespace

void EnviarTrabajoDeImpresion(const std::string& impresora, const std::string& etiqueta,
                              const std::string& palabraTitulo, const TTrabajoImpresion& lineas, bool permitirRed,
                              bool registrarRuta, bool tomarImpresionEnCurso) {
  if (impresora == kSinImpresora) return;

  // A name found in both lists goes to the spooler. This route returns before the flag is looked
  // at, so a network job is neither refused by it nor holds it.
  if (permitirRed && EsImpresoraDeRed(impresora)) {
    if (registrarRuta) LogTiempo("EsImpresoraTCP = true : " + impresora);
    // The writer thread frees itself once the job file is stored.
    auto* escritor = new TTCPPrinter(true, 0);
    escritor->Contenido = etiqueta;
    escritor->Host = impresora;
    escritor->AgregarLineas(lineas);
    // The fields are filled before Start because the thread works from them. The pointer must not
    // be touched afterwards, since the object may already have deleted itself.
    escritor->Start();
    return;
  }

  const auto sistema = ImpresorasSistema();
  if (!sistema || !sistema->ExisteImpresora(impresora)) return;
  if (registrarRuta) LogTiempo("EsImpresora = true : " + impresora);
  // Declared outside the if so that the flag stays held until ImprimirCrudo returns or throws.
  std::unique_ptr<TTomaImpresionEnCurso> toma;
  if (tomarImpresionEnCurso) {
    toma = std::make_unique<TTomaImpresionEnCurso>();
    if (!toma->Tomada()) throw Exception(kMensajeImpresionEnCurso);
  }
  sistema->ImprimirCrudo(impresora, "Kestrova - " + palabraTitulo, lineas, std::chrono::milliseconds(0));
}

void EnviarTrabajoTSPL(const std::string& impresora, const std::string& palabraTitulo,
                       const TTrabajoImpresion& lineas) {
  if (impresora == kSinImpresora) return;
  const auto sistema = ImpresorasSistema();
  if (!sistema || !sistema->ExisteImpresora(impresora)) return;
  TTrabajoImpresion trabajo;
  trabajo.reserve(lineas.size() + 1);
  // The label height grows by 3 mm per element received, this SIZE row not counted: the 8 elements
  // of the test label give 24 mm.
  trabajo.push_back("SIZE 80 mm," + std::to_string(3 * lineas.size()) + " mm\n");
  trabajo.insert(trabajo.end(), lineas.begin(), lineas.end());
  sistema->ImprimirCrudo(impresora, "Kestrova - " + palabraTitulo, trabajo, std::chrono::milliseconds(100));
}

void ImprimirPruebaTSPL(const std::string& impresora) {
  if (LocalPOS.iTipoPV <= 0) return;
  // Order matters to the printer: CLS empties the image, REVERSE inverts what is already drawn and
  // so follows its text, and PRINT comes last.
  EnviarTrabajoTSPL(impresora, "Documento",
                    {"CLS\n", "GAP 0,0\n", TextoTSPL(20, 10, "          NO VALIDO COMO FACTURA "),
                     "REVERSE 0,5,600,25\n", TextoTSPL(20, 40, LocalPOS.Encabezado1),
                     TextoTSPL(20, 60, LocalPOS.Encabezado2), "BAR 0,85,600,5\n", "PRINT 1,1\n"});
}

std::string TextoTSPL(int32_t x, int32_t y, const std::string& contenido) {
  std::string r = "TEXT " + std::to_string(x) + "," + std::to_string(y) + ",\"2\",0,1,1,\"";
  for (const char c : contenido) {
    if (c == '"')
      r += "\\[\"]";
    else
      r += c;
  }
  return r + "\"\n";
}

void AbrirCajon(const std::string& impresora) {
  // The flag is taken, so on a system printer the drawer job raises while another document holds
  // it.
  EnviarTrabajoDeImpresion(impresora, "Abrir Cajon", "Abrir Cajon", {escpos::AbrirCajon}, true, false, true);
}

void ImprimirPaginaDePrueba(const std::string& impresora) {
  const TrecPOS& pos = LocalPOS;
  const int32_t w = pos.AnchoLineaImpresora > 0 ? pos.AnchoLineaImpresora : 42;
  const std::string guiones = std::string(static_cast<size_t>(w), '-') + "\n";
  // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx), so "ñ" counts once and
  // accented names keep their double width.
  auto caracteres = [](const std::string& t) {
    size_t n = 0;
    for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  const bool conFantasia = !pos.sNombreFantasia.empty() && pos.sNombreFantasia != pos.sRazonSocial;
  const std::string& nombre = conFantasia ? pos.sNombreFantasia : pos.sRazonSocial;
  // The names are Windows-1252 text: the table goes first.
  TTrabajoImpresion t{ComandoTablaDeCaracteres(), guiones};
  // At double width 20 characters fill 40 columns, which still fits the default line of 42.
  if (caracteres(nombre) <= 20) t.push_back(escpos::DobleAncho);
  t.push_back(escpos::AlinearCentro);
  // Wrapped before it is converted: once converted, "€" is the byte 80, which the wrapping would
  // take for a continuation byte and not count.
  t.push_back(ConvertirACodigoImpresora(AjustarTextoEnColumna(nombre, w - 4)) + "\n");
  t.push_back(escpos::TamanoNormal);
  t.push_back(escpos::AlinearIzquierda);
  if (conFantasia) t.push_back(ConvertirACodigoImpresora("Razon Social: " + pos.sRazonSocial) + "\n");
  t.push_back(escpos::TamanoNormal);
  t.push_back(escpos::AlinearIzquierda);
  t.push_back(guiones);
  t.push_back(escpos::Corte);
  EnviarTrabajoDeImpresion(impresora, "Prueba", "Documento", t, true, false, true);
}

// --- Text of the tickets ---------------------------------------------------

int32_t AnchoPapelEnPuntos() {
  const int32_t w = LocalPOS.AnchoLineaImpresora > 0 ? LocalPOS.AnchoLineaImpresora : 42;
  return w < 40 ? 384 : 576;
}

std::string ConvertirACodigoImpresora(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (size_t i = 0; i < texto.size();) {
    char32_t c = 0;
    if (!SiguienteCodigo(texto, i, c)) {
      r += '?';
      continue;
    }
    if ((c < 0x20 && c != '\n') || c == 0x7F) {
      // A name or a note that holds ESC, GS, DLE and the like would reach
      // the printer as a command (open the drawer, cut the paper): dropped.
      // The line feeds the layout itself puts in its texts stay.
    } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      r += static_cast<char>(c);
    } else {
      // The position in the table plus 80 hex is the printer code: U+2122 (™) is entry 25, giving
      // 99. A character not found adds nothing.
      const auto it = std::find(kWindows1252Altos.begin(), kWindows1252Altos.end(), c);
      if (c != 0 && it != kWindows1252Altos.end()) r += static_cast<char>(0x80 + (it - kWindows1252Altos.begin()));
    }
  }
  return r;
}

// Unlike ConvertirACodigoImpresora this drops line feeds too, so a field stays on one line. The
// unsigned cast keeps the bytes from 80 up, which make up the accented letters in UTF-8.
std::string SinBytesDeControl(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (const char c : texto)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) r += c;
  return r;
}

std::string ComandoTablaDeCaracteres() {
  const int32_t n = LocalPOS.TablaCaracteresImpresora;
  // ESC t takes a one-byte parameter, so a setting outside 0 to 255 falls back to 16.
  return std::string{"\x1B\x74", 2} + static_cast<char>(n >= 0 && n <= 255 ? n : 16);
}

// Signed 64-bit widths let the differences go below zero. With ancho 10 and "9.50" on the right, 6
// bytes are left: "Cafe" is padded to "Cafe  9.50", and "Cafe con leche" is cut to "Cafe c9.50",
// with no blank kept between.
std::string RellenarLinea(const std::string& texto, const std::string& derecha, int32_t ancho) {
  const auto w = static_cast<int64_t>(ancho);
  const auto d = static_cast<int64_t>(derecha.size());
  std::string izquierda = texto;
  if (w - static_cast<int64_t>(texto.size()) - d < 0)
    izquierda = texto.substr(0, static_cast<size_t>(std::max<int64_t>(w - d, 0)));
  std::string r = izquierda;
  if (static_cast<int64_t>(r.size()) < w - d)
    r.append(static_cast<size_t>(w - d - static_cast<int64_t>(r.size())), ' ');
  r += derecha;
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// Breaks come after a blank, so a piece may run past the column: with columna 5, "uno dos tres"
// gives "uno dos " and "tres", as the first blank is only character 4.
std::string AjustarTextoEnColumna(const std::string& texto, int32_t columna) {
  std::string r;
  std::string pieza;
  int32_t caracteres = 0;  // printed characters of the piece: UTF-8 lead bytes
  char comilla = 0;
  for (const char c : texto) {
    if (c == '\n') {
      r += pieza + '\n';
      pieza.clear();
      caracteres = 0;
      // A quote left open, such as a lone apostrophe, stops the breaking up to the next line feed,
      // where it is forgotten.
      comilla = 0;
      continue;
    }
    pieza += c;
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++caracteres;
    if (comilla) {
      if (c == comilla) comilla = 0;
    } else if (c == '"' || c == '\'') {
      comilla = c;
    } else if (c == ' ' && caracteres >= columna) {
      r += pieza + '\n';
      pieza.clear();
      caracteres = 0;
    }
  }
  // When the last blank of the text caused a break, nothing follows it and the added LF is
  // removed. An LF that the text itself ends with is kept.
  if (pieza.empty() && !r.empty() && r.back() == '\n' && (texto.empty() || texto.back() != '\n')) r.pop_back();
  return r + pieza;
}

void AcumularPromocion(PromocionesArray& promociones, const std::string& leyenda, Currency importe, double porcIVA) {
  // Legends that differ just in case or outer blanks share an entry, and blank ones gather under
  // the empty key.
  const std::string clave = AMayusculas(RecortarBlancos(leyenda));
  for (TrecPromociones& p : promociones)
    if (AMayusculas(p.Leyenda) == clave) {
      p.Monto += importe;
      return;
    }
  TrecPromociones nueva;
  nueva.Leyenda = clave;
  nueva.Monto = importe;
  nueva.PorcIVA = porcIVA;
  promociones.push_back(nueva);
}

Currency PromocionConSuRenglon(Currency neto, Currency porcImpuestos, bool discrimina) {
  if (discrimina) return RedondearMoneda(neto, 2);
  // A net of 100.00 with taxes of 21 becomes 121.00; when discrimina is true it stays 100.00.
  const long double f = 1.0L + static_cast<long double>(porcImpuestos.ToDouble()) / 100.0L;
  return RedondearMoneda(neto.PorFactor(f), 2);
}

// Lets an implementation that handles raw jobs alone leave documents out; asking it for one raises
// instead of losing the job silently.
void IImpresorasSistema::ImprimirDocumento(const std::string& nombre, const std::string&, const std::string&,
                                           int32_t) {
  throw Exception("No se puede imprimir documentos en " + nombre + ".");
}

bool ExisteImpresoraSistema(const std::string& nombre) {
  if (nombre == kSinImpresora || RecortarBlancos(nombre).empty() || !EnlacesImpresion.ImpresorasSistema) return false;
  const auto sistema = EnlacesImpresion.ImpresorasSistema();
  return sistema && sistema->ExisteImpresora(nombre);
}

namespace {

// Adapts the printer service to the spooler's interface and shares its ownership. With a null
// service no printer exists and asking for a state raises.
class TServicioImpresion : public IServicioImpresion {
 public:
  explicit TServicioImpresion(std::shared_ptr<IImpresorasSistema> i) : impresoras_(std::move(i)) {}
  bool ExisteImpresora(const std::string& nombre) override { return impresoras_ && impresoras_->ExisteImpresora(nombre); }
  TEstadoImpresora EstadoImpresora(const std::string& nombre) override {
    if (impresoras_)
      for (const TImpresoraSistema& p : impresoras_->ListaImpresoras())
        if (p.Nombre == nombre) return p.PuedeImprimir ? p.Estado : TEstadoImpresora::Indefinido;
    throw Exception("No se encuentra la impresora " + nombre + ".");
  }

 private:
  std::shared_ptr<IImpresorasSistema> impresoras_;
};

}  // namespace

std::shared_ptr<IServicioImpresion> CrearServicioImpresion(std::shared_ptr<IImpresorasSistema> impresoras) {
  return std::make_shared<TServicioImpresion>(std::move(impresoras));
}

std::string BuscarImpresoraTicketSistema() {
  const auto sistema = EnlacesImpresion.ImpresorasSistema ? EnlacesImpresion.ImpresorasSistema() : nullptr;
  if (!sistema) return {};
  for (const TImpresoraSistema& p : sistema->ListaImpresoras()) {
    // The upper-cased copy serves the matching alone; the caller gets the name as the system
    // spells it, fit for later lookups.
    const std::string n = AMayusculas(p.Nombre);
    if (n.find("EPSON-TM") != std::string::npos || n.find("POS") != std::string::npos) return p.Nombre;
  }
  return {};
}
