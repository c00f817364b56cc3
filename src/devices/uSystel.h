#pragma once
// The Systel "Cuora Max" label scale: the byte messages that fill its
// product list (device number 20, a command code, fixed-width fields, an XOR
// check byte), and the upload that sends them over its serial line (115200
// baud) or TCP port PuertosBalanza.Systel, in the product list's form or a
// sync job's (TSalidaSubida).
#include <optional>
#include <string>
#include <vector>

#include "devices/uRegistrosKretz.h"
#include "platform/TDataSet.h"

class TSalidaSubida;

inline constexpr char kDispositivoSystel = 0x14;
inline constexpr char kSystelInicio = 0x17;
inline constexpr char kSystelEncabezado = 0x11;
inline constexpr char kSystelPromocion = 0x06;
inline constexpr char kSystelCodigoBarras = 0x08;
inline constexpr char kSystelDecimales = 0x2A;
inline constexpr char kSystelDepartamento = 0x0A;
inline constexpr char kSystelFechaHora = 0x10;
inline constexpr char kSystelPLU = 0x3D;
inline constexpr char kSystelFin = 0x19;

// The local time as the date-and-time message carries it: HHMMssddmmyy.
std::string FechaHoraSystel();

// Device number, command, payload and the XOR of all of them.
std::string MensajeSystel(char comando, const std::string& payload = "");
// The barcode mask of a layout (1 to 6; another number takes layout 1),
// for the amount or for the quantity.
std::string MascaraSystel(int formato, bool cantidad);
// The configuration messages, in the order sent: shop header, promotional
// line, the barcode layouts "P", "U" and "S", the barcode decimals.
// Reads the trade name, the address and the barcode settings.
std::vector<std::string> MensajesConfiguracionSystel(const TConfigRegistrosKretz& c);
// The PLU number of a product code: the trimmed code read as a decimal
// number from 0 to 8000; nothing otherwise.
std::optional<int> NumeroPLUSystel(const std::string& codigo);

struct TProductoSystel {
  int PLU = 0;
  std::string Nombre;
  double Precio = 0;
  double Precio2 = 0;  // 0: the first price
  int DiasVencimiento = 0;
  bool Unidad = false;  // sold by unit (bEsFraccionado "F")
};
// The 155-byte PLU record. Nothing when a price, scaled by the barcode
// decimals (100, 10 or 1), is negative or needs more than six digits: the
// scale would get another price, so such a product is not sent.
std::optional<std::string> RegistroPLUSystel(const TProductoSystel& p, int decimales);

// One upload of the rows `filas` of `productos` (read: Codigo, Nombre,
// Precio, Precio2, bEsFraccionado, iDiasVencimiento).
class TSubidaSystel {
 public:
  TSubidaSystel(TDataSet& productos, std::vector<TDataSet::Bookmark> filas, bool enviarConfiguracion,
                TSalidaSubida& salida);
  void ActualizarBalanzaSystelSerial(const std::string& puerto);
  void ActualizarBalanzaSystelTCP(const std::string& direccion);

  int Confirmados() const { return confirmados_; }
  int Fallidos() const { return fallidos_; }

  class Canal;

 private:
  void Subir(Canal& canal);
  void Resumen();

  TDataSet& productos_;
  std::vector<TDataSet::Bookmark> filas_;
  bool enviarConfiguracion_;
  TSalidaSubida& salida_;
  int confirmados_ = 0;
  int fallidos_ = 0;
  std::vector<std::string> fallidosLista_;
};
