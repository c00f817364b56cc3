#pragma once
// The local stand-in of the maker's cloud API for tests (support/nube/nube.py).
//
// Each object starts its own copy of the stand-in on 127.0.0.1 and a free
// port, seeded from the demo company's fixture (support/nube/demo.json) or
// another fixture file, and stops it when it goes away. The stand-in serves
// the login (admin@demo / admin), filtered reads and upserts of rows, model
// definitions and the special routes of the API; the methods below script
// its answers and read what it received. As a LoopBack 3 server does, a PUT
// replaces the whole row (PUT /api/<Model>/<id> keeps none of the members
// its body lacks) and a PATCH merges.
//
// With `tls` it speaks HTTPS with a self-signed certificate made for
// 127.0.0.1 (CertificadoCA() is the PEM file to trust). The control calls
// of this class then go to a second, plain-HTTP port of the stand-in that
// serves only them.
//
// Every method throws std::runtime_error when the stand-in cannot be
// started or a control call fails.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class NubePrueba {
 public:
  // Starts the stand-in (demo.json by default) on a free port and waits until
  // it listens. `opciones` are more command-line options of nube.py
  // ({"--afip", key, certificate}: electronic-invoice points of sale).
  explicit NubePrueba(bool tls = false, const std::string& datos = "", const std::vector<std::string>& opciones = {});
  ~NubePrueba();  // stops it
  NubePrueba(const NubePrueba&) = delete;
  NubePrueba& operator=(const NubePrueba&) = delete;

  int Puerto() const;
  // "http://127.0.0.1:<p>/api/" (https:// when tls).
  std::string BaseApi() const;
  // "http://127.0.0.1:<p>" (https:// when tls): the host alone, for the
  // model base, the uptime check and the voucher e-mail service.
  std::string BaseHost() const;
  // Path of the PEM file of the self-signed certificate when tls, else "".
  std::string CertificadoCA() const;
  // Points LocalPOS at this stand-in: URLApi, URLWeb, CertificadosCAApi;
  // lastuser "admin@demo", lastpass "admin", SesionOnline true, TokenAPI "",
  // idEmpresa of the demo company.
  void ApuntarLocalPOS() const;
  // The id of the demo company (Empresas) of the fixture.
  static const char* IdEmpresaDemo();

  // Scripted answers, checked before the normal routes, first-in first-out:
  // the next `veces` requests whose method matches (case-insensitive; "" or
  // "*" matches any) and whose path without query matches the regular
  // expression `ruta` (searched anywhere in the path: anchor it with ^...$ for
  // a whole match) get this status, reason phrase (the standard one when
  // empty), body (sent as is: JSON text or raw text) and extra headers, after
  // `demoraMs`. With `gzip` the body is gzip-compressed and the answer carries
  // "Content-Encoding: gzip". No token is needed for a scripted answer.
  void Responder(const std::string& metodo, const std::string& ruta, int estado, const std::string& cuerpo,
                 int veces = 1, const std::string& razon = "", int demoraMs = 0,
                 const std::vector<std::pair<std::string, std::string>>& cabeceras = {}, bool gzip = false);
  // Forgets the scripted answers not yet used.
  void LimpiarRespuestas() const;
  // Faults of the connection for the next matching requests (method and
  // path as for Responder), `veces` times, on every `cada`-th matching
  // request (1: each one):
  enum class Fallo {
    CortarTrasGuardar,    // carried out (the row written), then closed unanswered
    ResetEnCuerpo,        // reset halfway through the request body; nothing done
    Error500TrasGuardar,  // carried out, then answered 500
    Lento,                // carried out, answered only after `demoraMs`
  };
  void Fallar(const std::string& metodo, const std::string& ruta, Fallo fallo, int veces = 1, int cada = 1,
              int demoraMs = 0) const;
  void LimpiarFallos() const;

  // A scripted answer whose body is these bytes as they are (a file of any
  // content), for the next `veces` matching requests.
  void ResponderBytes(const std::string& metodo, const std::string& ruta, int estado, const std::string& bytes,
                      int veces = 1);
  // Every request so far (control calls excluded), in arrival order:
  // [{"metodo","ruta" (path + raw query),"cabeceras":{lower-case name: value},"cuerpo" (text)}];
  // a faulted request also has "fallo" (the fault's name in the stand-in).
  nlohmann::ordered_json Peticiones() const;
  // The requests so far whose method is `metodo` and whose path with query
  // matches the regular expression `ruta` (searched anywhere: anchor it with
  // ^...$ for a whole match), in arrival order.
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo, const std::string& ruta) const;
  void LimpiarPeticiones() const;
  // Replaces the rows of a model (member names are lower-cased).
  void Filas(const std::string& modelo, const nlohmann::ordered_json& filas) const;
  // The rows of a model as the stand-in keeps them ([] for an unknown model).
  nlohmann::ordered_json Filas(const std::string& modelo) const;
  // Value of the header "Ultima-Modificacion-DML" on GETs of the model's rows
  // ("" = no header). By default the header carries the model's
  // ultimamodificaciondml of the stand-in's Modelos rows.
  void UltimaModificacionDML(const std::string& modelo, const std::string& valor) const;
  // Whether GETs of rows and models answer gzip-compressed when the client
  // accepts gzip (default: true).
  void Gzip(bool siempre) const;
  // When on (default: off), a written row of a sale's child table (VentasItems,
  // VentasStock, MovCaja by "idventa"; MovPuntos of type "V" by
  // "idmovimiento") whose sale the stand-in does not hold is refused with 422
  // ValidationError, and nothing is written, as a server holding the relation
  // does. A child that names no sale is taken.
  void HijosEstrictos(bool activo) const;
  // Replaces (or adds) a model definition (GET /model/<modelo>). Writes of
  // the model's rows are validated against it: a property marked "required"
  // left blank (missing, null or "") and, when the definition has "strict":
  // true (at its top or in "options"), a member it does not define are
  // refused with 422 ValidationError, and nothing is written.
  void Modelo(const std::string& modelo, const nlohmann::ordered_json& definicion) const;
  // The definition the stand-in holds for a model (null when it has none).
  nlohmann::ordered_json Modelo(const std::string& modelo) const;

  // Access tokens live the "ttl" of their login (seconds; 7200 when the body
  // has none). A request with an expired token gets 401 INVALID_TOKEN and the
  // token is deleted; a missing or unknown token gets 401
  // AUTHORIZATION_REQUIRED; every 401 says "Unauthorized". This moves the
  // tokens' clock forward instead of waiting.
  void AdelantarReloj(double segundos) const;

  // The answer of GET /api/Empresas/cloverGetToken?idempresa=<id> for the
  // company ({"access_token", "merchant_id", "environment"}); a company
  // without one gets 404.
  void AccesoClover(const std::string& idEmpresa, const nlohmann::ordered_json& respuesta) const;

 private:
  // One control call: method, path under /__control/, JSON body; the
  // answer's JSON.
  nlohmann::ordered_json Control(const std::string& metodo, const std::string& ruta,
                                 const std::string& cuerpo = "") const;
  void Detener();

  bool tls_ = false;
  pid_t pid_ = -1;
  int vigilancia_ = -1;      // write end of the stand-in's stdin
  int puerto_ = 0;
  int puertoControl_ = 0;
  std::string carpeta_;      // temporary folder (certificate, key)
  std::string certificado_;  // PEM path when tls
};
