#include "restserver/uhttp.h"

#include <arpa/inet.h>
#include <cxxabi.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string_view>
#include <nlohmann/json.hpp>
#include <typeinfo>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"

const char* const kRespuestaNoAutorizado = R"({"error": "unauthorized", "message": "Authentication required"})";

namespace {

// The socket of a connection as the request reader's source.
// Its first bytes of a request end the connection's idleness.
class TFuenteSocket : public TFuenteBytes {
 public:
  TFuenteSocket(int fd, std::atomic<bool>& ociosa) : fd_(fd), ociosa_(ociosa) {}
  ssize_t Recibir(char* b, size_t n, int plazoMs) override {
    pollfd p{fd_, POLLIN, 0};
    const int r = poll(&p, 1, plazoMs);
    if (r <= 0) return -1;
    // Marked before the bytes leave the socket: the listener, which looks
    // at the flag and then at the socket, never sees both empty meanwhile.
    ociosa_.store(false);
    const ssize_t leidos = recv(fd_, b, n, 0);
    return leidos < 0 ? -1 : leidos;
  }

 private:
  int fd_;
  std::atomic<bool>& ociosa_;
};

int64_t AhoraMonotonoNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string Direccion(int fd, bool remota) {
  sockaddr_in a{};
  socklen_t largo = sizeof a;
  const int r = remota ? getpeername(fd, reinterpret_cast<sockaddr*>(&a), &largo)
                       : getsockname(fd, reinterpret_cast<sockaddr*>(&a), &largo);
  if (r != 0 || a.sin_family != AF_INET) return "";
  char texto[INET_ADDRSTRLEN] = {};
  return inet_ntop(AF_INET, &a.sin_addr, texto, sizeof texto) ? texto : "";
}

std::string NombreDeClase(const std::exception& e) {
  const char* crudo = typeid(e).name();
  int estado = 0;
  char* legible = abi::__cxa_demangle(crudo, nullptr, nullptr, &estado);
  std::string r = estado == 0 && legible ? legible : crudo;
  std::free(legible);
  return r;
}

}  // namespace

namespace {

std::string Json(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string HoraLocalISO() {
  // Through the platform's clock, which converts a second to local time once
  // per thread instead of taking the time-zone lock on every call.
  const PartesFecha l = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", l.anio, l.mes, l.dia, l.hora, l.minuto, l.segundo);
  return b;
}

int EnteroODefecto(const std::string& s, int defecto) {
  int v = 0;
  const char* fin = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), fin, v);
  return ec == std::errc() && p == fin && !s.empty() ? v : defecto;
}

// True when the request says its body is JSON.
bool CuerpoEsJSON(const std::vector<std::string>& cabeceras) {
  for (const std::string& l : cabeceras) {
    const size_t dos = l.find(':');
    if (dos == std::string::npos) continue;
    std::string nombre = l.substr(0, dos);
    for (char& c : nombre) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (nombre != "content-type") continue;
    std::string tipo = l.substr(dos + 1);
    tipo = tipo.substr(0, tipo.find(';'));
    std::string limpio;
    for (char c : tipo)
      if (c != ' ' && c != '\t') limpio += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return limpio == "application/json";
  }
  return false;
}

bool EnviarTodo(int fd, const std::string& datos) {
  size_t enviado = 0;
  while (enviado < datos.size()) {
    const ssize_t n = send(fd, datos.data() + enviado, datos.size() - enviado, MSG_NOSIGNAL);
    if (n <= 0) return false;
    enviado += static_cast<size_t>(n);
  }
  return true;
}

// After a refusal: the write side is shut and what the client still sends
// is read and dropped for `durante` (or until it closes), so closing with
// unread bytes does not reset the connection before the client has read the
// answer.
void DescartarLoQueLlega(int fd, std::chrono::milliseconds durante, const std::function<bool()>& detenido) {
  shutdown(fd, SHUT_WR);
  const auto limite = std::chrono::steady_clock::now() + durante;
  char b[16384];
  size_t total = 0;
  while (total < (1u << 20) && !detenido()) {
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (resta <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(resta)) <= 0) break;
    const ssize_t n = recv(fd, b, sizeof b, 0);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
}

void PlazoDeEnvio(int fd, int segundos) {
  timeval t{segundos, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

}  // namespace

// ---------------------------------------------------------------- connection

TTCPHttpThrd::TTCPHttpThrd(int handle, std::string documentRoot, const TLimitesHTTP& limites)
    : TThread(true, kPila), DocumentRoot(std::move(documentRoot)), fd_(handle), limites_(limites) {
  ociosaDesdeNs_.store(AhoraMonotonoNs());
  direccionRemota_ = Direccion(fd_, true);
  direccionLocal_ = Direccion(fd_, false);
  PlazoDeEnvio(fd_, static_cast<int>(limites_.PlazoInactividad.count() / 1000));
  const int si = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
}

TTCPHttpThrd::~TTCPHttpThrd() {
  Cerrar();
  TerminarYEsperar();
  if (fd_ >= 0) close(fd_);
}

void TTCPHttpThrd::Cerrar() {
  // shutdown, not close: the descriptor stays this object's until it goes,
  // so no other socket can take its number while the thread still reads.
  if (!cerrado_.exchange(true)) shutdown(fd_, SHUT_RDWR);
  Terminate();
}

bool TTCPHttpThrd::Enviar(const std::string& datos) { return EnviarTodo(fd_, datos); }

void TTCPHttpThrd::DescartarEntrada() {
  DescartarLoQueLlega(fd_, std::chrono::seconds(1), [this] { return Terminated(); });
}

bool TTCPHttpThrd::Ociosa(int64_t& desdeNs) const {
  desdeNs = ociosaDesdeNs_.load();
  // Bytes the thread has not taken from the socket yet are a request too.
  // The socket first, then the flag: the thread clears the flag before it
  // takes bytes out, so an empty socket seen here after they were taken
  // finds the flag already cleared.
  char c;
  const bool sinBytes = recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  return sinBytes && ociosa_.load() && !cerrado_.load();
}

bool TTCPHttpThrd::Ocupa() const { return !Finished() && !cerrado_.load(); }

namespace {

// Bytes of bodies being read or served for callers not known yet, across
// every connection.
std::atomic<int64_t> gCuerposSinCredenciales{0};

}  // namespace

// A reservation out of the shared budget of bodies of unknown callers,
// given back when the request has been served.
class TTCPHttpThrd::TReservaCuerpo {
 public:
  bool Tomar(int64_t n) {
    Devolver();
    int64_t actual = gCuerposSinCredenciales.load();
    do {
      if (actual + n > kPresupuestoSinCredenciales) return false;
    } while (!gCuerposSinCredenciales.compare_exchange_weak(actual, actual + n));
    tomado_ = n;
    return true;
  }
  void Devolver() {
    if (tomado_ > 0) gCuerposSinCredenciales.fetch_sub(tomado_);
    tomado_ = 0;
  }
  ~TReservaCuerpo() { Devolver(); }

 private:
  int64_t tomado_ = 0;
};

TPermisoCuerpo TTCPHttpThrd::PermisoDeCuerpo(const TSolicitudHTTP& s, int64_t largo, TReservaCuerpo& reserva) {
  const std::string clave = ClaveDeRuta(s.URI);
  const TRutaPOST* ruta = s.Metodo == "POST" && EsRutaPOSTPermitida(clave) ? BuscarRutaPOST(clave) : nullptr;
  if (ruta != nullptr && ruta->Autenticacion == TAutenticacionRuta::Credenciales) {
    // A refused address is answered before its body is read.
    if (GuardiaIntentos().Bloqueada(direccionRemota_)) return {0, 401};
    // Known by its head (a token, or the pair in the query): the whole bound.
    if (ValidarAuthToken(ObtenerBearerToken(s.Cabeceras))) return {limites_.CuerpoMaximo, 0};
    const TListaConsulta consulta = ListaDeConsulta(s.URI);
    if (::ValidarCodigoEmparejamiento(consulta.Valor("param_idvendedor"), consulta.Valor("param_codigo")))
      return {limites_.CuerpoMaximo, 0};
  }
  // The pair may come in a write route's body: only the pair is read of it
  // before it is checked.
  int64_t maximo = kCuerpoSinCredencialesMinimo;
  if (ruta != nullptr && ruta->Autenticacion == TAutenticacionRuta::Credenciales)
    maximo = kCuerpoSinCredenciales;
  else if (clave == "enviarPedido")
    maximo = kCuerpoPedidoInvitado;
  if (largo > maximo) return {maximo, 0};
  if (!reserva.Tomar(largo)) {
    LogTiempo("Servidor HTTP: demasiados cuerpos sin credenciales en curso; rechazada " + direccionRemota_);
    return {0, 503};
  }
  return {maximo, 0};
}

void TTCPHttpThrd::Execute() {
  TFuenteSocket fuente(fd_, ociosa_);
  TLectorHTTP lector(fuente);
  TReservaCuerpo reserva;
  const TDecisionCuerpo decidir = [this, &reserva](const TSolicitudHTTP& s, int64_t largo) {
    return PermisoDeCuerpo(s, largo, reserva);
  };
  try {
    // A new connection has been idle since it was accepted (its stamp is
    // taken then, in the order the listener accepts), not since its thread
    // got to run: under load threads start out of order, and the oldest
    // idle connection, the first to go when room is needed, is the first
    // one accepted.
    bool primera = true;
    while (!Terminated()) {
      reserva.Devolver();
      // Idle until the next request's first bytes arrive (bytes a client
      // sent ahead are already in the reader: not idle then).
      if (!primera) ociosaDesdeNs_.store(AhoraMonotonoNs());
      primera = false;
      ociosa_.store(!lector.TieneDatos());
      TSolicitudHTTP s;
      const TResultadoLectura r = LeerSolicitud(lector, s, limites_, decidir);
      if (r.Tipo == TResultadoLectura::Terminar) break;
      if (r.Tipo == TResultadoLectura::Rechazar) {
        const std::string protocolo = s.Protocolo.rfind("HTTP/", 0) == 0 ? s.Protocolo : "HTTP/1.1";
        LogTiempo("Servidor HTTP: solicitud rechazada de " + direccionRemota_ + " con " + std::to_string(r.Estado));
        Enviar(CabeceraRespuesta(protocolo, r.Estado, {}, 0, true, std::chrono::system_clock::now()));
        DescartarEntrada();
        break;
      }
      CabecerasRespuesta.clear();
      CabecerasSolicitud = std::move(s.Cabeceras);
      CuerpoSolicitud = std::move(s.Cuerpo);
      CuerpoRespuesta.clear();
      RespuestaBinaria.clear();
      const int estado = ProcesarSolicitudHTTP(s.Metodo, s.URI, TextoComoLineas(CuerpoSolicitud));
      // Head and body in one send: two small writes would wait on the
      // client's delayed acknowledgement.
      const std::string respuesta = CabeceraRespuesta(s.Protocolo, estado, CabecerasRespuesta, CuerpoRespuesta.size(),
                                                      s.CerrarDespues, std::chrono::system_clock::now()) +
                                    CuerpoRespuesta;
      if (!Enviar(respuesta) || s.CerrarDespues) break;
    }
  } catch (const std::exception& e) {
    LogTiempo("Servidor HTTP: conexión terminada por un error: " + NombreDeClase(e) + " - " +
              MensajeParaRegistro(e));
  }
  if (!cerrado_.exchange(true)) shutdown(fd_, SHUT_RDWR);
}

void TTCPHttpThrd::EscribirRespuesta(const std::string& texto) {
  if (!RespuestaBinaria.empty())
    CuerpoRespuesta = RespuestaBinaria;
  else if (!texto.empty())
    CuerpoRespuesta = TextoComoLineas(texto);
}

int TTCPHttpThrd::ProcesarSolicitudHTTP(const std::string& metodo, const std::string& uri, const std::string& cuerpo) {
  Estado = 200;
  URISolicitud = uri;
  LogTiempo(FechaAISO(Now()) + " Solictud HTTP: " + URIParaRegistro(uri));
  if (metodo == "GET") return RutearGET(uri);
  if (metodo == "POST") return RutearPOST(uri, cuerpo);
  return Estado;
}

int TTCPHttpThrd::RutearGET(const std::string& uri) {
  const std::string clave = ClaveDeRuta(uri);
  TListaConsulta consulta = ListaDeConsulta(uri);
  const std::string registro = URIParaRegistro(uri);
  const std::string cliente = direccionRemota_.empty() ? "ERROR" : direccionRemota_;
  LogTiempoDetalle(FechaAISO(Now()) + " " + cliente, "HTTPSERVER", "HTTP SERVER: REQUEST URI:" + registro);
  // A file or the 404 page written by the static step ends the request: a
  // refused path never reaches the API.
  if (const TManejadorEstatico estatico = ManejadorEstatico(); estatico && estatico(*this, uri)) return Estado;

  if (clave == "mesas-websocket") {
    const TManejadorGET m = ManejadorGET("mesas-websocket");
    EscribirRespuesta(m ? m(*this, consulta) : "");
    return Estado;
  }
  if (uri.rfind("/api/mesa-websocket/", 0) == 0) {
    iMesa = EnteroODefecto(uri.substr(20), 0);
    LogTiempo("Routing to EndpointMesaIndividualWebSocket - Mesa ID: " + std::to_string(iMesa));
    const TManejadorGET m = ManejadorGET("mesa-websocket");
    EscribirRespuesta(m ? m(*this, consulta) : "");
    return Estado;
  }
  const bool imagen = uri.find("/imagenes?url=") != std::string::npos;
  if (!EsRutaGETPermitida(clave) && !imagen) return Estado;

  try {
    LogTiempoDetalle(cliente, "HTTPSERVER", "REST API: REQUEST URI:" + registro);
    CabecerasRespuesta.push_back("Content-type: application/json");
    EscribirRespuesta(DespacharGET(clave, imagen, consulta));
  } catch (const std::exception& e) {
    Estado = 500;
    const std::string clase = NombreDeClase(e);
    RespuestaBinaria.clear();
    CuerpoRespuesta = TextoComoLineas(R"({"error": "internal_server_error", "message": )" + Json(e.what()) +
                                      R"(, "endpoint": )" + Json(clave) + R"(, "class": )" + Json(clase) + "}");
    LogTiempo("ERROR en endpoint " + clave + ": " + clase + " - " + MensajeParaRegistro(e));
  }
  return Estado;
}

std::string TTCPHttpThrd::DespacharGET(const std::string& clave, bool imagen, TListaConsulta& consulta) {
  if (imagen) {
    const TManejadorGET m = ManejadorGET("imagenes");
    return m ? m(*this, consulta) : "";
  }
  const TRutaGET* ruta = BuscarRutaGET(clave);
  if (ruta == nullptr) return "";
  switch (ruta->Autenticacion) {
    case TAutenticacionRuta::API:
    case TAutenticacionRuta::APIPanel:
      if (!ValidarAutenticacion(CabecerasSolicitud, consulta)) {
        if (ruta->Autenticacion == TAutenticacionRuta::APIPanel) return "[]";
        Estado = 401;
        return kRespuestaNoAutorizado;
      }
      break;
    case TAutenticacionRuta::Dispositivo: {
      const TResultadoDispositivo d = VerificarDispositivo(CabecerasSolicitud);
      if (clave == "me" || d.Estado != 200) {
        Estado = d.Estado;
        return d.Texto;
      }
      break;
    }
    case TAutenticacionRuta::Ninguna:
    case TAutenticacionRuta::Credenciales:
      break;
  }
  if (clave == "health") return R"({"status":"ok","timestamp":")" + HoraLocalISO() + "\"}";
  if (clave == "permisos") return R"({"productos":true,"inventario":true,"cierremesa":true})";
  const TManejadorGET m = ManejadorGET(clave);
  return m ? m(*this, consulta) : "";
}

int TTCPHttpThrd::RutearPOST(const std::string& uri, const std::string& cuerpo) {
  const std::string clave = ClaveDeRuta(uri);
  if (!EsRutaPOSTPermitida(clave)) return Estado;
  const TRutaPOST* ruta = BuscarRutaPOST(clave);
  if (ruta == nullptr) return Estado;
  if (!cuerpo.empty() && !CuerpoEsJSON(CabecerasSolicitud)) {
    Estado = 415;
    EscribirRespuesta(R"({"error": "unsupported_media_type", "message": "Content-Type must be application/json"})");
    return Estado;
  }
  if (ruta->Autenticacion == TAutenticacionRuta::Credenciales && !ValidarCredencialesPOST(uri, cuerpo)) {
    Estado = 401;
    EscribirRespuesta(kRespuestaNoAutorizado);
    return Estado;
  }
  if (clave == "login") {
    EscribirRespuesta(EndpointLoginVendedor(cuerpo));
    return Estado;
  }
  const TManejadorPOST m = ManejadorPOST(clave);
  if (!m) return Estado;
  if (clave == "impresionventas") {
    bool permitido = false;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      permitido = LocalPOS.PermitirCobrarTicket;
    }
    if (!permitido) {
      Estado = 500;
      return Estado;
    }
  }
  std::string texto;
  if (clave == "crear-venta") {
    try {
      texto = m(*this, cuerpo);
    } catch (const std::exception& e) {
      Estado = 500;
      texto = R"({"error": true, "mensaje": )" + Json(std::string("Error procesando venta: ") + e.what()) + "}";
      LogTiempo("Error en crear-venta: " + MensajeParaRegistro(e));
    }
  } else {
    texto = m(*this, cuerpo);
  }
  if (clave == "enviarPedido" && texto.empty()) Estado = 500;
  EscribirRespuesta(texto);
  return Estado;
}

bool TTCPHttpThrd::ValidarCredencialesPOST(const std::string& uri, const std::string& cuerpo) {
  if (GuardiaIntentos().Bloqueada(direccionRemota_)) return false;
  const std::string token = ObtenerBearerToken(CabecerasSolicitud);
  if (ValidarAuthToken(token)) return true;
  // Only the pair is read from the body: no tree of it is built before the
  // caller is known.
  std::string id, codigo;
  ParEmparejamientoDelCuerpo(cuerpo, id, codigo);
  if (id.empty() || codigo.empty()) {
    const TListaConsulta consulta = ListaDeConsulta(uri);
    id = consulta.Valor("param_idvendedor");
    codigo = consulta.Valor("param_codigo");
  }
  if (::ValidarCodigoEmparejamiento(id, codigo)) return true;
  ContarFallo(token, id, codigo);
  return false;
}

bool TTCPHttpThrd::ValidarAutenticacion(const std::vector<std::string>& cabeceras, TListaConsulta& consulta) {
  // The pair never reaches a WHERE condition built from the list afterwards.
  struct Limpieza {
    TListaConsulta& c;
    ~Limpieza() {
      c.Quitar("param_idvendedor");
      c.Quitar("param_codigo");
    }
  } limpieza{consulta};
  if (GuardiaIntentos().Bloqueada(direccionRemota_)) return false;
  const std::string token = ObtenerBearerToken(cabeceras);
  if (ValidarAuthToken(token)) return true;
  if (VerificarDispositivo(cabeceras).Situacion == "authorized") return true;
  const std::string id = consulta.Valor("param_idvendedor"), codigo = consulta.Valor("param_codigo");
  if (::ValidarCodigoEmparejamiento(id, codigo)) return true;
  ContarFallo(token, id, codigo);
  return false;
}

void TTCPHttpThrd::ContarFallo(const std::string& token, const std::string& id, const std::string& codigo) {
  // One failure per refused request that offered a secret, however many it
  // offered: a stale token beside a right device or pair is no failure.
  if (!token.empty() || (!id.empty() && !codigo.empty())) GuardiaIntentos().Fallo(direccionRemota_);
}

bool TTCPHttpThrd::ValidarCodigoEmparejamiento(const std::string& idVendedor, const std::string& codigo) {
  if (GuardiaIntentos().Bloqueada(direccionRemota_)) return false;
  if (::ValidarCodigoEmparejamiento(idVendedor, codigo)) return true;
  ContarFallo("", idVendedor, codigo);
  return false;
}

TResultadoDispositivo TTCPHttpThrd::VerificarDispositivo(const std::vector<std::string>& cabeceras) const {
  return ::VerificarDispositivo(cabeceras);
}

std::string TTCPHttpThrd::ObtenerBearerToken(const std::vector<std::string>& cabeceras) const {
  return ::ObtenerBearerToken(cabeceras);
}

std::string TTCPHttpThrd::ObtenerMacDispositivo(const std::vector<std::string>& cabeceras) const {
  return ::ObtenerMacDispositivo(cabeceras);
}

std::string TTCPHttpThrd::EndpointLoginVendedor(const std::string& cuerpo) {
  return LoginVendedor(cuerpo, direccionRemota_);
}

// ---------------------------------------------------------------- listener

TTCPHttpDaemon::TTCPHttpDaemon(std::string documentRoot, int puerto, std::string direccion,
                               const TLimitesHTTP& limites)
    : TThread(true, kPila),
      documentRoot_(std::move(documentRoot)),
      direccion_(std::move(direccion)),
      puerto_(puerto),
      limites_(limites) {
  if (pipe2(despertar_, O_CLOEXEC | O_NONBLOCK) != 0) throw Exception("Error creando el servidor HTTP");
  IniciarSiNoSuspendido(false);
}

TTCPHttpDaemon::~TTCPHttpDaemon() {
  Detener();
  for (int& d : despertar_)
    if (d >= 0) close(d);
}

void TTCPHttpDaemon::Detener() {
  Terminate();
  if (despertar_[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(despertar_[1], &c, 1);
  }
  TerminarYEsperar();
}

size_t TTCPHttpDaemon::ConexionesAbiertas() {
  std::lock_guard<std::mutex> l(mConexiones_);
  size_t n = 0;
  for (const auto& c : conexiones_)
    if (c->Ocupa()) ++n;
  return n;
}

bool TTCPHttpDaemon::CerrarLaMasOciosa() {
  std::lock_guard<std::mutex> l(mConexiones_);
  TTCPHttpThrd* elegida = nullptr;
  int64_t masVieja = 0;
  for (const auto& c : conexiones_) {
    int64_t desde = 0;
    if (!c->Ociosa(desde)) continue;
    if (elegida == nullptr || desde < masVieja) {
      elegida = c.get();
      masVieja = desde;
    }
  }
  if (elegida == nullptr) return false;
  elegida->Cerrar();
  return true;
}

void TTCPHttpDaemon::Rechazar(int fd) {
  // Answered without waiting: the listener never blocks on a client.
  const std::string r = CabeceraRespuesta("HTTP/1.1", 503, {}, 0, true, std::chrono::system_clock::now());
  [[maybe_unused]] const ssize_t n = send(fd, r.data(), r.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  shutdown(fd, SHUT_WR);
  // What the client already sent is drained for a moment by the poll loop,
  // so closing does not reset the connection before it reads the answer;
  // with too many being drained, closed at once.
  if (rechazadas_.size() >= kMaximoRechazadas) {
    close(fd);
    return;
  }
  rechazadas_.push_back({fd, std::chrono::steady_clock::now() + kDrenajeRechazo, 0});
}

void TTCPHttpDaemon::Drenar(const std::vector<pollfd>& p, size_t desde) {
  const auto ahora = std::chrono::steady_clock::now();
  char b[16384];
  for (size_t i = 0; i < rechazadas_.size(); ++i) {
    TRechazada& r = rechazadas_[i];
    bool terminar = ahora >= r.Hasta;
    const size_t k = desde + i;
    if (!terminar && k < p.size() && (p[k].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = recv(r.Fd, b, sizeof b, MSG_DONTWAIT);
      if (n > 0)
        r.Leidos += static_cast<size_t>(n);
      else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        terminar = true;
      if (r.Leidos >= (1u << 20)) terminar = true;
    }
    if (terminar) {
      close(r.Fd);
      r.Fd = -1;
    }
  }
  rechazadas_.erase(std::remove_if(rechazadas_.begin(), rechazadas_.end(), [](const TRechazada& r) { return r.Fd < 0; }),
                    rechazadas_.end());
}

bool TTCPHttpDaemon::Escuchar() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  const int si = 1;
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto_));
  if (inet_pton(AF_INET, direccion_.c_str(), &a.sin_addr) == 1 &&
      bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, SOMAXCONN) == 0)
    return true;
  close(fd_);
  fd_ = -1;
  return false;
}

void TTCPHttpDaemon::Recolectar(bool todas) {
  std::vector<std::unique_ptr<TTCPHttpThrd>> fuera;
  {
    std::lock_guard<std::mutex> l(mConexiones_);
    if (todas)
      for (auto& c : conexiones_) c->Cerrar();
    for (auto it = conexiones_.begin(); it != conexiones_.end();) {
      if (todas || (*it)->Finished()) {
        fuera.push_back(std::move(*it));
        it = conexiones_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside the lock: a thread ending may still ask for the count.
  fuera.clear();
}

void TTCPHttpDaemon::Execute() {
  while (!Terminated()) {
    if (Escuchar()) break;
    Pausa(1000);
  }
  if (fd_ >= 0) activo_ = true;
  std::vector<pollfd> p;
  while (!Terminated() && fd_ >= 0) {
    p.assign({{fd_, POLLIN, 0}, {despertar_[0], POLLIN, 0}});
    for (const TRechazada& x : rechazadas_) p.push_back({x.Fd, POLLIN, 0});
    const int r = poll(p.data(), p.size(), rechazadas_.empty() ? 1000 : 20);
    Recolectar(false);
    if (!rechazadas_.empty()) Drenar(p, 2);
    if (r <= 0 || !(p[0].revents & POLLIN)) continue;
    const int nuevo = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (nuevo < 0) continue;
    activo_ = true;
    // At the limit an idle connection (waiting for its next request) makes
    // room first; only when every one is busy is the new one refused.
    if (ConexionesAbiertas() >= kMaximoConexiones && !CerrarLaMasOciosa()) {
      Rechazar(nuevo);
      continue;
    }
    try {
      auto hilo = std::make_unique<TTCPHttpThrd>(nuevo, documentRoot_, limites_);
      hilo->Start();
      ++atendidas_;
      std::lock_guard<std::mutex> l(mConexiones_);
      conexiones_.push_back(std::move(hilo));
    } catch (const std::exception& e) {
      LogTiempo(std::string("Servidor HTTP: no se pudo atender una conexión: ") + e.what());
    }
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  activo_ = false;
  for (const TRechazada& x : rechazadas_) close(x.Fd);
  rechazadas_.clear();
  Recolectar(true);
}

// ---------------------------------------------------------------- the program's server

namespace {
std::mutex mServidor;
std::unique_ptr<TTCPHttpDaemon>& Servidor() {
  static std::unique_ptr<TTCPHttpDaemon> s;
  return s;
}
}  // namespace

bool IniciarServidorHTTP(int puerto, const std::string& documentRoot, const std::string& direccion) {
  std::lock_guard<std::mutex> l(mServidor);
  if (Servidor()) return true;
  try {
    Servidor() = std::make_unique<TTCPHttpDaemon>(documentRoot, puerto, direccion);
    LogTiempo("Servidor HTTP iniciado en el puerto " + std::to_string(puerto));
    return true;
  } catch (const std::exception& e) {
    LogTiempo(std::string("Servidor HTTP: no se pudo iniciar: ") + e.what());
    return false;
  }
}

void DetenerServidorHTTP() {
  std::unique_ptr<TTCPHttpDaemon> s;
  {
    std::lock_guard<std::mutex> l(mServidor);
    s = std::move(Servidor());
  }
  if (!s) return;
  s->Detener();
  s.reset();
  LogTiempo("Servidor HTTP detenido");
}

TTCPHttpDaemon* ServidorHTTP() {
  std::lock_guard<std::mutex> l(mServidor);
  return Servidor().get();
}
