#include "services/uArchivosThread.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "platform/ClienteHttp.h"
#include "platform/TextoAscii.h"
#include "platform/Exception.h"
#include "platform/TkbmMemTable.h"

namespace fs = std::filesystem;

namespace {

std::string Hex(const unsigned char* bytes, unsigned int largo) {
  static const char digitos[] = "0123456789abcdef";
  std::string r;
  r.reserve(largo * 2);
  for (unsigned int i = 0; i < largo; ++i) {
    r += digitos[bytes[i] >> 4];
    r += digitos[bytes[i] & 15];
  }
  return r;
}

std::string Resumen(const std::string& contenido, const EVP_MD* algoritmo) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int largo = 0;
  if (EVP_Digest(contenido.data(), contenido.size(), md, &largo, algoritmo, nullptr) != 1) return "";
  return Hex(md, largo);
}

bool EsRedireccion(int32_t estado) {
  return estado == 301 || estado == 302 || estado == 303 || estado == 307 || estado == 308;
}

// Writes the bytes whole to a fresh temporary file beside `destino` and
// renames it onto `destino`; the temporary file never survives a failure.
bool GuardarEnLugar(const std::string& contenido, const std::string& destino) {
  std::string plantilla = destino + ".descarga-XXXXXX";
  std::vector<char> ruta(plantilla.begin(), plantilla.end());
  ruta.push_back('\0');
  const int fd = mkstemp(ruta.data());
  if (fd < 0) return false;
  const std::string temporal(ruta.data());
  bool ok = true;
  size_t escrito = 0;
  while (ok && escrito < contenido.size()) {
    const ssize_t n = write(fd, contenido.data() + escrito, contenido.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else escrito += static_cast<size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temporal.c_str(), destino.c_str()) != 0) ok = false;
  if (!ok) unlink(temporal.c_str());
  return ok;
}

}  // namespace

std::string CarpetaCacheArchivos() {
  // The company loader replaces the domain under this lock while workers
  // build their paths.
  std::string dominio;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    dominio = LocalPOS.sDominio;
  }
  if (dominio.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw Exception("Dominio invalido para la carpeta de imagenes");
  return ObtenerDirectorioApp() + "cache_" + dominio + "/";
}

bool EsNombreArchivoSeguro(const std::string& nombre) {
  return !nombre.empty() && nombre != "." && nombre.find("..") == std::string::npos &&
         nombre.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool EsDireccionHttp(const std::string& url) {
  const std::string inicio = AMinusculas(url.substr(0, 8));
  return inicio.rfind("http://", 0) == 0 || inicio.rfind("https://", 0) == 0;
}

bool CoincideHash(const std::string& contenido, const std::string& hash) {
  const std::string esperado = AMinusculas(RecortarBlancos(hash));
  if (!std::all_of(esperado.begin(), esperado.end(), [](unsigned char c) { return std::isxdigit(c) != 0; }))
    return false;
  if (esperado.size() == 64) return Resumen(contenido, EVP_sha256()) == esperado;
  if (esperado.size() == 32) return Resumen(contenido, EVP_md5()) == esperado;
  return false;
}

bool DescargarAArchivo(const std::string& url, const std::string& destino, const TOpcionesDescarga& opciones) {
  try {
    TClienteHttp cliente;
    cliente.TiempoConexion = opciones.TiempoConexion;
    cliente.TiempoLecturaEscritura = opciones.TiempoTotal;
    // The company's files (pictures, videos of the customer display) are
    // larger than any answer.
    cliente.TamanoMaximoCuerpo = int64_t{256} << 20;
    if (!opciones.AgenteDeUsuario.empty()) cliente.EstablecerCabecera("User-Agent", opciones.AgenteDeUsuario);

    std::string direccion = url;
    // A few hops at most: a loop of redirections ends as a failure.
    for (int salto = 0;; ++salto) {
      if (!EsDireccionHttp(direccion)) return false;
      cliente.Get(direccion);
      if (!opciones.SeguirRedirecciones || !EsRedireccion(cliente.Estado())) break;
      const std::string destinoRedir = cliente.CabeceraRespuesta("Location");
      if (destinoRedir.empty() || salto >= 5) return false;
      const QUrl base(QString::fromStdString(direccion));
      direccion = base.resolved(QUrl(QString::fromStdString(destinoRedir))).toString(QUrl::FullyEncoded).toStdString();
    }
    if (cliente.Estado() != 200) {
      LogDebug("Descarga de archivo fallida: " + url + " respondió " + std::to_string(cliente.Estado()));
      return false;
    }
    if (!opciones.Hash.empty() && !CoincideHash(cliente.Cuerpo(), opciones.Hash)) {
      LogDebug("Descarga de archivo descartada: el hash no coincide");
      return false;
    }
    if (!GuardarEnLugar(cliente.Cuerpo(), destino)) {
      LogDebug("Descarga de archivo: no se pudo guardar " + destino);
      return false;
    }
    return true;
  } catch (...) {
    // A transport failure (refused, timed out, cut mid-way) stores nothing.
    LogDebug("Descarga de archivo fallida: " + url + ": " + MensajeDe(std::current_exception()));
    return false;
  }
}

std::vector<std::string> ArchivosFaltantes() {
  std::vector<std::string> faltan;
  if (!ExisteTabla("Archivos")) return faltan;
  const std::string carpeta = CarpetaCacheArchivos();
  TkbmMemTable archivos;
  CargarQueryDesdeFS("Select sNombre From Archivos where DeletedOn IS NULL", archivos);
  if (!archivos.Active() || !archivos.FindField("sNombre")) return faltan;
  std::error_code ec;
  for (archivos.First(); !archivos.Eof(); archivos.Next()) {
    const std::string nombre = archivos.FieldByName("sNombre").AsString();
    if (!EsNombreArchivoSeguro(nombre) || !fs::is_regular_file(carpeta + nombre, ec)) faltan.push_back(nombre);
  }
  return faltan;
}

// ---------------------------------------------------------------- thread

TArchivosThread::TArchivosThread() : TThread(true, kTamanoPila) { FreeOnTerminate = true; }

TArchivosThread::~TArchivosThread() { TerminarYEsperar(); }

bool TArchivosThread::DescargarArchivo(const std::string& carpeta, const std::string& nombre, const std::string& url,
                                       const std::string& hash) {
  // Names and addresses come from the cloud: a name must not leave the cache
  // folder and only web addresses are fetched (never file: or others).
  if (!EsNombreArchivoSeguro(nombre) || !EsDireccionHttp(url)) {
    LogDebug("Archivo omitido: nombre o dirección no válidos (" + nombre + ")");
    return false;
  }
  const std::string destino = carpeta + nombre;
  std::error_code ec;
  // A folder of that name does not count as the file; the rename onto it
  // then fails and nothing is stored.
  if (fs::exists(destino, ec) && !fs::is_directory(destino, ec)) return false;
  TOpcionesDescarga opciones;
  opciones.Hash = RecortarBlancos(hash);
  return DescargarAArchivo(url, destino, opciones);
}

void TArchivosThread::Execute() {
  try {
    const std::string carpeta = CarpetaCacheArchivos();
    if (!ExisteTabla("Archivos")) return;
    // On a worker thread the load runs on a private connection of its own.
    TkbmMemTable archivos;
    CargarQueryDesdeFS("Select * From Archivos where DeletedOn IS NULL", archivos);
    if (!archivos.Active() || !archivos.FindField("sNombre") || !archivos.FindField("sUrl")) return;
    const bool conHash = archivos.FindField("sHash") != nullptr;
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    for (archivos.First(); !archivos.Eof() && !Terminated(); archivos.Next()) {
      try {
        DescargarArchivo(carpeta, archivos.FieldByName("sNombre").AsString(), archivos.FieldByName("sUrl").AsString(),
                         conHash ? archivos.FieldByName("sHash").AsString() : std::string());
      } catch (...) {
        // One row's failure never stops the next.
        LogDebug("Exception TArchivosThread.Execute: " + MensajeDe(std::current_exception()));
      }
    }
  } catch (...) {
    // The files stay missing until the next run.
    LogDebug("Exception TArchivosThread.Execute: " + MensajeDe(std::current_exception()));
  }
}
