#pragma once
// The Kretz "Report TV" scales (model 6): records framed like the Kretz
// records (STX, letter "D", body, the two AgregarChecksumKretz characters,
// EOT, CR LF) sent over TCP port PuertosBalanza.ReportTV, each answered by
// the scale; the upload of the marked products in the product list's form
// or a sync job's (TSalidaSubida).
#include <optional>
#include <string>
#include <vector>

#include "platform/TDataSet.h"

class TSalidaSubida;

// The framed record of a body.
std::string TramaReportTV(const std::string& cuerpo);

struct TProductoReportTV {
  int Codigo = 0;
  std::string Nombre;
  double Precio = 0;
  bool Unidad = false;  // sold by unit (bEsFraccionado "F")
};
// The 93-character product body. Nothing when the code does not fit its
// five-digit field (0 to 99999) or the price in hundredths its six digits
// (or is negative): the scale would get another product or price.
std::optional<std::string> RegistroProductoReportTV(const TProductoReportTV& p);

// One upload of the rows `filas` of `productos` (read: Codigo, Nombre,
// Precio, bEsFraccionado). Rows whose code or price cannot be sent are
// counted apart (Omitidos) and named in the summary.
class TSubidaReportTV {
 public:
  TSubidaReportTV(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, TSalidaSubida& salida);
  void ActualizarReportTVKretzTCP(const std::string& direccion);

  int Correctos() const { return correctos_; }
  int Fallidos() const { return fallidos_; }
  int Omitidos() const { return static_cast<int>(omitidos_.size()); }

 private:
  TDataSet& productos_;
  std::vector<TDataSet::Bookmark> filas_;
  TSalidaSubida& salida_;
  int correctos_ = 0;
  int fallidos_ = 0;
  std::vector<std::string> omitidos_;
};
