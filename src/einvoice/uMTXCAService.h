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

// The records of the other operations. New records hold their object-valued
// members by value (they exist for the record's whole life and are always
// written); optional elements follow the rules above.
struct CodigoDescripcionStringType {
  std::string codigo;
  std::string descripcion;
};
struct PuntoVentaType {
  int32_t numeroPuntoVenta = 0;
  SiNoSimpleType bloqueado = SiNoSimpleType::S;
  std::string fechaBaja;  // optional date
};
struct ActividadVigenteType {
  int64_t codigo = 0;
  int64_t orden = 0;
  std::string descripcion;
};
struct SolicitudCAEAType {
  int32_t periodo = 0;
  int16_t orden = 0;
};
struct CAEAResponseType {
  std::string fechaProceso;  // date
  int64_t CAEA = 0;
  int32_t periodo = 0;
  int16_t orden = 0;
  std::string fechaDesde, fechaHasta, fechaTopeInforme;  // dates
  ArrayCodigosDescripcionesType arrayObservaciones;      // opt
};
struct ComprobanteCAEResponseType {
  int64_t cuit = 0;
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
  int64_t numeroComprobante = 0;
  std::string fechaEmision;  // date
  int64_t CAE = 0;
  std::string fechaVencimientoCAE;  // date
};
struct ComprobanteCAEAResponseType {
  int64_t CAEA = 0;
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
  int64_t numeroComprobante = 0;
};
struct ConsultaUltimoComprobanteAutorizadoRequestType {
  int16_t codigoTipoComprobante = 0;
  int32_t numeroPuntoVenta = 0;
};
struct ConsultaCondicionesIVARequestType {
  int16_t codigoTipoComprobante = 0;
};
struct ExceptionResponseType {
  std::string exception;  // opt
};

// Lists of records are vectors; the item element of each comes from its
// record ("item" for ItemType). The voucher-type and document-type lists
// have the shape of ArrayCodigosDescripcionesType.
using ArrayComprobantesAsociadosType = std::vector<ComprobanteAsociadoType>;
using ArrayOtrosTributosType = std::vector<OtroTributoType>;
using ArrayItemsType = std::vector<ItemType>;
using ArraySubtotalesIVAType = std::vector<SubtotalIVAType>;
using ArrayTiposComprobanteType = ArrayCodigosDescripcionesType;
using ArrayTiposDocumentoType = ArrayCodigosDescripcionesType;
using ArrayCodigosDescripcionesStringType = std::vector<CodigoDescripcionStringType>;
using ArrayPuntosVentaType = std::vector<PuntoVentaType>;
using ArrayCAEAResponseType = std::vector<CAEAResponseType>;
using ArrayDatosAdicionalesType = std::vector<DatoAdicionalType>;
using ArrayCompradoresType = std::vector<CompradorType>;
using ArrayActividadesVigentesType = std::vector<ActividadVigenteType>;
using ArrayActividadesType = std::vector<ActividadType>;

// The one list of texts, items "observacion".
class ArrayObservacionesType {
 public:
  int Length() const { return static_cast<int>(textos_.size()); }
  // A negative length counts as 0.
  void SetLength(int n) { textos_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  // Outside the length raises std::out_of_range.
  std::string& Item(int i) { return textos_.at(static_cast<size_t>(i)); }
  const std::string& Item(int i) const { return textos_.at(static_cast<size_t>(i)); }
  void Assign(const ArrayObservacionesType& otra) {
    SetLength(otra.Length());
    for (int i = 0; i < otra.Length(); ++i) Item(i) = otra.Item(i);
  }

 private:
  std::vector<std::string> textos_;
};

// Requests. Every one but the service check begins with authRequest.
struct AutorizarComprobanteRequestType {
  AuthRequestType authRequest;
  ComprobanteType comprobanteCAERequest;
};
using AutorizarAjusteIVARequestType = AutorizarComprobanteRequestType;
struct InformarComprobanteCAEARequestType {
  AuthRequestType authRequest;
  ComprobanteType comprobanteCAEARequest;
};
using InformarAjusteIVACAEARequestType = InformarComprobanteCAEARequestType;
struct SolicitarCAEARequestType {
  AuthRequestType authRequest;
  SolicitudCAEAType solicitudCAEA;
};
struct ConsultarUltimoComprobanteAutorizadoRequestType {
  AuthRequestType authRequest;
  ConsultaUltimoComprobanteAutorizadoRequestType consultaUltimoComprobanteAutorizadoRequest;
};
struct ConsultarCondicionesIVAReceptorRequestType {
  AuthRequestType authRequest;
  ConsultaCondicionesIVARequestType consultaCondicionesIVAReceptorRequest;
};
struct ConsultarCotizacionMonedaRequestType {
  AuthRequestType authRequest;
  std::string codigoMoneda;
  std::string fechaCotizacion;  // date
};
struct ConsultarCAEARequestType {
  AuthRequestType authRequest;
  int64_t CAEA = 0;
};
using InformarCAEANoUtilizadoRequestType = ConsultarCAEARequestType;
using ConsultarPtosVtaCAEANoInformadosRequestType = ConsultarCAEARequestType;
struct InformarCAEANoUtilizadoPtoVtaRequestType {
  AuthRequestType authRequest;
  int64_t CAEA = 0;
  int32_t numeroPuntoVenta = 0;
};
struct ConsultarCAEAEntreFechasRequestType {
  AuthRequestType authRequest;
  std::string fechaDesde, fechaHasta;  // dates
};
// The parameter queries carry only authRequest.
struct ConsultarTiposComprobanteRequestType {
  AuthRequestType authRequest;
};
using ConsultarTiposDocumentoRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarAlicuotasIVARequestType = ConsultarTiposComprobanteRequestType;
using ConsultarCondicionesIVARequestType = ConsultarTiposComprobanteRequestType;
using ConsultarMonedasRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarUnidadesMedidaRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarTiposTributoRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarPuntosVentaRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarPuntosVentaCAERequestType = ConsultarTiposComprobanteRequestType;
using ConsultarPuntosVentaCAEARequestType = ConsultarTiposComprobanteRequestType;
using ConsultarTiposDatosAdicionalesRequestType = ConsultarTiposComprobanteRequestType;
using ConsultarActividadesVigentesRequestType = ConsultarTiposComprobanteRequestType;

// Responses; arrayErrores and evento are optional wherever they appear.
struct AutorizarComprobanteResponseType {
  ResultadoSimpleType resultado = ResultadoSimpleType::ResultadoSimpleType_A;
  ComprobanteCAEResponseType comprobanteResponse;  // opt
  ArrayCodigosDescripcionesType arrayObservaciones;
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
using AutorizarAjusteIVAResponseType = AutorizarComprobanteResponseType;
struct InformarComprobanteCAEAResponseType {
  ResultadoSimpleType resultado = ResultadoSimpleType::ResultadoSimpleType_A;
  std::string fechaProceso;                             // date
  ComprobanteCAEAResponseType comprobanteCAEAResponse;  // opt
  ArrayCodigosDescripcionesType arrayObservaciones;
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
using InformarAjusteIVACAEAResponseType = InformarComprobanteCAEAResponseType;
struct SolicitarCAEAResponseType {
  CAEAResponseType CAEAResponse;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
using ConsultarCAEAResponseType = SolicitarCAEAResponseType;
struct ConsultarUltimoComprobanteAutorizadoResponseType {
  int64_t numeroComprobante = 0;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct ConsultarCotizacionMonedaResponseType {
  Currency cotizacionMoneda;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct InformarCAEANoUtilizadoResponseType {
  ResultadoSimpleType resultado = ResultadoSimpleType::ResultadoSimpleType_A;
  std::string fechaProceso;  // date
  int64_t CAEA = 0;
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct InformarCAEANoUtilizadoPtoVtaResponseType {
  ResultadoSimpleType resultado = ResultadoSimpleType::ResultadoSimpleType_A;
  std::string fechaProceso;  // date
  int64_t CAEA = 0;
  int32_t numeroPuntoVenta = 0;
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct ConsultarPtosVtaCAEANoInformadosResponseType {
  ArrayPuntosVentaType arrayPuntosVenta;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct ConsultarCAEAEntreFechasResponseType {
  ArrayCAEAResponseType arrayCAEAResponse;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct ConsultarActividadesVigentesResponseType {
  ArrayActividadesVigentesType arrayActividades;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
struct ConsultarCondicionesIVAReceptorResponseType {
  ArrayCodigosDescripcionesType arrayCondicionesIVAReceptor;  // opt
  ArrayCodigosDescripcionesType arrayErrores;
  CodigoDescripcionType evento;
};
// The parameter queries: one required list, then evento (opt).
struct ConsultarTiposComprobanteResponseType {
  ArrayCodigosDescripcionesType arrayTiposComprobante;
  CodigoDescripcionType evento;
};
struct ConsultarTiposDocumentoResponseType {
  ArrayCodigosDescripcionesType arrayTiposDocumento;
  CodigoDescripcionType evento;
};
struct ConsultarAlicuotasIVAResponseType {
  ArrayCodigosDescripcionesType arrayAlicuotasIVA;
  CodigoDescripcionType evento;
};
struct ConsultarCondicionesIVAResponseType {
  ArrayCodigosDescripcionesType arrayCondicionesIVA;
  CodigoDescripcionType evento;
};
struct ConsultarUnidadesMedidaResponseType {
  ArrayCodigosDescripcionesType arrayUnidadesMedida;
  CodigoDescripcionType evento;
};
struct ConsultarTiposTributoResponseType {
  ArrayCodigosDescripcionesType arrayTiposTributo;
  CodigoDescripcionType evento;
};
struct ConsultarTiposDatosAdicionalesResponseType {
  ArrayCodigosDescripcionesType arrayTiposDatosAdicionales;
  CodigoDescripcionType evento;
};
struct ConsultarMonedasResponseType {
  ArrayCodigosDescripcionesStringType arrayMonedas;
  CodigoDescripcionType evento;
};
// Also the answer of the CAE and CAEA point-of-sale queries.
struct ConsultarPuntosVentaResponseType {
  ArrayPuntosVentaType arrayPuntosVenta;
  CodigoDescripcionType evento;
};

// Any record of the service: its elements written into the element the
// writer has open, or read from a node. One generic writer and reader,
// driven by a small table of fields per record (uMTXCAService.cpp); every
// record, request and response above is instantiated there.
template <class T>
void EscribirMTXCA(TEscritorSoap& w, const T& registro);
template <class T>
T LeerMTXCA(const TNodoXml& n);

// The type registry of the service: each type under the service namespace
// by its class name, in registration order (the enumerations, the service
// check's answer, the request and answer of each operation, the exception
// record, authRequest, the records, the lists). Lists carry their item
// element. Classes of one shape (aliases above) are registered each under
// its own name.
struct TTipoMTXCA {
  std::string Nombre;
  std::string Item;  // lists only; "item" for ArrayItemsType
};
const std::vector<TTipoMTXCA>& RegistroTiposMTXCA();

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
