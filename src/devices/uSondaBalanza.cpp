/*
 * Looks for a weight in two stages: it first listens for lines the scale sends unasked, then, when
 * those gave nothing, sends the request of the given brand. Both stages share one weight variable
 * and stop at the first reading above zero, while modo follows the stage and brand last tried. A
 * failure at any point is logged and turned into -1 with the error mode.
 */
#include "devices/uSondaBalanza.h"

#include <exception>

#include "core/globales.h"
#include "core/uTiemposSerie.h"
#include "core/uValidaciones.h"
#include "platform/Exception.h"
#include "platform/PuertoSerie.h"
#include "platform/TextoAscii.h"

namespace {

constexpr int kBaudios = 9600;
constexpr int kLecturasContinuas = 11;
constexpr int kPedidos = 6;
constexpr size_t kLargoRespuesta = 255;

std::string Recortada(std::string r) {
  if (r.size() > kLargoRespuesta) r.resize(kLargoRespuesta);
  return r;
}

}  // namespace

double LeerPesoEnBalanza(const std::string& puerto, const std::string& marca, std::string& modo,
                         const std::function<void()>& procesarMensajes) {
  modo.clear();
  const int lectura = TiemposSerie.SondaLecturaMs;
  // Calling an empty std::function would throw, so a caller without a screen is skipped here.
  const auto procesar = [&] {
    if (procesarMensajes) procesarMensajes();
  };
  try {
    TPuertoSerie p;
    if (!p.Abrir(puerto, kBaudios)) throw Exception(p.TextoError());
    double peso = -1;
    // A scale that streams is met in the middle of a frame: the first line
    // that arrives is the tail of one ("250" of "001.250") and is dropped, so
    // a weight is only read from a whole frame. A silent line costs no
    // extra wait.
    bool enTrama = false;
    for (int i = 0; peso <= 0 && i < kLecturasContinuas; ++i) {
      std::string leida = p.LeerHasta('\r', lectura);
      if (!enTrama && p.UltimoError() == TPuertoSerie::kSinError) {
        enTrama = true;
        leida = p.LeerHasta('\r', lectura);
      }
      const std::string r = Recortada(leida);
      procesar();
      peso = LeerNumeroBalanza(r);
      modo = kModoSondaContinuo;
    }
    if (peso == -1 || peso == 0) {
      const std::string m = AMayusculas(RecortarBlancos(marca));
      // A brand other than the two below sends nothing, and modo keeps the continuous text.
      for (int i = 0; peso <= 0 && i < kPedidos; ++i) {
        if (m == "KRETZ") {
          p.Escribir("P\r");
          const std::string r = Recortada(p.LeerHasta('\x03', lectura));
          procesar();
          peso = LeerNumeroBalanza(r);
          modo = kModoSondaKretz;
        } else if (m == "SYSTEL") {
          p.Escribir("\x05");
          const std::string r = Recortada(p.LeerHasta('\x03', lectura));
          procesar();
          // A reply of 1250 grams gives 1.25 kilograms.
          peso = LeerNumeroBalanza(r) / 1000;
          modo = kModoSondaSystel;
        }
      }
    }
    return peso;
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error en LeerPesoEnBalanza (asistente): ") + e.what());
  } catch (...) {
    LogTiempo("Error en LeerPesoEnBalanza (asistente): error desconocido");
  }
  // Both handlers fall through to here, so a failure in mid-probe replaces the mode already set.
  modo = kModoSondaError;
  return -1;
}
