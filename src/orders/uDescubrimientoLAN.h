#pragma once
// The discovery responder of a station that keeps its own orders ("/Hacer
// PedidosEnLAN" off): it listens for UDP probes on PuertoZeroConfig (8000,
// where the presence broadcast of the other stations goes; broadcasts
// received) and answers the waiter app, the kitchen display app and the
// other stations with this station's company, point of sale and, for the
// kitchen display, the address of its local API.
//
// Answers (JSON written with the JSON writer, so every text is escaped; each
// sent back to the prober's address and port):
//   simple        {"idEmpresa":"…","idPV":N,"nombrePV":"…"}
//   server check  "serverType" "KVS", "serverActive" true, "idEmpresa",
//                 "idPV", "nombrePV", "timestamp" (ms of the local clock's
//                 time read as UTC)
//   discovery     "serverType" "KVS", "version" "1.0", "idEmpresa", "idPV",
//                 "nombrePV", "apiUrl" ("http://" + the address of the
//                 interface that received the probe + ":" + PuertoServidorHTTP)
//   the company id, alone, to a probe that is exactly this company's id (the
//   presence broadcast of a LAN order client takes its sender as the server).
//
// It lives on the main thread; it only reads settings and sends. A failure
// is logged "UDPServer Error: …" and nothing is sent.
#include <QHostAddress>
#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QUdpSocket;

struct TIdentidadEstacion {
  std::string idEmpresa;
  int idPV = 0;
  std::string nombrePV;
};

// The broadcast addresses of this machine's interfaces.
QList<QHostAddress> DifusionesLocales();
// Whether a probe that arrived at `destino` was sent to this machine alone
// (then `destino` is the address to name in the answer), not to a broadcast
// of any of `difusiones` (the interfaces' broadcast addresses, whatever the
// subnet's size), the limited broadcast, a multicast group or no address.
bool EsDestinoDirecto(const QHostAddress& destino, const QList<QHostAddress>& difusiones);

// The station's identity from LocalPOS (idEmpresa, idPV, sDescripcion).
TIdentidadEstacion IdentidadEstacionLocal();

// What one probe gets, nothing for no answer:
//   "TavolIN": simple; "KVS_SERVER_CHECK": server check in server mode
//   ("/ModoKVS" "server"), else nothing; this company's id: the id; a text
//   starting "{": without "type" or with another "type" simple, "type"
//   "KVS_DISCOVERY" the discovery answer in server mode for this company's
//   "idEmpresa", else nothing; a "{" text that does not parse: simple; any
//   other text (an empty one too): simple.
std::optional<std::string> RespuestaDescubrimiento(const std::string& datos, const TIdentidadEstacion& estacion,
                                                   bool modoServidor, const std::string& direccionLocal,
                                                   int64_t milisegundosUnix);

class TRespondedorDescubrimiento : public QObject {
  Q_OBJECT
 public:
  explicit TRespondedorDescubrimiento(QObject* parent = nullptr);
  ~TRespondedorDescubrimiento() override;

  // The local clock; tests set it.
  std::function<int64_t()> MilisegundosLocales;

  // Binds 0.0.0.0:`puerto` (shared with other listeners of the port).
  // False (logged) when the port cannot be taken.
  bool Iniciar(int puerto);
  void Detener();
  bool Activo() const;
  // Answers sent since it started.
  int Respuestas = 0;

 private:
  void Leer();
  QUdpSocket* socket_ = nullptr;
};
