#pragma once
// The two small records every e-invoicing road shares, and their routines.
//
// TFEResult is the outcome of one authorisation attempt. TQRFE holds the
// data of the tax agency's invoice QR code and turns it into the JSON
// payload, its Base64 form and the URL printed as a QR code on tickets.
// Also the mapping from the program's three-letter voucher codes to the tax
// agency's numeric voucher types, and the error classes of the tax-agency
// client.
//
// Calling order of every QR caller: InicializarDatosEmisor,
// AsignarTipoComprobante, AsignarDocumentoReceptor, then set fecha, nroCmp,
// importe and codAut, then GenerarURL.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/Exception.h"

struct TDatosQRComprobante;

// Errors of the tax-agency client, each carrying its Spanish message.
class EErrorKeyCrt : public Exception {
 public:
  using Exception::Exception;
};
class EErrorMontoExcedido : public Exception {
 public:
  using Exception::Exception;
};
class EErrorTokenSign : public Exception {
 public:
  using Exception::Exception;
};
class EErrorFEOthers : public Exception {
 public:
  using Exception::Exception;
};
class EErrorConexion : public Exception {
 public:
  using Exception::Exception;
};
class EErrorObtUltComprobante : public Exception {
 public:
  using Exception::Exception;
};
class EDocumentoRechazado : public Exception {
 public:
  using Exception::Exception;
};
class EErrorCliente : public Exception {
 public:
  using Exception::Exception;
};
// A failed exchange with the tax agency's e-invoice service, or an answer
// that carries errors: the thread treats it as a connection failure.
class ETransportExecption : public Exception {
 public:
  using Exception::Exception;
};
// An answer of the service that carries Errors: the service answered and
// authorised nothing (its voucher number was not used). Codes holds the
// error codes, in order (600: the access ticket was refused).
class EErroresAFIP : public ETransportExecption {
 public:
  EErroresAFIP(const std::string& texto, std::vector<int32_t> codigos)
      : ETransportExecption(texto), Codigos(std::move(codigos)) {}
  bool Tiene(int32_t codigo) const {
    for (const int32_t c : Codigos)
      if (c == codigo) return true;
    return false;
  }
  std::vector<int32_t> Codigos;
};

// The tax agency's QR address, in front of the Base64 payload.
inline constexpr const char* kDireccionQRFE = "https://www.afip.gob.ar/fe/qr/?p=";

// The outcome of one authorisation attempt.
struct TFEResult {
  bool Aprobado = false;    // result "A" or "P"
  std::string Resultado;    // result summary (CAEA report)
  bool PermitePSP = false;  // the sale may still end without a CAE
  std::string CAE;          // CAE of 14 digits, or the fortnight's CAEA
  std::string FchVtoCAE;    // "yyyymmdd"
  int32_t Numero = -1;      // requested voucher number; -1 unset
  std::string Observaciones;
};

// The stored data of one issued voucher, as the tax-authority client's
// voucher query reads it (WSFEv1 or WSMTXCA). Dates as the WSFEv1 answer
// writes them: FchVto yyyymmdd, FchProceso yyyymmddhhnnss.
struct TFEConsultarComprobanteResult {
  bool Ok = false;  // the query was answered
  std::string Resultado, CodAutorizacion, EmisionTipo, FchVto, FchProceso;
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
  std::string ImpTotal;
  // The receiver's document and the voucher's date ("yyyymmdd").
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  std::string CbteFch;
};

// The last authorised voucher number of a point of sale and voucher type.
struct TFEConsultarUltimoAutorizadoResult {
  bool Ok = false;
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
  int32_t CbteNro = 0;
  std::string Error;
};

// Clears the record for a new attempt; Resultado is left as it is.
void InicializarFEResult(TFEResult& r);

// The tax agency's voucher type of a program code: FCA 1, FCB 6, FCC 11,
// FCM 51, NCA 3, NCB 8, NCC 13, NCM 53; any other code (PSP, NCP, a lower-case
// code) 1. Compared exactly.
int32_t TipoComprobanteAFIP(const std::string& codigo);

// True for the tax ids that stand for an unidentified consumer.
bool EsCUITGenerico(const std::string& cuit);

// The data of the invoice QR code; the member names are the payload's keys.
struct TQRFE {
  std::string fecha;       // "yyyy-mm-dd"
  int64_t cuit = 0;        // issuer's tax id
  int32_t ptoVta = 0;      // CAE or CAEA point of sale
  int32_t tipoCmp = 0;     // tax agency voucher type
  int32_t nroCmp = 0;      // voucher number
  Currency importe;        // voucher total
  std::string moneda;      // always "PES"
  double ctz = 0;          // exchange rate, always 1
  int32_t tipoDocRec = 0;  // 80 CUIT, 96 DNI, 99 unidentified
  int64_t nroDocRec = 0;   // 0 when unidentified
  std::string tipoCodAut;  // "E" for a CAE, "A" for a CAEA
  double codAut = 0;       // the authorisation code as a number

  // Issuer data from the loaded company and point of sale: the company's
  // tax id (raises Exception when it is not a number: no made-up id is
  // printed), "PES", 1, and "A" with the CAEA point of sale or "E" with the
  // point of sale.
  void InicializarDatosEmisor(bool caea);
  void AsignarTipoComprobante(const std::string& codigo);
  // Receiver's document: a placeholder tax id gives 99 and 0 (80 and
  // 20111111112 when the company authorises through WSMTXCA); a valid tax id
  // longer than 10 characters gives 80 and its digits; else the document
  // gives 96 and its number (0 when not a number), and a document shorter
  // than 4 characters raises EErrorCliente "El cliente no tiene configurado
  // CUIT / DNI.".
  void AsignarDocumentoReceptor(const std::string& cuitCliente, const std::string& documento);

  // The payload: "{", one tab-indented member per line in the fixed order
  // (ver first), "}" with no line feed after it. Integer members are
  // written as integers, importe with two decimals and ".", ctz in its
  // shortest form ("1").
  std::string GenerarJSON() const;
  // Standard Base64 of the payload, no line breaks.
  std::string GenerarBase64() const;
  // kDireccionQRFE followed by the Base64, not URL-encoded.
  std::string GenerarURL() const;
};

// The invoice QR address of a stored sale, by the calling order above; the
// stored point of sale replaces the loaded one when it is not 0, and the
// stored receiver document (when the sale has one) takes the place of
// AsignarDocumentoReceptor. Installed
// as EnlacesImpresion.URLQRFactura. Raises as the steps do.
std::string URLQRComprobante(const TDatosQRComprobante& datos);
