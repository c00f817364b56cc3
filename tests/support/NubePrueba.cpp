#include "support/NubePrueba.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/uContextoPOS.h"
#include "support/ProcesoPrueba.h"
#include "support/RegexPrueba.h"

namespace {

// Shared by IdEmpresaDemo() and ApuntarLocalPOS(), so a test and the program's settings name the
// same company.
const char* const kIdEmpresaDemo = "7d3f6c2e-1a4b-4c5d-8e9f-0a1b2c3d4e5f";

// Percent-encodes every byte outside the unreserved set, so "ñ" in UTF-8 becomes "%C3%B1" and a
// space "%20". The loop variable is unsigned because a negative char would be invalid for isalnum
// and would index before the start of hex.
std::string CodificarURL(const std::string& texto) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : texto) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

// One plain HTTP/1.1 exchange with 127.0.0.1:puerto (Connection: close).
// Returns the status and fills the body.
int PeticionHttp(int puerto, const std::string& metodo, const std::string& ruta, const std::string& cuerpo,
                 std::string& respuesta) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error("NubePrueba: socket: " + std::string(strerror(errno)));
  // Closes the socket on every way out, including the throws below.
  struct Cerrar {
    int s;
    ~Cerrar() { close(s); }
  } cerrar{s};
  // Thirty seconds for each send or receive; when it passes, the call returns -1 and the exchange
  // ends in an exception instead of hanging the test.
  timeval espera{30, 0};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_port = htons(static_cast<uint16_t>(puerto));
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0)
    throw std::runtime_error("NubePrueba: connect: " + std::string(strerror(errno)));
  std::string pedido = metodo + " /__control/" + ruta + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(puerto) +
                       "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(cuerpo.size()) +
                       "\r\nConnection: close\r\n\r\n" + cuerpo;
  size_t enviado = 0;
  // send may accept just part of the request, so it continues from the first byte not yet sent.
  // EINTR means a signal came before any data moved, and the call is repeated.
  while (enviado < pedido.size()) {
    const ssize_t n = send(s, pedido.data() + enviado, pedido.size() - enviado, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("NubePrueba: send: " + std::string(strerror(errno)));
    enviado += static_cast<size_t>(n);
  }
  std::string todo;
  char buf[16384];
  for (;;) {
    const ssize_t n = recv(s, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("NubePrueba: recv: " + std::string(strerror(errno)));
    // Zero means the server closed the connection. As the request asks for "Connection: close",
    // that marks the end of the answer, and no length has to be parsed.
    if (n == 0) break;
    todo.append(buf, static_cast<size_t>(n));
  }
  const size_t fin = todo.find("\r\n\r\n");
  if (todo.compare(0, 9, "HTTP/1.1 ") != 0 || fin == std::string::npos)
    throw std::runtime_error("NubePrueba: answer without HTTP head");
  respuesta = todo.substr(fin + 4);
  // The status starts after the 9 characters of "HTTP/1.1 ", and atoi stops at the space behind
  // it: "HTTP/1.1 200 OK" gives 200.
  return std::atoi(todo.c_str() + 9);
}

}  // namespace

const char* NubePrueba::IdEmpresaDemo() { return kIdEmpresaDemo; }

NubePrueba::NubePrueba(bool tls, const std::string& datos, const std::vector<std::string>& opciones) : tls_(tls) {
  const std::string dirNube = std::string(KESTROVA_TEST_SUPPORT_DIR) + "/nube";
  const std::string archivoDatos = datos.empty() ? dirNube + "/demo.json" : datos;
  std::vector<std::string> args = {"python3", dirNube + "/nube.py", "--puerto", "0", "--datos", archivoDatos,
                                   "--silencioso", "--vigilar-stdin"};
  // The caller's options come after the fixed ones and before "--tls".
  args.insert(args.end(), opciones.begin(), opciones.end());
  if (tls_) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char plantilla[] = "/tmp/nube-tls-XXXXXX";
    if (!mkdtemp(plantilla)) throw std::runtime_error("NubePrueba: mkdtemp failed");
    carpeta_ = plantilla;
    certificado_ = carpeta_ + "/cert.pem";
    const std::string clave = carpeta_ + "/key.pem";
    // The certificate names the address as a subjectAltName because clients check an IP address
    // there. It is self-signed, so the same file serves as the CA that CertificadoCA() hands out.
    if (EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", clave, "-out",
                          certificado_, "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days",
                          "2"}) != 0) {
      // A destructor does not run for an object whose constructor throws, so the folder has to be
      // removed by hand here. The later failures call Detener() for the same reason.
      Detener();
      throw std::runtime_error("NubePrueba: openssl could not make the certificate");
    }
    args.insert(args.end(), {"--tls", certificado_, clave});
  }

  // stdout: where the stand-in tells its port. stdin: held open by this
  // object; the stand-in ends when it closes, so a test program that dies
  // leaves no server behind.
  int salida[2], entrada[2];
  if (pipe2(salida, O_CLOEXEC) != 0) throw std::runtime_error("NubePrueba: pipe failed");
  // With O_CLOEXEC the child does not inherit the parent's pipe ends; the copies made by adddup2
  // do not carry the flag and stay open. If the child held the write end of its own stdin, it
  // would never see it close.
  if (pipe2(entrada, O_CLOEXEC) != 0) {
    close(salida[0]);
    close(salida[1]);
    throw std::runtime_error("NubePrueba: pipe failed");
  }
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, entrada[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&acciones, salida[1], STDOUT_FILENO);
  pid_ = LanzarProceso(args, &acciones);
  posix_spawn_file_actions_destroy(&acciones);
  // The parent drops the child's ends. While it kept this write end open, reading the output could
  // not reach end of file if the server died at start.
  close(salida[1]);
  close(entrada[0]);
  vigilancia_ = entrada[1];
  if (pid_ < 0) {
    close(salida[0]);
    Detener();
    throw std::runtime_error("NubePrueba: python3 could not be started");
  }

  // Read "PUERTO n" (and "CONTROL m" with tls) within ten seconds.
  const std::string leido = LeerSalidaHasta(
      salida[0],
      [&](const std::string& texto) {
        return ValorDeLinea(texto, "PUERTO") > 0 && (!tls_ || ValorDeLinea(texto, "CONTROL") > 0);
      },
      std::chrono::seconds(10));
  puerto_ = ValorDeLinea(leido, "PUERTO");
  // Without TLS a single port serves both the API and the control paths.
  puertoControl_ = tls_ ? ValorDeLinea(leido, "CONTROL") : puerto_;
  close(salida[0]);
  if (puerto_ <= 0 || puertoControl_ <= 0) {
    Detener();
    throw std::runtime_error("NubePrueba: the stand-in did not start");
  }
}

NubePrueba::~NubePrueba() { Detener(); }

// Closes the server's stdin first, which tells it to end, and then ends the process. The
// descriptor is set to -1 and the folder name emptied, so a second call neither closes nor deletes
// them again.
void NubePrueba::Detener() {
  if (vigilancia_ >= 0) {
    close(vigilancia_);
    vigilancia_ = -1;
  }
  TerminarProceso(pid_);
  if (!carpeta_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(carpeta_, ec);
    carpeta_.clear();
  }
}

int NubePrueba::Puerto() const { return puerto_; }

std::string NubePrueba::BaseHost() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(puerto_);
}

// Ends in a slash, so an endpoint's name can be appended directly.
std::string NubePrueba::BaseApi() const { return BaseHost() + "/api/"; }

std::string NubePrueba::CertificadoCA() const { return tls_ ? certificado_ : std::string(); }

// Overwrites the global LocalPOS with this server's addresses and the demo login, and does not
// keep the previous values. The token is emptied too, so one obtained from another server is not
// carried over.
void NubePrueba::ApuntarLocalPOS() const {
  LocalPOS.URLApi = BaseApi();
  LocalPOS.URLWeb = BaseHost();
  LocalPOS.CertificadosCAApi = CertificadoCA();
  LocalPOS.lastuser = "admin@demo";
  LocalPOS.lastpass = "admin";
  LocalPOS.SesionOnline = true;
  LocalPOS.TokenAPI = std::string();
  LocalPOS.idEmpresa = kIdEmpresaDemo;
}

// The path of every setter and reader below. It throws on any status other than 200, and parse
// throws when the body is not JSON, so a control path has to answer JSON even when the caller
// ignores the result.
nlohmann::ordered_json NubePrueba::Control(const std::string& metodo, const std::string& ruta,
                                           const std::string& cuerpo) const {
  std::string respuesta;
  const int estado = PeticionHttp(puertoControl_, metodo, ruta, cuerpo, respuesta);
  if (estado != 200) throw std::runtime_error("NubePrueba: control " + ruta + " answered " + std::to_string(estado));
  return nlohmann::ordered_json::parse(respuesta);
}

void NubePrueba::Responder(const std::string& metodo, const std::string& ruta, int estado, const std::string& cuerpo,
                           int veces, const std::string& razon, int demoraMs,
                           const std::vector<std::pair<std::string, std::string>>& cabeceras, bool gzip) {
  nlohmann::ordered_json pedido = {{"metodo", metodo}, {"ruta", ruta},         {"estado", estado},
                                   {"razon", razon},   {"cuerpo", cuerpo},     {"veces", veces},
                                   {"demora_ms", demoraMs}, {"cabeceras", nlohmann::ordered_json::array()},
                                   {"gzip", gzip}};
  // Each header goes as a [name, value] array rather than as an object key, which keeps their
  // order and allows a repeated name, such as two Set-Cookie headers.
  for (const auto& [n, v] : cabeceras) pedido["cabeceras"].push_back({n, v});
  Control("POST", "respuestas", pedido.dump());
}

void NubePrueba::Fallar(const std::string& metodo, const std::string& ruta, Fallo fallo, int veces, int cada,
                        int demoraMs) const {
  const char* nombre = fallo == Fallo::CortarTrasGuardar     ? "cortar-tras-guardar"
                       : fallo == Fallo::ResetEnCuerpo       ? "reset-en-cuerpo"
                       : fallo == Fallo::Error500TrasGuardar ? "500-tras-guardar"
                                                             : "lento";
  const nlohmann::ordered_json pedido = {{"metodo", metodo}, {"ruta", ruta}, {"fallo", nombre},
                                         {"veces", veces},   {"cada", cada}, {"demora_ms", demoraMs}};
  Control("POST", "fallos", pedido.dump());
}

void NubePrueba::LimpiarFallos() const { Control("POST", "limpiar-fallos", "{}"); }

void NubePrueba::LimpiarRespuestas() const { Control("POST", "limpiar-respuestas", "{}"); }

// Like Responder(), but for a body that need not be text. JSON strings must be valid UTF-8 and
// dump() throws on other bytes, so the body travels as base64 in a field of its own.
void NubePrueba::ResponderBytes(const std::string& metodo, const std::string& ruta, int estado,
                                const std::string& bytes, int veces) {
  static const char* const kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs three bytes into 24 bits and cuts them into four groups of 6; missing bytes count as 0
    // and their places become "=". "Ma" gives 0x4D6100, groups 19, 22 and 4, so "TWE=". The
    // uint8_t casts stop a byte of 0x80 or more from spreading its sign over the other bits.
    const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) |
                       (i + 1 < bytes.size() ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0) |
                       (i + 2 < bytes.size() ? uint32_t(uint8_t(bytes[i + 2])) : 0);
    b64 += kAlfabeto[(n >> 18) & 63];
    b64 += kAlfabeto[(n >> 12) & 63];
    b64 += i + 1 < bytes.size() ? kAlfabeto[(n >> 6) & 63] : '=';
    b64 += i + 2 < bytes.size() ? kAlfabeto[n & 63] : '=';
  }
  nlohmann::ordered_json pedido = {{"metodo", metodo}, {"ruta", ruta},   {"estado", estado},
                                   {"veces", veces},   {"cuerpo", ""},   {"cuerpo_base64", b64}};
  Control("POST", "respuestas", pedido.dump());
}

nlohmann::ordered_json NubePrueba::Peticiones() const { return Control("GET", "peticiones"); }

// ruta is a regular expression that may match anywhere in the path: "clientes" also finds
// "/api/clientes/5". Use "^" and "$" for an exact path, and escape "." and "?" when they are meant
// literally. Each call downloads the whole list again.
std::vector<nlohmann::ordered_json> NubePrueba::Peticiones(const std::string& metodo, const std::string& ruta) const {
  std::vector<nlohmann::ordered_json> r;
  const std::regex patron(ruta);
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo && std::regex_search(p["ruta"].get<std::string>(), patron)) r.push_back(p);
  return r;
}

void NubePrueba::LimpiarPeticiones() const { Control("POST", "limpiar-peticiones", "{}"); }

void NubePrueba::Filas(const std::string& modelo, const nlohmann::ordered_json& filas) const {
  Control("POST", "filas", nlohmann::ordered_json{{"modelo", modelo}, {"filas", filas}}.dump());
}

nlohmann::ordered_json NubePrueba::Filas(const std::string& modelo) const {
  // The name goes into a query string, so a character such as "&" or a space has to be encoded;
  // the setters send it inside JSON and need no encoding.
  return Control("GET", "filas?modelo=" + CodificarURL(modelo));
}

void NubePrueba::UltimaModificacionDML(const std::string& modelo, const std::string& valor) const {
  Control("POST", "dml", nlohmann::ordered_json{{"modelo", modelo}, {"valor", valor}}.dump());
}

void NubePrueba::Gzip(bool siempre) const {
  Control("POST", "gzip", nlohmann::ordered_json{{"siempre", siempre}}.dump());
}

void NubePrueba::HijosEstrictos(bool activo) const {
  Control("POST", "hijos-estrictos", nlohmann::ordered_json{{"activo", activo}}.dump());
}

void NubePrueba::Modelo(const std::string& modelo, const nlohmann::ordered_json& definicion) const {
  Control("POST", "modelo", nlohmann::ordered_json{{"modelo", modelo}, {"definicion", definicion}}.dump());
}

nlohmann::ordered_json NubePrueba::Modelo(const std::string& modelo) const {
  return Control("GET", "modelo?modelo=" + CodificarURL(modelo));
}

void NubePrueba::AdelantarReloj(double segundos) const {
  Control("POST", "adelantar-reloj", nlohmann::ordered_json{{"segundos", segundos}}.dump());
}

void NubePrueba::AccesoClover(const std::string& idEmpresa, const nlohmann::ordered_json& respuesta) const {
  Control("POST", "clover", nlohmann::ordered_json{{"idempresa", idEmpresa}, {"respuesta", respuesta}}.dump());
}
