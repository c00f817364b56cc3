/*
 * Collapses a burst of product additions into one promotions pass: the start of an addition
 * cancels the countdown, its end restarts it, and expiry queues the pass on the main thread or,
 * with no queue installed, runs it directly.
 */
#include "promotions/uTemporizadorPromociones.h"

#include <QTimer>

#include "promotions/uEnlacesPromociones.h"

namespace {
class TTemporizadorQt : public ITemporizador {
 public:
  TTemporizadorQt() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this]() {
      if (AlVencer) AlVencer();
    });
  }
  void Iniciar(int ms) override { timer_.start(ms); }
  void Detener() override { timer_.stop(); }
  bool Activo() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};
}  // namespace

std::unique_ptr<ITemporizador> CrearTemporizadorQt() { return std::make_unique<TTemporizadorQt>(); }

TTemporizadorPromociones::TTemporizadorPromociones(std::function<void()> pasada,
                                                   std::unique_ptr<ITemporizador> temporizador)
    : pasada_(std::move(pasada)), temporizador_(temporizador ? std::move(temporizador) : CrearTemporizadorQt()) {
  // The handler captures this, so the object has to stay at its address while the timer can fire.
  temporizador_->AlVencer = [this]() { tmrPromocionesTimer(); };
}

void TTemporizadorPromociones::InicioAltaProducto() { temporizador_->Detener(); }

void TTemporizadorPromociones::FinAltaProducto(bool aplicando) {
  if (aplicando) return;
  temporizador_->Iniciar(kIntervalo);
}

void TTemporizadorPromociones::tmrPromocionesTimer() {
  // Matters when the method is called directly: a countdown still running would bring a second
  // pass.
  temporizador_->Detener();
  if (!pasada_) return;
  if (EnlacesPromociones.EncolarEnHiloPrincipal)
    EnlacesPromociones.EncolarEnHiloPrincipal(pasada_);
  else
    pasada_();
}
