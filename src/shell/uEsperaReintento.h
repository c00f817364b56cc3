#pragma once
// The waiting time after a failed attempt at a login dialog: the button that
// tries again stays disabled for the current interval, the wait is announced
// in a system box ("Por favor, espere N segundos antes de intentar iniciar
// sesión nuevamente."), and when it has passed the button comes back and
// the interval doubles (2, 4, 8, ... seconds over the dialog's life; never
// reset while it lives).
//
// The clock is injectable: Temporizador starts one wait and calls back when
// it has passed (by default a single-shot QTimer owned by this object), so
// tests run the waits without sleeping.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class TEsperaReintento : public QObject {
  Q_OBJECT

 public:
  TEsperaReintento(QWidget* boton, QObject* owner);

  // The next wait, in milliseconds (2000 at creation).
  int32_t IntervaloMs = 2000;
  // Starts one wait of `ms` and calls `fin` on the main thread once it has
  // passed.
  std::function<void(int32_t ms, std::function<void()> fin)> Temporizador;

  // Disables the button, announces the current interval in whole seconds and
  // starts the wait (the box is shown after the wait has started, so the
  // time spent reading it counts).
  void Iniciar();
  // True from Iniciar until the wait has passed.
  bool Esperando() const { return esperando_; }
  // The end of the wait: enables the button and doubles the interval.
  void Terminar();

 private:
  QPointer<QWidget> boton_;
  bool esperando_ = false;
};
