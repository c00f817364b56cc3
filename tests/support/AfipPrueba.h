#pragma once
// The local stand-in of the tax authority's WSAA, WSFEv1, WSMTXCA and
// registry A5 for tests (support/afip/afip.py).
//
// Each object makes a fresh RSA key and self-signed certificate with
// `openssl req`, starts its own stand-in on 127.0.0.1 and a free port
// (which verifies every login's CMS against that certificate), and points
// the program's tax-authority addresses at it: WSAA ".../ws/services/
// LoginCms" and WSFEv1 "/prod/wsfev1/service.asmx" or
// "/homo/wsfev1/service.asmx", A5 "/sr-padron/webservices/personaServiceA5",
// WSMTXCA "/prod/wsmtxca/services/MTXCAService" or "/homo/...". Both the
// fallback addresses and the address settings of LocalPOS point there.
// When it goes away it stops the stand-in, puts the published fallback
// back and empties the address settings. The methods below script answers and read what arrived.
//
// The stand-in is strict: every WSFEv1 and WSMTXCA request is parsed and
// refused with a SOAP fault "Solicitud fuera del esquema: ..." when its
// elements leave the schema's order, miss a required element, know no
// schema element, or are qualified where they must not be (or the other way
// round); the refused request is kept with its reason under "rechazo".
// A voucher whose amounts do not add up at two decimals is refused as the
// services refuse it (WSFEv1 "R" with the observation 10048, 10058, 10059,
// 10061 or 10062; WSMTXCA "R" with the error 1601 to 1604), its reason
// kept under "rechazo" as well.
//
// Every method throws std::runtime_error when something cannot be done.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct TDireccionesAFIP;

class ServidorDePrueba;

class AfipPrueba {
 public:
  AfipPrueba();
  ~AfipPrueba();
  AfipPrueba(const AfipPrueba&) = delete;
  AfipPrueba& operator=(const AfipPrueba&) = delete;

  const std::string& Llave() const { return llave_; }              // PEM text
  const std::string& Certificado() const { return certificado_; }  // PEM text
  const std::string& RutaCertificado() const { return rutaCertificado_; }
  std::string Url(const std::string& ruta) const;
  // Points the address settings of LocalPOS at this stand-in again (a login
  // that reloaded the settings file put the file's addresses there).
  void ApuntarAjustes() const;

  // The next `veces` requests whose path matches the regular expression get
  // this status and body after `demoraMs`.
  void Responder(const std::string& ruta, const std::string& cuerpo, int estado = 200, int veces = 1,
                 int demoraMs = 0) const;
  // The next `veces` WSFEv1 calls of the operation ("FECAESolicitar", ...)
  // answer `resultado`, the inside of its <op>Result element, after
  // `demoraMs`.
  void ResponderWSFE(const std::string& operacion, const std::string& resultado, int veces = 1,
                     int demoraMs = 0) const;
  // Delay of every WSAA answer (so that concurrent logins overlap).
  void DemoraLogin(int ms) const;
  // The WSFEv1 ledger on, its numbering starting after `ultimo` for every
  // point of sale and type: the last number, the authorisation of only the
  // next one (else Errors 10016) and the stored vouchers, as the service.
  void Libro(int ultimo) const;
  // Another station's voucher for that receiver and total, authorised just
  // before the next FECAESolicitar.
  void Intruso(int docTipo, int64_t docNro, const std::string& impTotal) const;
  // The next authorisation is stored at once and answered `ms` later.
  void DemoraCAE(int ms) const;
  // The next authorisation is stored and its connection closed before any
  // answer (the answer lost after the voucher was authorised).
  void CortarCAE() const;
  // The ledger's vouchers, in order: {"PtoVta","CbteTipo","Numero",
  // "DocTipo","DocNro","CbteFch","ImpTotal","CAE","FchVto","FchProceso"}.
  std::vector<nlohmann::json> Comprobantes() const;
  // Requests so far whose path matches the regular expression, in order:
  // {"ruta","soapaction","content_type","cuerpo"[,"cms_valido","cms_contenido"]
  // [,"rechazo"]}.
  std::vector<nlohmann::json> Peticiones(const std::string& ruta = "") const;
  void Limpiar() const;

  // A SOAP 1.1 envelope around `cuerpo`.
  static std::string Sobre(const std::string& cuerpo);

 private:
  static void AjustesDirecciones(const TDireccionesAFIP& d);
  nlohmann::json Control(const std::string& metodo, const std::string& ruta, const nlohmann::json& datos) const;
  std::string dir_;
  std::string llave_, certificado_, rutaCertificado_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};
