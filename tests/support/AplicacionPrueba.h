#pragma once
// The Qt application object of a test that needs one (an event loop, timers,
// a main thread that takes the calls a worker hands over): App is
// QCoreApplication, QGuiApplication or QApplication, made with the command
// line "prueba" and gone with the object. Only one may exist at a time.
#include <QCoreApplication>

// The command line the application object keeps a reference to; a base
// class, so it is made before the application and outlives it.
struct LineaDeComandosPrueba {
  int argc = 1;
  char nombre[8] = "prueba";
  char* argv[2] = {nombre, nullptr};
};

template <typename App = QCoreApplication>
class AplicacionPrueba : private LineaDeComandosPrueba, public App {
 public:
  AplicacionPrueba() : LineaDeComandosPrueba(), App(argc, argv) {}
};
