// The Mercado Pago QR dialog: as it opens without the account's credentials
// (the configuration text), and waiting for the customer with the POS's QR
// image on screen and an unstable connection.
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

#include "payments/screens/uconfirmarmp.h"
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

std::unique_ptr<TfrmConfirmarMP> Dialogo() {
  auto f = std::make_unique<TfrmConfirmarMP>();
  f->IniciarAlMostrar = false;
  f->Importe = Currency::FromInt(12500);
  f->lblTotal->setText("$12,500.00");
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  return f;
}

void Agregar(std::vector<TPantalla>& p) {
  p.push_back({"frmConfirmarMP", [] { return std::unique_ptr<QWidget>(Dialogo()); }});
  p.push_back({"frmConfirmarMP-qr", [] {
                 auto f = Dialogo();
                 f->ObtenerEmpresaFinish("Almacén Demo");
                 f->EnviarPagoFinish("orden-1", "http://qr", ImagenQR());
                 f->CalidadFinish(60);
                 return std::unique_ptr<QWidget>(std::move(f));
               }});
}
const TRegistroPantallas registro(Agregar);

}  // namespace
