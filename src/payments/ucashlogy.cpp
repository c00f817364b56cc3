/*
 * Exchanges "#"-delimited text orders with a Cashlogy cash machine over one TCP connection shared
 * by the process. EjecutarCashlogy builds the order, connects if needed, sends it, waits for the
 * whole reply and has InterpretarRespuestaCashlogy turn it into the order's result fields.
 * RespuestaCashlogyCompleta decides when the reading stops, and shares the field counts of
 * CamposLeidos with the interpreter so that both agree on what a whole reply is. The connection
 * stays open between orders and is dropped when an exchange breaks.
 */
#include "payments/ucashlogy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"

namespace {

constexpr size_t kMaximoRespuesta = 1023;
constexpr int kSilencioNivelesMs = 200;
constexpr int kEsperaConexionMs = 5000;

// The process's one connection to the machine, under its lock.
std::mutex gBloqueo;
// -1 means no connection. Cerrar puts it back, so closing twice is harmless; it is touched only
// with gBloqueo held.
int gSocket = -1;

void Cerrar() {
  if (gSocket >= 0) ::close(gSocket);
  gSocket = -1;
}

// "host", "host:port"; the port 8092 when none is given.
bool Direccion(const std::string& texto, sockaddr_in& destino, std::string& error) {
  std::string host = RecortarBlancos(texto);
  int puerto = kPuertoCashlogy;
  if (const auto dos = host.rfind(':'); dos != std::string::npos) {
    char* fin = nullptr;
    const long p = std::strtol(host.c_str() + dos + 1, &fin, 10);
    if (*fin != '\0' || p <= 0 || p > 65535) {
      error = "puerto inválido en " + texto;
      return false;
    }
    puerto = static_cast<int>(p);
    host.resize(dos);
  }
  std::memset(&destino, 0, sizeof destino);
  destino.sin_family = AF_INET;
  destino.sin_port = htons(static_cast<uint16_t>(puerto));
  // A numeric address is taken directly; only a name goes to the resolver, which may block.
  if (inet_pton(AF_INET, host.c_str(), &destino.sin_addr) == 1) return true;
  addrinfo pista{};
  pista.ai_family = AF_INET;
  pista.ai_socktype = SOCK_STREAM;
  addrinfo* r = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &pista, &r) != 0 || r == nullptr) {
    error = "no se encontró la dirección " + host;
    return false;
  }
  // The cast holds because the hint asked for AF_INET only. The address is copied out before the
  // list is freed.
  destino.sin_addr = reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr;
  freeaddrinfo(r);
  return true;
}

bool Conectar(const std::string& direccion, std::string& error) {
  // An open socket is reused whatever `direccion` says, so a changed address counts only after the
  // connection has been closed.
  if (gSocket >= 0) return true;
  sockaddr_in destino{};
  if (!Direccion(direccion, destino, error)) return false;
  // Non-blocking, so that poll can bound the connection, the send and the reply; with a blocking
  // socket connect could hold the lock far longer. SOCK_CLOEXEC keeps the socket out of programs
  // the process starts.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  if (::connect(s, reinterpret_cast<sockaddr*>(&destino), sizeof destino) != 0) {
    if (errno != EINPROGRESS) {
      error = std::string("connect: ") + std::strerror(errno);
      ::close(s);
      return false;
    }
    pollfd p{s, POLLOUT, 0};
    int e = 0;
    socklen_t largo = sizeof e;
    // Writable only means that the attempt ended; SO_ERROR tells whether it worked. On a time-out
    // `e` stays 0 and the text is "sin respuesta".
    if (::poll(&p, 1, kEsperaConexionMs) != 1 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &e, &largo) != 0 || e != 0) {
      error = std::string("connect: ") + (e != 0 ? std::strerror(e) : "sin respuesta");
      ::close(s);
      return false;
    }
  }
  gSocket = s;
  return true;
}

bool Enviar(const std::string& comando, std::string& error) {
  size_t enviado = 0;
  while (enviado < comando.size()) {
    // send may take only part of the order, so the loop goes on from `enviado`. MSG_NOSIGNAL makes
    // a connection closed by the machine an error here instead of a SIGPIPE that would end the
    // process.
    const ssize_t n = ::send(gSocket, comando.data() + enviado, comando.size() - enviado, MSG_NOSIGNAL);
    if (n > 0) {
      enviado += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{gSocket, POLLOUT, 0};
      if (::poll(&p, 1, kEsperaConexionMs) == 1) continue;
    }
    error = "no se pudo enviar la orden";
    return false;
  }
  return true;
}

// Reads the reply of `modo` within `esperaMs`; nullopt on time-out or a
// closed connection (`error` says which).
std::optional<std::string> Recibir(int32_t modo, int esperaMs, std::string& error) {
  using reloj = std::chrono::steady_clock;
  // One deadline for the whole reply: a machine that sends byte by byte does not extend it.
  const auto limite = reloj::now() + std::chrono::milliseconds(esperaMs);
  std::string r;
  for (;;) {
    const bool completa = RespuestaCashlogyCompleta(modo, r);
    if (completa && modo != kCashlogyNiveles) return r;
    // A full buffer is returned, complete or not. Going on would ask recv for 0 bytes and take its
    // 0 for a closed connection.
    if (r.size() >= kMaximoRespuesta) return r;
    const int resta = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(limite - reloj::now()).count());
    // A whole levels reply ends with a quiet moment.
    const int espera = completa ? std::min(kSilencioNivelesMs, std::max(resta, 0)) : resta;
    if (espera <= 0 && !completa) {
      error = r.empty() ? "sin respuesta" : "respuesta incompleta: " + r;
      return std::nullopt;
    }
    pollfd p{gSocket, POLLIN, 0};
    const int listo = ::poll(&p, 1, std::max(espera, 0));
    if (listo < 0 && errno == EINTR) continue;
    if (listo == 0) {
      if (completa) return r;
      // Back to the top, where the remaining time is now spent and the time-out text is set.
      continue;
    }
    char buf[kMaximoRespuesta];
    const ssize_t n = ::recv(gSocket, buf, kMaximoRespuesta - r.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      error = r.empty() ? "la máquina cerró la conexión sin responder" : "conexión cerrada a mitad de la respuesta: " + r;
      return std::nullopt;
    }
    r.append(buf, static_cast<size_t>(n));
  }
}

// The reply's fields without the enclosing "#".
std::vector<std::string> Campos(const std::string& respuesta) {
  // "#0#1250#" gives "0" and "1250", and "##" gives one empty field. Any reply of two characters
  // or more yields at least one field, which the front() in RespuestaCashlogyCompleta relies on.
  std::vector<std::string> c;
  if (respuesta.size() < 2) return c;
  const std::string cuerpo = respuesta.substr(1, respuesta.size() - 2);
  size_t i = 0;
  for (;;) {
    const size_t j = cuerpo.find('#', i);
    c.push_back(cuerpo.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) break;
    i = j + 1;
  }
  return c;
}

bool Centavos(const std::string& campo, Currency& importe) {
  // The limit of 15 digits keeps both stoll and the scaling below within 64 bits, and the digit
  // check refuses signs and blanks.
  if (campo.empty() || campo.size() > 15) return false;
  for (char ch : campo)
    if (ch < '0' || ch > '9') return false;
  importe = Currency::FromRaw(std::stoll(campo) * (Currency::kEscala / 100));
  return true;
}

// How many fields the rule of this mode and status reads (0: a failing
// status, whole at once).
size_t CamposLeidos(int32_t modo, const std::string& estado) {
  if (estado == "0") return modo == kCashlogyCobrar ? 4 : 3;
  if (estado == "WR:LEVEL") return 3;
  return 0;
}

}  // namespace

std::string CentavosCashlogy(Currency importe) {
  // The sign is dropped, and the amount is rounded to the nearest cent with halves going up:
  // 12.345 is 123450 ten-thousandths, and (123450 + 50) / 100 sends "1235".
  const int64_t raw = importe.Raw() < 0 ? -importe.Raw() : importe.Raw();
  const int64_t paso = Currency::kEscala / 100;
  return std::to_string((raw + paso / 2) / paso);
}

std::string ComandoCashlogy(const TOrdenCashlogy& o) {
  switch (o.Modo) {
    case kCashlogyInicializar: return "#I#";
    case kCashlogyFinalizar: return "#E#";
    case kCashlogyCobrar:
      return "#C#" + o.Referencia + "#" + o.PuntoDeVenta + "#" + CentavosCashlogy(o.Importe) + "#0#0#0#1#0#1#0#0#";
    case kCashlogyPagar: return "#P#" + CentavosCashlogy(o.Importe) + "#0#0#0#";
    case kCashlogyNiveles: return "#Y2#";
    default: return "";
  }
}

bool RespuestaCashlogyCompleta(int32_t modo, const std::string& r) {
  // A closing "#" alone does not end a charge or a payment, because a reply cut between fields
  // ends in one too: "#0#0#5000#" has 3 of a charge's 4 fields, so the reading goes on until
  // "#0#0#5000#1250#".
  if (r.size() < 2 || r.back() != '#') return false;
  if (modo != kCashlogyCobrar && modo != kCashlogyPagar) return true;
  const auto c = Campos(r);
  return c.size() >= CamposLeidos(modo, c.front());
}

void InterpretarRespuestaCashlogy(TOrdenCashlogy& o, const std::string& r) {
  // The results are cleared first, so each early return below leaves a failed order with zero
  // amounts.
  o.Exito = false;
  o.FueraDeLimite = false;
  o.PrimerImporte = o.SegundoImporte = Currency();
  switch (o.Modo) {
    case kCashlogyInicializar:
    case kCashlogyFinalizar: o.Exito = r.rfind("#0", 0) == 0; return;
    case kCashlogyNiveles:
      o.FueraDeLimite = r.rfind("#WR:LEVEL#", 0) == 0;
      // A levels warning is still a success: the reply carries the levels and is kept whole in
      // RespuestaNiveles.
      o.Exito = o.FueraDeLimite || r.rfind("#0#", 0) == 0;
      if (o.Exito) o.RespuestaNiveles = r;
      return;
    case kCashlogyCobrar:
    case kCashlogyPagar: break;
    default: return;
  }
  const auto c = Campos(r);
  if (c.size() < 3) return;
  const bool fuera = c[0] == "WR:LEVEL";
  if (c[0] != "0" && !fuera) return;
  // Checked again although Recibir waited for these fields, since a reply that filled the buffer
  // may come incomplete and c[3] would not exist.
  if (c.size() < CamposLeidos(o.Modo, c[0])) return;
  Currency primero, segundo;
  bool ok = false;
  // A payment lists its amounts in the opposite order to a charge. The charge "#0#0#5000#1250#"
  // gives 50.00 and 12.50 as first and second; the payment "#0#0#5000#" gives 5000 as the first
  // and 0 as the second.
  if (o.Modo == kCashlogyPagar)
    ok = Centavos(c[1], segundo) && Centavos(c[2], primero);
  else if (fuera)
    ok = Centavos(c[1], primero) && Centavos(c[2], segundo);
  else
    ok = Centavos(c[2], primero) && Centavos(c[3], segundo);
  // Both amounts are parsed into locals, so a bad second field does not leave the first one set in
  // a failed order.
  if (!ok) return;
  o.PrimerImporte = primero;
  o.SegundoImporte = segundo;
  o.FueraDeLimite = fuera;
  o.Exito = true;
}

// Blocks until the reply or the time-out and reports through Exito. When no reply comes the
// interpreter is not run and the order's other results stay as they were, so Exito is to be read
// first.
void EjecutarCashlogy(TOrdenCashlogy& o) {
  o.Exito = false;
  const std::string comando = ComandoCashlogy(o);
  if (comando.empty()) {
    LogError("Cashlogy: orden desconocida " + std::to_string(o.Modo));
    return;
  }
  std::string direccion;
  int espera = 0;
  {
    // The settings are copied and this lock released before the connection's is taken: a charge
    // can wait long for the customer's cash without holding up the configuration.
    TGuardaBloqueo l(BloqueoConfiguracion);
    direccion = LocalPOS.CashlogyIP;
    espera = o.Modo == kCashlogyCobrar || o.Modo == kCashlogyPagar ? LocalPOS.CashlogyEsperaCobroMs
                                                                    : LocalPOS.CashlogyEsperaMs;
  }
  std::string error;
  std::optional<std::string> respuesta;
  {
    // Held for the whole exchange. Nothing in the reading ties a reply to its order, so two orders
    // must not overlap on the socket.
    std::lock_guard<std::mutex> l(gBloqueo);
    try {
      if (!Conectar(direccion, error)) {
        error = "sin conexión con " + direccion + ": " + error;
      } else if (Enviar(comando, error)) {
        respuesta = Recibir(o.Modo, espera, error);
      }
    } catch (const std::exception& e) {
      error = e.what();
      respuesta.reset();
    }
    // After a failed exchange the socket may still bring a late reply, which the next order would
    // read as its own; closing it prevents that. A whole reply that refuses the order keeps the
    // connection.
    if (!respuesta) Cerrar();
  }
  if (!respuesta) {
    LogError("Cashlogy: " + comando + ": " + error);
    return;
  }
  InterpretarRespuestaCashlogy(o, *respuesta);
  if (!o.Exito) LogError("Cashlogy: " + comando + ": respuesta rechazada " + *respuesta);
}

void CerrarConexionCashlogy() {
  // Waits for an order in progress to finish, up to that order's own wait, before closing.
  std::lock_guard<std::mutex> l(gBloqueo);
  Cerrar();
}

// The base is built suspended whatever the argument, and the start is decided in this body, when
// the overrides of this class are in place; a thread started by the base constructor could run
// before them.
TCashlogyThread::TCashlogyThread(bool CreateSuspended) : TThread(true) { IniciarSiNoSuspendido(CreateSuspended); }
