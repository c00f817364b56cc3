#include "restserver/uProxyImagenes.h"

#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "restserver/uhttp.h"

namespace fs = std::filesystem;

namespace {

bool EsHttp(const std::string& url) {
  const std::string m = AMinusculas(url.substr(0, 8));
  return m.rfind("http://", 0) == 0 || m.rfind("https://", 0) == 0;
}

// Addresses being downloaded now; a second request for one of them waits.
std::mutex mDescargas;
std::condition_variable cvDescargas;
std::set<std::string>& EnCurso() {
  static std::set<std::string> s;
  return s;
}

class TurnoDeDescarga {
 public:
  explicit TurnoDeDescarga(std::string url) : url_(std::move(url)) {
    std::unique_lock<std::mutex> l(mDescargas);
    cvDescargas.wait(l, [&] { return EnCurso().count(url_) == 0; });
    EnCurso().insert(url_);
  }
  ~TurnoDeDescarga() {
    {
      std::lock_guard<std::mutex> l(mDescargas);
      EnCurso().erase(url_);
    }
    cvDescargas.notify_all();
  }
  TurnoDeDescarga(const TurnoDeDescarga&) = delete;
  TurnoDeDescarga& operator=(const TurnoDeDescarga&) = delete;

 private:
  std::string url_;
};

// Writes the picture to a fresh file of its own in the cache folder, then
// renames it onto the cache file: a cut write never becomes the cached
// picture, and two addresses of the same file name never share the
// temporary one. False, with no temporary file left, on any failure.
bool Guardar(const std::string& bytes, const std::string& archivo) {
  std::string temporal = archivo + ".descarga-XXXXXX";
  const int fd = mkstemp(temporal.data());
  if (fd < 0) return false;
  fchmod(fd, 0644);  // a cache file like any other, not a private one
  bool ok = true;
  for (size_t escrito = 0; ok && escrito < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) escrito += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temporal, archivo, ec);
  if (ok && !ec) return true;
  fs::remove(temporal, ec);
  return false;
}

// Only a regular file is a cached picture (a folder of that name is none).
bool Existe(const std::string& archivo) {
  std::error_code ec;
  return fs::is_regular_file(archivo, ec);
}

// One download with its redirects: the status of the last answer (0 on a
// transport failure, which raises only when `lanzar`); the file is in place
// only when the answer was a picture.
int32_t Bajar(const std::string& inicial, const std::string& archivo, bool lanzar) {
  std::string url = inicial;
  TClienteHttp cliente;
  cliente.TamanoMaximoCuerpo = kTamanoMaximoImagen;
  cliente.EstablecerCabecera("User-Agent", LocalPOS.AgenteDeUsuario);
  for (int saltos = 0;; ++saltos) {
    if (!EsHttp(url)) return 0;
    try {
      cliente.Get(url);
    } catch (const EClienteHttp& e) {
      LogTiempo(std::string("Proxy de imagenes: descarga fallida: ") + e.what());
      if (lanzar) throw;
      return 0;
    }
    const int32_t estado = cliente.Estado();
    if (estado >= 300 && estado < 400) {
      const std::string destino = cliente.CabeceraRespuesta("Location");
      if (destino.empty() || saltos >= kMaximoRedirecciones) return estado;
      url = QUrl(QString::fromStdString(url)).resolved(QUrl(QString::fromStdString(destino))).toString().toStdString();
      continue;
    }
    if (estado < 200 || estado > 299 || !EsImagen(cliente.Cuerpo())) return estado == 200 ? 0 : estado;
    return Guardar(cliente.Cuerpo(), archivo) ? estado : 0;
  }
}

}  // namespace

bool EsImagen(const std::string& b) {
  auto empieza = [&](const std::string& m) { return b.compare(0, m.size(), m) == 0; };
  return empieza(std::string("\x89PNG\r\n\x1a\n", 8)) || empieza("\xFF\xD8\xFF") || empieza("GIF87a") ||
         empieza("GIF89a") || (b.size() >= 12 && empieza("RIFF") && b.compare(8, 4, "WEBP") == 0);
}

std::string ObtenerImagenCache(const std::string& url) {
  if (!EsHttp(url)) return "";
  const std::string archivo = ArchivoImagenCache(url);
  if (Existe(archivo)) return archivo;
  TurnoDeDescarga turno(url);
  // Another request may have fetched it while this one waited.
  if (Existe(archivo)) return archivo;
  // A cache folder that cannot be made is one more failed download: no picture.
  std::error_code ec;
  fs::create_directories(fs::path(archivo).parent_path(), ec);
  if (ec) return "";
  std::string proxy;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    proxy = LocalPOS.HostProxyImagenes;
  }
  const int32_t estado = Bajar(url, archivo, false);
  if (!Existe(archivo) && (estado == 403 || estado == 400) && !proxy.empty() &&
      url.find(proxy + "/gadgets/proxy?") != std::string::npos) {
    const size_t p = url.find("&url=");
    if (p != std::string::npos) Bajar(url.substr(p + 5), archivo, true);
  }
  return Existe(archivo) ? archivo : "";
}

std::string EndpointImagenes(TTCPHttpThrd& hilo, const std::string& uri) {
  static const std::string kMarca = "/imagenes?url=";
  const size_t p = uri.find(kMarca);
  if (p == std::string::npos) return "";
  const std::string url = uri.substr(p + kMarca.size());
  const std::string archivo = ObtenerImagenCache(url);
  if (archivo.empty()) return "";
  std::ifstream f(archivo, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return "";
  const bool jpeg = url.find(".png") == std::string::npos &&
                    (url.find(".jpg") != std::string::npos || url.find(".jpeg") != std::string::npos);
  auto& c = hilo.CabecerasRespuesta;
  c.erase(std::remove(c.begin(), c.end(), std::string("Content-type: application/json")), c.end());
  c.push_back(jpeg ? "Content-type: image/jpeg" : "Content-type: image/png");
  hilo.RespuestaBinaria = std::move(bytes);
  return "";
}

std::string URLImagenProxy(const std::string& direccionLocal, const std::string& url) {
  return "http://" + direccionLocal + ":8000/imagenes?url=" + url;
}
