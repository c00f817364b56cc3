// The cash machine's dialog waiting for the customer and after a collect
// with notes beyond their limits, the BAC card dialog waiting for the
// terminal, and the affiliate lookup by document.
#include <memory>
#include <vector>

#include "payments/screens/uconfirmarbac.h"
#include "payments/screens/uconfirmarcashlogy.h"
#include "payments/screens/upromocionafiliados.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Themes each dialog and gives it back with its own type, not as a QWidget, so a builder can still
// change labels and buttons afterwards; the lambdas turn it into a QWidget pointer at the end.
// Cashlogy() makes the form shared by both cash machine drawings, and the second drawing alters it
// after theming. Amounts and states are set by hand, with no payment behind them.
template <typename T>
std::unique_ptr<T> Tematizado(std::unique_ptr<T> f) {
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

std::unique_ptr<TfrmConfirmarCashlogy> Cashlogy() {
  auto f = std::make_unique<TfrmConfirmarCashlogy>();
  // Must be false before Dibujar shows the form, so that showing it does not start a collect.
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(1000);
  // Typed by hand, so it has to be kept in step with Importe: 1000 appears as $1,000.00.
  f->lblTotal->setText("$1,000.00");
  return Tematizado(std::move(f));
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarCashlogy", [] { return std::unique_ptr<QWidget>(Cashlogy()); }});
  p.push_back({"frmConfirmarCashlogy-fueradelimite", [] {
                 auto f = Cashlogy();
                 f->lblEstado->setText("Algunas monedas o billetes están fuera de límite.");
                 f->Footer->Guardar->setEnabled(true);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarBAC", [] {
                 auto f = std::make_unique<TfrmConfirmarBAC>();
                 f->IniciarAlMostrar = false;
                 f->lblTotal->setText("$1,500.00");
                 return std::unique_ptr<QWidget>(Tematizado(std::move(f)));
               }});
  p.push_back({"frmPromocionAfiliados", [] {
                 auto f = std::make_unique<TfrmPromocionAfiliados>();
                 f->edtDNI->Edit->setText("30111222");
                 return std::unique_ptr<QWidget>(Tematizado(std::move(f)));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
