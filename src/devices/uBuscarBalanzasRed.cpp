#include "devices/uBuscarBalanzasRed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "core/uValidaciones.h"
#include "platform/TextoAscii.h"

namespace {

constexpr uint32_t kPilaHilo = 4 * 1024 * 1024;

// A TCP socket to an IPv4 address, closed when it goes.
class TSocketSonda {
 public:
  ~TSocketSonda() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Connects within `ms`; false on any failure.
  bool Conectar(const std::string& direccion, int puerto, int ms) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (puerto <= 0 || puerto > 65535 || ::inet_pton(AF_INET, direccion.c_str(), &a.sin_addr) != 1) return false;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      if (errno != EINPROGRESS) return false;
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, std::max(ms, 0)) != 1) return false;
      if (Error() != 0) return false;
    }
    return true;
  }
  // The socket's pending error (0: none).
  int Error() const {
    int e = 0;
    socklen_t l = sizeof e;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &e, &l) != 0) return errno;
    return e;
  }
  // True when the peer has closed its side or reset the connection.
  bool CerradoPorElOtro() const {
    char c;
    const ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  }
  bool Enviar(const std::string& bytes) {
    size_t hecho = 0;
    while (hecho < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + hecho, bytes.size() - hecho, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 1000) != 1) return false;
        continue;
      }
      if (n <= 0) return false;
      hecho += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

bool EsImpresoraDeRed(const std::string& direccion, const TParametrosBusquedaRed& p) {
  const std::vector<std::string> impresoras = p.Impresoras ? p.Impresoras() : std::vector<std::string>{};
  return std::any_of(impresoras.begin(), impresoras.end(),
                     [&](const std::string& i) { return RecortarBlancos(i) == direccion; });
}

}  // namespace

bool ProbarConexionTCP(const std::string& direccion, int puerto, int conexionMs) {
  try {
    TSocketSonda s;
    return s.Conectar(direccion, puerto, conexionMs);
  } catch (const std::exception& e) {
    LogDebug(std::string("ProbarConexionTCP: ") + e.what());
    return false;
  }
}

bool DireccionesSonda(const std::string& ip, int n, std::string& patron, std::string& direccion) {
  const std::string t = RecortarBlancos(ip);
  if (t == "127.0.0.1" || t == "127.0.0.1,") return false;
  std::vector<std::string> partes;
  size_t desde = 0;
  for (;;) {
    const size_t punto = t.find('.', desde);
    partes.push_back(t.substr(desde, punto == std::string::npos ? std::string::npos : punto - desde));
    if (punto == std::string::npos) break;
    desde = punto + 1;
  }
  if (partes.size() != 4) return false;
  const std::string red = partes[0] + "." + partes[1] + "." + partes[2];
  patron = red + ".X";
  direccion = red + "." + std::to_string(n);
  return true;
}

// --- TPINGThread -------------------------------------------------------------

TPINGThread::TPINGThread(int numeroHost, std::shared_ptr<IPaginaBusquedaRed> pagina,
                         const TParametrosBusquedaRed& parametros, std::function<bool()> detener)
    : TThread(true, kPilaHilo),
      NumeroHost(numeroHost),
      pagina_(std::move(pagina)),
      parametros_(parametros),
      detener_(std::move(detener)) {}

TPINGThread::~TPINGThread() { TerminarYEsperar(); }

void TPINGThread::Execute() {
  try {
    const std::string ip = parametros_.IPLocal ? parametros_.IPLocal() : ObtenerIPLocal();
    std::string patron, direccion;
    if (DireccionesSonda(ip, NumeroHost, patron, direccion) && !Detenido()) {
      Direccion = patron;
      Synchronize([this, patron] { pagina_->MostrarSubred(patron); });
      Direccion = direccion;
      TSocketSonda s;
      bool fallo = !s.Conectar(Direccion, parametros_.Puerto, parametros_.ConexionMs);
      if (!fallo && Pausa(parametros_.PausaMs, detener_)) fallo = true;
      // A peer that closed during the pause takes the first write without
      // complaint; it is no scale waiting for records.
      if (!fallo && (s.CerradoPorElOtro() || !s.Enviar(std::string("    \n", 5)))) fallo = true;
      if (!fallo && s.Error() == 0 && !s.CerradoPorElOtro() && !EsImpresoraDeRed(Direccion, parametros_) &&
          !Detenido()) {
        const std::string d = Direccion;
        Synchronize([this, d] { pagina_->AgregarDispositivo(d); });
      }
    }
  } catch (const std::exception& e) {
    LogDebug("TPINGThread " + std::to_string(NumeroHost) + ": " + e.what());
  }
  Terminado = true;
}

// --- TPINGStarterThread ------------------------------------------------------

TPINGStarterThread::TPINGStarterThread(std::shared_ptr<IPaginaBusquedaRed> pagina, TParametrosBusquedaRed parametros)
    : TThread(true, kPilaHilo), pagina_(std::move(pagina)), parametros_(std::move(parametros)) {
  // The printer list as it is now, read on the creating (main) thread: the
  // probes must not read the settings record the main thread may rewrite.
  if (!parametros_.Impresoras) parametros_.Impresoras = [impresoras = LocalPOS.Impresoras] { return impresoras; };
}

TPINGStarterThread::~TPINGStarterThread() { TerminarYEsperar(); }

void TPINGStarterThread::IniciarSonda(std::unique_ptr<TPINGThread>& slot, int host) {
  slot = std::make_unique<TPINGThread>(host, pagina_, parametros_, [this] { return Detenido(); });
  slot->Start();
  Progreso = host;
  Synchronize([this, host] { pagina_->MostrarProgresoBusqueda(host); });
}

void TPINGStarterThread::Execute() {
  std::vector<std::unique_ptr<TPINGThread>> slots(kSlotsBusqueda);
  const auto detenido = [this] { return Detenido(); };
  try {
    Synchronize([this] { pagina_->MostrarMarquesina(true); });
    for (int i = 0; i < kSlotsBusqueda && !detenido(); ++i) IniciarSonda(slots[size_t(i)], i + 1);
    int siguiente = kSlotsBusqueda + 1;
    while (siguiente <= kUltimoHost && !detenido()) {
      bool libre = false;
      for (auto& slot : slots) {
        if (siguiente > kUltimoHost || detenido()) break;
        if (slot && !slot->Terminado) continue;
        slot.reset();  // waits for its thread to finish
        IniciarSonda(slot, siguiente++);
        libre = true;
      }
      if (!libre) Pausa(parametros_.RondaMs);
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("TPINGStarterThread: ") + e.what());
  }
  // The probes still running end on their own (or at once when stopping).
  for (auto& slot : slots)
    if (slot) slot->WaitFor();
  slots.clear();
  if (!Detenido()) Synchronize([this] { pagina_->MostrarMarquesina(false); });
}
