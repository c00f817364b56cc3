/*
 * Sends the running sale to the customer's screens and runs the local servers behind them. For the
 * browser pages, BroadcastCustomerDisplay only notes a request; EnviarJSONCustomerDisplay later
 * builds the JSON document, packs it and sends it to the sockets parented to Servidor, and a newly
 * connected page triggers the same broadcast. The pole display, camera and Clover terminal are
 * written directly by EnviarACustomerDisplay. The figures come from the public total fields, which
 * must be set before a send, and from the window's tblRenglones table. Device and server errors
 * are mostly caught and logged here, so that a sale goes on without its display.
 */
#include "shell/ventana/uMainDisplay.h"

#include "services/uSpooler.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QHostAddress>
#include <QIcon>
#include <QPixmap>
#include <QNetworkInterface>
#include <QSerialPort>
#include <QThread>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "platform/TMemoryStream.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "services/uFaviconThread.h"
#include "ui/uKestrovaHeader.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainDispositivos.h"
#include "shell/ventana/uMain.h"
#include "ui/uEscritorio.h"
#include "ui/uInputnumbercode.h"
#include "core/uServidorLAN.h"

using json = nlohmann::ordered_json;

namespace {

constexpr int kMaxClientes = 64;
constexpr int kLineaPole = 20;

// Left-aligned and filled with spaces to 20 bytes ("%-20s": longer texts
// stay whole).
std::string Rellenar(const std::string& s) {
  return s.size() >= kLineaPole ? s : s + std::string(kLineaPole - s.size(), ' ');
}

// Wraps at `columnas` bytes, breaking after the last tab, space or "-" of a
// line that grows too long (a line without any stays long); line break LF.
std::string Envolver(const std::string& s, size_t columnas) {
  // Breaks are placed one byte late: at 19 columns, "Cafe con leche grande extra" overflows at its
  // 20th byte, the "d" of "grande", and the LF goes in after "leche ", giving "Cafe con leche "
  // and "grande extra". A space that is itself the 20th byte stays at the end of its line, because
  // the cut must lie before the end of the text so far.
  std::string r;
  size_t inicioLinea = 0;  // in r
  size_t ultimoCorte = std::string::npos;
  for (char c : s) {
    r += c;
    if (c == '\t' || c == ' ' || c == '-') ultimoCorte = r.size();
    if (r.size() - inicioLinea > columnas && ultimoCorte != std::string::npos && ultimoCorte > inicioLinea &&
        ultimoCorte < r.size()) {
      r.insert(ultimoCorte, 1, '\n');
      inicioLinea = ultimoCorte + 1;
      ultimoCorte = std::string::npos;
    }
  }
  return r;
}

bool EsDireccionLocal(const QHostAddress& a) {
  if (a.isLoopback()) return true;
  QHostAddress v4 = a;
  bool ok = false;
  const quint32 ip = a.toIPv4Address(&ok);
  if (ok) v4 = QHostAddress(ip);
  for (const QHostAddress& propia : QNetworkInterface::allAddresses())
    if (propia.isEqual(v4, QHostAddress::TolerantConversion)) return true;
  return false;
}

}  // namespace

std::string TramaCustomerDisplay(const std::string& texto) {
  TMemoryStream origen(texto);
  TMemoryStream gzip;
  // A failed compression throws; both callers of DifundirJSON catch it and log it, and that frame
  // is not sent.
  if (!ComprimirGZip(origen, gzip, kNivelDefecto, kFormatoGZip)) throw std::runtime_error("no se pudo comprimir");
  // Rewound so that the Base64 text starts at the first byte of the gzip member.
  gzip.SetPosition(0);
  return StreamABase64(gzip);
}

// Two texts are each cut and padded to 20 bytes. A first text alone may spread over both lines
// when it is longer than 20. Every other combination, such as a one-byte first text, gives two
// empty lines.
std::pair<std::string, std::string> LineasPoleDisplay(const std::string& t1, const std::string& t2) {
  if (t1.size() > 1 && t2.size() > 1) return {Rellenar(t1.substr(0, kLineaPole)), Rellenar(t2.substr(0, kLineaPole))};
  if (t1.size() > 1 && t2.empty()) {
    if (t1.size() <= kLineaPole) return {Rellenar(t1), ""};
    // Wrapped at 19, not 20, because Envolver lets a break character take one more byte: the line
    // then fills exactly the 20 of the display.
    const std::string envuelto = Envolver(t1, kLineaPole - 1);
    const size_t lf = envuelto.find('\n');
    if (lf == std::string::npos) return {Rellenar(envuelto), ""};
    return {Rellenar(envuelto.substr(0, lf)), Rellenar(envuelto.substr(lf + 1, kLineaPole))};
  }
  return {"", ""};
}

std::string NormalizarURL(const std::string& direccion) {
  std::string d = direccion;
  const std::string baja = AMinusculas(d);
  std::string esquema;
  if (baja.rfind("http://", 0) == 0)
    esquema = "http://";
  else if (baja.rfind("https://", 0) == 0)
    esquema = "https://";
  const std::string resto = esquema.empty() ? d : d.substr(esquema.size());
  // The host ends where the path, query or fragment begins.
  const size_t finHost = resto.find_first_of("/?#");
  const std::string host = AMinusculas(resto.substr(0, finHost));
  const std::string cola = finHost == std::string::npos ? std::string() : resto.substr(finHost);
  return (esquema.empty() ? std::string("https://") : esquema) + host + cola;
}

bool OrigenPermitido(const std::string& origen, const QHostAddress& par, int puertoHTTP) {
  if (RecortarBlancos(origen).empty()) return EsDireccionLocal(par);
  const QUrl url(QString::fromStdString(origen));
  if (!url.isValid() || url.scheme().toLower() != "http" || url.port(80) != puertoHTTP) return false;
  const QString host = url.host().toLower();
  if (host == "localhost") return true;
  // Only a literal IP address parses here; any other host name gives a null address and is
  // refused, with no DNS lookup.
  const QHostAddress direccion(host);
  return !direccion.isNull() && EsDireccionLocal(direccion);
}

TMainDisplay::TMainDisplay(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainDisplay");
  // With the request set to now and the last send at zero, a refresh is already pending when the
  // window starts.
  Solicitud = ventana.Ahora();
  PuertoWebSocket = LocalPOS.PuertoCustomerDisplay > 0 ? LocalPOS.PuertoCustomerDisplay : 8080;
  PuertoHTTP = LocalPOS.PuertoServidorHTTP > 0 ? LocalPOS.PuertoServidorHTTP : 8000;
  // The buttons are filled when the window signals Inicializada, not here, where its header and
  // tables may not be ready.
  connect(&ventana, &TfrmMain::Inicializada, this, &TMainDisplay::CargarBotonesWebApps);
}

TMainDisplay::~TMainDisplay() { DetenerWebServer(); }

// Gate for every broadcast. The server itself also starts when only waiters are configured, and
// then its clients receive no sale document.
bool TMainDisplay::HayPantalla() const {
  return LocalPOS.bUsarPantallaAlCliente || LocalPOS.bUsarVerificadorDePrecios || LocalPOS.bUsarVentaYPreventaRemota ||
         LocalPOS.UsarKVS;
}

// Counts the server's child sockets, so a socket that is closing still counts until its deferred
// deletion.
int TMainDisplay::Clientes() const {
  return Servidor == nullptr ? 0 : static_cast<int>(Servidor->findChildren<QWebSocket*>().size());
}

// Several requests before the next send merge into one: only the last reason and time are kept.
void TMainDisplay::BroadcastCustomerDisplay(const std::string& motivo) {
  Motivo = motivo;
  LogDebug("BroadcastCustomerDisplay desde: " + motivo);
  Solicitud = Ventana.Ahora();
}

std::string JSONCustomerDisplayPropio(TkbmMemTable* r, int pasoPago, double subtotal, double descuentos,
                                      double impuestos, double total) {
  json doc = json::object();
  json productos = json::array();
  if (r != nullptr && r->Active()) {
    // The row count taken at the start bounds the loop along with Eof, so it never reads more rows
    // than there were.
    const int cuantos = r->RecordCount();
    int i = 0;
    for (r->First(); !r->Eof() && i < cuantos; r->Next(), ++i)
      productos.push_back({{"nombre", r->FieldByName("sNombre").AsString()},
                           {"cantidad", r->FieldByName("rCantidad").AsFloat()},
                           {"precio", r->FieldByName("rPrecioU").AsFloat()}});
  }
  doc["productos"] = productos;
  doc["totales"] = {
      {"subtotal", subtotal}, {"promocionesYDescuentos", descuentos}, {"impuestos", impuestos}, {"total", total}};
  // Steps outside 1 to 3, such as the initial 7, leave the key out altogether.
  if (pasoPago >= 1 && pasoPago <= 3) doc["pago"] = pasoPago;
  return doc.dump();
}

std::string TMainDisplay::DocumentoJSON() const {
  const double subtotal = Neto.ToDouble();
  // Sent as a negative amount: discounts of 10.00 and promotions of 5.00 give -15.00.
  const double descuentos = -(Descuentos + Promociones).ToDouble();
  const double impuestos = Impuestos.ToDouble();
  const double total = Total.ToDouble();
  // When the hook is set it builds the whole document from the same figures, and the lines table
  // is not read here.
  if (EnlacesVentanaPrincipal.ObtenerJSONCustomerDisplay)
    return EnlacesVentanaPrincipal.ObtenerJSONCustomerDisplay(PasoPago, subtotal, descuentos, impuestos, total);
  return JSONCustomerDisplayPropio(Ventana.TablaEnMemoria("tblRenglones"), PasoPago, subtotal, descuentos, impuestos,
                                   total);
}

// Needs a running server: both callers check Servidor first. The frame is built once and the same
// text goes to each connected client.
void TMainDisplay::DifundirJSON() {
  const QString trama = QString::fromStdString(TramaCustomerDisplay(DocumentoJSON()));
  for (QWebSocket* cliente : Servidor->findChildren<QWebSocket*>())
    if (cliente->state() == QAbstractSocket::ConnectedState) cliente->sendTextMessage(trama);
  // Goes up by one per broadcast, however many clients received it.
  ++TramasEnviadas;
}

void TMainDisplay::EnviarJSONCustomerDisplay() {
  Listo = false;
  // Stamped before the send, so the request counts as served even when no client listens or the
  // send fails.
  UltimoEnvio = Ventana.Ahora();
  try {
    // Nothing is built while no client listens.
    if (Servidor != nullptr && HayPantalla() && Clientes() > 0) DifundirJSON();
  } catch (const std::exception& e) {
    LogDebug(std::string("BroadcastCustomerDisplay ERROR: ") + e.what());
  } catch (...) {
    LogDebug("BroadcastCustomerDisplay ERROR: error desconocido");
  }
  // Reached after an error too, since both handlers fall through to it; otherwise one failed send
  // would leave the cycle marked as busy.
  Listo = true;
}

void TMainDisplay::CustomerDisplayOnConnect() {
  // An error here must never stop the server.
  try {
    if (Servidor == nullptr || !HayPantalla()) return;
    const TDateTime ahora = Ventana.Ahora();
    // More than five whole minutes since the last reload of the images.
    if (static_cast<int64_t>(std::abs(ahora - UltimaPublicidad) * 1440 + 1e-9) > 5) {
      UltimaPublicidad = ahora;
      if (EnlacesVentanaPrincipal.CargarImagenesPublicidad) EnlacesVentanaPrincipal.CargarImagenesPublicidad();
    }
    // Goes to all the clients, not only the new one, so the new page shows the sale without
    // waiting for the next refresh.
    DifundirJSON();
  } catch (const std::exception& e) {
    LogDebug(std::string("BroadcastCustomerDisplay ERROR: ") + e.what());
  } catch (...) {
    LogDebug("BroadcastCustomerDisplay ERROR: error desconocido");
  }
}

void TMainDisplay::EnviarACustomerDisplay(const std::string& texto1, const std::string& texto2) {
  // The camera and the terminal come before the serial switches are checked, so they work without
  // a pole display.
  EnviarACustomerDisplayCamara(texto1, texto2);
  EnviarACustomerDisplayClover();
  if (!LocalPOS.UsarPantalladeClienteSerial || !LocalPOS.bUsarPantallaAlCliente) return;
  try {
    // The port is opened and closed for each message. The waits run on the calling thread and can
    // add up to 800 ms (200 + 50 + 500 + 50).
    QSerialPort puerto(QString::fromStdString(LocalPOS.PuertoSerialCD));
    puerto.setBaudRate(QSerialPort::Baud9600);
    puerto.setDataBits(QSerialPort::Data8);
    puerto.setParity(QSerialPort::NoParity);
    puerto.setStopBits(QSerialPort::OneStop);
    puerto.setFlowControl(QSerialPort::NoFlowControl);
    if (!puerto.open(QIODevice::ReadWrite)) {
      // A missing or busy display never holds up the sale.
      LogDebug("EnviarACustomerDisplay: " + puerto.errorString().toStdString());
      return;
    }
    puerto.clear();
    QCoreApplication::processEvents();
    const auto [arriba, abajo] = LineasPoleDisplay(texto1, texto2);
    // Sent even when both lines are empty: that is how the display gets cleared without new text.
    puerto.write("\x1B\x40", 2);
    puerto.waitForBytesWritten(200);
    QThread::msleep(50);
    // No line break goes between them: the first text is padded to 20 bytes, so the second begins
    // on the lower line.
    const std::string lineas = arriba + abajo;
    if (!lineas.empty()) {
      puerto.write(lineas.data(), static_cast<qint64>(lineas.size()));
      puerto.waitForBytesWritten(500);
    }
    QThread::msleep(50);
    puerto.close();
  } catch (...) {
    LogExcepcion("EnviarACustomerDisplay");
  }
}

void TMainDisplay::EnviarACustomerDisplayCamara(const std::string& texto1, const std::string& texto2) {
  try {
    if (!LocalPOS.UsarCamara || RecortarBlancos(LocalPOS.CamaraIP).empty() || LocalPOS.CamaraPuerto <= 0) return;
    EnviarTextoACamara(RecortarBlancos(LocalPOS.CamaraIP), LocalPOS.CamaraPuerto, texto1 + "\r\n" + texto2);
  } catch (...) {
    LogExcepcion("EnviarACustomerDisplayCamara");
  }
}

void TMainDisplay::EnviarACustomerDisplayClover() { EnviarACustomerDisplayClover(Ventana.TablaEnMemoria("tblRenglones")); }

void TMainDisplay::EnviarACustomerDisplayClover(TkbmMemTable* r) {
  try {
    ICloverConnector* c = ConectorClover();
    if (!LocalPOS.UsarClover || c == nullptr || !c->IsConnected() || !c->IsReady()) return;
    // Without a table or rows the terminal goes back to its welcome screen, so a finished sale
    // does not stay on it.
    if (r == nullptr || !r->Active() || r->RecordCount() == 0) {
      c->ShowWelcomeScreen();
      return;
    }
    TCloverLineItems lineas;
    const int cuantos = r->RecordCount();
    int i = 0;
    for (r->First(); !r->Eof() && i < cuantos; r->Next(), ++i)
      lineas.push_back({r->FieldByName("sNombre").AsString(), r->FieldByName("rCantidad").AsFloat(),
                        r->FieldByName("rPrecioU").AsCurrency()});
    TCloverDiscounts descuentos;
    const Currency rebajas = DescuentosConIVA + PromocionesConIVA;
    // One negative entry for both kinds of reduction, taken with VAT: 8.00 and 4.00 give -12.00. A
    // sum of zero adds no entry.
    if (rebajas.Raw() > 0) descuentos.push_back({"PROMOCIONES/DESCUENTOS", -rebajas});
    c->ShowOrderScreen(lineas, descuentos, Total);
  } catch (const std::exception& e) {
    LogDebug(std::string("EnviarACustomerDisplayClover: ") + e.what());
  } catch (...) {
    LogExcepcion("EnviarACustomerDisplayClover");
  }
}

void TMainDisplay::IniciarWebServer() {
  try {
    // These returns leave the whole method, so the HTTP server below is not started either. A
    // second call while Servidor exists does nothing, which lets several places ask for the start.
    if (Servidor != nullptr) return;
    if (!HayPantalla() && LocalPOS.iCantidadMeseros <= 0) return;
    Servidor = new QWebSocketServer("Kestrova", QWebSocketServer::NonSecureMode, this);
    Servidor->setObjectName("CustomerDisplayServer");
    // The program's own pages only (see the header).
    connect(Servidor, &QWebSocketServer::originAuthenticationRequired, this, [this](QWebSocketCorsAuthenticator* a) {
      // The peer is not known at this stage, so only a non-blank Origin is judged; the loopback
      // address passed is not looked at in that case.
      const std::string origen = a->origin().toStdString();
      // An empty Origin is judged by the peer once the socket exists.
      if (!RecortarBlancos(origen).empty()) a->setAllowed(OrigenPermitido(origen, QHostAddress::LocalHost, PuertoHTTP));
    });
    connect(Servidor, &QWebSocketServer::newConnection, this, [this] {
      while (QWebSocket* s = Servidor->nextPendingConnection()) {
        // The new parent is what makes the socket a client: Clientes and DifundirJSON find the
        // sockets among the server's children.
        s->setParent(Servidor);
        // The display's pages only answer pings: a larger message closes the
        // link before it is held.
        s->setMaxAllowedIncomingMessageSize(kTamanoMaximoMensajeDisplay);
        s->setMaxAllowedIncomingFrameSize(kTamanoMaximoMensajeDisplay);
        connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
        // Checked again with the real peer address, which settles the upgrades that came without
        // an Origin.
        if (!OrigenPermitido(s->origin().toStdString(), s->peerAddress(), PuertoHTTP)) {
          LogDebug("Customer display: conexión rechazada de " + s->peerAddress().toString().toStdString());
          s->close(QWebSocketProtocol::CloseCodePolicyViolated, "Origen no permitido");
          continue;
        }
        // The new socket is already a child and counts itself, so 64 clients are kept and the 65th
        // is closed.
        if (Clientes() > kMaxClientes) {
          s->close(QWebSocketProtocol::CloseCodeGoingAway, "Demasiadas conexiones");
          continue;
        }
        CustomerDisplayOnConnect();
      }
    });
    // A failed listen is only logged and recorded; the HTTP server still gets its start below.
    if (!Servidor->listen(QHostAddress::Any, static_cast<quint16>(PuertoWebSocket))) {
      LogError("IniciarWebServer Main - Error: " + Servidor->errorString().toStdString());
      InsertarRegistro(21, "Error al iniciar servidor WS HTTP");
    }
  } catch (const std::exception& e) {
    LogError(std::string("IniciarWebServer Main - Error: ") + e.what());
  }
  try {
    const std::string raiz = ObtenerDirectorioRecursos() + "htdocs/";
    const bool iniciado =
        !EnlacesVentanaPrincipal.IniciarServidorHTTP || EnlacesVentanaPrincipal.IniciarServidorHTTP(PuertoHTTP, raiz);
    if (!iniciado) InsertarRegistro(21, "Error al iniciar servidor HTTP de pantalla al cliente");
  } catch (const std::exception& e) {
    LogError(std::string("IniciarWebServer Main - Error: ") + e.what());
    InsertarRegistro(21, "Error al iniciar servidor HTTP de pantalla al cliente");
  }
}

void TMainDisplay::DetenerWebServer() {
  if (Servidor != nullptr) {
    // Listening ends first so that no new client comes in, then the open sockets are cut, and
    // deleting the server frees the ones still parented to it.
    Servidor->close();
    for (QWebSocket* s : Servidor->findChildren<QWebSocket*>()) s->abort();
    delete Servidor;
    Servidor = nullptr;
  }
  try {
    // Called each time, also when no websocket server was running, so the hook must accept a
    // server that is already stopped. This method runs at least once more from the destructor.
    if (EnlacesVentanaPrincipal.DetenerServidorHTTP) EnlacesVentanaPrincipal.DetenerServidorHTTP();
  } catch (...) {
    LogExcepcion("DetenerWebServer/DetenerServidorHTTP");
  }
}

void TMainDisplay::CargarBotonesWebApps() {
  TKestrovaHeader* h = Ventana.Header;
  if (h == nullptr) return;
  QAbstractButton* botones[] = {h->btnWebApps1, h->btnWebApps2, h->btnWebApps3};
  // All three are hidden first, so with fewer than three rows the remaining buttons stay hidden.
  for (QAbstractButton* b : botones) b->setVisible(false);
  TkbmMemTable* apps = Ventana.TablaEnMemoria("WebApps");
  if (apps == nullptr || !apps->Active() || apps->FindField("sURL") == nullptr) return;
  int i = 0;
  for (apps->First(); !apps->Eof() && i < 3; apps->Next(), ++i) {
    const std::string direccion = NormalizarURL(apps->FieldByName("sURL").AsString());
    botones[i]->setToolTip(QString::fromStdString(direccion));
    botones[i]->setProperty("tag", 0);
    botones[i]->setVisible(true);
    DescargarFavicon(direccion, botones[i]);
  }
}

void TMainDisplay::DescargarFavicon(const std::string& direccion, QAbstractButton* boton) {
  try {
    auto* hilo = new TFaviconThread();
    hilo->URL = direccion;
    // The button may be destroyed before the download ends; the guarded pointer then turns null
    // and the icon is dropped. An unreadable image leaves the button's icon as it was.
    QPointer<QAbstractButton> destino(boton);
    hilo->Boton = [destino](const std::string& archivo) {
      if (!destino) return;
      const QPixmap icono(QString::fromStdString(archivo));
      if (!icono.isNull()) destino->setIcon(QIcon(icono.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    };
    // The thread object frees itself when it ends, so it must not be touched after Start.
    hilo->FreeOnTerminate = true;
    hilo->Start();
  } catch (...) {
    LogExcepcion("DescargarFavicon");
  }
}

// The steps share one try block: an exception in one of them skips those that follow, and is
// logged.
void TMainDisplay::IniciarDespuesDeMostrar() {
  try {
    Ventana.Splash.reset();
    if (EnlacesVentanaPrincipal.LimpiarVenta) EnlacesVentanaPrincipal.LimpiarVenta(0);
    // The sale screen starts the servers when it clears; until it exists the
    // window does.
    IniciarWebServer();
    if (EnlacesVentanaPrincipal.MostrarNovedades) EnlacesVentanaPrincipal.MostrarNovedades(false);
    // The print spooler: sends the queued network print jobs every 2 s
    // until the window closes.
    if (!Ventana.Spooler) Ventana.Spooler = std::make_unique<TSpooler>(false, 4u << 20);
    // The seller code is asked for only with LAN orders on, a server address set and no code
    // dialog already existing.
    if (LocalPOS.HacerPedidosEnLAN && !RecortarBlancos(IPKestrovaActual()).empty() && frmInputNumberCode == nullptr &&
        EnlacesVentanaPrincipal.PedirCodigoVendedor)
      EnlacesVentanaPrincipal.PedirCodigoVendedor();
  } catch (const std::exception& e) {
    LogError(std::string("IniciarDespuesDeMostrar: ") + e.what());
  }
}
