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
  return SobreMTXCA("consultarComprobante", pedido, espacio);
}

const TMetadatosMTXCA& MetadatosMTXCA() {
  static const TMetadatosMTXCA m = [] {
    TMetadatosMTXCA r;
    for (const auto& op : OperacionesMTXCA()) {
      const bool conPedido = op != "dummy";
      r.Operaciones.push_back(
          {op, conPedido ? op + "Request" : "", conPedido ? op + "RequestParam" : "", op + "Response"});
    }
    return r;
  }();
  return m;
}

std::vector<TDatoServicioMTXCA> DatosServicioMTXCA() {
  const TServicioSoap s = ServicioWSMTXCA();
  const auto& m = MetadatosMTXCA();
  std::vector<TDatoServicioMTXCA> d{{m.Repositorio, "namespace", s.Espacio},
                                    {m.Servicio, "TRANSPORT_Address", s.Direccion},
                                    {m.Servicio, "FORMAT_Style", "document"}};
  for (const auto& op : m.Operaciones) {
    d.push_back({op.Nombre, "_E_N_", op.Nombre});
    d.push_back({op.Nombre, "TRANSPORT_soapAction", s.Espacio + op.Nombre});
    d.push_back({op.Nombre, "FORMAT_Input_EncodingStyle", "literal"});
    d.push_back({op.Nombre, "FORMAT_OutputEncodingStyle", "literal"});
  }
  return d;
}

template <class R, class P>
R TMTXCAServicePortType_Proxy::Llamar(const std::string& operacion, const P& pedido) {
  return LeerMTXCA<R>(LlamarSoap(servicio_, servicio_.Espacio + operacion,
                                 SobreMTXCA(operacion, pedido, servicio_.Espacio), operacion + "Response"));
}

TMTXCAServicePortType_Proxy::TMTXCAServicePortType_Proxy(const std::string& direccion) : servicio_(ServicioWSMTXCA()) {
  if (!direccion.empty()) servicio_.Direccion = direccion;
}

DummyResponseType TMTXCAServicePortType_Proxy::dummy() {
  // The service check carries no request: the body is empty.
  const std::string sobre =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body/></soap:Envelope>";
  return LeerDummyResponse(LlamarSoap(servicio_, servicio_.Espacio + "dummy", sobre, "dummyResponse"));
}

AutorizarComprobanteResponseType TMTXCAServicePortType_Proxy::autorizarComprobante(
    const AutorizarComprobanteRequestType& pedido) {
  return Llamar<AutorizarComprobanteResponseType>("autorizarComprobante", pedido);
}
SolicitarCAEAResponseType TMTXCAServicePortType_Proxy::solicitarCAEA(const SolicitarCAEARequestType& pedido) {
  return Llamar<SolicitarCAEAResponseType>("solicitarCAEA", pedido);
}
InformarComprobanteCAEAResponseType TMTXCAServicePortType_Proxy::informarComprobanteCAEA(
    const InformarComprobanteCAEARequestType& pedido) {
  return Llamar<InformarComprobanteCAEAResponseType>("informarComprobanteCAEA", pedido);
}
ConsultarUltimoComprobanteAutorizadoResponseType TMTXCAServicePortType_Proxy::consultarUltimoComprobanteAutorizado(
    const ConsultarUltimoComprobanteAutorizadoRequestType& pedido) {
  return Llamar<ConsultarUltimoComprobanteAutorizadoResponseType>("consultarUltimoComprobanteAutorizado", pedido);
}
ConsultarComprobanteResponseType TMTXCAServicePortType_Proxy::consultarComprobante(
    const ConsultarComprobanteRequestType& pedido) {
  return Llamar<ConsultarComprobanteResponseType>("consultarComprobante", pedido);
}
ConsultarTiposComprobanteResponseType TMTXCAServicePortType_Proxy::consultarTiposComprobante(
    const ConsultarTiposComprobanteRequestType& pedido) {
  return Llamar<ConsultarTiposComprobanteResponseType>("consultarTiposComprobante", pedido);
}
ConsultarTiposDocumentoResponseType TMTXCAServicePortType_Proxy::consultarTiposDocumento(
    const ConsultarTiposDocumentoRequestType& pedido) {
  return Llamar<ConsultarTiposDocumentoResponseType>("consultarTiposDocumento", pedido);
}
ConsultarAlicuotasIVAResponseType TMTXCAServicePortType_Proxy::consultarAlicuotasIVA(
    const ConsultarAlicuotasIVARequestType& pedido) {
  return Llamar<ConsultarAlicuotasIVAResponseType>("consultarAlicuotasIVA", pedido);
}
ConsultarCondicionesIVAResponseType TMTXCAServicePortType_Proxy::consultarCondicionesIVA(
    const ConsultarCondicionesIVARequestType& pedido) {
  return Llamar<ConsultarCondicionesIVAResponseType>("consultarCondicionesIVA", pedido);
}
ConsultarMonedasResponseType TMTXCAServicePortType_Proxy::consultarMonedas(const ConsultarMonedasRequestType& pedido) {
  return Llamar<ConsultarMonedasResponseType>("consultarMonedas", pedido);
}
ConsultarCotizacionMonedaResponseType TMTXCAServicePortType_Proxy::consultarCotizacionMoneda(
    const ConsultarCotizacionMonedaRequestType& pedido) {
  return Llamar<ConsultarCotizacionMonedaResponseType>("consultarCotizacionMoneda", pedido);
}
ConsultarUnidadesMedidaResponseType TMTXCAServicePortType_Proxy::consultarUnidadesMedida(
    const ConsultarUnidadesMedidaRequestType& pedido) {
  return Llamar<ConsultarUnidadesMedidaResponseType>("consultarUnidadesMedida", pedido);
}
ConsultarTiposTributoResponseType TMTXCAServicePortType_Proxy::consultarTiposTributo(
    const ConsultarTiposTributoRequestType& pedido) {
  return Llamar<ConsultarTiposTributoResponseType>("consultarTiposTributo", pedido);
}
ConsultarPuntosVentaResponseType TMTXCAServicePortType_Proxy::consultarPuntosVenta(
    const ConsultarPuntosVentaRequestType& pedido) {
  return Llamar<ConsultarPuntosVentaResponseType>("consultarPuntosVenta", pedido);
}
ConsultarPuntosVentaResponseType TMTXCAServicePortType_Proxy::consultarPuntosVentaCAE(
    const ConsultarPuntosVentaCAERequestType& pedido) {
  return Llamar<ConsultarPuntosVentaResponseType>("consultarPuntosVentaCAE", pedido);
}
ConsultarPuntosVentaResponseType TMTXCAServicePortType_Proxy::consultarPuntosVentaCAEA(
    const ConsultarPuntosVentaCAEARequestType& pedido) {
  return Llamar<ConsultarPuntosVentaResponseType>("consultarPuntosVentaCAEA", pedido);
}
InformarCAEANoUtilizadoResponseType TMTXCAServicePortType_Proxy::informarCAEANoUtilizado(
    const InformarCAEANoUtilizadoRequestType& pedido) {
  return Llamar<InformarCAEANoUtilizadoResponseType>("informarCAEANoUtilizado", pedido);
}
InformarCAEANoUtilizadoPtoVtaResponseType TMTXCAServicePortType_Proxy::informarCAEANoUtilizadoPtoVta(
    const InformarCAEANoUtilizadoPtoVtaRequestType& pedido) {
  return Llamar<InformarCAEANoUtilizadoPtoVtaResponseType>("informarCAEANoUtilizadoPtoVta", pedido);
}
ConsultarPtosVtaCAEANoInformadosResponseType TMTXCAServicePortType_Proxy::consultarPtosVtaCAEANoInformados(
    const ConsultarPtosVtaCAEANoInformadosRequestType& pedido) {
  return Llamar<ConsultarPtosVtaCAEANoInformadosResponseType>("consultarPtosVtaCAEANoInformados", pedido);
}
ConsultarCAEAResponseType TMTXCAServicePortType_Proxy::consultarCAEA(const ConsultarCAEARequestType& pedido) {
  return Llamar<ConsultarCAEAResponseType>("consultarCAEA", pedido);
}
ConsultarCAEAEntreFechasResponseType TMTXCAServicePortType_Proxy::consultarCAEAEntreFechas(
    const ConsultarCAEAEntreFechasRequestType& pedido) {
  return Llamar<ConsultarCAEAEntreFechasResponseType>("consultarCAEAEntreFechas", pedido);
}
AutorizarAjusteIVAResponseType TMTXCAServicePortType_Proxy::autorizarAjusteIVA(
    const AutorizarAjusteIVARequestType& pedido) {
  return Llamar<AutorizarAjusteIVAResponseType>("autorizarAjusteIVA", pedido);
}
InformarAjusteIVACAEAResponseType TMTXCAServicePortType_Proxy::informarAjusteIVACAEA(
    const InformarAjusteIVACAEARequestType& pedido) {
  return Llamar<InformarAjusteIVACAEAResponseType>("informarAjusteIVACAEA", pedido);
}
ConsultarTiposDatosAdicionalesResponseType TMTXCAServicePortType_Proxy::consultarTiposDatosAdicionales(
    const ConsultarTiposDatosAdicionalesRequestType& pedido) {
  return Llamar<ConsultarTiposDatosAdicionalesResponseType>("consultarTiposDatosAdicionales", pedido);
}
ConsultarActividadesVigentesResponseType TMTXCAServicePortType_Proxy::consultarActividadesVigentes(
    const ConsultarActividadesVigentesRequestType& pedido) {
  return Llamar<ConsultarActividadesVigentesResponseType>("consultarActividadesVigentes", pedido);
}
ConsultarCondicionesIVAReceptorResponseType TMTXCAServicePortType_Proxy::consultarCondicionesIVAReceptor(
    const ConsultarCondicionesIVAReceptorRequestType& pedido) {
  return Llamar<ConsultarCondicionesIVAReceptorResponseType>("consultarCondicionesIVAReceptor", pedido);
}

std::unique_ptr<TMTXCAServicePortType_Proxy> CrearProxyMTXCAServicePortType(const std::string& /*formato*/,
                                                                            const std::string& /*transporte*/,
                                                                            const std::string& direccion) {
  return std::make_unique<TMTXCAServicePortType_Proxy>(direccion);
}
