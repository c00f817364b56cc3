#include "core/uUnicaInstancia.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/globales.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// Rounds of the take-over loop; each round ends only because another copy
// changed the lock file meanwhile, so a handful is plenty.
constexpr int kIntentos = 8;
// A lock file is one short line; anything longer is not ours to hold in memory.
constexpr size_t kTamanoMaximo = 64 * 1024;
// How the errors of the shared file writer name the lock file.
constexpr const char* kTipo = "archivo de bloqueo";

std::string TextoErrno(int e) { return std::strerror(e); }

// A name that would step out of the data folder cannot name a lock file.
bool NombreValido(const std::string& nombre) {
  return nombre.find('/') == std::string::npos && nombre.find('\0') == std::string::npos;
}

// The whole lock file, or nothing when it does not exist.
std::optional<std::string> LeerArchivo(const std::string& ruta) {
  const Descriptor fd(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valido()) {
    if (errno == ENOENT) return std::nullopt;
    throw Exception("No se pudo leer el archivo de bloqueo " + ruta + ": " + TextoErrno(errno));
  }
  std::string contenido;
  if (!LeerTodo(fd.get(), contenido, kTamanoMaximo))
    throw Exception("No se pudo leer el archivo de bloqueo " + ruta + ": " + TextoErrno(errno));
  return contenido;
}

// Creates the lock only when no file has that name: link() fails with EEXIST
// when another copy got there first, so the check and the creation are one
// step. False when the lock already existed.
bool CrearExclusivo(const std::string& ruta, const std::string& contenido) {
  const std::string temporal = EscribirTemporalSeguro(ruta, contenido, 0600, kTipo);
  const int r = ::link(temporal.c_str(), ruta.c_str());
  const int e = errno;
  ::unlink(temporal.c_str());
  if (r == 0) return true;
  if (e == EEXIST) return false;
  throw Exception("No se pudo crear el archivo de bloqueo " + ruta + ": " + TextoErrno(e));
}

// Replaces the lock's content in one step (readers see the old or the new
// file, never a partly written one).
void Reemplazar(const std::string& ruta, const std::string& contenido) {
  EscribirArchivoSeguro(ruta, contenido, 0600, kTipo);
}

// Replaces a stale lock by ours, but only while it still holds `viejo`.
// Copies that judge the same stale lock take turns on a lock of the data
// folder, so the second one finds the first one's fresh lock and gives way.
// (A missing lock file needs no such turn: CrearExclusivo settles it.) True
// when our lock took its place.
bool ReemplazarBloqueoViejo(const std::string& ruta, const std::string& viejo, const std::string& nuestra) {
  const std::string carpeta = ruta.substr(0, ruta.rfind('/') + 1);
  const Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));  // closing ends the turn
  if (!dir.valido()) throw Exception("No se pudo abrir la carpeta " + carpeta + ": " + TextoErrno(errno));
  while (::flock(dir.get(), LOCK_EX) != 0)
    if (errno != EINTR) throw Exception("No se pudo bloquear la carpeta " + carpeta + ": " + TextoErrno(errno));
  const std::optional<std::string> actual = LeerArchivo(ruta);
  if (!actual || *actual != viejo) return false;
  Reemplazar(ruta, nuestra);
  return true;
}

// The process id after "|": blanks and control characters trimmed, a decimal
// integer, 0 when it is not one.
int32_t LeerPid(std::string_view texto) {
  texto = RecortarBlancosVista(texto);
  if (texto.size() > 1 && texto.front() == '+') texto.remove_prefix(1);
  int32_t pid = 0;
  const auto [fin, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), pid);
  if (ec != std::errc() || fin != texto.data() + texto.size()) return 0;
  return pid;
}

std::optional<std::string> LeerComm(const std::string& ruta) {
  std::optional<std::string> c;
  try {
    c = LeerArchivo(ruta);
  } catch (const Exception&) {
    LogExcepcion("LeerComm/" + ruta);
    return std::nullopt;
  }
  if (c && !c->empty() && c->back() == '\n') c->pop_back();
  return c;
}

// True when the process exists and runs this same program (same command name
// as ours). A process id that the system gave to another program since the
// lock was written makes the lock stale.
bool ProcesoDeEsteProgramaVivo(int32_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;  // EPERM: exists, another user's
  const std::optional<std::string> propio = LeerComm("/proc/self/comm");
  if (!propio) return true;  // cannot tell the program apart: count it as a copy
  const std::optional<std::string> otro = LeerComm("/proc/" + std::to_string(pid) + "/comm");
  return otro && *otro == *propio;
}

}  // namespace

std::string TUnicaInstancia::ArchivoBloqueo() const { return ObtenerDirectorioApp() + Nombre + ".lck"; }

bool TUnicaInstancia::HayOtraInstancia() {
  if (!NombreValido(Nombre)) throw Exception("El nombre de cuenta \"" + Nombre + "\" no es válido");
  const std::string ruta = ArchivoBloqueo();
  const pid_t propio = ::getpid();
  const std::string nuestra = Nombre + "|" + std::to_string(propio) + "\n";

  for (int intento = 0; intento < kIntentos; ++intento) {
    const std::optional<std::string> contenido = LeerArchivo(ruta);
    if (!contenido) {
      if (CrearExclusivo(ruta, nuestra)) return false;
      continue;  // another copy created it first: judge its lock
    }
    if (contenido->empty()) throw Exception("El archivo de bloqueo " + ruta + " no tiene ninguna línea");
    const std::string linea = contenido->substr(0, contenido->find_first_of("\r\n"));

    const size_t barra = linea.find('|');
    // Older form: only the account, no process id to check.
    if (barra == std::string::npos) return linea.starts_with(Nombre);
    if (linea.compare(0, barra, Nombre) != 0) return false;
    const int32_t pid = LeerPid(std::string_view(linea).substr(barra + 1));
    if (pid < 1) return false;
    if (pid == propio) {
      Reemplazar(ruta, nuestra);
      return false;
    }
    if (ProcesoDeEsteProgramaVivo(pid)) return true;
    // Stale: its process ended, or the id now names another program.
    if (ReemplazarBloqueoViejo(ruta, *contenido, nuestra)) return false;
  }
  throw Exception("No se pudo tomar el bloqueo de la cuenta " + Nombre + ": otra copia lo cambia sin cesar");
}

bool TUnicaInstancia::LiberarBloqueo() {
  if (Nombre.empty() || !NombreValido(Nombre)) return false;
  try {
    return ::unlink(ArchivoBloqueo().c_str()) == 0;
  } catch (...) {
    LogExcepcion("LiberarBloqueo/" + Nombre);
    return false;
  }
}
