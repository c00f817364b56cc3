#pragma once
// The diagnostics checks of a point of sale, one after another on a worker
// thread: internet (the world-time service), the cloud login, the tax
// authority's login, and the issue of a real test invoice of 1.00 on the
// main window's sale screen. Each result reaches the dialog on the main
// thread as its check ends; the dialog may be gone by then, so every update
// goes through a guard the dialog owns (an expired guard drops it).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/TThread.h"

// The result rows in order.
enum TFilaDiagnostico : int { fdInternet = 0, fdKestrova = 1, fdAFIP = 2, fdFactura = 3, fdNotaDeCredito = 4 };

inline constexpr const char* kPreguntaFacturaDePrueba = "Se emitirá un comprobante real de 1,00. ¿Desea continuar?";

// What the thread reports to its dialog, each call on the main thread.
struct TDestinoDiagnostico {
  // Alive while the dialog is: an expired guard drops every call below.
  std::weak_ptr<void> Guardia;
  // A row's result.
  std::function<void(TFilaDiagnostico fila, bool ok)> Resultado;
  // Asked before the test invoice; false leaves that row as it is.
  std::function<bool()> ConfirmarFactura;
  // The run is over ("Probar" enabled again).
  std::function<void()> Terminado;
};

class TDiagnosticoThread : public TThread {
 public:
  explicit TDiagnosticoThread(TDestinoDiagnostico destino);

  // One result per check, false until it succeeds. No check sets the
  // credit-note result: its row is never written.
  std::array<bool, 5> Resultados{};

  // The checks themselves (each answers false on any error, logged).
  static bool ProbarInternet();
  static bool ProbarKestrova();
  static bool ProbarAFIP();
  // On the main thread: the stock setting off around the test sale, put
  // back whatever happens.
  static bool ProbarFactura();

 protected:
  void Execute() override;

 private:
  // Runs `llamada` on the main thread when the dialog still exists.
  void EnDialogo(const std::function<void()>& llamada);
  TDestinoDiagnostico destino_;
};
