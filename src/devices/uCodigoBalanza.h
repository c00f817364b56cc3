#pragma once
// The in-store EAN-13 of a weighed product: the prefix "/CodeBarIncio", the
// product code, the amount or the weight ("/CodeBarContiene") in the layout
// "/CodeBarFormato", and the check digit. The value is written with the
// decimals the till's reader (DecodificarCodigoBalanza) takes: three for a
// weight, "/CodeBarDecimales" for an amount, so the label reads back what was
// weighed.
#include <string>

inline constexpr const char* kErrorCodigoSinPrecio =
    "El producto no tiene precio, y el codigo de barra se configuro para que utilice precio.";
inline constexpr const char* kErrorCodigoLargoPLU =
    "El codigo del producto es tiene más longitud, del que puede colocarse en el EAN13";
inline constexpr const char* kErrorCodigoLargoValor =
    "La cantidad/precio del producto tiene más longitud, del que puede colocarse en el EAN13";
inline constexpr const char* kErrorCodigoFormato =
    "El código de barras de balanza no es válido para el formato configurado.";

// The product loaded in the weighing screen (its first row).
struct TProductoPesaje {
  std::string sCodProducto;
  std::string sNombre;
  double rPrecioU = 0;  // price per kilogram
  int Filas = 1;        // rows of the loaded product set
};

// What the encoder and the labels read from the weighing screen and the
// marks they set there. Every call is made on the main thread.
class IPantallaPesaje {
 public:
  virtual ~IPantallaPesaje() = default;
  // The weight shown, in kilograms ("," or "." as decimal point).
  virtual std::string TextoPeso() const = 0;
  // The loaded product, null when none.
  virtual const TProductoPesaje* Producto() const = 0;
  // The screen's "label printed" mark.
  virtual void AsignarEtiquetaImpresa(bool impresa) = 0;
  // The screen's information line.
  virtual void AsignarInformacion(const std::string& texto) = 0;
};

// The weight text in millionths of a kilogram: digits with at most one "."
// or "," as decimal point (later decimals dropped), an optional sign; 0 when
// it is not such a number.
long long PesoEnMillonesimas(const std::string& texto);

// The last `ancho` characters of `ancho` fill characters followed by the
// text: a short text padded on the left, a long one keeping its right end.
// (Not the fiscal printers' RellenarIzquierda, which never cuts.)
std::string RellenarIzquierdaEAN(const std::string& texto, int ancho, char relleno);

// The code for the screen's product and weight; empty when no product is
// loaded, or when the weight is 0.015 kg or less (the "label printed" mark
// is then cleared). Raises Exception with one of the messages above.
std::string ArmarCodigoConPeso(IPantallaPesaje& pantalla);
