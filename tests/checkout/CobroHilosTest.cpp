// The checkout's worker jobs (in-process stand-ins of the e-invoice and
// print threads that take a set delay or fail), the loyalty movements kept
// with their voucher and uploaded once through faults and crashes, and a
// process killed in the middle of a voucher.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "checkout/CobroPrueba.h"
#include "support/AplicacionPrueba.h"
#include "support/NubePrueba.h"
#include "support/ProcesoHijo.h"

namespace {

using namespace std::chrono_literals;

class CobroHilos : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    app_ = std::make_unique<AplicacionPrueba<>>();
    // The e-invoice step of an electronic-invoice point of sale, reduced to
    // the hand-off to the worker.
    EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { c.SolicitarCAEEnHilo(); };
  }
  void TearDown() override {
    EnlacesCobro = {};
    app_.reset();
    CobroPrueba::TearDown();
  }
  std::unique_ptr<TCobrarVenta> CobroRapido(TTipoVenta tipo = TTipoVenta::tvVenta) {
    auto c = Cobro(tipo);
    c->EsperaMinimaAfip = 0ms;
    return c;
  }
  std::unique_ptr<AplicacionPrueba<>> app_;
};

TEST_F(CobroHilos, ElErrorDelHiloCortaElComprobanteConSuTextoExacto) {
  EnlacesCobro.SolicitarCAE = [](TTrabajoAfip&) {
    throw std::runtime_error("Error AFIP: 10016 - Comprobante rechazado");
  };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = CobroRapido();
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_EQ(mensajes,
            std::vector<std::string>{"Error|Error al Cobrar la Venta: \nError AFIP: 10016 - Comprobante rechazado"});
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'P2'"), "30.0");
}

TEST_F(CobroHilos, LosTextosDeAvanceYElDocumentoEnCurso) {
  // The authorisation and a print job show their progress on the screen's
  // label; a failing voucher clears the label.
  EnlacesCobro.ImprimirDespuesDeGuardar = [](TCobrarVenta& c) { c.EnviarTrabajoAlHiloImpresion(1); };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  std::vector<std::string> textos;
  auto c = CobroRapido();
  c->Pantalla.Info = [&](const std::string& t) { textos.push_back(t); };
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(textos, (std::vector<std::string>{"Solicitando Aprobación en ARCA", "Imprimiendo"}));

  // Another document in progress: no request text; the voucher fails and
  // the flag stays with the document that holds it.
  EnlacesCobro.SolicitarCAE = [](TTrabajoAfip&) { throw std::runtime_error("Ya se esta realizando una Factura"); };
  textos.clear();
  renglones.EmptyDataSet();
  ListaTarjetas.clear();
  DocumentoEnCurso = true;
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto otra = CobroRapido();
  otra->Pantalla.Info = [&](const std::string& t) { textos.push_back(t); };
  EXPECT_FALSE(otra->CerrarFactura());
  EXPECT_TRUE(DocumentoEnCurso);
  DocumentoEnCurso = false;
  EXPECT_EQ(textos, std::vector<std::string>{""});
}

TEST_F(CobroHilos, LaAutorizacionLlegaAlComprobanteYUnCambioUsaUnHiloNuevoPorComprobante) {
  std::vector<std::string> pedidos;  // written on the worker, read after the joins
  std::mutex m;
  EnlacesCobro.SolicitarCAE = [&](TTrabajoAfip& t) {
    std::lock_guard<std::mutex> l(m);
    pedidos.push_back(t.IdVenta + "/" + t.TipoComprobante + "/" + (t.NotaCredito ? "NC" : "FC"));
    t.ResultadoFE.Aprobado = true;
    t.ResultadoFE.CAE = "7412345678901" + std::to_string(pedidos.size());
    t.ResultadoFE.CAEFchVto = "20261228";
  };
  int despues = 0;
  EnlacesCobro.DespuesDeAutorizar = [&](TCobrarVenta& c) {
    ++despues;
    EXPECT_TRUE(c.AfipTerminado);
  };
  LocalPOS.iTipoPV = 3;
  Linea(1, "P2", "P", 1, 1000);
  Linea(2, "P2", "P", -1, -400);
  Efectivo(600);
  auto c = CobroRapido(TTipoVenta::tvNCVenta);
  const std::string idVenta = c->IdVenta;
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  c.reset();
  EXPECT_EQ(despues, 2);
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0], idVenta + "/FCB/FC");
  EXPECT_EQ(pedidos[1].substr(36), "/NCB/NC");
  EXPECT_EQ(Filas("SELECT idTipoDoc, CAE, CAEFchVto FROM Ventas ORDER BY idTipoDoc"),
            (std::vector<std::string>{"FCB|74123456789011|20261228", "NCB|74123456789012|20261228"}));
}

TEST_F(CobroHilos, UnHiloLentoNoEscribeNadaDespuesDeLaVuelta) {
  std::atomic<bool> termino{false};
  EnlacesCobro.SolicitarCAE = [&](TTrabajoAfip& t) {
    std::this_thread::sleep_for(400ms);
    t.NumeroComprobante = 999;
    t.ResultadoFE.CAE = "74123456789012";
    termino = true;
  };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = CobroRapido();
  c->LimiteEsperaAfip = 30ms;
  EXPECT_FALSE(c->CerrarFactura());
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].rfind("Error|Error al Cobrar la Venta: \nError de Factura Electrónica", 0), 0u);
  // The worker still runs: the checkout stays busy until it ends.
  EXPECT_TRUE(c->HiloEnCurso());
  c->EsperarHilos();
  EXPECT_TRUE(termino);
  EXPECT_NE(c->NumeroComprobante, 999);
  EXPECT_TRUE(c->ResultadoFE.CAE.empty());
  c.reset();
  for (const char* t : {"Ventas", "VentasItems", "MovCaja"}) EXPECT_EQ(Cuenta(t), 0) << t;
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id = 'P2'"), "30.0");
}

TEST_F(CobroHilos, ElNumeroQueAsignaLaImpresoraFiscalVaAlComprobante) {
  EnlacesCobro.EmitirAntesDeGuardar = [](TCobrarVenta& c) { c.EnviarTrabajoAlHiloImpresion(3); };
  EnlacesCobro.EjecutarTrabajoImpresion = [](TTrabajoHiloImpresion& t) {
    if (t.Tipo == 3) t.NumeroAsignado = 4711;
  };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = CobroRapido();
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT idNumDoc FROM Ventas"), std::vector<std::string>{"4711"});
  EXPECT_EQ(Filas("SELECT DISTINCT idNumDoc FROM VentasItems"), std::vector<std::string>{"4711"});

  // A print job that fails stops the voucher with the printer's text.
  EnlacesCobro.EjecutarTrabajoImpresion = [](TTrabajoHiloImpresion&) {
    throw std::runtime_error("Impresora sin papel");
  };
  mensajes.clear();
  auto otra = CobroRapido();
  EXPECT_FALSE(otra->CerrarFactura());
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nImpresora sin papel"});
  EXPECT_EQ(Cuenta("Ventas"), 1);
}

// ---------------------------------------------------------------------------

// A child process runs the checkout and is killed by SIGKILL at `momento`:
// "MovCaja" inside the voucher's transaction, between the items and the
// cash rows; "" after the commit.
void CobrarYMorir(CobroPrueba& f, const std::function<std::unique_ptr<TCobrarVenta>()>& cobro,
                  const std::string& momento) {
  const pid_t hijo = ::fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    auto c = cobro();
    if (!momento.empty())
      c->AntesDeSentencia = [momento](const std::string& tabla) {
        if (tabla == momento) ::kill(::getpid(), SIGKILL);
      };
    c->Pantalla.LimpiarVenta = [] { ::kill(::getpid(), SIGKILL); };
    c->CerrarFactura();
    ::_exit(3);  // never reached: the kill comes first
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the child ended on its own: " << estado;
  (void)f;
}

// The loyalty movement of a sale is a row of its voucher, in the local table
// Movpuntos (made by the first sale that earns points), left pending for the
// synchronisation; the checkout itself sends nothing.
class CobroPuntos : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    LocalPOS.bUsarFidelizacion = true;
    LocalPOS.lastuser = "cajero@demo";
  }
  void TearDown() override {
    LocalPOS.TokenAPI = "";
    LocalPOS.SesionOnline = false;
    LocalPOS.URLApi.clear();
    LocalPOS.URLWeb.clear();
    LocalPOS.CertificadosCAApi.clear();
    LocalPOS.lastpass.clear();
    LocalPOS.lastuser.clear();
    CobroPrueba::TearDown();
  }
  // The local movements: "idmovimiento|idcliente|stipo|isumaresta|puntos|operador|pending".
  std::vector<std::string> Movimientos() const {
    return Filas(
        "SELECT idmovimiento || '|' || idcliente || '|' || stipo || '|' || printf('%.4f', isumaresta) || '|' "
        "|| CAST(ipuntosfidelizacion AS INTEGER) || '|' || soperadorcreacion || '|' || (insertedon IS NULL OR "
        "updatedon IS NULL) "
        "FROM Movpuntos ORDER BY rowid");
  }
  bool HayTablaMovpuntos() const { return Valor("SELECT count(*) FROM sqlite_master WHERE name = 'Movpuntos'") == "1"; }
};

// Offline (no session: the old post failed with "No hay token establecido"),
// and with a closing run again after a later step failed: one movement, with
// the sale, no message about points; a credit note's movement subtracts.
TEST_F(CobroPuntos, ElMovimientoSeGuardaConElComprobanteUnaVez) {
  Linea(1, "P1", "R", 2.6, 260);  // 10 points a unit, 2.6 units: 3 × 10
  Efectivo(260);
  int cierres = 0;
  EnlacesCobro.CerrarPedidoYComanda = [&](TCobrarVenta&) {
    if (++cierres == 1) throw std::runtime_error("No se puede imprimir comanda.");
  };
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_TRUE(c->ComprobanteGuardado());  // saved whole before the closing failed
  EXPECT_TRUE(c->PuntosRegistrados());
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error|Error al Cobrar la Venta: \nNo se puede imprimir comanda."});

  EXPECT_EQ(Filas("SELECT iPuntosFidelizacion FROM Ventas"), std::vector<std::string>{"30"});
  EXPECT_EQ(Movimientos(), std::vector<std::string>{c->IdVenta + "|K1|V|1.0000|30|cajero|1"});
  EXPECT_EQ(Filas("SELECT count(*) FROM Movpuntos WHERE fcreacion = insertedon AND length(id) = 36"),
            std::vector<std::string>{"1"});

  EnlacesCobro.CerrarPedidoYComanda = nullptr;
  auto nc = Cobro(TTipoVenta::tvNC);
  ASSERT_TRUE(nc->CerrarFactura());
  EXPECT_EQ(Movimientos().back(), nc->IdVenta + "|K1|V|-1.0000|30|cajero|1");
}

// The movement is written in the voucher's transaction: a process killed
// between the items and the cash rows leaves neither the sale nor its
// points; the sale made again stores both.
TEST_F(CobroPuntos, ElMovimientoVaEnLaTransaccionDelComprobante) {
  Linea(1, "P1", "R", 1, 100);
  Efectivo(100);
  CobrarYMorir(
      *this, [this] { return Cobro(); }, "MovCaja");
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(Cuenta("Movpuntos"), 0);
  auto c = Cobro();
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Movimientos(), std::vector<std::string>{c->IdVenta + "|K1|V|1.0000|10|cajero|1"});
}

// Points are whole units times the product's points, kept in the range of
// the 32-bit column: a sale whose points do not fit (a misconfigured
// product, or a quantity from a tablet's sale) earns none, instead of a
// wrapped count or an overflowing product; the sale itself is stored.
TEST_F(CobroPuntos, LosPuntosFueraDeRangoNoSeGuardanNiDesbordan) {
  struct Caso {
    double puntosP1, cantidadP1, puntosP2, cantidadP2;
    const char* puntos;
  };
  const Caso casos[] = {
      {2000000000, 3, 0, 0, "0"},                   // 6e9: wraps to 1705032704 in 32 bits
      {1500000000, 1, 1500000000, 1, "0"},          // each line fits, the sum does not
      {10, 2, 10000000, 1e12, "0"},                 // 1e19 overflows even 64 bits
      {1000000000, 2, 1, 147483647, "2147483647"},  // the largest count the column holds
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::to_string(k.puntosP1) + " x " + std::to_string(k.cantidadP1) + " + " +
                 std::to_string(k.puntosP2) + " x " + std::to_string(k.cantidadP2));
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja; DROP TABLE IF EXISTS Movpuntos;"
        "UPDATE Productos SET iPuntosFidelizacion = " +
        std::to_string(k.puntosP1) + " WHERE id = 'P1'; UPDATE Productos SET iPuntosFidelizacion = " +
        std::to_string(k.puntosP2) + " WHERE id = 'P2';");
    renglones.EmptyTable();
    ListaTarjetas.clear();
    Linea(1, "P1", "R", k.cantidadP1, 100);
    if (k.cantidadP2 > 0) Linea(2, "P2", "P", k.cantidadP2, 100);
    Efectivo(k.cantidadP2 > 0 ? 200 : 100);
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura());
    EXPECT_EQ(Filas("SELECT CAST(iPuntosFidelizacion AS INTEGER) FROM Ventas"), std::vector<std::string>{k.puntos});
    EXPECT_EQ(HayTablaMovpuntos() ? Cuenta("Movpuntos") : 0, std::string(k.puntos) == "0" ? 0 : 1);
  }
}

TEST_F(CobroPuntos, UnaVentaConGiftCardOUnCambioNoSumaPuntos) {
  Linea(1, "P1", "R", 3, 300);
  Efectivo(200);
  auto c = Cobro();
  c->FormCobrar.MontoGiftCard = Pesos(100);
  c->TomarImportesDeCobro(false);
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT iPuntosFidelizacion FROM Ventas"), std::vector<std::string>{"0"});
  EXPECT_EQ(Filas("SELECT sCondPago || '|' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rowid"),
            (std::vector<std::string>{"EFECTIVO|200.00", "GIFTCARD ()|100.00"}));
  EXPECT_FALSE(HayTablaMovpuntos());

  renglones.EmptyTable();
  ListaTarjetas.clear();
  Linea(1, "P1", "R", 2, 200);
  Linea(2, "P2", "P", -1, -100);
  Efectivo(100);
  auto cambio = Cobro(TTipoVenta::tvNCVenta);
  ASSERT_TRUE(cambio->CerrarFactura());
  EXPECT_EQ(Cuenta("Ventas"), 3);
  EXPECT_FALSE(HayTablaMovpuntos());
}

// Fifty sales with points made offline, then uploaded by passes of the
// upload in a child process against the cloud stand-in, which faults every
// third request (a sale stored and answered 500, a movement stored and left
// unanswered), the child killed three times in the middle: the cloud holds
// exactly one movement per sale with its points, each sent only once its
// sale had gone up, and none is pending.
TEST_F(CobroPuntos, CincuentaVentasSinConexionLleganUnaVezPeseAFallosYCaidas) {
  std::map<std::string, int> puntos;  // sale -> points
  for (int i = 0; i < 50; ++i) {
    renglones.EmptyTable();
    ListaTarjetas.clear();
    const int unidades = 1 + i % 4;
    Linea(1, "P1", "R", unidades, 100.0 * unidades);
    Efectivo(100.0 * unidades);
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura()) << i;
    puntos[c->IdVenta] = 10 * unidades;
  }
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  ASSERT_EQ(Cuenta("Movpuntos"), 50);

  NubePrueba nube;
  // The sales as the cloud takes any row with an id; the movements against
  // the cloud's own model of them.
  nube.Modelo("Ventas", {{"name", "Ventas"}, {"properties", {{"id", {{"type", "string"}, {"required", true}}}}}});
  nube.Fallar("PUT", "^/api/Ventas$", NubePrueba::Fallo::Error500TrasGuardar, 100000, 3);
  nube.Fallar("PUT", "^/api/Movpuntos$", NubePrueba::Fallo::CortarTrasGuardar, 100000, 3);
  const auto puts = [&](const char* modelo) {
    return nube.Peticiones("PUT", std::string("^/api/") + modelo + "$").size();
  };
  // Killed among the sales, then twice among the movements.
  for (const auto& [modelo, tras] : {std::pair{"Ventas", 20u}, {"Movpuntos", 10u}, {"Movpuntos", 25u}}) {
    ProcesoHijo pasada("subida_interrumpida", {ruta_, nube.BaseApi(), "Ventas", "Movpuntos"});
    ASSERT_TRUE(pasada.LeerHasta("LISTO\n")) << pasada.Salida();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (puts(modelo) < tras && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(5ms);
    ASSERT_GE(puts(modelo), tras);
    ASSERT_TRUE(pasada.Matar());
  }
  EXPECT_NE(Valor("SELECT count(*) FROM Movpuntos WHERE insertedon IS NULL OR updatedon IS NULL"), "0");
  for (int i = 0; i < 20 && Valor("SELECT count(*) FROM Movpuntos WHERE updatedon IS NULL") != "0"; ++i) {
    ProcesoHijo pasada("subida_interrumpida", {ruta_, nube.BaseApi(), "Ventas", "Movpuntos"});
    ASSERT_TRUE(pasada.LeerHasta("FIN 1\n")) << pasada.Salida();
  }

  EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
  EXPECT_EQ(Valor("SELECT count(*) FROM Movpuntos WHERE insertedon IS NULL OR updatedon IS NULL"), "0");
  std::map<std::string, int> enLaNube;
  for (const auto& f : nube.Filas("Movpuntos")) {
    EXPECT_TRUE(enLaNube.emplace(f["idmovimiento"], static_cast<int>(f["ipuntosfidelizacion"].get<double>())).second)
        << "two movements of " << f["idmovimiento"];
    EXPECT_EQ(f["idcliente"], "K1");
    EXPECT_EQ(f["isumaresta"].get<double>(), 1);
  }
  EXPECT_EQ(enLaNube, puntos);

  // A movement went up only after a Ventas PUT of its sale that was answered.
  std::set<std::string> ventasArriba;
  for (const auto& p : nube.Peticiones()) {
    if (p["metodo"] != "PUT" || p["cuerpo"].get<std::string>().empty()) continue;
    const auto cuerpo = nlohmann::ordered_json::parse(p["cuerpo"].get<std::string>());
    if (p["ruta"] == "/api/Ventas" && !p.contains("fallo")) ventasArriba.insert(cuerpo["id"].get<std::string>());
    if (p["ruta"] == "/api/Movpuntos") {
      EXPECT_TRUE(ventasArriba.count(cuerpo["idmovimiento"].get<std::string>())) << cuerpo["idmovimiento"];
    }
  }
}

// ---------------------------------------------------------------------------

using CobroCaida = CobroPrueba;

TEST_F(CobroCaida, MatarElProcesoDejaElComprobanteEnteroONada) {
  Linea(1, "P1", "R", 2, 500);
  Linea(2, "P2", "P", 1, 500);
  Medio("tarjeta", "VIS", 400);
  Efectivo(600);
  const auto stock = StockEnBase();

  // Killed between the items (already run in the transaction) and the
  // cash rows: after the restart nothing of it is there.
  CobrarYMorir(
      *this, [this] { return Cobro(); }, "MovCaja");
  for (const char* t : {"Ventas", "VentasItems", "Ventasstock", "MovCaja"}) EXPECT_EQ(Cuenta(t), 0) << t;
  EXPECT_EQ(StockEnBase(), stock);

  // Killed right after the commit: all of it is there.
  CobrarYMorir(
      *this, [this] { return Cobro(); }, "");
  EXPECT_EQ(Cuenta("Ventas"), 1);
  EXPECT_EQ(Cuenta("VentasItems"), 2);
  EXPECT_EQ(Cuenta("Ventasstock"), 2);
  EXPECT_EQ(Filas("SELECT sCondPago || '|' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rowid"),
            (std::vector<std::string>{"VIS|400.00", "EFECTIVO|600.00"}));
  EXPECT_EQ(StockEnBase(), (std::vector<std::string>{"CAJA=18.00", "HARINA=49.50", "P1=8.00", "P2=29.00"}));
}

}  // namespace
