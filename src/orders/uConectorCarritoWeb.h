#pragma once
// The web-cart connector: a websocket to the maker's cloud through which
// the company's web cart delivers new orders and order state changes.
//
// The connector logs in with the operator's cloud login as soon as the
// socket opens and reads every text message the cloud sends: a login answer
// ("LOGIN_RESPONSE", ready or not), a new order ("NEW_ORDER", its "payload"
// the order) and a state change ("CHANGE_ORDER"). Other methods are
// ignored. A message that does not read as JSON is logged and dropped; the
// socket stays open.
//
// Transport: "wss://" is verified as any TLS client does (certificate chain
// against the system's CAs plus the CA file given, host name checked), so
// the login token never travels in clear; "ws://" is accepted only towards a
// loopback address (a stand-in or a local relay). Any other address is
// refused at Start and reported as a disconnection.
//
// Life: Start opens the socket; a closed or failed socket is opened again
// after PausaReintentoMs (10 s); a socket that receives nothing for
// InactividadMs (90 s) is closed and opened again. Desconectar stops for
// good. Everything runs on the thread that owns the object (the main
// thread): Qt's websocket is asynchronous, so the events and the commands
// are all in order on that thread and never run at the same time.
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWebSocket;
class QTimer;

// Where the main window's connector goes: the web cart's websocket in the
// maker's cloud and the CA bundle that verifies it (empty: the system's).
struct TDireccionCarritoWeb {
  std::string Url = "wss://carrito.kestrova.com/ws/";
  std::string CertificadosCA;
};
extern TDireccionCarritoWeb DireccionCarritoWeb;

class tKestrovaConnector : public QObject {
  Q_OBJECT
 public:
  tKestrovaConnector(std::string AccessToken, std::string IdEmpresa, int32_t IdSucursal, int32_t UserId,
                     std::string url, std::string certificadosCA = {}, QObject* padre = nullptr);
  ~tKestrovaConnector() override;

  // Raised on the owner's thread.
  std::function<void()> onConnectorConnected;
  std::function<void()> onConnectorReady;
  std::function<void()> onConnectorDisconnected;
  std::function<void(const std::string&)> OnMessage;
  std::function<void(const std::string&)> OnNewOrder;
  std::function<void(const std::string&)> OnChangeOrder;

  int PausaReintentoMs = 10000;
  int InactividadMs = 90000;

  // Opens the socket (nothing when it is open or opening). Raises Exception
  // when the address is refused (not ws/wss, or ws to a host that is not
  // loopback).
  void Start();
  // Ready := false, the socket closed, the disconnected event raised, no
  // more attempts.
  void Desconectar();
  // The login command, when the socket is open.
  void EnviarLogin();
  // The order-received command for the order's text, when the socket is open.
  void EnviarPedidoRecibido(const std::string& pedido);
  // The reader of one received message.
  void ParsearJsonDesdeWebSocket(const std::string& mensaje);

  bool Ready() const { return ready_; }
  bool Active() const { return active_; }
  const std::string& LastMessage() const { return lastMessage_; }

  // The texts sent to the cloud, exactly as they go on the wire.
  static std::string ComandoLogin(const std::string& accessToken, int32_t userId, const std::string& idEmpresa,
                                  int32_t idSucursal);
  static std::string ComandoPedidoRecibido(const std::string& pedido);
  // The UTF-8 text as the content of a JSON string: the short escapes for
  // backspace, tab, line feed, form feed and return; a backslash before the
  // double quote, the slash and the backslash; any other control character
  // and every character beyond ASCII as "\u" and four upper-case hexadecimal
  // digits of its code point (a pair of surrogates beyond U+FFFF). A byte
  // that is not valid UTF-8 is written as U+FFFD.
  static std::string EscaparJSON(const std::string& texto);
  // Whether the address is one the connector accepts (see above).
  static bool DireccionAceptada(const std::string& url, std::string& motivo);

 private:
  void Conectar();
  void AlConectar();
  void AlCerrar();
  void AlRecibir(const QString& mensaje);
  void EnviarComandoPendiente(const std::string& comando);
  void Raise(const std::function<void()>& f);

  std::string accessToken_, idEmpresa_, url_, certificadosCA_;
  int32_t idSucursal_, userId_;
  std::unique_ptr<QWebSocket> socket_;
  QTimer* reintento_;
  QTimer* inactividad_;
  bool ready_ = false, active_ = false, detenido_ = false;
  std::string lastMessage_;
};
