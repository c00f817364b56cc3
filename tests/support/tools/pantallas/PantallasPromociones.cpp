// The promotions panel of the sale screen: with two promotions applied, and
// empty.
#include "core/uContextoPOS.h"
#include "promotions/screens/uPanelPromociones.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

Currency Importe(int64_t centavos) { return Currency::FromRaw(centavos * 100); }

std::unique_ptr<QWidget> Panel(const PromocionesArray& sumas) {
  // Money with two decimals, as the company's default.
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto w = std::make_unique<TPanelPromociones>();
  w->setFixedSize(300, 320);
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(w.get());
  w->MostrarPanelPromocion(sumas);
  return w;
}

void AgregarPantallasPromociones(std::vector<TPantalla>& p) {
  p.push_back({"TPanelPromociones", [] {
                 PromocionesArray a;
                 SumarPromocionPanel(a, "6f1c-22", "2x1 en gaseosas", Importe(2500));
                 SumarPromocionPanel(a, "9a0b-11", "Martes 15 % en quesos", Importe(12100));
                 SumarPromocionPanel(a, "c4d2-33", "Segunda unidad al 50 % en panificados", Importe(45075));
                 return Panel(a);
               }});
  p.push_back({"TPanelPromociones_vacio", [] { return Panel({}); }});
}

const TRegistroPantallas registro(AgregarPantallasPromociones);

}  // namespace
