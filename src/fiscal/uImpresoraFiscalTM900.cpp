/*
 * Builds printer commands as JSON text, posts them to the printer's address and judges each answer
 * by its return code. The document methods turn their amounts into positional text fields with the
 * Campos helpers and hand them to EnviarComandoCampos; the other commands use the two forms
 * without fields. All of them end in Enviar, where an empty answer raises but a rejection only
 * sets Error and ErrorText, so a caller has to look at Error after sending. Nothing here tracks
 * whether a document is open: the caller keeps the order of opening, items, discounts, payments
 * and closing or cancelling. The configured address and the sorted code table are shared by the
 * process, while the error state belongs to each driver object and has no lock.
 */
#include "fiscal/uImpresoraFiscalTM900.h"

#include <algorithm>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "fiscal/uFormatosFiscales.h"
#include "fiscal/uPostExt.h"
#include "platform/Exception.h"
#include "platform/Json.h"

namespace {

// Guards direccionTM900, which any thread may read or replace; take it for every access to that
// string.
std::mutex bloqueoDireccion;
std::string direccionTM900;

const char* const kSinRespuesta = "No se pudo recibir ningún dato de la impresora fiscal.";
const char* const kDesconocido = "Error desconocido.";

// A field text as a JSON string: quotes, backslashes and control characters
// escaped, the rest as UTF-8 (a byte that is not UTF-8 becomes U+FFFD).
std::string Cadena(const std::string& texto) {
  // The result already carries its surrounding quotes, so callers add none. With the library's
  // default strict handler, a byte that is not UTF-8 would throw here and the command would never
  // be sent.
  return nlohmann::json(texto).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

double Valor(Currency c) { return c.ToDouble(); }

// Sorts a copy, so FilasCodigosTM900 keeps its own order. The static is built on first use, which
// the language makes safe between threads, and is only read afterwards. Pairs sort by code and
// then by text, so with a repeated code the lookup would find the alphabetically first text.
const std::vector<std::pair<std::string, std::string>>& TablaOrdenada() {
  static const auto tabla = [] {
    auto t = FilasCodigosTM900();
    std::sort(t.begin(), t.end());
    return t;
  }();
  return tabla;
}

}  // namespace

// Returns a copy made under the lock, so the caller's text stays valid if another thread changes
// the address. It is also the constructor's default argument: a driver takes the address at the
// moment it is made, and a later SetIPImpresoraTM900 does not reach it.
std::string IPImpresoraTM900() {
  std::lock_guard<std::mutex> l(bloqueoDireccion);
  return direccionTM900;
}

void SetIPImpresoraTM900(const std::string& direccion) {
  std::lock_guard<std::mutex> l(bloqueoDireccion);
  direccionTM900 = direccion;
}

bool BuscarCodigoTM900(const std::string& codigo, std::string& texto) {
  const auto& t = TablaOrdenada();
  const auto it = std::lower_bound(t.begin(), t.end(), codigo,
                                   [](const auto& fila, const std::string& c) { return fila.first < c; });
  // lower_bound gives the first code not less than the one sought, which may be a different,
  // larger one, hence the equality test. On a miss `texto` is left untouched.
  if (it == t.end() || it->first != codigo) return false;
  texto = it->second;
  return true;
}

// The decimal point is implied by `decimales`, so both ends must agree on it: 1.5 with 4 decimals
// becomes "15000" and 21 with 2 decimals becomes "2100". As blanks are removed, `ancho` does not
// pad the result.
std::string FormatearNumero(double valor, int32_t ancho, int32_t decimales) {
  return ImporteSinPunto(ancho, decimales, valor);
}

// The rates are percentages of the same net price and are added, not applied one after the other:
// 131.5 with rates 21 and 10.5 gives 131.5 / 1.315 = 100.
double PrecioNetoTM900(double precio, double tasa1, double tasa2) { return precio / (1 + (tasa1 + tasa2) / 100); }

TImpresoraFiscalTM900::TImpresoraFiscalTM900(std::string direccion) : direccion_(std::move(direccion)) {}

// --- Requests ----------------------------------------------------------------

std::string TImpresoraFiscalTM900::Enviar(const std::string& pedido) {
  // The answer is checked before it is returned, so Error is already up to date when any command
  // method gets it back. A rejected answer is still returned, not raised.
  const std::string respuesta = PostExt(direccion_, pedido);
  VerificarRespuesta(respuesta);
  return respuesta;
}

std::string TImpresoraFiscalTM900::VerificarRespuesta(const std::string& respuesta) {
  // Logged before any check, so the raw answer is on record even when the next line raises.
  LogTiempo(respuesta);
  // Only these two exact texts count as no answer. Something like "{ }" passes, parses as an
  // object without a code and ends as the unknown error below.
  if (respuesta.empty() || respuesta == "{}") throw Exception(kSinRespuesta);
  // Text that does not parse becomes a null JSON value, which fails is_object and leaves `codigo`
  // empty instead of throwing.
  const ordered_json json = IntentarTextoAJson(respuesta).value_or(ordered_json());
  std::string codigo;
  if (json.is_object() && json.contains("return code") && json["return code"].is_string())
    codigo = json["return code"].get<std::string>();
  std::string texto;
  if (codigo.empty() || !BuscarCodigoTM900(codigo, texto)) {
    // Not JSON, no text code, or a code the table does not know: the
    // printer's answer cannot be taken as accepted.
    LogDebug(kDesconocido);
    // Error stays set for the life of the object, while ErrorText holds the latest failure. The
    // unknown code is still returned, so a caller comparing with "0000" sees a failure too.
    Error = true;
    ErrorText = kDesconocido;
    return codigo;
  }
  LogDebug(texto);
  // Reached only with a code found in the table, so "0000" must itself be a row there to count as
  // success.
  if (codigo != "0000") {
    Error = true;
    ErrorText = texto;
    LogDebug(texto);
  }
  return codigo;
}

// Only writes the closing answer and its code's text to the log; it neither raises nor touches
// Error. The Cerrar methods call it after Enviar, which has already set the error state for the
// same answer.
void TImpresoraFiscalTM900::RegistrarCierre(const std::string& respuesta) {
  LogDebug(respuesta);
  if (respuesta.empty() || respuesta == "{}") return;
  const ordered_json json = IntentarTextoAJson(respuesta).value_or(ordered_json());
  std::string texto;
  if (json.is_object() && json.contains("return code") && json["return code"].is_string() &&
      BuscarCodigoTM900(json["return code"].get<std::string>(), texto))
    LogDebug(texto);
}

std::string TImpresoraFiscalTM900::EnviarComando(const std::string& codigo) {
  // `codigo` is pasted in without escaping, unlike the fields, so it must not contain quotes or
  // backslashes. The same holds for the extension in the two forms below.
  return Enviar("{\"command\":\"" + codigo + "\",\"command_extension\": \"0000\", \"fields\": []}");
}

std::string TImpresoraFiscalTM900::EnviarComandoExt(const std::string& codigo, const std::string& extension) {
  return Enviar("{\"command\":\"" + codigo + "\",\"command_extension\":\"" + extension + "\",\"fields\":[]}");
}

std::string TImpresoraFiscalTM900::EnviarComandoCampos(const std::string& codigo, const std::string& extension,
                                                       const std::vector<std::string>& campos) {
  std::string pedido = "{\"command\":\"" + codigo + "\",\"command_extension\":\"" + extension + "\",\"fields\":[";
  // The comma goes before each field but the first, so {"080", "5"} gives ["080","5"] and an empty
  // list gives []. Every field travels as a JSON string, numbers included.
  for (size_t i = 0; i < campos.size(); ++i) pedido += (i ? "," : "") + Cadena(campos[i]);
  return Enviar(pedido + "]}");
}

// --- Commands ----------------------------------------------------------------

std::string TImpresoraFiscalTM900::CierreZ() { return EnviarComando("0801"); }
std::string TImpresoraFiscalTM900::CierreX() { return EnviarComandoExt("0802", "0C21"); }
std::string TImpresoraFiscalTM900::ReimprimirCierreZ(int32_t numero) {
  // The number goes as plain decimal digits without padding, not through FormatearNumero.
  return EnviarComandoCampos("08F0", "0001", {"080", std::to_string(numero)});
}
std::string TImpresoraFiscalTM900::AbrirCajon() { return EnviarComando("0707"); }
std::string TImpresoraFiscalTM900::EnviarComando020A() { return EnviarComandoExt("020A", "0001"); }

// Asks for the last number of one voucher type and leaves it in UltimoNumero. The type comes from
// the flags and the letter, with the credit note flag winning if both are set: "B" gives "113" for
// a credit note and "82" for an invoice. With neither flag it is "83", whatever the letter.
std::string TImpresoraFiscalTM900::ConsultarUltimoComprobante(const std::string& letra, bool esNotaDeCredito,
                                                              bool esFactura) {
  static const std::vector<std::pair<std::string, std::string>> kNotas = {
      {"A", "112"}, {"B", "113"}, {"C", "114"}, {"M", "119"}};
  static const std::vector<std::pair<std::string, std::string>> kFacturas = {
      {"A", "81"}, {"B", "82"}, {"C", "111"}, {"M", "118"}};
  std::string codigo;
  if (esNotaDeCredito || esFactura) {
    for (const auto& [l, c] : esNotaDeCredito ? kNotas : kFacturas)
      if (l == letra) codigo = c;
  } else {
    codigo = "83";
  }
  const std::string respuesta = EnviarComandoCampos("0830", "0000", {codigo});
  // Enviar has already checked this answer; the second pass is how the code is obtained here. On a
  // rejection Error is set and UltimoNumero keeps its earlier value, so it must not be read as a
  // fresh number.
  if (VerificarRespuesta(respuesta) != "0000") return respuesta;
  const ordered_json json = IntentarTextoAJson(respuesta).value_or(ordered_json());
  // Points into `json`, so it is valid only while that local lives. Null means the answer has no
  // field list.
  const auto* campos =
      json.is_object() && json.contains("fields") && json["fields"].is_array() ? &json["fields"] : nullptr;
  try {
    // The number is the sixth field and must be a JSON string; a bare JSON number is refused.
    if (!campos || campos->size() < 6 || !(*campos)[5].is_string()) throw Exception("sin el número");
    const std::string texto = (*campos)[5].get<std::string>();
    size_t pos = 0;
    const long long n = std::stoll(texto, &pos);
    // stoll stops at the first character that is not a digit, so comparing `pos` with the length
    // refuses "123A" (3 against 4), while "00000123" is accepted as 123. The range test keeps the
    // cast below from changing the value.
    if (pos != texto.size() || n < 0 || n > INT32_MAX) throw Exception("número inválido");
    UltimoNumero = static_cast<int32_t>(n);
  } catch (const std::exception& e) {
    // Text without digits or too large for stoll throws and also lands here. An unreadable number
    // is reported through Error rather than raised, and UltimoNumero is unchanged because it is
    // assigned last.
    LogDebug(std::string("ConsultarUltimoComprobante: ") + e.what());
    Error = true;
    ErrorText = "No se pudo leer el número del último comprobante de la impresora fiscal.";
  }
  return respuesta;
}

std::vector<std::string> TImpresoraFiscalTM900::CamposItem(const std::string& t1, const std::string& t2,
                                                           const std::string& t3, const std::string& t4,
                                                           const std::string& descripcion, Currency cantidad,
                                                           Currency precio, Currency iva, Currency impuestoInterno,
                                                           Currency tasa2, int32_t decimalesTasa2, int32_t entero,
                                                           const std::string& codigo, const std::string& codigo2,
                                                           int32_t entero2, int32_t condicionIva) {
  // The printer tells the fields apart by position alone, so neither their order nor their count
  // may change; ItemTique, ItemTiqueFactura and ItemTiqueNC all depend on it. The decimals are
  // part of the format too: a quantity of 2 goes as "20000" and a rate of 10.5 as "1050".
  // `decimalesTasa2` is a parameter because the plain ticket sends that field with 8 decimals and
  // the other two documents with 7: 0.5 becomes "050000000" or "05000000".
  return {t1,
          t2,
          t3,
          t4,
          descripcion,
          FormatearNumero(Valor(cantidad), 5, 4),
          FormatearNumero(Valor(precio), 7, 4),
          FormatearNumero(Valor(iva), 2, 2),
          FormatearNumero(Valor(impuestoInterno), 7, 4),
          FormatearNumero(Valor(tasa2), 0, decimalesTasa2),
          FormatearNumero(entero, 6, 0),
          codigo,
          codigo2,
          FormatearNumero(entero2, 2, 0),
          FormatearNumero(condicionIva, 1, 0)};
}

// Shared by the discounts of the three documents. The amount goes with two decimals, so 10.5 is
// sent as "1050".
std::vector<std::string> TImpresoraFiscalTM900::CamposDescuento(const std::string& descripcion, Currency importe,
                                                                Currency iva, int32_t entero, int32_t condicionIva) {
  return {descripcion, FormatearNumero(Valor(importe), 10, 2), FormatearNumero(Valor(iva), 2, 2),
          FormatearNumero(entero, 50, 0), FormatearNumero(condicionIva, 1, 0)};
}

// Shared by the two documents that have a payment method here. The amount comes last and with two
// decimals: 1234.5 is sent as "123450".
std::vector<std::string> TImpresoraFiscalTM900::CamposPago(const std::string& descripcion, const std::string& t2,
                                                           int32_t entero, const std::string& t4, const std::string& t5,
                                                           int32_t tipoPago, Currency importe) {
  return {descripcion,
          t2,
          FormatearNumero(entero, 3, 0),
          t4,
          t5,
          FormatearNumero(tipoPago, 2, 0),
          FormatearNumero(Valor(importe), 10, 2)};
}

// Three pairs of line number and text. A pair that is not wanted still takes its two places, and a
// line number of 0 is sent as "0", not as an empty text.
std::vector<std::string> TImpresoraFiscalTM900::CamposCierre(int32_t linea1, const std::string& texto1, int32_t linea2,
                                                             const std::string& texto2, int32_t linea3,
                                                             const std::string& texto3) {
  return {FormatearNumero(linea1, 3, 0), texto1, FormatearNumero(linea2, 3, 0), texto2,
          FormatearNumero(linea3, 3, 0), texto3};
}

std::string TImpresoraFiscalTM900::AbrirTique() { return EnviarComandoExt("0A01", "0000"); }

std::string TImpresoraFiscalTM900::ItemTique(const std::string& t1, const std::string& t2, const std::string& t3,
                                             const std::string& t4, const std::string& descripcion, Currency cantidad,
                                             Currency precio, Currency iva, Currency impuestoInterno, Currency tasa2,
                                             int32_t entero, const std::string& codigo, const std::string& codigo2,
                                             int32_t entero2, int32_t condicionIva) {
  return EnviarComandoCampos("0A02", "0000",
                             CamposItem(t1, t2, t3, t4, descripcion, cantidad, precio, iva, impuestoInterno, tasa2, 8,
                                        entero, codigo, codigo2, entero2, condicionIva));
}

std::string TImpresoraFiscalTM900::DescuentoTique(const std::string& descripcion, Currency importe, Currency iva,
                                                  int32_t entero, int32_t condicionIva) {
  return EnviarComandoCampos("0A04", "0000", CamposDescuento(descripcion, importe, iva, entero, condicionIva));
}

std::string TImpresoraFiscalTM900::PagoTique(const std::string& descripcion, const std::string& t2, int32_t entero,
                                             const std::string& t4, const std::string& t5, int32_t tipoPago,
                                             Currency importe) {
  return EnviarComandoCampos("0A05", "0000", CamposPago(descripcion, t2, entero, t4, t5, tipoPago, importe));
}

std::string TImpresoraFiscalTM900::CerrarTique(int32_t linea1, const std::string& texto1, int32_t linea2,
                                               const std::string& texto2, int32_t linea3, const std::string& texto3,
                                               const std::string& texto7) {
  auto campos = CamposCierre(linea1, texto1, linea2, texto2, linea3, texto3);
  // The plain ticket and the credit note close with a seventh text after the three pairs;
  // CerrarTiqueFactura sends only the six fields.
  campos.push_back(texto7);
  const std::string r = EnviarComandoCampos("0A06", "0001", campos);
  // Reached after a rejected closing as well, since that does not raise. The caller must check
  // Error before taking the ticket as closed.
  RegistrarCierre(r);
  return r;
}

std::string TImpresoraFiscalTM900::CancelarTique() { return EnviarComandoExt("0A07", "0000"); }

// The customer texts go out in the order and number given; they are not counted or completed here,
// so the caller has to supply the full list.
std::string TImpresoraFiscalTM900::AbrirTiqueFactura(const std::vector<std::string>& cliente) {
  return EnviarComandoCampos("0B01", "0000", cliente);
}

std::string TImpresoraFiscalTM900::ItemTiqueFactura(const std::string& t1, const std::string& t2, const std::string& t3,
                                                    const std::string& t4, const std::string& descripcion,
                                                    Currency cantidad, Currency precio, Currency iva,
                                                    Currency impuestoInterno, Currency tasa2, int32_t entero,
                                                    const std::string& codigo, const std::string&, int32_t entero2,
                                                    int32_t condicionIva) {
  // The second code is accepted to keep the same signature as ItemTique but is not used: an empty
  // text fills its place so that the two fields after it keep their positions.
  return EnviarComandoCampos("0B02", "0000",
                             CamposItem(t1, t2, t3, t4, descripcion, cantidad, precio, iva, impuestoInterno, tasa2, 7,
                                        entero, codigo, "", entero2, condicionIva));
}

std::string TImpresoraFiscalTM900::DescuentoTiqueFactura(const std::string& descripcion, Currency importe, Currency iva,
                                                         int32_t entero, int32_t condicionIva) {
  return EnviarComandoCampos("0B04", "0000", CamposDescuento(descripcion, importe, iva, entero, condicionIva));
}

std::string TImpresoraFiscalTM900::PagoTiqueFactura(const std::string& descripcion, const std::string& t2,
                                                    int32_t entero, const std::string& t4, const std::string& t5,
                                                    int32_t tipoPago, Currency importe) {
  return EnviarComandoCampos("0B05", "0000", CamposPago(descripcion, t2, entero, t4, t5, tipoPago, importe));
}

std::string TImpresoraFiscalTM900::CerrarTiqueFactura(int32_t linea1, const std::string& texto1, int32_t linea2,
                                                      const std::string& texto2, int32_t linea3,
                                                      const std::string& texto3) {
  const std::string r =
      EnviarComandoCampos("0B06", "0001", CamposCierre(linea1, texto1, linea2, texto2, linea3, texto3));
  RegistrarCierre(r);
  return r;
}

std::string TImpresoraFiscalTM900::CancelarTiqueFactura() { return EnviarComandoExt("0B07", "0000"); }

// The credit note follows the same course as the invoice ticket with its own command codes, but
// goes from items and discounts to closing with no payment method in between.
std::string TImpresoraFiscalTM900::AbrirTiqueNC(const std::vector<std::string>& cliente) {
  return EnviarComandoCampos("0D01", "0000", cliente);
}

std::string TImpresoraFiscalTM900::ItemTiqueNC(const std::string& t1, const std::string& t2, const std::string& t3,
                                               const std::string& t4, const std::string& descripcion, Currency cantidad,
                                               Currency precio, Currency iva, Currency impuestoInterno, Currency tasa2,
                                               int32_t entero, const std::string& codigo, const std::string&,
                                               int32_t entero2, int32_t condicionIva) {
  // As in the invoice item, the second code is replaced by an empty text and the second rate
  // carries 7 decimals.
  return EnviarComandoCampos("0D02", "0000",
                             CamposItem(t1, t2, t3, t4, descripcion, cantidad, precio, iva, impuestoInterno, tasa2, 7,
                                        entero, codigo, "", entero2, condicionIva));
}

std::string TImpresoraFiscalTM900::DescuentoTiqueNC(const std::string& descripcion, Currency importe, Currency iva,
                                                    int32_t entero, int32_t condicionIva) {
  return EnviarComandoCampos("0D04", "0000", CamposDescuento(descripcion, importe, iva, entero, condicionIva));
}

std::string TImpresoraFiscalTM900::CerrarTiqueNC(int32_t linea1, const std::string& texto1, int32_t linea2,
                                                 const std::string& texto2, int32_t linea3, const std::string& texto3,
                                                 const std::string& texto7) {
  auto campos = CamposCierre(linea1, texto1, linea2, texto2, linea3, texto3);
  campos.push_back(texto7);
  const std::string r = EnviarComandoCampos("0D06", "0001", campos);
  RegistrarCierre(r);
  return r;
}

// Like the other two cancellations it carries no fields and names no document. Its answer is
// checked as any other, so a refused cancellation shows only in Error.
std::string TImpresoraFiscalTM900::CancelarTiqueNC() { return EnviarComandoExt("0D07", "0000"); }
