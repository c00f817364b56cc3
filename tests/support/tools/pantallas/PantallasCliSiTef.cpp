// The CliSiTef PIN pad's dialog: as it opens ("Conectando..."), and with a
// text of the library in its title during a credit payment.
#include <memory>
#include <string>
#include <vector>

#include "payments/screens/uConfirmarCliSiTef.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uTema.h"

namespace {

std::unique_ptr<TfrmConfirmarCliSiTef> Dialogo() {
  auto f = std::make_unique<TfrmConfirmarCliSiTef>();
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(1100);
  f->Descripcion = "FISERV - Credito - 3 Cuotas";
  f->lblDescripcion->setText("FISERV - Credito - 3 Cuotas");
  f->lblTotal->setText("$1,100.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarCliSiTef", [] { return std::unique_ptr<QWidget>(Dialogo()); }});
  p.push_back({"frmConfirmarCliSiTef-paso", [] {
                 auto f = Dialogo();
                 std::string salida;
                 int continua = 0;
                 f->OnCliSiTef(3, 0, 0, 0, "Inserte o deslice la tarjeta", salida, continua);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
