/*
 * Builds crash-safe file replacement out of small POSIX steps that report failure through errno.
 * EscribirArchivoSeguro has EscribirTemporalSeguro fill and flush a temporary file, renames it
 * over the target and then flushes the folder; that order is what keeps the target whole. Where
 * cleanup follows a failure, errno is saved first, and Fallar turns it into the exception text.
 * Renombrar shares the folder flush but reports by its result instead of throwing.
 */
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
  // Forgotten before closing, so the destructor cannot close the number again after another thread
  // may have been given it. With nothing open the answer is true.
  const int fd = fd_;
  fd_ = -1;
  return fd < 0 || ::close(fd) == 0;
}

bool EscribirTodo(int fd, const void* datos, size_t n) {
  const auto* p = static_cast<const char*>(datos);
  while (n > 0) {
    // A write may take only part: if 4096 of 10000 bytes go out, the next round sends the other
    // 5904 from where it stopped.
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
  // The limit counts what `destino` already held. With `<=`, a file of exactly `maximo` bytes gets
  // one more read, which finds the end; so a size above `maximo` means there was too much, and the
  // caller must check it, as the result is still true. With a limit of 10000 and full reads, it
  // stops at 12288.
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
  // mkostemp writes the real name over the X's in this string. Being in the target's folder keeps
  // the later rename within one file system.
  std::string temporal = ruta + ".XXXXXX";
  Descriptor fd(::mkostemp(temporal.data(), O_CLOEXEC));  // O_EXCL, mode 0600
  if (!fd.valido()) Fallar("crear", tipo, ruta, errno);
  // The chain stops at the first failure, leaving that step's errno. The mode is set before any
  // content is written, and fchmod, unlike a creation mode, is not cut by the umask.
  const bool ok = (modo == 0600 || ::fchmod(fd.get(), modo) == 0) && EscribirTodo(fd.get(), contenido) &&
                  ::fsync(fd.get()) == 0 && fd.Cerrar();
  if (!ok) {
    // Saved before unlink, which may overwrite errno.
    const int e = errno;
    ::unlink(temporal.c_str());
    Fallar("escribir", tipo, ruta, e);
  }
  return temporal;
}

void EscribirArchivoSeguro(const std::string& ruta, std::string_view contenido, mode_t modo,
                           const std::string& tipo) {
  const std::string temporal = EscribirTemporalSeguro(ruta, contenido, modo, tipo);
  // The rename swaps the name in one step. If `ruta` is a symbolic link, the link itself is
  // replaced and its target stays untouched.
  if (::rename(temporal.c_str(), ruta.c_str()) != 0) {
    const int e = errno;
    ::unlink(temporal.c_str());
    Fallar("escribir", tipo, ruta, e);
  }
  SincronizarCarpeta(ruta);
}

void SincronizarCarpeta(const std::string& archivo) {
  std::string carpeta = std::filesystem::path(archivo).parent_path().string();
  // A bare name such as "a.txt" has no parent part; its folder is the current one.
  if (carpeta.empty()) carpeta = ".";
  Descriptor fd(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valido()) ::fsync(fd.get());
}

bool Existe(const std::string& ruta) {
  struct stat st {};
  // False also when the path cannot be examined, for instance in a folder without search
  // permission.
  return ::lstat(ruta.c_str(), &st) == 0;
}

namespace {

std::filesystem::path CarpetaDe(const std::string& ruta) {
  std::filesystem::path c = std::filesystem::path(ruta).parent_path();
  return c.empty() ? std::filesystem::path(".") : c;
}

// Whether two paths are one name in one folder (the folder compared by
// device and inode, so "a/x" and "./a/x" are the same name).
bool MismoNombre(const std::string& a, const std::string& b) {
  // Cheap test first: "a/x" and "a/y" differ without touching the disk. A folder that cannot be
  // examined counts as different.
  if (std::filesystem::path(a).filename() != std::filesystem::path(b).filename()) return false;
  struct stat ca {}, cb {};
  return ::stat(CarpetaDe(a).c_str(), &ca) == 0 && ::stat(CarpetaDe(b).c_str(), &cb) == 0 &&
         ca.st_dev == cb.st_dev && ca.st_ino == cb.st_ino;
}

}  // namespace

bool Renombrar(const std::string& origen, const std::string& destino) {
  struct stat so {}, sd {};
  const bool unArchivo = ::lstat(origen.c_str(), &so) == 0 && ::lstat(destino.c_str(), &sd) == 0 &&
                         so.st_dev == sd.st_dev && so.st_ino == sd.st_ino;
  // When both paths are the same name, unlinking the source would delete the file's own name, so
  // that case goes to rename, which then does nothing.
  if (unArchivo && !MismoNombre(origen, destino)) {
    // Two links to one file: the destination already holds the content.
    if (::unlink(origen.c_str()) != 0) return false;
  } else if (::rename(origen.c_str(), destino.c_str()) != 0) {
    return false;
  }
  SincronizarCarpeta(destino);
  // Compared as text, so "a" and "./a" merely flush the same folder twice.
  if (CarpetaDe(origen) != CarpetaDe(destino)) SincronizarCarpeta(origen);
  return true;
}

// Binary mode keeps the bytes as they are; an empty file gives "" and no exception.
std::string LeerArchivoCompleto(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Exception("No se puede abrir el archivo " + archivo);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Exception("No se puede leer el archivo " + archivo);
  return s;
}
