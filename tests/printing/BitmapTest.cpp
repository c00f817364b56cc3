// ESC/POS bit images: the exact bytes of small pictures, stripes and their
// padding, the luminance threshold, transparency, the logo's data URI, and
// the invoice QR code read back by zbarimg from the dots sent to the printer.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdio>
#include <string>

#include "core/uArchivos.h"
#include "platform/Exception.h"
#include "platform/TMemoryStream.h"
#include "printing/ImpresionPrueba.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "support/TestUtil.h"

namespace {

const std::string kInicio{"\x1B\x33\x18", 3};
const std::string kFinal{"\x1B\x33\x1E\n\n\n", 6};

QImage Imagen(int ancho, int alto, QRgb color) {
  QImage i(ancho, alto, QImage::Format_ARGB32);
  i.fill(color);
  return i;
}

std::string Imprimir(const QImage& i) {
  std::string r;
  NewESCPosPrintBitmap()->PrintGraphic(i, r);
  return r;
}

std::string Bytes(std::initializer_list<int> b) {
  std::string r;
  for (int v : b) r += static_cast<char>(v);
  return r;
}

TEST(BitImage, UnPuntoNegro) {
  EXPECT_EQ(Imprimir(Imagen(1, 1, 0xFF000000)),
            Bytes({27, 51, 24, 27, 42, 33, 1, 0, 128, 0, 0, 10, 27, 51, 30, 10, 10, 10}));
}

TEST(BitImage, AnchoDe300EnCadaFranja) {
  const std::string r = Imprimir(Imagen(300, 30, 0xFFFFFFFF));
  const std::string cabecera = Bytes({27, 42, 33, 44, 1});
  EXPECT_EQ(r.find(cabecera), 3u);
  EXPECT_EQ(r.find(cabecera, 4), 3u + 5 + 900 + 1) << "the second stripe";
  EXPECT_EQ(r.size(), 3u + 2 * (5 + 900 + 1) + 6);
}

// 25 rows: the second stripe carries only row 24, in bit 7 of each column's
// first byte.
TEST(BitImage, LaUltimaFranjaSeRellenaDeBlanco) {
  QImage i = Imagen(2, 25, 0xFFFFFFFF);
  i.setPixel(0, 24, 0xFF000000);
  i.setPixel(1, 24, 0xFF000000);
  i.setPixel(1, 0, 0xFF000000);
  const std::string r = Imprimir(i);
  const std::string esperado = kInicio + Bytes({27, 42, 33, 2, 0, 0, 0, 0, 128, 0, 0, 10}) +
                               Bytes({27, 42, 33, 2, 0, 128, 0, 0, 128, 0, 0, 10}) + kFinal;
  EXPECT_EQ(r, esperado);
}

TEST(BitImage, UmbralYTransparencia) {
  struct Caso {
    QRgb color;
    bool punto;
  };
  const std::vector<Caso> casos{{0xFF7F7F7F, false}, {0xFF7E7E7E, true},  {0xFFFF0000, true}, {0xFF0000FF, true},
                                {0xFF00FF00, false}, {0x00000000, false}, {0x80000000, true}};
  for (const Caso& c : casos) {
    const std::string r = Imprimir(Imagen(1, 1, c.color));
    EXPECT_EQ(static_cast<unsigned char>(r[8]), c.punto ? 128 : 0) << std::hex << c.color;
  }
}

TEST(BitImage, LogoEnDataURI) {
  QImage i = Imagen(1, 1, 0xFF000000);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(i.save(&buffer, "PNG"));
  TMemoryStream s(std::string_view(png.constData(), static_cast<size_t>(png.size())));
  std::string base64 = StreamABase64(s);
  // The prefix twice, and the padding dropped: both are forgiven.
  while (!base64.empty() && base64.back() == '=') base64.pop_back();
  const std::string uri = "data:image/png;base64,data:image/png;base64," + base64;
  auto impresor = NewESCPosPrintBitmap();
  std::string r;
  impresor->PrintBase64PNG(uri, r);
  EXPECT_EQ(r, Imprimir(Imagen(1, 1, 0xFF000000)));
  // Text that does not decode keeps the previous picture; on a fresh object
  // that is the empty one.
  impresor->PrintBase64PNG("   ", r);
  EXPECT_EQ(r, Imprimir(Imagen(1, 1, 0xFF000000)));
  NewESCPosPrintBitmap()->PrintBase64PNG("", r);
  EXPECT_EQ(r, kInicio + kFinal);
}

TEST(BitImage, ArchivoQueNoEsImagen) {
  const std::string archivo = CarpetaDePrueba() + "/no.png";
  EscribirArchivo(archivo, "no es una imagen");
  std::string r;
  EXPECT_THROW(NewESCPosPrintBitmap()->PrintImageFile(archivo, r), Exception);
}

// The invoice QR of a ticket: the dots the printer receives, drawn back,
// read by zbarimg, give the URL again.
TEST(BitImage, CodigoQRLeidoPorZbarimg) {
  const std::string url =
      "https://www.afip.gob.ar/fe/qr/?p="
      "ewoJInZlciI6IDEuMDAwMCwKCSJmZWNoYSI6ICIyMDI2LTEyLTE4IiwKCSJjdWl0IjogMzA3MTIzNDU2NzEuMDAwMCwKCSJwdG9W"
      "dGEiOiAzLjAwMDAsCgkidGlwb0NtcCI6IDYuMDAwMCwKCSJucm9DbXAiOiAxNS4wMDAwLAoJImltcG9ydGUiOiAxMjUwLjUwMDAs"
      "CgkibW9uZWRhIjogIlBFUyIsCgkiY3R6IjogMS4wMDAwLAoJInRpcG9Eb2NSZWMiOiA5OS4wMDAwLAoJIm5yb0RvY1JlYyI6IDAu"
      "MDAwMCwKCSJ0aXBvQ29kQXV0IjogIkUiLAoJImNvZEF1dCI6IDc2MTIzNDU2Nzg5MDEyLjAwMDAKfQ==";
  std::string r;
  NewESCPosPrintBitmap()->PrintQRCode(url, 250, r);
  EXPECT_EQ(r.compare(r.size() - 1, 1, "\n"), 0) << "no ending sequence after a QR code";
  EXPECT_EQ(r.find(kFinal), std::string::npos);
  EXPECT_EQ(r.compare(0, 3, kInicio), 0);
  const TicketImpreso t = DecodificarTicket(r);
  ASSERT_EQ(t.imagenes.size(), 1u);
  EXPECT_EQ(t.imagenes[0].imagen.width(), 250);
  EXPECT_EQ(LeerQRConZbarimg(t.imagenes[0].imagen), url);

  NewESCPosPrintBitmap()->PrintQRCode("", 250, r);
  EXPECT_EQ(r, kInicio) << "an empty text prints nothing";
}

// The measure of a symbol: level M and the largest module of at most 8 dots
// that fits, level L when M would leave modules under 2 dots; nothing for an
// empty text.
TEST(BitImage, MedidaDelQRSegunElAncho) {
  EXPECT_EQ(MedirQR("", 384).Lado, 0);
  const TMedidaQR corto = MedirQR("https://www.afip.gob.ar/fe/qr/?p=e30=", 576);
  EXPECT_EQ(corto.Nivel, TNivelQR::M);
  EXPECT_EQ(corto.Punto, 8) << "a small symbol keeps 8 dots per module";
  EXPECT_EQ(corto.Lado, (corto.Modulos + 8) * 8);
  for (const int32_t ancho : {576, 384, 250}) {
    const TMedidaQR m = MedirQR(std::string(400, 'x'), ancho);
    EXPECT_LE(m.Lado, ancho) << ancho;
    EXPECT_GE(m.Punto, 2) << ancho;
  }
  const TMedidaQR largo = MedirQR(std::string(1200, 'x'), 250);
  EXPECT_EQ(largo.Nivel, TNivelQR::L) << "M leaves modules under 2 dots";
}

}  // namespace
