/*
 * Gathers a scale's answer from a serial port or a socket, and gives the product list its way of
 * reporting an upload. Both collectors run the same loop and differ in how one receive is made.
 * The list's output forwards to optional callbacks, testing each before the call because an empty
 * std::function throws.
 */
#include "devices/uSalidaSubida.h"

#include <chrono>

#include "core/globales.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uSocketBalanza.h"
#include "platform/PuertoSerie.h"

namespace {

using Reloj = std::chrono::steady_clock;

// Collects receive after receive until one brings nothing or a limit is hit.
template <class Recibir>
void Recolectar(std::string& respuesta, Recibir recibir) {
  respuesta.clear();
  const auto fin = Reloj::now() + std::chrono::milliseconds(TiemposKretz.LimiteColectorMs);
  // The clock is read between receives, so the last one can overrun the limit by its own wait.
  // With a 1000 ms wait, an answer that comes whole after 200 ms is returned at about 1200 ms,
  // once the next receive stays empty.
  while (respuesta.size() < TiemposKretz.LimiteColectorBytes && Reloj::now() < fin) {
    const std::string parte = recibir(TiemposKretz.LimiteColectorBytes - respuesta.size());
    if (parte.empty()) return;
    respuesta += parte;
  }
  LogTiempo("Respuesta de balanza cortada: el equipo no deja de enviar");
}

}  // namespace

void EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto, int esperaMs) {
  const int espera = esperaMs < 0 ? TiemposKretz.LecturaMs : esperaMs;
  Recolectar(respuesta, [&](size_t cabe) {
    std::string r = puerto.LeerDisponible(cabe, espera);
    // A port error counts as silence and ends the collection, keeping what came before it.
    return puerto.UltimoError() == TPuertoSerie::kSinError ? r : std::string();
  });
}

void EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket, int esperaMs) {
  const int espera = esperaMs < 0 ? TiemposKretz.LecturaMs : esperaMs;
  Recolectar(respuesta, [&](size_t cabe) {
    std::string r = socket.RecibirDisponible(espera);
    // Bytes beyond the limit are dropped, not kept for the next answer.
    if (r.size() > cabe) r.resize(cabe);
    return r;
  });
}


void TSalidaLista::IniciarProgreso(int registros) {
  posicion_ = 0;
  maximo_ = registros;
  if (d_.Progreso) d_.Progreso(0, maximo_);
}

void TSalidaLista::AvanzarProgreso() {
  if (posicion_ < maximo_) ++posicion_;
  if (d_.Progreso) d_.Progreso(posicion_, maximo_);
  if (d_.ProcesarEventos) d_.ProcesarEventos();
}

void TSalidaLista::Informar(const std::string& caption, const std::string& texto, int tipo) {
  if (d_.Mensaje)
    d_.Mensaje(caption, texto, tipo, kSubidaBotonOK);
  else
    LogTiempo(caption + ": " + texto);
}

bool TSalidaLista::Preguntar(const std::string& texto) {
  if (d_.Preguntar) return d_.Preguntar(texto);
  LogTiempo("Pregunta sin pantalla (No): " + texto);
  return false;
}

// The :: picks the free collector; without it this method would call itself.
void TSalidaLista::EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) {
  ::EsperarRespuestaTCP(respuesta, socket);
}

void TSalidaLista::EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) {
  ::EsperarRespuestaSerial(respuesta, puerto);
}
