#pragma once
// The tax agency's WSMTXCA service (vouchers with item detail): the records
// of the messages the generated client sends and reads.
//
// Members carry the elements of the published service description under
// their names (case included) and in their order. Writing rules, the same
// for every record:
// - a required element is always written, 0 and empty text included;
// - an optional number is written when not 0, an optional text when not
//   empty; an optional enumeration is always written;
// - dates are texts "YYYY-MM-DD" and the date-time an XML-schema dateTime
//   text; an optional one is written when not empty;
// - object-valued members (records and lists) exist from the start
//   (std::optional, engaged) and are written while engaged: a caller drops
//   one with reset(). A list is written as its own element wrapping one item
//   element per entry ("item" for arrayItems, the item name of the list for
//   every other one).
// - amounts are Currency (four decimals), written with "." and at least two
//   decimals.
// Reading: an element the answer lacks leaves the member as constructed
// (0, empty text, an engaged empty record), so a response without
// `comprobante` still gives one whose codigoAutorizacion is 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TEscritorSoap;
struct TNodoXml;

enum class SiNoSimpleType { S, N };
enum class CodigoTipoAutorizacionSimpleType { A, E };
enum class ResultadoSimpleType { ResultadoSimpleType_A, O, R };

// The XML text of a value ("S", "A", ... ; ResultadoSimpleType_A writes "A").
std::string TextoEnum(SiNoSimpleType v);
std::string TextoEnum(CodigoTipoAutorizacionSimpleType v);
std::string TextoEnum(ResultadoSimpleType v);
// "A", "O" or "R"; nothing for any other text.
std::optional<ResultadoSimpleType> LeerResultadoSimpleType(const std::string& texto);

struct AuthRequestType {
  std::string token;
  std::string sign;
  int64_t cuitRepresentada = 0;
};

struct CodigoDescripcionType {
  int16_t codigo = 0;
  std::string descripcion;
};
// Items "codigoDescripcion".
struct ArrayCodigosDescripcionesType {
  std::vector<CodigoDescripcionType> codigoDescripcion;
};

struct ComprobanteAsociadoType {
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
  int64_t numeroComprobante = 0;
  int64_t cuit = 0;          // optional
  std::string fechaEmision;  // optional date
};
struct OtroTributoType {
  int16_t codigo = 0;
  std::string descripcion;  // optional
  Currency baseImponible;
  Currency importe;
};
struct ItemType {
  int32_t unidadesMtx = 0;  // optional
  std::string codigoMtx;    // optional
  std::string codigo;       // optional
  std::string descripcion;
  Currency cantidad;  // optional
  int16_t codigoUnidadMedida = 0;
  Currency precioUnitario;       // optional
  Currency importeBonificacion;  // optional
  int16_t codigoCondicionIVA = 0;
  Currency importeIVA;  // optional
  Currency importeItem;
};
struct SubtotalIVAType {
  int16_t codigo = 0;
  Currency importe;
};
struct DatoAdicionalType {
  int16_t t = 0;
  std::string c1, c2, c3, c4, c5, c6;  // optional
};
struct CompradorType {
  int16_t codigoTipoDocumento = 0;
  int64_t numeroDocumento = 0;
  Currency porcentaje;
};
struct ActividadType {
  int64_t codigo = 0;
};
struct PeriodoComprobantesAsociadosType {
  std::string fechaDesde, fechaHasta;  // dates
};

// The voucher: the request record of the authorisation and the answer of
// the voucher query. Comments mark the optional elements.
struct ComprobanteType {
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
  int64_t numeroComprobante = 0;
  std::string fechaEmision;                                                            // opt
  CodigoTipoAutorizacionSimpleType codigoTipoAutorizacion = CodigoTipoAutorizacionSimpleType::A;  // opt, written
  int64_t codigoAutorizacion = 0;                                                      // opt
  std::string fechaVencimiento;                                                        // opt
  int16_t codigoTipoDocumento = 0;                                                     // opt
  int64_t numeroDocumento = 0;                                                         // opt
  int16_t condicionIVAReceptor = 0;                                                    // opt
  Currency importeGravado;                                                             // opt
  Currency importeNoGravado;                                                           // opt
  Currency importeExento;                                                              // opt
  Currency importeSubtotal;
  Currency importeOtrosTributos;  // opt
  Currency importeTotal;
  std::string codigoMoneda;
  Currency cotizacionMoneda;                                                           // opt
  SiNoSimpleType cancelaEnMismaMonedaExtranjera = SiNoSimpleType::S;                   // opt, written
  std::string observaciones;                                                           // opt
  int16_t codigoConcepto = 0;
  std::string fechaServicioDesde;    // opt
  std::string fechaServicioHasta;    // opt
  std::string fechaVencimientoPago;  // opt
  std::string fechaHoraGen;          // opt, dateTime
  std::optional<std::vector<ComprobanteAsociadoType>> arrayComprobantesAsociados{std::in_place};  // opt
  std::optional<PeriodoComprobantesAsociadosType> periodoComprobantesAsociados{std::in_place};     // opt
  std::optional<std::vector<OtroTributoType>> arrayOtrosTributos{std::in_place};                 // opt
  std::optional<std::vector<ItemType>> arrayItems{std::in_place};
  std::optional<std::vector<SubtotalIVAType>> arraySubtotalesIVA{std::in_place};       // opt
  std::optional<std::vector<DatoAdicionalType>> arrayDatosAdicionales{std::in_place};  // opt
  std::optional<std::vector<CompradorType>> arrayCompradores{std::in_place};           // opt
  std::optional<std::vector<ActividadType>> arrayActividades{std::in_place};           // opt
};

struct ConsultaComprobanteRequestType {
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
  int64_t numeroComprobante = 0;
};
struct ConsultarComprobanteRequestType {
  std::optional<AuthRequestType> authRequest{std::in_place};
  std::optional<ConsultaComprobanteRequestType> consultaComprobanteRequest{std::in_place};
};
struct ConsultarComprobanteResponseType {
  ComprobanteType comprobante;
  ArrayCodigosDescripcionesType arrayObservaciones;
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};

struct DummyResponseType {
  std::string appserver, authserver, dbserver;
};

// Writers and readers of the records above, for the proxy and the tests.
void Escribir(TEscritorSoap& w, const AuthRequestType& a);
void Escribir(TEscritorSoap& w, const ComprobanteType& c);
void Escribir(TEscritorSoap& w, const ConsultarComprobanteRequestType& p);
ComprobanteType LeerComprobante(const TNodoXml& n);
ArrayCodigosDescripcionesType LeerCodigosDescripciones(const TNodoXml& n);
ConsultarComprobanteResponseType LeerConsultarComprobanteResponse(const TNodoXml& n);
DummyResponseType LeerDummyResponse(const TNodoXml& n);

// An amount as the service reads it: "." and at least two decimals, up to
// four ("12.50", "0.0001").
std::string ImporteMTXCA(Currency c);
