#pragma once
// The deferred promotions pass of product entry (tmrPromociones): product
// entry stops the timer when it starts adding a product and starts it again
// once the line exists, so several quick additions cause one pass, 500 ms
// after the last. When the timer fires it stops itself and queues the pass
// on the main thread (EnlacesPromociones.EncolarEnHiloPrincipal).
//
// The timer is injectable: the program uses a QTimer, tests a timer they
// fire themselves.
#include <functional>
#include <memory>

// A single-shot timer: Iniciar (re)starts it for the given milliseconds,
// Detener stops it; when it runs out it calls the handler given to the
// owner.
class ITemporizador {
 public:
  virtual ~ITemporizador() = default;
  virtual void Iniciar(int milisegundos) = 0;
  virtual void Detener() = 0;
  virtual bool Activo() const = 0;
  std::function<void()> AlVencer;
};

// The QTimer of the program (main thread).
std::unique_ptr<ITemporizador> CrearTemporizadorQt();

class TTemporizadorPromociones {
 public:
  static constexpr int kIntervalo = 500;

  // `pasada` runs the pass (AplicarPromociones); `temporizador` empty: a
  // QTimer.
  explicit TTemporizadorPromociones(std::function<void()> pasada,
                                    std::unique_ptr<ITemporizador> temporizador = nullptr);

  // Product entry starts adding a product: the pending pass waits.
  void InicioAltaProducto();
  // The new line exists: the pass runs kIntervalo ms from now unless another
  // product comes first. Nothing while a pass is running (`aplicando`).
  void FinAltaProducto(bool aplicando = false);
  // tmrPromocionesTimer: stops the timer and queues the pass.
  void tmrPromocionesTimer();
  bool Pendiente() const { return temporizador_->Activo(); }

 private:
  std::function<void()> pasada_;
  std::unique_ptr<ITemporizador> temporizador_;
};
