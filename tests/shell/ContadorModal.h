#pragma once
// Counts the modal dialogs of type T that come up while it lives, each
// handed once to `paso` (which answers or closes it).
#include <QApplication>
#include <QTimer>
#include <functional>

template <typename T>
class Contador {
 public:
  explicit Contador(std::function<void(T&)> paso) : paso_(std::move(paso)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible() || d->property("contado").toBool()) return;
      d->setProperty("contado", true);
      ++Veces;
      paso_(*d);
    });
    timer_.start(5);
  }
  int Veces = 0;

 private:
  std::function<void(T&)> paso_;
  QTimer timer_;
};
