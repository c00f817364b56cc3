// The weighing screen (a product chosen, a weight typed) and the scale
// assistant on its tiles (it always opens there).
#include "support/tools/pantallas/Pantallas.h"

#include <QLabel>

#include "devices/screens/uWizBalanzas.h"
#include "devices/screens/ubalanza2.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uPrepararFormulario.h"

namespace {

template <typename T>
std::unique_ptr<QWidget> Tematizado(std::unique_ptr<T> f) {
  AplicarTemaFormulario(f.get());
  return f;
}

void AgregarBalanzas(std::vector<TPantalla>& p) {
  p.push_back({"TfrmBalanzaUI", [] {
                 auto f = std::make_unique<TfrmBalanzaUI>(TEnlacesBalanzaUI{});
                 f->lblProducto->setText("QUESO CREMOSO");
                 f->lblPeso->setText("1,25");
                 f->lblPrecio->setText("100,00");
                 f->lblTotal->setText("125,00");
                 f->lblInfo->setText("Codigo: 2000123125008");
                 return Tematizado(std::move(f));
               }});
  p.push_back({"TfrmWizBalanzas", [] { return Tematizado(std::make_unique<TfrmWizBalanzas>()); }});
}

const TRegistroPantallas registro(AgregarBalanzas);

}  // namespace
