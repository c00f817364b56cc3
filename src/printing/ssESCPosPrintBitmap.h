#pragma once
// Pictures as ESC/POS bit images: the company logo at the head of tickets,
// the invoice QR code and the coupon pictures.
//
// A picture prints at its own pixel size, one pixel per dot, except the logo
// of a data URI wider than the paper, which is scaled down to its width.
// A pixel becomes a dot when its luminance 0.3 R + 0.59 G + 0.11 B,
// truncated, is below 127; fully transparent pixels are white. The text is:
// ESC "3" 24 (24-dot line spacing); per stripe of 24 rows ESC "*" 33 nL nH
// (width), three bytes per column (rows top..top+23, topmost in bit 7 of the
// first byte; rows below the picture are white) and LF; then, except after a
// QR code, ESC "3" 30 and three LF. The stripe data holds any byte value and
// must reach the printer unchanged. The caller puts ESC @ in front and adds
// the text as one element of its job.
//
// One object per picture; between operations on one object the picture is
// kept, so PrintBase64PNG of text that does not decode prints the previous
// picture (the empty picture on a fresh object).
#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

class TMemoryStream;

// Error-correction level of a QR symbol: L (7 %) or M (15 %).
enum class TNivelQR { L, M };

// How a QR symbol of the text is drawn within `ladoMaximo` dots, its quiet
// zone of four modules on every side included: level M with the largest
// module of at most `puntoMaximo` dots that fits; level L when M would
// leave modules under 2 dots; 1 dot per module when nothing fits better.
// The text is taken as bytes, as the printer's QR command stores it. An
// empty text measures 0. Raises Exception when the text cannot be encoded.
struct TMedidaQR {
  TNivelQR Nivel = TNivelQR::M;
  int32_t Modulos = 0;  // modules per side, without the quiet zone
  int32_t Punto = 0;    // dots per module
  int32_t Lado = 0;     // dots per side, quiet zone included
};
TMedidaQR MedirQR(const std::string& texto, int32_t ladoMaximo, int32_t puntoMaximo = 8);

// The QR code of the text at level `nivel`, black modules on white inside a
// quiet zone, in a picture of `size` by `size` pixels (larger when the code
// needs it); an empty text gives an empty (0 by 0) picture. Raises
// Exception when the text cannot be encoded.
QImage GenerarQR(const std::string& texto, int32_t size, TNivelQR nivel = TNivelQR::M);

class TssESCPosPrintBitmap {
 public:
  // The QR code of the text at `size` pixels; no ending sequence.
  void PrintQRCode(const std::string& texto, int32_t size, std::string& salida, TNivelQR nivel = TNivelQR::M);
  // A picture file (any format the image library reads); raises Exception
  // when the file cannot be read as a picture.
  void PrintImageFile(const std::string& archivo, std::string& salida);
  // A PNG data URI: every "data:image/png;base64," is removed and the rest
  // decoded leniently; a picture is loaded only when that succeeds. A
  // picture wider than `anchoMaximo` dots (when above 0: the paper's width,
  // which the head cannot pass) is scaled down to it, its proportions kept.
  void PrintBase64PNG(const std::string& datos, std::string& salida, int32_t anchoMaximo = 0);
  void PrintGraphic(const QImage& imagen, std::string& salida);

  static constexpr int32_t Threshold = 127;

 private:
  std::string Emitir(bool conFinal);
  QImage WorkBitmap;
};

std::unique_ptr<TssESCPosPrintBitmap> NewESCPosPrintBitmap();

// The width in pixels of the picture of a PNG data URI as PrintBase64PNG
// reads it; 0 when it holds no picture.
int32_t AnchoImagenBase64PNG(const std::string& datos);

// Decodes Base64 leniently (padded with "=" to a multiple of four, other
// characters skipped) and appends the bytes to the stream, rewound to 0.
// False for an empty or blank text and on any failure (never raises).
bool Base64ToStream(const std::string& texto, TMemoryStream& stream);
