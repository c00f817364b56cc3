#pragma once
// The tax authority's taxpayer registry A5: the getPersona_v2 lookup (the
// only operation the program calls), its records, and the registry lookup
// that turns the answer into the customer fields.
//
// Wire shape: SOAP 1.1 document/literal with an empty soapAction; the body
// element getPersona_v2 in the service namespace, its children unqualified.
// Arrays are "embedded": repeated elements named after the property, no
// wrapper. A missing element reads as empty text, 0 or an empty record.
// Every failure (transport, SOAP fault, unreadable answer) raises to the
// caller; a fault raises ESoapFault with its fault string (an unknown tax
// id: the service's "No existe persona con ese Id").
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/uServiciosAFIP.h"

struct getPersona_v2 {
  std::string token;
  std::string sign;
  int64_t cuitRepresentada = 0;
  int64_t idPersona = 0;
};

struct A5Domicilio {
  std::string codPostal, datoAdicional, descripcionProvincia, direccion;
  int32_t idProvincia = 0;
  std::string localidad, tipoDatoAdicional, tipoDomicilio;
};
struct A5DatosGenerales {
  std::string apellido;
  A5Domicilio domicilioFiscal;
  std::string esSucesion, estadoClave;
  int64_t idPersona = 0;
  int32_t mesCierre = 0;
  std::string nombre, razonSocial, tipoClave, tipoPersona;
};
struct A5Actividad {
  std::string descripcionActividad;
  int64_t idActividad = 0;
  int32_t nomenclador = 0, orden = 0, periodo = 0;
};
struct A5Impuesto {
  std::string descripcionImpuesto;
  int32_t idImpuesto = 0;
  int32_t periodo = 0;
};
struct A5DatosMonotributo {
  std::vector<A5Actividad> actividad;
  std::vector<A5Impuesto> impuesto;
};
struct A5DatosRegimenGeneral {
  std::vector<A5Actividad> actividad;
  std::vector<A5Impuesto> impuesto;
};
struct A5PersonaReturn {
  A5DatosGenerales datosGenerales;
  A5DatosMonotributo datosMonotributo;
  A5DatosRegimenGeneral datosRegimenGeneral;
};
struct getPersona_v2Response {
  A5PersonaReturn personaReturn;
};

class TPersonaServiceA5_Proxy {
 public:
  // An empty address: the registered one.
  explicit TPersonaServiceA5_Proxy(const std::string& direccion = "");
  getPersona_v2Response getPersona_v2(const ::getPersona_v2& pedido);

 private:
  TServicioSoap servicio_;
};

// The customer fields of a registry answer.
struct A5Result {
  std::string Nombre, Apellido, Direccion, Localidad, Provincia, RazonSocial;
  bool EsMonotributo = false;
  bool EsRegimenGeneral = false;
  bool EsConsumidorFinal = false;
  bool EsExento = false;
};

// The registry lookup of a tax id on behalf of the company's own tax id
// (2000000001 when the stored one is not a number). Errors reach the caller.
void ConsultarPadron(A5Result& resultado, int64_t cuit, const std::string& token, const std::string& sign);
// The customer fields of an answer (also used by the lookup above).
A5Result ResultadoPadron(const A5PersonaReturn& p);
