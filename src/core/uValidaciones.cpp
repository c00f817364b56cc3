#include "core/uValidaciones.h"

// g++ 12 reports a false "maybe uninitialized" inside its own <regex> when
// optimising with sanitizers; nothing in this file is concerned.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <regex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosTexto.h"
#include "core/uTiemposSerie.h"
#include "platform/PuertoSerie.h"
#include "platform/TextoAscii.h"

TTiemposSerie TiemposSerie;

namespace {

// Serial scale: attempts and speed (the waits are in TiemposSerie).
constexpr int kIntentosBalanza = 5;
constexpr int kBaudiosBalanza = 9600;

// Texts longer than this are never e-mail addresses (the longest path SMTP
// carries); the check also keeps the regular-expression engine, which
// recurses per character, from exhausting the stack on a huge text.
constexpr size_t kLargoMaximoEmail = 254;

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// ASCII only, whatever the process locale.
bool EsLetraODigito(char c) { return EsDigito(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool TodoDigitos(const std::string& s) {
  for (char c : s)
    if (!EsDigito(c)) return false;
  return true;
}

// Substring by 1-based position, forgiving like a field cut from a fixed
// layout: a start before the text counts from its first character, a
// negative length or a start past the end gives an empty text.
std::string Campo(const std::string& s, int inicio, int largo) {
  if (inicio < 1) inicio = 1;
  if (largo <= 0 || inicio > static_cast<int>(s.size())) return {};
  return s.substr(static_cast<size_t>(inicio - 1), static_cast<size_t>(largo));
}

// A barcode field read as an integer; anything but digits counts as 0.
int64_t EnteroDeCampo(const std::string& campo) {
  if (campo.empty() || !TodoDigitos(campo)) return 0;
  int64_t v = 0;
  const auto r = std::from_chars(campo.data(), campo.data() + campo.size(), v);
  return r.ec == std::errc() ? v : 0;
}

// "%.3f" with "." whatever the process locale.
std::string Tres(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

std::string ChecksumKretz(unsigned suma) {
  const unsigned byte = suma & 0xFF;
  return {static_cast<char>(0x30 + (byte >> 4)), static_cast<char>(0x30 + (byte & 0x0F))};
}

void Esperar(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

bool ValidarCUIT(const std::string& cuit) {
  std::string digitos;
  if (cuit.size() == 11) {
    digitos = cuit;
  } else if (cuit.size() == 13 && cuit[2] == '-' && cuit[11] == '-') {
    digitos = cuit.substr(0, 2) + cuit.substr(3, 8) + cuit.substr(12, 1);
  } else {
    return false;
  }
  if (!TodoDigitos(digitos)) return false;
  static constexpr int kPesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  int suma = 0;
  for (int i = 0; i < 10; ++i) suma += (digitos[i] - '0') * kPesos[i];
  const int resto = suma % 11;
  const int esperado = resto == 0 ? 0 : resto == 1 ? 9 : 11 - resto;
  return digitos[10] - '0' == esperado;
}

bool EsEmailValido(const std::string& texto) {
  static const std::regex kPatron(
      R"(^([a-zA-Z0-9_\-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([a-zA-Z0-9\-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)",
      std::regex::ECMAScript);
  if (texto.size() > kLargoMaximoEmail) return false;
  try {
    return std::regex_match(texto, kPatron);
  } catch (const std::exception&) {
    LogExcepcion("EsEmailValido");
    return false;
  }
}

std::string CalcularDigitoVerificadorEAN(const std::string& digitos) {
  if (!TodoDigitos(digitos)) return {};
  int suma = 0;
  bool triple = true;  // the rightmost digit weighs 3
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    suma += (*it - '0') * (triple ? 3 : 1);
    triple = !triple;
  }
  return std::string(1, static_cast<char>('0' + (10 - suma % 10) % 10));
}

bool EsCodigoEANValido(const std::string& codigo) {
  if (codigo.size() != 8 && codigo.size() != 13) return false;
  const std::string digito = CalcularDigitoVerificadorEAN(codigo.substr(0, codigo.size() - 1));
  return !digito.empty() && digito[0] == codigo.back();
}

std::string NumeroConCeros(int ancho, double valor) {
  if (ancho <= 0) return {};
  int64_t n;
  try {
    n = RedondearAInt64(valor);
  } catch (const std::exception&) {
    LogExcepcion("NumeroConCeros");
    return std::string(static_cast<size_t>(ancho), '0');  // not a number or out of range
  }
  const uint64_t magnitud = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  std::string digitos = std::to_string(magnitud);
  if (digitos.size() < static_cast<size_t>(ancho)) digitos.insert(0, static_cast<size_t>(ancho) - digitos.size(), '0');
  if (n < 0) digitos.insert(0, 1, '-');
  return digitos.substr(0, static_cast<size_t>(ancho));
}

std::string TextoConAncho(const std::string& texto, int ancho) {
  if (ancho <= 0) return {};
  std::string t = NormalizarTexto(AMayusculas(texto));
  const size_t largo = static_cast<size_t>(ancho);
  if (t.size() > largo) {
    // Cut before a character that would not fit whole; the blanks below
    // make up the width.
    size_t corte = largo;
    while (corte > 0 && (static_cast<unsigned char>(t[corte]) & 0xC0) == 0x80) --corte;
    t.resize(corte);
  }
  t.append(largo - t.size(), ' ');
  return t;
}

std::string AgregarChecksumXOR(const std::string& registro) {
  unsigned char x = 0;
  for (char c : registro) x ^= static_cast<unsigned char>(c);
  return registro + static_cast<char>(x);
}

std::string AgregarChecksumKretzSimple(const std::string& registro) {
  unsigned suma = 2;
  for (char c : registro) suma += static_cast<unsigned char>(c);
  return registro + ChecksumKretz(suma);
}

std::string AgregarChecksumKretz(const std::string& registro) {
  unsigned suma = 2;
  if (registro.size() >= 2 && registro[0] >= 'A' && registro[0] <= 'N') suma += static_cast<unsigned char>(registro[0]);
  for (size_t i = 1; i < registro.size(); ++i) suma += static_cast<unsigned char>(registro[i]);
  return registro + ChecksumKretz(suma);
}

void DecodificarCodigoBalanza(const std::string& codigo, std::string& codigoProducto, Currency& cantidad,
                              Currency& importe) {
  codigoProducto = codigo;
  cantidad = Currency();
  importe = Currency();
  const std::string& prefijo = LocalPOS.CodeBarIncio;
  if (codigo.size() != 13 || prefijo.empty() || !codigo.starts_with(prefijo)) return;
  // A label whose check digit is wrong (or that holds a character that is no
  // digit) was misread or altered: it is not decoded, so no product is sold
  // from it, rather than reading its fields with the wrong digit or a letter.
  if (!EsCodigoEANValido(codigo)) {
    LogTiempo("DecodificarCodigoBalanza: dígito verificador erróneo en " + codigo);
    return;
  }
  const int contiene = LocalPOS.CodeBarContiene;
  if (contiene != 0 && contiene != 1) return;

  try {
    // The amount-only barcode. An empty amount-only code would turn every
    // scale barcode into one, so it means there is none.
    const std::string& codigoSuma = LocalPOS.CodeBarCodigoDeSuma;
    const std::string inicioSuma = prefijo + codigoSuma;
    if (!codigoSuma.empty() && inicioSuma.size() < 13 && codigo.starts_with(inicioSuma)) {
      const int l = static_cast<int>(inicioSuma.size());
      const int64_t entero = EnteroDeCampo(Campo(codigo, l + 1, 10 - l));
      const int64_t decimales = EnteroDeCampo(Campo(codigo, 11, 2));
      const Currency valor = Currency::FromDouble(static_cast<double>(entero) + static_cast<double>(decimales) / 100.0);
      codigoProducto = codigoSuma;
      importe = valor;
      cantidad = valor;
      return;
    }

    // Positions (1-based) of each layout: product code, the integer part of
    // the amount (its length is given for zero decimals) and of the weight.
    struct TDisposicion {
      int producto, largoProducto, entero, largoEnteroImporte, largoEnteroPeso;
    };
    static constexpr TDisposicion kDisposiciones[6] = {
        {3, 5, 8, 5, 2}, {3, 4, 7, 6, 3}, {2, 5, 7, 6, 3}, {2, 4, 6, 7, 4}, {3, 3, 6, 7, 4}, {2, 6, 8, 5, 2},
    };
    const int formato = LocalPOS.CodeBarFormato;
    if (formato < 1 || formato > 6) return;
    const TDisposicion& d = kDisposiciones[formato - 1];
    codigoProducto = Campo(codigo, d.producto, d.largoProducto);
    if (contiene == 0) {
      // The settings reader keeps the decimals within 0 to 12; a value set
      // otherwise is computed in 64 bits and its positions bounded (well
      // past the 13 characters, so every field reads as before) so that no
      // 32-bit value can overflow here.
      const int64_t dec = LocalPOS.CodeBarDecimales;
      const auto posicion = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1000, 1000)); };
      const int64_t entero = EnteroDeCampo(Campo(codigo, d.entero, posicion(d.largoEnteroImporte - dec)));
      const int64_t decimales = EnteroDeCampo(Campo(codigo, posicion(13 - dec), posicion(dec)));
      importe = Currency::FromDouble(static_cast<double>(entero) +
                                     static_cast<double>(decimales) / std::pow(10.0, static_cast<double>(dec)));
    } else {
      const int64_t entero = EnteroDeCampo(Campo(codigo, d.entero, d.largoEnteroPeso));
      const int64_t gramos = EnteroDeCampo(Campo(codigo, 10, 3));
      cantidad = Currency::FromDouble(static_cast<double>(entero) + static_cast<double>(gramos) / 1000.0);
    }
  } catch (const std::exception&) {
    // Only an absurd decimals setting gets here (a value out of range).
    LogExcepcion("DecodificarCodigoBalanza/" + codigo);
    codigoProducto = codigo;
    cantidad = Currency();
    importe = Currency();
  }
}

double LeerNumeroBalanza(const std::string& texto) {
  const std::string_view recortado = RecortarBlancosVista(texto);
  if (recortado.empty()) return -1;
  // A reply with a "." uses it as the decimal point (a "," there is only a
  // separator of status fields); without one, the "," is the decimal point,
  // as scales set up for Argentina send it.
  const char separador = recortado.find('.') != std::string_view::npos ? '.' : ',';
  std::string numero;
  bool hayPunto = false;
  bool negativo = recortado.front() == '-';
  enum { kAntes, kDentro, kDespues } estado = kAntes;
  for (size_t i = 0; i < recortado.size(); ++i) {
    const char c = recortado[i];
    const bool digito = EsDigito(c);
    // The decimal point belongs to the number when it follows a digit or
    // starts one; a second point ends it.
    const bool punto = c == separador && !hayPunto &&
                       (estado == kDentro || (i + 1 < recortado.size() && EsDigito(recortado[i + 1])));
    if (digito || punto) {
      // Digits after the number ended are a second number: no single
      // weight can be told from the reply, so it is none.
      if (estado == kDespues) return -1;
      // Scales that write status fields first put the sign right before the
      // weight ("ST,GS,-  0.250kg"): a "-" there, blanks between, makes it
      // negative (never 0.250 kg taken from a pan below zero). A "-" within
      // a word ("x-5") is no sign.
      if (estado == kAntes) {
        size_t j = i;
        while (j > 0 && recortado[j - 1] == ' ') --j;
        if (j > 0 && recortado[j - 1] == '-' && (j == 1 || !EsLetraODigito(recortado[j - 2]))) negativo = true;
      }
      estado = kDentro;
      if (punto) hayPunto = true;
      numero += digito ? c : '.';
    } else if (estado == kDentro) {
      estado = kDespues;
    }
  }
  if (numero.find_first_of("0123456789") == std::string::npos) return -1;
  double v = 0;
  const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != numero.data() + numero.size()) return -1;
  return negativo ? -v : v;
}

double LeerPesoEnBalanza(const std::function<void(const std::string&)>& estado, double* pesoLeido) {
  double resultado = -1;
  if (pesoLeido != nullptr) *pesoLeido = -1;
  try {
    LogTiempo("Iniciando lectura de balanza");
    if (estado) estado("Leyendo balanza serial");

    TPuertoSerie puerto;
    if (!puerto.Abrir(LocalPOS.PuertoSerialBalanza, kBaudiosBalanza)) {
      LogTiempo("Error en LeerPesoEnBalanza: " + puerto.TextoError());
    } else {
      // The scale's line wants DTR low; a device without modem lines (a
      // pseudo-terminal, some adapters) refuses, which does not matter.
      if (!puerto.AsignarDTR(false)) LogTiempo("DTR no disponible: " + puerto.TextoError());
      LogTiempo("Puerto serial configurado y abierto");
      const TTiemposSerie tiempos = TiemposSerie;
      const int modo = LocalPOS.ModoSerialBalanza;
      const double limite = LocalPOS.LimiteDePesoBalanza;
      double w = -1;
      for (int intento = 1; intento <= kIntentosBalanza; ++intento) {
        LogTiempo("Intento " + std::to_string(intento) + " de lectura");
        puerto.Purgar();
        std::string respuesta;
        switch (modo) {
          case 0:
            // The scale sends frame after frame with no gap, so the purge
            // leaves the line in the middle of one: what comes before the
            // first CR is the tail of a frame ("250" of "001.250") and is
            // dropped; the weight is read only from the whole frame after it.
            LogTiempo("Modo 0: Lectura continua");
            puerto.LeerHasta('\r', tiempos.BalanzaLecturaMs);
            if (puerto.UltimoError() == TPuertoSerie::kSinError)
              respuesta = puerto.LeerHasta('\r', tiempos.BalanzaLecturaMs);
            break;
          case 1:
            LogTiempo("Modo 1: Enviando #5");
            puerto.Escribir("\x05");
            Esperar(tiempos.BalanzaPausaPedidoMs);
            respuesta = puerto.LeerHasta('\x03', tiempos.BalanzaLecturaMs);
            break;
          case 2:
            LogTiempo("Modo 2: Enviando W");
            puerto.Escribir("W");
            Esperar(tiempos.BalanzaPausaPedidoMs);
            respuesta = puerto.LeerHasta('\r', tiempos.BalanzaLecturaMs);
            break;
          case 3:
            LogTiempo("Modo 3: Enviando P\r");
            puerto.Escribir("P\r");
            Esperar(tiempos.BalanzaPausaPedidoMs);
            respuesta = puerto.LeerHasta('\r', tiempos.BalanzaLecturaMs);
            break;
          default:
            break;  // an unknown mode asks nothing and reads nothing
        }
        LogTiempo("Respuesta recibida: " + respuesta);
        if (!respuesta.empty() && respuesta[0] == '\x02') {
          respuesta.erase(0, 1);
          LogTiempo("STX removido. Cadena resultante: " + respuesta);
        }
        w = LeerNumeroBalanza(respuesta);
        LogTiempo("Peso extraído: " + Tres(w));
        if (modo == 1) w /= 1000;  // this scale answers grams

        const bool errorPuerto = puerto.UltimoError() != TPuertoSerie::kSinError;
        if (pesoLeido != nullptr && !errorPuerto) *pesoLeido = w;
        if (!errorPuerto && w > 0.02 && w <= limite) {
          resultado = w;
          LogTiempo("Lectura válida: " + Tres(w));
          break;
        }
        if (errorPuerto)
          LogTiempo("Error de comunicación: " + puerto.TextoError());
        else
          LogTiempo("Lectura no válida. Peso: " + Tres(w));
        if (intento < kIntentosBalanza) Esperar(tiempos.BalanzaReintentoMs);
      }
      if (resultado < 0 && w > limite) LogTiempo("Peso excede el límite permitido");
    }
  } catch (const std::exception& e) {
    resultado = -1;
    LogTiempo(std::string("Error en LeerPesoEnBalanza: ") + e.what());
  } catch (...) {
    resultado = -1;
    LogTiempo("Error en LeerPesoEnBalanza: error desconocido");
  }
  try {
    if (estado) estado("");
  } catch (...) {
    // The status text is only a courtesy; its failure must not reach the caller.
    LogExcepcion("LeerPesoEnBalanza/estado");
  }
  return resultado;
}
