// A LAN order server station for the tests of the LAN order client: its own
// database (the order tables, sellers, customers, products), the local HTTP
// server with the order routes and the table release, the table-state
// websocket (every refresh one text frame, the Base64 text of the gzipped
// {"pedidos": [...]} document of "mesas-websocket") and the discovery
// responder, each on a free loopback port; the generic table routes let a
// test read the stored rows.
//
//   estacion_pedidos_lan <database file>
//
// The data folder and the database key come from the environment
// (XDG_CONFIG_HOME). It prints "LISTO <http> <websocket> <udp>" once every
// service listens, then serves until it is killed. The table-state text
// goes out on every change of the orders and to each new websocket client.
#include <unistd.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "entities/sales/Vendedores.h"
#include "orders/uDescubrimientoLAN.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uFiltrosConsultaHTTP.h"
#include "restserver/uLimpiarMesaHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "restserver/uhttp.h"
#include "../TablasPedidosPrueba.h"

namespace {

void Sql(const std::string& sql) {
  std::string error;
  if (!EjecutarQuery("x", sql, error)) {
    std::fprintf(stderr, "SQL: %s\n", error.c_str());
    std::exit(5);
  }
}

int PuertoTCPLibre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

int PuertoUDPLibre() {
  QUdpSocket s;
  s.bind(QHostAddress::LocalHost, 0);
  return s.localPort();
}

std::string Trama(const std::string& json) {
  TMemoryStream origen(json), gzip;
  ComprimirGZip(origen, gzip, kNivelDefecto, kFormatoGZip);
  gzip.SetPosition(0);
  return StreamABase64(gzip);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s <base>\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  dmConnection.DataModuleCreate();
  if (!dmConnection.CargarLibreria()) return 3;
  dmConnection.ArchivoBaseDatos = argv[1];
  CuentaActual = "servidor";
  LocalPOS.lastuser = "admin@servidor";
  LocalPOS.idEmpresa = "E-SERVIDOR";
  LocalPOS.idPV = "1";
  LocalPOS.sDescripcion = "Caja \"Salón\"";
  LocalPOS.iCantidadDeMesas = 20;
  LocalPOS.idClienteGenerico = 1;
  LocalPOS.ModoKVS = "server";
  LocalPOS.HacerPedidosEnLAN = false;

  for (const std::string& s : SentenciasTablasPedidos()) Sql(s);
  std::string sql;
  TVendedores::ObtenerSQLCreateTable(sql);
  Sql(sql);
  Sql("CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, bActivo TEXT, DeletedOn TEXT);"
      "INSERT INTO Clientes VALUES ('cli-gen', '1', 'T', NULL);"
      "CREATE TABLE Productos (id TEXT PRIMARY KEY, sCodProducto TEXT, sNombre TEXT, bActivo TEXT, DeletedOn TEXT);"
      "CREATE TABLE Productosextendido (id TEXT PRIMARY KEY, idProducto TEXT, rCantidad REAL);"
      "INSERT INTO Vendedores (id, idEmpresa, sApellido, sNombre, sCodVendedor, bActivo, sCodigoEmparejamiento) "
      "VALUES ('V1', 'E-SERVIDOR', 'Perez', 'Ana', 'Mozo1', 'T', '1234');");

  // The table state, read from this station's own route on a worker (the
  // route reads on its connection's own database connection) and sent on
  // the main thread.
  auto ws = std::make_unique<QWebSocketServer>("estacion", QWebSocketServer::NonSecureMode);
  int http = 0;
  const auto difundir = [&ws, &http, &app] {
    std::thread([&ws, &app, puerto = http] {
      std::string estado;
      try {
        TClienteHttp c;
        c.Get("http://127.0.0.1:" + std::to_string(puerto) + "/api/mesas-websocket");
        estado = c.Cuerpo();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "estado: %s\n", e.what());
        return;
      }
      const QString trama = QString::fromStdString(Trama(estado));
      QMetaObject::invokeMethod(
          &app,
          [&ws, trama] {
            for (QWebSocket* c : ws->findChildren<QWebSocket*>())
              if (c->state() == QAbstractSocket::ConnectedState) c->sendTextMessage(trama);
          },
          Qt::QueuedConnection);
    }).detach();
  };
  EnlacesServidor.RefrescarMesasConPedidos = difundir;
  EnlacesServidor.BroadcastCustomerDisplay = [&difundir](const std::string&) { difundir(); };
  EnlacesServidor.BorrarPedidoDeMesa = [](int mesa, int cuenta) { BorrarPedidoDeMesa(mesa, cuenta); };
  EnlacesServidor.MostrarError = [](const std::string& t, const std::string& x) {
    std::fprintf(stderr, "%s: %s\n", t.c_str(), x.c_str());
  };
  RegistrarRutasPedidos();
  RegistrarRutaLimpiarMesa();
  // The table rows, for the tests to read what was stored.
  RegistrarRutasTablasHTTP();

  std::unique_ptr<TTCPHttpDaemon> servidor;
  for (int intento = 0; intento < 20 && (servidor == nullptr || !servidor->Activo()); ++intento) {
    http = PuertoTCPLibre();
    servidor = std::make_unique<TTCPHttpDaemon>("/tmp/htdocs/", http, "127.0.0.1");
    for (int i = 0; i < 100 && !servidor->Activo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!servidor->Activo()) return 4;
  if (!ws->listen(QHostAddress::LocalHost, 0)) return 4;
  QObject::connect(ws.get(), &QWebSocketServer::newConnection, &app, [&ws, &difundir] {
    while (QWebSocket* c = ws->nextPendingConnection()) c->setParent(ws.get());
    difundir();
  });
  TRespondedorDescubrimiento respondedor;
  const int udp = PuertoUDPLibre();
  if (!respondedor.Iniciar(udp)) return 4;
  LocalPOS.PuertoServidorHTTP = http;
  std::printf("LISTO %d %d %d\n", http, static_cast<int>(ws->serverPort()), udp);
  std::fflush(stdout);
  return app.exec();
}
