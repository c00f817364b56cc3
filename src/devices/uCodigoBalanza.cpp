#include "devices/uCodigoBalanza.h"

#include <algorithm>
#include <cstdint>

#include "core/uContextoPOS.h"
#include "core/uValidaciones.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

namespace {

// Digits of the prefix and of the product code of each layout; the value
// takes the rest of the twelve digits before the check digit.
struct TFormato {
  int prefijo, plu;
};
constexpr TFormato kFormatos[6] = {{2, 5}, {2, 4}, {1, 5}, {1, 4}, {2, 3}, {1, 6}};
constexpr int kDigitosCuerpo = 12;
constexpr int kDecimalesPeso = 3;
constexpr long long kPesoMinimo = 15000;  // 0.015 kg in millionths

bool SoloDigitos(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

__int128 Potencia10(int n) {
  __int128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

std::string Decimal(__int128 v) {
  if (v == 0) return "0";
  std::string r;
  for (; v > 0; v /= 10) r.insert(r.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return r;
}

}  // namespace

long long PesoEnMillonesimas(const std::string& texto) {
  const std::string_view t = RecortarBlancosVista(texto);
  size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  long long entero = 0, fraccion = 0;
  int decimales = 0;
  bool punto = false, digito = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      digito = true;
      if (!punto) {
        if (entero > 1'000'000'000'000LL) return 0;  // no weight is that heavy
        entero = entero * 10 + (c - '0');
      } else if (decimales < 6) {
        fraccion = fraccion * 10 + (c - '0');
        ++decimales;
      }
    } else if ((c == '.' || c == ',') && !punto) {
      punto = true;
    } else {
      return 0;
    }
  }
  if (!digito) return 0;
  for (; decimales < 6; ++decimales) fraccion *= 10;
  const long long v = entero * 1'000'000 + fraccion;
  return negativo ? -v : v;
}

std::string RellenarIzquierdaEAN(const std::string& texto, int ancho, char relleno) {
  if (ancho <= 0) return {};
  const std::string s = std::string(static_cast<size_t>(ancho), relleno) + texto;
  return s.substr(s.size() - static_cast<size_t>(ancho));
}

std::string ArmarCodigoConPeso(IPantallaPesaje& pantalla) {
  const long long peso = PesoEnMillonesimas(pantalla.TextoPeso());
  const TProductoPesaje* producto = pantalla.Producto();
  if (producto == nullptr) return {};
  if (peso <= kPesoMinimo) {
    pantalla.AsignarEtiquetaImpresa(false);
    return {};
  }
  const int formato = LocalPOS.CodeBarFormato;
  if (formato < 1 || formato > 6) throw Exception(kErrorCodigoFormato);
  const TFormato& f = kFormatos[formato - 1];
  const int ancho = kDigitosCuerpo - f.prefijo - f.plu;

  // The value scaled to whole units of its last digit, truncated, in exact
  // arithmetic: millionths of a kilogram times ten-thousandths of the price.
  __int128 valor = 0;
  if (LocalPOS.CodeBarContiene == 1) {
    valor = static_cast<__int128>(peso) * Potencia10(kDecimalesPeso) / 1'000'000;
  } else {
    const Currency precio = Currency::FromDouble(producto->rPrecioU);
    if (precio == Currency()) throw Exception(kErrorCodigoSinPrecio);
    const int decimales = LocalPOS.CodeBarDecimales;
    if (decimales < 0 || decimales > ancho) throw Exception(kErrorCodigoFormato);
    valor = static_cast<__int128>(peso) * precio.Raw() * Potencia10(decimales) /
            (static_cast<__int128>(1'000'000) * Currency::kEscala);
  }
  const std::string codigo = RecortarBlancos(producto->sCodProducto);
  if (codigo.size() > static_cast<size_t>(f.plu)) throw Exception(kErrorCodigoLargoPLU);
  if (valor < 0 || valor >= Potencia10(ancho)) throw Exception(kErrorCodigoLargoValor);
  const std::string& prefijo = LocalPOS.CodeBarIncio;
  if (prefijo.size() != static_cast<size_t>(f.prefijo) || !SoloDigitos(prefijo) || !SoloDigitos(codigo))
    throw Exception(kErrorCodigoFormato);

  const std::string cuerpo = prefijo + RellenarIzquierdaEAN(codigo, f.plu, '0') + RellenarIzquierdaEAN(Decimal(valor), ancho, '0');
  return cuerpo + CalcularDigitoVerificadorEAN(cuerpo);
}
