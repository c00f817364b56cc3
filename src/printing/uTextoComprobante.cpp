/*
 * Turns one sale into the print job of its roll-paper ticket, a list of text pieces and ESC/POS
 * commands in paper order. GenerarTextoComprobante builds a TArmadoComprobante over the caller's
 * data and LocalPOS; its constructor settles country, letter, width and dates, and Generar then
 * runs the sections in sequence. Each section appends to the shared job. The order matters beyond
 * the layout: the item lines fill the discount, promotion and tax totals that the subtotals, the
 * transparency block and the article count read later. The reprint flag switches many sections to
 * stored figures and leaves out the drawer, the payments and the signature.
 */
#include "printing/uTextoComprobante.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uDatosVenta.h"
#include "data/uTotalesCaja.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/ssESCPosPrintBitmap.h"

namespace {

const std::string LF = "\n";
// Both legends go on vouchers of letter A or M whose customer has the VAT condition
// "Monotributista": this one closes the company block of the fiscal header, the next one goes in
// the electronic footer. They are UTF-8, so they pass through Conv before they reach the job.
const char* const kReceptorMonotributo = "Receptor del comprobante - Responsable Monotributo";
const char* const kFacturaAMonotributo =
    "El credito fiscal discriminado en el presente comprobante, solo podra ser computado a efectos del Regimen "
    "de Sostenimiento e Inclusion Fiscal para Pequeños Contribuyentes de la Ley Nº 27.618.";

// The pattern must take exactly one integer. A width such as %04d pads but does not cut: 3 gives
// 0003 and 12345 stays 12345.
std::string Formato(const char* patron, int32_t v) {
  char b[32];
  std::snprintf(b, sizeof b, patron, v);
  return b;
}

// Printed characters of UTF-8 text.
size_t Caracteres(const std::string& t) {
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "Ñ", two bytes long,
  // counts as one. It is meant for text not yet passed through Conv.
  size_t n = 0;
  for (const char c : t)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// `texto` (printer bytes) left-justified in `ancho` columns, never cut.
std::string Izquierda(const std::string& texto, size_t ancho) {
  // The width is compared in bytes, so text with accents has to be converted first; in UTF-8 each
  // accented letter would take two columns of the padding.
  return texto.size() >= ancho ? texto : texto + std::string(ancho - texto.size(), ' ');
}
std::string Derecha(const std::string& texto, size_t ancho) {
  // A text longer than the column comes back whole: a large amount widens its line instead of
  // losing digits.
  return texto.size() >= ancho ? texto : std::string(ancho - texto.size(), ' ') + texto;
}
// The count is signed because callers subtract fixed widths from W. On 30 columns, W - 32 is -2
// and gives no blanks; cast straight to size_t it would ask for a huge string.
std::string Blancos(int64_t n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }
std::string SinBlancosFinales(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The rate in its shortest decimal form: 21, 10.5.
std::string AlicuotaCorta(double a) {
  // Four decimals are written, then the zeros and a bare point are dropped: 10.5000 becomes 10.5,
  // and 21.0000 becomes "21." and then 21. The zeros stop at the point, so 100 does not shrink to
  // 1.
  char b[64];
  std::snprintf(b, sizeof b, "%.4f", a);
  std::string t = b;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

std::string Cantidad(Currency c) { return MonedaATextoPunto(c, 4); }
std::string Moneda(Currency c) { return FormatearMoneda(c); }
std::string MonedaSimbolo(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

// "dd-mm-yy HH:MM:ss" (or with "/" in the date).
std::string FechaTicket(TDateTime t, char separador) {
  // The result is 17 characters long, with the year cut to two digits (2031 gives 31). The number
  // line of the fiscal header counts on that length.
  const PartesFecha p = DecodificarFechaHora(t);
  char b[40];
  std::snprintf(b, sizeof b, "%02d%c%02d%c%02d %02d:%02d:%02d", p.dia, separador, p.mes, separador, p.anio % 100,
                p.hora, p.minuto, p.segundo);
  return b;
}

// The AFIP code of the voucher type. The trailing blank separates it from "(ORIGINAL)"; a type
// outside the list gives an empty text, so only that word is printed.
std::string TextoTipoComprobante(const std::string& tipo) {
  if (tipo == "FCA") return "Tipo 001 ";
  if (tipo == "FCB") return "Tipo 006 ";
  if (tipo == "FCC") return "Tipo 011 ";
  if (tipo == "FCM") return "Tipo 051 ";
  if (tipo == "NCA") return "Tipo 003 ";
  if (tipo == "NCB") return "Tipo 008 ";
  if (tipo == "NCC") return "Tipo 013 ";
  if (tipo == "NCM") return "Tipo 053 ";
  return "";
}

// NCP is left out on purpose of the callers: the associated-voucher line needs only these four,
// and the title of a reprint adds NCP itself.
bool EsNotaDeCredito(const std::string& tipo) {
  return tipo == "NCA" || tipo == "NCB" || tipo == "NCC" || tipo == "NCM";
}

// The whole trimmed text has to be a finite number. An empty text, "12x", "inf" or "nan" raises
// EConvertError, where strtod alone would quietly return a partial value or zero.
double ANumero(const std::string& texto) {
  const std::string t = RecortarBlancos(texto);
  char* fin = nullptr;
  const double v = std::strtod(t.c_str(), &fin);
  if (t.empty() || fin == nullptr || *fin != '\0' || !std::isfinite(v))
    throw EConvertError("\"" + texto + "\" no es un número válido");
  return v;
}

}  // namespace

// A type without a letter, PSP and NCP among them, gives one blank and not an empty text. Code
// that tests for A, B, C or M therefore treats it as none of them.
std::string LetraComprobante(const std::string& tipo) {
  if (tipo == "FCA" || tipo == "NCA") return "A";
  if (tipo == "FCB" || tipo == "NCB") return "B";
  if (tipo == "FCC" || tipo == "NCC") return "C";
  if (tipo == "FCM" || tipo == "NCM") return "M";
  return " ";
}

namespace {

// The voucher being composed: the sale, the context and the facts of the
// document read once, the job so far and the totals the lines add up. Each
// method writes one section of the voucher, in the order they are printed.
class TArmadoComprobante {
 public:
  explicit TArmadoComprobante(const TDatosComprobante& datos);
  TTrabajoImpresion Generar();

 private:
  // The references point into the caller's data and the global LocalPOS and nothing is copied, so
  // the object must not outlive the data it was built from.
  const TDatosComprobante& d;
  const TrecPOS& pos;
  const TClienteComprobante& c;
  const std::string& tipo;
  const bool re;
  TTrabajoImpresion job;
  // The justification in force, so that it can be selected again after an
  // ESC @ (which resets the printer to table 0 and left justification).
  std::string alineacion = escpos::AlinearIzquierda;

  int32_t W = 42;
  bool argentina = false, panama = false, letraAM = false, noFiscal = false, electronica = false, hayLeyenda = false;
  std::string letra;
  TDateTime ahora = 0, fechaDocumento = 0;
  std::string idFiscal, nombreDocumento, lineaIdFiscalEmpresa;
  std::string identidad, nombreCliente, domicilioOverride;
  bool clienteVisible = false;
  std::string pv, numero;

  // These sums and the ones below change only while Renglones runs; the later sections just read
  // them. A section that prints a total and is moved before the lines would print zero.
  Currency articulos, totalDescuentos, totalPromociones, totalDGR, totalImpInternos, totalPercepcion;
  TSumaIVA sumaIVA;
  // The voucher's other parts as the e-invoice declares them, exact: the
  // lines at 0 % that are not exempt, the exempt ones, and the lines'
  // internal taxes, IIBB and VAT perception.
  Currency importeTasaCero, importeExento, internosLineas, iibbLineas, percepcionLineas;
  PromocionesArray promociones;

  // Justification is remembered only when the command arrives alone, as a whole element. Joined to
  // other text, or pushed by Linea, it would still reach the printer but not be noted, and the QR
  // picture would later restore the wrong one.
  void Agregar(const std::string& e) {
    if (e == escpos::AlinearCentro || e == escpos::AlinearIzquierda) alineacion = e;
    job.push_back(e);
  }
  void Linea(const std::string& e) { job.push_back(e + LF); }
  void Guiones() { job.push_back(std::string(static_cast<size_t>(W), '-') + LF); }
  // Text is converted before it is padded, so that the column arithmetic counts the single bytes
  // the printer receives.
  static std::string Conv(const std::string& t) { return ConvertirACodigoImpresora(t); }
  std::string Fill(const std::string& a, const std::string& b) const { return RellenarLinea(a, b, W); }

  void DatosCliente();
  void CodigoQR(const std::string& texto, int32_t size);
  void Apertura();
  void LineaDomicilio();
  void LineaTelefono();
  void EncabezadosDelComercio();
  void CabeceraFiscal();
  void CabeceraFiscalEmpresa();
  void CabeceraFiscalNumero();
  void CabeceraFiscalCliente();
  void CabeceraNoFiscal();
  void VendedorYColumnas();
  void Renglones();
  void Renglon(const TRenglonComprobante& r);
  void ITBMSDeclarado();
  void LineasIVA();
  std::pair<Currency, Currency> NetoEIVADeclarados(const TResultIVA& t) const;
  void SubtotalesReimpresion();
  void Subtotales();
  void Total();
  void BloqueTransparencia(bool transparencia);
  void Pagos();
  void NumeroParaComanda();
  void TextosPie();
  void Cajero();
  void PieElectronico();
  void PieReimpresion();
  void PieNoFiscal();
  void Cierre();
};

TArmadoComprobante::TArmadoComprobante(const TDatosComprobante& datos)
    : d(datos), pos(LocalPOS), c(datos.Cliente), tipo(datos.TipoComprobante), re(datos.Reimpresion) {
  // A width of zero or less in the settings falls back to 42 columns, so the rules and the padding
  // have a usable width.
  W = pos.AnchoLineaImpresora > 0 ? pos.AnchoLineaImpresora : 42;
  const std::string pais = AMinusculas(RecortarBlancos(pos.sPais));
  // A blank country counts as Argentina. Any country but these two leaves both flags false, and
  // its vouchers take the fiscal header without the letter on a first print.
  argentina = pais.empty() || pais == "argentina";
  panama = pais == "panama";
  letra = LetraComprobante(tipo);
  letraAM = letra == "A" || letra == "M";
  // PSP and NCP stay outside the electronic path even at a point of sale of type 3. They also
  // print without the logo.
  noFiscal = tipo == "PSP" || tipo == "NCP";
  electronica = pos.iTipoPV == 3 && !noFiscal;
  // The print legend replaces the item lines on the first ticket only; a reprint lists the stored
  // lines again.
  hayLeyenda = !re && !d.LeyendaImpresion.empty();
  // On a first print both dates are the same moment: the sale's date, or the clock when it has
  // none. On a reprint this one is the clock, while fechaDocumento keeps the stored date that the
  // fiscal header shows.
  ahora = d.Fecha != 0 && !re ? d.Fecha : Now();
  fechaDocumento = d.Fecha != 0 ? d.Fecha : ahora;

  // Both calls fill their argument, and the company's tax line just below is built from the first
  // one, so they come before it.
  ObtenerNombreIdFiscal(idFiscal);
  ObtenerNombreDocumento(nombreDocumento);
  lineaIdFiscalEmpresa = idFiscal + ": " + pos.sCUIT;
}

// Call it once per object, since the job and the totals are added to and not cleared. DatosCliente
// has to run before the headers, which print the identity, name and number it sets.
TTrabajoImpresion TArmadoComprobante::Generar() {
  Apertura();
  DatosCliente();
  // Header and footer are chosen by different tests. A non-electronic voucher outside Argentina
  // has the fiscal header here, but ends with the reprint or non-fiscal footer because that choice
  // looks at electronica alone.
  if (electronica || !argentina)
    CabeceraFiscal();
  else
    CabeceraNoFiscal();
  VendedorYColumnas();
  Renglones();
  if (re)
    SubtotalesReimpresion();
  else
    Subtotales();
  Total();
  Pagos();
  Agregar(escpos::AlinearIzquierda);
  if (electronica)
    PieElectronico();
  else if (re)
    PieReimpresion();
  else
    PieNoFiscal();
  Cierre();
  return job;
}

// The QR symbol, at most `size` dots and the paper's width wide, its module
// size and error-correction level chosen to fit (MedirQR).
void TArmadoComprobante::CodigoQR(const std::string& texto, int32_t size) {
  // Setting 0 sends the symbol as a picture and 1 sends the printer's own QR commands. With any
  // other value the code is left out and nothing is added to the job.
  if (pos.ImprimirBarCode != 0 && pos.ImprimirBarCode != 1) return;
  const TMedidaQR m = MedirQR(texto, std::min(size, AnchoPapelEnPuntos()));
  if (pos.ImprimirBarCode == 0) {
    std::string imagen;
    NewESCPosPrintBitmap()->PrintQRCode(texto, m.Lado, imagen, m.Nivel);
    // ESC @ leaves table 0 and left justification: the table and the
    // justification in force come again before the picture.
    Agregar(escpos::Inicializar + ComandoTablaDeCaracteres() + alineacion + imagen);
  } else {
    // The length sent covers the three bytes before the text as well as the text, low byte first.
    // For 300 characters it is 303, sent as 47 and 1 (1 x 256 + 47). The LF added after the text
    // is not counted, so the printer takes it as a line feed and not as part of the symbol.
    const size_t largo = texto.size() + 3;
    std::string guardar{"\x1D\x28\x6B", 3};
    guardar += static_cast<char>(largo % 256);
    guardar += static_cast<char>((largo / 256) % 256);
    guardar += "\x31\x50\x30" + texto + LF;
    Agregar(guardar);
    // Module size (function 167) and error-correction level (169: 48 L,
    // 49 M), then print the symbol (181).
    std::string modulo{"\x1D\x28\x6B\x03\x00\x31\x43", 7};
    modulo += static_cast<char>(m.Punto);
    Agregar(modulo + LF);
    // The explicit length of 7 is needed because the command holds a zero byte, where a plain C
    // string would end and cut the command short. The same goes for the module-size and print
    // commands.
    std::string nivel{"\x1D\x28\x6B\x03\x00\x31\x45", 7};
    nivel += static_cast<char>(m.Nivel == TNivelQR::L ? 0x30 : 0x31);
    Agregar(nivel + LF);
    Agregar(std::string{"\x1D\x28\x6B\x03\x00\x31\x51\x30\x0A", 9});
  }
}

// 2-6. Drawer, logo, code page, the Panama auxiliary heading.
void TArmadoComprobante::Apertura() {
  // A reprint does not open the cash drawer.
  if (pos.AbrirCajonDeDinero && !re) Agregar(escpos::AbrirCajonComprobante);
  if (!pos.sLogo.empty() && !noFiscal) {
    std::string imagen;
    NewESCPosPrintBitmap()->PrintBase64PNG(pos.sLogo, imagen, AnchoPapelEnPuntos());
    Agregar(escpos::Inicializar + imagen);
  }
  // This comes after the logo because the ESC @ sent with the picture puts the printer back on
  // table 0; selected earlier, the table would be lost and the accents in the rest of the ticket
  // would print wrong.
  Agregar(ComandoTablaDeCaracteres());
  if (!d.CUFE.empty()) {
    // On a reprint the credit note is told by the stored type, on a first print by the document
    // mode (1 or 2).
    const bool credito =
        re ? (tipo == "NCA" || tipo == "NCB" || tipo == "NCC") : (d.ModoDocumento == 1 || d.ModoDocumento == 2);
    Agregar(escpos::AlinearCentro);
    Agregar("DGI\n");
    Agregar("COMPROBANTE AUXILIAR DE FACTURA ELECTRONICA\n");
    Agregar(credito ? "NOTA DE CREDITO DE OPERACION INTERNA\n" : "FACTURA DE OPERACION INTERNA\n");
    Agregar(escpos::AlinearIzquierda);
  }
  Agregar(escpos::AlinearIzquierda);
  Agregar(escpos::NegritaNo);
}

// The customer's identity, name and address as the headers print them, and
// the voucher's point of sale and number.
void TArmadoComprobante::DatosCliente() {
  // These two VAT conditions stand for a customer identified by a personal document instead of a
  // tax number.
  const bool consumidorFinal = c.sCondicionIVA == "Consumidor Final" || c.sCondicionIVA == "Natural";
  // A reprint uses the stored customer row only. On a first print the document entered for the
  // sale wins, then the stored document of a final consumer if there is one, and the tax number is
  // the last resort.
  if (re) {
    identidad = consumidorFinal ? "DNI: " + c.sDocumento : idFiscal + ": " + c.sCUIT;
  } else if (!d.DocumentoCliente.empty()) {
    identidad = nombreDocumento + " " + d.DocumentoCliente;
  } else if (consumidorFinal && !c.sDocumento.empty()) {
    identidad = nombreDocumento + " " + c.sDocumento;
  } else {
    identidad = idFiscal + ": " + c.sCUIT;
  }
  // A reprint whose customer row was not found leaves out the customer block of both headers
  // instead of printing empty fields.
  clienteVisible = !re || d.ClienteEncontrado;
  // A name given with the sale replaces the stored one on the first print only; if it is blank,
  // the customer's own name is used.
  nombreCliente = !re && !EsBlanco(d.NombreCliente) ? d.NombreCliente : c.sRazonSocial;
  domicilioOverride = re ? std::string() : d.DomicilioCliente;
  // The sale's own point of sale comes first. When it is 0, a voucher issued with a CAEA takes the
  // CAEA point of sale, and the others take the configured one, where atoi turns a text that is
  // not a number into 0000.
  pv = Formato("%04d", d.PuntoDeVenta != 0 ? d.PuntoDeVenta
                                           : (d.CAEAEmitido ? pos.IdPVCAEAActual.Get() : std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str())));
  numero = Formato("%08d", d.NumeroComprobante);
}

// The address given with the sale goes before the stored one. When both are blank no line is
// printed, so the block has no gap.
void TArmadoComprobante::LineaDomicilio() {
  if (!EsBlanco(domicilioOverride))
    Linea(Conv(domicilioOverride));
  else if (!EsBlanco(c.sDomicilio))
    Linea(Conv(c.sDomicilio));
}

void TArmadoComprobante::LineaTelefono() {
  if (!re && !EsBlanco(d.TelefonoClientePantalla))
    Linea(Conv("Telefono: " + d.TelefonoClientePantalla));
  else if (!EsBlanco(c.sTelefono))
    Linea(Conv("Telefono: " + c.sTelefono));
}

// The shop's own header lines, from the company row and the settings.
void TArmadoComprobante::EncabezadosDelComercio() {
  for (const std::string* e : {&pos.sEncabezado1, &pos.sEncabezado2, &pos.Encabezado1, &pos.Encabezado2})
    if (!e->empty()) Linea(Conv(*e));
}

// 7. Fiscal header.
void TArmadoComprobante::CabeceraFiscal() {
  CabeceraFiscalEmpresa();
  CabeceraFiscalNumero();
  Agregar(escpos::AlinearIzquierda);
  Guiones();
  if (!pos.sEncabezado1.empty() || !pos.sEncabezado2.empty()) {
    EncabezadosDelComercio();
    Agregar(escpos::AlinearIzquierda);
    Guiones();
  }
  if (clienteVisible) CabeceraFiscalCliente();
}

// The trade name heads the ticket only when it exists and differs from the legal name; the legal
// name then gets a line of its own. When they match, the legal name alone is the title and is not
// repeated.
void TArmadoComprobante::CabeceraFiscalEmpresa() {
  if (pos.sLogo.empty()) Guiones();
  const bool usaRazonSocial = pos.sNombreFantasia == pos.sRazonSocial || pos.sNombreFantasia.empty();
  const std::string& nombreEmpresa = usaRazonSocial ? pos.sRazonSocial : pos.sNombreFantasia;
  // Double width takes two columns per character, so 20 characters fill 40 of the default 42. The
  // name is still UTF-8 here, which is why characters are counted and not bytes.
  if (Caracteres(nombreEmpresa) <= 20) Agregar(escpos::DobleAncho);
  Agregar(escpos::AlinearCentro);
  Linea(Conv(AjustarTextoEnColumna(nombreEmpresa, W - 4)));
  Agregar(escpos::TamanoNormal);
  Agregar(escpos::AlinearIzquierda);
  if (!usaRazonSocial) Linea(Conv("Razon Social: " + pos.sRazonSocial));
  if (!usaRazonSocial || !re) Linea(lineaIdFiscalEmpresa);
  Agregar(escpos::TamanoNormal);
  Agregar(escpos::AlinearIzquierda);
  if (!pos.sInicioDeActividades.empty()) Linea("Inicio de Actividades: " + pos.sInicioDeActividades);
  Linea("Domicilio: " + Conv(pos.sDomicilio));
  if (!pos.sTelefonoSucursal.empty()) Linea(Conv("Telefono: " + pos.sTelefonoSucursal));
  if (re) Linea(lineaIdFiscalEmpresa);
  if (!EsBlanco(pos.sIngresosBrutos)) Linea("I.B.: " + pos.sIngresosBrutos);
  Agregar(" \n");
  if (argentina || re) {
    Agregar(escpos::AlinearCentro);
    Agregar(escpos::NegritaSi);
    Linea("IVA " + Conv(pos.sCondicionIVA));
    Agregar(escpos::NegritaNo);
    Agregar(escpos::AlinearIzquierda);
  }
  if (c.sCondicionIVA == "Monotributista" && letraAM) Linea(Conv(kReceptorMonotributo));
}

// The date, the number, the associated voucher and the document's name.
void TArmadoComprobante::CabeceraFiscalNumero() {
  Guiones();
  if (W >= 40) {
    // The date takes 17 characters and " NRO.T 0003-00001234" takes 20, which is the 37
    // subtracted. With 42 columns, 5 blanks go between them and the line ends exactly at the right
    // margin.
    Linea(FechaTicket(fechaDocumento, '-') + Blancos(W - 37) + " NRO.T " + pv + "-" + numero);
  } else {
    // Narrow paper gets the date and the number on separate lines, 24 and 27 characters long.
    Linea("FECHA: " + FechaTicket(fechaDocumento, '-'));
    Linea((re ? "        NRO.T " : "FECHA:  NRO.T ") + pv + "-" + numero);
  }
  // Only a first print shows the voucher that the note corrects, with its letter, its point of
  // sale in four digits and its number in eight.
  if (!re && EsNotaDeCredito(tipo))
    Linea("CBTE. ASOC: " + LetraComprobante(d.TipoComprobanteAsociado) + " " + Formato("%04d", d.PVAsociado) + "-" +
          Formato("%08d", d.NumeroAsociado));
  if (argentina || re) {
    const bool credito = re ? (EsNotaDeCredito(tipo) || tipo == "NCP") : (d.ModoDocumento == 1 || d.ModoDocumento == 2);
    Guiones();
    Agregar(escpos::AlinearCentro);
    Agregar(escpos::DobleAncho);
    Agregar(escpos::NegritaSi);
    // Added without a line feed so that the letter, printed in Argentina only, stays on the same
    // line as the title. The LF after this block ends that line, and only then do bold and double
    // width go off.
    Agregar(Conv(credito ? " NOTA DE CREDITO " : " FACTURA "));
    if (argentina) {
      Agregar(escpos::DobleAncho);
      Agregar(escpos::NegritaSi);
      Agregar(letra);
    }
  }
  Agregar(LF);
  Agregar(escpos::NegritaNo);
  Agregar(escpos::TamanoNormal);
  if (argentina) {
    Agregar(escpos::AlinearCentro);
    Linea(TextoTipoComprobante(tipo) + "(ORIGINAL)");
  }
}

void TArmadoComprobante::CabeceraFiscalCliente() {
  // Compared in upper case, so the case of the stored name does not matter. This generic customer
  // has only a name and perhaps an address to show; it returns without the closing rule, as the
  // column heading prints its own.
  if (AMayusculas(c.sRazonSocial) == "CONSUMIDOR FINAL") {
    Linea(Conv(nombreCliente));
    if (!EsBlanco(domicilioOverride)) Linea(Conv(domicilioOverride));
    return;
  }
  Linea(Conv(nombreCliente));
  Linea(Conv("Codigo:" + c.sCodCliente));
  if (!EsBlanco(identidad)) Linea(identidad);
  LineaDomicilio();
  if (!EsBlanco(c.sLocalidad)) Linea(Conv(c.sLocalidad));
  LineaTelefono();
  if (!EsBlanco(c.sCondicionIVA)) Linea(Conv(c.sCondicionIVA));
  Guiones();
}

// 8. Non-fiscal header.
void TArmadoComprobante::CabeceraNoFiscal() {
  Agregar(escpos::AlinearCentro);
  Guiones();
  Linea(Conv("NO VALIDO COMO FACTURA"));
  Guiones();
  Agregar(escpos::AlinearIzquierda);
  EncabezadosDelComercio();
  Guiones();
  // Unlike the fiscal header, a reprint shows here the moment of the reprint and not the date of
  // the sale.
  Linea("FECHA: " + FechaTicket(re ? Now() : ahora, '/'));
  Agregar(escpos::AlinearIzquierda);
  Guiones();
  if (!clienteVisible) return;
  // For the generic customer "EVENTUAL" a first print shows the name and address given with the
  // sale, and a reprint shows no customer at all.
  if (AMayusculas(c.sRazonSocial) == "EVENTUAL") {
    if (!re) {
      Linea(Conv(nombreCliente));
      if (!EsBlanco(domicilioOverride)) Linea(Conv(domicilioOverride));
    }
  } else {
    Linea(Conv(nombreCliente));
    Linea(Conv("Codigo:" + c.sCodCliente));
    LineaDomicilio();
    if (!EsBlanco(c.sLocalidad)) Linea(Conv(c.sLocalidad));
    LineaTelefono();
    Guiones();
  }
}

// 9-11. Seller, RG 4520, column heading.
void TArmadoComprobante::VendedorYColumnas() {
  if (d.MostrarVendedor) Linea(Conv("VENDEDOR : " + d.VendedorApellido + ", " + d.VendedorNombre));
  Agregar(escpos::AlinearIzquierda);
  if (tipo == "FCA" && pos.bUtilizarRG4520)
    Linea(Conv("Excepcion Computo IVA Credito Fiscal - Motivo Excep.: Conferencias/congresos/.../similares"));
  if (hayLeyenda) {
    Guiones();
    // The two headings take 19 and 7 characters, the 26 subtracted from W, so "Importe" ends at
    // the right margin.
    Linea("Cant. X Descripcion" + Blancos(W - 26) + "Importe");
    Guiones();
    // One line stands for the whole sale, so it shows the sale's net on letters A and M, which
    // list the VAT apart, and the total on the others.
    const Currency importe = letraAM ? d.TotalNeto : d.Total;
    char cantidad[64];
    // The quantity arrives as text and is rewritten with four decimals, so "2" prints as 2.0000. A
    // text that is not a number raises EConvertError and no ticket is produced.
    std::snprintf(cantidad, sizeof cantidad, "%.4f", ANumero(d.CantidadLeyendaImpresion));
    Linea(Conv(std::string(cantidad) + " X " + d.LeyendaImpresion + " " + Izquierda(Moneda(importe), 10)));
  } else {
    Guiones();
    Linea("Cant./Precio Unit." + Blancos(W - 26) + "Importe");
    Linea(Conv(" Descripcion"));
    Guiones();
  }
}

// 12. The lines.
void TArmadoComprobante::Renglones() {
  for (const TRenglonComprobante& r : d.Renglones) Renglon(r);
  // Panama's tax is worked out once all lines are known, since the rounding to cents takes the
  // whole list together; Renglon leaves the tax sums alone for that country.
  if (panama) ITBMSDeclarado();
  // The perception is taken from the sale as a whole and not added up from the lines.
  totalPercepcion = d.PercepcionIVA;
}

// Panama: each rate's base and ITBMS as the e-invoice declares them, the
// lines in cents (what each line charges above its net after discounts and
// promotions is its ITBMS), absolute on a credit note as the document has
// them.
void TArmadoComprobante::ITBMSDeclarado() {
  const bool nota = tipo == "NCA" || tipo == "NCB" || tipo == "NCC" || tipo == "NCM";
  const auto abs = [nota](Currency v) { return nota && v < Currency() ? -v : v; };
  std::vector<std::pair<Currency, Currency>> importes;
  for (const TRenglonComprobante& r : d.Renglones) {
    const Currency total = abs(r.rTotal);
    const Currency base = abs(r.rNeto - r.rDescuentos - r.rPromociones);
    // A line at rate 0 goes in with no tax instead of being skipped, because the results are
    // matched to the lines by position below. As an example, a total of 10.70 over a base of 10.00
    // carries 0.70 of ITBMS.
    importes.emplace_back(total, r.rPorcIVA > Currency() ? total - base : Currency());
  }
  const std::vector<TLineaITBMS> centavos = LineasITBMSEnCentavos(importes);
  for (size_t i = 0; i < centavos.size(); ++i)
    if (d.Renglones[i].rPorcIVA > Currency())
      sumaIVA.Agregar(d.Renglones[i].rPorcIVA.ToDouble(), centavos[i].ITBMS, centavos[i].Neto);
}

// One line: printed (unless a print legend stands for all of them) and added
// to the totals of discounts, promotions and taxes.
void TArmadoComprobante::Renglon(const TRenglonComprobante& r) {
  articulos += r.rCantidad;
  // The factor that adds the line's VAT and IIBB to a net amount: 21 % and 3 % give 1.24, so a net
  // discount of 10.00 becomes 12.40.
  const long double f = 1.0L + (static_cast<long double>(r.rPorcIVA.ToDouble()) + r.rPorcDGR.ToDouble()) / 100.0L;
  // The line's discount and promotion with its taxes, as the voucher shows
  // them: in cents, so the lines, the subtotal before discounts and the
  // discounts printed add up to the total. A reprint lists its stored lines
  // the same way (not as price by quantity, which can be a cent away), so
  // it shows what the first ticket showed and makes the stored total.
  const Currency descuentoConImpuestos = RedondearMoneda(r.rDescuentos.PorFactor(f), 2);
  // The amount shown is the one before discounts, since these are listed further down. On letter
  // B, a net of 100.00 at 21 % with a discount of 10.00 has a total of 108.90; adding back 12.10
  // shows 121.00. Letters A and M show the net, and the other types the line's total as it is.
  Currency importe;
  if (letraAM)
    importe = r.rNeto;
  else if (letra == "B" || letra == "C")
    importe = r.rTotal + descuentoConImpuestos + PromocionConSuRenglon(r.rPromociones, r.rPorcIVA + r.rPorcDGR, false);
  else
    importe = r.rTotal;
  if (!hayLeyenda) {
    // The amount is pushed to the right margin: on 42 columns, a first part of 19 characters is
    // followed by 13 blanks and the 10 of the amount. When the first part is too long the blanks
    // shrink to none and the line runs over, without cutting a figure.
    const std::string primera = Cantidad(r.rCantidad) + " X " + Izquierda(Moneda(r.rPrecioU), 10);
    Linea(SinBlancosFinales(primera + Blancos(W - static_cast<int64_t>(primera.size() + 10)) +
                            Derecha(Moneda(importe), 10) + "      "));
    const std::string nombre =
        !re && pos.ImprimirCantidadYCodigoDeArticulos ? r.sCodProducto + " - " + r.sNombre : r.sNombre;
    // The name is padded to W - 9 so that the rates line up; a longer name is not cut and moves
    // its rate to the right. The lower limit of 0 keeps a very small width from becoming a huge
    // unsigned one.
    Linea(" " + Izquierda(Conv(nombre), static_cast<size_t>(std::max(W - 9, 0))) + "(" +
          MonedaATextoPunto(r.rPorcIVA, 2) + ")");
    if (pos.ImprimirDivisorDeItems) Agregar(LF);
  }
  if (r.rPromociones > Currency()) {
    std::string leyenda = "PROMOCIONES";
    Currency monto = r.rPromociones;
    // Reprints and data from version 22 on use the line's own legend and the promotion computed
    // together with its line; a reprint whose line has no legend keeps the general one. Older data
    // shows the plain promotion rounded to cents.
    if (re || pos.VersionDatos >= 22) {
      if (!re || !r.sLeyendaTicket.empty()) leyenda = r.sLeyendaTicket;
      monto = PromocionConSuRenglon(r.rPromociones, r.rPorcIVA + r.rPorcDGR, letraAM);
    } else {
      monto = RedondearMoneda(monto, 2);
    }
    // The same amount goes to the list and to the total, so the promotions printed one by one add
    // up to what the subtotal and the savings line use.
    AcumularPromocion(promociones, leyenda, monto, 21);
    totalPromociones += monto;
  }
  if (r.rDescuentos != Currency()) totalDescuentos += letraAM ? r.rDescuentos : descuentoConImpuestos;
  // On a first print the internal tax is per unit and is multiplied by the quantity: 2.50 by 4
  // units is 10.00. On a reprint the value already covers the whole line, and multiplying it again
  // would inflate it.
  if (r.rValorImpInterno > Currency()) totalImpInternos += re ? r.rValorImpInterno : r.rValorImpInterno * r.rCantidad;
  const Currency base = r.rNeto - r.rDescuentos - r.rPromociones;
  const Currency interno = re ? r.rValorImpInterno : r.rValorImpInterno * r.rCantidad;
  if (!panama) {
    internosLineas += interno;
    iibbLineas += r.rIIBB;
    percepcionLineas += r.rPercepcionIVA;
  }
  // A line without VAT still has to be declared: what remains of its total after the other taxes
  // goes to the exempt sum or to the 0 % one. A total of 105.00 with 3.00 of IIBB and 2.00 of
  // internal tax leaves 100.00. This importe hides the printed amount of the same name.
  if (!panama && r.rPorcIVA == Currency()) {
    Currency importe = r.rTotal < Currency() && base > Currency() ? -r.rTotal : r.rTotal;
    importe -= r.rIIBB + r.rPercepcionIVA + interno;
    (r.bIVAExento ? importeExento : importeTasaCero) += importe;
  }
  if (!panama && r.rPorcIVA > Currency()) {
    // As the e-invoice declares a rate: its net is the base the VAT is
    // charged on (after the line's discounts and promotions), its VAT what
    // the line charges above that base besides its other taxes, so net plus
    // VAT is the lines' amount. A returned line keeps its net positive and
    // its total negative.
    Currency importe = r.rTotal < Currency() && base > Currency() ? -r.rTotal : r.rTotal;
    // The other taxes come off before the VAT is found as a difference. A base of 90.00 at 21 %
    // with 3 % of IIBB totals 111.60; less 2.70 it is 108.90, and 108.90 - 90.00 gives 18.90 of
    // VAT.
    importe -= r.rIIBB + r.rPercepcionIVA + interno;
    sumaIVA.Agregar(r.rPorcIVA.ToDouble(), importe - base, base);
  }
  if (r.rPorcDGR > Currency()) totalDGR += base.PorFactor(static_cast<long double>(r.rPorcDGR.ToDouble()) / 100.0L);
}

// A rate's net and VAT in cents as the e-invoice declares them: every rate's
// amount in cents with the cent the parts' rounding leaves over on the
// largest rate, split into base and VAT.
std::pair<Currency, Currency> TArmadoComprobante::NetoEIVADeclarados(const TResultIVA& t) const {
  // The argument must be one of sumaIVA's own results, since its rate is looked up again at the
  // end and a missing key would throw. All rates are gathered on every call because the leftover
  // cent can only be placed by looking at the whole sale.
  std::map<double, Currency> importes;
  for (int32_t i = 0; i < sumaIVA.Count(); ++i) {
    const TResultIVA x = sumaIVA.ObtenerPorIndice(i);
    // Net and VAT go in as one amount because the rounding to cents is done on their sum; they are
    // split again afterwards. The assignment relies on sumaIVA holding a single entry per rate.
    importes[x.Alicuota] = x.Neto + x.IVA;
  }
  // The 0 % amount joins the others only when there is one, so an unused rate does not take part
  // in the rounding.
  if (importeTasaCero != Currency()) importes[0] += importeTasaCero;
  // The sale's RG 5329/23 perception counts as the request declares it (a
  // reprint's PercepcionIVA is its lines' VAT perception, already counted;
  // its RG 5329/23 perception is the one read from its stored lines).
  const Currency percepcion = re ? d.PercepcionRG5329Guardada : d.PercepcionIVA;
  const Currency rg5329 = PercepcionRG5329Declarada(tipo, percepcion);
  Currency sobrante;
  const std::map<double, Currency> centavos = ImportesAlicuotaEnCentavos(
      importes, {importeExento, internosLineas, iibbLineas, percepcionLineas, rg5329}, sobrante);
  return BaseEIVAEnCentavos(centavos.at(t.Alicuota), t.Alicuota, t.Neto, LocalPOS.bUsarPrecioNeto);
}

// The net and tax of every VAT rate, then the other taxes.
void TArmadoComprobante::LineasIVA() {
  for (int32_t i = 0; i < sumaIVA.Count(); ++i) {
    const TResultIVA t = sumaIVA.ObtenerPorIndice(i);
    // A rate whose net is zero or negative gets no lines. The transparency block applies the same
    // test, so both show the same VAT.
    if (t.Neto <= Currency()) continue;
    const std::string a = AlicuotaCorta(t.Alicuota);
    const std::string base = panama ? "ITBMS Base " + a + "%" : "NETO IVA " + a + "%";
    const std::string impuesto = panama ? "ITBMS Impuesto " + a + "%" : "IVA " + a + "%";
    // Panama's figures were already brought to cents when the lines were read, so they are printed
    // as they are; the others are converted here.
    const auto [neto, iva] = panama ? std::pair{t.Neto, t.IVA} : NetoEIVADeclarados(t);
    Linea(Izquierda(base, 25) + "   " + Izquierda(Moneda(neto), 15));
    Linea(Izquierda(impuesto, 25) + "   " + Izquierda(Moneda(iva), 15));
  }
  if (totalDGR > Currency()) Linea("IIBB:     " + Blancos(W - 32) + Conv(MonedaSimbolo(totalDGR)));
  if (totalImpInternos > Currency()) Linea("I.INTERNO:" + Blancos(W - 32) + Conv(MonedaSimbolo(totalImpInternos)));
  if (totalPercepcion > Currency())
    Linea(Fill(Conv("Percep. IVA (RG5329/23): "), Conv(MonedaSimbolo(totalPercepcion))));
}

// A reprint: discounts and promotions right after the items, without the
// symbol.
void TArmadoComprobante::SubtotalesReimpresion() {
  // Tested against zero and not for being positive, so a negative discount, which is a surcharge,
  // is listed too. The sign is turned for printing.
  if (totalDescuentos != Currency()) {
    Agregar(escpos::AlinearCentro);
    Guiones();
    Agregar(escpos::AlinearIzquierda);
    Linea(Izquierda("DESCUENTO GENERAL", 30) + "   " + Izquierda(Moneda(-totalDescuentos), 15));
  }
  if (!promociones.empty()) {
    Agregar(escpos::AlinearCentro);
    Guiones();
    Agregar(escpos::AlinearIzquierda);
    for (const TrecPromociones& p : promociones)
      Linea(Izquierda(p.Leyenda, 30) + "   " + Izquierda(Moneda(-p.Monto), 15));
  }
  Agregar(escpos::AlinearCentro);
  Guiones();
  Agregar(escpos::AlinearIzquierda);
  if (letraAM) {
    // The stored net is printed, not one added up from the lines. Reprints of the other letters
    // show no subtotal and go straight to the total.
    Linea("SUBTOTAL:          " + Conv(MonedaSimbolo(d.TotNetoGuardado)));
    LineasIVA();
  }
}

// 13-20. Withdrawal, subtotals, discounts, promotions, savings.
void TArmadoComprobante::Subtotales() {
  if (d.RetiroEfectivo > Currency()) Linea(Fill(Conv("RETIRO EN EFECTIVO: "), Conv(MonedaSimbolo(d.RetiroEfectivo))));
  Agregar(escpos::AlinearIzquierda);
  Guiones();
  // The amount before discounts is rebuilt from the final total by adding back what was taken off:
  // 108.90 plus a discount of 12.10 gives 121.00. Discounts for the means of payment are included,
  // as they also lowered the total.
  if (!letraAM)
    Linea(Fill(Conv("SUBTOTAL SIN DESCUENTOS: "),
               Conv(MonedaSimbolo(d.Total + totalDescuentos + totalPromociones + d.DescuentoEfectivo.Importe +
                                  d.DescuentoMedioPago.Importe))));
  if (letraAM || panama) {
    Linea(Fill(Conv("SUBTOTAL SIN DESCUENTOS: "), Conv(MonedaSimbolo(d.TotalNeto))));
    LineasIVA();
  }
  if (totalDescuentos != Currency()) {
    Agregar(escpos::AlinearIzquierda);
    Guiones();
    Linea(Fill(Conv("DESCUENTO GENERAL"), Conv(MonedaSimbolo(-totalDescuentos))));
  }
  if (!promociones.empty()) {
    Agregar(escpos::AlinearIzquierda);
    Guiones();
    for (const TrecPromociones& p : promociones) Linea(Fill(Conv(p.Leyenda), Conv(MonedaSimbolo(-p.Monto))));
  }
  // Each discount for a means of payment is printed when it has a description, whatever its
  // amount; one without a description leaves no line.
  for (const TDescuentoMedioPago* m : {&d.DescuentoEfectivo, &d.DescuentoMedioPago})
    if (!m->sDescripcion.empty()) {
      Agregar(escpos::AlinearIzquierda);
      Guiones();
      Linea(Fill(Conv(AMayusculas(m->sDescripcion)), Conv(MonedaSimbolo(-m->Importe))));
    }
  // The savings add the discounts and promotions of the lines only. The discounts for the means of
  // payment have their own lines above and are not counted here.
  if (totalDescuentos != Currency() || totalPromociones != Currency()) {
    Agregar(escpos::AlinearIzquierda);
    Guiones();
    Linea(Fill(Conv("AHORRO: "), Conv(MonedaSimbolo(totalDescuentos + totalPromociones))));
  }
}

// 21. Total.
void TArmadoComprobante::Total() {
  const Currency total = re ? d.TotBrutoGuardado : d.Total;
  Agregar(" \n");
  Agregar(escpos::DobleAncho);
  // At double width the long label takes 22 columns, so paper under 40 columns uses the short one
  // to leave room for the amount.
  Linea(Conv((W >= 40 ? "TOTAL:     " : "TOTAL:") + MonedaSimbolo(total)));
  Agregar(escpos::TamanoNormal);
  Agregar(" \n");
  if (re) {
    Agregar(escpos::NegritaNo);
    Agregar(escpos::AlinearIzquierda);
  }
}

void TArmadoComprobante::BloqueTransparencia(bool transparencia) {
  if (!transparencia) return;
  Guiones();
  Linea(Conv("REG. TRANSPARENCIA FISCAL AL CONSUMIDOR"));
  // The VAT the e-invoice declares: every rate's in cents.
  Currency iva;
  for (int32_t i = 0; i < sumaIVA.Count(); ++i)
    if (const TResultIVA t = sumaIVA.ObtenerPorIndice(i); t.Neto > Currency()) iva += NetoEIVADeclarados(t).second;
  // Added from the same declared figures that LineasIVA prints for each rate, so rounding cannot
  // make the two differ.
  Linea(Fill(Conv("IVA CONTENIDO:"), Conv(MonedaSimbolo(iva))));
  Linea(Fill(Conv("OTROS IMP. NAC. INDIRECTOS:"), Conv(MonedaSimbolo(totalImpInternos))));
  if (re) Guiones();
}

// 22-26. Transparency block, payments and the number for the kitchen.
void TArmadoComprobante::Pagos() {
  // The block is for letter B vouchers in Argentina; both forms of the test lead to the same
  // types, FCB and NCB.
  const bool transparencia = argentina && (re ? letra == "B" : (tipo == "FCB" || tipo == "NCB"));
  // A reprint ends here: it shows neither the payment detail nor the number for the kitchen.
  if (re) {
    BloqueTransparencia(transparencia);
    return;
  }
  bool pagos = false;
  if (d.EnCuentaCorriente) {
    Agregar("EN CUENTA CORRIENTE\n");
    BloqueTransparencia(transparencia);
  } else {
    BloqueTransparencia(transparencia);
    // Document mode 2 has no payment detail, and neither does a sale on account.
    pagos = d.ModoDocumento != 2;
  }
  if (pagos) {
    Linea(Conv("RECIBI(MOS)"));
    Linea(Conv("EFECTIVO: " + Blancos(W - 32) + MonedaSimbolo(d.Efectivo)));
    if (d.Tarjeta > Currency()) Linea(Conv("TARJETA: " + Blancos(W - 32) + MonedaSimbolo(d.Tarjeta)));
    // The cash withdrawn was charged through this medium, so it is added to it: 1000.00 of the
    // sale and 500.00 withdrawn print as 1500.00.
    if (d.MercadoPago + d.RetiroEfectivo > Currency())
      Linea(Conv("MERCADO PAGO: " + MonedaSimbolo(d.MercadoPago + d.RetiroEfectivo)));
    if (d.QRBind > Currency()) Linea(Conv("QR Bind: " + MonedaSimbolo(d.QRBind)));
    if (d.SuperPos > Currency()) Linea(Conv("SuperPos: " + MonedaSimbolo(d.SuperPos)));
    if (d.Clover > Currency()) Linea(Conv("TARJETA: " + MonedaSimbolo(d.Clover)));
    if (d.Cheque > Currency()) Linea(Conv("CHEQUE: " + MonedaSimbolo(d.Cheque)));
    if (d.Transferencia > Currency()) Linea(Conv("TRANSFERENCIA: " + MonedaSimbolo(d.Transferencia)));
    Currency otros;
    // Position i of the array is payment type 20 + i, so the five places cover 20 to 24. Each
    // amount enters the sum used for the change, even when it is not printed.
    for (int32_t i = 0; i < 5; ++i) {
      otros += d.OtrosMedios[static_cast<size_t>(i)];
      if (d.OtrosMedios[static_cast<size_t>(i)] > Currency())
        Linea(
            Conv(ObtenerDescripcionTipoCondPago(20 + i) + ": " + MonedaSimbolo(d.OtrosMedios[static_cast<size_t>(i)])));
    }
    // The change is everything paid less the total: 1000.00 in cash for 850.00 shows 150.00.
    // Without cash the line is left out, and a new means of payment has to be added to this sum as
    // well as listed above.
    if (d.Efectivo > Currency())
      Linea(Conv("SU VUELTO:" + Blancos(W - 32) +
                 MonedaSimbolo(d.Efectivo + d.MercadoPago + d.Tarjeta + d.Clover + d.Cheque + d.Transferencia +
                               d.QRBind + d.SuperPos + d.TarjetaCuentaCorriente + otros - d.Total)));
  }
  NumeroParaComanda();
}

// 25-26.
void TArmadoComprobante::NumeroParaComanda() {
  Agregar(escpos::AlinearIzquierda);
  Guiones();
  // Both settings are needed. Only the last two digits are called out, after the letter: number
  // 1234 on letter B gives B34, and number 7 gives B7.
  if (pos.ImprimirComandaAlCerrarTicket && pos.UsarImpresoraPOSComanda) {
    const std::string n = std::to_string(d.NumeroComprobante);
    Agregar(escpos::DobleAncho);
    Agregar(escpos::NegritaSi);
    Linea(Conv("NUMERO: " + letra + (n.size() > 2 ? n.substr(n.size() - 2) : n)));
    Agregar(escpos::TamanoNormal);
    Agregar(escpos::NegritaNo);
  }
}

// 28. Footer.
void TArmadoComprobante::TextosPie() {
  if (pos.ImprimirPieConLetraGrande) Agregar(escpos::DobleAncho);
  for (const std::string* p : {&pos.sPie, &pos.sPie2, &pos.sPie3, &pos.Pie})
    if (!p->empty()) Linea(Conv(*p));
  if (pos.ImprimirPieConLetraGrande) Agregar(escpos::TamanoNormal);
}

// It leaves the printer centred, which is how the "(DUPLICADO)" mark and the footer texts that
// follow are printed. Callers have to return to the left before their closing rule.
void TArmadoComprobante::Cajero() {
  Agregar(" \n");
  Agregar(escpos::AlinearIzquierda);
  Linea("Cajero: " + pos.lastuser);
  Agregar(" \n");
  Agregar(escpos::AlinearCentro);
}

// The footer of an electronic voucher: the Panama protocol or the CAE, with
// the QR code.
void TArmadoComprobante::PieElectronico() {
  if (!re) Agregar(escpos::AlinearCentro);
  // A Panama reprint without a CUFE enters none of the three branches, so it has no authorisation
  // text and goes on to the common part of the footer.
  if (panama && (!re || !d.CUFE.empty())) {
    Linea(Conv("Protocolo de autorizacion:" + d.ProtocoloPanama));
    try {
      // The text is complete before Linea adds it, so a failed conversion leaves no half-written
      // line in the job.
      Linea(Conv("de " + (re ? FechaISOATextoMas5Horas(d.FechaProtocolo) : FechaISOATexto(d.FechaProtocolo))));
    } catch (const std::exception& e) {
      // A protocol date that cannot be read only leaves its line out.
      LogDebug("Comprobante: fecha de protocolo ilegible \"" + d.FechaProtocolo + "\": " + e.what());
    }
    Linea(Conv("Consulte por la clave de acceso en "));
    Linea(d.DireccionConsultaPanama);
    Agregar(escpos::AlinearIzquierda);
    Agregar("O escaneando el codigo QR\n");
    Agregar(escpos::AlinearCentro);
    if (re || !d.QRFactura.empty()) CodigoQR(d.QRPanama, 400);
    Agregar(escpos::AlinearIzquierda);
    Linea("CUFE: " + d.CUFE);
    // A code of five characters or fewer counts as no authorisation, so a short placeholder is
    // treated like an empty one.
    if (!pos.LineaValidacionPanama.empty()) Linea(Conv(pos.LineaValidacionPanama));
  } else if (argentina && d.CAE.size() <= 5) {
    // No authorisation code (pending, failed, or a sale stored without
    // one): the voucher is no invoice and must not look like one, so it
    // carries neither a code line nor the invoice QR, only the legend.
    Guiones();
    Linea("COMPROBANTE NO AUTORIZADO");
    Linea("SIN CAE - NO VALIDO COMO FACTURA");
    Guiones();
  } else if (argentina) {
    if (!d.QRFactura.empty()) CodigoQR(d.QRFactura, 250);
    const std::string cae = d.CAEAEmitido ? "CAEA: " : "CAE: ";
    Linea(Conv("FACTURA ELECTRONICA"));
    // Narrow paper puts the due date on its own line, as a 14-digit code with its label already
    // takes 19 columns.
    if (W >= 40) {
      Linea(cae + d.CAE + " " + "Vto: " + d.VtoCAE);
    } else {
      Linea(cae + d.CAE);
      Linea("Vto: " + d.VtoCAE);
    }
  }
  // Printed in every country while the electronic invoicing is in test mode, so a trial ticket can
  // be told from a real one.
  if (!pos.bFEEnProduccion) Linea(Conv("FACTURA ELECTRONICA EN HOMOLOGACION"));
  if (c.sCondicionIVA == "Monotributista" && letraAM) Linea(Conv(kFacturaAMonotributo));
  Cajero();
  if (re) Agregar("(DUPLICADO)\n");
  TextosPie();
  Agregar(escpos::AlinearIzquierda);
  Guiones();
}

void TArmadoComprobante::PieReimpresion() {
  Agregar(escpos::TamanoNormal);
  Agregar(escpos::NegritaSi);
  Agregar(escpos::AlinearCentro);
  if (argentina) {
    Guiones();
    Agregar("NO VALIDO COMO FACTURA\n");
    Guiones();
  }
  Agregar(escpos::NegritaNo);
  Agregar(escpos::AlinearIzquierda);
  Cajero();
  Agregar("(DUPLICADO)\n");
  TextosPie();
  Agregar(escpos::AlinearIzquierda);
  Guiones();
}

void TArmadoComprobante::PieNoFiscal() {
  // The footer texts come first, still left-justified by the command that Generar sends after the
  // payments. This footer has no cashier line.
  TextosPie();
  Agregar(escpos::NegritaSi);
  Agregar(escpos::AlinearCentro);
  if (argentina) {
    Guiones();
    Linea(Conv("NO VALIDO COMO FACTURA"));
    Guiones();
  }
  Agregar(escpos::NegritaNo);
  Agregar(escpos::AlinearIzquierda);
}

// 29-31. Signature, article count, cut, log.
void TArmadoComprobante::Cierre() {
  if (!re) {
    if (d.LineaFirma) {
      // Three empty lines leave room to sign above the dotted line.
      for (int i = 0; i < 3; ++i) Agregar(LF);
      Linea(std::string(static_cast<size_t>(W), '.'));
      Agregar(escpos::AlinearCentro);
      Agregar("Firma del Cliente\n");
    }
    // The count adds up quantities and not lines, so 2 units and 1.5 of another product show as
    // 3.5. It shares its setting with the product codes of the lines.
    if (pos.ImprimirCantidadYCodigoDeArticulos) Agregar("CANT. ARTICULOS: " + Moneda(articulos));
  }
  // The cut goes after everything that is printed, because whatever followed it would come out at
  // the top of the next ticket.
  Agregar(escpos::Corte);
  if (!re) {
    std::string registro = "Ticket/Factura: \n";
    // Written after the cut has been added, so the log holds the whole job with its command bytes
    // and the customer's data. Pieces that already end in a line feed are followed by an empty
    // line there. Reprints are not logged.
    for (const std::string& e : job) registro += e + LF;
    LogTiempo(registro);
  }
}

}  // namespace

// With a point of sale type of 0 or less there is nothing to compose, and the caller has to accept
// an empty job; a first print then logs just the heading. Otherwise the composer lives only for
// this call, which keeps its references to the caller's data valid.
TTrabajoImpresion GenerarTextoComprobante(const TDatosComprobante& d) {
  if (LocalPOS.iTipoPV <= 0) {
    if (!d.Reimpresion) LogTiempo("Ticket/Factura: \n");
    return {};
  }
  return TArmadoComprobante(d).Generar();
}
