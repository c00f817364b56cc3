#include "services/uFaviconThread.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <mutex>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/ClienteHttp.h"
#include "platform/TextoAscii.h"
#include "services/uArchivosThread.h"

namespace fs = std::filesystem;

namespace {

// The host of an address; an address written without its scheme
// ("www.sitio.com/app") is read as http.
std::string HostDe(const std::string& url) {
  QUrl u(QString::fromStdString(url));
  if (u.host().isEmpty()) u = QUrl(QString::fromStdString("http://" + url));
  return u.host(QUrl::FullyEncoded).toStdString();
}

}  // namespace

std::string ObtenerDominio(const std::string& texto) {
  std::string r = texto;
  for (const char* esquema : {"https://", "http://"}) {
    const size_t p = r.find(esquema);
    if (p == std::string::npos) continue;
    const size_t barra = r.find('/', p + std::string(esquema).size());
    if (barra != std::string::npos) r.resize(barra);
    break;
  }
  const size_t www = AMinusculas(r).find("www.");
  if (www != std::string::npos) r.erase(www, 4);
  return r;
}

TFaviconThread::TFaviconThread() : TThread(true, kTamanoPila) { FreeOnTerminate = true; }

TFaviconThread::~TFaviconThread() { TerminarYEsperar(); }

void TFaviconThread::Execute() {
  try {
    const std::string dominio = ObtenerDominio(HostDe(URL));
    if (dominio.empty()) return;
    // A reload of the settings may replace the address meanwhile.
    std::string servicio;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      servicio = LocalPOS.URLServicioFavicon;
    }
    while (!servicio.empty() && servicio.back() == '/') servicio.pop_back();
    const std::string direccion = servicio + "/s2/favicons?domain=" + TClienteHttp::CodificarURL(dominio);

    const std::string carpeta = CarpetaCacheArchivos();
    ArchivoIcono = carpeta + std::to_string(HashELF(direccion)) + ".ico";
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    if (fs::exists(ArchivoIcono, ec)) {
      AsignarIcono();
      return;
    }
    // Stored only from a whole answer 200, so an error page or a cut
    // download never becomes the cached icon of the site.
    TOpcionesDescarga opciones;
    opciones.AgenteDeUsuario = LocalPOS.AgenteDeUsuario.Get();
    opciones.SeguirRedirecciones = true;
    if (DescargarAArchivo(direccion, ArchivoIcono, opciones) || fs::exists(ArchivoIcono, ec)) AsignarIcono();
  } catch (...) {
    // The button simply stays without its picture.
    LogDebug("Exception TFaviconThread.Execute: " + MensajeDe(std::current_exception()));
  }
}

void TFaviconThread::AsignarIcono() {
  if (!Boton) return;
  Queue([boton = Boton, archivo = ArchivoIcono] {
    try {
      boton(archivo);
    } catch (...) {
      // A file that is not a picture leaves the button as it was.
      LogDebug("Exception TFaviconThread.AsignarIcono: " + MensajeDe(std::current_exception()));
    }
  });
}
