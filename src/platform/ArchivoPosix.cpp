#include "platform/ArchivoPosix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Exception.h"

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

bool Descriptor::Cerrar() {
  const int fd = fd_;
  fd_ = -1;
  return fd < 0 || ::close(fd) == 0;
}

bool EscribirTodo(int fd, const void* datos, size_t n) {
  const auto* p = static_cast<const char*>(datos);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {  // no progress and no error: retrying would spin for ever
      errno = EIO;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool EscribirTodo(int fd, std::string_view datos) { return EscribirTodo(fd, datos.data(), datos.size()); }

bool LeerTodo(int fd, std::string& destino, size_t maximo) {
  char buf[4096];
  while (destino.size() <= maximo) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    destino.append(buf, static_cast<size_t>(n));
  }
  return true;
}

namespace {

[[noreturn]] void Fallar(const char* que, const std::string& tipo, const std::string& ruta, int e) {
  throw Exception(std::string("No se pudo ") + que + " el " + tipo + " " + ruta + ": " + std::strerror(e));
}

}  // namespace

std::string EscribirTemporalSeguro(const std::string& ruta, std::string_view contenido, mode_t modo,
                                   const std::string& tipo) {
  std::string temporal = ruta + ".XXXXXX";
  Descriptor fd(::mkostemp(temporal.data(), O_CLOEXEC));  // O_EXCL, mode 0600
  if (!fd.valido()) Fallar("crear", tipo, ruta, errno);
  const bool ok = (modo == 0600 || ::fchmod(fd.get(), modo) == 0) && EscribirTodo(fd.get(), contenido) &&
                  ::fsync(fd.get()) == 0 && fd.Cerrar();
  if (!ok) {
    const int e = errno;
    ::unlink(temporal.c_str());
    Fallar("escribir", tipo, ruta, e);
  }
  return temporal;
}

void EscribirArchivoSeguro(const std::string& ruta, std::string_view contenido, mode_t modo,
                           const std::string& tipo) {
  const std::string temporal = EscribirTemporalSeguro(ruta, contenido, modo, tipo);
  if (::rename(temporal.c_str(), ruta.c_str()) != 0) {
    const int e = errno;
    ::unlink(temporal.c_str());
    Fallar("escribir", tipo, ruta, e);
  }
  SincronizarCarpeta(ruta);
}

void SincronizarCarpeta(const std::string& archivo) {
  std::string carpeta = std::filesystem::path(archivo).parent_path().string();
  if (carpeta.empty()) carpeta = ".";
  Descriptor fd(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valido()) ::fsync(fd.get());
}

std::string LeerArchivoCompleto(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Exception("No se puede abrir el archivo " + archivo);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Exception("No se puede leer el archivo " + archivo);
  return s;
}
