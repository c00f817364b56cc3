/*
 * Fills the handler registry for reading: the static-file handler and the image proxy directly,
 * the table, catalogue and settings routes through three further calls.
 */
#include "restserver/uRutasLecturaHTTP.h"

#include "restserver/uArchivosEstaticos.h"
#include "restserver/uFiltrosConsultaHTTP.h"
#include "restserver/uProxyImagenes.h"
#include "restserver/uRutasCatalogoHTTP.h"
#include "restserver/uRutasConfiguracionHTTP.h"
#include "restserver/uhttp.h"

void RegistrarRutasLecturaHTTP() {
  RegistrarManejadorEstatico(ServirArchivoEstatico);
  RegistrarManejadorGET("imagenes",
                        [](TTCPHttpThrd& h, TListaConsulta&) { return EndpointImagenes(h, h.URISolicitud); });
  // For a key registered twice, the later call wins.
  RegistrarRutasTablasHTTP();
  RegistrarRutasCatalogoHTTP();
  RegistrarRutasConfiguracionHTTP();
}
