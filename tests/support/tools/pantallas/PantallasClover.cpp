// The Clover payment dialog: as it opens ("Conectando..."), and while the
// customer pays with the device's text in the title and three of its option
// keys as buttons; the box of an approval that came after its dialog
// closed, with both choices, and with only the reversal after the device
// refused one.
#include <memory>
#include <string>
#include <vector>

#include "payments/screens/uAvisoPagoTardioClover.h"
#include "payments/screens/uConfirmarClover.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

std::unique_ptr<TfrmConfirmarClover> Dialogo() {
  auto f = std::make_unique<TfrmConfirmarClover>();
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(12500);
  f->lblTotal->setText("$12,500.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarClover", [] { return std::unique_ptr<QWidget>(Dialogo()); }});
  p.push_back({"frmConfirmarClover-opciones", [] {
                 auto f = Dialogo();
                 f->UIState("Seleccione el tipo de cuenta",
                            "[{\"keyPress\":\"BUTTON_1\",\"description\":\"Débito\"},"
                            "{\"keyPress\":\"BUTTON_2\",\"description\":\"Crédito\"},"
                            "{\"keyPress\":\"ESC\",\"description\":\"Cancelar\"}]");
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  const auto aviso = [](std::vector<TOpcionPagoTardio> opciones, const std::string& error) {
    const TPagoClover pago{"PAGO-CLOVER-77", "a1b2c3d4", "1250000", {}};
    auto f = std::make_unique<TfrmAvisoPagoTardioClover>(pago, opciones);
    if (!error.empty()) {
      f->lblError->setText(QString::fromStdString(error));
      f->lblError->show();
    }
    CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
    AplicarTema(f.get());
    return std::unique_ptr<QWidget>(std::move(f));
  };
  p.push_back({"frmAvisoPagoTardioClover", [aviso] {
                 return aviso({TOpcionPagoTardio::Registrar, TOpcionPagoTardio::Anular}, "");
               }});
  p.push_back({"frmAvisoPagoTardioClover-anular", [aviso] {
                 return aviso({TOpcionPagoTardio::Anular},
                              TextoPagoNoAnuladoClover({"PAGO-CLOVER-77", "a1b2c3d4", "1250000", {}},
                                                       "El pago ya fue liquidado"));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
