/*
 * Recognises, lists, purges and copies the backup archives of one account, and finds removable
 * drives to copy them to. ListarArchivosBackup filters a folder through EsArchivoBackupDeCuenta
 * and sorts newest first; DeleteOldBackups depends on that order to spare the first entry, and
 * CopiarBackups on receiving it to take the newest. The one shared state is the list of
 * replacement drive roots, read and written under its mutex.
 */
#include "dialogs/uRutinasBackup.h"

#include <QStorageInfo>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/globales.h"
#include "core/uArchivos.h"

namespace fs = std::filesystem;

namespace {

std::mutex gMutexUnidades;
std::vector<std::string> gRaicesUnidades;

// An empty path stays empty instead of turning into "/", the root folder.
std::string ConBarra(std::string ruta) {
  if (!ruta.empty() && ruta.back() != '/') ruta += '/';
  return ruta;
}

}  // namespace

std::string CarpetaDeBackups() { return ObtenerDirectorioApp() + "backup/"; }

bool EsArchivoBackupDeCuenta(const std::string& archivo, const std::string& cuenta) {
  constexpr size_t kSello = 14;
  const std::string zip = ".zip";
  // The exact length comes first because the offsets below rely on it. For "demo" it is 4 + 14 + 4
  // = 22 characters, so an archive of "demo2", with 23, is refused here.
  if (cuenta.empty() || archivo.size() != cuenta.size() + kSello + zip.size()) return false;
  if (archivo.compare(0, cuenta.size(), cuenta) != 0) return false;
  if (archivo.compare(archivo.size() - zip.size(), zip.size(), zip) != 0) return false;
  return std::all_of(archivo.begin() + static_cast<long>(cuenta.size()),
                     archivo.begin() + static_cast<long>(cuenta.size() + kSello),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::vector<std::string> ListarArchivosBackup(const std::string& carpeta, const std::string& cuenta) {
  std::vector<std::string> archivos;
  std::error_code ec;
  // With the error code, a folder that is missing or cannot be opened gives an empty list instead
  // of an exception.
  for (const auto& e : fs::directory_iterator(carpeta, ec)) {
    std::error_code ec2;
    if (!e.is_regular_file(ec2)) continue;
    if (EsArchivoBackupDeCuenta(e.path().filename().string(), cuenta)) archivos.push_back(e.path().string());
  }
  // Sorting through reverse iterators leaves the vector in descending order.
  std::sort(archivos.rbegin(), archivos.rend());
  return archivos;
}

int DeleteOldBackups(const std::string& carpeta, int dias, const std::string& cuenta) {
  const std::vector<std::string> archivos = ListarArchivosBackup(carpeta, cuenta);
  const auto limite = fs::file_time_type::clock::now() - std::chrono::hours(24) * dias;
  int borrados = 0;
  // The first is the newest: it stays whatever its date says.
  for (size_t i = 1; i < archivos.size(); ++i) {
    std::error_code ec;
    const auto fecha = fs::last_write_time(archivos[i], ec);
    // An archive whose date cannot be read is kept, and so is one exactly at the limit.
    if (ec || fecha >= limite) continue;
    if (fs::remove(archivos[i], ec))
      ++borrados;
    else
      LogError("DeleteOldBackups: no se pudo borrar " + archivos[i] + ": " + ec.message());
  }
  return borrados;
}

int CopiarBackups(const std::vector<std::string>& archivos, const std::string& destino, int maximo) {
  int copiados = 0;
  // The bound counts archives tried, not copied: with a maximum of 4 and one failure, 3 are copied
  // and the fifth is not tried. Zero or less copies nothing.
  for (size_t i = 0; i < archivos.size() && static_cast<int>(i) < maximo; ++i) {
    const std::string copia = ConBarra(destino) + fs::path(archivos[i]).filename().string();
    try {
      if (CopiarArchivo(archivos[i], copia))
        ++copiados;
      else
        LogError("CopiarBackups: no se pudo copiar " + archivos[i] + " a " + copia);
    } catch (const std::exception& e) {
      LogErrorRutina("CopiarBackups", e.what());
    }
  }
  return copiados;
}

std::vector<std::string> ObtenerUnidadesUSB() {
  std::vector<std::string> raices;
  {
    // The list is copied under the lock so that the folder checks below run without holding it.
    std::lock_guard<std::mutex> l(gMutexUnidades);
    raices = gRaicesUnidades;
  }
  std::vector<std::string> unidades;
  if (!raices.empty()) {
    for (const std::string& r : raices) {
      std::error_code ec;
      if (fs::is_directory(r, ec))
        unidades.push_back(fs::path(r).filename().string() + "=" + ConBarra(r));
    }
    // Roots that were set replace the mounted volumes altogether, even when none of them exists.
    return unidades;
  }
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || v.isReadOnly()) continue;
    const std::string raiz = v.rootPath().toStdString();
    // A match at position 0 means the path starts with that folder; other mounts, such as the
    // system disk, are passed over.
    if (raiz.rfind("/media/", 0) != 0 && raiz.rfind("/run/media/", 0) != 0) continue;
    std::string nombre = v.displayName().toStdString();
    if (nombre.empty()) nombre = fs::path(raiz).filename().string();
    unidades.push_back(nombre + "=" + ConBarra(raiz));
  }
  return unidades;
}

std::string PrimeraUnidadUSB() {
  const std::vector<std::string> unidades = ObtenerUnidadesUSB();
  if (unidades.empty()) return "";
  // For "USB=/media/USB/" the part after the sign is "/media/USB/".
  const size_t igual = unidades.front().find('=');
  return igual == std::string::npos ? std::string() : unidades.front().substr(igual + 1);
}

void EstablecerUnidadesUSB(std::vector<std::string> raices) {
  std::lock_guard<std::mutex> l(gMutexUnidades);
  gRaicesUnidades = std::move(raices);
}
