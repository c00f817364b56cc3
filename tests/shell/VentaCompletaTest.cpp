// A whole sale through the program: logged in on the demo company against
// the cloud stand-in, the main window's sale screen takes three scanned
// products, F10 charges them in cash (the collection screen answered from
// the test), and the sale, its items, the stock and the cash row are in the
// local database and reach the stand-in at the next synchronisation pass.
// The demo point of sale prints plain tickets; with the ticket printer a
// network address the voucher reaches the printer's port through the
// spooler, and with a fiscal printer configured (no driver yet) nothing is
// stored.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "platform/TkbmMemTable.h"
#include "printing/ImpresionPrueba.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "support/DialogosPrueba.h"
#include "ui/uInputNumberCode2.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"

namespace {

class VentaCompleta : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }

  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }

  static double Stock(const char* codigo) {
    return ObtenerValorTablaReal("rStock", "Productos", "sCodProducto = ?",
                                 {TParametroSQL(1, TValor::Texto(codigo))});
  }

  // The checkout's and the sale screen's boxes go to mensajes_ (answered
  // Cancel); the notices of the window's start (a column the local schema
  // lacks) are logged, not waited for.
  void RegistrarMensajes() {
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      mensajes_.push_back(t + "|" + x);
      return kResCancelar;
    };
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) {
      mensajes_.push_back(t + "|" + x);
    };
    EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  }
  // The collection screen: the customer hands over `entregado` in cash (0:
  // the exact total) and gets the change; cobros_ counts the screens shown.
  void PagarEnEfectivo(Currency entregado) {
    EnlacesCobro.MostrarFormCobrar = [this, entregado](TCobrarVenta&, TFormCobrar& form) {
      ++cobros_;
      const Currency pago = entregado == Currency() ? form.TotalACobrar : entregado;
      TTarjetas& t = AgregarTarjeta();
      t.Nombre = "Efectivo";
      t.Codigo = "EFE";
      t.Tipo = "efectivo";
      t.TotalBilletes = t.Total = t.TotalConCoeficiente = pago;
      form.Vuelto = pago - form.TotalACobrar;
      return true;
    };
  }
  // The main window of the logged-in operator, shown and active, and its
  // sale screen.
  void AbrirVentana(std::unique_ptr<TfrmMain>& v, TPantallaVenta*& p) {
    v = std::make_unique<TfrmMain>(false);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    p = PantallaVentaActual();
    ASSERT_NE(p, nullptr);
  }

  std::vector<std::string> mensajes_;
  int cobros_ = 0;
};

TEST_F(VentaCompleta, TresEscaneosEnEfectivoLleganALaBaseYALaNube) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  RegistrarMensajes();
  PagarEnEfectivo(Currency::FromInt(5000));
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  // The point of sale's default customer, as the cleared sale leaves it.
  ASSERT_NE(p->Clientes, nullptr);
  ASSERT_TRUE(p->Clientes->Locate("sCodCliente", {TValor::Texto("0")}));
  const double antes[3] = {Stock("0001"), Stock("0002"), Stock("0003")};

  // Two barcodes and a product code.
  Escanear(*p, "7790000001007");
  Escanear(*p, "7790000001014");
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 3) << (mensajes_.empty() ? "" : mensajes_.back());
  EXPECT_EQ(p->TotalVenta(), Currency::FromDouble(1272.5));

  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_EQ(cobros_, 1);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  EXPECT_EQ(v->TablaEnMemoria("tblRenglones")->RecordCount(), 0);

  // The local database.
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "");
  ASSERT_EQ(idVenta.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) || '|' || printf('%.2f', rTotBruto)",
                              "Ventas", ""),
            "FCB|1|1272.50");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "VentasItems", "idVenta = ?", {TParametroSQL(1, TValor::Texto(idVenta))}),
            3);
  EXPECT_EQ(ObtenerValorTabla("sCondPago || '|' || printf('%.2f', rImporte)", "MovCaja", "idVenta = ?",
                              {TParametroSQL(1, TValor::Texto(idVenta))}),
            "EFECTIVO|1272.50");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "MovCaja", ""), 1);
  EXPECT_DOUBLE_EQ(Stock("0001"), antes[0] - 1);
  EXPECT_DOUBLE_EQ(Stock("0002"), antes[1] - 1);
  EXPECT_DOUBLE_EQ(Stock("0003"), antes[2] - 1);

  // The next synchronisation pass uploads them.
  ASSERT_NO_FATAL_FAILURE(SincronizarAhora(*v));
  const auto en = [&](const char* modelo, const char* campo) {
    int n = 0;
    for (const auto& fila : nube_->Filas(modelo))
      if (fila.contains(campo) && fila[campo].is_string() && fila[campo].get<std::string>() == idVenta) ++n;
    return n;
  };
  EXPECT_EQ(en("Ventas", "id"), 1);
  EXPECT_EQ(en("Ventasitems", "idventa"), 3);
  EXPECT_EQ(en("Movcaja", "idventa"), 1);
  v->FormClose();
}

TEST_F(VentaCompleta, BotonesDelPanelDeLaVentana) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes_.push_back(t + "|" + x);
    return kResCancelar;
  };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  // The collection screen is cancelled; it records the medium preset.
  std::vector<std::string> medios;
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta& cobro, TFormCobrar&) {
    medios.push_back(cobro.MedioPreseleccionado);
    return false;
  };
  const auto rango = std::make_tuple(LocalPOS.RangoDeMesas, LocalPOS.RangoDeMesasDesde, LocalPOS.RangoDeMesasHasta);
  LocalPOS.RangoDeMesas = true;
  LocalPOS.RangoDeMesasDesde = 1;
  LocalPOS.RangoDeMesasHasta = 10;

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  TPanelPersonalizable* panel = v->PanelPersonalizable1;
  ASSERT_NE(panel, nullptr);
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1);

  // The cash quick-pay button starts the checkout with cash preset; F10
  // afterwards presets nothing.
  panel->ClickBoton(
      panel->AgregarBoton(panel->Area, "Efectivo", 8, "", 0, 0, 0, 92, 60, QColor(166, 202, 240), 0, "", false));
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_EQ(medios, (std::vector<std::string>{"Efectivo", ""}));
  EXPECT_EQ(p->Venta().CantidadRenglones(), 1);

  // A table button hides the sale from the customer display; the table
  // chooser (table 0) shows it again.
  const auto productos = [] {
    const std::string texto = EnlacesVentanaPrincipal.ObtenerJSONCustomerDisplay(0, 0, 0, 0, 0);
    return nlohmann::ordered_json::parse(texto)["productos"].size();
  };
  EXPECT_EQ(productos(), 1u);
  panel->ClickBoton(panel->AgregarMesa(panel->Area, "3", 3, "", 0, 0, 92, 60, false, false, 0));
  EXPECT_TRUE(p->Venta().MesaElegida);
  EXPECT_EQ(productos(), 0u);
  // The counter's button: back at the counter, whose sale was given up when
  // the table opened (the operator agreed).
  EXPECT_TRUE(AlgunaCaja("Existe una venta de Mostrador en curso."));
  EXPECT_EQ(p->Venta().MesaActual, 3);
  panel->ClickBoton(panel->AgregarMesa(panel->Area, "Mostrador", 0, "", 0, 0, 92, 60, false, false, 0));
  EXPECT_FALSE(p->Venta().MesaElegida);
  EXPECT_EQ(p->Venta().MesaActual, 0);
  EXPECT_EQ(productos(), 0u);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();

  std::tie(LocalPOS.RangoDeMesas, LocalPOS.RangoDeMesasDesde, LocalPOS.RangoDeMesasHasta) = rango;
  v->FormClose();
}

// The same sale with the ticket printer a network address: the voucher goes
// out as one spool job, and the spooler delivers it to the printer's port,
// where its bytes decode into this sale's plain ticket.
TEST_F(VentaCompleta, ElComprobanteSaleALaImpresoraDeRed) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  RegistrarMensajes();
  PagarEnEfectivo(Currency::FromInt(2000));
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  ASSERT_EQ(LocalPOS.iTipoPV, 1) << "the demo company prints plain tickets";
  CapturadorTCP impresora;
  ImpresoraDeTicketsEn(impresora);

  Escanear(*p, "7790000001007");
  Escanear(*p, "7790000001014");
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 3) << (mensajes_.empty() ? "" : mensajes_.back());
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);

  // The window's own spooler delivers the one job and removes it.
  ASSERT_NE(v->Spooler, nullptr);
  ASSERT_TRUE(EsperarImpresora(impresora, 1));
  QElapsedTimer reloj;
  reloj.start();
  while (!TrabajosSpool().empty() && reloj.elapsed() < 20000) QTest::qWait(50);
  EXPECT_TRUE(TrabajosSpool().empty());
  ASSERT_EQ(impresora.Recibidos().size(), 1u);
  std::vector<std::string> lineas = DecodificarLineas(impresora.Recibidos()[0]);
  // The time of the sale, then the rest exactly: a plain ticket carries no
  // voucher number.
  ASSERT_GT(lineas.size(), 5u);
  EXPECT_EQ(lineas[5].rfind("FECHA: ", 0), 0u) << lineas[5];
  lineas[5] = "FECHA:";
  const std::string guiones(42, '-');
  const std::vector<std::string> esperado{
      guiones,
      "NO VALIDO COMO FACTURA",
      guiones,
      "Kestrova Demo S.A.",
      guiones,
      "FECHA:",
      guiones,
      "Consumidor Final",
      "Codigo:0",
      "Calle 100",
      "Cordoba",
      guiones,
      "VENDEDOR : Gomez, Laura",
      guiones,
      "Cant./Precio Unit.                Importe",
      " Descripcion",
      guiones,
      "1.0000 X 287.00                     287.00",
      " Arroz largo fino 1 kg            (21.00)",
      "1.0000 X 424.00                     424.00",
      " Fideos tirabuzon 500 g           (21.00)",
      "1.0000 X 561.50                     561.50",
      " Harina 000 1 kg                  (21.00)",
      guiones,
      "SUBTOTAL SIN DESCUENTOS:         $1,272.50",
      " ",
      "TOTAL:     $1,272.50",
      " ",
      guiones,
      "REG. TRANSPARENCIA FISCAL AL CONSUMIDOR",
      "IVA CONTENIDO:                     $220.85",
      "OTROS IMP. NAC. INDIRECTOS:          $0.00",
      "RECIBI(MOS)",
      "EFECTIVO:           $2,000.00",
      "SU VUELTO:          $727.50",
      guiones,
      "Gracias por su compra",
      guiones,
      "NO VALIDO COMO FACTURA",
      guiones,
  };
  EXPECT_EQ(lineas, esperado);
  v->FormClose();
}

// "Leyenda Impresión": the legend typed with no quantity shows as "1 X SIN
// SAL" and replaces the item detail of the next cash sale's ticket; the
// cleared sale drops it, and a cancel over a set legend says so and clears it.
TEST_F(VentaCompleta, LaLeyendaDeImpresionLlegaAlTicketDeLaVentaSiguiente) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  RegistrarMensajes();
  PagarEnEfectivo(Currency());
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  CapturadorTCP impresora;
  ImpresoraDeTicketsEn(impresora);
  const auto leyenda = [&](const char* texto, Qt::Key tecla) {
    std::string caption;
    AlAbrirseDialogoDe<TfrmInputNumberCode2>([&](TfrmInputNumberCode2& f) {
      caption = f.windowTitle().toStdString();
      QTest::keyClicks(f.edtText->Edit, QString::fromUtf8(texto));
      QTest::keyClick(f.edtText->Edit, tecla);
    });
    QWidget* boton = p->findChild<QWidget*>("sbImprimirLeyenda");
    ASSERT_NE(boton, nullptr);
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(caption, "Leyenda Impresión");
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  };
  leyenda("SIN SAL", Qt::Key_F10);
  EXPECT_EQ(p->lblLeyendaImpresion->text().toStdString(), "1 X SIN SAL");

  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1) << (mensajes_.empty() ? "" : mensajes_.back());
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  EXPECT_EQ(cobros_, 1);
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  ASSERT_TRUE(EsperarImpresora(impresora, 1));
  const std::vector<std::string> lineas = DecodificarLineas(impresora.Recibidos()[0]);
  const auto hay = [&](const std::string& linea) { return std::find(lineas.begin(), lineas.end(), linea) != lineas.end(); };
  EXPECT_TRUE(hay("Cant. X Descripcion                Importe"));
  const bool conLeyenda = std::any_of(lineas.begin(), lineas.end(),
                                     [](const std::string& l) { return l.rfind("1.0000 X SIN SAL 561.50", 0) == 0; });
  EXPECT_TRUE(conLeyenda) << testing::PrintToString(lineas);
  EXPECT_FALSE(hay(" Harina 000 1 kg                  (21.00)"));
  // The cleared sale keeps no legend.
  EXPECT_TRUE(p->lblLeyendaImpresion->text().isEmpty());
  EXPECT_TRUE(p->Venta().LeyendaImpresion.empty());

  leyenda("SIN TACC", Qt::Key_Return);
  EXPECT_EQ(p->lblLeyendaImpresion->text().toStdString(), "1 X SIN TACC");
  // The sale screen's notice box, answered when it shows.
  std::string aviso;
  QTimer vigia;
  vigia.setInterval(10);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget())) {
      aviso = m->Label1->text().toStdString();
      m->done(mrOk);
    }
  });
  vigia.start();
  leyenda("", Qt::Key_Escape);
  vigia.stop();
  EXPECT_EQ(aviso, "Se ha limpiado la leyenda de impresión.");
  EXPECT_TRUE(p->lblLeyendaImpresion->text().isEmpty());
  EXPECT_TRUE(p->Venta().LeyendaImpresion.empty());
  EXPECT_EQ(p->Venta().CantidadLeyendaImpresion, "1");
  v->FormClose();
}

// A point of sale that invoices through a fiscal printer: the checks refuse
// manual printing, and with the printer configured on a port that does not
// answer the voucher stops where the fiscal printer prints it; nothing is
// stored and the sale stays on the screen.
TEST_F(VentaCompleta, ConImpresoraFiscalNadaSeGuardaAntesDeImprimir) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  RegistrarMensajes();
  PagarEnEfectivo(Currency());
  std::unique_ptr<TfrmMain> v;
  TPantallaVenta* p = nullptr;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v, p));
  LocalPOS.iTipoPV = 2;
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = "/dev/kestrova-sin-impresora";
  Escanear(*p, "7790000001007");
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 2);
  for (const auto& [tipoImpresion, error] :
       {std::pair{0, "No se puede utilizar la impresión manual con impresoras fiscales."},
        {1, "No se puede conectar a la impresora. Error: "}}) {
    LocalPOS.TipoImpresion = tipoImpresion;
    mensajes_.clear();
    ListaTarjetas.clear();
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
    ASSERT_EQ(mensajes_.size(), 1u);
    EXPECT_EQ(mensajes_[0].rfind(std::string("Error|Error al Cobrar la Venta: \n") + error, 0), 0u) << mensajes_[0];
    EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 0);
    EXPECT_EQ(ObtenerValorTablaInt("count(*)", "MovCaja", ""), 0);
    EXPECT_EQ(p->Venta().CantidadRenglones(), 2);
    EXPECT_FALSE(DocumentoEnCurso);
  }
  v->FormClose();
}

}  // namespace
