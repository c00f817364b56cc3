#pragma once
// Counts the modal dialogs of type T that come up while it lives, each
// handed once to `paso` (which answers or closes it; a dialog the step
// fails in, or leaves open a minute, is closed).
#include <QApplication>
#include <QTimer>
#include <functional>

#include "support/CierreDialogos.h"

template <typename T>
class Contador {
 public:
  explicit Contador(std::function<void(T&)> paso) : paso_(std::move(paso)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible() || d->property("contado").toBool()) return;
      d->setProperty("contado", true);
      ++Veces;
      PasoEnDialogo(*d, [&] { paso_(*d); });
    });
    timer_.start(5);
  }
  int Veces = 0;

 private:
  std::function<void(T&)> paso_;
  QTimer timer_;
};
