#pragma once
// The generated-style client of the WSMTXCA service: the proxy that sends
// one operation per call over SOAP 1.1 document/literal, and the
// registration data of the service.
//
// The program calls one operation through it, consultarComprobante (the
// voucher query of TAFIPFEv1), plus the service check dummy; authorising a
// voucher and the last authorised number go through the hand-built client
// (einvoice/uAFIPConnectorStandalone.h). The 27 operations of the service
// are listed in OperacionesMTXCA with their SOAP actions (the service
// namespace followed by the operation name).
//
// Each call: the request element is the operation name + "Request" in the
// service namespace, its children unqualified; the answer element the
// operation name + "Response". Every failure raises to the caller:
// EClienteHttp (transport), ESoapFault (its fault string), ESoapLectura
// (unreadable answer). An answer without a fault is returned whatever its
// arrayErrores holds.
#include <memory>
#include <string>
#include <vector>

#include "einvoice/uMTXCAService.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSoapEscritor.h"

// The operations of the service, in the order of its description.
const std::vector<std::string>& OperacionesMTXCA();
// The SOAP action of an operation: the service namespace + its name.
std::string AccionSoapMTXCA(const std::string& operacion);

class TMTXCAServicePortType_Proxy {
 public:
  // An empty address: the one registered (RegistrarMetadatosMTXCA) when the
  // proxy is made; a later registration does not move it.
  explicit TMTXCAServicePortType_Proxy(const std::string& direccion = "");

  // The operations, in the order of the service description.
  DummyResponseType dummy();
  AutorizarComprobanteResponseType autorizarComprobante(const AutorizarComprobanteRequestType& pedido);
  SolicitarCAEAResponseType solicitarCAEA(const SolicitarCAEARequestType& pedido);
  InformarComprobanteCAEAResponseType informarComprobanteCAEA(const InformarComprobanteCAEARequestType& pedido);
  ConsultarUltimoComprobanteAutorizadoResponseType consultarUltimoComprobanteAutorizado(
      const ConsultarUltimoComprobanteAutorizadoRequestType& pedido);
  ConsultarComprobanteResponseType consultarComprobante(const ConsultarComprobanteRequestType& pedido);
  ConsultarTiposComprobanteResponseType consultarTiposComprobante(const ConsultarTiposComprobanteRequestType& pedido);
  ConsultarTiposDocumentoResponseType consultarTiposDocumento(const ConsultarTiposDocumentoRequestType& pedido);
  ConsultarAlicuotasIVAResponseType consultarAlicuotasIVA(const ConsultarAlicuotasIVARequestType& pedido);
  ConsultarCondicionesIVAResponseType consultarCondicionesIVA(const ConsultarCondicionesIVARequestType& pedido);
  ConsultarMonedasResponseType consultarMonedas(const ConsultarMonedasRequestType& pedido);
  ConsultarCotizacionMonedaResponseType consultarCotizacionMoneda(const ConsultarCotizacionMonedaRequestType& pedido);
  ConsultarUnidadesMedidaResponseType consultarUnidadesMedida(const ConsultarUnidadesMedidaRequestType& pedido);
  ConsultarTiposTributoResponseType consultarTiposTributo(const ConsultarTiposTributoRequestType& pedido);
  ConsultarPuntosVentaResponseType consultarPuntosVenta(const ConsultarPuntosVentaRequestType& pedido);
  ConsultarPuntosVentaResponseType consultarPuntosVentaCAE(const ConsultarPuntosVentaCAERequestType& pedido);
  ConsultarPuntosVentaResponseType consultarPuntosVentaCAEA(const ConsultarPuntosVentaCAEARequestType& pedido);
  InformarCAEANoUtilizadoResponseType informarCAEANoUtilizado(const InformarCAEANoUtilizadoRequestType& pedido);
  InformarCAEANoUtilizadoPtoVtaResponseType informarCAEANoUtilizadoPtoVta(
      const InformarCAEANoUtilizadoPtoVtaRequestType& pedido);
  ConsultarPtosVtaCAEANoInformadosResponseType consultarPtosVtaCAEANoInformados(
      const ConsultarPtosVtaCAEANoInformadosRequestType& pedido);
  ConsultarCAEAResponseType consultarCAEA(const ConsultarCAEARequestType& pedido);
  ConsultarCAEAEntreFechasResponseType consultarCAEAEntreFechas(const ConsultarCAEAEntreFechasRequestType& pedido);
  AutorizarAjusteIVAResponseType autorizarAjusteIVA(const AutorizarAjusteIVARequestType& pedido);
  InformarAjusteIVACAEAResponseType informarAjusteIVACAEA(const InformarAjusteIVACAEARequestType& pedido);
  ConsultarTiposDatosAdicionalesResponseType consultarTiposDatosAdicionales(
      const ConsultarTiposDatosAdicionalesRequestType& pedido);
  ConsultarActividadesVigentesResponseType consultarActividadesVigentes(
      const ConsultarActividadesVigentesRequestType& pedido);
  ConsultarCondicionesIVAReceptorResponseType consultarCondicionesIVAReceptor(
      const ConsultarCondicionesIVAReceptorRequestType& pedido);

  const std::string& Direccion() const { return servicio_.Direccion; }

 private:
  // One call: the request under "<operacion>Request", the answer read
  // from "<operacion>Response".
  template <class R, class P>
  R Llamar(const std::string& operacion, const P& pedido);

  TServicioSoap servicio_;
};

// One proxy per call. `formato` and `transporte` name the SOAP format and
// the HTTP transport ("SOAP:", "HTTP:", the only ones there are); an empty
// address means the registered one.
std::unique_ptr<TMTXCAServicePortType_Proxy> CrearProxyMTXCAServicePortType(const std::string& formato,
                                                                            const std::string& transporte,
                                                                            const std::string& direccion);

// The envelope of a consultarComprobante call, as the proxy sends it.
std::string SobreConsultarComprobante(const ConsultarComprobanteRequestType& pedido, const std::string& espacio);
// The envelope of any call: the request element "<operacion>Request" in the
// namespace, holding the request's elements.
template <class P>
std::string SobreMTXCA(const std::string& operacion, const P& pedido, const std::string& espacio) {
  TEscritorSoap w(espacio, operacion + "Request", false);
  EscribirMTXCA(w, pedido);
  return w.Terminar();
}

// What the service's proxy unit registers: the operation data of each
// operation (name, request and answer elements, the input parameter of the
// metadata resource) and the service data in force.
struct TOperacionMTXCA {
  std::string Nombre;
  std::string ElementoPedido;     // "<op>Request"; empty for dummy
  std::string ParametroPedido;    // "<op>RequestParam"; empty for dummy
  std::string ElementoRespuesta;  // "<op>Response"
};
struct TMetadatosMTXCA {
  std::string Version = "WST_METADATA_0.6";
  std::string Repositorio = "MTXCAService";
  std::string Servicio = "MTXCAServicePortType";
  std::vector<TOperacionMTXCA> Operaciones;
};
// The resource "MTXCASERVICE": the 27 operations in order.
const TMetadatosMTXCA& MetadatosMTXCA();
// The service data as registered now (RegistrarMetadatosMTXCA): scope
// ("MTXCAService", "MTXCAServicePortType" or the operation), key, value.
struct TDatoServicioMTXCA {
  std::string Ambito, Clave, Valor;
};
std::vector<TDatoServicioMTXCA> DatosServicioMTXCA();
