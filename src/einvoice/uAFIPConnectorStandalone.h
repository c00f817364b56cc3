#pragma once
// The two WSMTXCA calls of the checkout's invoice thread: the authorisation
// of one voucher (autorizarComprobante) and the last authorised number
// (consultarUltimoComprobanteAutorizado), posted with the platform's HTTP
// client to the production or the homologation address (chosen by the
// caller's flag, not by the registration) with SOAPAction "" and read with
// our XML reader.
//
// The authorisation's envelope is the service's own request record
// (AutorizarComprobanteRequestType) written by the same writer as the
// generated operations (einvoice/uMTXCAService.h), so its elements follow
// the schema's order and optional rules; the last-number envelope is
// written as text. Texts are XML-escaped (& < > " '); dates go as
// "YYYY-MM-DD". Token and sign never reach a log line: the logged envelope
// has them left out.
//
// A SOAP fault is recognised by the parsed Body/Fault element of the
// answer, never by the word "Fault" somewhere in its text (a voucher whose
// description says "Fault" is no fault).
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uMTXCAService.h"
#include "platform/Currency.h"

class TSumaIVA;

struct TFEAuthRequest {
  std::string Token;
  std::string Sign;
  int64_t Cuit = 0;  // issuer
};

// A voucher that a credit note refers to; the tax id is not sent.
struct TFEComprobanteAsociado {
  int64_t Cuit = 0;
  int32_t PuntoVenta = 0;
  int32_t TipoComprobante = 0;
  int64_t Numero = 0;
};

struct TFEItem {
  int32_t UnidadesMtx = 0;
  std::string CodigoMtx;
  std::string Codigo;
  std::string Descripcion;
  double Cantidad = 0;
  int32_t CodigoUnidadMedida = 0;
  Currency PrecioUnitario;
  Currency ImporteBonificacion;
  int32_t CodigoCondicionIVA = 0;
  Currency ImporteIVA;
  Currency ImporteItem;
};

struct TFESubtotalIVA {
  int32_t Codigo = 0;
  Currency Importe;
};

struct TFEOtroTributo {
  int32_t Codigo = 0;
  std::string Descripcion;
  Currency BaseImponible;
  Currency Importe;
};

// Tax codes of the other taxes the authorisation reads back.
inline constexpr int32_t kTributoImpuestosInternos = 4;
inline constexpr int32_t kTributoIIBB = 2;

struct TFEAutorizarComprobanteRequest {
  TFEAuthRequest Auth;
  int32_t Concepto = 0;
  int32_t TipoComprobante = 0;
  int32_t PuntoVenta = 0;
  int32_t TipoDocumento = 0;
  int64_t NumeroDocumento = 0;
  std::string FechaEmision;  // "YYYY-MM-DD"
  int64_t Numero = 0;
  int32_t CondicionIVAReceptor = 0;
  // Filled by the caller. The authorisation sends ImporteNoGravado as
  // importeNoGravado; the other three are not read (the amounts come as
  // arguments).
  Currency ImporteTotal, ImporteNoGravado, ImporteGravado, ImporteExento;
  std::vector<TFEComprobanteAsociado> ComprobantesAsociados;
  std::vector<TFEItem> Items;
  std::vector<TFESubtotalIVA> SubtotalesIVA;
  std::vector<TFEOtroTributo> OtrosTributos;
};

// The perception that goes into importeGravado: the amount rounded to four
// decimals as the voucher declares it (PercepcionRG5329Declarada: "FCA"
// and "NCA", from 3000.00), else 0.
Currency PercepcionGravadaWSMTXCA(const std::string& codigo, Currency percepcion);

// The request of autorizarComprobante as the service's record. `gravado` is
// importeGravado; importeSubtotal is gravado + non-taxed + exempt;
// importeOtrosTributos the sum of the other taxes; importeTotal subtotal +
// VAT subtotals + other taxes, so the declared parts always add up to the
// total. A CAE request in pesos: codigoTipoAutorizacion "E",
// cancelaEnMismaMonedaExtranjera "N". Empty lists are left out; "FCB" and
// "NCB" items carry no importeIVA.
AutorizarComprobanteRequestType PedidoAutorizarComprobanteWSMTXCA(const TFEAutorizarComprobanteRequest& req,
                                                                   const std::string& codigo, Currency gravado,
                                                                   Currency exento);
// Its envelope; with `sinCredenciales` token and sign are written empty (the
// form that goes to the log).
std::string SobreAutorizarComprobanteWSMTXCA(const TFEAutorizarComprobanteRequest& req, const std::string& codigo,
                                             Currency gravado, Currency exento, bool sinCredenciales = false);
std::string SobreUltimoComprobanteWSMTXCA(const TFEAuthRequest& auth, int32_t tipo, int32_t puntoVenta);

// Authorises one voucher; the total sent is the sum of the declared parts
// (PedidoAutorizarComprobanteWSMTXCA), logged beside `total` when they
// differ; `otrosTributos` is not read (the list holds them). On "A": r.Aprobado, CAE, FchVtoCAE (undashed) and
// Numero = the request's number. On "O" the same with `parcial` and the
// observations in `mensaje`. On "R" raises EDocumentoRechazado "Rechazado: "
// + the error and observation lines (r.Observaciones "Error Rechazado: ...",
// PermitePSP). A SOAP fault returns normally with r.Observaciones and
// `mensaje` "AFIP SOAP Fault: " + its string and PermitePSP. Any other error
// (connection, unreadable answer) sets PermitePSP and raises EErrorFEOthers
// "Error Exception en Factura electronica: ..." when a CAE came back, else
// Exception "CAE no valido, reintente. (...)"; with `mostrarMensajes` the
// message is shown first (EnlacesEinvoice.MostrarMensaje). Missing token or
// sign: r.Observaciones "Token and Sign must be provided.", nothing sent.
// r.Resultado is not touched.
void AutorizarComprobanteWSMTXCA(TFEResult& r, std::string& mensaje, bool& parcial,
                                 const TFEAutorizarComprobanteRequest& req, Currency netoGravado, Currency exento,
                                 Currency otrosTributos, Currency total, const std::string& codigo,
                                 Currency percepcion, bool mostrarMensajes, const TSumaIVA& sumaIVA,
                                 bool produccion);

// The last authorised number of a point of sale and voucher type. Error
// 1502 (no vouchers yet) gives Ok with 0; a fault or an answer without
// numeroComprobante gives Ok false and the reason in Error. Errors of the
// HTTP exchange raise to the caller.
void ConsultarUltimoComprobanteWSMTXCA(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit, const std::string& token,
                                       const std::string& sign, int32_t puntoVenta, const std::string& codigo,
                                       bool produccion);
