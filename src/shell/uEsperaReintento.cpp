/*
 * Keeps a button disabled between attempts; the flag esperando_ makes a repeated Iniciar or
 * Terminar do nothing.
 */
#include "shell/uEsperaReintento.h"

#include <QTimer>

#include <string>

#include "shell/uCajasMensaje.h"

TEsperaReintento::TEsperaReintento(QWidget* boton, QObject* owner) : QObject(owner), boton_(boton) {
  Temporizador = [this](int32_t ms, std::function<void()> fin) { QTimer::singleShot(ms, this, std::move(fin)); };
}

void TEsperaReintento::Iniciar() {
  if (esperando_) return;
  esperando_ = true;
  if (boton_) boton_->setEnabled(false);
  // Copied because Terminar may run before the box is built and double IntervaloMs, and the text
  // must name this wait.
  const int32_t ms = IntervaloMs;
  Temporizador(ms, [this] { Terminar(); });
  CajaSistema(
      "Información",
      "Por favor, espere " + std::to_string(ms / 1000) + " segundos antes de intentar iniciar sesión nuevamente.",
      TIconoCaja::Informacion);
}

void TEsperaReintento::Terminar() {
  if (!esperando_) return;
  esperando_ = false;
  IntervaloMs *= 2;
  if (boton_) boton_->setEnabled(true);
}
