// The bank-QR dialog with the cash register's code on screen, the SuperPos
// dialog waiting for the card, and the Yappy dialog with its code.
#include <memory>
#include <vector>

#include "payments/screens/uConfirmarYappy.h"
#include "payments/screens/uconfirmarqrbind.h"
#include "payments/screens/uconfirmarsuperpos.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Prepares a payment dialog of type D and drives it by calling its completion handlers directly,
// with fixed replies, so it shows a mid-payment state. D must offer IniciarAlMostrar, Importe and
// lblTotal. The theme is applied before any reply is given.
template <typename D>
std::unique_ptr<D> DialogoDe() {
  auto f = std::make_unique<D>();
  // Switched off before the dialog can be shown, so that showing it for the drawing starts no
  // payment.
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(12500);
  f->lblTotal->setText("$12,500.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarQRBind", [] {
                 auto f = DialogoDe<TfrmConfirmarQRBind>();
                 // The static QR reply is given before the payment's, which brings the code to
                 // display.
                 f->QREstaticoFinish();
                 f->EnviarPagoFinish(4455, "00020101021243650016COM.BIND.QR0112CAJA-7-QR6304ABCD");
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarSuperPos", [] {
                 auto f = DialogoDe<TfrmConfirmarSuperPos>();
                 f->EnviarPagoFinish("OP-55", "");
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarYappy", [] {
                 auto f = DialogoDe<TfrmConfirmarYappy>();
                 f->MostrarQR("YAPPY-HASH-0001-PAGAR");
                 f->Mensaje("Escanee el código QR");
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
}
// Registers the three dialogs at program start.
const TRegistroPantallas registro(Agregar);

}  // namespace
