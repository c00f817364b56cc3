// LAN ordering between two stations: a LAN order server in a child process
// (its own data folder and database, free loopback ports) and the client
// station in the test, the main window as the start-up wires it. The client
// sends its sales and tables to the server, releases a charged table,
// follows the server's tables over the websocket, and finds the server by
// the presence broadcast, which the window's own start-up runs.
#include <QApplication>
#include <QTest>

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "orders/uDescubrimientoLAN.h"
#include "orders/uPedidosLAN.h"
#include "orders/uPedidosVenta.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "sale/uTarjetas.h"
#include "services/uChequeos.h"
#include "shell/MesasVentanaPrueba.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainPedidosLAN.h"
#include "support/ProcesoHijo.h"
#include "ui/uMesaButton.h"
#include "ui/uMessageDlg.h"

using namespace std::chrono_literals;

namespace {

class PedidosLAN : public MesasVentana_ {
 protected:
  void SetUp() override {
    MesasVentana_::SetUp();
    g_ = {LocalPOS.HacerPedidosEnLAN,          LocalPOS.IPKestrova,
          LocalPOS.HacerPedidosEnLANSoloMesas, LocalPOS.PuertoServidorHTTP,
          LocalPOS.PuertoCustomerDisplay,      LocalPOS.CodigoEmparejamientoLAN,
          LocalPOS.VendedorEmparejamientoLAN};
  }
  void TearDown() override {
    MesasVentana_::TearDown();
    servidor_.reset();
    std::tie(LocalPOS.HacerPedidosEnLAN, LocalPOS.IPKestrova, LocalPOS.HacerPedidosEnLANSoloMesas,
             LocalPOS.PuertoServidorHTTP, LocalPOS.PuertoCustomerDisplay, LocalPOS.CodigoEmparejamientoLAN,
             LocalPOS.VendedorEmparejamientoLAN) = g_;
  }
  // The server station, and this station its LAN order client.
  void Servidor(bool soloMesas) {
    servidor_ = std::make_unique<ProcesoHijo>("estacion_pedidos_lan",
                                              std::vector<std::string>{ObtenerDirectorioApp() + "servidor_lan"});
    ASSERT_TRUE(servidor_->LeerHasta("LISTO")) << servidor_->Salida();
    std::istringstream s(servidor_->Salida().substr(servidor_->Salida().find("LISTO") + 5));
    s >> http_ >> ws_ >> udp_;
    ASSERT_GT(udp_, 0) << servidor_->Salida();
    soloMesas_ = soloMesas;
  }
  // The client window (its settings those of a LAN order client of the
  // server once logged in) with its connector following the server's
  // tables. `antes` runs before the connector starts.
  void AbrirCliente(const std::function<void()>& antes = {}) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    LocalPOS.HacerPedidosEnLAN = true;
    LocalPOS.IPKestrova = "127.0.0.1";
    LocalPOS.HacerPedidosEnLANSoloMesas = soloMesas_;
    LocalPOS.PuertoServidorHTTP = http_;
    LocalPOS.PuertoCustomerDisplay = ws_;
    LocalPOS.CodigoEmparejamientoLAN = "1234";
    LocalPOS.VendedorEmparejamientoLAN = "V1";
    if (antes) antes();
    l_ = &PedidosLANDeVentana(*v_);
    EnlacesVentanaPrincipal.IniciarConectorPedidosLAN();
    ASSERT_TRUE(Esperar([&] { return !m_->Principal.JsonMesasLAN.empty(); }, 20s, true));
  }
  // The server's stored orders, read through its table route with the
  // pairing pair.
  ordered_json PedidosDelServidor() {
    TClienteHttp c;
    c.Get("http://127.0.0.1:" + std::to_string(http_) + "/api/pedidos?param_idvendedor=V1&param_codigo=1234");
    EXPECT_EQ(c.Estado(), 200) << c.Cuerpo();
    return IntentarTextoAJson(c.Cuerpo()).value_or(ordered_json::array());
  }
  ordered_json PedidoDeMesa(int mesa) {
    for (const ordered_json& p : PedidosDelServidor())
      if (p.contains("imesa") && TextoMiembro(p["imesa"]) == std::to_string(mesa)) return p;
    return {};
  }
  bool MesaEnEstado(int mesa) {
    const ordered_json j = IntentarTextoAJson(m_->Principal.JsonMesasLAN).value_or(ordered_json());
    if (j.contains("pedidos"))
      for (const ordered_json& p : j["pedidos"])
        if (NumeroMiembro(p["imesa"]).value_or(0) == mesa) return true;
    return false;
  }
  std::string Enviar() {
    try {
      m_->EnviarPedidoLAN();
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  std::unique_ptr<ProcesoHijo> servidor_;
  int http_ = 0, ws_ = 0, udp_ = 0;
  bool soloMesas_ = true;
  TMainPedidosLAN* l_ = nullptr;
  std::tuple<bool, std::string, bool, int32_t, int32_t, std::string, std::string> g_;
};

TEST_F(PedidosLAN, LaVentaYLaMesaVanAlServidorYLosErroresConservanLaVenta) {
  ASSERT_NO_FATAL_FAILURE(Servidor(true));
  ASSERT_NO_FATAL_FAILURE(AbrirCliente());
  ASSERT_NO_FATAL_FAILURE(RedDeCocina());
  LocalPOS.ImpresoraPOSComanda = "127.0.0.1";
  LocalPOS.ImprimirComandaAlCerrarTicket = true;
  LocalPOS.TipoImpresion = 1;
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.CantidadDeCopias = 0;

  // A counter sale without a customer list and with a legend whose quantity
  // is empty.
  Escanear("0052");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  p_->Venta().LeyendaImpresion = "SIN SAL";
  p_->Venta().CantidadLeyendaImpresion = "";
  TDataSet* clientes = p_->Clientes;
  TkbmMemTable vacia;
  p_->Clientes = &vacia;
  {
    TVentaPedido v = VentaPedidoDePantalla(*p_);
    const std::string texto = TextoPedidoEstacion(PedidoEstacionDeVenta(v, 0, 0));
    EXPECT_EQ(texto.find("idcliente"), std::string::npos) << texto;
    EXPECT_NE(texto.find(R"("sobservacion":"LEYENDA=1 X SIN SAL")"), std::string::npos) << texto;
    EXPECT_EQ(p_->Venta().CantidadLeyendaImpresion, "1");
  }
  p_->Clientes = clientes;
  // Sent: no ticket copy (0 copies), the kitchen ticket, the sale cleared.
  EXPECT_EQ(Enviar(), "");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  ASSERT_TRUE(EsperarImpresora(capturador_, 1));
  QTest::qWait(300);
  EXPECT_EQ(capturador_.Recibidos().size(), 1u);
  const ordered_json mostrador = PedidoDeMesa(0);
  ASSERT_TRUE(mostrador.is_object()) << PedidosDelServidor().dump();
  EXPECT_EQ(TextoMiembro(mostrador["iorigen"]), "1");
  EXPECT_EQ(TextoMiembro(mostrador["sobservacion"]), "LEYENDA=1 X SIN SAL");

  // Table 5 loaded in pre-bill: sent in state 7 though only lines were
  // added; then no table open and the sale cleared.
  LocalPOS.UsarImpresoraPOSComanda = false;
  IrAMesa(5);
  ASSERT_EQ(p_->Venta().MesaActual, 5);
  m_->MesaEnPrecuenta = true;
  Escanear("0052");
  EXPECT_TRUE(m_->CambiosMesaSinEnviar);
  EXPECT_EQ(Enviar(), "");
  EXPECT_EQ(p_->Venta().MesaActual, 0);
  EXPECT_EQ(v_->MesaActual, 0);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  EXPECT_FALSE(m_->CambiosMesaSinEnviar);
  const ordered_json cinco = PedidoDeMesa(5);
  ASSERT_TRUE(cinco.is_object());
  EXPECT_EQ(TextoMiembro(cinco["iestado"]), "7");
  EXPECT_EQ(TextoMiembro(cinco["iorigen"]), "1");

  // The server refuses a table whose stored line is missing: the sale and
  // its unsent changes stay.
  m_->MesaEnPrecuenta = false;
  p_->Venta().MesaActual = 5;
  v_->MesaActual = 5;
  Escanear("0053");
  m_->CambiosMesaSinEnviar = true;
  EXPECT_EQ(Enviar(),
            "Error al enviar el Pedido: Faltante de items del pedido original. Cambie al mostrador y vuelva a cargar "
            "la mesa.");
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  EXPECT_EQ(p_->Venta().MesaActual, 5);
  EXPECT_TRUE(m_->CambiosMesaSinEnviar);

  // The server stopped: the transport error, the sale kept.
  servidor_->Matar();
  const std::string caido = Enviar();
  EXPECT_EQ(caido.rfind("Error al enviar el Pedido: ", 0), 0u) << caido;
  EXPECT_GT(caido.size(), std::string("Error al enviar el Pedido: ").size());
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 1);
  EXPECT_TRUE(m_->CambiosMesaSinEnviar);
}

TEST_F(PedidosLAN, CobrarUnaMesaLaLiberaEnElServidor) {
  ASSERT_NO_FATAL_FAILURE(Servidor(true));
  ASSERT_NO_FATAL_FAILURE(AbrirCliente());
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
  // Tables 5 and 6 on the server.
  for (int mesa : {5, 6}) {
    IrAMesa(mesa);
    Escanear("0052");
    ASSERT_EQ(Enviar(), "");
  }
  ASSERT_TRUE(PedidoDeMesa(5).is_object());
  ASSERT_TRUE(PedidoDeMesa(6).is_object());
  ASSERT_TRUE(Esperar([&] { return MesaEnEstado(5); }, 20s, true));
  // Table 5 charged here: the server's order of table 5 goes.
  IrAMesa(5);
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 1);
  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0) << (cajas_.empty() ? "" : cajas_.back());
  ASSERT_TRUE(Esperar([&] { return !PedidoDeMesa(5).is_object(); }, 10s, true));
  // A counter sale charged: the release of table 0 touches nothing.
  IrAMesa(0);
  ASSERT_EQ(p_->Venta().MesaActual, 0);
  Escanear("0052");
  QTest::keyClick(p_->edtProducto, Qt::Key_F10);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 0);
  QTest::qWait(300);
  EXPECT_TRUE(PedidoDeMesa(6).is_object());
  EXPECT_FALSE(AlgunaCaja("Error")) << (cajas_.empty() ? "" : cajas_.back());
  // The release never raises: a server gone is told and the program goes on.
  servidor_->Matar();
  l_->LimpiarMesaEnServidorLAN(6);
  EXPECT_FALSE(cajas_.empty());
}

TEST_F(PedidosLAN, LaMesaAbiertaDesdeElServidorVuelveOcupadaYLaPresenciaLoEncuentra) {
  ASSERT_NO_FATAL_FAILURE(Servidor(false));
  // The presence broadcast of this station finds the server by its answer
  // to the company id.
  ASSERT_NO_FATAL_FAILURE(AbrirCliente([this] {
    const auto empresa = LocalPOS.idEmpresa;
    LocalPOS.idEmpresa = "E-SERVIDOR";
    LocalPOS.DireccionZeroConfig = "127.0.0.1";
    LocalPOS.PuertoZeroConfig = udp_;
    LocalPOS.PedidosEnLANManual = false;
    LocalPOS.IPKestrova.clear();
    TZeroConfig z(true);
    z.Buscar();
    EXPECT_EQ(LocalPOS.IPKestrova, "127.0.0.1");
    LocalPOS.idEmpresa = empresa;
  }));
  EXPECT_TRUE(v_->findChild<QWidget*>("imgPedidosLan")->isVisibleTo(v_.get()));
  EXPECT_EQ(v_->findChild<QWidget*>("imgPedidosLan")->toolTip().toStdString(), "Pedidos en LAN conectado");
  EXPECT_FALSE(l_->Caido);
  // Table 3 opened from the server's broadcast, two products, then the
  // switch to table 4, which asks and sends.
  IrAMesa(3);
  Escanear("0052");
  Escanear("0053");
  ASSERT_EQ(p_->Venta().CantidadRenglones(), 2);
  respuestaTematica_ = mrYes;
  IrAMesa(4);
  EXPECT_TRUE(AlgunaCaja("¿Enviar los cambios antes de cambiar de mesa?"));
  EXPECT_EQ(p_->Venta().MesaActual, 4);
  const ordered_json tres = PedidoDeMesa(3);
  ASSERT_TRUE(tres.is_object()) << PedidosDelServidor().dump();
  EXPECT_EQ(TextoMiembro(tres["iorigen"]), "1");
  // The server's next broadcast paints table 3 occupied here.
  ASSERT_TRUE(Esperar([&] { return MesaEnEstado(3); }, 20s, true));
  QTest::qWait(100);
  TMesaButton* b = m_->SeleccionaMesa().EncontrarBotonMesa(3);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->Ocupado());
  // Opening it again loads the server's two lines.
  IrAMesa(3);
  EXPECT_EQ(p_->Venta().CantidadRenglones(), 2);
  // The server gone: the lost-link icon; stopping shows it too.
  servidor_->Matar();
  ASSERT_TRUE(Esperar([&] { return l_->Caido; }, 20s, true));
  EXPECT_TRUE(v_->findChild<QWidget*>("imgPedidosLanNO")->isVisibleTo(v_.get()));
  EnlacesVentanaPrincipal.DetenerConectorPedidosLAN();
  EXPECT_EQ(l_->Conector, nullptr);
}

TEST_F(PedidosLAN, SinServidorConocidoElArranqueLoBuscaYElCierreDejaDeBuscar) {
  ASSERT_NO_FATAL_FAILURE(Servidor(true));
  const auto g = std::make_tuple(LocalPOS.idEmpresa, LocalPOS.DireccionZeroConfig, LocalPOS.PuertoZeroConfig,
                                 LocalPOS.PedidosEnLANManual);
  const auto leer = [](const std::string& campo) {
    TGuardaBloqueo l(BloqueoConfiguracion);
    return campo;
  };
  // A LAN order client that knows no server yet, as it starts.
  ASSERT_NO_FATAL_FAILURE(Abrir([this] {
    LocalPOS.HacerPedidosEnLAN = true;
    LocalPOS.IPKestrova.clear();
    LocalPOS.PedidosEnLANManual = false;
    LocalPOS.DireccionZeroConfig = "127.0.0.1";
    LocalPOS.PuertoZeroConfig = udp_;
  }));
  l_ = &PedidosLANDeVentana(*v_);
  ASSERT_TRUE(Esperar([&] { return l_->ZeroConfig != nullptr; }, 5s, true));
  LocalPOS.PuertoServidorHTTP = http_;
  LocalPOS.PuertoCustomerDisplay = ws_;
  LocalPOS.CodigoEmparejamientoLAN = "1234";
  LocalPOS.VendedorEmparejamientoLAN = "V1";
  // The server answers only its own company's id.
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.idEmpresa = "E-SERVIDOR";
  }
  ASSERT_TRUE(Esperar([&] { return leer(LocalPOS.IPKestrova) == "127.0.0.1"; }, 20s, true));
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.idEmpresa = std::get<0>(g);
  }
  // The address found is the server's: the connector follows its tables.
  EnlacesVentanaPrincipal.DetenerConectorPedidosLAN();
  EnlacesVentanaPrincipal.IniciarConectorPedidosLAN();
  ASSERT_TRUE(Esperar([&] { return !m_->Principal.JsonMesasLAN.empty(); }, 20s, true));
  // Shutdown stops and joins the search.
  EnlacesVentanaPrincipal.DetenerConectores();
  EXPECT_EQ(l_->ZeroConfig, nullptr);
  EXPECT_EQ(l_->Conector, nullptr);

  // When a search starts at all.
  const struct {
    const char* caso;
    bool lan, manual, respondedor, busca;
  } casos[] = {
      {"cliente que busca su servidor", true, false, false, true},
      {"servidor puesto a mano", true, true, false, false},
      {"estación que guarda sus pedidos", false, false, false, false},
      {"su respondedor escuchando", true, false, true, false},
  };
  for (const auto& c : casos) {
    LocalPOS.HacerPedidosEnLAN = c.lan;
    LocalPOS.PedidosEnLANManual = c.manual;
    if (c.respondedor) {
      ASSERT_TRUE(l_->UDPServer->Iniciar(0)) << c.caso;
    }
    l_->IniciarZeroConfig();
    EXPECT_EQ(l_->ZeroConfig != nullptr, c.busca) << c.caso;
    l_->DetenerZeroConfig();
    l_->UDPServer->Detener();
  }
  std::tie(LocalPOS.idEmpresa, LocalPOS.DireccionZeroConfig, LocalPOS.PuertoZeroConfig, LocalPOS.PedidosEnLANManual) =
      g;
}

}  // namespace
