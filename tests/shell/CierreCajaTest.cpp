// The cash closing through the program's own wiring: logged in on the demo
// company against the cloud stand-in, a cash sale charged on the sale
// screen, then the main menu's "CERRAR CAJA" command opens the closing
// screen (the composition root's hook), the cashier counts 1000 × 1 and
// 200 × 2 and confirms; the closing ticket reaches a network ticket printer
// on a loopback catcher through the spooler, the box closes with its
// shortage and the next box opens with the count, and the next
// synchronisation pass uploads both boxes and the shortage.
#include <QElapsedTimer>
#include <QTest>

#include <string>

#include "backoffice/screens/uCerrarCaja.h"
#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uTarjetas.h"
#include "services/uSpooler.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/CapturadorTCP.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

namespace {

class CierreCaja : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    ListaTarjetas.clear();
    ShellPrueba::TearDown();
  }
};

TEST_F(CierreCaja, VentaEnEfectivoCierreConFaltanteYSincronizacion) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
  CapturadorTCP capturador;
  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
  // The ticket printer: a network printer on the catcher.
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.PuertoImpresorasRed = capturador.Puerto();
  LocalPOS.iTipoPV = 1;
  LocalPOS.bForzarLoginAlCerrarCaja = false;
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  for (const char* codigo : {"0002", "0007"}) {  // 424 + 1109
    QTest::keyClicks(p->edtProducto, codigo);
    QTest::keyClick(p->edtProducto, Qt::Key_Return);
  }
  QTest::keyClick(p->edtProducto, Qt::Key_F10);
  ASSERT_EQ(ObtenerValorTabla("printf('%.2f', SUM(rImporte))", "MovCaja", "sCondPago='EFECTIVO'"), "1533.00");
  const std::string cajaAbierta = ObtenerValorTabla("id", "Cajas", "fCierre IS NULL");
  ASSERT_EQ(cajaAbierta.size(), 36u);

  // The menu command; the screen answered as the cashier would.
  bool contado = false;
  std::string confirmacion;
  AlAbrirseDialogo([&](QDialog& d) {
    auto* c = dynamic_cast<TfrmCerrarCaja*>(&d);
    ASSERT_NE(c, nullptr) << d.metaObject()->className();
    ASSERT_TRUE(Esperar([&] { return c->btnGuardar->isEnabled(); }, std::chrono::seconds(20), true));
    EXPECT_EQ(c->Cierre.SaldoCaja, Currency::FromDouble(1533));
    EXPECT_TRUE(c->actNuevoMovCaja->isEnabled()) << "the cash tab runs the window's command";
    for (int i = 0; i < c->dbgBilletesXMovCaja->rowCount(); ++i) {
      const QString valor = c->dbgBilletesXMovCaja->item(i, 0)->text();
      // The bill values read as money in the locale.
      if (valor == QString::fromStdString(FormatearMoneda(Currency::FromInt(1000)))) c->dbgBilletesXMovCaja->item(i, 1)->setText("1");
      if (valor == QString::fromStdString(FormatearMoneda(Currency::FromInt(200)))) c->dbgBilletesXMovCaja->item(i, 1)->setText("2");
    }
    contado = c->Cierre.TotalBilletes == Currency::FromInt(1400);
    AlAbrirseDialogo([&](QDialog& m) {
      auto* pregunta = qobject_cast<Tfrmmessagedlg*>(&m);
      ASSERT_NE(pregunta, nullptr);
      confirmacion = pregunta->Label1->text().toStdString();
      pregunta->actYESExecute();
    });
    c->btnGuardar->click();
  });
  v->Accion("actMainCierreDelDia")->trigger();
  EXPECT_TRUE(contado);
  EXPECT_NE(confirmacion.find("El monto Faltante es de: "), std::string::npos) << confirmacion;

  // The box and the next one.
  const TParametrosSQL caja = {TParametroSQL(1, TValor::Texto(cajaAbierta))};
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f|%.2f', rDiferencia, rSaldoFinal)", "Cajas", "id = ?", caja),
            "-133.00|1400.00");
  EXPECT_FALSE(ObtenerValorTabla("fCierre", "Cajas", "id = ?", caja).empty());
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rSaldoInicial)", "Cajas", "fCierre IS NULL"), "1400.00");
  const std::string faltante = ObtenerValorTabla("id", "MovCaja", "sObservacion = 'FALTANTE DE CAJA EN CIERRE'");
  ASSERT_EQ(faltante.size(), 36u);
  EXPECT_EQ(ObtenerValorTabla("printf('%.2f', rImporte)", "MovCaja", "id = ?", {TParametroSQL(1, TValor::Texto(faltante))}),
            "-133.00");
  EXPECT_TRUE(v->TablaEnMemoria("tblMovCaja")->Locate("id", {TValor::Texto(faltante)}))
      << "the window's movements hold the shortage";

  // The ticket, through the spooler to the catcher.
  TThread::EsperarLiberados();
  TSpooler spooler(true, 4u << 20);
  spooler.EsperaTrasEnvioMs = 5;
  spooler.EsperaFalloMs = 5;
  spooler.ProcesarCola();
  ASSERT_TRUE(capturador.Esperar(1));
  const std::string ticket = capturador.Recibidos()[0];
  EXPECT_NE(ticket.find("CIERRE DE CAJA"), std::string::npos);
  const size_t arqueo = ticket.find("ARQUEO DE BILLETES");
  ASSERT_NE(arqueo, std::string::npos);
  EXPECT_TRUE(ticket.find("1400,00", arqueo) != std::string::npos || ticket.find("1400.00", arqueo) != std::string::npos);

  // The next synchronisation pass uploads the closed box, the new one and
  // the shortage.
  ASSERT_NO_FATAL_FAILURE(SincronizarAhora(*v));
  const std::string nueva = ObtenerValorTabla("id", "Cajas", "fCierre IS NULL");
  const auto en = [&](const char* modelo, const std::string& id) {
    for (const auto& fila : nube_->Filas(modelo))
      if (fila.contains("id") && fila["id"].is_string() && fila["id"].get<std::string>() == id) return true;
    return false;
  };
  EXPECT_TRUE(en("Cajas", cajaAbierta));
  EXPECT_TRUE(en("Cajas", nueva));
  EXPECT_TRUE(en("Movcaja", faltante));
  v->FormClose();
}

}  // namespace
