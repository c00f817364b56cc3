/*
 * Frames a record, sends it over the channel opened last and reads the answer until its EOT.
 * EnviarComando drives the work: ArmarTrama builds the frame once, then each attempt goes through
 * Enviar and Recibir, and the answer must pass ValidarRespuesta before its code counts.
 * TipoEquipo, set on connecting, enters the checksum in both directions, so it must match the
 * scale. EsTCP chooses between the two channel pointers, and a null pointer means not connected.
 */
#include "devices/uBalanzaKretz.h"

#include <chrono>
#include <exception>
#include <thread>

#include "core/globales.h"
#include "devices/uSocketBalanza.h"
#include "platform/PuertoSerie.h"

TTiemposKretz TiemposKretz;

namespace {

void Pausa(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::string TipoEquipoNuevo(const std::string& letra) {
  if (letra == "H" || letra == "J") return "F";
  if (letra == "F") return "C";
  if (letra == "C" || letra == "D") return "H";
  return "F";
}

// Constructor and destructor are defined here because the header only declares the two channel
// classes, and unique_ptr needs the full type to delete them.
TKretzComunicacion::TKretzComunicacion() = default;

TKretzComunicacion::~TKretzComunicacion() { Desconectar(); }

bool TKretzComunicacion::ConectarTCP(const std::string& host, int puerto, const std::string& tipoEquipo) {
  EsTCP = true;
  TipoEquipo = tipoEquipo;
  try {
    Socket = std::make_unique<TSocketBalanza>();
    if (!Socket->Conectar(host, puerto, TiemposKretz.ConexionMs)) {
      UltimoError = "Error TCP: " + Socket->TextoError();
      // Dropping the failed socket makes a later Enviar return false instead of writing to a link
      // that never opened.
      Socket.reset();
      return false;
    }
    UltimoError.clear();
    return true;
  } catch (const std::exception& e) {
    UltimoError = std::string("Error conectando: ") + e.what();
    Socket.reset();
    return false;
  }
}

bool TKretzComunicacion::ConectarSerial(const std::string& puerto, int velocidad, const std::string& tipoEquipo) {
  EsTCP = false;
  TipoEquipo = tipoEquipo;
  try {
    Serial = std::make_unique<TPuertoSerie>();
    if (!Serial->Abrir(puerto, velocidad)) {
      UltimoError = "Error serial: " + Serial->TextoError();
      Serial.reset();
      return false;
    }
    if (!Serial->Abierto()) {
      UltimoError = "No se pudo abrir puerto serial";
      Serial.reset();
      return false;
    }
    UltimoError.clear();
    return true;
  } catch (const std::exception& e) {
    UltimoError = std::string("Error serial: ") + e.what();
    Serial.reset();
    return false;
  }
}

bool TKretzComunicacion::Desconectar() {
  Socket.reset();
  Serial.reset();
  return true;
}

std::string TKretzComunicacion::CalcularChecksum(const std::string& texto) const {
  // The sum starts at 2, the value of the STX. Its low byte is sent as two characters, each a
  // half-byte added to 0x30, so 10 to 15 become ":" to "?" and not hexadecimal letters. For
  // "010001" under type F the sum is 292, low byte 0x24, giving "24"; under type H it is 364, low
  // byte 0x6C, giving "6<".
  unsigned suma = 2;
  if (!TipoEquipo.empty() && TipoEquipo[0] >= 'A' && TipoEquipo[0] <= 'N' && TipoEquipo[0] != 'F')
    suma += static_cast<unsigned char>(TipoEquipo[0]);
  for (char c : texto) suma += static_cast<unsigned char>(c);
  const unsigned byte = suma & 0xFF;
  return {static_cast<char>(0x30 + (byte >> 4)), static_cast<char>(0x30 + (byte & 0x0F))};
}

std::string TKretzComunicacion::ArmarTrama(const std::string& registro) const {
  // A record that already holds an STX is taken as a finished frame; framing it again would add a
  // second checksum.
  if (registro.find(kSTX) != std::string::npos) return registro;
  return std::string(1, kSTX) + registro + CalcularChecksum(registro) + kEOT;
}

bool TKretzComunicacion::ValidarRespuesta(const std::string& respuesta) const {
  const size_t eot = respuesta.find(kEOT);
  // Also keeps eot - 3 from wrapping round, as size_t has no negative values. In an answer of 11
  // characters the EOT is at index 10, the text is indexes 1 to 7 and the checksum 8 and 9.
  if (eot == std::string::npos || eot < 3) return false;  // the EOT at position 4 or later
  // Between the leading STX and the two checksum characters before the EOT.
  const std::string texto = respuesta.substr(1, eot - 3);
  return CalcularChecksum(texto) == respuesta.substr(eot - 2, 2);
}

std::string TKretzComunicacion::CodigoRespuesta(const std::string& respuesta) {
  // The "99" for a short answer differs from "01" and the busy codes, so EnviarComando treats it
  // as an error and tries again.
  return respuesta.size() > 7 ? respuesta.substr(5, 2) : "99";
}

bool TKretzComunicacion::EnviarComando(const std::string& registro, std::string& respuesta) {
  const std::string trama = ArmarTrama(registro);
  int espera = TiemposKretz.RespuestaMs;
  for (int intento = 1; intento <= 3; ++intento) {
    if (!Enviar(trama, respuesta, espera)) {
      UltimoError = "Sin respuesta de balanza";
      continue;
    }
    if (!ValidarRespuesta(respuesta)) {
      UltimoError = "Error checksum en respuesta";
      continue;
    }
    const std::string codigo = CodigoRespuesta(respuesta);
    if (codigo == "01") {
      UltimoError.clear();
      return true;
    }
    if (codigo == "73" || codigo == "74") {
      // Busy: give it more time on the next attempt.
      UltimoError = "Balanza ocupada: " + codigo;
      // With the default of 5000 ms, two busy answers raise the wait to 10000 and then 20000 ms.
      // Other failures leave it unchanged.
      espera *= 2;
      Pausa(TiemposKretz.OcupadaMs);
      continue;
    }
    UltimoError = "Error balanza: " + codigo;
  }
  return false;
}

// True means the frame was handed to the channel, not that an answer came: an empty one is left
// for ValidarRespuesta to refuse.
bool TKretzComunicacion::Enviar(const std::string& trama, std::string& respuesta, int tiempoMs) {
  respuesta.clear();
  try {
    bool escrito = false;
    if (EsTCP) {
      escrito = Socket && Socket->Enviar(trama);
    } else if (Serial) {
      Serial->Escribir(trama);
      escrito = true;
    }
    if (!escrito) return false;
    Recibir(respuesta, tiempoMs);
    return true;
  } catch (const std::exception& e) {
    UltimoError = std::string("Error enviando: ") + e.what();
    return false;
  }
}

void TKretzComunicacion::Recibir(std::string& respuesta, int tiempoMs) {
  respuesta.clear();
  // The steady clock is used so that a change of the system time cannot stretch or cut the wait.
  const auto inicio = std::chrono::steady_clock::now();
  const auto pasado = [&] {
    return std::chrono::steady_clock::now() - inicio > std::chrono::milliseconds(tiempoMs);
  };
  // An answer is a short frame: a device that sends more without its end
  // is cut at the collectors' byte limit.
  const size_t limite = TiemposKretz.LimiteColectorBytes;
  const auto lleno = [&] {
    if (respuesta.size() < limite) return false;
    respuesta.resize(limite);
    LogTiempo("Respuesta de balanza cortada: el equipo no deja de enviar");
    return true;
  };
  if (EsTCP) {
    if (!Socket) return;
    for (;;) {
      respuesta += Socket->RecibirLinea(tiempoMs, limite > respuesta.size() ? limite - respuesta.size() : 1);
      // The EOT is looked for before the limits, so a complete answer is accepted even if it
      // arrives late.
      if (respuesta.find(kEOT) != std::string::npos) return;
      if (lleno() || pasado() || Socket->Error() != TSocketBalanza::kSinError) return;
    }
  }
  if (!Serial) return;
  for (;;) {
    // Each poll is short, so the total time is checked often. A time-out of one poll is normal and
    // the loop goes on; another port error ends it.
    std::string linea = Serial->LeerHasta('\n', TiemposKretz.LineaSerialMs);
    if (Serial->UltimoError() == TPuertoSerie::kSinError) {
      if (!linea.empty() && linea.back() == '\r') linea.pop_back();
      respuesta += linea;
    }
    if (respuesta.find(kEOT) != std::string::npos) return;
    if (lleno() || pasado()) return;
    if (Serial->UltimoError() != TPuertoSerie::kSinError && Serial->UltimoError() != TPuertoSerie::kErrorTiempo) return;
  }
}
