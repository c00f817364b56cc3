/*
 * Sets up a till behind the in-process server and lets a test talk to it as an HTTP client would.
 * SetUp fills the global LocalPOS, creates and seeds the tables, points the hooks at a recorder
 * and registers the routes; TearDown takes the global state back. A test then stores orders or
 * sales straight through SQL, sends a request with Post or Pedir, and reads the outcome from the
 * answer, from the rows (Contar, Filas) and from the hook calls (Llamadas). Pedir has to be called
 * on the main thread, since it runs that thread's event loop while the request is out.
 */
#pragma once
// The charging routes on the in-process server: the sale, order and cash
// tables as the row classes make them, a customer, two products, an open
// cash box of point of sale 3, the routes registered as the composition
// root registers them, and recording main-window hooks. Requests go through
// libcurl on a worker thread while this thread serves the synchronised calls.
#include <QCoreApplication>

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/ServidorHTTPPrueba.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uRutasCobroHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"

// What a request came back with. Estado stays 0 when the exchange itself failed, so 0 is never an
// HTTP status. Json() gives a null value for a body that does not parse, instead of throwing.
struct TRespuestaCobro {
  int Estado = 0;
  std::string Cuerpo;
  ordered_json Json() const { return IntentarTextoAJson(Cuerpo).value_or(ordered_json()); }
};

class CobroServidorPrueba : public ServidorHTTPPrueba {
 protected:
  void SetUp() override {
    ServidorHTTPPrueba::SetUp();
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 3;
    LocalPOS.idSucursal = "2";
    LocalPOS.idDeposito = "5";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.iTipoPV = 1;
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.UsarImpresoraPOSComanda = false;
    LocalPOS.VendedorEmparejamientoLAN = "mozo";
    LocalPOS.CodigoEmparejamientoLAN = "9999";
    std::string sql;
    // The argument is a null pointer used only for its type: decltype does not evaluate *tabla,
    // and the static call needs no object. The row classes thus supply their own CREATE TABLE
    // text, and a column added there reaches these tests by itself.
    auto crear = [&](auto* tabla) {
      std::decay_t<decltype(*tabla)>::ObtenerSQLCreateTable(sql);
      Sql(sql);
    };
    crear(static_cast<TVentas*>(nullptr));
    crear(static_cast<TVentasitems*>(nullptr));
    crear(static_cast<TVentasstock*>(nullptr));
    crear(static_cast<TMovcaja*>(nullptr));
    crear(static_cast<TPedidos*>(nullptr));
    crear(static_cast<TPedidositems*>(nullptr));
    crear(static_cast<TPedidosstock*>(nullptr));
    // These tables are written by hand, so a column that a route starts to read must be added here
    // too. The cash box counts as open because its fCierre is NULL, and its idPV 3 has to match
    // the IdPVActual set above.
    Sql("CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100), sTipoProducto TEXT(1), rStock REAL);"
        "CREATE TABLE Cajas (id TEXT(36) PRIMARY KEY, idPV INTEGER, fInicio TEXT(24), fCierre TEXT(24), "
        "rSaldoInicial REAL, sOperadorApertura TEXT(50));"
        "CREATE TABLE TiposMovCaja (id TEXT(36) PRIMARY KEY, sTipoMovCaja TEXT(50), iTipo INTEGER);"
        "CREATE TABLE TiposCondVenta (id TEXT(36) PRIMARY KEY, sCondVenta TEXT(3), bContado TEXT(1));"
        "CREATE TABLE TiposCondPago (id TEXT(36) PRIMARY KEY, sCondPago TEXT(3), sDescripcion TEXT(50), "
        "iTipo INTEGER);"
        "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sCodCliente TEXT(20), sRazonSocial TEXT(100), "
        "sCondicionIVA TEXT(30), sCUIT TEXT(20), sDocumento TEXT(20), bActivo TEXT(1), DeletedOn TEXT(24));"
        "CREATE TABLE IF NOT EXISTS pending_devices (macAddress TEXT(100) PRIMARY KEY NOT NULL, "
        "manufacturer TEXT(100) NOT NULL, model TEXT(100) NOT NULL, device_name TEXT(100), app_type TEXT(100), "
        "app_version TEXT(100), android_version TEXT(100), first_seen BIGINT, last_seen BIGINT, "
        "request_count INTEGER DEFAULT 1);"
        "INSERT INTO TiposCondVenta VALUES ('1', 'CDO', 'T'), ('2', 'CRE', 'F');"
        "INSERT INTO TiposMovCaja VALUES ('7', 'Venta Contado', 1), ('9', 'Retiro', 2);"
        "INSERT INTO TiposCondPago VALUES ('1', 'VIS', 'VISA', 2);"
        "INSERT INTO Productos VALUES ('mila', 'Milanesa', 'P', 10), ('papa', 'Papas', 'P', 20);"
        "INSERT INTO Cajas VALUES ('caja-3', 3, '2026-01-01T10:00:00', NULL, 0, 'cajero');"
        "INSERT INTO Clientes VALUES ('K1', '1', 'Consumidor Final', 'Consumidor Final', '', '', 'T', NULL);");
    OlvidarEstructurasLocales();
    // Both hook sets go back to their default first, so a hook that is not assigned below holds
    // nothing from an earlier test.
    EnlacesServidor = {};
    EnlacesCobro = {};
    // Three hooks with the same signature share one lambda. It captures the hook's address by
    // value and compares it when called to find the name to record; the address is that of a
    // global's member, so it outlives the loop.
    for (auto* e : {&EnlacesServidor.RefrescarMesas, &EnlacesServidor.RefrescarMesasConPedidos,
                    &EnlacesServidor.NotificarCambioPedidos})
      *e = [this, e] { Anotar(e == &EnlacesServidor.RefrescarMesas ? "RefrescarMesas"
                              : e == &EnlacesServidor.RefrescarMesasConPedidos ? "RefrescarMesasConPedidos"
                                                                               : "NotificarCambioPedidos"); };
    EnlacesServidor.RecargarMesa = [this](int m) { Anotar("RecargarMesa:" + std::to_string(m)); };
    EnlacesServidor.CierreDeMesa = [this](int m) { Anotar("CierreDeMesa:" + std::to_string(m)); };
    // The second argument is dropped: a test sees the table number only.
    EnlacesServidor.BorrarPedidoDeMesa = [this](int m, int) { Anotar("BorrarPedidoDeMesa:" + std::to_string(m)); };
    EnlacesServidor.BorrarPedido = [this](const std::string& id) { Anotar("BorrarPedido:" + id); };
    EnlacesServidor.ComandaDeVenta = [this](TCobrarVenta&) { Anotar("Comanda"); };
    // Line ids repeat from test to test: no charge of an earlier one counts.
    OlvidarLineasCobradas();
    RegistrarRutasPedidos();
    RegistrarRutasCobro();
    token_ = Token();
  }

  // The hooks hold `this`, so they must be emptied before the fixture is destroyed, or a later
  // call would reach a dead object. The write hook AntesDeEscribirPedido is cleared as well, in
  // case a test set it. The base class goes last, mirroring SetUp.
  void TearDown() override {
    EnlacesServidor = {};
    EnlacesCobro = {};
    AntesDeEscribirPedido = nullptr;
    LocalPOS.idEmpresa.clear();
    LocalPOS.IdPVActual = 0;
    LocalPOS.idSucursal.clear();
    LocalPOS.idDeposito.clear();
    LocalPOS.sCondicionIVA.clear();
    LocalPOS.iTipoPV = 0;
    LocalPOS.VendedorEmparejamientoLAN.clear();
    LocalPOS.CodigoEmparejamientoLAN.clear();
    OlvidarEstructurasLocales();
    ServidorHTTPPrueba::TearDown();
  }

  // Every hook ends here. Besides recording the call it checks the thread: a route that called a
  // main-window hook directly from a server thread would fail the test, with the hook's name in
  // the message.
  void Anotar(const std::string& s) {
    EXPECT_TRUE(EsHiloPrincipalBD()) << s;
    std::lock_guard<std::mutex> l(mLlamadas_);
    llamadas_.push_back(s);
  }
  // Hands over the calls and empties the list in one locked step, so a second call returns only
  // what was recorded since the first.
  std::vector<std::string> Llamadas() {
    std::lock_guard<std::mutex> l(mLlamadas_);
    std::vector<std::string> r;
    r.swap(llamadas_);
    return r;
  }

  // The stored order of a table: its lines (product, quantity, line total).
  void PedidoDeMesa(int mesa, const std::vector<std::tuple<std::string, double, double>>& lineas,
                    const std::string& id = "", const std::string& extra = "") {
    const std::string idPedido = id.empty() ? "ped-" + std::to_string(mesa) : id;
    // An empty `id` gives "ped-5" for table 5. A non-empty `extra` is the id of a sale and adds
    // the idVenta column; without it the column is not mentioned in the INSERT.
    Sql("INSERT INTO Pedidos (id, idEmpresa, idCliente, iMesa, iEstado, sCodVendedor" +
        std::string(extra.empty() ? "" : ", idVenta") + ") VALUES ('" + idPedido + "', 'E1', 'K1', " +
        std::to_string(mesa) + ", 4, 'Mozo1'" + (extra.empty() ? "" : ", '" + extra + "'") + ")");
    int n = 0;
    for (const auto& [producto, cantidad, total] : lineas) {
      ++n;
      // Line ids are the order id plus a counter from 1, such as "ped-5-2". The total includes 21
      // % tax: 121 for 2 units is stored as unit price 60.5, net 100 and tax 21. The quantity must
      // not be zero, as the unit price divides by it.
      Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rPrecioU, "
          "rNeto, rImpuestos, rDescuentos, rPorcIVA, rTotal) VALUES ('" +
          idPedido + "-" + std::to_string(n) + "', '" + idPedido + "', 'E1', " + std::to_string(n) + ", '" + producto +
          "', '" + producto + "', " + std::to_string(cantidad) + ", " + std::to_string(total / cantidad) + ", " +
          std::to_string(total / 1.21) + ", " + std::to_string(total - total / 1.21) + ", 0, 21, " +
          std::to_string(total) + ")");
    }
  }

  // One request through libcurl, with the bearer token unless `conToken` is
  // false, served while this thread runs the main loop.
  TRespuestaCobro Pedir(const std::string& ruta, const std::string& cuerpo, bool conToken = true) {
    const std::string url = "http://127.0.0.1:" + std::to_string(puerto_) + "/api/" + ruta;
    // The worker gets copies of everything it uses, the token included, and does not touch the
    // fixture.
    const std::string token = token_;
    auto f = std::async(std::launch::async, [=] {
      TClienteHttp c;
      c.EstablecerCabecera("Content-Type", "application/json");
      if (conToken) c.EstablecerCabecera("Authorization", "Bearer " + token);
      TRespuestaCobro r;
      try {
        c.Ejecutar("POST", url, cuerpo);
        r.Estado = c.Estado();
        r.Cuerpo = c.Cuerpo();
        // Drops one closing newline, so that bodies can be compared without it.
        if (!r.Cuerpo.empty() && r.Cuerpo.back() == '\n') r.Cuerpo.pop_back();
      } catch (const std::exception&) {
        // An exception left to escape would be thrown again by f.get() in the test; status 0
        // reports it instead, even if a status had already been read.
        r.Estado = 0;
      }
      return r;
    });
    // Blocking on the future here would hang any route that waits for a synchronised call, as this
    // thread is the one to serve it. So the wait is cut into 2 ms steps with up to 5 ms of events
    // between them.
    while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.get();
  }
  TRespuestaCobro Post(const std::string& ruta, const ordered_json& cuerpo) { return Pedir(ruta, JsonATexto(cuerpo)); }

  int Contar(const std::string& tabla, const std::string& condicion = "1=1") {
    return std::stoi(Valor("SELECT count(*) FROM " + tabla + " WHERE " + condicion));
  }
  // Every row of the query, its columns joined by "|".
  std::vector<std::string> Filas(const std::string& sql) {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> r;
    // A query that does not compile marks the test as failed and leaves `st` null. The loop is
    // then skipped, finalizing null does nothing, and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string fila;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) fila += "|";
        const unsigned char* t = sqlite3_column_text(st, i);
        // SQL NULL shows as the word NULL and an empty text as nothing, so the two stay apart: a
        // row may read "caja-3|NULL|".
        fila += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      r.push_back(fila);
    }
    sqlite3_finalize(st);
    return r;
  }

  // A stored sale of point of sale 3 with that type and number.
  void VentaGuardada(const std::string& id, const std::string& tipo, int numero) {
    // Branch 2 and depot 5 repeat the LocalPOS values of SetUp; the totals are zero, so the row
    // serves for its type and number, not for sums.
    Sql("INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, fDocumento, rTotNeto, rTotBruto, "
        "sCondVenta, idSucursal, idDeposito, iAplicStock) VALUES ('" + id + "', 'E1', '" + tipo + "', 3, " +
        std::to_string(numero) + ", 'K1', '2026-01-01', 0, 0, 'CDO', 2, 5, -1)");
  }

  // Adds the pairing seller and code that SetUp put in LocalPOS. The body is taken by value, so
  // the caller's object stays as it was.
  static ordered_json Pareja(ordered_json j) {
    j["param_idvendedor"] = "mozo";
    j["param_codigo"] = "9999";
    return j;
  }

  std::string token_;
  // Guards llamadas_, which Anotar fills and Llamadas empties.
  std::mutex mLlamadas_;
  std::vector<std::string> llamadas_;
};
