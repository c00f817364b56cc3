#include "einvoice/uMTXCAServiceProxy.h"

#include "einvoice/uClienteSoap.h"
#include "einvoice/uSoapEscritor.h"

const std::vector<std::string>& OperacionesMTXCA() {
  static const std::vector<std::string> ops{"dummy",
                                            "autorizarComprobante",
                                            "solicitarCAEA",
                                            "informarComprobanteCAEA",
                                            "consultarUltimoComprobanteAutorizado",
                                            "consultarComprobante",
                                            "consultarTiposComprobante",
                                            "consultarTiposDocumento",
                                            "consultarAlicuotasIVA",
                                            "consultarCondicionesIVA",
                                            "consultarMonedas",
                                            "consultarCotizacionMoneda",
                                            "consultarUnidadesMedida",
                                            "consultarTiposTributo",
                                            "consultarPuntosVenta",
                                            "consultarPuntosVentaCAE",
                                            "consultarPuntosVentaCAEA",
                                            "informarCAEANoUtilizado",
                                            "informarCAEANoUtilizadoPtoVta",
                                            "consultarPtosVtaCAEANoInformados",
                                            "consultarCAEA",
                                            "consultarCAEAEntreFechas",
                                            "autorizarAjusteIVA",
                                            "informarAjusteIVACAEA",
                                            "consultarTiposDatosAdicionales",
                                            "consultarActividadesVigentes",
                                            "consultarCondicionesIVAReceptor"};
  return ops;
}

std::string AccionSoapMTXCA(const std::string& operacion) { return ServicioWSMTXCA().Espacio + operacion; }

std::string SobreConsultarComprobante(const ConsultarComprobanteRequestType& pedido, const std::string& espacio) {
  TEscritorSoap w(espacio, "consultarComprobanteRequest", false);
  Escribir(w, pedido);
  return w.Terminar();
}

TMTXCAServicePortType_Proxy::TMTXCAServicePortType_Proxy(const std::string& direccion)
    : servicio_(ServicioWSMTXCA()) {
  if (!direccion.empty()) servicio_.Direccion = direccion;
}

DummyResponseType TMTXCAServicePortType_Proxy::dummy() {
  // The service check carries no request: the body is empty.
  const std::string sobre =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>";
  return LeerDummyResponse(LlamarSoap(servicio_, servicio_.Espacio + "dummy", sobre, "dummyResponse"));
}

ConsultarComprobanteResponseType TMTXCAServicePortType_Proxy::consultarComprobante(
    const ConsultarComprobanteRequestType& pedido) {
  return LeerConsultarComprobanteResponse(LlamarSoap(servicio_, servicio_.Espacio + "consultarComprobante",
                                                     SobreConsultarComprobante(pedido, servicio_.Espacio),
                                                     "consultarComprobanteResponse"));
}

std::unique_ptr<TMTXCAServicePortType_Proxy> CrearProxyMTXCAServicePortType(const std::string& /*formato*/,
                                                                             const std::string& /*transporte*/,
                                                                             const std::string& direccion) {
  return std::make_unique<TMTXCAServicePortType_Proxy>(direccion);
}
