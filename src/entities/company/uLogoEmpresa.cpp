#include "entities/company/uLogoEmpresa.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/uEnlacesEntidades.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"

namespace fs = std::filesystem;

uint32_t HashELF(const std::string& texto) {
  uint32_t h = 0;
  for (unsigned char c : texto) {
    h = (h << 4) + c;
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) {
      h ^= g >> 24;
      h ^= g;
    }
  }
  return h == 0 ? 4294967295u : h;
}

std::string ArchivoImagenCache(const std::string& url) {
  const std::string& dominio = LocalPOS.sDominio;
  if (dominio.empty() || dominio == "." || dominio == ".." ||
      dominio.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    throw Exception("Dominio invalido para la carpeta de imagenes");
  return ObtenerDirectorioApp() + "cache_" + dominio + "/" + std::to_string(HashELF(url)) + ".png";
}

std::string ArchivoLogoEmpresa() { return ArchivoImagenCache(LocalPOS.sLogoWeb); }

namespace {

// One GET into the file: true when the answer was 2xx and the file is in
// place; `estado` gets the status (0 on a transport failure).
bool Bajar(const std::string& url, const std::string& archivo, int32_t& estado) {
  TClienteHttp cliente;
  cliente.EstablecerCabecera("User-Agent", LocalPOS.AgenteDeUsuario);
  estado = 0;
  try {
    cliente.Get(url);
  } catch (const EClienteHttp&) {
    LogExcepcion("DescargarLogoEmpresa/Bajar");
    return false;
  }
  estado = cliente.Estado();
  if (estado < 200 || estado > 299) return false;
  // Written whole under another name first: a cut download never becomes
  // the cached logo.
  const std::string temporal = archivo + ".tmp";
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    f.write(cliente.Cuerpo().data(), static_cast<std::streamsize>(cliente.Cuerpo().size()));
    if (!f) return false;
  }
  fs::rename(temporal, archivo);
  return true;
}

}  // namespace

void DescargarLogoEmpresa() {
  try {
    const std::string url = LocalPOS.sLogoWeb;
    if (url.empty()) return;
    const std::string archivo = ArchivoLogoEmpresa();
    fs::create_directories(fs::path(archivo).parent_path());
    const auto cargar = EnlacesEntidades.CargarLogoEmpresa;
    // A setting: read under the settings lock, as a load may be writing it
    // (this runs on the synchronisation thread too).
    std::string proxy;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      proxy = LocalPOS.HostProxyImagenes;
    }
    if (!fs::exists(archivo)) {
      int32_t estado = 0;
      if (!Bajar(url, archivo, estado) && (estado == 403 || estado == 400) && !proxy.empty() &&
          url.find(proxy + "/gadgets/proxy?") != std::string::npos) {
        const size_t p = url.find("&url=");
        if (p != std::string::npos) Bajar(url.substr(p + 5), archivo, estado);
      }
    }
    if (fs::exists(archivo) && cargar) cargar(archivo);
  } catch (const std::exception&) {
    // Without a logo the documents print without it.
    LogExcepcion("DescargarLogoEmpresa");
  }
}
