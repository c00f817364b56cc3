/*
 * Ties the order routes' keys to the functions that answer them, through small lambdas that fit
 * each function to the registry's signature. Nothing is processed here; the lambdas run later,
 * once per request.
 */
#include "restserver/uRutasPedidosHTTP.h"

#include "restserver/uComandasHTTP.h"
#include "restserver/uEstadoMesasHTTP.h"
#include "restserver/uPedidosExternosHTTP.h"
#include "restserver/uPedidosMesasHTTP.h"
#include "restserver/uRutasHTTP.h"
#include "restserver/uSubidaFilasHTTP.h"
#include "restserver/uhttp.h"

void RegistrarRutasPedidos() {
  // These three keys share one function, which is handed the thread and the body but not the key.
  for (const char* clave : {"pedidosmesas", "grabar-pedido", "actualizar-pedido"})
    RegistrarManejadorPOST(clave, [](TTCPHttpThrd& h, const std::string& c) { return CrearPedidoDeMesa(h, c); });
  RegistrarManejadorPOST("cerrar-mesa", [](TTCPHttpThrd& h, const std::string& c) { return EndpointCerrarMesa(h, c); });
  RegistrarManejadorPOST("recibir-comanda",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointRecibirComanda(h, c); });
  RegistrarManejadorPOST("pedidoskds", [](TTCPHttpThrd& h, const std::string& c) { return EndpointPedidosKDS(h, c); });
  for (const char* clave : {"itemskds", "itemskvs"})
    RegistrarManejadorPOST(clave, [](TTCPHttpThrd& h, const std::string& c) { return EndpointItemsKDS(h, c); });
  RegistrarManejadorPOST("pospedidos", [](TTCPHttpThrd& h, const std::string& c) { return EndpointPosPedidos(h, c); });
  RegistrarManejadorPOST("enviarPedido",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointEnviarPedido(h, c); });
  // The lambda keeps a reference to the row, not a copy. This holds because RutasSubida returns a
  // static vector that lives until the program ends; rows from a temporary list would leave it
  // dangling.
  for (const TRutaSubida& r : RutasSubida())
    RegistrarManejadorPOST(r.Clave, [&r](TTCPHttpThrd& h, const std::string& c) { return SubirFila(h, r, c); });
  RegistrarManejadorGET("mesas-websocket", [](TTCPHttpThrd& h, TListaConsulta&) { return handleMesasWebSocket(h); });
  // iMesa is read when the request runs, not at registration, so the thread must have it set
  // before the handler is called.
  RegistrarManejadorGET("mesa-websocket",
                        [](TTCPHttpThrd& h, TListaConsulta&) { return EndpointMesaIndividualWebSocket(h, h.iMesa); });
}
