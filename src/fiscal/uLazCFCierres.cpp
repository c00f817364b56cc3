// The day's readings and closings: the X report, the Z closing with what
// it reports, and the reprints of a fiscal document and of a Z closing.
#include <charconv>

#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uLazCFDocumento.h"
#include "fiscal/uLazCFInterno.h"
#include "platform/Exception.h"

using namespace lazcf;

namespace {

// One message serves a missing field, a field that is not a number and an amount out of limits.
const char* const kErrorCierreZ = "Error al emitir cierre Z";

// A whole number of the reply; a field that is missing or not a number
// fails the closing.
int32_t EnteroZ(const std::vector<std::string>& r, size_t i) {
  if (i >= r.size()) throw Exception(kErrorCierreZ);
  // INT32_MIN marks a field that is not a number, so a 0 sent by the printer remains a valid
  // figure.
  const int32_t v = EnteroODefecto(Recortado(r[i]), INT32_MIN);
  if (v == INT32_MIN) throw Exception(kErrorCierreZ);
  return v;
}

// An amount of the reply, "." as its decimal point (a "," is taken as one
// too), read exactly to four decimals.
Currency ImporteZ(const std::vector<std::string>& r, size_t i) {
  if (i >= r.size()) throw Exception(kErrorCierreZ);
  std::string t = Recortado(r[i]);
  for (char& c : t)
    if (c == ',') c = '.';
  // With no point, find gives npos and substr(0, npos) takes the whole text as the integer part.
  const size_t punto = t.find('.');
  std::string entero = t.substr(0, punto), decimales = punto == std::string::npos ? "" : t.substr(punto + 1);
  const bool negativo = !entero.empty() && entero[0] == '-';
  if (negativo) entero.erase(0, 1);
  // More than four decimals are refused, not rounded. Fourteen integer digits plus the four
  // decimals make at most 18 digits, which fit in int64_t. ".5" and "5." pass; an empty text, "-"
  // or "." does not.
  if ((entero.empty() && decimales.empty()) || decimales.size() > 4 || entero.size() > 14) throw Exception(kErrorCierreZ);
  // Only one leading "-" has been removed, so a second sign, a "+", a second point or an inner
  // space fails here, and stoll receives digits alone.
  for (char c : entero + decimales)
    if (c < '0' || c > '9') throw Exception(kErrorCierreZ);
  // "1234.5" becomes "1234" and "5000", a raw value of 12345000.
  decimales.append(4 - decimales.size(), '0');
  // stoll throws on an empty text, hence the 0 for an amount such as ".5"; the padded decimals are
  // never empty.
  const int64_t raw = (entero.empty() ? 0 : std::stoll(entero)) * Currency::kEscala + std::stoll(decimales);
  // The sign is applied last because an integer part of 0 cannot hold it: "-0.05" gives 500 and
  // then -500.
  return Currency::FromRaw(negativo ? -raw : raw);
}

}  // namespace

// Sends the command of the current kind and returns no figures; a kind without a case only shows
// its status texts.
void TLazCF::CierreX() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Emitiendo CIERRE X...");
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaLPT:
        EscribirLineasTexto({"------------------------", "-- Emitiendo Cierre X --", "------------------------"});
        break;
      case cfMarcaEpson: EnviarComando("9", {"X", "P"}); break;
      // None of the three bytes is zero, so building the string from a plain literal keeps them
      // all; a zero byte would cut it short.
      case cfMarcaEpson2daGen: EnviarComando(std::string("\x08\x1B\x02"), {B(0x0C, 0x21)}); break;
      case cfMarcaHasar: EnviarComando("9", {"X"}); break;
      case cfMarcaBematech: EnviarComando(B(ACK), {}); break;
      case cfMarcaBixolon:
        // The status query comes first and FCampos is emptied after it, so the report command does
        // not start with fields left there.
        ConsultarEstado();
        FCampos.clear();
        Pausa();
        EnviarComando("I0X");
        break;
      case cfMarcaFiscat: EnviarComando(HexFiscat("0045"), {"X"}); break;
      default: break;
    }
  }
  MostrarFinal();
}

// Fills cierre only for cfMarcaNinguna, Epson and Hasar; the other kinds leave the caller's record
// as it was. An exception can come after the command was sent, so it does not prove that the
// closing was not made.
void TLazCF::CierreZ(TLazCFCierreZ& cierre) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Emitiendo CIERRE Z...");
  {
    TCursorOcupado cursor(*this);
    switch (marca_) {
      case cfMarcaNinguna:
        // Fixed figures for work without a printer; the raw amounts are 100.50, 21.50 and 1.40.
        cierre = {1, 2, 3, 4, 5, 6, 7, 8, Currency::FromRaw(1005000), Currency::FromRaw(215000),
                  Currency::FromRaw(14000)};
        break;
      case cfMarcaLPT:
        EscribirLineasTexto({"------------------------", "-- Emitiendo Cierre Z --", "------------------------"});
        break;
      case cfMarcaEpson2daGen: EnviarComando(B(0x08, 0x01), {B(0x0C, 0x00)}); break;
      case cfMarcaEpson: {
        EnviarComando("9", {"Z", "P"});
        const auto& r = FRespuesta;
        // A short reply or an empty field 3 leaves cierre untouched without an exception. Once
        // field 3 has text, each field up to 13 is required.
        if (r.size() > 3 && !r[3].empty()) {
          // The amounts come in cents without a point.
          auto centavos = [&](size_t i) { return Currency::FromRaw(ImporteZ(r, i).Raw() / 100); };
          // The fields go to a local record that is copied at the end, so a bad field that throws
          // midway leaves no half-filled record with the caller.
          TLazCFCierreZ z;
          z.Dato1 = EnteroZ(r, 3);
          z.Dato2 = EnteroZ(r, 4);
          z.Dato3 = EnteroZ(r, 5);
          z.Dato4 = EnteroZ(r, 6);
          z.Dato5 = EnteroZ(r, 7);
          z.Dato6 = EnteroZ(r, 8);
          z.Dato7 = EnteroZ(r, 9);
          // The eighth figure comes after the three amounts here, while the Hasar reply has it
          // before them, in field 10.
          z.Dato8 = EnteroZ(r, 13);
          // "12345" is read as 12345.0000, raw 123450000; divided by 100 it is raw 1234500, which
          // is 123.45.
          z.Importe1 = centavos(10);
          z.Importe2 = centavos(11);
          z.Importe3 = centavos(12);
          cierre = z;
        }
        break;
      }
      case cfMarcaHasar: {
        EnviarComando("9", {"Z"});
        // A refused closing leaves the record as it was; a closing that
        // went through must report all its figures.
        if (Error && FRespuesta.size() < 14) break;
        // The fields read run from 3 to 13, so fourteen entries are needed.
        const auto& r = FRespuesta;
        TLazCFCierreZ z;
        z.Dato1 = EnteroZ(r, 3);
        z.Dato2 = EnteroZ(r, 4);
        z.Dato3 = EnteroZ(r, 5);
        z.Dato4 = EnteroZ(r, 6);
        z.Dato5 = EnteroZ(r, 7);
        z.Dato6 = EnteroZ(r, 8);
        z.Dato7 = EnteroZ(r, 9);
        z.Dato8 = EnteroZ(r, 10);
        z.Importe1 = ImporteZ(r, 11);
        z.Importe2 = ImporteZ(r, 12);
        z.Importe3 = ImporteZ(r, 13);
        cierre = z;
        break;
      }
      case cfMarcaBematech: EnviarComando(B(ENQ), {}); break;
      case cfMarcaBixolon:
        ConsultarEstado();
        FCampos.clear();
        Pausa();
        EnviarComando("I0Z");
        break;
      // The same command as the X report; only the field, "Z" or "X", tells them apart.
      case cfMarcaFiscat: EnviarComando(HexFiscat("0045"), {"Z"}); break;
      default: break;
    }
  }
  // Not reached when a field of the reply makes the closing throw.
  MostrarFinal();
}

// For cfMarcaEpson2daGen true means the commands were sent; for cfMarcaBixolon it reflects Error.
// A kind that cannot reprint either throws or returns false, as its case says.
bool TLazCF::ReimprimirComprobante(const std::string& tipo, int32_t numero) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  static const std::pair<const char*, const char*> kCodigos[] = {
      {"FCA", "081"}, {"FCB", "082"}, {"TIQ", "083"}, {"FCC", "111"}, {"FCM", "118"}, {"NCA", "112"},
      {"NCB", "113"}, {"NCC", "114"}, {"NCM", "119"}, {"NDA", "115"}, {"NDB", "116"}, {"NDC", "117"}};
  const std::string t = LimpiarTextoExterno(tipo);
  switch (marca_) {
    case cfMarcaEpson:
    case cfMarcaHasar: throw Exception("No se puede re imprimir comprobantes en este modelo de impresora fiscal.");
    case cfMarcaEpson2daGen: {
      MostrarEstado("ReImprimiento Documento [" + t + "-" + std::to_string(numero) + "]");
      // A type not in the table is sent as it came, so a caller can pass "FCB", which becomes
      // "082", or the code "082" itself.
      std::string codigo = t;
      for (const auto& [tipoDoc, c] : kCodigos)
        if (t == tipoDoc) codigo = c;
      EnviarComando(B(0x08, static_cast<char>(0xF0)), {B(0x00, 0x01), codigo, std::to_string(numero)});
      EnviarComando(B(0x08, static_cast<char>(0xF4)), {B(0x00, 0x00)});
      EnviarComando(B(0x08, static_cast<char>(0xF5)), {B(0x00, 0x00)});
      MostrarEstado("");
      return true;
    }
    case cfMarcaBixolon: {
      // Only the first letter counts, in either case; an empty type gives 0 and ends in false with
      // nothing sent.
      const char primera = t.empty() ? 0 : Mayusculas(t.substr(0, 1))[0];
      const char* comando = primera == 'F' ? "RF" : primera == 'N' ? "RC" : nullptr;
      if (!comando) return false;
      FCampos.clear();
      // The number goes twice, padded to seven digits: invoice 42 is sent as "RF00000420000042".
      EnviarComando(comando + EnteroConCeros(numero, 7) + EnteroConCeros(numero, 7));
      return !Error;
    }
    default: return false;
  }
}

// False means that the kind has no such reprint and nothing was sent.
bool TLazCF::ReimprimirCierreZ(int32_t numero) {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  const std::string n = std::to_string(numero);
  switch (marca_) {
    case cfMarcaEpson:
      MostrarEstado("ReImprimiento CIERRE Z [" + n + "]");
      // The same number fills both number fields, so a single closing is asked for.
      EnviarComando(";", {n, n, "T"});
      MostrarEstado("");
      return true;
    case cfMarcaEpson2daGen:
      MostrarEstado("ReImprimiento CIERRE Z [" + n + "]");
      EnviarComando(B(0x08, static_cast<char>(0xF0)), {B(0x00, 0x01), "80", n});
      MostrarEstado("");
      return true;
    default: return false;
  }
}
