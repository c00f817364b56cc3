// The kitchen tickets through the program's own wiring: logged in on the
// demo company, the main window's sale screen, its checkout and the hooks
// the start-up installs; the kitchen printer is a network printer whose raw
// port is a loopback catcher, reached through the spool folder.
//   - A cash sale closed with "ImprimirComandaAlCerrarTicket", the exchange
//     ticket and the product vouchers on sends the voucher, a "TIQUE DE
//     CAMBIO", a "VALE PARA CAMBIAR" per unit and the close-time kitchen
//     ticket ("    COMANDA DE COCINA") of its voucher.
//   - A line deleted from a table's sale after the kitchen printed it sends
//     the cancellation ticket to the product's kitchen printer.
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "platform/TkbmMemTable.h"
#include "platform/TThread.h"
#include "printing/ImpresionPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "services/uSpooler.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/uhttp.h"
#include "shell/ventana/uMainMesas.h"
#include "support/TestUtil.h"
#include <future>

namespace {

class ComandaDeCocina : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    if (v_) v_->FormClose();
    v_.reset();
    ShellPrueba::TearDown();
  }

  // The main window with its sale screen, the kitchen printer "127.0.0.1"
  // on the catcher's port.
  TPantallaVenta* Abrir() {
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      mensajes_.push_back(t + "|" + x);
      return kResCancelar;
    };
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) {
      mensajes_.push_back(t + "|" + x);
    };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
    v_ = std::make_unique<TfrmMain>(false);
    v_->UltimoUsuario = LocalPOS.lastuser;
    v_->Incializar();
    v_->show();
    v_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(v_.get()));
    // The test sends the spool folder itself, so that each job it finds is
    // matched with what the catcher got: the window's own spooler stops.
    v_->Spooler.reset();
    LocalPOS.Impresoras = {"127.0.0.1"};
    LocalPOS.PuertoImpresorasRed = capturador_.Puerto();
    LocalPOS.UsarImpresoraPOSComanda = true;
    return PantallaVentaActual();
  }

  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }

  // The spool folder's jobs, sent to the catcher by one pass of the
  // spooler (each delivered once, as spooled), by label; the decoded lines
  // of each.
  std::map<std::string, std::vector<std::string>> TicketsEnviados() {
    TThread::EsperarLiberados();
    const auto trabajos = TrabajosSpool();
    std::map<std::string, std::vector<std::string>> r;
    std::vector<std::string> datos;
    for (const auto& t : trabajos) {
      datos.push_back(DesdeBase64(t["data"].get<std::string>()));
      r[t["content"].get<std::string>()] = DecodificarLineas(datos.back());
    }
    TSpooler spooler(true, 4u << 20);
    spooler.EsperaTrasEnvioMs = 5;
    spooler.EsperaFalloMs = 5;
    spooler.ProcesarCola();
    EXPECT_TRUE(capturador_.Esperar(trabajos.size()));
    const auto recibidos = capturador_.Recibidos();
    for (const std::string& d : datos)
      EXPECT_EQ(std::count(recibidos.begin(), recibidos.end(), d), 1) << "delivered once, as spooled";
    EXPECT_EQ(r.size(), trabajos.size()) << "one job per document";
    return r;
  }
  std::vector<std::string> TicketEnviado(const std::string& etiqueta) {
    auto tickets = TicketsEnviados();
    EXPECT_TRUE(tickets.count(etiqueta)) << "no spool job " << etiqueta;
    return tickets[etiqueta];
  }

  CapturadorTCP capturador_;
  std::unique_ptr<TfrmMain> v_;
  std::vector<std::string> mensajes_;
};

TEST_F(ComandaDeCocina, UnaVentaEnEfectivoImprimeLaComandaAlCerrar) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = Currency::FromInt(5000);
    form.Vuelto = Currency::FromInt(5000) - form.TotalACobrar;
    return true;
  };
  TPantallaVenta* p = Abrir();
  ASSERT_NE(p, nullptr);
  LocalPOS.ImprimirComandaAlCerrarTicket = true;
  LocalPOS.ImpresoraPOSComanda = "127.0.0.1";
  // The voucher, its exchange ticket and a voucher per unit on the ticket
  // printer, the same network address.
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.TipoImpresion = 1;
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  LocalPOS.CantidadDeCopias = 1;
  LocalPOS.ImprimirTiqueDeCambio = true;
  LocalPOS.PreguntarCantidadAImprimirTiqueDeCambio = false;
  LocalPOS.ImprimirValePorProductoIndividual = true;
  Escanear(*p, "2*0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1);
  const std::string nombre = p->Venta().Renglones()[0]->Nombre();

  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0) << "the sale closed";

  const std::string tipo = ObtenerValorTabla("idTipoDoc", "Ventas", "");
  const int32_t numero = ObtenerValorTablaInt("CAST(idNumDoc AS INTEGER)", "Ventas", "");
  const int32_t pv = ObtenerValorTablaInt("CAST(idPV AS INTEGER)", "Ventas", "");
  ASSERT_EQ(tipo, "FCB");
  char numeroTicket[40];
  std::snprintf(numeroTicket, sizeof numeroTicket, "NUMERO: %04d-%08d", pv, numero);
  size_t caracteres = 0;
  for (const char c : nombre) caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  const std::string n = std::to_string(numero);
  const std::vector<std::string> cuerpo{
      "Cant./Descripcion",
      "- - - - - - - - - - - -",
      "2.0000 X " + nombre + std::string(caracteres < 30 ? 30 - caracteres : 0, ' '),
      "- - - - - - - - - - - -",
      "NUMERO: B" + (n.size() > 2 ? n.substr(n.size() - 2) : n),
      "NOMBRE: Consumidor Final",  // the point of sale's default customer
      "- - - - - - - - - - - -",
  };
  auto tickets = TicketsEnviados();
  const auto l = tickets["Comanda"];
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[1], "    COMANDA DE COCINA");
  EXPECT_EQ(l[3], numeroTicket);
  const auto desde = std::find(l.begin(), l.end(), cuerpo[0]);
  ASSERT_NE(desde, l.end());
  EXPECT_EQ(std::vector<std::string>(desde, l.end()), cuerpo);

  const auto contiene = [](const std::vector<std::string>& lineas, const std::string& texto) {
    return std::count_if(lineas.begin(), lineas.end(),
                         [&](const std::string& x) { return x.find(texto) != std::string::npos; });
  };
  // The voucher with the sale's product and total.
  const auto& comprobante = tickets["Comprobante"];
  EXPECT_EQ(contiene(comprobante, nombre), 1);
  EXPECT_GE(contiene(comprobante, "TOTAL:"), 1);
  // The exchange ticket names the voucher, without prices.
  const auto& cambio = tickets["Ticket de Cambio"];
  EXPECT_EQ(contiene(cambio, "TIQUE DE CAMBIO"), 1);
  EXPECT_EQ(contiene(cambio, nombre), 1);
  EXPECT_EQ(contiene(cambio, "REF: FCB " + std::string(numeroTicket).substr(8)), 1);
  EXPECT_EQ(contiene(cambio, "$"), 0);
  // One voucher per unit sold.
  const auto& vales = tickets["Vale"];
  EXPECT_EQ(contiene(vales, "VALE PARA CAMBIAR"), 2);
  EXPECT_EQ(contiene(vales, nombre), 2);
}

TEST_F(ComandaDeCocina, UnRenglonBorradoDeUnaMesaImprimeLaCancelacion) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  TPantallaVenta* p = Abrir();
  ASSERT_NE(p, nullptr);
  LocalPOS.ImprimirComandaAlEliminarRenglon = true;
  LocalPOS.Comandera1 = "127.0.0.1";
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1);
  TRengVentas& linea = *p->Venta().Renglones()[0];
  const std::string nombre = linea.Nombre();
  // The product prepares in kitchen 1; the table's order says the kitchen
  // printed the line already.
  TkbmMemTable& productos = p->Venta().Productos;
  productos.SetFiltered(false);
  ASSERT_TRUE(productos.Locate("id", {TValor::Texto(linea.idProducto)}));
  productos.Edit();
  productos.FieldByName("iTag").SetAsFloat(1);
  productos.Post();
  Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa) VALUES ('pm3', 'e', 3)");
  Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, iCantidadImpreso) VALUES ('im3', 'pm3', 'e', " +
      std::to_string(linea.RecordCurrent) + ", 1)");
  p->Venta().MesaActual = 3;

  ASSERT_TRUE(p->Venta().EliminarRenglon(linea));
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  const auto l = TicketEnviado("Linea eliminada mesa 3");
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[0], "IMPRESION COMANDA");
  EXPECT_EQ(l[3], "MESA : 3");
  EXPECT_EQ(l[4], "1.00 X Se canceló el pedido de 1.00 " + nombre);
}

// A waiter's table order posted over the local server of the running
// program: its kitchen ticket reaches the catcher, the table shows occupied
// and the table-state route lists it.
TEST_F(ComandaDeCocina, UnPedidoDeMesaPorElServidorLocalLlegaALaCocina) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  const int puerto = PuertoLibre();
  LocalPOS.PuertoServidorHTTP = puerto;
  LocalPOS.iCantidadMeseros = 2;
  LocalPOS.iCantidadDeMesas = 20;
  LocalPOS.VendedorEmparejamientoLAN = "vendedor-1";
  LocalPOS.CodigoEmparejamientoLAN = "4321";
  TPantallaVenta* p = Abrir();
  ASSERT_NE(p, nullptr);
  LocalPOS.Comandera1 = "127.0.0.1";
  ASSERT_TRUE(Esperar([] { return ServidorHTTP() != nullptr && ServidorHTTP()->Activo(); }, std::chrono::seconds(30),
                      true));
  // Two products that prepare in kitchen 1.
  TkbmMemTable& productos = p->Venta().Productos;
  productos.SetFiltered(false);
  productos.First();
  std::vector<std::pair<std::string, std::string>> platos;
  while (!productos.Eof() && platos.size() < 3) {
    if (productos.FieldByName("sTipoProducto").AsString() != "U") {
      platos.emplace_back(productos.FieldByName("id").AsString(), productos.FieldByName("sNombre").AsString());
      productos.Edit();
      productos.FieldByName("iTag").SetAsFloat(1);
      productos.Post();
    }
    productos.Next();
  }
  ASSERT_EQ(platos.size(), 3u);
  const std::pair<std::string, std::string> tercero = platos.back();
  platos.pop_back();
  ordered_json j;
  j["param_codigo"] = "4321";
  j["param_idvendedor"] = "vendedor-1";
  j["pedido"] = {{"id", "mozo-3"}, {"imesa", "3"}, {"iestado", 4}, {"rtotbruto", 100}};
  j["items"] = ordered_json::array();
  int n = 0;
  for (const auto& [id, nombre] : platos)
    j["items"].push_back({{"id", "l" + std::to_string(++n)}, {"idnumlinea", n}, {"idproducto", id},
                          {"snombre", nombre}, {"rcantidad", 1}, {"rtotal", 50}, {"icantidadimpreso", 0}});
  const auto pedir = [puerto](const std::string& metodo, const std::string& ruta, const std::string& cuerpo) {
    auto f = std::async(std::launch::async, [=] {
      TClienteHttp c;
      c.EstablecerCabecera("Content-Type", "application/json");
      c.Ejecutar(metodo, "http://127.0.0.1:" + std::to_string(puerto) + ruta, cuerpo);
      return std::make_pair(c.Estado(), c.Cuerpo());
    });
    while (f.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.get();
  };
  const auto r = pedir("POST", "/api/pedidosmesas", JsonATexto(j));
  ASSERT_EQ(r.first, 200) << r.second;
  ASSERT_EQ(r.second.find("\"error\""), std::string::npos) << r.second;

  std::vector<std::string> cocina;
  for (const auto& [etiqueta, lineas] : TicketsEnviados())
    if (std::find(lineas.begin(), lineas.end(), "MESA : 3") != lineas.end()) cocina = lineas;
  ASSERT_FALSE(cocina.empty()) << "no kitchen ticket of table 3";
  for (const auto& [id, nombre] : platos)
    EXPECT_TRUE(std::any_of(cocina.begin(), cocina.end(),
                            [&](const std::string& l) { return l.find(nombre) != std::string::npos; }))
        << nombre;
  TMainMesas* mesas = MesasVentana();
  ASSERT_NE(mesas, nullptr);
  EXPECT_EQ(EstadoDeMesa(mesas->Principal.EstadosBarra(), 3), TEstadoMesa::Ocupada);
  const auto estado = pedir("GET", "/api/mesas-websocket", "");
  const ordered_json e = TextoAJson(estado.second);
  ASSERT_EQ(e["pedidos"].size(), 1u) << estado.second;
  EXPECT_EQ(e["pedidos"][0]["imesa"], 3);
  EXPECT_EQ(e["pedidos"][0]["items"].size(), 2u);

  // The waiter adds a dish: only that one reaches the kitchen.
  j["items"].push_back({{"id", "l3"}, {"idnumlinea", 3}, {"idproducto", tercero.first}, {"snombre", tercero.second},
                        {"rcantidad", 1}, {"rtotal", 50}, {"icantidadimpreso", 0}});
  const auto otra = pedir("POST", "/api/pedidosmesas", JsonATexto(j));
  ASSERT_EQ(otra.second.find("\"error\""), std::string::npos) << otra.second;
  cocina.clear();
  for (const auto& [etiqueta, lineas] : TicketsEnviados())
    if (std::find(lineas.begin(), lineas.end(), "MESA : 3") != lineas.end()) cocina = lineas;
  const auto tiene = [&cocina](const std::string& nombre) {
    return std::any_of(cocina.begin(), cocina.end(), [&](const std::string& l) { return l.find(nombre) != std::string::npos; });
  };
  EXPECT_TRUE(tiene(tercero.second));
  for (const auto& [id, nombre] : platos) EXPECT_FALSE(tiene(nombre)) << nombre;
}

}  // namespace
