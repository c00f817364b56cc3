// The sales and cash tabs through the program's own wiring: logged in on the
// demo company against the cloud stand-in, a cash sale charged on the sale
// screen, then the window's "Ventas" tab lists it and "&Anular Venta" gives
// the stock back to the sale screen's products and reverses the payment in
// the "Caja" tab; a printed "&Nuevo" withdrawal reaches the network ticket
// printer on a loopback catcher; the next synchronisation pass uploads the
// annulled sale and both movements.
#include <QTest>

#include <string>

#include "backoffice/screens/uPestanasOficina.h"
#include "backoffice/uOficinaGrillas.h"
#include "core/uFormatosMoneda.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "services/uSpooler.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/uClienteVenta.h"
#include "ui/uDynForm2.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

class OficinaVentasCaja : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }
  // The real main window, shown and active, with a cash sale of product
  // "0002" charged on it; the sale's id.
  std::string VentaEnEfectivo(std::unique_ptr<TfrmMain>& v) {
    v = std::make_unique<TfrmMain>(false);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    v->show();
    v->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) return {};
    QTest::keyClicks(p->edtProducto, "0002");
    QTest::keyClick(p->edtProducto, Qt::Key_Return);
    QTest::keyClick(p->edtProducto, Qt::Key_F10);
    return ObtenerValorTabla("id", "Ventas", "1=1 ORDER BY fCarga DESC LIMIT 1");
  }
};

// The collection screen's stand-in: the whole amount in cash.
void CobrarEnEfectivo(TFormCobrar& form) {
  TTarjetas& t = AgregarTarjeta();
  t.Nombre = "Efectivo";
  t.Codigo = "EFE";
  t.Tipo = "efectivo";
  t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
}

double Stock(TkbmMemTable& productos, const std::string& id) {
  productos.SetFiltered(false);
  EXPECT_TRUE(productos.Locate("id", {TValor::Texto(id)}));
  return productos.FieldByName("rStock").AsFloat();
}

TEST_F(OficinaVentasCaja, AnularVentaYRetiroImpreso) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    CobrarEnEfectivo(form);
    return true;
  };
  CapturadorTCP capturador;
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.PuertoImpresorasRed = capturador.Puerto();
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  LocalPOS.iTipoPV = 1;
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  auto* ventas = v->findChild<TPestanaVentas*>();
  auto* caja = v->findChild<TPestanaCaja*>();
  ASSERT_NE(ventas, nullptr) << "the window carries the sales tab";
  ASSERT_NE(caja, nullptr) << "the window carries the cash tab";
  TkbmMemTable& productos = *v->TablaEnMemoria("Productos");
  const std::string idProducto = ObtenerValorTabla("id", "Productos", "sCodProducto = '0002'");
  ASSERT_FALSE(idProducto.empty());
  const double antes = Stock(productos, idProducto);
  QTest::keyClicks(p->edtProducto, "0002");
  QTest::keyClick(p->edtProducto, Qt::Key_Return);
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  const std::string idVenta = ObtenerValorTabla("id", "Ventas", "1=1 ORDER BY fCarga DESC LIMIT 1");
  ASSERT_EQ(idVenta.size(), 36u);
  EXPECT_DOUBLE_EQ(Stock(productos, idProducto), antes - 1);
  const std::string pagado = ObtenerValorTabla("printf('%.2f', SUM(rImporte))", "MovCaja", "idVenta = ?",
                                               {TParametroSQL(1, TValor::Texto(idVenta))});

  // "Ventas", "Mostrar", "&Anular Venta", Yes.
  std::vector<std::string> mensajes;
  const auto guion = [&](const std::string& c, const std::string& t, uint8_t, uint8_t) {
    mensajes.push_back(c + "|" + t);
    return 6;
  };
  ventas->Mensaje = guion;
  caja->Mensaje = guion;
  ventas->btnMostrarVentas->click();
  ASSERT_EQ(TextoCampo(ventas->Oficina.sqlqyVentas, "id"), idVenta);
  ASSERT_TRUE(v->Accion("actAnularVenta")->isEnabled());
  v->Accion("actAnularVenta")->trigger();
  EXPECT_EQ(mensajes, std::vector<std::string>{"Confirmación|¿Confirma Anular el comprobante?"});
  EXPECT_EQ(ObtenerValorTabla("bAnulado", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))}), "T");
  EXPECT_DOUBLE_EQ(Stock(productos, idProducto), antes) << "the sale screen's products have the stock back";
  caja->btnMostrarCajas->click();
  bool reversion = false;
  for (caja->Oficina.sqlqyMovCaja.First(); !caja->Oficina.sqlqyMovCaja.Eof(); caja->Oficina.sqlqyMovCaja.Next())
    reversion |= FormatearMonedaConMiles(ImporteCampo(caja->Oficina.sqlqyMovCaja, "rImporte"), 2) ==
                 FormatearMonedaConMiles(Currency() - TextoAMoneda(pagado, Currency()), 2);
  EXPECT_TRUE(reversion) << "a reversal of " << pagado << " in the cash tab";

  // A printed "&Nuevo" withdrawal of 500.
  std::string error;
  ASSERT_TRUE(EjecutarQuery("TiposMovCaja",
                            "INSERT INTO TiposMovCaja (id, idEmpresa, sTipoMovCaja, iSumaResta, iTipo) VALUES "
                            "('tm-retiro', '" + LocalPOS.idEmpresa + "', 'Retiro manual', -1, 0)",
                            error))
      << error;
  caja->MostrarDynForm = [](TfrmDynForm2& d) {
    auto* tipo = qobject_cast<TKestrovaLiteComboBox*>(d.BuscarControl("idTipoMovCaja"));
    auto* importe = qobject_cast<TKestrovaLiteMaterialFloatSpinEdit*>(d.BuscarControl("rImporte"));
    auto* imprimir = qobject_cast<QCheckBox*>(d.BuscarControl("bAnulado"));
    if (tipo == nullptr || importe == nullptr) return 2;
    tipo->setCurrentIndex(tipo->findText("Retiro manual"));
    importe->EditNumero()->SetValue(500);
    if (imprimir != nullptr) imprimir->setChecked(true);
    d.actGrabarExecute();
    return d.result();
  };
  LocalPOS.NuevoMovCajaImprimir = true;
  v->Accion("actNuevoMovCaja")->trigger();
  const std::string retiro = ObtenerValorTabla("id", "MovCaja", "idTipoMovCaja = 'tm-retiro'");
  ASSERT_EQ(retiro.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rImporte)", "MovCaja", "id = ?", {TParametroSQL(1, TValor::Texto(retiro))}),
            "-500.00");
  TThread::EsperarLiberados();
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(1));
  bool ticket = false;
  for (const std::string& r : capturador.Recibidos()) ticket |= r.find("MOVIMIENTO DE CAJA") != std::string::npos;
  EXPECT_TRUE(ticket);

  // "Reimprimir Ticket" of the sale selected in "Ventas": the window's
  // handler gets its id from the tab and the voucher reaches the printer.
  const size_t recibidos = capturador.Recibidos().size();
  ASSERT_EQ(TextoCampo(ventas->Oficina.sqlqyVentas, "id"), idVenta);
  EXPECT_EQ(v->Accion("actVentasReimprimirTicket")->data().toString().toStdString(), idVenta);
  EXPECT_EQ(v->Accion("actMainImprimirVenta")->data().toString().toStdString(), idVenta);
  ASSERT_TRUE(v->Accion("actVentasReimprimirTicket")->isEnabled());
  v->Accion("actVentasReimprimirTicket")->trigger();
  TThread::EsperarLiberados();
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(recibidos + 1));
  EXPECT_EQ(capturador.Recibidos().back().find("MOVIMIENTO DE CAJA"), std::string::npos);

  // The next pass uploads the annulled sale and the movements.
  ASSERT_NO_FATAL_FAILURE(SincronizarAhora(*v));
  const auto fila = [&](const char* modelo, const std::string& id) {
    for (const auto& f : nube_->Filas(modelo))
      if (f.contains("id") && f["id"].is_string() && f["id"].get<std::string>() == id) return f;
    return nlohmann::ordered_json();
  };
  const auto venta = fila("Ventas", idVenta);
  ASSERT_FALSE(venta.is_null());
  EXPECT_EQ(venta.value("banulado", ""), "T");
  EXPECT_FALSE(fila("Movcaja", retiro).is_null());
  const std::string idReversion = ObtenerValorTabla("id", "MovCaja", "idVenta = ? AND rImporte < 0",
                                                    {TParametroSQL(1, TValor::Texto(idVenta))});
  ASSERT_FALSE(idReversion.empty());
  EXPECT_FALSE(fila("Movcaja", idReversion).is_null());
  v->FormClose();
}

TEST_F(OficinaVentasCaja, LaNotaDeCreditoLlevaSuComprobanteAlCobro) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  struct Origen {
    std::string id, tipo;
    int32_t pv = -1, numero = -1;
    TTipoVenta tipoVenta = TTipoVenta::tvVenta;
  } visto;
  bool venta = true;
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta& c, TFormCobrar& form) {
    if (venta) {
      CobrarEnEfectivo(form);
      return true;
    }
    visto = {c.NCIdVenta, c.NCTipoDoc, c.NCPuntoVenta, c.NCNumero, c.TipoVenta};
    return false;  // the credit note is not charged here
  };
  std::unique_ptr<TfrmMain> v;
  const std::string idVenta = VentaEnEfectivo(v);
  ASSERT_EQ(idVenta.size(), 36u);
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  const std::string tipo = ObtenerValorTabla("idTipoDoc", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  const std::string pv = ObtenerValorTabla("idPV", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  const std::string numero =
      ObtenerValorTabla("idNumDoc", "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});

  // "Ventas", "Mostrar", the credit note of the sale, then F10.
  auto* ventas = v->findChild<TPestanaVentas*>();
  ASSERT_NE(ventas, nullptr);
  ventas->Mensaje = [](const std::string&, const std::string&, uint8_t, uint8_t) { return 6; };
  ventas->btnMostrarVentas->click();
  ASSERT_EQ(TextoCampo(ventas->Oficina.sqlqyVentas, "id"), idVenta);
  ASSERT_TRUE(v->Accion("actGenerarNC")->isEnabled());
  v->Accion("actGenerarNC")->trigger();
  EXPECT_EQ(p->Venta().TipoVentaActual, TTipoVenta::tvNC);
  venta = false;
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  EXPECT_EQ(visto.tipoVenta, TTipoVenta::tvNC);
  EXPECT_EQ(visto.id, idVenta);
  EXPECT_EQ(visto.tipo, tipo);
  EXPECT_EQ(std::to_string(visto.pv), pv);
  EXPECT_EQ(std::to_string(visto.numero), numero);
  // A new sale forgets it.
  p->LimpiarVenta();
  EXPECT_TRUE(p->Venta().NCIdVenta.empty());
  EXPECT_EQ(p->Venta().NCNumero, 0);
  v->FormClose();
}

// A credit note of a sale to a named customer on account: the sale screen
// shows that customer and condition (not the customer's own default nor the
// point of sale's default customer) under the caption of the origin voucher,
// and the accent colour paints the bottom panel only, leaving its buttons
// as they were.
TEST_F(OficinaVentasCaja, LaNotaDeCreditoMuestraClienteCondicionYLeyenda) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    CobrarEnEfectivo(form);
    return true;
  };
  std::unique_ptr<TfrmMain> v;
  const std::string idVenta = VentaEnEfectivo(v);
  ASSERT_EQ(idVenta.size(), 36u);
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->PanelCliente, nullptr);
  // The stored sale belongs to "Kiosco La Esquina" (no credit of its own)
  // and was made on account.
  const std::string idCliente = ObtenerValorTabla("id", "Clientes", "sCodCliente = '101'");
  ASSERT_FALSE(idCliente.empty());
  std::string error;
  ASSERT_TRUE(EjecutarQuery("Ventas", "UPDATE Ventas SET idCliente = :c, sCondVenta = 'CRE' WHERE id = :id",
                            {TParametroSQL("c", TValor::Texto(idCliente)), TParametroSQL("id", TValor::Texto(idVenta))},
                            error))
      << error;
  const auto campo = [&](const char* c) {
    return ObtenerValorTabla(c, "Ventas", "id = ?", {TParametroSQL(1, TValor::Texto(idVenta))});
  };
  const QString leyenda = QString("Emitir Nota de Crédito (%1: %2-%3) a:")
                              .arg(QString::fromStdString(campo("idTipoDoc")))
                              .arg(std::stoi(campo("idPV")), 4, 10, QChar('0'))
                              .arg(std::stoi(campo("idNumDoc")), 8, 10, QChar('0'));
  auto* teclado = p->pnlFacturador->findChild<QWidget*>("sbTecladoRenglon");
  ASSERT_NE(teclado, nullptr);
  const QImage botonAntes = teclado->grab().toImage();

  auto* ventas = v->findChild<TPestanaVentas*>();
  ASSERT_NE(ventas, nullptr);
  ventas->btnMostrarVentas->click();
  ASSERT_EQ(TextoCampo(ventas->Oficina.sqlqyVentas, "id"), idVenta);
  v->Accion("actGenerarNC")->trigger();
  ASSERT_EQ(p->Venta().TipoVentaActual, TTipoVenta::tvNC);
  EXPECT_EQ(p->PanelCliente->lblClienteRazonSocial->text(), "101 / Kiosco La Esquina");
  EXPECT_EQ(p->PanelCliente->lblClienteCondVenta->text(), "A Credito");
  EXPECT_EQ(p->PanelCliente->lblFactura->text(), leyenda);
  EXPECT_TRUE(p->PanelCliente->lblFactura->isVisibleTo(p));
  EXPECT_EQ(p->ClienteVenta()->idClienteVenta, idCliente);
  EXPECT_TRUE(p->ClienteVenta()->CondVentaCredito);
  EXPECT_GT(p->Venta().CantidadRenglones(), 0);

  // The panel's own right margin shows the accent; the button inside it is
  // drawn exactly as before.
  const QImage panel = p->pnlFacturador->grab().toImage();
  EXPECT_EQ(QColor(panel.pixel(panel.width() - 3, panel.height() / 2)).name(), ColoresEsquema.Acento1.name());
  EXPECT_EQ(teclado->grab().toImage(), botonAntes);

  // A new sale drops the caption and goes back to the default customer.
  p->LimpiarVenta();
  EXPECT_FALSE(p->PanelCliente->lblFactura->isVisibleTo(p));
  EXPECT_EQ(p->PanelCliente->lblClienteCondVenta->text(), "A Contado");
  v->FormClose();
}

}  // namespace
