#pragma once
// File helpers over the POSIX calls, for the code that keeps files of its own
// (settings, keys, locks, extracted archives): a descriptor that closes
// itself, whole reads and writes that ride over interrupted calls, and a
// crash-safe write of a whole file.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A POSIX file descriptor, closed on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  bool valido() const { return fd_ >= 0; }
  // Closes now and tells whether the close worked: on some file systems it
  // is the close that reports a late write error.
  bool Cerrar();

 private:
  int fd_;
};

// Writes all the bytes, again after a signal interrupts the call. False on
// failure, with errno telling why.
bool EscribirTodo(int fd, const void* datos, size_t n);
bool EscribirTodo(int fd, std::string_view datos);

// Appends to `destino` what is left to read from `fd`, again after a signal
// interrupts the call, up to the end of the file or until `destino` holds
// more than `maximo` bytes (it may then hold one more piece past it). False
// on a read error, with errno telling why.
bool LeerTodo(int fd, std::string& destino, size_t maximo = SIZE_MAX);

// Writes `contenido` to a new file beside `ruta` ("<ruta>.XXXXXX"), created
// exclusively with mode `modo` (never through a name or link that already
// exists), flushed to the disk and closed; returns its name. On failure
// nothing is left behind and Exception names `ruta` as the `tipo` of file it
// is ("No se pudo crear el archivo de bloqueo /x/a.lck: ...").
std::string EscribirTemporalSeguro(const std::string& ruta, std::string_view contenido, mode_t modo = 0600,
                                   const std::string& tipo = "archivo");

// Replaces `ruta` by a file holding exactly `contenido`, with mode `modo`:
// the new file is written beside it (EscribirTemporalSeguro), renamed over
// it and the folder flushed, so a crash or power cut leaves the old file or
// the new one, whole. Raises Exception naming the file and the system error;
// the old file then stays as it was.
void EscribirArchivoSeguro(const std::string& ruta, std::string_view contenido, mode_t modo = 0600,
                           const std::string& tipo = "archivo");

// Flushes the folder that holds `archivo`, so a rename or a new name in it
// survives a power cut. Errors are ignored.
void SincronizarCarpeta(const std::string& archivo);

// Whether anything stands at the path: a file, a folder, or a link, also one
// whose target is gone (a name that a rename would replace).
bool Existe(const std::string& ruta);

// Gives `origen` the name `destino`, replacing what stood there, and flushes
// the folders of both names, so the new name survives a power cut. When both
// names are links to one file the system's rename would leave both; the
// source name then goes, as after any rename. False, with errno telling why,
// when it failed: both names are then as they were.
bool Renombrar(const std::string& origen, const std::string& destino);

// Whole content of a file; raises Exception ("No se puede abrir el archivo
// ...", "No se puede leer el archivo ...") when it cannot be opened or read.
std::string LeerArchivoCompleto(const std::string& archivo);
