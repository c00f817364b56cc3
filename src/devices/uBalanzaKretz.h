#pragma once
// The link to a Kretz label scale used by the scale-sync jobs: frames each
// record (STX, record, two checksum characters, EOT), sends it over TCP or a
// serial port, waits for the answer, checks its checksum and reads its
// two-character code, trying each record up to three times and backing off
// while the scale says it is busy. Every failure is reported through the
// result and UltimoError; nothing throws to the caller.
//
// An instance belongs to the thread that made it: create, connect once, send
// any number of records, destroy.
#include <memory>
#include <string>

class TPuertoSerie;
class TSocketBalanza;

// The waits of the Kretz link and of the product list's uploads, in one
// record so that tests can shrink them; change them only while no upload runs.
struct TTiemposKretz {
  // Link: connect time-out, first answer wait (doubled after each busy
  // answer), pause after a busy answer, and the serial poll of one line.
  int ConexionMs = 5000;
  int RespuestaMs = 5000;
  int OcupadaMs = 4000;
  int LineaSerialMs = 100;
  // Product-list uploads: the TCP connect time-out, one answer read (serial
  // 11 bytes, or one receive of a collector), the retry pause per failed
  // check, the pause before reopening, and the pauses between products
  // (after every 50 accepted, otherwise).
  int ConexionSubidaMs = 4000;
  int LecturaMs = 2000;
  int ReintentoMs = 100;
  int ReaperturaMs = 500;
  int PausaCada50Ms = 200;
  int PausaProductoMs = 20;
  // The collectors stop after this long, or this many bytes, of a device
  // that never pauses.
  int LimiteColectorMs = 10000;
  size_t LimiteColectorBytes = 4096;
};
extern TTiemposKretz TiemposKretz;

inline constexpr char kSTX = '\x02';
inline constexpr char kEOT = '\x04';

// The device-type letter of the sync records for a model's record letter:
// H and J give F, F gives C, C and D give H, anything else F.
std::string TipoEquipoNuevo(const std::string& letra);

class TKretzComunicacion {
 public:
  TKretzComunicacion();
  ~TKretzComunicacion();
  TKretzComunicacion(const TKretzComunicacion&) = delete;
  TKretzComunicacion& operator=(const TKretzComunicacion&) = delete;

  // Opens the link; False with UltimoError "Error TCP: <reason>" or "Error
  // conectando: <reason>".
  bool ConectarTCP(const std::string& host, int puerto, const std::string& tipoEquipo);
  // Opens the serial device at 9600 or 115200 baud, 8N1, no flow control;
  // False with UltimoError "Error serial: <reason>".
  bool ConectarSerial(const std::string& puerto, int velocidad, const std::string& tipoEquipo);
  // Closes whichever channel is open; always True.
  bool Desconectar();
  // Sends one record (framed unless it already holds an STX) with up to
  // three attempts; True only when the scale answered code "01". `respuesta`
  // holds the last answer read, at most TiemposKretz.LimiteColectorBytes of
  // it. A scale still busy after the third attempt leaves UltimoError
  // "Balanza ocupada: <code>".
  bool EnviarComando(const std::string& registro, std::string& respuesta);

  // The two checksum characters of a text under TipoEquipo.
  std::string CalcularChecksum(const std::string& texto) const;
  // The frame EnviarComando sends for a record.
  std::string ArmarTrama(const std::string& registro) const;
  // Whether an answer ends (at its first EOT) with the checksum of what lies
  // between its first character and that checksum.
  bool ValidarRespuesta(const std::string& respuesta) const;
  // The answer code: the characters at positions 6 and 7 (from 1) of an
  // answer longer than 7 characters; "99" otherwise.
  static std::string CodigoRespuesta(const std::string& respuesta);

  std::string UltimoError;
  bool EsTCP = false;
  std::string TipoEquipo = "F";

 private:
  bool Enviar(const std::string& trama, std::string& respuesta, int tiempoMs);
  void Recibir(std::string& respuesta, int tiempoMs);

  std::unique_ptr<TPuertoSerie> Serial;
  std::unique_ptr<TSocketBalanza> Socket;
};
