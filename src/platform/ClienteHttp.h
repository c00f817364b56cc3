#pragma once
// A blocking HTTP(S) client for worker threads, on libcurl.
//
// One object per call (or per download of many pages): set the headers and
// time-outs, run one request after another, read the status, the reason
// phrase, the answer headers and the body bytes. The client never rejects a
// status by itself: the caller reads the status and decides. A transport
// failure (name resolution, refused or timed-out connection, TLS) raises
// EClienteHttp with libcurl's own text; the status is then 0.
//
// TLS: the peer's certificate and host name are always verified. The CA
// bundle is the system's unless CertificadosCA names a PEM file (a setting;
// tests use it for a self-signed certificate).
//
// Nothing is logged here: the callers log the route and the status, never a
// body or a header value (they carry tokens and secrets).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"

class EClienteHttp : public Exception {
 public:
  using Exception::Exception;
};

class TClienteHttp {
 public:
  TClienteHttp();
  ~TClienteHttp();
  TClienteHttp(const TClienteHttp&) = delete;
  TClienteHttp& operator=(const TClienteHttp&) = delete;

  // Time-outs in milliseconds: connecting, and the whole exchange (sending
  // plus reading). Defaults 15000 and 60000.
  int32_t TiempoConexion = 15000;
  int32_t TiempoLecturaEscritura = 60000;
  // Largest answer body kept, in bytes (kTamanoMaximoCuerpoPorDefecto unless
  // a caller that needs more raises it); 0: no limit. A longer body stops
  // the transfer and raises EClienteHttp with a clear text, so a hostile or
  // broken peer cannot fill memory.
  static constexpr int64_t kTamanoMaximoCuerpoPorDefecto = 8 * 1024 * 1024;
  int64_t TamanoMaximoCuerpo = kTamanoMaximoCuerpoPorDefecto;
  // PEM file of trusted CAs; empty: the system's bundle.
  std::string CertificadosCA;
  // True: TLS 1.2 or later only (older versions are refused).
  bool ExigirTLS12 = false;
  // True: 3xx answers are followed (at most 5 hops); false: the 3xx answer
  // is the answer.
  bool SeguirRedirecciones = false;

  // Request headers sent with every request of this client, in order. Setting
  // a header that is already there (any case) replaces its value; an empty
  // value removes it. A name or value holding a line break or NUL raises
  // EClienteHttp (it would smuggle extra headers). Only these headers go out,
  // besides Host, Content-Length and libcurl's "Accept: */*": no Content-Type
  // and no "Expect: 100-continue" unless set here.
  void EstablecerCabecera(const std::string& nombre, const std::string& valor);
  std::string Cabecera(const std::string& nombre) const;  // "" when not set
  void LimpiarCabeceras();

  // One request. `metodo` is "GET", "POST", "PUT", "DELETE", ...; `cuerpo` is
  // sent as the request body when not empty (or always for POST/PUT). The
  // answer is kept until the next request. Raises EClienteHttp on a transport
  // failure (the answer is then empty, status 0).
  void Ejecutar(const std::string& metodo, const std::string& url, const std::string& cuerpo = {});
  void Get(const std::string& url) { Ejecutar("GET", url); }
  void Post(const std::string& url, const std::string& cuerpo) { Ejecutar("POST", url, cuerpo); }
  void Put(const std::string& url, const std::string& cuerpo) { Ejecutar("PUT", url, cuerpo); }

  // The last request failed before anything was sent: the host name did
  // not resolve or the connection was refused (a creating request may then
  // be sent again; after any other failure the peer may have acted on it).
  bool SinEnviar() const { return sinEnviar_; }

  // The last answer.
  int32_t Estado() const { return estado_; }               // status code, 0 before any answer
  const std::string& Razon() const { return razon_; }       // reason phrase ("OK", "Unauthorized")
  const std::string& Cuerpo() const { return cuerpo_; }     // body bytes as received (no inflating)
  // An answer header by name (any case); "" when absent. With repeated
  // headers, the last one.
  std::string CabeceraRespuesta(const std::string& nombre) const;

  // Percent-encodes a text as one query element: every byte but A-Z a-z 0-9
  // and "-_.~" becomes %XX.
  static std::string CodificarURL(const std::string& texto);

 private:
  std::vector<std::pair<std::string, std::string>> cabeceras_;
  int32_t estado_ = 0;
  bool sinEnviar_ = false;
  std::string razon_;
  std::string cuerpo_;
  std::vector<std::pair<std::string, std::string>> cabeceras_respuesta_;
};
