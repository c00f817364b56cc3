/*
 * Builds the fixed-width text records that Kretz scales receive: setup records, product records
 * for each model and PLU records, plus the frame around them and the test of the answer. Values
 * that do not fit their field make a product or PLU record fail as a whole, since an extra digit
 * would shift the fields after it. Setup and PLU records come without a checksum, while
 * ArmarRegistroProductoKretz adds its own; TramaKretz expects it to be there already. The
 * configuration is a copy taken from LocalPOS, and no state is kept between calls.
 */
#include "devices/uRegistrosKretz.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <utility>

#include "core/uContextoPOS.h"
#include "core/uValidaciones.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"

namespace {

std::string N(int ancho, double v) { return NumeroConCeros(ancho, v); }
std::string T(const std::string& s, int ancho) { return TextoConAncho(s, ancho); }

// Whether a value goes into a number field of `ancho` digits as written
// (rounded, never negative).
bool Cabe(double v, int ancho) {
  // NaN and infinities are refused first. The rounded value is what counts: 99999.6 becomes 100000
  // and does not fit five digits.
  if (!std::isfinite(v) || v < 0) return false;
  return std::round(v) < std::pow(10.0, ancho);
}

// Whether a price in the units of its field goes into `ancho` digits.
bool CabePrecio(int64_t v, int ancho) { return v >= 0 && static_cast<double>(v) < std::pow(10.0, ancho); }

std::string Pesable(bool p) { return p ? "P" : "N"; }

// The price range of models 1 and 4 (0: cents, 1: tenths, 2: whole units)
// and the value sent in its six-digit field: the finest range whose ROUNDED
// value fits, so that a price just under a threshold (99,999.99) goes in the
// next range instead of overflowing the field. Nothing for a price no
// record can carry.
std::optional<std::pair<int, int64_t>> RangoPrecioSeisCifras(double precio) {
  // Example: 12345.67 is 1234567 in cents, seven digits, so tenths are tried; 123457 fits and
  // range 1 is returned. The last range is returned even when its value is too long, which is why
  // the callers check CabePrecio again.
  for (int rango = 0; rango < 3; ++rango) {
    const std::optional<int64_t> v = PrecioParaBalanza(precio, 2 - rango);
    if (!v) return std::nullopt;
    if (CabePrecio(*v, 6) || rango == 2) return std::pair{rango, *v};
  }
  return std::nullopt;
}

// The conversion to double is exact for the widths used here, as 15 digits stay below 2^53.
std::string NPrecio(int ancho, int64_t v) { return NumeroConCeros(ancho, static_cast<double>(v)); }

}  // namespace

std::string FechaHoraKretz() {
  const std::time_t t = std::time(nullptr);
  std::tm l{};
  localtime_r(&t, &l);
  char b[16];
  // Ten digits: day, month, two-digit year, hour and minute. tm_mon counts from 0, hence the + 1.
  std::snprintf(b, sizeof b, "%02d%02d%02d%02d%02d", l.tm_mday, l.tm_mon + 1, l.tm_year % 100, l.tm_hour, l.tm_min);
  return b;
}

TConfigRegistrosKretz ConfigRegistrosKretz() {
  TConfigRegistrosKretz c;
  c.CodeBarIncio = LocalPOS.CodeBarIncio;
  c.CodeBarContiene = LocalPOS.CodeBarContiene;
  c.CodeBarFormato = LocalPOS.CodeBarFormato;
  c.CodeBarCodigoDeSuma = LocalPOS.CodeBarCodigoDeSuma;
  c.CodeBarDecimales = LocalPOS.CodeBarDecimales;
  c.NombreFantasia = LocalPOS.sNombreFantasia;
  c.RazonSocial = LocalPOS.sRazonSocial;
  c.Direccion = LocalPOS.sDomicilio;
  // The time is fixed when the configuration is taken, and record 7 sends this value, so a
  // configuration kept for long carries an old clock.
  c.FechaHora = FechaHoraKretz();
  return c;
}

namespace {

// R6 and S6 share their body.
std::string FormatoCodigoBarras(const TConfigRegistrosKretz& c) {
  // Prefix and content flag go twice, then the format: prefix "20", content 1 and format 0 give
  // "2012010". Any content other than 1 is sent as "0".
  const std::string a = T(c.CodeBarIncio, 2);
  const std::string k = c.CodeBarContiene == 1 ? "1" : "0";
  return a + k + a + k + std::to_string(c.CodeBarFormato);
}

}  // namespace

// Answers the setup record `numero` without checksum or frame, empty for an unknown number. `tcp`
// matters only to record 9.
std::string RegistroKretz(int numero, char letra, const TConfigRegistrosKretz& c, bool tcp) {
  const std::string L(1, letra);
  switch (numero) {
    case 1:
    case 11:
      return L + "010001";
    case 2:
      return L + "01102400001";
    case 3:
      return L + "01109199999";
    case 4:
      return L + "0110300010";
    case 5:
      return L + "01105";
    case 6:
      return L + "011070" + FormatoCodigoBarras(c);
    case 7:
      return L + "011040" + c.FechaHora + "086";
    case 8:
      return L + "011090" + c.CodeBarCodigoDeSuma;
    case 9: {
      const std::string equipo = tcp ? "02" : "01";
      // Letter C has wider fields, 34 and 46 characters and a fixed tail, against 25 and 25 for
      // the others.
      if (letra == 'C')
        return L + equipo + "201501" + T(c.NombreFantasia, 34) + T(TextoPromocionalBalanza, 46) + "00000101";
      return L + equipo + "2015" + T(c.NombreFantasia, 25) + T(TextoPromocionalBalanza, 25);
    }
    case 10:
      return L + "012003001Depto. 1";
    case 12:
      return L + "01102001";
    default:
      return {};
  }
}

// The checksum must already be in the text, as none is added here; the optional line end goes
// after the EOT.
std::string TramaKretz(const std::string& registroConChecksum, bool crlf) {
  std::string t = std::string(1, kSTX) + registroConChecksum + kEOT;
  if (crlf) t += "\r\n";
  return t;
}

// Gives the product record of the model with its checksum, or nothing when the model has no layout
// here or a value does not fit. The caller must treat nothing as "not sent". Each layout is
// positional, so widths and filler zeros cannot be changed separately.
std::optional<std::string> ArmarRegistroProductoKretz(int modelo, const TProductoKretz& p) {
  const int codigo = p.Codigo;
  const std::optional<int64_t> enCentavos = PrecioParaBalanza(p.Precio, 2);
  // Six digits is the widest code field; models 3, 4, 5 and 7 repeat the code in five digits and
  // so also refuse codes above 99999.
  if (codigo < 0 || codigo > 999999 || !enCentavos) return std::nullopt;
  const int64_t centavos = *enCentavos;
  const std::string& nombre = p.Nombre;
  const std::string cabeza = "012005";
  switch (modelo) {
    case 0:
      // Six digits of cents: the highest price is 9999.99.
      if (!CabePrecio(centavos, 6)) return std::nullopt;
      return AgregarChecksumKretz("H" + cabeza + N(6, codigo) + T(nombre, 16) + N(6, codigo) + Pesable(p.Pesable) +
                                  NPrecio(6, centavos) + "000");
    case 1: {
      const auto rangoPrecio = RangoPrecioSeisCifras(p.Precio);
      if (!rangoPrecio) return std::nullopt;
      const auto [rango, precio] = *rangoPrecio;
      // The letter tells the scale the unit of the price: P for cents, D for tenths, B for whole
      // units.
      const std::string letra(1, "PDB"[rango]);
      // Still needed, because range 2 may return a longer value: a price of 1000000 is refused
      // here.
      if (!CabePrecio(precio, 6)) return std::nullopt;
      return AgregarChecksumKretz("J" + cabeza + N(6, codigo) + T(nombre, 16) + letra + NPrecio(6, precio) + "000");
    }
    case 3:
      if (!Cabe(codigo, 5) || !CabePrecio(centavos, 6)) return std::nullopt;
      return AgregarChecksumKretz("C" + cabeza + N(6, codigo) + "001000" + T(nombre, 26) + T(nombre, 26) +
                                  N(5, codigo) + Pesable(p.Pesable) + "0000000" + NPrecio(6, centavos) +
                                  "0000000000000000000000000000000000010000000010000000");
    case 4: {
      const auto rangoPrecio = RangoPrecioSeisCifras(p.Precio);
      if (!rangoPrecio) return std::nullopt;
      const auto [rango, precio] = *rangoPrecio;
      // The same range as in model 1, sent as a digit 0 to 2 after the price instead of a letter.
      const std::string digito(1, static_cast<char>('0' + rango));
      if (!Cabe(codigo, 5) || !CabePrecio(precio, 6) || !Cabe(p.DiasConsumoPreferente, 2) ||
          !Cabe(p.DiasVencimiento, 3))
        return std::nullopt;
      // The packing date flag is inverted: "0" when it is to be printed, "1" when not.
      return AgregarChecksumKretz("C" + cabeza + N(6, codigo) + "001000" + T(nombre, 26) + T(nombre, 26) +
                                  N(5, codigo) + Pesable(p.Pesable) + "00000" + N(2, p.DiasConsumoPreferente) +
                                  NPrecio(6, precio) + "00000000000" + digito + "0000000000000000000000010000000" +
                                  (p.ImprimirFechaEnvasado ? "0" : "1") + "0" + N(3, p.DiasVencimiento) + "0000");
    }
    case 5:
      // The 15-digit field takes cents directly, so this model needs no price range.
      if (!Cabe(codigo, 5) || !CabePrecio(centavos, 15)) return std::nullopt;
      return AgregarChecksumKretz("C" + cabeza + N(6, codigo) + "001000" + T(nombre, 26) + T(nombre, 26) +
                                  N(5, codigo) + Pesable(p.Pesable) + NPrecio(15, centavos) +
                                  "0000000000010000000000000000");
    case 7:
      if (!Cabe(codigo, 5) || !CabePrecio(centavos, 6) || !Cabe(p.DiasVencimiento, 3)) return std::nullopt;
      // Unlike the others, this record has no leading letter, uses the simple checksum, writes "0"
      // for a weighable product and "1" otherwise, and carries the price twice.
      return AgregarChecksumKretzSimple("0110" + N(6, codigo) + "001001" + T(nombre, 26) + "0" +
                                        (p.Pesable ? "0" : "1") + N(5, codigo) + "000000000000" + NPrecio(6, centavos) +
                                        NPrecio(6, centavos) + "000000000000" + N(3, p.DiasVencimiento) + "0000" +
                                        T(nombre, 26));
    default:
      return std::nullopt;
  }
}

char LetraAceptacionKretz(int modelo) {
  return ModeloBalanza(modelo).LetraLista;
}

// Searches anywhere in the answer, so framing around the mark does no harm. Two of the marks must
// follow the given letter; "ACK" is accepted with any.
bool RespuestaAceptaKretz(const std::string& respuesta, char letra) {
  const std::string L(1, letra);
  return respuesta.find(L + "0105") != std::string::npos || respuesta.find("ACK") != std::string::npos ||
         respuesta.find(L + "020") != std::string::npos;
}

// For `equipo` 1, records 1 to 4, 6 and 7 equal those of RegistroKretz with the same letter. The
// numbers are not interchangeable beyond that: 5 adds the key, 8 is the company name and address,
// and 9 differs as well.
std::string RegistroSincroKretz(int numero, const std::string& letra, int equipo, int clave,
                                const TConfigRegistrosKretz& c) {
  char nn[8];
  // Pads to at least two digits, 3 becoming "03"; a number of 100 or more would widen the header.
  std::snprintf(nn, sizeof nn, "%.2d", equipo);
  const std::string cabeza = letra + nn;
  switch (numero) {
    case 1:
      return cabeza + "0001";
    case 2:
      return cabeza + "102400001";
    case 3:
      return cabeza + "109199999";
    case 4:
      return cabeza + "10300010";
    case 5:
      return cabeza + "105" + std::to_string(clave);
    case 6:
      return cabeza + "1070" + FormatoCodigoBarras(c);
    case 7:
      return cabeza + "1040" + c.FechaHora + "086";
    case 8:
      return cabeza + "2015" + T(c.RazonSocial, 30) + T(c.Direccion, 30);
    case 9:
      return cabeza + "40" + "00000" + "999999";
    default:
      return {};
  }
}

// Gives the PLU record without checksum, or an empty text when the price or the code does not fit,
// so the result must be tested before it is framed.
std::string ArmarRegistroPLUKretz(const std::string& letra, int equipo, const std::string& codigo,
                                  const std::string& nombre, bool pesable, double precio, int decimales) {
  char nn[8];
  std::snprintf(nn, sizeof nn, "%.2d", equipo);
  const std::string cabeza = letra + nn + "2005";
  const std::optional<int64_t> enCentavos = PrecioParaBalanza(precio, 2);
  if (!enCentavos) return {};
  const int64_t centavos = *enCentavos;
  int64_t cod = 0;
  try {
    size_t usado = 0;
    const long long v = std::stoll(codigo, &usado);
    // The whole text must be a number: "12A" stops after two characters and leaves the code at 0,
    // as does a text std::stoll rejects.
    if (usado == codigo.size()) cod = v;
  } catch (const std::exception&) {
    cod = 0;
  }
  if (cod < 0 || !Cabe(static_cast<double>(cod), 6)) return {};
  // The price itself always goes in cents; this digit is 0 for two decimals and 2 for none.
  // `decimales` must be 0 to 2 to keep it one character.
  const std::string dec = std::to_string(2 - decimales);
  if (letra == "F") {
    // Letter F has a five-digit price, so 999.99 is its limit, and its name comes before the code;
    // the other letters take up to 9999.99.
    if (!CabePrecio(centavos, 5)) return {};
    return cabeza + T(nombre, 36) + "0" + Pesable(pesable) + NPrecio(5, centavos) + "000000" + "000000" +
           N(6, static_cast<double>(cod)) + "00000" + "01" + "000" + "000" + dec;
  }
  if (!CabePrecio(centavos, 6)) return {};
  return cabeza + N(6, static_cast<double>(cod)) + T(nombre, 26) + NPrecio(6, centavos) + Pesable(pesable) + "000000" +
         dec;
}
