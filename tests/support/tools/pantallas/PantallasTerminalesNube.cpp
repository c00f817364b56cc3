// The Payway dialog as it opens without its settings (the configuration
// text), and the Unicobros dialog waiting for the card on an unstable
// connection.
#include <QLabel>

#include <memory>
#include <vector>

#include "payments/screens/uConfirmarPayway.h"
#include "payments/screens/uConfirmarUnicobros.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Both payment dialogs start from this template, which sets the sample amount and applies the
// theme. It returns the concrete dialog type, so a caller can still reach its labels before giving
// it up as a QWidget.
template <typename D>
std::unique_ptr<D> DialogoDe() {
  auto f = std::make_unique<D>();
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(12500);
  // Written by hand, so it must be kept equal to Importe: 12500 is shown as $12,500.00.
  f->lblTotal->setText("$12,500.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarPayway", [] { return std::unique_ptr<QWidget>(DialogoDe<TfrmConfirmarPayway>()); }});
  p.push_back({"frmConfirmarUnicobros-esperando", [] {
                 auto f = DialogoDe<TfrmConfirmarUnicobros>();
                 // The text and the three visibilities come from one indicator value, so the
                 // drawing follows that function's rule instead of a state made up here.
                 const TIndicadorTerminalNube i = IndicadorTerminalNube(60, true);
                 f->lblConexion->setText(QString::fromStdString(i.Texto));
                 f->pnlConexion->setVisible(i.Panel);
                 f->lblEsperandoPago->setVisible(i.Imagen);
                 f->lblEstado->setVisible(i.Estado);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
