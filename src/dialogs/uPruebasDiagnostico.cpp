/*
 * Runs four checks in a fixed order on a worker thread and hands their outcomes to a dialog.
 * Execute runs the three network checks on the worker itself and sends just their results through
 * EnDialogo, while the question and the test sale run whole inside EnDialogo, on the main thread.
 * Results are also kept in Resultados, so they stand even when the dialog's guard has expired.
 */
#include "dialogs/uPruebasDiagnostico.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uClienteApi.h"
#include "dialogs/uEnlacesSistema.h"
#include "einvoice/uAFIP.h"
#include "platform/ClienteHttp.h"

namespace {

// Removes every trailing slash, so "a//" gives "a" and the path added by the caller starts with
// exactly one.
std::string SinBarraFinal(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

TDiagnosticoThread::TDiagnosticoThread(TDestinoDiagnostico destino)
    : TThread(true, 4 * 1024 * 1024), destino_(std::move(destino)) {}

bool TDiagnosticoThread::ProbarInternet() {
  try {
    TClienteHttp http;
    http.TiempoConexion = 10000;
    http.TiempoLecturaEscritura = 20000;
    http.Get(SinBarraFinal(LocalPOS.URLHoraInternet) + "/api/timezone/Etc/utc");
    if (http.Estado() >= 200 && http.Estado() < 300) return true;
    LogError("Diagnostico/Internet: respuesta " + std::to_string(http.Estado()));
  } catch (const std::exception& e) {
    LogError(std::string("Diagnostico/Internet: ") + e.what());
  }
  return false;
}

bool TDiagnosticoThread::ProbarKestrova() {
  try {
    // The token alone decides the result; the error text is used just for the log.
    std::string token, error;
    ObtenerToken(token, LocalPOS.lastuser, LocalPOS.lastpass, error);
    if (!token.empty()) return true;
    LogError("Diagnostico/Kestrova: " + error);
  } catch (const std::exception& e) {
    LogError(std::string("Diagnostico/Kestrova: ") + e.what());
  }
  return false;
}

bool TDiagnosticoThread::ProbarAFIP() {
  try {
    if (LoginAfipWSFE()) return true;
    LogError("Diagnostico/AFIP: sin ticket de acceso");
  } catch (const std::exception& e) {
    LogError(std::string("Diagnostico/AFIP: ") + e.what());
  }
  return false;
}

bool TDiagnosticoThread::ProbarFactura() {
  // The setting comes back however the sale ends.
  struct Stock {
    // Initialised before the constructor body runs, so it holds the user's setting and not the
    // false written there.
    const bool previo = LocalPOS.NoPermitirVentasSinStock;
    Stock() { LocalPOS.NoPermitirVentasSinStock = false; }
    ~Stock() { LocalPOS.NoPermitirVentasSinStock = previo; }
  } stock;
  bool ok = false;
  try {
    // With no sale handler set the answer is false and nothing is logged.
    ok = EnlacesSistema.VentaDePrueba && EnlacesSistema.VentaDePrueba();
  } catch (const std::exception& e) {
    LogError(std::string("Diagnostico/Factura: ") + e.what());
  } catch (...) {
    LogError("Diagnostico/Factura: error desconocido");
  }
  return ok;
}

void TDiagnosticoThread::EnDialogo(const std::function<void()>& llamada) {
  // The callback is captured by reference, which relies on Synchronize returning only after the
  // block has run.
  TThread::Synchronize([this, &llamada] {
    // Main thread: the dialog is freed only here too, so the check holds
    // for the whole call.
    if (destino_.Guardia.expired()) return;
    llamada();
  });
}

void TDiagnosticoThread::Execute() {
  const auto fila = [this](TFilaDiagnostico f, bool ok) {
    Resultados[f] = ok;
    EnDialogo([this, f, ok] {
      if (destino_.Resultado) destino_.Resultado(f, ok);
    });
  };
  fila(fdInternet, ProbarInternet());
  fila(fdKestrova, ProbarKestrova());
  fila(fdAFIP, ProbarAFIP());
  // The question and the sale run together on the main thread: the sale
  // screen is touched only there.
  EnDialogo([this] {
    if (destino_.ConfirmarFactura && !destino_.ConfirmarFactura()) return;
    Resultados[fdFactura] = ProbarFactura();
    if (destino_.Resultado) destino_.Resultado(fdFactura, Resultados[fdFactura]);
  });
  // Sent after a refused question too: the return above leaves just that block, not Execute.
  EnDialogo([this] {
    if (destino_.Terminado) destino_.Terminado();
  });
}
