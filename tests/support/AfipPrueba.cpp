#include "support/AfipPrueba.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "core/uContextoPOS.h"
#include "einvoice/uServiciosAFIP.h"
#include "platform/ClienteHttp.h"
#include "support/ProcesoPrueba.h"

namespace {
// A file that cannot be opened gives an empty text and no error.
std::string LeerArchivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

AfipPrueba::AfipPrueba() {
  // mkdtemp writes the generated name over the X characters, so this must be a writable array and
  // not a pointer to a literal.
  char plantilla[] = "/tmp/kestrova-afip-XXXXXX";
  if (!mkdtemp(plantilla)) throw std::runtime_error("mkdtemp");
  dir_ = plantilla;
  const std::string llave = dir_ + "/llave.pem";
  rutaCertificado_ = dir_ + "/certificado.pem";
  // The certificate is self-signed, lasts two days and has an unencrypted key, so no passphrase is
  // asked for. The test CUIT travels in the subject's serialNumber.
  if (EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", llave, "-out",
                        rutaCertificado_, "-days", "2", "-subj", "/CN=kestrova-prueba/serialNumber=CUIT 30712345671"}) != 0)
    throw std::runtime_error("openssl req no pudo crear la llave y el certificado");
  llave_ = LeerArchivo(llave);
  certificado_ = LeerArchivo(rutaCertificado_);
  // Port 0 lets the system pick a free one, so several runs can coexist. The real port is known
  // once the server is up, and so the addresses are set after this.
  servidor_ = std::make_unique<ServidorDePrueba>(std::vector<std::string>{
      "python3", KESTROVA_TEST_SUPPORT_DIR "/afip/afip.py", "--puerto", "0", "--certificado", rutaCertificado_});
  ApuntarAjustes();
  // The metadata is registered after the addresses change, and the destructor keeps the same
  // order.
  RegistrarMetadatosWSFEv1(true);
  RegistrarMetadatosLoginCMS(true);
  RegistrarMetadatosMTXCA(true);
}

void AfipPrueba::ApuntarAjustes() const {
  TDireccionesAFIP d;
  d.WSAAProduccion = Url("/prod/ws/services/LoginCms");
  d.WSAAHomologacion = Url("/homo/ws/services/LoginCms");
  d.WSFEProduccion = Url("/prod/wsfev1/service.asmx");
  d.WSFEHomologacion = Url("/homo/wsfev1/service.asmx");
  d.A5Produccion = Url("/sr-padron/webservices/personaServiceA5");
  d.WSMTXCAProduccion = Url("/prod/wsmtxca/services/MTXCAService");
  d.WSMTXCAHomologacion = Url("/homo/wsmtxca/services/MTXCAService");
  EstablecerDireccionesAFIP(d);
  // The settings win over the fallback: point them here too, in case a
  // test loaded a settings file with the published addresses.
  AjustesDirecciones(d);
}

void AfipPrueba::AjustesDirecciones(const TDireccionesAFIP& d) {
  LocalPOS.AFIPWSAAProduccion = d.WSAAProduccion;
  LocalPOS.AFIPWSAAHomologacion = d.WSAAHomologacion;
  LocalPOS.AFIPWSFEProduccion = d.WSFEProduccion;
  LocalPOS.AFIPWSFEHomologacion = d.WSFEHomologacion;
  LocalPOS.AFIPA5Produccion = d.A5Produccion;
  LocalPOS.AFIPWSMTXCAProduccion = d.WSMTXCAProduccion;
  LocalPOS.AFIPWSMTXCAHomologacion = d.WSMTXCAHomologacion;
}

AfipPrueba::~AfipPrueba() {
  // The fallback addresses return to their defaults and the settings are overwritten separately;
  // leaving either would point later tests at a stopped server.
  EstablecerDireccionesAFIP(TDireccionesAFIP{});
  TDireccionesAFIP vacias;
  vacias.WSAAProduccion = vacias.WSAAHomologacion = vacias.WSFEProduccion = vacias.WSFEHomologacion =
      vacias.A5Produccion = vacias.WSMTXCAProduccion = vacias.WSMTXCAHomologacion = "";
  AjustesDirecciones(vacias);
  RegistrarMetadatosWSFEv1(true);
  RegistrarMetadatosLoginCMS(true);
  RegistrarMetadatosMTXCA(true);
  // The server goes first because it was started with the certificate inside the directory removed
  // next.
  servidor_.reset();
  std::error_code ec;
  // The error code overload reports a failed removal without throwing, which matters in a
  // destructor.
  std::filesystem::remove_all(dir_, ec);
}

std::string AfipPrueba::Url(const std::string& ruta) const {
  return "http://127.0.0.1:" + std::to_string(servidor_->Puerto()) + ruta;
}

nlohmann::json AfipPrueba::Control(const std::string& metodo, const std::string& ruta,
                                   const nlohmann::json& datos) const {
  TClienteHttp http;
  http.EstablecerCabecera("Content-Type", "application/json");
  // A GET goes out without a body and its datos argument is ignored.
  http.Ejecutar(metodo, Url(ruta), metodo == "GET" ? std::string() : datos.dump());
  // Any status but 200 throws, so a mistaken control request stops the test at once. The answer is
  // then parsed, so it must be JSON even for commands whose result nobody reads.
  if (http.Estado() != 200) throw std::runtime_error("control del servidor AFIP de prueba: " + ruta);
  return nlohmann::json::parse(http.Cuerpo());
}

void AfipPrueba::Responder(const std::string& ruta, const std::string& cuerpo, int estado, int veces,
                           int demoraMs) const {
  Control("POST", "/__control/respuesta",
          {{"ruta", ruta}, {"cuerpo", cuerpo}, {"estado", estado}, {"veces", veces}, {"demoraMs", demoraMs}});
}

void AfipPrueba::ResponderWSFE(const std::string& operacion, const std::string& resultado, int veces,
                               int demoraMs) const {
  // The result is wrapped in the operation's Result and Response elements and then in the
  // envelope. It is inserted without escaping, so it must already be well-formed XML.
  const std::string cuerpo = Sobre("<" + operacion + "Response xmlns=\"http://ar.gov.afip.dif.FEV1/\"><" + operacion +
                                   "Result>" + resultado + "</" + operacion + "Result></" + operacion + "Response>");
  // The path and the action are patterns. The path names neither environment, and the action
  // allows an optional closing quote, since a SOAPAction header may be quoted.
  Control("POST", "/__control/respuesta",
          {{"ruta", "/wsfev1/service\\.asmx$"},
           {"accion", "/" + operacion + "\"?$"},
           {"cuerpo", cuerpo},
           {"estado", 200},
           {"veces", veces},
           {"demoraMs", demoraMs}});
}

void AfipPrueba::DemoraLogin(int ms) const { Control("POST", "/__control/demora", {{"ms", ms}}); }

void AfipPrueba::Libro(int ultimo) const { Control("POST", "/__control/libro", {{"ultimo", ultimo}}); }

// The total travels as text, which keeps its decimals exactly as the test writes them.
void AfipPrueba::Intruso(int docTipo, int64_t docNro, const std::string& impTotal) const {
  Control("POST", "/__control/intruso", {{"DocTipo", docTipo}, {"DocNro", docNro}, {"ImpTotal", impTotal}});
}

void AfipPrueba::DemoraCAE(int ms) const { Control("POST", "/__control/demoraCAE", {{"ms", ms}}); }

void AfipPrueba::CortarCAE() const { Control("POST", "/__control/cortarCAE", nlohmann::json::object()); }

std::vector<nlohmann::json> AfipPrueba::Comprobantes() const {
  const auto todos = Control("GET", "/__control/comprobantes", nullptr);
  return {todos.begin(), todos.end()};
}

std::vector<nlohmann::json> AfipPrueba::Peticiones(const std::string& ruta) const {
  const auto todas = Control("GET", "/__control/peticiones", nullptr);
  std::vector<nlohmann::json> r;
  const std::regex re(ruta);
  // The filter is applied here, after fetching the whole list. The pattern may match anywhere in
  // the path, so a test that needs the exact one has to anchor it; an empty pattern keeps all
  // requests.
  for (const auto& p : todas)
    if (ruta.empty() || std::regex_search(p.at("ruta").get<std::string>(), re)) r.push_back(p);
  return r;
}

void AfipPrueba::Limpiar() const { Control("POST", "/__control/limpiar", nlohmann::json::object()); }

// Builds a SOAP 1.1 envelope around cuerpo, which is inserted as it stands.
std::string AfipPrueba::Sobre(const std::string& cuerpo) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
         cuerpo + "</soap:Body></soap:Envelope>";
}
