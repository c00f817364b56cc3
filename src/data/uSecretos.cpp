#include "data/uSecretos.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/globales.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/Json.h"

namespace {

using nlohmann::ordered_json;

constexpr const char* kClaveConfiguracion = "ClaveConfiguracion";
constexpr const char* kClaveBaseDatos = "ClaveBaseDatos";
constexpr const char* kClaveTokenMesas = "ClaveTokenMesas";
constexpr const char* kClaveFirmaPagos = "ClaveFirmaPagos";

std::mutex MutexSecretos;

[[noreturn]] void Fallar(const std::string& que, int e) {
  throw Exception("No se pudo " + que + " el archivo de secretos " + ArchivoSecretos() + ": " + std::strerror(e));
}

// One character of `alfabeto`, uniformly drawn: bytes that would favour the
// first characters are drawn again.
char Sortear(std::string_view alfabeto) {
  const unsigned limite = 256 - 256 % alfabeto.size();
  for (;;) {
    unsigned char b;
    if (RAND_bytes(&b, 1) != 1) throw Exception("No se pudo generar una clave al azar");
    if (b < limite) return alfabeto[b % alfabeto.size()];
  }
}

std::string Generar(std::string_view alfabetoLetras, int letras, int digitos) {
  std::string s;
  for (int i = 0; i < letras; ++i) s += Sortear(alfabetoLetras);
  for (int i = 0; i < digitos; ++i) s += Sortear("0123456789");
  return s;
}

std::string GenerarClaveConfiguracion() {
  return Generar("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 4, 9);
}
// 32 characters of 36: about 165 bits, out of reach of a search of the
// cipher's unsalted derivation (the old six letters and two digits were
// about 3.1e10 keys).
std::string GenerarClaveBaseDatos() { return Generar("abcdefghijklmnopqrstuvwxyz0123456789", 32, 0); }
std::string GenerarClaveTokenMesas() { return Generar("0123456789abcdef", 64, 0); }

// The stored values; an empty object when the file does not exist. The file
// is brought back to mode 0600 when it was readable by others.
ordered_json Leer(const std::string& ruta) {
  Descriptor fd(::open(ruta.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valido()) {
    if (errno == ENOENT) return ordered_json::object();
    Fallar("leer", errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fallar("leer", errno);
  if (!S_ISREG(st.st_mode)) throw Exception("El archivo de secretos " + ruta + " no es un archivo común");
  if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0) Fallar("proteger", errno);

  std::string texto;
  if (!LeerTodo(fd.get(), texto)) Fallar("leer", errno);
  std::optional<ordered_json> datos = IntentarTextoAJson(texto);
  // A damaged file is never replaced: new keys would lock out the database
  // and the settings protected with the old ones.
  if (!datos || !datos->is_object())
    throw Exception("El archivo de secretos " + ruta + " está dañado");
  return std::move(*datos);
}

std::string Obtener(const char* clave) {
  std::lock_guard<std::mutex> bloqueo(MutexSecretos);
  const std::string carpeta = ObtenerDirectorioApp();
  std::error_code ec;
  std::filesystem::create_directories(carpeta, ec);
  if (ec) throw Exception("No se pudo crear la carpeta " + carpeta + ": " + ec.message());

  // Another copy of the program may be making the file right now: the lock on
  // the folder lets one of them make it and the other read it.
  Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valido()) throw Exception("No se pudo abrir la carpeta " + carpeta + ": " + std::strerror(errno));
  while (::flock(dir.get(), LOCK_EX) != 0)
    if (errno != EINTR) Fallar("bloquear", errno);

  const std::string ruta = ArchivoSecretos();
  ordered_json datos = Leer(ruta);
  bool cambiado = false;
  for (const auto& [nombre, generar] : {std::pair{kClaveConfiguracion, &GenerarClaveConfiguracion},
                                        std::pair{kClaveBaseDatos, &GenerarClaveBaseDatos},
                                        std::pair{kClaveTokenMesas, &GenerarClaveTokenMesas},
                                        std::pair{kClaveFirmaPagos, &GenerarClaveTokenMesas}}) {
    // The tables' key and the payment links' key are made only by the first
    // who needs them.
    if ((std::string_view(nombre) == kClaveTokenMesas || std::string_view(nombre) == kClaveFirmaPagos) &&
        std::string_view(clave) != nombre)
      continue;
    auto it = datos.find(nombre);
    if (it != datos.end() && !it->is_string())
      throw Exception("El archivo de secretos " + ruta + " está dañado: " + nombre + " no es un texto");
    if (it == datos.end() || it->get_ref<const std::string&>().empty()) {
      datos[nombre] = generar();
      cambiado = true;
    }
  }
  // A crash while writing leaves the old file or the new one whole, never a
  // half-written key; the file is private (0600) from its creation.
  if (cambiado) EscribirArchivoSeguro(ruta, datos.dump(2) + "\n", 0600, "archivo de secretos");
  return datos[clave].get<std::string>();
}

}  // namespace

std::string ArchivoSecretos() { return ObtenerDirectorioApp() + "secretos.json"; }

std::string ObtenerClaveConfiguracion() { return Obtener(kClaveConfiguracion); }

std::string ObtenerClaveBaseDatos() { return Obtener(kClaveBaseDatos); }

std::string ObtenerClaveTokenMesas() { return Obtener(kClaveTokenMesas); }

std::string ObtenerClaveFirmaPagos() { return Obtener(kClaveFirmaPagos); }
