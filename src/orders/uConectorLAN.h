#pragma once
// The LAN order connector of a LAN order client: one websocket to the LAN
// order server ("/IPKestrova", path "/", on the port of the stations'
// customer-display websocket, PuertoCustomerDisplay, 8080),
// read again at every attempt, on which the server broadcasts its table
// state (the customer-display document, one frame per refresh: the Base64
// text of its gzip bytes). The connector only receives; it sends nothing but
// the closing message when it is stopped.
//
// It lives on the main thread: the websocket is asynchronous, so every event
// (connected, disconnected, message) reaches its handler on the main thread,
// in order of arrival, one call per message. A link that fails or drops is
// tried again after EsperaReintentoMs (10 s); a link that receives no frame
// for InactividadMs (90 s) is closed as lost.
//
// The connector presents the Origin "http://<server>:<PuertoServidorHTTP>"
// (the stations' local HTTP port), naming the server's own local HTTP
// server, which its websocket server accepts from another machine. <server>
// is the address the socket goes to: "/IPKestrova" itself when it is an
// address, else the address that name resolves to (IPv4 preferred).
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QHostAddress;
class QString;
class QTimer;
class QWebSocket;

// The largest text a frame may inflate to (16 MiB).
inline constexpr int64_t kTamanoMaximoMensajeLAN = int64_t{16} << 20;
// The largest websocket message the connector takes in (24 MiB): the Base64
// of a gzip member that inflates to kTamanoMaximoMensajeLAN stays under it. A
// larger message closes the link (and it is tried again) before it is held.
inline constexpr int64_t kTamanoMaximoTramaLAN = int64_t{24} << 20;

// The table-state text of a text frame: its Base64 decoded and, when that
// gives more than 10 bytes, gunzipped; 10 bytes or fewer: the frame's text as
// it came. Nothing (the frame is dropped, and logged) when the text is not
// Base64, the bytes are not gzip or do not inflate within
// kTamanoMaximoMensajeLAN.
std::optional<std::string> DecodificarTramaTextoLAN(const std::string& texto);
// The same for a binary frame: its bytes gunzipped when more than 10, else
// as they are.
std::optional<std::string> DecodificarTramaBinariaLAN(const std::string& bytes);

class TKestrovaLanConnector : public QObject {
  Q_OBJECT
 public:
  explicit TKestrovaLanConnector(QObject* parent = nullptr);
  ~TKestrovaLanConnector() override;

  // Raised on the main thread.
  std::function<void()> onConnectorConnected;
  std::function<void()> onConnectorDisconnected;
  std::function<void(const std::string& mensaje)> OnMessage;
  // The last message received, after decoding.
  std::string LastMessage;
  // The websocket is open.
  bool Active = false;

  int EsperaReintentoMs = 10000;
  int InactividadMs = 90000;

  // Starts the first attempt.
  void Start();
  // Stops: the close message when open, the disconnected event, no more
  // attempts.
  void Desconectar();

 private:
  void Conectar();
  // Opens the websocket to `direccion`, which `nombre` ("/IPKestrova") names.
  void AbrirEn(const QHostAddress& direccion, const QString& nombre);
  void Caido();
  void Recibido(const std::optional<std::string>& mensaje);

  QWebSocket* ws_ = nullptr;
  QTimer* reintento_;
  QTimer* inactividad_;
  bool terminado_ = false;
  bool intentoTerminado_ = true;
  int intento_ = 0;  // the attempt a name lookup answers
};
