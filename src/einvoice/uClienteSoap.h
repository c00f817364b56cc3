#pragma once
// One SOAP 1.1 exchange over the platform's HTTP client: POST the envelope
// with its soapAction to the address and read the answer element.
//
// Every failure raises: the transport's EClienteHttp (connection, TLS,
// time-out, an answer beyond kTamanoMaximoRespuestaSoap), ESoapFault (the
// fault string), ESoapLectura (unreadable answer), or ESoapLectura
// "HTTP <status> <reason>" for any other status that carries no SOAP
// envelope. Nothing is logged here: envelopes carry
// tokens and signs.
#include <string>

#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSoapLector.h"

TNodoXml LlamarSoap(const TServicioSoap& servicio, const std::string& accionSoap, const std::string& sobre,
                    const std::string& respuesta);
