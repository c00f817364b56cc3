#pragma once
// The image proxy of the local apps ("/imagenes?url=<address>"): an image of
// the internet is downloaded once into the company's picture cache (the
// folder and file names of ArchivoImagenCache, shared with the logo loader)
// and served from there to the devices of the shop.
//
// Only http and https addresses are fetched, at most three redirects are
// followed (each to http or https), and only an answer of 2xx whose first
// bytes are a PNG, JPEG, GIF or WebP picture of at most 5 MiB is kept. It is
// written under a temporary name of its own download and renamed, so a
// failed or cut download leaves no file and the next request tries again; a
// cache that cannot be written means no picture, never an error. Requests for one address
// wait for each other: the picture is downloaded once however many devices
// ask at the same moment. A refusal (400 or 403) of an address of the public
// image proxy of the setting HostProxyImagenes ("<host>/gadgets/proxy?")
// fetches the address after its first "&url=" instead.
#include <cstdint>
#include <string>

class TTCPHttpThrd;

inline constexpr int64_t kTamanoMaximoImagen = 5 * 1024 * 1024;
inline constexpr int kMaximoRedirecciones = 3;

// True when the bytes begin as a PNG, JPEG, GIF or WebP picture.
bool EsImagen(const std::string& bytes);

// The cached file of the address, downloading it first when it is missing;
// "" when there is none after the attempt.
std::string ObtenerImagenCache(const std::string& url);

// The "imagenes" route: the picture's bytes as the byte answer with its
// single content-type line, or an empty answer.
std::string EndpointImagenes(TTCPHttpThrd& hilo, const std::string& uri);

// The proxied form of an image address for a client that reached this
// computer at `direccionLocal`.
std::string URLImagenProxy(const std::string& direccionLocal, const std::string& url);
