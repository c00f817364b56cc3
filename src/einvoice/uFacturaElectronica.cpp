/*
 * Builds the address printed as a voucher's QR code and resets the record of an authorisation
 * attempt. URLQRComprobante takes one TQRFE through issuer data, voucher type, receiver document
 * and the voucher's own values; GenerarURL then pulls the text through GenerarBase64 and
 * GenerarJSON. The steps only fill members, so a skipped one leaves its default in the payload
 * without an error. The issuer and the form of an unidentified receiver come from the loaded
 * context, not from the arguments.
 */
#include "einvoice/uFacturaElectronica.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uValidaciones.h"
#include "data/uDatosHelpers.h"
#include "platform/TMemoryStream.h"
#include "printing/uEnlacesImpresion.h"

namespace {

// The payload's numbers as the tax agency's QR format writes them: integers
// without decimals, the total with two, the exchange rate in its shortest
// form (up to six decimals). Four decimals on every member made the URL of
// a voucher some 90 bytes longer and its symbol too wide for 58 mm paper.
std::string Entero(int64_t v) { return std::to_string(v); }
std::string Cotizacion(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.6f", v);
  std::string t = b;
  while (!t.empty() && t.back() == '0') t.pop_back();
  // The point has to survive the zero stripping, as it is what stops it: "10.000000" becomes "10."
  // and then "10", never "1".
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// Returns the value already quoted and escaped; the replace handler substitutes invalid UTF-8,
// where the default one would throw.
std::string Texto(const std::string& v) {
  return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int64_t ANumeroODefecto(const std::string& texto, int64_t porDefecto) {
  const auto n = CUITANumero(texto);
  return n ? *n : porDefecto;
}

}  // namespace

void InicializarFEResult(TFEResult& r) {
  r.Aprobado = false;
  r.PermitePSP = false;
  r.Numero = -1;
  r.CAE.clear();
  r.FchVtoCAE.clear();
  r.Observaciones.clear();
}

int32_t TipoComprobanteAFIP(const std::string& codigo) {
  static constexpr std::array<std::pair<std::string_view, int32_t>, 8> kTipos{
      {{"FCA", 1}, {"FCB", 6}, {"FCC", 11}, {"FCM", 51}, {"NCA", 3}, {"NCB", 8}, {"NCC", 13}, {"NCM", 53}}};
  for (const auto& [c, t] : kTipos)
    if (c == codigo) return t;
  // The fallback equals the FCA type, so a caller cannot tell an unknown code from an FCA.
  return 1;
}

// Compares the raw text: "20-11111111-2" with dashes does not match.
bool EsCUITGenerico(const std::string& cuit) {
  static constexpr std::array<std::string_view, 6> kGenericos{"2000000001",  "20111111112", "99999999",
                                                              "20222222223", "0",           "23232323"};
  for (const auto g : kGenericos)
    if (g == cuit) return true;
  return false;
}

void TQRFE::InicializarDatosEmisor(bool caea) {
  const auto cuitEmpresa = ObtenerCUITEmpresaNumero();
  if (!cuitEmpresa) throw Exception("El CUIT de la empresa no es un número: no se puede generar el código QR.");
  cuit = *cuitEmpresa;
  moneda = "PES";
  ctz = 1.0;
  if (caea) {
    tipoCodAut = "A";
    ptoVta = LocalPOS.IdPVCAEAActual.Get();
  } else {
    tipoCodAut = "E";
    ptoVta = static_cast<int32_t>(ANumeroODefecto(LeerDatoPOS(&TrecPOS::idPV), 0));
  }
}

void TQRFE::AsignarTipoComprobante(const std::string& codigo) { tipoCmp = TipoComprobanteAFIP(codigo); }

void TQRFE::AsignarDocumentoReceptor(const std::string& cuitCliente, const std::string& documento) {
  // Must come before the check of the tax id: 20111111112 and 20222222223 have correct check
  // digits and could pass as real receivers.
  if (EsCUITGenerico(cuitCliente)) {
    if (LocalPOS.bUsarGetin) {
      tipoDocRec = 80;
      nroDocRec = 20111111112;
    } else {
      tipoDocRec = 99;
      nroDocRec = 0;
    }
    return;
  }
  if (cuitCliente.size() > 10 && ValidarCUIT(cuitCliente)) {
    tipoDocRec = 80;
    nroDocRec = ANumeroODefecto(cuitCliente, 2000000001);
    return;
  }
  if (documento.size() < 4) throw EErrorCliente("El cliente no tiene configurado CUIT / DNI.");
  tipoDocRec = 96;
  // Only digits make a document number; blanks or dashes around them do not.
  bool digitos = true;
  for (const unsigned char c : documento) digitos = digitos && c >= '0' && c <= '9';
  // Eighteen digits always fit in an int64_t, so std::stoll cannot throw out of range here.
  nroDocRec = digitos && documento.size() <= 18 ? std::stoll(documento) : 0;
}

std::string TQRFE::GenerarJSON() const {
  // Values are ready JSON text: Texto brings its own quotes, numbers stay bare. The array order is
  // the payload order.
  const std::array<std::pair<const char*, std::string>, 13> miembros{{
      {"ver", Entero(1)},
      {"fecha", Texto(fecha)},
      {"cuit", Entero(cuit)},
      {"ptoVta", Entero(ptoVta)},
      {"tipoCmp", Entero(tipoCmp)},
      {"nroCmp", Entero(nroCmp)},
      {"importe", MonedaATextoPunto(importe, 2)},
      {"moneda", Texto(moneda)},
      {"ctz", Cotizacion(ctz)},
      {"tipoDocRec", Entero(tipoDocRec)},
      {"nroDocRec", Entero(nroDocRec)},
      {"tipoCodAut", Texto(tipoCodAut)},
      {"codAut", Entero(std::llround(codAut))},
  }};
  std::string r = "{\n";
  for (size_t i = 0; i < miembros.size(); ++i) {
    r += "\t\"";
    r += miembros[i].first;
    r += "\": ";
    r += miembros[i].second;
    r += i + 1 < miembros.size() ? ",\n" : "\n";
  }
  r += "}";
  return r;
}

std::string TQRFE::GenerarBase64() const {
  TMemoryStream s(GenerarJSON());
  return StreamABase64(s);
}

std::string TQRFE::GenerarURL() const { return kDireccionQRFE + GenerarBase64(); }

std::string URLQRComprobante(const TDatosQRComprobante& datos) {
  TQRFE qr;
  qr.InicializarDatosEmisor(datos.CAEA);
  // Has to follow InicializarDatosEmisor, which writes ptoVta itself and would overwrite the
  // stored one.
  if (datos.PuntoDeVenta != 0) qr.ptoVta = datos.PuntoDeVenta;
  qr.AsignarTipoComprobante(datos.TipoDoc);
  if (datos.TipoDocReceptor != 0) {
    // The document the voucher was issued to, whatever became of the
    // customer row since.
    qr.tipoDocRec = datos.TipoDocReceptor;
    qr.nroDocRec = datos.NroDocReceptor;
  } else {
    // Only this branch can raise EErrorCliente; a stored receiver document needs nothing from the
    // customer's data.
    qr.AsignarDocumentoReceptor(datos.CUITCliente, datos.DNICliente);
  }
  qr.fecha = datos.Fecha;
  qr.nroCmp = datos.Numero;
  qr.importe = datos.Importe;
  const auto cae = CUITANumero(datos.CAE);
  // A double holds integers exactly up to 2^53, about 9.0e15, so a 14-digit code comes back
  // unchanged from llround in GenerarJSON. Text that gives no number becomes 0 instead of raising.
  qr.codAut = cae ? static_cast<double>(*cae) : 0;
  return qr.GenerarURL();
}
