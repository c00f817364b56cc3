// The Mercado Pago QR dialog: as it opens without the account's credentials
// (the configuration text), and waiting for the customer with the POS's QR
// image on screen and an unstable connection; the Point dialog waiting for
// the card, the Point Plus/Smart dialog following an order and without
// connection, and the transfer dialog with two candidates.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "payments/screens/uConfirmarMPPoint.h"
#include "payments/screens/uConfirmarMPPointPlus.h"
#include "payments/screens/uconfirmarmp.h"
#include "payments/screens/uconfirmarmptransferencia.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// A square pattern in place of the POS's QR image.
std::string ImagenQR() {
  QImage img(29, 29, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 29; ++x)
      if (((x * 7 + y * 13) % 5 == 0) || ((x < 7 || x > 21) && (y < 7 || y > 21) && (x % 6 == 0 || y % 6 == 0)))
        img.setPixel(x, y, qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes.toStdString();
}

template <typename D>
std::unique_ptr<D> DialogoDe() {
  auto f = std::make_unique<D>();
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(12500);
  f->lblTotal->setText("$12,500.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarMPPoint", [] {
                 auto f = DialogoDe<TfrmConfirmarMPPoint>();
                 f->EnviarIntentoFinish("12345", "AB12CD34", false);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarMPPointPlus", [] {
                 auto f = DialogoDe<TfrmConfirmarMPPointPlus>();
                 f->EnvioFinish(true, "ORD00001", "", false);
                 f->EstadoFinish("AT_TERMINAL", Currency());
                 f->CalidadFinish(100);
                 f->lblEstado->show();
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarMPPointPlus-sinconexion", [] {
                 auto f = DialogoDe<TfrmConfirmarMPPointPlus>();
                 f->EnvioFinish(false, "", "HOST NAME RESOLUTION", true);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarMPTransferencia", [] {
                 auto f = DialogoDe<TfrmConfirmarMPTransferencia>();
                 f->Importe = Currency::FromInt(1000);
                 f->lblTotal->setText("$1,000.00");
                 f->ObtenerEmpresaFinish("Almacén Demo");
                 f->RecibirPagoFinish("{}");
                 f->MostrarCandidatos({{"ana@correo.com DNI 30111222", "TR-1", Currency::FromInt(1000)},
                                       {"CUIT 20301112229", "TR-2", Currency::FromInt(980)}});
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
  p.push_back({"frmConfirmarMP", [] { return std::unique_ptr<QWidget>(DialogoDe<TfrmConfirmarMP>()); }});
  p.push_back({"frmConfirmarMP-qr", [] {
                 auto f = DialogoDe<TfrmConfirmarMP>();
                 f->ObtenerEmpresaFinish("Almacén Demo");
                 f->EnviarPagoFinish("orden-1", "http://qr", ImagenQR());
                 f->CalidadFinish(60);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
