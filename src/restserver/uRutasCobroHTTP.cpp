/*
 * Binds the route names of charging, printing, till closing, device registration and web payments
 * to the endpoint functions that do the work. Each handler receives the connection's thread and
 * the request text, passes both on unchanged and returns the endpoint's text as the answer.
 * Nothing is checked or converted on the way, so a change in a route's behaviour belongs in its
 * endpoint, and only a new or renamed route belongs here.
 */
#include "restserver/uRutasCobroHTTP.h"

#include "restserver/uCobrarMesaHTTP.h"
#include "restserver/uCrearVentaHTTP.h"
#include "restserver/uLinksPagoHTTP.h"
#include "restserver/uPagosHTTP.h"
#include "restserver/uRutasHTTP.h"
#include "restserver/uVentaEnMain.h"

void RegistrarRutasCobro() {
  RegistrarManejadorPOST("cobrar-mesa", [](TTCPHttpThrd& h, const std::string& c) { return EndpointCobrarMesa(h, c); });
  RegistrarManejadorPOST("crear-venta", [](TTCPHttpThrd& h, const std::string& c) { return EndpointCrearVenta(h, c); });
  RegistrarManejadorPOST("impresionventas",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointImpresionVentas(h, c); });
  RegistrarManejadorPOST("imprimir", [](TTCPHttpThrd& h, const std::string& c) { return EndpointImprimir(h, c); });
  RegistrarManejadorPOST("abrirpagompqr",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointAbrirPagoMPQR(h, c); });
  RegistrarManejadorPOST("consultarpagompqr",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointConsultarPagoMPQR(h, c); });
  RegistrarManejadorPOST("cierrex", [](TTCPHttpThrd& h, const std::string& c) { return EndpointCierreX(h, c); });
  RegistrarManejadorPOST("cierrez", [](TTCPHttpThrd& h, const std::string& c) { return EndpointCierreZ(h, c); });
  RegistrarManejadorPOST("register-device",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointRegisterDevice(h, c); });
  // Two names lead to one endpoint, so both get the same answers. The handler doesn't capture the
  // name, so the endpoint isn't told which of the two was called.
  for (const char* clave : {"generarqrwebjwt", "generar-qr-pago"})
    RegistrarManejadorPOST(clave, [](TTCPHttpThrd& h, const std::string& c) { return EndpointGenerarQRPagoWeb(h, c); });
  for (const char* clave : {"validarpagowebjwt", "validar-pago"})
    RegistrarManejadorPOST(clave, [](TTCPHttpThrd& h, const std::string& c) { return EndpointValidarPagoWeb(h, c); });
}
