// The system panel as the start-up installs it, over the main window of the
// demo company: "Acerca de" shows the version line, the window's shortcuts
// and a refreshing report; its "Diagnostico" with the world-time service,
// the cloud and the tax authority's stand-ins up ends with four "OK" rows
// and the test sale of 1.00 of the first product stored; a pending device
// approved from "Autorizacion de Dispositivos" is authorised in whitelist.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "data/uEstructuraLocal.h"
#include "dialogs/screens/uAbout.h"
#include "dialogs/screens/uDiagnostico.h"
#include "dialogs/screens/uDispositivos.h"
#include "dialogs/uEnlacesSistema.h"
#include "einvoice/uAFIP.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "shell/ContadorModal.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMenu.h"
#include "support/AfipPrueba.h"
#include "support/CapturadorTCP.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

namespace {

class PanelSistemaVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    // Dropped before the base class tears down. Tests that never filled it hold null here, and
    // resetting null does nothing.
    afip_.reset();
    TAFIPFEv1::VaciarTickets();
    ShellPrueba::TearDown();
  }
  std::unique_ptr<TfrmMain> Ventana() {
    // Replaced before the window is built, so a scanner start during Incializar meets this stub,
    // which reports success without opening a port. The window is returned unshown; a test that
    // needs it visible calls show() itself.
    EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget*, std::function<void(int)>) {
      return true;
    };
    auto v = std::make_unique<TfrmMain>(false);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    return v;
  }
  // Filled by EntrarDemoConFacturaElectronica in the first test; null in the others.
  std::unique_ptr<AfipPrueba> afip_;
};

TEST_F(PanelSistemaVentana, AcercaDeYSuDiagnosticoEmitenLaVentaDePrueba) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemoConFacturaElectronica(afip_));
  LocalPOS.URLHoraInternet = nube_->BaseHost();
  nube_->Responder("GET", "/api/timezone/Etc/utc$", 200,
                   R"({"utc_datetime":"2026-12-20T00:00:00.000000+00:00","client_ip":"200.1.2.3"})", 1000);
  // Set to true so that the check at the end means something: a test sale that switched it off and
  // did not restore it would leave false.
  LocalPOS.NoPermitirVentasSinStock = true;
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  CapturadorTCP impresora;
  ImpresoraDeTicketsEn(impresora);

  auto v = Ventana();
  v->show();
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  TkbmMemTable& productos = p->Venta().Productos;
  ASSERT_TRUE(productos.Active() && !productos.IsEmpty());
  // The id is noted before the diagnosis runs, since later work may move the table's cursor.
  productos.First();
  const std::string primero = productos.FieldByName("id").AsString();
  const std::string ventasAntes = ObtenerValorTabla("count(*)", "Ventas", "");
  // A hidden action that still owns a shortcut must be reported as reserved: F7 plus this tooltip
  // gives "F7: Reservada para [Autorizacion de Dispositivos]".
  QAction* oculta = v->Accion("actTavolin");
  ASSERT_NE(oculta, nullptr);
  oculta->setShortcut(QKeySequence(Qt::Key_F7));
  oculta->setToolTip("Autorizacion de Dispositivos");
  oculta->setVisible(false);

  // The themed boxes: Yes to the question before the test invoice.
  std::vector<std::string> cajas;
  // All three dialog handlers must be in place before the panel opens, because the dialogs nest:
  // the about box opens the diagnosis, which in turn raises this question.
  Contador<Tfrmmessagedlg> preguntas([&](Tfrmmessagedlg& m) {
    cajas.push_back(m.Label1->text().toStdString());
    m.done(mrYes);
  });
  std::vector<std::string> filas;
  Contador<TfrmDiagnostico> diagnostico([&](TfrmDiagnostico& d) {
    QTest::mouseClick(d.btnAceptar, Qt::LeftButton);
    EXPECT_FALSE(d.btnAceptar->isEnabled());
    // Saving becomes enabled when the run has ended, so the labels are read only after this wait
    // of up to 60 seconds.
    EXPECT_TRUE(Esperar([&] { return d.actGrabar->isEnabled(); }, std::chrono::seconds(60), true));
    for (QLabel* l : {d.lblResultInternet, d.lblResultKestrova, d.lblResultAFIP, d.lblResultFactura,
                      d.lblResultNotaDeCredito})
      filas.push_back(l->text().toStdString());
    d.actCancelar->trigger();
  });
  std::string version, temperatura;
  bool atajoReservado = false, refresca = false;
  Contador<TfrmAbout> acerca([&](TfrmAbout& f) {
    version = f.lblVersion->text().toStdString();
    for (int i = 0; i < f.lbAccesoRapido->count(); ++i)
      atajoReservado |= f.lbAccesoRapido->item(i)->text() == "F7: Reservada para [Autorizacion de Dispositivos]";
    // The report counts as refreshing when its timer runs every 3000 ms and the memory label has
    // already lost its "--" placeholder.
    refresca = f.Timer->isActive() && f.Timer->interval() == 3000 && f.lblMemoriaTotal->text() != "--";
    QTest::mouseClick(f.btnDiagnostico, Qt::LeftButton);
    f.actGrabar->trigger();
  });
  v->findChild<TMainMenu*>()->actConfigAcercaDeExecute();
  ASSERT_EQ(acerca.Veces, 1);
  EXPECT_EQ(version, "Versión: " + LocalPOS.VersionPrograma + " - BD " + std::to_string(LocalPOS.VersionDatos));
  EXPECT_TRUE(atajoReservado);
  EXPECT_TRUE(refresca);
  ASSERT_EQ(diagnostico.Veces, 1);
  // Same order as the labels read above; the fifth, the credit note, stays untested.
  EXPECT_EQ(filas, (std::vector<std::string>{"OK", "OK", "OK", "OK", "Sin Testear"}));
  EXPECT_EQ(cajas, std::vector<std::string>{"Se emitirá un comprobante real de 1,00. ¿Desea continuar?"});
  // One more sale: one unit of the first product at 1.00, the setting back on.
  EXPECT_EQ(std::stoi(ObtenerValorTabla("count(*)", "Ventas", "")), std::stoi(ventasAntes) + 1);
  // Descending rowid puts the sale inserted last first.
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rTotBruto)", "Ventas", "1=1 ORDER BY rowid DESC"), "1.00");
  // Product and quantity are joined into one text, so a single comparison covers both.
  EXPECT_EQ(ObtenerValorTabla("idProducto || '|' || printf('%.2f', rCantidad)", "VentasItems",
                              "idVenta = (SELECT id FROM Ventas ORDER BY rowid DESC LIMIT 1)"),
            primero + "|1.00");
  EXPECT_TRUE(LocalPOS.NoPermitirVentasSinStock);
  v->FormClose();
}

// A sale in progress must survive a refused test sale: no new row in Ventas, and its line and
// quantity unchanged.
TEST_F(PanelSistemaVentana, LaVentaDePruebaNoCobraLaVentaEnCurso) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  auto v = Ventana();
  v->show();
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  TVentaEnCurso& venta = p->Venta();
  // AgregarProducto is given no product, so the cursor decides. The second row and a quantity of 3
  // keep this line distinct from a test sale, which takes one unit of the first product.
  venta.Productos.First();
  venta.Productos.Next();
  TRengVentas* linea = venta.AgregarProducto(false);
  ASSERT_NE(linea, nullptr);
  linea->SetQuantity(Currency::FromInt(3));
  const std::string ventasAntes = ObtenerValorTabla("count(*)", "Ventas", "");
  // The real hook refuses: the voucher would not be the 1,00 announced.
  ASSERT_TRUE(EnlacesSistema.VentaDePrueba);
  // The refusal arrives as an exception, so a caller of this hook has to be ready to catch it.
  EXPECT_THROW(EnlacesSistema.VentaDePrueba(), std::exception);
  EXPECT_EQ(ObtenerValorTabla("count(*)", "Ventas", ""), ventasAntes);
  ASSERT_EQ(venta.CantidadRenglones(), 1);
  EXPECT_EQ(venta.Renglones().front()->Quantity(), Currency::FromInt(3));
  v->FormClose();
}

TEST_F(PanelSistemaVentana, UnDispositivoAprobadoQuedaAutorizado) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_TRUE(CrearTablaWhitelist());
  ASSERT_TRUE(CrearTablaPendingDevices());
  // Removes any earlier row for this address, so the status read at the end can only come from
  // this approval.
  Sql("DELETE FROM whitelist WHERE macAddress = 'AA:BB:CC:00:11:22'");
  Sql("INSERT INTO pending_devices (macAddress, manufacturer, model, app_type, app_version) VALUES "
      "('AA:BB:CC:00:11:22', 'Samsung', 'A52', 'mozo', '2.1')");
  auto v = Ventana();
  std::vector<std::string> cajas;
  Contador<Tfrmmessagedlg> preguntas([&](Tfrmmessagedlg& m) {
    cajas.push_back(m.Label1->text().toStdString());
    m.done(mrYes);
  });
  Contador<TfrmDispositivos> dispositivos([](TfrmDispositivos& f) {
    QListWidget& l = *f.lbPendientes;
    ASSERT_GE(l.count(), 1);
    // Qt item views take mouse events on their viewport, so the click goes there, at the centre of
    // the first row, to select the device before saving.
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.item(0)).center());
    EXPECT_EQ(f.lbPendientes->count(), l.count());
    f.actGuardar->trigger();
  });
  ASSERT_TRUE(EnlacesMenu.AbrirFormulario);
  // The form is opened by its class name through the menu hook, and the call returns once the
  // handler above has approved the device.
  EXPECT_EQ(EnlacesMenu.AbrirFormulario("TfrmDispositivos", v.get(), ""), 1);
  EXPECT_EQ(dispositivos.Veces, 1);
  EXPECT_EQ(cajas, std::vector<std::string>{"¿Asociar dispositivo AA:BB:CC:00:11:22?"});
  // The device name is the manufacturer and the model joined by a space.
  EXPECT_EQ(ObtenerValorTabla("status || '|' || device_name", "whitelist", "macAddress = 'AA:BB:CC:00:11:22'"),
            "authorized|Samsung A52");
  // Approval moves the device: its pending row is gone once the whitelist holds it.
  EXPECT_EQ(ObtenerValorTabla("count(*)", "pending_devices", "macAddress = 'AA:BB:CC:00:11:22'"), "0");
  v->FormClose();
}

}  // namespace
