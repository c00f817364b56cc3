/*
 * Turns QR texts, image files, data URIs and ready pictures into printer command bytes. The QR
 * functions measure a symbol or draw it as a picture; the Print methods leave a picture in
 * WorkBitmap, and Emitir turns whatever is there into the output string. WorkBitmap outlives each
 * call, so a later call on the same object can print an earlier picture. Base64 text is decoded by
 * Base64ToStream into a memory stream and loaded as a picture from those bytes.
 */
#include "printing/ssESCPosPrintBitmap.h"

#include <qrencode.h>

#include <QByteArray>

#include <algorithm>
#include <vector>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "platform/Exception.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"

namespace {

using TQR = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

// The smallest symbol that holds the text's bytes at that level.
TQR Codificar(const std::string& texto, TNivelQR nivel) {
  // Version 0 lets the library choose the symbol size, and the explicit length keeps any zero
  // bytes inside the text.
  TQR qr(QRcode_encodeData(static_cast<int>(texto.size()), reinterpret_cast<const unsigned char*>(texto.data()), 0,
                           nivel == TNivelQR::L ? QR_ECLEVEL_L : QR_ECLEVEL_M),
         &QRcode_free);
  // The library returns null when it cannot encode, for instance when the text exceeds the largest
  // symbol.
  if (!qr)
    throw Exception("No se pudo generar el código QR de un texto de " + std::to_string(texto.size()) + " bytes.");
  return qr;
}

// Four white modules on every side, as readers expect.
constexpr int kMargenQR = 4;

}  // namespace

TMedidaQR MedirQR(const std::string& texto, int32_t ladoMaximo, int32_t puntoMaximo) {
  TMedidaQR m;
  if (texto.empty()) return m;
  // M is tried first. With 200 dots, 57 modules give 200 / 65 = 3 dots and M stays; 101 modules
  // give 200 / 109 = 1, so L is measured too, and L stays even if it also ends at 1 dot.
  for (const TNivelQR nivel : {TNivelQR::M, TNivelQR::L}) {
    m.Nivel = nivel;
    m.Modulos = Codificar(texto, nivel)->width;
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in
    // order. The lower bound of 1 means Lado can exceed ladoMaximo: 101 modules in 100 dots still
    // measure 109.
    m.Punto = std::clamp(ladoMaximo / (m.Modulos + 2 * kMargenQR), 1, std::max(1, puntoMaximo));
    if (m.Punto >= 2) break;
  }
  m.Lado = (m.Modulos + 2 * kMargenQR) * m.Punto;
  return m;
}

QImage GenerarQR(const std::string& texto, int32_t size, TNivelQR nivel) {
  if (texto.empty()) return {};
  const TQR qr = Codificar(texto, nivel);
  const int modulos = qr->width;
  const int conMargen = modulos + 2 * kMargenQR;
  // Modules get a whole number of pixels so that they all have the same size; the remainder widens
  // the margin. For 25 modules and size 200: 200 / 33 = 6 pixels per module, lado 200, origen (200
  // - 150) / 2 = 25. With size 20 the scale is 1 and lado grows to 33.
  const int escala = std::max(1, size / conMargen);
  const int lado = std::max(size, conMargen * escala);
  const int origen = (lado - modulos * escala) / 2;
  QImage imagen(lado, lado, QImage::Format_ARGB32);
  imagen.fill(0xFFFFFFFF);
  for (int y = 0; y < modulos; ++y)
    for (int x = 0; x < modulos; ++x) {
      // Only the lowest bit of a module's byte is its colour; the other bits describe its part in
      // the symbol.
      if ((qr->data[y * modulos + x] & 1) == 0) continue;
      for (int dy = 0; dy < escala; ++dy)
        for (int dx = 0; dx < escala; ++dx)
          imagen.setPixel(origen + x * escala + dx, origen + y * escala + dy, 0xFF000000);
    }
  return imagen;
}

std::string TssESCPosPrintBitmap::Emitir(bool conFinal) {
  // ARGB32 lets each scan line be read as QRgb values below. A null picture becomes 0 by 0, so no
  // stripe is written, just the spacing commands.
  const QImage imagen = WorkBitmap.isNull() ? QImage() : WorkBitmap.convertToFormat(QImage::Format_ARGB32);
  const int ancho = imagen.width();
  const int alto = imagen.height();
  std::vector<bool> puntos(static_cast<size_t>(ancho) * static_cast<size_t>(alto));
  for (int y = 0; y < alto; ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(imagen.constScanLine(y));
    for (int x = 0; x < ancho; ++x) {
      QRgb p = fila[x];
      // A fully transparent pixel often stores black as its colour and would print as a dot.
      // Partly transparent pixels are judged by their colour alone.
      if (qAlpha(p) == 0) p = 0xFFFFFFFF;
      // Pure red gives 76 and becomes a dot; pure green gives 150 and stays white.
      const int luminancia = static_cast<int>(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p));
      puntos[static_cast<size_t>(y) * ancho + x] = luminancia < Threshold;
    }
  }

  // The spacing equals the stripe height, so consecutive stripes join without a white gap.
  std::string r{"\x1B\x33\x18", 3};
  for (int arriba = 0; arriba < alto; arriba += 24) {
    r += "\x1B\x2A\x21";
    // Width goes low byte first: 384 columns are sent as 128 and 1. It must match the number of
    // columns that follow, or the printer would take data for commands.
    r += static_cast<char>(ancho % 256);
    r += static_cast<char>((ancho / 256) % 256);
    for (int x = 0; x < ancho; ++x)
      for (int k = 0; k < 3; ++k) {
        unsigned char byte = 0;
        for (int b = 0; b < 8; ++b) {
          // Row 10 of a stripe has k = 1 and b = 2, so it sets 0x20 in the column's second byte.
          // The height test also keeps the last stripe from reading past puntos.
          const int y = arriba + 8 * k + b;
          if (y < alto && puntos[static_cast<size_t>(y) * ancho + x]) byte |= static_cast<unsigned char>(0x80 >> b);
        }
        r += static_cast<char>(byte);
      }
    r += '\n';
  }
  // Without this ending the printer keeps the 24-dot spacing for whatever the caller prints next.
  if (conFinal) r += std::string{"\x1B\x33\x1E\n\n\n", 6};
  return r;
}

void TssESCPosPrintBitmap::PrintQRCode(const std::string& texto, int32_t size, std::string& salida,
                                       TNivelQR nivel) {
  WorkBitmap = GenerarQR(texto, size, nivel);
  salida = Emitir(false);
}

void TssESCPosPrintBitmap::PrintImageFile(const std::string& archivo, std::string& salida) {
  QImage imagen;
  // Loading into a local picture leaves WorkBitmap and salida untouched when the file fails.
  if (!imagen.load(QString::fromStdString(archivo))) throw Exception("No se puede leer la imagen " + archivo);
  WorkBitmap = imagen;
  salida = Emitir(true);
}

namespace {

// The picture of a PNG data URI; false when the text does not decode or its
// bytes are no picture.
bool ImagenBase64PNG(const std::string& datos, QImage& imagen) {
  static const std::string kPrefijo = "data:image/png;base64,";
  std::string texto = datos;
  for (size_t p; (p = texto.find(kPrefijo)) != std::string::npos;) texto.erase(p, kPrefijo.size());
  TMemoryStream s;
  if (!Base64ToStream(texto, s)) return false;
  const std::string bytes = s.ToString();
  // No format is named, so Qt recognises it from the bytes; another supported format behind the
  // PNG prefix loads too.
  return imagen.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace

int32_t AnchoImagenBase64PNG(const std::string& datos) {
  QImage imagen;
  // This is the width before any scaling to anchoMaximo, and it costs a full decode of the
  // picture.
  return ImagenBase64PNG(datos, imagen) ? imagen.width() : 0;
}

void TssESCPosPrintBitmap::PrintBase64PNG(const std::string& datos, std::string& salida, int32_t anchoMaximo) {
  QImage imagen;
  // Bytes that are no picture leave the previous one, as text that does
  // not decode does: a damaged logo must not stop a sale's voucher.
  if (ImagenBase64PNG(datos, imagen)) {
    // The head prints no wider than the paper: a wider picture would come
    // out cut or wrapped, and its job grows with every column.
    if (anchoMaximo > 0 && imagen.width() > anchoMaximo)
      imagen = imagen.convertToFormat(QImage::Format_ARGB32).scaledToWidth(anchoMaximo, Qt::SmoothTransformation);
    WorkBitmap = imagen;
  } else if (!EsBlanco(datos)) {
    // Blank text keeps the previous picture as well, but without a log line.
    LogDebug("PrintBase64PNG: los datos no son una imagen; se imprime la anterior");
  }
  salida = Emitir(true);
}

void TssESCPosPrintBitmap::PrintGraphic(const QImage& imagen, std::string& salida) {
  WorkBitmap = imagen;
  salida = Emitir(true);
}

std::unique_ptr<TssESCPosPrintBitmap> NewESCPosPrintBitmap() { return std::make_unique<TssESCPosPrintBitmap>(); }

bool Base64ToStream(const std::string& texto, TMemoryStream& stream) {
  if (EsBlanco(texto)) return false;
  try {
    std::string relleno = texto;
    while (relleno.size() % 4 != 0) relleno += '=';
    TMemoryStream decodificado;
    // Decoding into a separate stream first means a failed decode adds nothing to the caller's
    // stream.
    if (!Base64AStream(relleno, decodificado, false)) return false;
    stream.Seek(0, TSeekOrigin::soEnd);
    stream.Write(decodificado.ToString());
    stream.SetPosition(0);
    return true;
  } catch (const std::exception& e) {
    LogDebug(std::string("Base64ToStream: ") + e.what());
    return false;
  }
}
