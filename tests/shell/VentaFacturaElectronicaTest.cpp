// A sale of an electronic-invoice point of sale through the program: the
// demo company with its point of sale at invoicing kind 3, the
// tax-authority stand-in's key and certificate on it, the main window's
// sale screen takes three scanned products and F10 charges them in cash;
// the hooks the start-up installs ask the stand-in for the CAE, and the
// stored sale carries it with the number after the last authorised one; the
// voucher reaches the network ticket printer with the CAE and the invoice
// QR, which zbarimg reads back.
#include <QLineEdit>
#include <QTest>

#include "backoffice/screens/uPestanasOficina.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uJSONConfig.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uSoapLector.h"
#include "platform/TextoAscii.h"
#include "printing/ImpresionPrueba.h"
#include "printing/uImpresion.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTarjetas.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "support/AfipPrueba.h"
#include "support/CapturadorTCP.h"
#include "support/PdfPrueba.h"
#include "support/TestUtil.h"

#include <filesystem>

namespace {

class VentaFacturaElectronica : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    afip_.reset();
    TAFIPFEv1::VaciarTickets();
    ShellPrueba::TearDown();
  }
  void Escanear(TPantallaVenta& p, const char* codigo) {
    QTest::keyClicks(p.edtProducto, codigo);
    QTest::keyClick(p.edtProducto, Qt::Key_Return);
  }
  std::unique_ptr<AfipPrueba> afip_;
  std::vector<std::string> mensajes_;
};

TEST_F(VentaFacturaElectronica, LaVentaGuardadaLlevaElCAEDelServicio) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemoConFacturaElectronica(afip_));

  EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes_.push_back(t + "|" + x);
    return kResNo;
  };
  EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes_.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = Currency::FromInt(5000);
    form.Vuelto = Currency::FromInt(5000) - form.TotalACobrar;
    return true;
  };

  CapturadorTCP impresora;
  ImpresoraDeTicketsEn(impresora);

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  Escanear(*p, "7790000001007");
  Escanear(*p, "7790000001014");
  Escanear(*p, "0003");
  ASSERT_EQ(p->Venta().CantidadRenglones(), 3) << (mensajes_.empty() ? "" : mensajes_.back());

  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_TRUE(mensajes_.empty()) << mensajes_.front();
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);
  // The stand-in's last authorised voucher is 15: this one is 16, with its CAE.
  EXPECT_EQ(ObtenerValorTabla("idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) || '|' || CAE || '|' || CAEFchVto",
                              "Ventas", ""),
            "FCB|16|76123456789012|20261228");
  size_t solicitudes = 0;
  for (const auto& q : afip_->Peticiones("/homo/wsfev1/service.asmx"))
    solicitudes += q.at("soapaction").get<std::string>().find("FECAESolicitar") != std::string::npos;
  EXPECT_EQ(solicitudes, 1u);
  EXPECT_FALSE(ImpresionEnCurso());

  // The window's spooler sends the voucher: the CAE line and the QR whose
  // authorisation code is that CAE.
  ASSERT_TRUE(EsperarImpresora(impresora, 1));
  const TicketImpreso t = DecodificarTicket(impresora.Recibidos()[0]);
  const auto lineas = t.Textos();
  EXPECT_NE(std::find_if(lineas.begin(), lineas.end(),
                         [](const std::string& l) { return l.rfind("CAE: 76123456789012 Vto: ", 0) == 0; }),
            lineas.end());
  QImage simbolo;
  if (!t.simbolos.empty()) {
    simbolo = DibujarSimboloQR(t.simbolos[0]);
  } else {
    ASSERT_FALSE(t.imagenes.empty()) << "no QR on the voucher";
    simbolo = t.imagenes[0].imagen;
  }
  const std::string url = LeerQRConZbarimg(simbolo);
  const std::string prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
  ASSERT_EQ(url.rfind(prefijo, 0), 0u) << url;
  const auto carga = nlohmann::json::parse(DesdeBase64(url.substr(prefijo.size())));
  EXPECT_EQ(carga["codAut"], 76123456789012);
  EXPECT_EQ(carga["nroCmp"], 16);
  v->FormClose();
}

// A credit note names the invoice it cancels as its associated voucher: the
// invoice's type, the point of sale it was issued at and its number. An
// invoice issued at another station (a ticket brought to this counter) or
// under the fortnight's CAEA has a point of sale other than this station's;
// the note of a return and that of an exchange (the returned line against a
// dearer product) both reach the tax authority with it, and store it.
TEST_F(VentaFacturaElectronica, LaNotaDeCreditoAsociaLaFacturaEnSuPuntoDeVenta) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemoConFacturaElectronica(afip_));
  // Every voucher gets its own number: the credited one is told apart from
  // the exchange's new invoice.
  afip_->Libro(40);
  EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes_.push_back(t + "|" + x);
    return kResNo;
  };
  EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes_.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  CobroEnEfectivo();

  std::unique_ptr<TfrmMain> v;
  ASSERT_NO_FATAL_FAILURE(AbrirVentana(v));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  auto* ventas = v->findChild<TPestanaVentas*>();
  ASSERT_NE(ventas, nullptr);
  ventas->Mensaje = [](const std::string&, const std::string&, uint8_t, uint8_t) { return 6; };

  // The last FECAESolicitar so far, and its voucher type.
  const auto ultimoPedido = [&] {
    std::string cuerpo;
    for (const auto& q : afip_->Peticiones("/homo/wsfev1/service.asmx"))
      if (q.at("soapaction").get<std::string>().find("FECAESolicitar") != std::string::npos)
        cuerpo = q.at("cuerpo").get<std::string>();
    return cuerpo;
  };
  struct Caso {
    const char* nombre;
    const char* origen;  // where the invoice was issued, set on its stored row
    int32_t puntoVenta;  // the point of sale it shows in the sales list
    bool cambio;
  };
  const Caso casos[] = {
      {"devolución de una factura de otra estación", "idPV = 2", 2, false},
      {"devolución de una factura bajo CAEA", "idPVCAEA = 9", 9, false},
      {"cambio de una factura de otra estación", "idPV = 2", 2, true},
      {"cambio de una factura bajo CAEA", "idPVCAEA = 9", 9, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    mensajes_.clear();
    Escanear(*p, "7790000001007");
    ASSERT_EQ(p->Venta().CantidadRenglones(), 1) << (mensajes_.empty() ? "" : mensajes_.back());
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
    ASSERT_EQ(p->Venta().CantidadRenglones(), 0) << (mensajes_.empty() ? "" : mensajes_.back());
    const std::string idFactura = ObtenerValorTabla("id", "Ventas", "idTipoDoc = 'FCB' ORDER BY rowid DESC LIMIT 1");
    const std::string numero = ObtenerValorTabla("CAST(idNumDoc AS INTEGER)", "Ventas", "id = ?",
                                                 {TParametroSQL(1, TValor::Texto(idFactura))});
    ASSERT_FALSE(numero.empty());
    Sql(std::string("UPDATE Ventas SET ") + caso.origen + " WHERE id = '" + idFactura + "'");

    // The ticket's sale as the exchange dialog hands it to the sales tab.
    ventas->CargarVentaDeCambio(idFactura, caso.cambio);
    ASSERT_EQ(p->Venta().CantidadRenglones(), 1);
    if (caso.cambio) {
      TRengVentas* devuelta = p->Venta().Renglones().front();
      devuelta->Devolucion = TTipoDevolucion::tdDevolver;
      devuelta->Recalcular();
      Escanear(*p, "7790000001014");
      ASSERT_EQ(p->Venta().CantidadRenglones(), 2) << (mensajes_.empty() ? "" : mensajes_.back());
    }
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
    EXPECT_EQ(p->Venta().CantidadRenglones(), 0) << (mensajes_.empty() ? "" : mensajes_.back());

    const std::string cuerpo = ultimoPedido();
    ASSERT_FALSE(cuerpo.empty());
    const TNodoXml pedido = LeerCuerpoSoap(cuerpo, "FECAESolicitar");
    const TNodoXml* req = pedido.Hijo("FeCAEReq");
    ASSERT_NE(req, nullptr);
    ASSERT_NE(req->Hijo("FeCabReq"), nullptr);
    EXPECT_EQ(req->Hijo("FeCabReq")->TextoDe("CbteTipo"), "8") << "a credit note B";
    const TNodoXml* d = req->Hijo("FeDetReq") ? req->Hijo("FeDetReq")->Hijo("FECAEDetRequest") : nullptr;
    ASSERT_NE(d, nullptr);
    const TNodoXml* a = d->Hijo("CbtesAsoc") ? d->Hijo("CbtesAsoc")->Hijo("CbteAsoc") : nullptr;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->TextoDe("Tipo") + "-" + a->TextoDe("PtoVta") + "-" + a->TextoDe("Nro"),
              "6-" + std::to_string(caso.puntoVenta) + "-" + numero)
        << "the invoice B credited, where it was issued";
    EXPECT_EQ(ObtenerValorTabla("idNCTipoDoc || '-' || CAST(idNCPV AS INTEGER) || '-' || CAST(idNCNumDoc AS INTEGER)",
                                "Ventas", "idTipoDoc = 'NCB' ORDER BY rowid DESC LIMIT 1"),
              "FCB-" + std::to_string(caso.puntoVenta) + "-" + numero);
  }
  v->FormClose();
}

// The demo as `make run` starts it on a fresh home folder: the tax-authority
// stand-in with a test key and certificate made now, the cloud stand-in
// serving the demo's point of sale as an electronic-invoice one with that
// pair, and the program's first start of the demo company through the
// login. No printer is configured.
class DemoFacturaElectronica : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    afip_.reset();
    TAFIPFEv1::VaciarTickets();
    ShellPrueba::TearDown();
  }
  std::unique_ptr<AfipPrueba> afip_;
};

TEST_F(DemoFacturaElectronica, LaVentaAlConsumidorFinalTieneCAEYSuComprobanteQuedaEnUnPDF) {
  afip_ = std::make_unique<AfipPrueba>();
  const std::string llave = CarpetaDePrueba() + "/llave-demo.pem";
  EscribirArchivo(llave, afip_->Llave());
  nube_ = std::make_unique<NubePrueba>(false, "",
                                       std::vector<std::string>{"--afip", llave, afip_->RutaCertificado()});
  // The settings file names both stand-ins before the first login reads it.
  {
    CuentaActual = "demo";
    LeerConfiguracion();
    LocalPOS.URLApi = nube_->BaseApi();
    afip_->ApuntarAjustes();
    ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
    CuentaActual = "";
  }
  // Today's backup, so that the window's daily backup stays out of the sale.
  const std::string datos = ObtenerDirectorioApp();
  std::filesystem::create_directories(datos + "backup");
  EscribirArchivo(datos + "backup/demo-prueba.zip", "");
  std::filesystem::last_write_time(datos + "backup/demo-prueba.zip", std::filesystem::file_time_type::clock::now());
  {
    TJSONConfig archivo;
    archivo.SetFilename(datos + "config.json");
    archivo.SetValue("/local/NombreUltimoBackup", "demo-prueba.zip");
    archivo.SetValue("/demo/NombreUltimoBackup", "demo-prueba.zip");
    archivo.Flush();
  }
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_EQ(LocalPOS.iTipoPV, 3);
  ASSERT_EQ(LocalPOS.AFIPWSFEHomologacion, afip_->Url("/homo/wsfev1/service.asmx"));
  ASSERT_TRUE(RecortarBlancos(LocalPOS.Impresora).empty()) << LocalPOS.Impresora;

  std::vector<std::string> mensajes;
  EnlacesCobro.Mensaje = [&](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
    mensajes.push_back(t + "|" + x);
    return kResOK;
  };
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    form.Vuelto = Currency();
    return true;
  };

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  QTest::keyClicks(p->edtProducto, "7790000001007");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  ASSERT_EQ(p->Venta().CantidadRenglones(), 1) << (mensajes.empty() ? "" : mensajes.back());
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_EQ(p->Venta().CantidadRenglones(), 0);

  // Stored with the stand-in's CAE, to the final consumer.
  EXPECT_EQ(ObtenerValorTabla("idTipoDoc || '|' || CAST(idNumDoc AS INTEGER) || '|' || CAE || '|' || CAEFchVto",
                              "Ventas", ""),
            "FCB|16|76123456789012|20261228");
  EXPECT_EQ(ObtenerValorTabla("C.sCodCliente", "Ventas V JOIN Clientes C ON C.id = V.idCliente", ""), "0");

  // The cashier is told the CAE and where the voucher went; the file is the
  // A4 voucher with the CAE and the invoice QR.
  const std::string ruta = datos + "comprobantes/FCB-00001-00000016.pdf";
  EXPECT_EQ(mensajes, std::vector<std::string>{"Kestrova|Factura electrónica autorizada. CAE: 76123456789012 (vence el "
                                               "28/12/2026).\nNo hay una impresora configurada: el comprobante se "
                                               "guardó en\n" +
                                               ruta});
  ASSERT_TRUE(std::filesystem::is_regular_file(ruta)) << ruta;
  const std::string pdf = LeerArchivo(ruta);
  EXPECT_NE(pdfprueba::Texto(pdf).find("76123456789012"), std::string::npos) << pdfprueba::Texto(pdf);
  const std::string qr = pdfprueba::QR(pdf);
  const std::string prefijo = "QR-Code:https://www.afip.gob.ar/fe/qr/?p=";
  ASSERT_EQ(qr.rfind(prefijo, 0), 0u) << qr;
  std::string carga = qr.substr(prefijo.size());
  while (!carga.empty() && (carga.back() == '\n' || carga.back() == '\r')) carga.pop_back();
  const auto datosQR = nlohmann::json::parse(DesdeBase64(carga));
  EXPECT_EQ(datosQR["codAut"], 76123456789012);
  EXPECT_EQ(datosQR["nroCmp"], 16);
  v->FormClose();
}

}  // namespace
