#pragma once
// The file cache of the account: the files that the table Archivos lists are
// downloaded into the image cache folder (data folder + "cache_" + sDominio),
// each under its sNombre, unless a file of that name is already there.
//
// The names and addresses come from the cloud, so they are checked before
// anything touches the disk: a name must be a plain file name (no "/", "\",
// "..", NUL, not empty) and an address must be http or https. A download is
// written to a temporary file of the same folder and takes its name only once
// it is whole, was answered 200 and, when the row carries a hash (sHash: the
// hexadecimal SHA-256 or MD5 of the file, told apart by length), matches it.
// So a download cut mid-way leaves nothing behind and is tried again by the
// next run. A failed download stays missing and goes to the debug log; the
// run goes on with the next row.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/TThread.h"

// The image cache folder with a trailing "/"; raises when the account name
// (LocalPOS.sDominio, read under BloqueoDatosPOS) is not a plain folder name.
std::string CarpetaCacheArchivos();

// True for a plain file name that stays inside a folder: not empty, no "/",
// "\", NUL and no "..", not ".".
bool EsNombreArchivoSeguro(const std::string& nombre);
// True for an address that starts with "http://" or "https://" (any case).
bool EsDireccionHttp(const std::string& url);

// True when `contenido` matches `hash`: 64 hexadecimal digits are compared
// with its SHA-256, 32 with its MD5 (any case, blanks around ignored). A hash
// of any other form matches nothing.
bool CoincideHash(const std::string& contenido, const std::string& hash);

struct TOpcionesDescarga {
  std::string Hash;                  // expected hash of the file; empty: not checked
  std::string AgenteDeUsuario;       // "User-Agent" header; empty: none
  bool SeguirRedirecciones = false;  // follow 301/302/303/307/308 to http(s) addresses
  int32_t TiempoConexion = 15000;    // ms
  int32_t TiempoTotal = 60000;       // ms
};

// Downloads `url` into the file `destino` (its folder must exist): one GET,
// only an answer 200 counts. The body goes to a temporary file in the same
// folder, which is renamed onto `destino` once written whole and checked; on
// any failure it is removed, `destino` is left as it was and the reason goes
// to the debug log. True when the file was stored. Never throws.
bool DescargarAArchivo(const std::string& url, const std::string& destino, const TOpcionesDescarga& opciones = {});

// The names (sNombre) of the not deleted rows of Archivos whose file is not in
// the cache folder, in table order; rows with a name that is not a plain
// file name count as missing too. Raises when the table cannot be read.
std::vector<std::string> ArchivosFaltantes();

// Downloads every not deleted row of Archivos whose file is missing from the
// cache, on a database connection of its own. Created suspended with a 4 MiB
// stack and freeing itself; the creator starts it (and may set OnTerminate to
// hear of the end on the main thread).
class TArchivosThread : public TThread {
 public:
  static constexpr uint32_t kTamanoPila = 4194304;

  TArchivosThread();
  ~TArchivosThread() override;

  // Downloads the row's file into the cache folder when it is missing; false
  // when the row was skipped or the download failed.
  static bool DescargarArchivo(const std::string& carpeta, const std::string& nombre, const std::string& url,
                               const std::string& hash);

 protected:
  void Execute() override;
};
