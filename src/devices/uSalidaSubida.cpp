#include "devices/uSalidaSubida.h"

#include "core/globales.h"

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

void TSalidaLista::EsperarRespuestaTCP(std::string& respuesta, TSocketBalanza& socket) {
  ::EsperarRespuestaTCP(respuesta, socket);
}

void TSalidaLista::EsperarRespuestaSerial(std::string& respuesta, TPuertoSerie& puerto) {
  ::EsperarRespuestaSerial(respuesta, puerto);
}
