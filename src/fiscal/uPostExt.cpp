/*
 * Carries a request to a printer with a client built for that single call. The lock of the address
 * is held from logging to the returned text, and standard exceptions end here instead of reaching
 * the driver. The locks live in a map whose entries are not removed, so the references handed out
 * stay valid.
 */
#include "fiscal/uPostExt.h"

#include <map>
#include <memory>

#include "core/globales.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/ClienteHttp.h"

TOpcionesPostExt::TOpcionesPostExt()
    : TiempoConexion(TiemposFiscales.ConexionHttp), TiempoLectura(TiemposFiscales.LecturaHttp) {}

std::recursive_mutex& BloqueoImpresoraHttp(const std::string& direccion) {
  static std::mutex guarda;
  static std::map<std::string, std::unique_ptr<std::recursive_mutex>> bloqueos;
  // Covers just the map lookup and is released on return, so a slow printer does not delay
  // requests to other addresses.
  std::lock_guard<std::mutex> l(guarda);
  auto& b = bloqueos[direccion];
  if (!b) b = std::make_unique<std::recursive_mutex>();
  return *b;
}

std::string PostExt(const std::string& direccion, const std::string& cuerpo, const TOpcionesPostExt& opciones) {
  std::lock_guard<std::recursive_mutex> l(BloqueoImpresoraHttp(direccion));
  const std::string url = "http://" + direccion + opciones.Ruta;
  if (opciones.Registrar) LogTiempo(cuerpo);
  try {
    TClienteHttp cliente;
    cliente.TiempoConexion = opciones.TiempoConexion;
    cliente.TiempoLecturaEscritura = opciones.TiempoLectura;
    cliente.TamanoMaximoCuerpo = 1 << 20;  // a printer's answer is a few hundred bytes
    for (const auto& [nombre, valor] : opciones.Cabeceras) cliente.EstablecerCabecera(nombre, valor);
    cliente.Post(url, cuerpo);
    if (cliente.Estado() < 200 || cliente.Estado() >= 300) {
      if (opciones.Registrar) LogDebug("PostExt " + url + ": estado HTTP " + std::to_string(cliente.Estado()));
      return "{}";
    }
    return cliente.Cuerpo().empty() ? "{}" : cliente.Cuerpo();
  } catch (const std::exception& e) {
    if (opciones.Registrar) LogDebug("PostExt " + url + ": " + e.what());
    return "{}";
  }
}
