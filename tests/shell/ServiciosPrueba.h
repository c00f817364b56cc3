#pragma once
// The main window without a database or a login, with its status services
// (the composition root creates them) and a clock the test moves: for the
// timers, notices, notifications, customer display and devices.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>

#include "core/uContextoPOS.h"
#include "platform/FechaHora.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainTimers.h"

class ServiciosPrueba : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    LocalPOS.lastuser = "admin@demo";
    CuentaActual = "demo";
    ahora_ = CodificarFechaHora(2026, 12, 18, 10, 30, 0);
    v_ = std::make_unique<TfrmMain>();
    v_->Reloj = [this] { return ahora_; };
    // Today's backup is made: the tick opens no backup unless a test says.
    if (auto* t = v_->findChild<TMainTimers*>()) t->UltimoBackup = [this] { return ahora_; };
  }
  void TearDown() override {
    v_.reset();
    ShellPrueba::TearDown();
  }

  // Moves the clock by whole seconds (or to a time).
  void Avanzar(double segundos) { ahora_ += segundos / 86400.0; }
  static TDateTime Segundos(double s) { return s / 86400.0; }

  // Pumps events until `hecho` or `ms` have passed; the final answer.
  static bool Esperar(const std::function<bool()>& hecho, int ms = 5000) {
    QElapsedTimer reloj;
    reloj.start();
    while (!hecho() && reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hecho();
  }

  template <typename T>
  T& Servicio() {
    T* s = v_->findChild<T*>();
    if (s == nullptr) throw std::runtime_error("servicio ausente");
    return *s;
  }

  TDateTime ahora_ = 0;
  std::unique_ptr<TfrmMain> v_;
};
