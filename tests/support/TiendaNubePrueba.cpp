#include "support/TiendaNubePrueba.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "support/ProcesoPrueba.h"

using nlohmann::ordered_json;

TiendaNubePrueba::TiendaNubePrueba() {
  // A writable array, because mkdtemp replaces the XXXXXX in place with the name it created.
  char plantilla[] = "/tmp/tiendanube-tls-XXXXXX";
  if (!mkdtemp(plantilla)) throw std::runtime_error("TiendaNubePrueba: mkdtemp failed");
  carpeta_ = plantilla;
  certificado_ = carpeta_ + "/cert.pem";
  const std::string clave = carpeta_ + "/key.pem";
  // -nodes leaves the key without a passphrase, so nothing prompts for one; the IP entry in
  // subjectAltName is what clients match when the URL holds an address.
  if (EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", clave, "-out",
                        certificado_, "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days",
                        "2"}) != 0)
    throw std::runtime_error("TiendaNubePrueba: openssl could not make the certificate");
  servidor_ = std::make_unique<ServidorDePrueba>(std::vector<std::string>{
      "python3", KESTROVA_TEST_SUPPORT_DIR "/proveedor_prueba.py", "--puerto", "0", "--tls", certificado_, clave});
}

TiendaNubePrueba::~TiendaNubePrueba() {
  // Reset by hand: as a member, the server would otherwise be destroyed only after this body had
  // removed its certificate folder. The error_code overload keeps a failed removal from throwing
  // out of the destructor.
  servidor_.reset();
  std::error_code ec;
  std::filesystem::remove_all(carpeta_, ec);
}

std::string TiendaNubePrueba::Url(const std::string& ruta) const {
  return "https://127.0.0.1:" + std::to_string(servidor_->Puerto()) + ruta;
}

std::string TiendaNubePrueba::Base() const { return Url("/v1/"); }

ordered_json TiendaNubePrueba::Respuesta(int estado, ordered_json cuerpo, bool fija, double demora) {
  ordered_json r = {{"estado", estado}, {"cuerpo", std::move(cuerpo)}};
  // Optional keys are written only when set: Respuesta(200, x) gives just "estado" and "cuerpo".
  if (fija) r["fija"] = true;
  if (demora > 0) r["demora"] = demora;
  return r;
}

ordered_json TiendaNubePrueba::RespuestaTexto(int estado, const std::string& texto) {
  return {{"estado", estado}, {"texto", texto}};
}

void TiendaNubePrueba::Guion(const std::string& metodo, const std::string& ruta,
                             const std::vector<ordered_json>& respuestas) {
  TClienteHttp c;
  c.CertificadosCA = certificado_;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(Url("/__guion"), ordered_json{{"metodo", metodo}, {"ruta", ruta}, {"respuestas", respuestas}}.dump());
  if (c.Estado() != 200) throw std::runtime_error("TiendaNubePrueba: script refused");
}

ordered_json TiendaNubePrueba::Peticiones() const {
  TClienteHttp c;
  c.CertificadosCA = certificado_;
  c.Get(Url("/__peticiones"));
  return TextoAJson(c.Cuerpo());
}

std::vector<ordered_json> TiendaNubePrueba::Peticiones(const std::string& metodo) const {
  std::vector<ordered_json> r;
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo) r.push_back(p);
  return r;
}

void TiendaNubePrueba::Reiniciar() {
  TClienteHttp c;
  c.CertificadosCA = certificado_;
  c.Post(Url("/__reiniciar"), "{}");
  if (c.Estado() != 200) throw std::runtime_error("TiendaNubePrueba: reset refused");
}
