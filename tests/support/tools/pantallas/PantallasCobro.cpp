// The payment collection screen with lines of several media (cash with
// change, a card on instalments, a cheque, a Mercado Pago QR payment) and a
// card plan chosen; and the payment dialog with a card plan and with cash.
#include <memory>
#include <vector>

#include "checkout/screens/uFormCobrar.h"
#include "checkout/screens/uFormPagar.h"
#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Approves every payment at once (the drawing has no terminal).
class ProveedorMuestra : public TProveedoresPago {
 public:
  // Answers at once with result 1 and the same Id for any request, so adding a payment goes on
  // without a dialog or a device.
  TRespuestaPago Confirmar(const TSolicitudPago&) override {
    TRespuestaPago r;
    r.Resultado = 1;
    r.Id = "135790";
    return r;
  }
  bool Disponible(TProveedorPago) const override { return true; }
  // The refund and reversal methods report failure; the builders below add or prepare payments and
  // do not ask to undo one.
  bool ReembolsarMercadoPago(const std::string&, Currency) override { return false; }
  bool ReembolsarPointPlus(const std::string&, Currency) override { return false; }
  bool ReversarPayway(const std::string&, Currency) override { return false; }
  bool CrearContracargoBind(const std::string&, Currency) override { return false; }
  std::string EstadoContracargoBind(const std::string&) override { return {}; }
};
// Lives at namespace scope because the forms keep its address in Proveedores and are still in use
// after their builder returns.
ProveedorMuestra proveedorMuestra;

const std::vector<TTipoCondPagoCobro> kTipos = {
    {"t1", "VIS", "VISA", 2}, {"t2", "MAE", "MAESTRO", 1}, {"t3", "CRE", "Mercado Pago", 3}, {"t4", "VAL", "Vale", 20}};
// Plans are tied to a card type by the code in the second field: VIS has plans of 1 and 3
// instalments, CRE one of 1, while MAE and VAL have none.
const std::vector<TCuotaCobro> kCuotas = {{"c1", "VIS", 1, Currency::FromInt(1)},
                                          {"c3", "VIS", 3, Currency::FromRaw(11500)},
                                          {"m1", "CRE", 1, Currency::FromInt(1)}};

std::unique_ptr<QWidget> Cobrar() {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  TConfigCobro config;
  config.MercadoPagoQR = config.MercadoPagoPointPlus = true;
  auto f = std::make_unique<TfrmCobrar>(config, kTipos, kCuotas);
  TCobro& c = f->Cobro;
  c.Proveedores = &proveedorMuestra;
  c.TotalACobrar = c.TotalSinDescuento = Currency::FromInt(12500);
  c.IdVenta = "a1b2-c3d4";
  // The reset has to come before PedirTexto is assigned, or it would wipe that answer too.
  c.Dialogos = {};  // no boxes while drawing
  // Gives the same number to any question for a text and accepts it, so the run does not stop for
  // input.
  c.Dialogos.PedirTexto = [](const std::string&, const std::string&, std::string& v) {
    v = "00012345";
    return true;
  };
  f->CaptionTitulo->SetCaption("¿Confirma emitir el comprobante a Consumidor Final?");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  f->IniciarCobro();
  auto agregar = [&c](const char* medio, const char* importe) {
    c.SeleccionarMedio(medio);
    c.SetTextoTotal(importe);
    c.btnAgregarClick();
  };
  // 2500 + 3000 + 4000 leaves 3000 of the 12500 before any card surcharge, so the 5000 in cash
  // below is 2000 over and gives change.
  agregar("Mercado Pago (QR)", "2500");
  agregar("Cheque", "3000");
  // The card does not go through agregar because its plan has to be picked between the medium and
  // the amount.
  c.SeleccionarMedio("Tarjeta");
  c.SeleccionarCuota(c.Cuotas, 1);
  c.SetTextoTotal("4000");
  c.btnAgregarClick();
  agregar("Efectivo", "5000");
  // Chosen again without adding a line, so the picture shows the card with its plan selected.
  c.SeleccionarMedio("Tarjeta");
  c.SeleccionarCuota(c.Cuotas, 1);
  return f;
}

std::unique_ptr<QWidget> Pagar(bool conPlan) {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  // Passes the first two types, VISA and MAESTRO, but the whole plan list.
  auto f = std::make_unique<TfrmPagar>(TConfigPagar{true, true, false},
                                       std::vector<TTipoCondPagoCobro>(kTipos.begin(), kTipos.begin() + 2), kCuotas);
  f->Pagar.Proveedores = &proveedorMuestra;
  f->Pagar.ImporteTotal = Currency::FromInt(300);
  f->CaptionTitulo->SetCaption("¿Confirma el pago del saldo?");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  f->Preparar();
  if (conPlan) {
    f->Pagar.SeleccionarTarjeta(0);
    f->Pagar.SeleccionarCuota(1);
  } else {
    // 500 in cash against a total of 300 leaves 200 over.
    f->Pagar.CambiarTexto(f->Pagar.TextoEfectivo, "500");
  }
  f->Mostrar();
  // Preparar() has already run above. With the flag left on, showing the form could prepare it
  // again over the choices just made.
  f->PrepararAlMostrar = false;
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmCobrar", Cobrar});
  p.push_back({"frmPagar-cuotas", [] { return Pagar(true); }});
  p.push_back({"frmPagar-efectivo", [] { return Pagar(false); }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
