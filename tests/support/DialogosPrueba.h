#pragma once
// Driving modal dialogs offscreen: a step runs as soon as the next modal
// window is up, with that window; a dialog still open after its steps is
// closed with result -1, so a key that did nothing shows as -1 instead of a
// test that never ends. A step that fails fatally or throws closes its
// dialog at once (support/CierreDialogos.h).
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "support/CierreDialogos.h"

// Runs `paso` on the next modal dialog, then closes it with -1 if the step
// left it open.
inline void AlAbrirseDialogo(std::function<void(QDialog&)> paso) {
  auto* intento = new QTimer(QCoreApplication::instance());
  intento->setInterval(5);
  QObject::connect(intento, &QTimer::timeout, [intento, paso] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    intento->stop();
    intento->deleteLater();
    QApplication::setActiveWindow(d);
    PasoEnDialogo(*d, [&] { paso(*d); });
    QPointer<QDialog> abierto(d);
    QTimer::singleShot(50, [abierto] {
      if (abierto && abierto->isVisible()) abierto->done(-1);
    });
  });
  intento->start();
}

// Runs `paso` once the modal window on top is a T (one of several dialogs
// that open in turn), leaving it open; closed with -1 and the test failed
// when it is still open a minute later.
template <typename T>
void AlAbrirseDialogoDe(std::function<void(T&)> paso) {
  auto* intento = new QTimer(QCoreApplication::instance());
  intento->setInterval(5);
  QObject::connect(intento, &QTimer::timeout, [intento, paso] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    intento->stop();
    intento->deleteLater();
    QApplication::setActiveWindow(d);
    PasoEnDialogo(*d, [&] { paso(*d); });
  });
  intento->start();
}

// Presses one key on the dialog (through the shortcut map, as a real key).
inline void Tecla(QDialog& d, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QWidget* destino = d.focusWidget() ? d.focusWidget() : &d;
  QTest::keyClick(destino, tecla, mod);
}
