#include "services/uChequeos.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/api/uClienteApi.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

std::string SinBarraFinal(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// Logs the failure of a round unless the round before failed the same way:
// a link that stays down would otherwise write the same line every few
// seconds. `ultimo` is cleared by a good round.
void RegistrarFallo(std::string& ultimo, const std::string& texto) {
  if (texto == ultimo) return;
  ultimo = texto;
  LogDebug(texto);
}

}  // namespace

// ---------------------------------------------------------------------------
// TCheckAPIConnection

TCheckAPIConnection::TCheckAPIConnection(bool CreateSuspended, const std::string& base)
    : TThread(true, kPilaHilosChequeo), URLBase(SinBarraFinal(base)), UltimoAccesoOK(Now()) {
  FreeOnTerminate = true;
  IniciarSiNoSuspendido(CreateSuspended);
}

TCheckAPIConnection::~TCheckAPIConnection() { TerminarYEsperar(); }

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
    if (http_->Estado() != 200) {
      RegistrarFallo(ultimoFallo_, "Verificar API: " + URLBase + " respondió " + std::to_string(http_->Estado()));
      return false;
    }
    if (auto json = IntentarTextoAJson(http_->Cuerpo())) {
      if (json->is_object()) {
        const auto it = json->find("uptime");
        // An uptime no 64-bit integer holds is no uptime: the last one stays.
        if (it != json->end() && it->is_number()) {
          try {
            Uptime = RedondearAInt64(it->get<double>());
          } catch (const EConvertError&) {
          }
        }
      }
    }
    ultimoFallo_.clear();
    return true;
  } catch (...) {
    RegistrarFallo(ultimoFallo_, "Verificar API: " + MensajeDe(std::current_exception()));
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
    LogDebug("Exception TCheckAPIConnection.Verificar: " + MensajeDe(std::current_exception()));
    fallo();
    PrimeraVez = false;
    ActualizarEstado();
  }
}

void TCheckAPIConnection::Execute() {
  while (!Terminated()) {
    Verificar();
    Pausa(IntervaloMs);
  }
}

// ---------------------------------------------------------------------------
// TCheckInternetTime

TCheckInternetTime::TCheckInternetTime(bool CreateSuspended) : TThread(true, kPilaHilosChequeo) {
  FreeOnTerminate = true;
  IniciarSiNoSuspendido(CreateSuspended);
}

TCheckInternetTime::~TCheckInternetTime() { TerminarYEsperar(); }

bool TCheckInternetTime::ConsultarHora() {
  std::string base;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    base = SinBarraFinal(LocalPOS.URLHoraInternet);
  }
  try {
    if (!http_) http_ = std::make_unique<TClienteHttp>();  // 15000 / 60000 ms
    http_->Get(base + "/api/timezone/Etc/utc");
    if (http_->Estado() != 200) {
      RegistrarFallo(ultimoFallo_, "ComprobarHora: " + base + " respondió " + std::to_string(http_->Estado()));
      return false;
    }
  } catch (...) {
    RegistrarFallo(ultimoFallo_, "ComprobarHora: " + MensajeDe(std::current_exception()));
    return false;
  }
  ultimoFallo_.clear();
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
    LogTiempo("Error de JSON / ComprobarHora: " + MensajeDe(std::current_exception()));
  }
  return true;
}

void TCheckInternetTime::Execute() {
  while (!Terminated()) {
    if (!ConsultarHora()) {
      Pausa(IntervaloMs);
      HoraLeida = false;
      continue;
    }
    Pausa(IntervaloMs);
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
  IniciarSiNoSuspendido(CreateSuspended);
}

TZeroConfig::~TZeroConfig() {
  TerminarYEsperar();
  if (socket_ >= 0) ::close(socket_);
}

void TZeroConfig::Buscar() {
  std::string destino;
  int32_t puerto = 0;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    if (LocalPOS.PedidosEnLANManual) return;
    destino = LocalPOS.DireccionZeroConfig;
    puerto = LocalPOS.PuertoZeroConfig;
  }
  std::string empresa;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    empresa = LocalPOS.idEmpresa;
  }
  try {
    const auto fallo = [](const std::string& paso) { throw Exception(paso + ": " + std::strerror(errno)); };
    if (socket_ < 0) {
      socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      if (socket_ < 0) fallo("No se pudo abrir el socket UDP");
      const int si = 1;
      ::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &si, sizeof si);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    if (puerto <= 0 || puerto > 65535 || ::inet_pton(AF_INET, destino.c_str(), &a.sin_addr) != 1)
      throw Exception("Dirección o puerto no válidos: " + destino + ":" + std::to_string(puerto));
    if (::sendto(socket_, empresa.data(), empresa.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0)
      fallo("No se pudo enviar el anuncio a " + destino);
    Pausa(100);

    pollfd p{socket_, POLLIN, 0};
    const int listo = ::poll(&p, 1, 500);
    if (listo < 0) fallo("Error al esperar la respuesta");
    if (listo == 0) return;  // nobody answered: the address stays
    char buf[1500];
    sockaddr_in de{};
    socklen_t largo = sizeof de;
    const ssize_t n = ::recvfrom(socket_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&de), &largo);
    if (n < 0) fallo("Error al leer la respuesta");
    char ip[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &de.sin_addr, ip, sizeof ip)) fallo("Dirección de la respuesta no legible");
    ultimoFallo_.clear();
    const std::string texto(buf, static_cast<size_t>(n));
    if (texto.empty() || empresa.empty() || RecortarBlancos(texto) != empresa) return;
    TGuardaBloqueo l(BloqueoConfiguracion);
    if (LocalPOS.IPKestrova != ip) LocalPOS.IPKestrova = ip;
  } catch (...) {
    RegistrarFallo(ultimoFallo_, "ZeroConfig: " + MensajeDe(std::current_exception()));
    TGuardaBloqueo l(BloqueoConfiguracion);
    LocalPOS.IPKestrova.clear();
  }
}

void TZeroConfig::Execute() {
  while (!Terminated()) {
    Buscar();
    Pausa(IntervaloMs);
  }
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}
