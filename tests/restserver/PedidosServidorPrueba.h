/*
 * Drives the order routes end to end and exposes what they did in three ways: the HTTP answer, the
 * rows left in the database and the main-window calls they triggered. SetUp saves the LocalPOS
 * fields it changes, fills the tables, points the hooks at Anotar, registers the routes and keeps
 * one token for the whole test. Post and Get go through Pedir, which pumps the Qt loop until the
 * worker has its answer. Hook calls pile up in llamadas_ until Llamadas takes them. TearDown drops
 * the hooks and puts the globals back, since both outlive the fixture.
 */
#pragma once
// The order routes on the in-process server: the three order tables as the
// row classes make them (with the upkeep's columns), customers, products,
// sellers and the upload tables, the routes registered as the composition
// root registers them, and recording main-window hooks. Requests go through
// libcurl on a worker thread while this thread serves the synchronised calls.
#include <QCoreApplication>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/uRegistroGenerico.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "orders/uPedidoJSON.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "restserver/ServidorHTTPPrueba.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "support/TablasPedidosPrueba.h"

struct TRespuestaCurl {
  // Stays 0 when no HTTP answer was obtained, because Pedir turns an exception of the client into
  // that value.
  int Estado = 0;
  std::string Cuerpo;
  // A body that does not parse gives a null value instead of an exception.
  ordered_json Json() const { return IntentarTextoAJson(Cuerpo).value_or(ordered_json()); }
};

class PedidosServidorPrueba : public ServidorHTTPPrueba {
 protected:
  void SetUp() override {
    ServidorHTTPPrueba::SetUp();
    // Taken before the first override below. The values follow the member order of guardado_, and
    // mesas and generico are both int32_t, so swapping them would still compile.
    guardado_ = {LocalPOS.idEmpresa, LocalPOS.iCantidadDeMesas, LocalPOS.idClienteGenerico,
                 LocalPOS.UsarImpresoraPOSComanda, LocalPOS.IdPVActual};
    LocalPOS.idEmpresa = "E1";
    LocalPOS.iCantidadDeMesas = 20;
    LocalPOS.idClienteGenerico = 1;
    LocalPOS.UsarImpresoraPOSComanda = true;
    LocalPOS.IdPVActual = 3;
    for (const std::string& s : SentenciasTablasPedidos()) Sql(s);
    // DeletedOn is added to Productos after its inserts, so all four products hold NULL there. The
    // generic customer number 1 set above is the sCodCliente of 'cli-gen', and 'salsa' is tied to
    // 'mila' with a quantity of 2.
    Sql("CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, bActivo TEXT, DeletedOn TEXT);"
        "INSERT INTO Clientes VALUES ('cli-gen', '1', 'T', NULL), ('cli-7', '7', 'T', NULL);"
        "CREATE TABLE Productos (id TEXT PRIMARY KEY, sCodProducto TEXT, sNombre TEXT, sTipoProducto TEXT, "
        "bActivo TEXT, idFamilia TEXT, rPrecioU REAL, rPorcIVA REAL, rPorcDGR REAL, rCostoU REAL);"
        "INSERT INTO Productos VALUES ('mila', 'MILA', 'Milanesa', 'P', 'T', 'fam', 100, 21, 0, 40), "
        "('papa', 'PAPA', 'Papas', 'P', 'T', 'fam', 50, 21, 0, 10), "
        "('vari', 'VARIOS', 'Varios', 'U', 'T', 'gen', 0, 10.5, 0, 0), "
        "('salsa', 'SALSA', 'Salsa', 'P', 'T', 'fam', 0, 21, 0, 0);"
        "ALTER TABLE Productos ADD COLUMN DeletedOn TEXT;"
        "CREATE TABLE Productosextendido (id TEXT PRIMARY KEY, idProducto TEXT, rCantidad REAL);"
        "INSERT INTO Productosextendido VALUES ('salsa', 'mila', 2);"
        "CREATE TABLE Ventas (id TEXT PRIMARY KEY, idNumDoc TEXT);"
        "INSERT INTO Ventas VALUES ('venta-1', '0003-00000042');"
        "CREATE TABLE VentasItems (id TEXT PRIMARY KEY, idVenta TEXT, idPV INTEGER, idNumDoc TEXT, sNombre TEXT, "
        "rCantidad REAL, InsertedOn TEXT, UpdatedOn TEXT);"
        "CREATE TABLE MovCaja (id TEXT PRIMARY KEY, sConcepto TEXT, rImporte REAL, InsertedOn TEXT, UpdatedOn TEXT);"
        "CREATE TABLE MovStock (id TEXT PRIMARY KEY, idProducto TEXT, rCantidad REAL);");
    OlvidarEstructurasLocales();
    // Starts from default hooks, so one that is not assigned below carries nothing over from an
    // earlier test.
    EnlacesServidor = {};
    Grabar(EnlacesServidor.RefrescarMesas, "RefrescarMesas");
    Grabar(EnlacesServidor.RefrescarMesasConPedidos, "RefrescarMesasConPedidos");
    Grabar(EnlacesServidor.NotificarCambioPedidos, "NotificarCambioPedidos");
    Grabar(EnlacesServidor.RefrescarDelivery, "RefrescarDelivery");
    Grabar(EnlacesServidor.AvisoNuevoPedido, "AvisoNuevoPedido");
    Grabar(EnlacesServidor.AvisoNuevoPedidoPOS, "AvisoNuevoPedidoPOS");
    // Hooks with an argument are recorded as name:argument, so reloading table 5 leaves
    // "RecargarMesa:5". MostrarError has no name in front, just its two texts joined by "|".
    EnlacesServidor.BroadcastCustomerDisplay = [this](const std::string& m) { Anotar("Broadcast:" + m); };
    EnlacesServidor.RecargarMesa = [this](int m) { Anotar("RecargarMesa:" + std::to_string(m)); };
    EnlacesServidor.ImprimirLineaPorPOSComanda = [this](int m) { Anotar("Imprimir:" + std::to_string(m)); };
    EnlacesServidor.CerrarMesaPrecuenta = [this](int m) { Anotar("CerrarMesaPrecuenta:" + std::to_string(m)); };
    EnlacesServidor.MostrarError = [this](const std::string& t, const std::string& x) { Anotar(t + "|" + x); };
    // Line ids repeat from test to test: no charge of an earlier one counts.
    OlvidarLineasCobradas();
    RegistrarRutasPedidos();
    token_ = Token();
  }

  void TearDown() override {
    // The hooks capture this fixture, so they must go before it is destroyed.
    EnlacesServidor = {};
    AntesDeEscribirPedido = nullptr;
    LocalPOS.idEmpresa = guardado_.empresa;
    LocalPOS.iCantidadDeMesas = guardado_.mesas;
    LocalPOS.idClienteGenerico = guardado_.generico;
    LocalPOS.UsarImpresoraPOSComanda = guardado_.comandera;
    LocalPOS.IdPVActual = guardado_.pv;
    OlvidarEstructurasLocales();
    ServidorHTTPPrueba::TearDown();
  }

  // The name is captured by value because the hook runs long after this call has returned.
  void Grabar(std::function<void()>& enlace, std::string nombre) {
    enlace = [this, nombre] { Anotar(nombre); };
  }
  // A call from the wrong thread fails the test but is still recorded; the lock keeps the vector
  // whole even then.
  void Anotar(const std::string& s) {
    // Main thread only: the synchronised calls run there.
    EXPECT_TRUE(EsHiloPrincipalBD()) << s;
    std::lock_guard<std::mutex> l(mLlamadas_);
    llamadas_.push_back(s);
  }
  // Hands over the calls and leaves the list empty, so a second call returns just what was
  // recorded since the first.
  std::vector<std::string> Llamadas() {
    std::lock_guard<std::mutex> l(mLlamadas_);
    std::vector<std::string> r;
    r.swap(llamadas_);
    return r;
  }

  // One request through libcurl with the bearer token (or without, when
  // `conToken` is false), served while this thread runs the main loop.
  TRespuestaCurl Pedir(const std::string& metodo, const std::string& ruta, const std::string& cuerpo = "",
                       bool conToken = true) {
    const std::string url = "http://127.0.0.1:" + std::to_string(puerto_) + ruta;
    const std::string token = token_;
    // The async policy is required: a deferred task would never report ready and the loop below
    // would spin forever. Everything is captured by copy, including the local copy of the token,
    // so the worker does not touch the fixture.
    auto f = std::async(std::launch::async, [=] {
      TClienteHttp c;
      c.EstablecerCabecera("Content-Type", "application/json");
      if (conToken) c.EstablecerCabecera("Authorization", "Bearer " + token);
      TRespuestaCurl r;
      try {
        c.Ejecutar(metodo, url, cuerpo);
        r.Estado = c.Estado();
        r.Cuerpo = c.Cuerpo();
        // The server ends a text answer with a line break.
        if (!r.Cuerpo.empty() && r.Cuerpo.back() == '\n') r.Cuerpo.pop_back();
      } catch (const std::exception&) {
        r.Estado = 0;
      }
      return r;
    });
    // Waiting in get() straight away would deadlock with a route that needs a synchronised call on
    // this thread. Each turn waits up to 2 ms for the answer and then gives events up to 5 ms.
    while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.get();
  }
  // Post adds "/api/" itself and takes "x", while Get wants the whole path, as in "/api/x".
  TRespuestaCurl Post(const std::string& ruta, const std::string& cuerpo) { return Pedir("POST", "/api/" + ruta, cuerpo); }
  TRespuestaCurl Get(const std::string& ruta) { return Pedir("GET", ruta); }

  // The condition is pasted into the SQL as it stands; the default counts the whole table.
  int Contar(const std::string& tabla, const std::string& condicion = "1=1") {
    return std::stoi(Valor("SELECT count(*) FROM " + tabla + " WHERE " + condicion));
  }

  struct {
    std::string empresa;
    int32_t mesas, generico;
    bool comandera;
    int32_t pv;
  } guardado_;
  std::string token_;
  std::mutex mLlamadas_;
  std::vector<std::string> llamadas_;
};
