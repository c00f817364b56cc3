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

// The operations of the service, in the order of its description.
const std::vector<std::string>& OperacionesMTXCA();
// The SOAP action of an operation: the service namespace + its name.
std::string AccionSoapMTXCA(const std::string& operacion);

class TMTXCAServicePortType_Proxy {
 public:
  // An empty address: the one registered (RegistrarMetadatosMTXCA) when the
  // proxy is made; a later registration does not move it.
  explicit TMTXCAServicePortType_Proxy(const std::string& direccion = "");

  DummyResponseType dummy();
  ConsultarComprobanteResponseType consultarComprobante(const ConsultarComprobanteRequestType& pedido);

  const std::string& Direccion() const { return servicio_.Direccion; }

 private:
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
