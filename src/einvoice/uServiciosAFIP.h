#pragma once
// Addresses and namespaces of the tax authority's services, and which of
// them is in force.
//
// The addresses are settings (AFIPWSAAProduccion, AFIPWSFEHomologacion, ...,
// with the published addresses as their defaults): a non-empty setting wins.
// An empty one falls back to TDireccionesAFIP, which starts with the same
// published addresses and which EstablecerDireccionesAFIP replaces (tests
// point every service at a loopback stand-in). The registrations choose
// production or homologation: RegistrarMetadatosWSFEv1,
// RegistrarMetadatosLoginCMS and RegistrarMetadatosMTXCA at start with true
// and again with the point of sale's production flag; the last call wins for
// every call made after it. The registry A5 has only a production address.
//
// Everything here is read and written under one lock, so a call never sees
// a half-replaced set of addresses.
#include <cstdint>
#include <string>

#include "core/uCamposConfiguracion.h"

struct TDireccionesAFIP {
  std::string WSAAProduccion = kAFIPWSAAProduccion;
  std::string WSAAHomologacion = kAFIPWSAAHomologacion;
  std::string WSFEProduccion = kAFIPWSFEProduccion;
  std::string WSFEHomologacion = kAFIPWSFEHomologacion;
  std::string A5Produccion = kAFIPA5Produccion;
  std::string WSMTXCAProduccion = kAFIPWSMTXCAProduccion;
  std::string WSMTXCAHomologacion = kAFIPWSMTXCAHomologacion;
  std::string EspacioWSAA = "http://wsaa.view.sua.dvadac.desein.afip.gov";
  std::string EspacioWSFE = "http://ar.gov.afip.dif.FEV1/";
  std::string EspacioA5 = "http://a5.soap.ws.server.puc.sr/";
  std::string EspacioWSMTXCA = "http://impl.service.wsmtxca.afip.gov.ar/service/";
  // PEM file of trusted CAs for the three services; empty: the system's.
  std::string CertificadosCA;
  // Time-outs of every call to the services, in milliseconds: connecting,
  // and the whole exchange (sending plus reading the answer).
  int32_t TiempoConexionMs = 15000;
  int32_t TiempoLimiteMs = 60000;
};

void EstablecerDireccionesAFIP(const TDireccionesAFIP& d);
TDireccionesAFIP DireccionesAFIP();
// The time-outs in force (TDireccionesAFIP), for the HTTP client of a call.
int32_t TiempoConexionAFIPMs();
int32_t TiempoLimiteAFIPMs();

// The WSFEv1 and WSAA addresses in force: production or homologation.
void RegistrarMetadatosWSFEv1(bool produccion);
void RegistrarMetadatosLoginCMS(bool produccion);
// The WSMTXCA address of the generated client's proxies (voucher query).
void RegistrarMetadatosMTXCA(bool produccion);

// What a call needs of its service: the address and the namespace.
struct TServicioSoap {
  std::string Direccion;
  std::string Espacio;
  std::string CertificadosCA;
};
TServicioSoap ServicioWSFEv1();
TServicioSoap ServicioLoginCMS();
TServicioSoap ServicioPersonaA5();
// The registered WSMTXCA address, and the one a production flag names (the
// hand-built authorisation and last-number query choose by their own flag).
TServicioSoap ServicioWSMTXCA();
TServicioSoap ServicioWSMTXCA(bool produccion);
