#include "services/uChequeos.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/api/uClienteApi.h"
#include "platform/Json.h"

namespace {

std::string SinBarraFinal(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// Pauses `ms`, in short slices so that Terminate() is noticed soon.
template <typename Terminado>
void Esperar(int32_t ms, Terminado terminado) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!terminado()) {
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= fin) return;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(fin - ahora, std::chrono::milliseconds(100)));
  }
}

// Blanks and control characters off both ends.
std::string SinBlancosNiControl(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCheckAPIConnection

TCheckAPIConnection::TCheckAPIConnection(bool CreateSuspended, const std::string& base)
    : TThread(true, kPilaHilosChequeo), URLBase(SinBarraFinal(base)), UltimoAccesoOK(Now()) {
  FreeOnTerminate = true;
  if (!CreateSuspended) Start();
}

TCheckAPIConnection::~TCheckAPIConnection() {
  Terminate();
  WaitFor();
}

bool TCheckAPIConnection::VerificarAPI() {
  try {
    if (!http_) {
      http_ = std::make_unique<TClienteHttp>();
      PrepararClienteHttp(*http_);
      // The status must follow reality at the rhythm of the checks.
      http_->TiempoConexion = 2000;
      http_->TiempoLecturaEscritura = 2000;
    }
    http_->Get(URLBase + "/");
    if (http_->Estado() != 200) return false;
    if (auto json = IntentarTextoAJson(http_->Cuerpo())) {
      if (json->is_object()) {
        const auto it = json->find("uptime");
        if (it != json->end() && it->is_number()) Uptime = std::llround(it->get<double>());
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TCheckAPIConnection::ActualizarEstado() {
  const int32_t f = Fallos;
  Estado = f == 0 ? asConnected : (f <= 2 ? asUnstable : asDisconnected);
  Conectado = Estado == asConnected;
}

void TCheckAPIConnection::Verificar() {
  // A failure while no check has completed counts as three at once, so the
  // first failure after start shows the disconnected state.
  auto fallo = [this] { Fallos = PrimeraVez ? 3 : Fallos + 1; };
  try {
    if (VerificarAPI()) {
      Fallos = 0;
      UltimoAccesoOK = Now();
    } else {
      fallo();
    }
    PrimeraVez = false;
    ActualizarEstado();
  } catch (...) {
    fallo();
    PrimeraVez = false;
    ActualizarEstado();
  }
}

void TCheckAPIConnection::Execute() {
  while (!Terminated()) {
    Verificar();
    Esperar(IntervaloMs, [this] { return Terminated(); });
  }
}

// ---------------------------------------------------------------------------
// TCheckInternetTime

TCheckInternetTime::TCheckInternetTime(bool CreateSuspended) : TThread(true, kPilaHilosChequeo) {
  FreeOnTerminate = true;
  if (!CreateSuspended) Start();
}

TCheckInternetTime::~TCheckInternetTime() {
  Terminate();
  WaitFor();
}

bool TCheckInternetTime::ConsultarHora() {
  std::string base;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    base = SinBarraFinal(LocalPOS.URLHoraInternet);
  }
  try {
    if (!http_) http_ = std::make_unique<TClienteHttp>();  // 15000 / 60000 ms
    http_->Get(base + "/api/timezone/Etc/utc");
    if (http_->Estado() != 200) return false;
  } catch (...) {
    return false;
  }
  HoraLeida = true;
  std::string error;
  const auto json = IntentarTextoAJson(http_->Cuerpo(), &error);
  if (!json) {
    HoraInternet = 0;
    IPPublica = "";
    LogTiempo("Error de JSON / ComprobarHora: " + error);
    return true;
  }
  try {
    HoraInternet = ISOAFechaLocal(json->at("utc_datetime").get<std::string>());
    IPPublica = json->at("client_ip").get<std::string>();
  } catch (...) {
    HoraInternet = 0;
    IPPublica = "";
  }
  return true;
}

void TCheckInternetTime::Execute() {
  while (!Terminated()) {
    if (!ConsultarHora()) {
      Esperar(IntervaloMs, [this] { return Terminated(); });
      HoraLeida = false;
      continue;
    }
    Esperar(IntervaloMs, [this] { return Terminated(); });
  }
}

bool RelojDelEquipoErroneo(const TCheckInternetTime& hora, TDateTime ahora) {
  const TDateTime internet = hora.HoraInternet;
  if (!hora.HoraLeida || internet == 0) return false;
  return std::fabs(internet - ahora) * 24 * 60 > 30;
}

// ---------------------------------------------------------------------------
// TZeroConfig

TZeroConfig::TZeroConfig(bool CreateSuspended, uint32_t StackSize) : TThread(true, StackSize) {
  FreeOnTerminate = true;
  if (!CreateSuspended) Start();
}

TZeroConfig::~TZeroConfig() {
  Terminate();
  WaitFor();
  if (socket_ >= 0) ::close(socket_);
}

void TZeroConfig::Buscar() {
  std::string destino;
  int32_t puerto = 0;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    if (LocalPOS.PedidosEnLANManual) return;
    destino = LocalPOS.DireccionZeroConfig;
    puerto = LocalPOS.PuertoZeroConfig;
  }
  std::string empresa;
  {
    std::lock_guard<std::recursive_mutex> l(BloqueoDatosPOS);
    empresa = LocalPOS.idEmpresa;
  }
  try {
    if (socket_ < 0) {
      socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (socket_ < 0) throw Exception("socket");
      const int si = 1;
      ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &si, sizeof si);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (puerto <= 0 || puerto > 65535 || ::inet_pton(AF_INET, destino.c_str(), &a.sin_addr) != 1)
      throw Exception("direccion");
    if (::sendto(socket_, empresa.data(), empresa.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0)
      throw Exception("sendto");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    pollfd p{socket_, POLLIN, 0};
    const int listo = ::poll(&p, 1, 500);
    if (listo < 0) throw Exception("poll");
    if (listo == 0) return;  // nobody answered: the address stays
    char buf[1500];
    sockaddr_in de{};
    socklen_t largo = sizeof de;
    const ssize_t n = ::recvfrom(socket_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&de), &largo);
    if (n < 0) throw Exception("recvfrom");
    char ip[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &de.sin_addr, ip, sizeof ip)) throw Exception("inet_ntop");
    const std::string texto(buf, static_cast<size_t>(n));
    if (texto.empty() || empresa.empty() || SinBlancosNiControl(texto) != empresa) return;
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    if (LocalPOS.IPKestrova != ip) LocalPOS.IPKestrova = ip;
  } catch (...) {
    std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
    LocalPOS.IPKestrova.clear();
  }
}

void TZeroConfig::Execute() {
  while (!Terminated()) {
    Buscar();
    Esperar(IntervaloMs, [this] { return Terminated(); });
  }
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}
