#pragma once
// Addresses and namespaces of the tax authority's services, and which of
// them is in force.
//
// The hosts are configuration values: TDireccionesAFIP starts with the
// addresses the tax authority publishes, and EstablecerDireccionesAFIP
// replaces them (tests point every service at a loopback stand-in). The
// registrations choose production or homologation: RegistrarMetadatosWSFEv1
// and RegistrarMetadatosLoginCMS at start with true and again with the point
// of sale's production flag; the last call wins for every call made after
// it. The registry A5 has only a production address.
//
// Everything here is read and written under one lock, so a call never sees
// a half-replaced set of addresses.
#include <string>

struct TDireccionesAFIP {
  std::string WSAAProduccion = "https://wsaa.afip.gov.ar/ws/services/LoginCms";
  std::string WSAAHomologacion = "https://wsaahomo.afip.gov.ar/ws/services/LoginCms";
  std::string WSFEProduccion = "https://servicios1.afip.gov.ar/wsfev1/service.asmx";
  std::string WSFEHomologacion = "https://wswhomo.afip.gov.ar/wsfev1/service.asmx";
  std::string A5Produccion = "https://aws.afip.gov.ar/sr-padron/webservices/personaServiceA5";
  std::string EspacioWSAA = "http://wsaa.view.sua.dvadac.desein.afip.gov";
  std::string EspacioWSFE = "http://ar.gov.afip.dif.FEV1/";
  std::string EspacioA5 = "http://a5.soap.ws.server.puc.sr/";
  // PEM file of trusted CAs for the three services; empty: the system's.
  std::string CertificadosCA;
};

void EstablecerDireccionesAFIP(const TDireccionesAFIP& d);
TDireccionesAFIP DireccionesAFIP();

// The WSFEv1 and WSAA addresses in force: production or homologation.
void RegistrarMetadatosWSFEv1(bool produccion);
void RegistrarMetadatosLoginCMS(bool produccion);

// What a call needs of its service: the address and the namespace.
struct TServicioSoap {
  std::string Direccion;
  std::string Espacio;
  std::string CertificadosCA;
};
TServicioSoap ServicioWSFEv1();
TServicioSoap ServicioLoginCMS();
TServicioSoap ServicioPersonaA5();
