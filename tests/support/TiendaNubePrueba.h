#pragma once
// A scripted stand-in of the online store's REST interface (the provider
// stand-in proveedor_prueba.py) over HTTPS on a free port of 127.0.0.1, with a
// self-signed certificate made for 127.0.0.1 (CertificadoCA() is the PEM
// file to trust): queued answers per method and path prefix (status, JSON
// body or raw text, an answer held for a while, a last one that stays), and
// every request received with its headers.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class ServidorDePrueba;

class TiendaNubePrueba {
 public:
  TiendaNubePrueba();
  ~TiendaNubePrueba();
  TiendaNubePrueba(const TiendaNubePrueba&) = delete;
  TiendaNubePrueba& operator=(const TiendaNubePrueba&) = delete;

  // "https://127.0.0.1:<port>/v1/": the API base the program is given.
  std::string Base() const;
  // "https://127.0.0.1:<port>": the root, for stand-ins of other APIs.
  std::string Raiz() const { return Url(""); }
  const std::string& CertificadoCA() const { return certificado_; }

  // One answer; `fija` keeps it for every later request once it is the
  // last; `demora` holds it that many seconds.
  static nlohmann::ordered_json Respuesta(int estado, nlohmann::ordered_json cuerpo = nullptr, bool fija = false,
                                          double demora = 0);
  static nlohmann::ordered_json RespuestaTexto(int estado, const std::string& texto);
  void Guion(const std::string& metodo, const std::string& ruta, const std::vector<nlohmann::ordered_json>& respuestas);

  // Every request so far: {"metodo", "ruta", "cuerpo", "cabeceras"}.
  nlohmann::ordered_json Peticiones() const;
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo) const;
  // Forgets the requests and the scripts.
  void Reiniciar();

 private:
  std::string Url(const std::string& ruta) const;
  std::string carpeta_, certificado_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};
