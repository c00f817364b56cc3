#pragma once
// The company logo: its cache file under the application data folder, the
// download that fills it (run by the company loader, uDatosPOSEmpresa.h) and
// the hook that turns it into the logo bitmap of the screens.
#include <cstdint>
#include <functional>
#include <string>

// The 32-bit PJW/ELF hash of a text (h = h*16 + byte, the top four bits
// folded back in); 0 becomes 4294967295. Names the cached images.
uint32_t HashELF(const std::string& texto);

// The cache file of a picture address (the quick-access tiles, the scale
// database upload, the logo): the application data folder, "cache_" +
// sDominio + "/", the decimal HashELF of the address and ".png". Raises when
// sDominio is not a plain folder name (empty, ".", "..", or with a path
// separator), so a server value never points outside the folder.
std::string ArchivoImagenCache(const std::string& url);

// The cache file of the company logo: ArchivoImagenCache of sLogoWeb.
std::string ArchivoLogoEmpresa();

// Nothing when sLogoWeb is empty. Otherwise the cached file is used when it
// exists; else it is fetched (GET, User-Agent AgenteDeUsuario, stored only
// from a 2xx answer, written whole before it takes its name) and then
// handed to the loader (EnlacesEntidades.CargarLogoEmpresa). When the fetch is refused (400 or 403) and sLogoWeb
// is an address of the public image proxy of the setting HostProxyImagenes
// (that host + "/gadgets/proxy?...") holding "&url=", the address after the
// first "&url=" is fetched instead; an empty setting gives no fallback. Any
// error ends the routine silently.
void DescargarLogoEmpresa();
