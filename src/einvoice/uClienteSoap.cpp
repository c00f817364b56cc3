/*
 * Sends one SOAP request under the time limits and size cap of the AFIP settings, and hands the
 * body to LeerCuerpoSoap, which looks for the element named in respuesta.
 */
#include "einvoice/uClienteSoap.h"

#include "platform/ClienteHttp.h"

TNodoXml LlamarSoap(const TServicioSoap& servicio, const std::string& accionSoap, const std::string& sobre,
                    const std::string& respuesta) {
  TClienteHttp http;
  http.CertificadosCA = servicio.CertificadosCA;
  http.TiempoConexion = TiempoConexionAFIPMs();
  http.TiempoLecturaEscritura = TiempoLimiteAFIPMs();
  http.TamanoMaximoCuerpo = static_cast<int64_t>(kTamanoMaximoRespuestaSoap);
  http.EstablecerCabecera("Content-Type", "text/xml; charset=utf-8");
  http.EstablecerCabecera("SOAPAction", "\"" + accionSoap + "\"");
  http.Post(servicio.Direccion, sobre);
  // A fault comes with status 500 and an envelope: read it for its string.
  const bool sobreSoap = http.Cuerpo().find("Envelope") != std::string::npos;
  // A 500 without an envelope, such as a proxy's error page, fails here with its status instead of
  // reaching the XML reader.
  if (http.Estado() != 200 && !(http.Estado() == 500 && sobreSoap))
    throw ESoapLectura("HTTP " + std::to_string(http.Estado()) + " " + http.Razon());
  return LeerCuerpoSoap(http.Cuerpo(), respuesta);
}
