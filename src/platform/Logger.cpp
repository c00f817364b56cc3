#include "platform/Logger.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// How long a write to a slow viewer may block the logger before the channel
// gives the viewer up.
constexpr int kEsperaEnvioMs = 250;

std::string HoraLinea(TDateTime t) {
  PartesFecha p = DecodificarFechaHora(t);
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d:%03d", p.hora, p.minuto, p.segundo, p.milisegundo);
  return b;
}

std::string FechaHoraEncabezado(TDateTime t) {
  PartesFecha p = DecodificarFechaHora(t);
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.anio, p.hora, p.minuto, p.segundo);
  return b;
}

template <typename T>
void AgregarLE(std::string& s, T v) {
  auto bytes = std::bit_cast<std::array<char, sizeof(T)>>(v);
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  s.append(bytes.data(), bytes.size());
}

}  // namespace

// ---------------------------------------------------------------- file

void TFileChannel::Anexar(const std::string& linea) const {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(archivo_.c_str(), "ab"), &std::fclose);
  if (!f) return;
  std::fwrite(linea.data(), 1, linea.size(), f.get());
}

void TFileChannel::Init(const std::string& nombreAplicacion) {
  Anexar("=== Log Session Started at " + FechaHoraEncabezado(Now()) + " by " + nombreAplicacion + " ===\n");
}

void TFileChannel::Deliver(const TLogMessage& msg) { Anexar(HoraLinea(msg.MsgTime) + " " + msg.MsgText + "\n"); }

// ---------------------------------------------------------------- viewer

std::string TIPCChannel::RutaServidor(const std::string& servidor) {
  if (!servidor.empty() && servidor.front() == '/') return servidor;
  return QDir::tempPath().toStdString() + "/" + servidor;
}

TIPCChannel::TIPCChannel(const std::string& servidor) {
  const std::string ruta = RutaServidor(servidor);
  sockaddr_un dir{};
  if (ruta.size() >= sizeof dir.sun_path) return;
  dir.sun_family = AF_UNIX;
  std::memcpy(dir.sun_path, ruta.c_str(), ruta.size() + 1);

  // The folder is shared: a socket someone else made there would receive
  // every error line. Only one of this user's is used.
  struct stat st{};
  if (::lstat(ruta.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return;
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return;
  // Non-blocking, so a viewer with a full backlog cannot hold up start-up: a
  // local connect either completes at once or fails.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&dir), sizeof dir) != 0) {
    Cerrar();
    return;
  }
  // And the process listening on it must be this user's too (the file may
  // have been swapped since it was looked at).
  ucred par{};
  socklen_t largo = sizeof par;
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &par, &largo) != 0 || par.uid != ::geteuid()) {
    Cerrar();
    return;
  }
  int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  timeval tv{0, kEsperaEnvioMs * 1000};
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

TIPCChannel::~TIPCChannel() { Cerrar(); }

void TIPCChannel::Cerrar() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string TIPCChannel::Trama(const TLogMessage& msg) {
  std::string s;
  s.reserve(20 + msg.MsgText.size() + (msg.Data ? msg.Data->size() + 4 : 0));
  AgregarLE<int32_t>(s, msg.MsgType);
  AgregarLE<double>(s, msg.MsgTime);
  AgregarLE<int32_t>(s, static_cast<int32_t>(msg.MsgText.size()));
  s += msg.MsgText;
  if (msg.Data) {
    AgregarLE<int32_t>(s, static_cast<int32_t>(msg.Data->size()));
    s += *msg.Data;
  }
  return s;
}

void TIPCChannel::Deliver(const TLogMessage& msg) {
  if (fd_ < 0) return;
  const std::string trama = Trama(msg);
  size_t enviado = 0;
  while (enviado < trama.size()) {
    ssize_t n = ::send(fd_, trama.data() + enviado, trama.size() - enviado, MSG_NOSIGNAL);
    if (n > 0) {
      enviado += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // The viewer is gone or stalled. A frame cut in the middle would garble
      // every later one, so the channel stops for the rest of the run.
      Cerrar();
      return;
    }
  }
}

// ---------------------------------------------------------------- logger

void TLogger::AddChannel(std::unique_ptr<TLogChannel> canal) {
  if (!canal) return;
  std::lock_guard<std::mutex> l(m_);
  try {
    canal->Init(nombreAplicacion_);
  } catch (const std::exception& e) {
    // A header that cannot be written does not keep the channel out. The
    // logger cannot report its own failures: they go to the error output.
    std::fprintf(stderr, "No se pudo iniciar un canal de log: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "No se pudo iniciar un canal de log: error desconocido\n");
  }
  canales_.push_back(std::move(canal));
  cantidad_.store(canales_.size(), std::memory_order_release);
}

void TLogger::ClearChannels() {
  std::lock_guard<std::mutex> l(m_);
  cantidad_.store(0, std::memory_order_release);
  canales_.clear();
}

void TLogger::SetNombreAplicacion(std::string nombre) {
  std::lock_guard<std::mutex> l(m_);
  nombreAplicacion_ = std::move(nombre);
}

void TLogger::Entregar(TLogChannel& c, const TLogMessage& msg) {
  try {
    c.Deliver(msg);
  } catch (const std::exception& e) {
    // One failing channel costs its own line only, told on the error output.
    std::fprintf(stderr, "No se pudo escribir una línea de log: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "No se pudo escribir una línea de log: error desconocido\n");
  }
}

void TLogger::SendTo(size_t canal, const TLogMessage& msg) {
  std::lock_guard<std::mutex> l(m_);
  if (canal < canales_.size()) Entregar(*canales_[canal], msg);
}

void TLogger::Send(const TLogMessage& msg) {
  std::lock_guard<std::mutex> l(m_);
  for (auto& c : canales_) Entregar(*c, msg);
}

TLogger& Logger() {
  static TLogger logger;
  return logger;
}

void LogErrorPlataforma(const std::string& texto) {
  try {
    TLogMessage m;
    m.MsgType = kLogError;
    m.MsgTime = Now();
    m.MsgText = texto;
    Logger().Send(m);
  } catch (...) {
    std::fprintf(stderr, "No se pudo registrar el error: %s\n", texto.c_str());
  }
}
