// The checkout's worker jobs (in-process stand-ins of the e-invoice and
// print threads that take a set delay or fail), the loyalty points posted
// to the cloud stand-in once, and a process killed in the middle of a
// voucher.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "checkout/CobroPrueba.h"
#include "data/api/uClienteApi.h"
#include "support/AplicacionPrueba.h"
#include "support/NubePrueba.h"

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
  // label; a failing voucher clears it and the document-in-progress flag.
  EnlacesCobro.ImprimirDespuesDeGuardar = [](TCobrarVenta& c) { c.EnviarTrabajoAlHiloImpresion(1); };
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  std::vector<std::string> textos;
  auto c = CobroRapido();
  c->Pantalla.Info = [&](const std::string& t) { textos.push_back(t); };
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_EQ(textos, (std::vector<std::string>{"Solicitando Aprobación en ARCA", "Imprimiendo"}));

  // Another document in progress: no request text; the voucher fails and
  // the flag no longer holds the next document back.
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
  EXPECT_FALSE(DocumentoEnCurso);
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

class CobroPuntos : public CobroPrueba {
 protected:
  void TearDown() override {
    LocalPOS.TokenAPI = "";
    LocalPOS.SesionOnline = false;
    LocalPOS.URLApi.clear();
    LocalPOS.URLWeb.clear();
    LocalPOS.CertificadosCAApi.clear();
    LocalPOS.lastpass.clear();
    CobroPrueba::TearDown();
  }
};

TEST_F(CobroPuntos, LosPuntosLleganUnaVezAunqueElCierreSeRepita) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  LocalPOS.bUsarFidelizacion = true;
  Linea(1, "P1", "R", 2.6, 260);  // 10 points a unit, 2.6 units: 3 × 10
  Efectivo(260);
  int cierres = 0;
  EnlacesCobro.CerrarPedidoYComanda = [&](TCobrarVenta&) {
    if (++cierres == 1) throw std::runtime_error("No se puede imprimir comanda.");
  };
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  EXPECT_TRUE(c->ComprobanteGuardado());  // saved whole before the closing failed
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(cierres, 2);

  EXPECT_EQ(Filas("SELECT iPuntosFidelizacion FROM Ventas"), std::vector<std::string>{"30"});
  const auto filas = nube.Filas("MovPuntos");
  ASSERT_EQ(filas.size(), 1u) << filas.dump();
  EXPECT_EQ(filas[0]["idmovimiento"], c->IdVenta);
  EXPECT_EQ(filas[0]["idcliente"], "K1");
  EXPECT_EQ(filas[0]["stipo"], "V");
  EXPECT_DOUBLE_EQ(filas[0]["ipuntosfidelizacion"].get<double>(), 30);
  EXPECT_DOUBLE_EQ(filas[0]["isumaresta"].get<double>(), 1);
  EXPECT_EQ(filas[0]["soperadorcreacion"], "admin");
}

// The cloud stored the movement but its answer was lost: the closing is run
// again (a later step failed) and sends the same movement, which the cloud
// keeps once; the points are not doubled.
TEST_F(CobroPuntos, LosPuntosCuyaRespuestaSePerdioNoSeDuplicanAlReenviarse) {
  struct Caso {
    const char* nombre;
    NubePrueba::Fallo fallo;
  } casos[] = {
      {"guarda y corta sin responder", NubePrueba::Fallo::CortarTrasGuardar},
      {"guarda y responde 500", NubePrueba::Fallo::Error500TrasGuardar},
      {"guarda y responde tarde", NubePrueba::Fallo::Lento},
  };
  TiemposApi.Intercambio = 500;
  Linea(1, "P1", "R", 2.6, 260);  // 30 points
  Efectivo(260);
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    NubePrueba nube;
    nube.ApuntarLocalPOS();
    LocalPOS.bUsarFidelizacion = true;
    mensajes.clear();
    nube.Fallar("PUT", "^/api/[Mm]ov[Pp]untos$", caso.fallo, 1, 1, 1500);
    int cierres = 0;
    EnlacesCobro.CerrarPedidoYComanda = [&](TCobrarVenta&) {
      if (++cierres == 1) throw std::runtime_error("No se puede imprimir comanda.");
    };
    auto c = Cobro();
    EXPECT_FALSE(c->CerrarFactura());
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.front().rfind("Error|No se pudieron guardar los puntos de fidelización. Error: ", 0), 0u)
        << mensajes.front();
    EXPECT_FALSE(c->PuntosRegistrados());
    ASSERT_TRUE(c->CerrarFactura());
    EXPECT_TRUE(c->PuntosRegistrados());

    EXPECT_EQ(nube.Peticiones("PUT", "^/api/[Mm]ov[Pp]untos$").size(), 2u);
    const auto filas = nube.Filas("MovPuntos");
    ASSERT_EQ(filas.size(), 1u) << filas.dump();
    EXPECT_EQ(filas[0]["idmovimiento"], c->IdVenta);
    EXPECT_DOUBLE_EQ(filas[0]["ipuntosfidelizacion"].get<double>(), 30);
    EnlacesCobro.CerrarPedidoYComanda = nullptr;
  }
  TiemposApi.Intercambio = 60000;
}

TEST_F(CobroPuntos, UnaVentaConGiftCardNoSumaPuntos) {
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  LocalPOS.bUsarFidelizacion = true;
  Linea(1, "P1", "R", 3, 300);
  Efectivo(200);
  auto c = Cobro();
  c->FormCobrar.MontoGiftCard = Pesos(100);
  c->TomarImportesDeCobro(false);
  ASSERT_TRUE(c->CerrarFactura());
  EXPECT_EQ(Filas("SELECT iPuntosFidelizacion FROM Ventas"), std::vector<std::string>{"0"});
  EXPECT_EQ(Filas("SELECT sCondPago || '|' || printf('%.2f', rImporte) FROM MovCaja ORDER BY rowid"),
            (std::vector<std::string>{"EFECTIVO|200.00", "GIFTCARD ()|100.00"}));
  EXPECT_TRUE(nube.Filas("MovPuntos").empty());
}

// ---------------------------------------------------------------------------

using CobroCaida = CobroPrueba;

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
