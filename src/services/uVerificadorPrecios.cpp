/*
 * Answers price queries from terminals over TCP: a terminal sends a code ended by a line feed and
 * gets back the product's name and price as display commands. Execute owns the listening socket
 * and gives each accepted terminal its own thread, where Atender repeats Conexion: read a line,
 * look it up, send the answer. The terminal list is guarded by mTerminales_, while detener_ and
 * abiertas_ are atomics shared by all the threads. To stop, detener_ must be set before
 * Recoger(true), because that call joins threads which end when they see the flag.
 * IniciarVerificadorPrecios creates and starts the process's server.
 */
#include "services/uVerificadorPrecios.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

// The process's registered server, or null. The constructor fills it only when it is empty, and
// the destructor clears it only when it still points to that object.
std::atomic<TVerificadorPrecioTCP*> VerificadorPrecios{nullptr};

namespace {

using Reloj = std::chrono::steady_clock;

constexpr char ESC = '\x1B';
constexpr char ETX = '\x03';
// Longest wait of one poll: how soon a terminal's thread and the listening
// loop notice that the server is stopping.
constexpr int kTramoEsperaMs = 250;

const std::string kNoEncontrado = "NO ENCONTRADO";

// ASCII letters for U+00C0 to U+00FF.
constexpr char kLatin1SinAcento[] =
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUY?s"
    "aaaaaaaceeeeiiii"
    "dnooooo?ouuuuy?y";

// A text from the network for a log line: printable ASCII as it is, any
// other byte as \xNN, and at most 64 bytes of it.
std::string ParaLog(const std::string& texto) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string r;
  // The limit counts input bytes, not output characters: a two-byte "é" comes out as \xC3\xA9.
  // Line breaks are escaped as well, so a received text stays on one log line.
  for (size_t i = 0; i < texto.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c >= 0x20 && c < 0x7F) {
      r += static_cast<char>(c);
    } else {
      r += "\\x";
      r += kHex[c >> 4];
      r += kHex[c & 0x0F];
    }
  }
  if (texto.size() > 64) r += "...";
  return r;
}

// True for an empty line too. The cast matters where char is signed: bytes from 0x80 up would be
// negative and pass for blanks.
bool SinContenido(const std::string& linea) {
  return std::all_of(linea.begin(), linea.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// Time left for one poll, cut to a slice: 30000 ms left give 250, 120 give 120. Zero means the
// deadline has passed, and a remainder below one millisecond also counts as that.
int MilisegundosHasta(Reloj::time_point limite) {
  const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
  return resta <= 0 ? 0 : static_cast<int>(std::min<int64_t>(resta, kTramoEsperaMs));
}

}  // namespace

// Turns UTF-8 into plain ASCII, one output character per input character. "é" is C3 A9, code point
// 0xE9, index 41 of the table, which holds 'e'; the euro sign takes three bytes and gives a single
// '?'.
std::string TextoParaVisor(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  size_t i = 0;
  while (i < texto.size()) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x80) {
      // Control bytes become blanks, so a product name cannot carry an ESC or ETX into the answer
      // and cut its field short.
      r += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    // One UTF-8 character: its length from the lead byte, then its
    // continuation bytes checked; a broken sequence counts one byte.
    const size_t largo = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The length test comes first, so a character cut off at the end of the text is never read
    // past it.
    bool valido = largo > 0 && i + largo <= texto.size();
    uint32_t punto = largo == 2 ? c & 0x1F : largo == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; valido && k < largo; ++k) {
      const auto s = static_cast<unsigned char>(texto[i + k]);
      valido = (s & 0xC0) == 0x80;
      punto = (punto << 6) | (s & 0x3F);
    }
    if (!valido) {
      r += '?';
      // Advances one byte, not the expected length, so what follows a broken lead byte is kept: C3
      // 41 gives "?A".
      ++i;
      continue;
    }
    if (punto == 0xA0)
      r += ' ';
    else if (punto >= 0xC0 && punto <= 0xFF)
      r += kLatin1SinAcento[punto - 0xC0];
    else
      r += '?';
    i += largo;
  }
  return r;
}

// Echoes the received line and then writes three fields, each opened by ESC sequences and closed
// by ETX. A code that is not found keeps the same three fields, with the fixed text as the name
// and two blanks in place of "$" and the price.
std::string RespuestaVerificadorPrecios(const std::string& linea, bool encontrado, const std::string& sNombre,
                                        Currency rPrecioU) {
  std::string r = linea;
  r += ESC;
  r += "B0";
  r += ESC;
  r += "$";
  r += ESC;
  r += ".1";
  r += encontrado ? TextoParaVisor(sNombre) : kNoEncontrado;
  r += ETX;
  r += ESC;
  r += "B0";
  r += ESC;
  r += ".4";
  r += ETX;
  r += ESC;
  r += "B1";
  r += ESC;
  r += encontrado ? ".7$" + MonedaATextoPunto(rPrecioU, 2) : std::string(".7  ");
  r += ETX;
  return r;
}

// ---------------------------------------------------------------------------
// The server.

struct TVerificadorPrecioTCP::TTerminal {
  int fd = -1;
  std::string pendiente;  // bytes received and not yet taken as a line
  std::thread hilo;
  // The last thing the terminal's thread writes; Recoger(false) joins just the threads that set
  // it, so the listening loop is not held up by a busy terminal.
  std::atomic<bool> listo{false};
};

TVerificadorPrecioTCP::TVerificadorPrecioTCP(bool CreateSuspended, uint32_t StackSize)
    : TThread(true, StackSize) {
  FreeOnTerminate = true;
  TVerificadorPrecioTCP* ninguno = nullptr;
  // If another server is already registered, this one stays unregistered;
  // IniciarVerificadorPrecios detects that afterwards.
  VerificadorPrecios.compare_exchange_strong(ninguno, this);
  // Must come last: with FreeOnTerminate the object may be gone as soon as a started run ends.
  IniciarSiNoSuspendido(CreateSuspended);
}

TVerificadorPrecioTCP::~TVerificadorPrecioTCP() {
  // Execute uses this class's members: it must be over before they go.
  TerminarYEsperar();
  // Repeats the clean-up Execute does on its way out, for an object whose run never started. After
  // a normal run it finds a closed socket and an empty list.
  detener_ = true;
  CerrarEscucha();
  Recoger(true);
  TVerificadorPrecioTCP* yo = this;
  VerificadorPrecios.compare_exchange_strong(yo, nullptr);
}

void TVerificadorPrecioTCP::Execute() {
  // Whatever ends the run, the listening socket is closed and every
  // terminal's thread is stopped and joined before the run returns.
  struct Cierre {
    TVerificadorPrecioTCP& s;
    ~Cierre() {
      // The flag goes first: Recoger(true) waits for the threads, and without it a terminal that
      // keeps sending would hold up the stop.
      s.detener_ = true;
      s.CerrarEscucha();
      s.Recoger(true);
    }
  } cierre{*this};

  while (!Terminated()) {
    // True on the first turn and after CerrarEscucha. Escuchar reads the settings again, and if it
    // cannot listen it raises, which ends the run through Cierre.
    if (escucha_ < 0) Escuchar();
    pollfd p{escucha_, POLLIN, 0};
    const int r = poll(&p, 1, kTramoEsperaMs);
    if (r > 0) {
      if (p.revents & (POLLERR | POLLNVAL)) {
        // The socket stopped listening: listen again on the next turn.
        CerrarEscucha();
      } else if (p.revents & POLLIN) {
        Aceptar();
      }
    }
    // Runs on every turn, with or without a new connection, so finished threads are joined and the
    // list does not grow.
    Recoger(false);
  }
}

void TVerificadorPrecioTCP::Escuchar() {
  // Both settings at once, under the lock a reload of the settings holds.
  int puerto;
  std::string direccion;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    puerto = LocalPOS.PuertoVerificadorPrecios;
    direccion = LocalPOS.DireccionVerificadorPrecios;
  }
  if (puerto == 0) puerto = kPuertoVerificadorPrecios;
  if (direccion.empty()) direccion = "0.0.0.0";

  // Always raises, so the code after a call to it can count on the checked condition.
  auto fallo = [&](const std::string& motivo) {
    const std::string texto = "Verificador de precios: no se puede escuchar en " + direccion + ":" +
                              std::to_string(puerto) + ": " + motivo;
    LogError(texto);
    throw Exception(texto);
  };
  if (puerto < 0 || puerto > 65535) fallo("puerto fuera de rango");

  sockaddr_storage dir{};
  socklen_t largo = 0;
  // Both pointers look at the same zeroed storage; the family whose address format matches fills
  // it and sets the length that bind needs.
  auto* v4 = reinterpret_cast<sockaddr_in*>(&dir);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&dir);
  if (inet_pton(AF_INET, direccion.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(puerto));
    largo = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, direccion.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(puerto));
    largo = sizeof(sockaddr_in6);
  } else {
    fallo("dirección no válida");
  }

  // Non-blocking, because a connection announced by poll may be gone before accept4 runs, and the
  // loop must not hang there. Close-on-exec keeps the socket out of programs launched by the
  // process.
  const int fd = socket(dir.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) fallo(std::strerror(errno));
  const int uno = 1;
  // Allows a restart to bind the port while connections of the previous run are still in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  if (bind(fd, reinterpret_cast<sockaddr*>(&dir), largo) != 0 || listen(fd, 16) != 0) {
    // Saved before close, which may change errno.
    const std::string motivo = std::strerror(errno);
    close(fd);
    fallo(motivo);
  }
  sockaddr_storage real{};
  socklen_t largoReal = sizeof real;
  int escuchado = puerto;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&real), &largoReal) == 0)
    escuchado = ntohs(real.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&real)->sin6_port
                                                 : reinterpret_cast<sockaddr_in*>(&real)->sin_port);
  // Assigned once the socket is really listening, so a value of zero or more in escucha_ always
  // means a usable listener.
  escucha_ = fd;
  puerto_ = escuchado;
  LogTiempo("Verificador de precios: escuchando en el puerto " + std::to_string(escuchado));
}

void TVerificadorPrecioTCP::CerrarEscucha() {
  if (escucha_ >= 0) close(escucha_);
  escucha_ = -1;
  puerto_ = 0;
}

void TVerificadorPrecioTCP::Aceptar() {
  const int fd = accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    switch (errno) {
      case EAGAIN:
      case EINTR:
      case ECONNABORTED:
      case EPROTO:
        return;
      case EMFILE:
      case ENFILE:
      case ENOBUFS:
      case ENOMEM:
        // Out of resources: the pending terminal stays queued; do not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return;
      default:
        // For any other error the listener is given up; Execute sees -1 on its next turn and opens
        // a new one.
        CerrarEscucha();
        return;
    }
  }
  // This thread alone raises the counter, so between the test and the increment it can only go
  // down and the limit is not exceeded.
  if (abiertas_.load() >= MaximoConexiones.load()) {
    LogTiempo("Verificador de precios: conexión rechazada, hay " + std::to_string(abiertas_.load()) +
              " terminales conectadas");
    close(fd);
    return;
  }

  auto terminal = std::make_shared<TTerminal>();
  terminal->fd = fd;
  // Counted before the thread starts, because Atender decrements it at its end and may finish at
  // once.
  ++abiertas_;
  std::lock_guard<std::mutex> l(mTerminales_);
  terminales_.push_back(terminal);
  try {
    terminal->hilo = std::thread([this, terminal] { Atender(terminal); });
  } catch (const std::exception& e) {
    LogError(std::string("Verificador de precios: no se puede atender la terminal: ") + e.what());
    // The lock is still held, so the last entry is the one just added. Socket and counter are
    // undone here because no thread exists to do it.
    terminales_.pop_back();
    close(fd);
    --abiertas_;
  }
}

void TVerificadorPrecioTCP::Atender(const std::shared_ptr<TTerminal>& terminal) {
  try {
    while (!detener_.load() && Conexion(*terminal)) {
    }
  } catch (...) {
    // An exception that left a std::thread function would end the whole process; here it costs
    // this terminal its connection.
    LogError("Verificador de precios: " + MensajeDe(std::current_exception()));
  }
  close(terminal->fd);
  terminal->fd = -1;
  --abiertas_;
  terminal->listo = true;
}

void TVerificadorPrecioTCP::Recoger(bool todas) {
  std::lock_guard<std::mutex> l(mTerminales_);
  for (auto it = terminales_.begin(); it != terminales_.end();) {
    if (todas || (*it)->listo.load()) {
      // Joining with the mutex held cannot deadlock, because Atender never takes mTerminales_.
      if ((*it)->hilo.joinable()) (*it)->hilo.join();
      it = terminales_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TVerificadorPrecioTCP::LeerLinea(TTerminal& t, std::string& linea) {
  auto limite = Reloj::now() + std::chrono::milliseconds(InactividadMs.load());
  for (;;) {
    // Looks in the buffer before the socket, so several lines that arrive together are served one
    // by one. "123\r\n45" returns "123" and leaves "45" waiting for its line end.
    const size_t lf = t.pendiente.find('\n');
    if (lf != std::string::npos) {
      if (lf > kLargoMaximoLineaVerificador) break;
      linea.assign(t.pendiente, 0, lf);
      if (!linea.empty() && linea.back() == '\r') linea.pop_back();
      t.pendiente.erase(0, lf + 1);
      return true;
    }
    // The same limit for a line whose end has not arrived, so the buffer cannot grow without
    // bound.
    if (t.pendiente.size() > kLargoMaximoLineaVerificador) break;
    if (detener_.load()) return false;
    const int espera = MilisegundosHasta(limite);
    if (espera == 0) {
      LogTiempo("Verificador de precios: terminal inactiva, conexión cerrada");
      return false;
    }
    pollfd p{t.fd, POLLIN, 0};
    const int r = poll(&p, 1, espera);
    if (r < 0 && errno != EINTR) return false;
    // A slice ran out or a signal came: go round again to check the stop flag and the deadline.
    if (r <= 0) continue;
    char datos[512];
    const ssize_t n = recv(t.fd, datos, sizeof datos, 0);
    // The terminal went: bytes without their line end are not answered.
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return false;
    }
    t.pendiente.append(datos, static_cast<size_t>(n));
    // Inactivity is counted from the last bytes received, not from the start of the line.
    limite = Reloj::now() + std::chrono::milliseconds(InactividadMs.load());
  }
  LogTiempo("Verificador de precios: línea demasiado larga, conexión cerrada");
  return false;
}

bool TVerificadorPrecioTCP::Enviar(TTerminal& t, const std::string& datos) {
  // Unlike the one in LeerLinea, this deadline is not moved forward by progress. It is checked
  // when the socket's buffer is full.
  const auto limite = Reloj::now() + std::chrono::milliseconds(InactividadMs.load());
  size_t hecho = 0;
  while (hecho < datos.size()) {
    // send may take just part of the data, and hecho marks where to go on. MSG_NOSIGNAL turns a
    // terminal that has left into an error instead of a SIGPIPE, which would end the process.
    const ssize_t n = send(t.fd, datos.data() + hecho, datos.size() - hecho, MSG_NOSIGNAL);
    if (n > 0) {
      hecho += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int espera = MilisegundosHasta(limite);
      if (espera == 0 || detener_.load()) return false;
      pollfd p{t.fd, POLLOUT, 0};
      poll(&p, 1, espera);
      continue;
    }
    return false;
  }
  return true;
}

// Serves one request; false tells Atender to close the connection. A failed lookup does not do
// that: its error is sent as the answer and the terminal can ask again.
bool TVerificadorPrecioTCP::Conexion(TTerminal& terminal) {
  std::string linea;
  if (!LeerLinea(terminal, linea)) return false;
  if (!linea.empty()) LogTiempo("Verificador de precios: Recibido " + ParaLog(linea));
  // A line of blanks gets no answer; the terminal stays connected.
  if (SinContenido(linea)) return true;

  // The code is looked up exactly as received, on a connection of this
  // request.
  std::string respuesta;
  std::string estado;
  try {
    std::unique_ptr<TSQLite3Connection> conexion;
    if (!CrearConexion(conexion)) throw Exception("No se puede conectar a la BD.");
    std::string sNombre;
    Currency rPrecioU;
    const bool encontrado = ObtenerPrecioPorCodigo(linea, sNombre, rPrecioU, conexion.get());
    // Closed before the answer is sent, so a slow terminal does not keep a database connection
    // open.
    CerrarConexion(conexion);
    respuesta = RespuestaVerificadorPrecios(linea, encontrado, sNombre, rPrecioU);
    estado = encontrado ? "ENCONTRADO" : kNoEncontrado;
  } catch (const std::exception& e) {
    respuesta = e.what();
    estado = "ERROR";
    LogError("Verificador de precios: " + respuesta);
  }

  // The logs carry the code and the outcome, not the product's data.
  LogTiempo("Verificador de precios: Enviado " + estado);
  if (!Enviar(terminal, respuesta)) return false;
  // Written only after the whole answer was handed to the socket.
  LogDebug("CONSULTA DE PRECIOS TCP: (" + ParaLog(linea) + ") " + estado);
  return true;
}

bool IniciarVerificadorPrecios() {
  bool usar;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    usar = LocalPOS.bUsarVerificadorDePrecios;
  }
  if (!usar || VerificadorPrecios.load() != nullptr) return false;
  // Created suspended, so its place as the registered server can be checked before anything runs.
  // If it lost, unique_ptr deletes it and the destructor leaves the winner registered.
  auto servidor = std::make_unique<TVerificadorPrecioTCP>(true, 4u * 1024 * 1024);
  // Another start won the race: this one is not the process's server.
  if (VerificadorPrecios.load() != servidor.get()) return false;
  // From here the thread owns itself (it frees itself when its run ends).
  servidor.release()->Start();
  return true;
}
