#include "dialogs/uPaqueteNavegador.h"

#include <openssl/evp.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"

#ifndef KESTROVA_SHA256_NAVEGADOR
#define KESTROVA_SHA256_NAVEGADOR ""
#endif

namespace fs = std::filesystem;

std::string Sha256PaqueteNavegador = KESTROVA_SHA256_NAVEGADOR;
int64_t LimiteDescompresionNavegador = int64_t{1} << 30;

std::string CarpetaNavegadorUsuario() { return ObtenerDirectorioApp() + "browser/"; }

std::string ArchivoPaqueteNavegador() { return ObtenerDirectorioApp() + kPaqueteNavegador; }

std::string Sha256DeArchivo(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) return "";
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return "";
  std::vector<char> buffer(64 * 1024);
  while (f) {
    f.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (f.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(f.gcount())) != 1) return "";
  }
  if (f.bad()) return "";
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(ctx.get(), d, &n) != 1) return "";
  static const char* kHex = "0123456789abcdef";
  std::string s;
  for (unsigned int i = 0; i < n; ++i) {
    s += kHex[d[i] >> 4];
    s += kHex[d[i] & 15];
  }
  return s;
}

namespace {

// The declared unpacked size of every entry; -1 for an archive that cannot
// be read.
int64_t TamanoDescomprimido(const std::string& archivo) {
  int error = 0;
  zip_t* za = zip_open(archivo.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (za == nullptr) return -1;
  int64_t total = 0;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n && total >= 0; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0)
      total = -1;
    else
      total += static_cast<int64_t>(st.size);
  }
  zip_discard(za);
  return n < 0 ? -1 : total;
}

bool Fallar(const std::string& motivo) {
  LogError("InstalarPaqueteNavegador: " + motivo);
  return false;
}

}  // namespace

bool InstalarPaqueteNavegador() {
  const std::string paquete = ArchivoPaqueteNavegador();
  std::error_code ec;
  if (!fs::is_regular_file(paquete, ec)) return Fallar("no existe " + paquete);
  if (Sha256PaqueteNavegador.empty()) return Fallar("el programa no tiene la huella del paquete");
  const std::string huella = Sha256DeArchivo(paquete);
  if (huella != Sha256PaqueteNavegador) return Fallar("la huella SHA-256 no coincide: " + huella);
  const int64_t tamano = TamanoDescomprimido(paquete);
  if (tamano < 0) return Fallar("el archivo está dañado");
  if (tamano > LimiteDescompresionNavegador) return Fallar("descomprimido ocuparía " + std::to_string(tamano));

  // Unpacked aside first: a failure half way leaves nothing in the folder.
  const std::string destino = CarpetaNavegadorUsuario();
  const std::string temporal = ObtenerDirectorioApp() + "browser.nuevo/";
  fs::remove_all(temporal, ec);
  if (!Descomprimir(paquete, temporal)) {
    fs::remove_all(temporal, ec);
    return Fallar("no se pudo descomprimir (entrada insegura o archivo dañado)");
  }
  // The browser installed before goes aside and is deleted only once the
  // new one is in its place; a failed move puts it back.
  const fs::path carpeta = fs::path(destino).parent_path();
  const fs::path anterior = fs::path(ObtenerDirectorioApp() + "browser.anterior");
  fs::remove_all(anterior, ec);
  const bool habiaUno = fs::exists(carpeta, ec);
  if (habiaUno) {
    fs::rename(carpeta, anterior, ec);
    if (ec) {
      fs::remove_all(temporal, ec);
      return Fallar("no se pudo apartar el navegador instalado en " + destino);
    }
  }
  fs::rename(fs::path(temporal).parent_path(), carpeta, ec);
  if (ec) {
    fs::remove_all(temporal, ec);
    if (habiaUno) fs::rename(anterior, carpeta, ec);
    return Fallar("no se pudo instalar en " + destino);
  }
  fs::remove_all(anterior, ec);
  // The archive keeps no modes: the browser program must be runnable.
  const fs::path programa = fs::path(destino) / kProgramaNavegador;
  if (fs::is_regular_file(programa, ec))
    fs::permissions(programa, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add, ec);
  return true;
}

TfrmDescargarBrowserThread::TfrmDescargarBrowserThread(std::weak_ptr<void> guardia,
                                                       std::function<void(bool)> descargaFinalizada,
                                                       std::function<void(int64_t, int64_t)> progreso)
    : TThread(true, 4 * 1024 * 1024),
      guardia_(std::move(guardia)),
      descargaFinalizada_(std::move(descargaFinalizada)),
      progreso_(std::move(progreso)) {}

void TfrmDescargarBrowserThread::DatosRecibidos(int64_t total, int64_t posicion) {
  if (Terminated()) {
    Total = Posicion = 100;
    return;
  }
  Total = total;
  Posicion = posicion;
  if (!progreso_) return;
  TThread::Synchronize([this, total, posicion] {
    if (!guardia_.expired()) progreso_(total, posicion);
  });
}

void TfrmDescargarBrowserThread::Execute() {
  Error = false;
  try {
    Error = !InstalarPaqueteNavegador();
    if (!Error) {
      std::error_code ec;
      const int64_t tamano = static_cast<int64_t>(fs::file_size(ArchivoPaqueteNavegador(), ec));
      if (!ec) DatosRecibidos(tamano, tamano);
    }
  } catch (const std::exception& e) {
    LogError(std::string("TfrmDescargarBrowserThread: ") + e.what());
    Error = true;
  }
  const bool error = Error;
  TThread::Synchronize([this, error] {
    if (!guardia_.expired() && descargaFinalizada_) descargaFinalizada_(error);
  });
}
