#pragma once
// The one HTTP transport of the fiscal printers that take JSON commands:
// one POST of a request text to a path of the printer's address, the
// answer's body as text. Every failure (no route, refused, time-out, HTTP
// error status) and an empty body are answered "{}", so the drivers have a
// single "no answer" case. Path, headers and time-outs come from the caller.
//
// One printer runs one document at a time: every address has its own
// recursive lock, which PostExt holds for its request and which a caller may
// hold across a whole document so that another thread's commands cannot fall
// in between.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct TOpcionesPostExt {
  std::string Ruta = "/ext";
  std::vector<std::pair<std::string, std::string>> Cabeceras = {{"Content-Type", "application/json"}};
  int32_t TiempoConexion;  // milliseconds
  int32_t TiempoLectura;   // milliseconds, the whole exchange
  // Whether the request (which may hold the customer's name and document)
  // and the failures go to the logs.
  bool Registrar = true;
  // Connect and read time-outs from TiemposFiscales.
  TOpcionesPostExt();
};

// The lock of one printer address (the text as given, "host[:port]").
std::recursive_mutex& BloqueoImpresoraHttp(const std::string& direccion);

// POSTs `cuerpo` (UTF-8) to "http://" + direccion + opciones.Ruta and returns
// the body, or "{}" as said above. With opciones.Registrar the request goes
// to the log viewer channel and a failure to the debug log.
std::string PostExt(const std::string& direccion, const std::string& cuerpo,
                    const TOpcionesPostExt& opciones = TOpcionesPostExt());
