#pragma once
// What the customer sees of the sale in progress, driven by the main window:
//
//   - the customer-display websocket server (the browser pages of the local
//     network: customer display, kitchen display, price checker, remote
//     sale): every refresh is one final text frame to every client, the
//     Base64 text of a gzip member of the JSON document, at most once a
//     second (BroadcastCustomerDisplay asks; the one-second tick sends);
//   - the serial pole display of two 20-byte lines;
//   - the text overlay of a camera or video recorder, one UDP datagram;
//   - the order screen of the Clover payment terminal;
//   - the start of the local servers (the websocket server and, through a
//     hook, the local HTTP server of the web apps).
//
// The websocket server accepts an upgrade only from the program's own pages:
// an Origin naming the local HTTP server (this machine's address or
// localhost, its port), or no Origin at all from a client on this machine.
// Every other upgrade is refused.
//
// Everything here runs on the main thread.
#include <QObject>
#include <QPointer>

#include <string>
#include <utility>

#include "platform/Currency.h"
#include "platform/FechaHora.h"

class QHostAddress;
class QWebSocket;
class QWebSocketServer;
class TfrmMain;
class TkbmMemTable;

// The websocket message of a JSON text: Base64 (no line breaks) of a gzip
// member (header 1F 8B 08 00, time 0, extra flags 0, system 3) of its bytes.
std::string TramaCustomerDisplay(const std::string& json);
// The two lines of the pole display for the two texts (empty lines: the
// display is only cleared).
std::pair<std::string, std::string> LineasPoleDisplay(const std::string& texto1, const std::string& texto2);
// Lower-cases the scheme and the host of a web address (never the path) and
// puts "https://" in front when it has no web scheme.
std::string NormalizarURL(const std::string& direccion);
// True when an upgrade with this Origin (empty: none) from this peer may
// open: an Origin whose scheme is http and whose host is this machine
// (a local address or "localhost") on the local HTTP server's port, or no
// Origin from a peer on this machine.
bool OrigenPermitido(const std::string& origen, const QHostAddress& par, int puertoHTTP);

// The customer display's own document: "productos" (name, quantity and
// unit price of each row of the lines table, none without one), "totales"
// (subtotal, promotions and discounts, taxes, total) and, for payment steps
// 1 to 3, "pago".
std::string JSONCustomerDisplayPropio(class TkbmMemTable* renglones, int pasoPago, double subtotal, double descuentos,
                                      double impuestos, double total);

// The largest message a customer display page may send (it sends none but
// pings); a larger one closes its link.
inline constexpr quint64 kTamanoMaximoMensajeDisplay = 64 * 1024;

class TMainDisplay : public QObject {
  Q_OBJECT
 public:
  explicit TMainDisplay(TfrmMain& ventana);
  ~TMainDisplay() override;

  TfrmMain& Ventana;

  // The websocket server while it runs (created once by IniciarWebServer).
  QWebSocketServer* Servidor = nullptr;
  // The ports, from the settings (8080 and 8000 by default); tests use free
  // ones.
  int PuertoWebSocket;
  int PuertoHTTP;

  // The refresh cycle: the last reason, when it was asked for, when it was
  // last sent, and whether no send is under way.
  std::string Motivo;
  TDateTime Solicitud;
  TDateTime UltimoEnvio = 0;
  bool Listo = true;
  TDateTime UltimaPublicidad = 0;
  // The payment step the sale screen and the payment dialogs set (1 Mercado
  // Pago, 2 cash, 3 card, 7 none).
  int PasoPago = 7;
  // The sale's totals the sale screen keeps.
  Currency Total, Neto, Impuestos, Descuentos, Promociones, DescuentosConIVA, PromocionesConIVA;
  // How many frames were sent (for the log and the tests).
  int TramasEnviadas = 0;

  // Asks for a refresh; nothing is sent here.
  void BroadcastCustomerDisplay(const std::string& motivo);
  // Sends the refresh now (the one-second tick calls it).
  void EnviarJSONCustomerDisplay();
  // The texts to the pole display, the camera overlay and the payment
  // terminal's order screen.
  void EnviarACustomerDisplay(const std::string& texto1, const std::string& texto2);
  void EnviarACustomerDisplayCamara(const std::string& texto1, const std::string& texto2);
  // The sale on the Clover device's screen when its connector is ready: the
  // welcome screen without lines, otherwise the order (lines, the discounts
  // and promotions with VAT as one entry, the total).
  void EnviarACustomerDisplayClover();
  // The same for a given lines table (the window's tblRenglones above).
  void EnviarACustomerDisplayClover(TkbmMemTable* renglones);
  // Starts the local servers once, when a display switch is on.
  void IniciarWebServer();
  // Stops both servers (at shutdown).
  void DetenerWebServer();
  // The header's web-app buttons from the first three rows of WebApps: the
  // normalised address as hint, shown, with the site's icon fetched.
  void CargarBotonesWebApps();
  // Fetches the site's icon for the button on a thread of its own.
  void DescargarFavicon(const std::string& direccion, class QAbstractButton* boton);
  // The rest of the start-up after the first show: the splash freed, the
  // sale cleared, the local servers, the change log when the version is new,
  // the seller code of LAN orders.
  void IniciarDespuesDeMostrar();
  // The clients connected now.
  int Clientes() const;

 private:
  bool HayPantalla() const;
  void DifundirJSON();
  void CustomerDisplayOnConnect();
  std::string DocumentoJSON() const;
};
