#include "core/globales.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "core/uFormatosTexto.h"
#include "core/uTablasFijas.h"
#include "platform/Exception.h"
#include "platform/Logger.h"
#include "platform/TextoAscii.h"

std::string ArchivoLogDebug;
std::string ArchivoLogInformes;
Compartido<TDateTime> RelojLogTiempo;
Compartido<TDateTime> RelojLogInformes;
std::atomic<bool> CancelarSincro{false};

namespace {

// Channel positions, fixed by the order in which start-up adds them.
constexpr size_t kCanalDebug = 0;
constexpr size_t kCanalVisor = 1;
constexpr size_t kCanalInformes = 2;

const char* const kGuiones = "----------------------------------------------";

std::string ConBarraFinal(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string CarpetaPersonal() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // No HOME (a service started with a bare environment): the password file.
  std::string r;
  long tam = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buf(tam > 0 ? static_cast<size_t>(tam) : 16384, '\0');
  passwd pw{};
  passwd* res = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir) r = res->pw_dir;
  return r;
}

// "dd/mm/yy HH:MM:ss", local time.
std::string Estampa() {
  PartesFecha p = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto,
                p.segundo);
  return b;
}

// One whole line to standard output, written at once. One write on the
// descriptor rather than fwrite and fflush: those hold the stream's lock
// across the system call, and every thread of the local server writes lines
// here on every request.
void SalidaDebug(const std::string& texto) {
  const std::string linea = texto + "\n";
  size_t hecho = 0;
  while (hecho < linea.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, linea.data() + hecho, linea.size() - hecho);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    hecho += static_cast<size_t>(n);
  }
}

TLogMessage Mensaje(const std::string& texto, TDateTime momento) {
  TLogMessage m;
  m.MsgType = kLogError;
  m.MsgTime = momento;
  m.MsgText = texto;
  return m;
}

void Escribir(size_t canal, const std::string& texto) {
  if (Logger().ChannelCount() <= canal) return;
  Logger().SendTo(canal, Mensaje(texto, Now()));
}

// A timing line: the text followed by the seconds since the clock, then the
// clock moves to the moment after delivery. The clock is untouched when the
// channel is missing.
void EscribirTiempo(size_t canal, Compartido<TDateTime>& reloj, const std::string& texto) {
  if (Logger().ChannelCount() <= canal) return;
  const TDateTime ahora = Now();
  if (reloj.Get() == 0) reloj = ahora;
  Logger().SendTo(canal, Mensaje(texto + " \t(" + FormatearSegundosLog(reloj, ahora) + ") Segundos", ahora));
  reloj = Now();
}

// Appends the bytes to a file (created when missing) and closes it; file
// errors reach the caller once the file is closed.
void AnexarOLanzar(const std::string& archivo, const std::string& bytes) {
  std::FILE* f = std::fopen(archivo.c_str(), "ab");
  if (!f) throw Exception("No se puede abrir el archivo " + archivo);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0) ok = false;
  if (!ok) throw Exception("No se puede escribir en el archivo " + archivo);
}

void QuitarTodas(std::string& s, std::string_view secuencia) {
  std::string r;
  r.reserve(s.size());
  size_t desde = 0;
  for (size_t p; (p = s.find(secuencia, desde)) != std::string::npos; desde = p + secuencia.size())
    r.append(s, desde, p - desde);
  r.append(s, desde, std::string::npos);
  s.swap(r);
}

// The printer's control sequences taken out of a kitchen-order text, so the
// table log shows only what is read.
std::string LimpiarSecuenciasImpresora(std::string s) {
  using namespace std::string_view_literals;
  const size_t inicio = s.find("\x1B\x40"sv);
  if (inicio != std::string::npos) {
    // From the initialise sequence through the line-spacing sequence that
    // follows it; only the two initialise bytes when none follows.
    const size_t interlineado = s.find("\x1B\x33\x1E"sv, inicio + 2);
    s.erase(inicio, interlineado == std::string::npos ? 2 : interlineado + 3 - inicio);
  }
  static constexpr std::string_view kSecuencias[] = {
      "\x1B\x74\x27"sv, "\x1B\x61\x30"sv, "\x1B\x65\x00"sv, "\x1B\x45\x00"sv, "\x1B\x61\x31"sv,     "\x1B\x45\x01"sv,
      "\x1D\x21\x10"sv, "\x1D\x21\x00"sv, "\x1D\x56\x42"sv, "\x1B\x2A\x21\xFA"sv, "\x1B\x40\x1B\x33\x18"sv};
  for (auto sec : kSecuencias) QuitarTodas(s, sec);
  return s;
}

}  // namespace

std::string ObtenerDirectorioApp() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (xdg && *xdg) ? ConBarraFinal(xdg) : ConBarraFinal(CarpetaPersonal()) + ".config/";
  return base + kNombreAplicacion + "/";
}

std::string ObtenerDirectorioRecursos() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The executable sits two levels below the program's folder (bin/kestrova),
  // whose Resources folder holds what ships with it.
  std::string base = ec ? std::string() : exe.parent_path().parent_path().string();
  return ConBarraFinal(base) + "Resources/";
}

std::string ObtenerDirectorioLog() { return ObtenerDirectorioApp() + "log/"; }

std::string FormatearSegundosLog(TDateTime reloj, TDateTime ahora) {
  // Day counts near today carry about a microsecond of noise; snapping to ten
  // microseconds first keeps an exact half millisecond a half.
  const double ms = std::round(std::fabs(ahora - reloj) * kMsPorDia * 100.0) / 100.0;
  const long long total = static_cast<long long>(std::floor(ms + 0.5));
  char b[48];
  std::snprintf(b, sizeof b, "%lld%c%03lld0", total / 1000, SeparadorDecimal(), total % 1000);
  return b;
}

void LogDebug(const std::string& texto) {
  try {
    Escribir(kCanalDebug, texto);
  } catch (...) {
  }
}

void LogDebugResultado(const std::string& quien, const std::string& accion, bool exito) {
  try {
    Escribir(kCanalDebug, quien + ": " + accion + " " + (exito ? "-1" : "0"));
  } catch (...) {
  }
}

void LogDebugDetalle(const std::string& quien, const std::string& rutina, const std::string& detalle) {
  try {
    Escribir(kCanalDebug, quien + ": " + rutina + " " + detalle);
  } catch (...) {
  }
}

void LogTiempo(const std::string& texto) {
  try {
    EscribirTiempo(kCanalVisor, RelojLogTiempo, texto);
  } catch (...) {
  }
}

void LogTiempoDetalle(const std::string& a, const std::string& b, const std::string& c) {
  try {
    SalidaDebug(Estampa() + " " + a + " - " + b + ": " + c);
    EscribirTiempo(kCanalVisor, RelojLogTiempo, a + "-" + b + ": " + c);
  } catch (...) {
  }
}

void LogTiempoResultado(const std::string& a, const std::string& b, bool flag) {
  try {
    SalidaDebug(Estampa() + " " + a + " - " + b + ": " + BoolATF(flag));
    EscribirTiempo(kCanalVisor, RelojLogTiempo, a + "-" + b + ": " + BoolATF(flag));
  } catch (...) {
  }
}

void LogInformes(const std::string& texto) {
  try {
    EscribirTiempo(kCanalInformes, RelojLogInformes, texto);
  } catch (...) {
  }
}

void LogError(const std::string& texto) {
  try {
    SalidaDebug(Estampa() + " ERROR: " + texto);
    Logger().Send(Mensaje(texto, Now()));
  } catch (...) {
  }
}

void LogErrorRutina(const std::string& rutina, const std::string& mensaje) {
  try {
    LogError(LocalPOS.lastuser + ": " + rutina + " ERROR: " + mensaje);
  } catch (...) {
  }
}

void LogExcepcion(const std::string& rutina) {
  const std::exception_ptr e = std::current_exception();
  LogErrorRutina(rutina, e ? MensajeDe(e) : "Error desconocido");
}

void LogMesa(int mesa, const std::string& titulo, const std::string& contenido) {
  if (!LocalPOS.DebugMesas) return;
  TGuardaBloqueo l(BloqueoLogMesa);
  const std::string n = std::to_string(mesa);
  const std::string archivo = ObtenerDirectorioLog() + n + ".log";
  AnexarOLanzar(archivo, n + "\n" + titulo + "\n" + LimpiarSecuenciasImpresora(contenido) + "\n\n");
}

void AgregarLineaAArchivo(const std::string& linea, const std::string& archivo) {
  AnexarOLanzar(archivo, linea + "\n");
}

void InicializarGlobales() {
  const std::string dirApp = ObtenerDirectorioApp();
  const std::string dirLog = dirApp + "log/";

  // One level each; a failure shows later, when a file cannot be opened.
  std::error_code ec;
  std::filesystem::create_directory(dirApp, ec);
  std::filesystem::create_directory(dirLog, ec);

  // Named after the start day for the whole run; without a log folder the
  // files land in the working folder.
  PartesFecha hoy = DecodificarFechaHora(Now());
  char fecha[16];
  std::snprintf(fecha, sizeof fecha, "%04d%02d%02d", hoy.anio, hoy.mes, hoy.dia);
  const std::string carpeta = std::filesystem::is_directory(dirLog, ec) ? dirLog : std::string();
  ArchivoLogDebug = carpeta + "debug-" + fecha + ".log";
  ArchivoLogInformes = carpeta + "informes-" + fecha + ".log";

  TLogger& log = Logger();
  log.ClearChannels();
  log.SetNombreAplicacion(kNombreAplicacion);
  log.AddChannel(std::make_unique<TFileChannel>(ArchivoLogDebug));
  log.AddChannel(std::make_unique<TIPCChannel>(kServidorLog));
  log.AddChannel(std::make_unique<TFileChannel>(ArchivoLogInformes));

  LogDebug("-----------------Initialization---------------");
  LogDebug(Estampa());
  LogDebug(kGuiones);

  // The seven locks are process-wide objects that exist before main runs.
  CargarTablaUnidadesAFIP();
}

void FinalizarGlobales() {
  LogDebug("------------------Finalization----------------");
  LogDebug(Estampa());
  LogDebug(kGuiones);
  Logger().ClearChannels();
}
