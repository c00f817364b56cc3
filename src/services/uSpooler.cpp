#include "services/uSpooler.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdio.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"
#include "services/uEnlacesServicios.h"

namespace {

using json = nlohmann::ordered_json;
using Reloj = std::chrono::steady_clock;

// A printer that takes no byte for this long fails the delivery.
constexpr int kEsperaEscrituraMs = 10000;

std::string Base64(const std::string& bytes) {
  TMemoryStream s(bytes);
  return StreamABase64(s);
}

std::string DesdeBase64(const std::string& texto) {
  TMemoryStream s;
  Base64AStream(texto, s, false);
  return s.ToString();
}

// Moves the written file to its job name without ever replacing a file of
// that name. False (errno EEXIST) when the name is taken.
bool EnlazarSinReemplazar(const std::string& temporal, const std::string& destino) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporal.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EPERM && errno != EOPNOTSUPP) return false;
#endif
  // File systems without the flag: a hard link also fails on a taken name.
  if (::link(temporal.c_str(), destino.c_str()) == 0) {
    ::unlink(temporal.c_str());
    return true;
  }
  return false;
}

// The socket error text of a failed connection.
std::string TextoError(int error) { return std::strerror(error); }

// Waits until the socket can be written, at most `ms`. False on time-out or
// on a poll error.
bool EsperarEscritura(int fd, int ms) {
  const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(resta, 0)));
    if (r > 0) return (p.revents & POLLOUT) != 0 && (p.revents & (POLLERR | POLLNVAL)) == 0;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Connects a non-blocking TCP socket to host:port within `ms`, trying every
// address of the host in turn. Raises with the socket's error description.
int Conectar(const std::string& host, int32_t puerto, int ms) {
  addrinfo pista{};
  pista.ai_family = AF_UNSPEC;
  pista.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  const std::string servicio = std::to_string(puerto);
  const int g = ::getaddrinfo(host.c_str(), servicio.c_str(), &pista, &lista);
  if (g != 0) throw Exception(::gai_strerror(g));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(lista, &::freeaddrinfo);

  const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
  std::string error = TextoError(ETIMEDOUT);
  for (addrinfo* a = lista; a; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = TextoError(errno);
      continue;
    }
    int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (r != 0 && errno == EINPROGRESS) {
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
      if (EsperarEscritura(fd, static_cast<int>(std::max<int64_t>(resta, 0)))) {
        int so = 0;
        socklen_t largo = sizeof so;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &largo) == 0 && so == 0) return fd;
        error = TextoError(so ? so : errno);
      } else {
        // A poll that reports an error still leaves the reason in SO_ERROR.
        int so = 0;
        socklen_t largo = sizeof so;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &largo);
        error = TextoError(so ? so : ETIMEDOUT);
      }
    } else if (r == 0) {
      return fd;
    } else {
      error = TextoError(errno);
    }
    ::close(fd);
    if (Reloj::now() >= fin) break;
  }
  throw Exception(error);
}

// Sends every byte; a printer that takes nothing for kEsperaEscrituraMs, or
// a broken connection, fails.
bool EnviarTodo(int fd, const std::string& datos) {
  size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = ::send(fd, datos.data() + hecho, datos.size() - hecho, MSG_NOSIGNAL);
    if (n > 0) {
      hecho += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!EsperarEscritura(fd, kEsperaEscrituraMs)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// After every byte was sent: ends the sending side and waits, at most `ms`,
// for the printer to close its side. True when it closes cleanly, or when
// it keeps the connection open but has acknowledged every byte; false when
// it resets the connection (it hung up before reading the whole job) or
// leaves bytes unacknowledged.
bool TerminarEntrega(int fd, int ms) {
  if (::shutdown(fd, SHUT_WR) != 0) return false;
  const auto fin = Reloj::now() + std::chrono::milliseconds(ms);
  char b[512];
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fin - Reloj::now()).count();
    if (resta <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(resta));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    // Status bytes the printer sends back are read and dropped.
    const ssize_t n = ::recv(fd, b, sizeof b, 0);
    if (n == 0) return true;
    if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return false;
  }
  int error = 0;
  socklen_t largo = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &largo) != 0 || error != 0) return false;
  int pendientes = 0;
  return ::ioctl(fd, SIOCOUTQ, &pendientes) == 0 && pendientes == 0;
}

int64_t EspacioLibreCarpetaTrabajo() {
  struct statvfs s {};
  if (::statvfs(".", &s) != 0) return -1;
  return static_cast<int64_t>(s.f_bavail) * static_cast<int64_t>(s.f_frsize);
}

}  // namespace

std::string CarpetaSpooler() { return ObtenerDirectorioApp() + "spooler/"; }

std::string NombreTrabajoSpooler(TDateTime momento) {
  const PartesFecha p = DecodificarFechaHora(momento);
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d-%02d-%02d-%02d-%03d.tmp", p.anio, p.mes, p.dia, p.hora, p.minuto,
                p.segundo, p.milisegundo);
  return b;
}

std::string HoraTrabajoSpooler(TDateTime momento) {
  const PartesFecha p = DecodificarFechaHora(momento);
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d:%03d", p.dia, p.mes, p.anio, p.hora, p.minuto,
                p.segundo, p.milisegundo);
  return b;
}

std::string GuardarTrabajoSpooler(const std::string& contenido, const std::string& host, const std::string& owner,
                                  const std::string& datos, TDateTime momento) {
  const std::string carpeta = CarpetaSpooler();
  std::error_code ec;
  std::filesystem::create_directories(carpeta, ec);
  const std::string base64 = Base64(datos);

  // Whole milliseconds, so that stepping to the next one never drifts.
  int64_t ms = FechaHoraAMilisegundos(momento);
  for (;;) {
    const TDateTime t = MilisegundosAFechaHora(ms);
    const std::string ruta = carpeta + NombreTrabajoSpooler(t);
    ++ms;
    // A name already in use is skipped without writing anything; the link
    // below still catches a writer that takes it in between.
    struct stat st {};
    if (::lstat(ruta.c_str(), &st) == 0) continue;
    LogTiempo("Spooler guardar: " + ruta);
    json trabajo;
    trabajo["content"] = contenido;
    trabajo["host"] = host;
    trabajo["time"] = HoraTrabajoSpooler(t);
    trabajo["owner"] = owner;
    trabajo["status"] = "Pendiente";
    trabajo["data"] = base64;
    // Invalid UTF-8 in a description or host name is replaced, not fatal.
    const std::string texto = trabajo.dump(-1, ' ', false, json::error_handler_t::replace);
    const std::string temporal = EscribirTemporalSeguro(ruta, texto, 0600, "trabajo de impresión");
    if (EnlazarSinReemplazar(temporal, ruta)) {
      SincronizarCarpeta(ruta);
      return ruta;
    }
    const int error = errno;
    ::unlink(temporal.c_str());
    if (error != EEXIST)
      throw Exception("No se pudo crear el trabajo de impresión " + ruta + ": " + std::strerror(error));
  }
}

// ---------------------------------------------------------------------------

TTCPPrinter::TTCPPrinter(bool CreateSuspended, uint32_t StackSize) : TThread(true, StackSize) {
  FreeOnTerminate = true;
  IniciarSiNoSuspendido(CreateSuspended);
}

TTCPPrinter::~TTCPPrinter() { TerminarYEsperar(); }

void TTCPPrinter::AgregarLineas(const std::vector<std::string>& lineas) {
  Lineas.insert(Lineas.end(), lineas.begin(), lineas.end());
}

void TTCPPrinter::Execute() {
  try {
    if (!Lineas.empty()) {
      const TDateTime momento = Now();
      std::string datos;
      for (const std::string& l : Lineas) datos += l;
      std::string owner;
      {
        TGuardaBloqueo l(BloqueoConfiguracion);
        owner = LocalPOS.lastuser;
      }
      GuardarTrabajoSpooler(Contenido, Host, owner, datos, momento);
    }
  } catch (...) {
    LogDebug("Exception TTCPPrinter.Execute: " + MensajeDe(std::current_exception()));
  }
  Lineas.clear();
  Lineas.shrink_to_fit();
}

// ---------------------------------------------------------------------------

TSpooler::TSpooler(bool CreateSuspended, uint32_t StackSize)
    : TThread(true, StackSize),
      EspacioLibre(EspacioLibreCarpetaTrabajo),
      impresion_(EnlacesServicios.ServicioImpresion ? EnlacesServicios.ServicioImpresion() : nullptr) {
  IniciarSiNoSuspendido(CreateSuspended);
}

TSpooler::~TSpooler() { TerminarYEsperar(); }

void TSpooler::Notificar(const std::function<void(IVentanaSpooler&)>& llamada) {
  if (!EnlacesServicios.VentanaSpooler) return;
  // Checked on the main thread: the window asks the spooler to stop before
  // it goes, so a stopped spooler never reaches a window that is gone. A
  // window that fails is logged; printing goes on.
  try {
    TThread::Synchronize([&] {
      if (Terminated()) return;
      if (IVentanaSpooler* ventana = EnlacesServicios.VentanaSpooler()) llamada(*ventana);
    });
  } catch (...) {
    LogDebug("Exception TSpooler.Notificar: " + MensajeDe(std::current_exception()));
  }
}

void TSpooler::MostrarImprimiendo() {
  Notificar([](IVentanaSpooler& v) { v.MostrarIconoSpooler(kHintImprimiendo, false); });
}

void TSpooler::MostrarErrorImpresion() {
  Notificar([](IVentanaSpooler& v) { v.MostrarIconoSpooler(kHintErrorImpresion, true); });
}

void TSpooler::MostrarErrorImpresion(const std::string& impresoras) {
  const std::string hint = std::string(kHintErrorImpresion) + ": " + impresoras;
  Notificar([&hint](IVentanaSpooler& v) { v.MostrarIconoSpooler(hint, true); });
}

int32_t TSpooler::PausaImpresora(const std::string& host) const {
  const auto it = esperas_.find(host);
  return it == esperas_.end() ? 0 : it->second.PausaMs;
}

void TSpooler::OcultarIcono() {
  Notificar([](IVentanaSpooler& v) { v.OcultarIconoSpooler(); });
}

void TSpooler::VerificarEspacioDisco(int64_t espacioLibre) {
  const bool bajo = espacioLibre < kEspacioLibreMinimo;
  Notificar([bajo](IVentanaSpooler& v) { v.MostrarAvisoEspacioDisco(bajo); });
}

void TSpooler::Execute() {
  while (!Terminated()) {
    ErrorEnTrabajo = false;
    bool hayImpresorasRed;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      hayImpresorasRed = !LocalPOS.Impresoras.empty();
    }
    if (hayImpresorasRed) ProcesarCola();

    // A printing service that cannot tell the state is logged; the spooler
    // goes on, so network printing keeps working.
    try {
      VigilarImpresora();
    } catch (const std::exception& e) {
      LogDebug(std::string("Exception TSpooler.Execute: ") + e.what());
    } catch (...) {
      LogDebug("Exception TSpooler.Execute: error desconocido");
    }

    const int64_t espacio = EspacioLibre ? EspacioLibre() : -1;
    if (espacio < kEspacioLibreMinimo) VerificarEspacioDisco(espacio);

    if (Pausa(EsperaCicloMs)) break;

    if (!ErrorEnTrabajo && esperas_.empty() && !errorImpresora_)
      OcultarIcono();
    else if (imprimiendo_)
      MostrarImprimiendo();
    else if (errorImpresora_)
      MostrarErrorImpresion();
  }
}

void TSpooler::VigilarImpresora() {
  if (!impresion_) return;
  std::vector<std::string> nombres;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    const TrecPOS& c = LocalPOS;
    nombres = {c.Impresora,  c.Comandera1, c.Comandera2, c.Comandera3, c.Comandera4,
               c.Comandera5, c.Comandera6, c.Comandera7, c.Comandera8, c.Comandera9};
  }
  for (const std::string& nombre : nombres) {
    if (nombre.empty() || !impresion_->ExisteImpresora(nombre)) continue;
    const TEstadoImpresora estado = impresion_->EstadoImpresora(nombre);
    imprimiendo_ = estado == TEstadoImpresora::Imprimiendo;
    errorImpresora_ = estado != TEstadoImpresora::Lista && estado != TEstadoImpresora::Imprimiendo;
    return;
  }
}

void TSpooler::ProcesarCola() {
  std::vector<std::string> trabajos;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(CarpetaSpooler(), ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    if (nombre.size() > 4 && nombre.compare(nombre.size() - 4, 4, ".tmp") == 0 && it->is_regular_file(ec))
      trabajos.push_back(it->path().string());
  }
  // The names carry the creation time, so the oldest job goes first.
  std::sort(trabajos.begin(), trabajos.end());
  // Damaged files that are gone (deleted from the form) are forgotten.
  for (auto it = danados_.begin(); it != danados_.end();)
    it = std::binary_search(trabajos.begin(), trabajos.end(), *it) ? std::next(it) : danados_.erase(it);
  const auto ahora = Reloj::now();
  for (const std::string& t : trabajos) {
    if (Terminated()) break;
    if (danados_.count(t) != 0) continue;
    // The printer of the job; a file that does not read goes to Print,
    // which logs it.
    std::string host;
    try {
      const json j = TextoAJson(LeerArchivoCompleto(t));
      if (j.is_object() && j.contains("host") && j["host"].is_string()) host = j["host"].get<std::string>();
    } catch (...) {
    }
    const auto espera = esperas_.find(host);
    if (!host.empty() && espera != esperas_.end() && ahora < espera->second.Proximo) continue;
    Print(t);
    if (host.empty()) continue;
    if (ErrorEnTrabajo) {
      TEsperaImpresora& e = esperas_[host];
      const int64_t doble = e.PausaMs == 0 ? EsperaReintentoMs : int64_t{e.PausaMs} * 2;
      e.PausaMs = static_cast<int32_t>(std::min<int64_t>(doble, std::max(EsperaReintentoMs, EsperaReintentoMaximaMs)));
      // Its later jobs of this pass wait as well: the pause starts from the
      // pass, not from now.
      e.Proximo = std::max(ahora, Reloj::now()) + std::chrono::milliseconds(e.PausaMs);
    } else if (!std::filesystem::exists(t, ec)) {
      esperas_.erase(host);
    }
  }
  if (!esperas_.empty()) {
    std::string nombres;
    for (const auto& [h, e] : esperas_) nombres += (nombres.empty() ? "" : ", ") + h;
    MostrarErrorImpresion(nombres);
  }
}

// Delivers one job: reads it, connects to its host on the printers' port,
// sends the bytes, waits for the printer to take them all and close cleanly
// (or to acknowledge them all) and deletes the job. A
// failure marks the job "Error" (it is tried again in the next cycle) and is
// logged. A job without host or data is left as it is.
void TSpooler::Print(const std::string& archivo) {
  std::error_code ec;
  if (!std::filesystem::exists(archivo, ec)) return;
  MostrarImprimiendo();
  ErrorEnTrabajo = false;

  json trabajo;
  bool leido = false;
  try {
    trabajo = TextoAJson(LeerArchivoCompleto(archivo));
    leido = true;
    if (!trabajo.is_object() || !trabajo.contains("host") || !trabajo.contains("data")) return;
    const std::string host = trabajo["host"].get<std::string>();
    const std::string datos = DesdeBase64(trabajo["data"].get<std::string>());
    int32_t puerto;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      puerto = LocalPOS.PuertoImpresorasRed > 0 ? LocalPOS.PuertoImpresorasRed : kPuertoImpresoraRed;
    }

    int fd = -1;
    try {
      fd = Conectar(host, puerto, EsperaConexionMs);
    } catch (const std::exception& e) {
      MostrarErrorImpresion(host);
      ErrorEnTrabajo = true;
      Pausa(EsperaFalloMs);
      throw Exception("No se puede conectar a " + host + " - " + e.what());
    }
    Descriptor socket(fd);
    if (!EsperarEscritura(fd, EsperaConexionMs) || !EnviarTodo(fd, datos)) {
      MostrarErrorImpresion(host);
      ErrorEnTrabajo = true;
      Pausa(EsperaFalloMs);
      throw Exception("No se puede escribir en " + host + " en el puerto " + std::to_string(puerto));
    }
    // The printer reads at its own pace; the job is delivered only once it
    // took every byte and the connection ends cleanly.
    if (!TerminarEntrega(fd, 2 * EsperaTrasEnvioMs) || !socket.Cerrar()) {
      MostrarErrorImpresion(host);
      ErrorEnTrabajo = true;
      Pausa(EsperaFalloMs);
      throw Exception("La impresora " + host + " cortó la conexión antes de recibir todo el trabajo");
    }
    std::filesystem::remove(archivo, ec);
  } catch (...) {
    LogDebug("Exception TSpooler.Print: " + MensajeDe(std::current_exception()));
    // A file that is not JSON is left as it is, for the print-jobs form to
    // show and delete: there is nothing to mark, and no later try can mend it.
    if (!leido && std::filesystem::exists(archivo, ec) && danados_.insert(archivo).second)
      LogDebug("Spooler: trabajo de impresión dañado, no se reintenta: " + archivo);
    if (leido && trabajo.is_object() && std::filesystem::exists(archivo, ec)) {
      try {
        trabajo["status"] = "Error";
        EscribirArchivoSeguro(archivo, trabajo.dump(-1, ' ', false, json::error_handler_t::replace), 0600,
                              "trabajo de impresión");
      } catch (...) {
        LogDebug("Exception TSpooler.Print: " + MensajeDe(std::current_exception()));
      }
    }
  }
}
