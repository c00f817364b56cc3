#pragma once
// The tax agency's WSFEv1 service (vouchers without item detail, CAE and
// CAEA): the records of the messages the program sends and reads, and the
// proxy that exchanges them.
//
// Records carry the elements of the published service description under
// their names and in their order. Amounts, rates and exchange rates are
// texts the caller writes already formatted. Writing rules: a required
// element is always written (0 or empty text too); an optional text only
// when not empty; CondicionIVAReceptorId only when not 0; an optional record
// (std::optional, engaged from the start) only while engaged; an array only
// when it holds items, as one element per item named after the item type.
// The associated-period element of the description is never sent.
//
// Reading: a missing optional element leaves the member at its initial
// value; a missing required integer makes the call fail naming it.
//
// TServiceSoap_Proxy: one per call and thread. Each operation is one SOAP
// 1.1 document/literal exchange, every element qualified with the service
// namespace, soapAction = namespace + operation name, at the address given
// or, when empty, the one registered (RegistrarMetadatosWSFEv1). Every
// failure raises to the caller: EClienteHttp (transport), ESoapFault (its
// fault string), ESoapLectura (unreadable answer).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "einvoice/uServiciosAFIP.h"

struct FEAuthRequest {
  std::string Token;  // O
  std::string Sign;   // O
  int64_t Cuit = 0;
};

struct FECabRequest {
  int32_t CantReg = 0;
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
};
using FECAECabRequest = FECabRequest;

struct CbteAsoc {
  int32_t Tipo = 0;
  int32_t PtoVta = 0;
  int64_t Nro = 0;
  std::string Cuit;     // O
  std::string CbteFch;  // O
};
struct Tributo {
  int16_t Id = 0;
  std::string Desc;  // O
  std::string BaseImp, Alic, Importe;
};
struct AlicIva {
  int32_t Id = 0;
  std::string BaseImp, Importe;
};
struct Opcional {
  std::string Id, Valor;  // O
};
struct Comprador {
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  std::string Porcentaje;
};
struct Actividad {
  int64_t Id = 0;
};

struct FEDetRequest {
  int32_t Concepto = 0;
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  int64_t CbteDesde = 0;
  int64_t CbteHasta = 0;
  std::string CbteFch;  // O
  std::string ImpTotal, ImpTotConc, ImpNeto, ImpOpEx, ImpTrib, ImpIVA;
  std::string FchServDesde, FchServHasta, FchVtoPago, MonId, MonCotiz, CanMisMonExt;  // O
  int32_t CondicionIVAReceptorId = 0;                                                  // O: not written when 0
  std::vector<CbteAsoc> CbtesAsoc;
  std::vector<Tributo> Tributos;
  std::vector<AlicIva> Iva;
  std::vector<Opcional> Opcionales;
  std::vector<Comprador> Compradores;
  std::vector<Actividad> Actividades;
};
using FECAEDetRequest = FEDetRequest;

struct FECAERequest {
  std::optional<FECAECabRequest> FeCabReq{std::in_place};
  std::vector<FECAEDetRequest> FeDetReq;
};

struct FECAESolicitar_Type {
  std::optional<FEAuthRequest> Auth{std::in_place};
  std::optional<FECAERequest> FeCAEReq{std::in_place};
};

// Obs, Evt and Err share one shape.
struct Err {
  int32_t Code = 0;
  std::string Msg;
};
using Obs = Err;
using Evt = Err;

struct FECabResponse {
  int64_t Cuit = 0;
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
  std::string FchProceso;
  int32_t CantReg = 0;
  std::string Resultado;
  std::string Reproceso;
};
struct FEDetResponse {
  int32_t Concepto = 0;
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  int64_t CbteDesde = 0;
  int64_t CbteHasta = 0;
  std::string CbteFch;
  std::string Resultado;
  std::vector<Obs> Observaciones;
};
struct FECAEDetResponse : FEDetResponse {
  std::string CAE;
  std::string CAEFchVto;
};
// The answer of a voucher request: FECAEResponse (CAE) and FECAEAResponse
// (CAEA report) differ only in their detail.
template <class Detalle>
struct FERespuestaComprobantes {
  FECabResponse FeCabResp;
  std::vector<Detalle> FeDetResp;
  std::vector<Evt> Events;
  std::vector<Err> Errors;
};
using FECAEResponse = FERespuestaComprobantes<FECAEDetResponse>;
struct FECAESolicitarResponse {
  FECAEResponse FECAESolicitarResult;
};

struct DummyResponse {
  std::string AppServer, DbServer, AuthServer;
};

struct FECompUltimoAutorizado_Type {
  std::optional<FEAuthRequest> Auth{std::in_place};
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
};
struct FERecuperaLastCbteResponse {
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
  int32_t CbteNro = 0;
  std::vector<Err> Errors;
  std::vector<Evt> Events;
};

struct FECompConsultaReq {
  int32_t CbteTipo = 0;
  int64_t CbteNro = 0;
  int32_t PtoVta = 0;
};
struct FECompConsultar_Type {
  std::optional<FEAuthRequest> Auth{std::in_place};
  std::optional<FECompConsultaReq> FeCompConsReq{std::in_place};
};
// The fields of a stored voucher that the program reads.
struct FECompConsResponse {
  int32_t DocTipo = 0;
  int64_t DocNro = 0;
  std::string CbteFch;
  std::string ImpTotal;
  std::string Resultado, CodAutorizacion, EmisionTipo, FchVto, FchProceso;
  std::vector<Obs> Observaciones;
  int32_t PtoVta = 0;
  int32_t CbteTipo = 0;
};
struct FECompConsultaResponse {
  FECompConsResponse ResultGet;
  std::vector<Err> Errors;
  std::vector<Evt> Events;
};

// FECAEASolicitar and FECAEAConsultar take the same request.
struct FECAEASolicitar_Type {
  std::optional<FEAuthRequest> Auth{std::in_place};
  int32_t Periodo = 0;
  int16_t Orden = 0;
};
using FECAEAConsultar_Type = FECAEASolicitar_Type;
struct FECAEAGet {
  std::string CAEA;
  int32_t Periodo = 0;
  int16_t Orden = 0;
  std::string FchVigDesde, FchVigHasta, FchTopeInf, FchProceso;
  std::vector<Obs> Observaciones;
};
struct FECAEAGetResponse {
  FECAEAGet ResultGet;
  std::vector<Err> Errors;
  std::vector<Evt> Events;
};

// The report of vouchers issued under a CAEA (FECAEARegInformativo): the
// detail is FEDetRequest's 25 elements followed by CAEA and CbteFchHsGen.
using FECAEACabRequest = FECabRequest;
struct FECAEADetRequest : FEDetRequest {
  std::string CAEA;          // O
  std::string CbteFchHsGen;  // O, yyyymmddhhmmss
};
struct FECAEARequest {
  std::optional<FECAEACabRequest> FeCabReq{std::in_place};
  std::vector<FECAEADetRequest> FeDetReq;
};
struct FECAEARegInformativo_Type {
  std::optional<FEAuthRequest> Auth{std::in_place};
  std::optional<FECAEARequest> FeCAEARegInfReq{std::in_place};
};
struct FECAEADetResponse : FEDetResponse {
  std::string CAEA;
};
using FECAEACabResponse = FECabResponse;
using FECAEAResponse = FERespuestaComprobantes<FECAEADetResponse>;
struct FECAEARegInformativoResponse {
  FECAEAResponse FECAEARegInformativoResult;
};

// The envelopes of FECAESolicitar and FECAEARegInformativo, as the proxy
// sends them.
std::string SobreFECAESolicitar(const FECAESolicitar_Type& pedido, const std::string& espacio);
std::string SobreFECAEARegInformativo(const FECAEARegInformativo_Type& pedido, const std::string& espacio);

class TServiceSoap_Proxy {
 public:
  // An empty address: the one registered when the proxy is made.
  explicit TServiceSoap_Proxy(const std::string& direccion = "");

  FECAESolicitarResponse FECAESolicitar(const FECAESolicitar_Type& pedido);
  DummyResponse FEDummy();
  FERecuperaLastCbteResponse FECompUltimoAutorizado(const FECompUltimoAutorizado_Type& pedido);
  FECompConsultaResponse FECompConsultar(const FECompConsultar_Type& pedido);
  FECAEARegInformativoResponse FECAEARegInformativo(const FECAEARegInformativo_Type& pedido);
  FECAEAGetResponse FECAEASolicitar(const FECAEASolicitar_Type& pedido);
  FECAEAGetResponse FECAEAConsultar(const FECAEAConsultar_Type& pedido);

  const std::string& Direccion() const { return servicio_.Direccion; }

 private:
  TServicioSoap servicio_;
};
