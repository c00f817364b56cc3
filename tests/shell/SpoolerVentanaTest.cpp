// The print spooler form through the program's own wiring: logged in on the
// demo company, a voucher printed to a network printer on a closed port
// stays in the spool folder, and Shift+F9 in the main window opens
// "Trabajos de Impresión" listing it.
#include <QTest>
#include <memory>
#include <string>

#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "platform/TThread.h"
#include "printing/screens/uSpooler.h"
#include "printing/uImprimirComprobante.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"

namespace {

class SpoolerVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }
  void TearDown() override {
    if (v_) v_->FormClose();
    v_.reset();
    ShellPrueba::TearDown();
  }
  std::unique_ptr<TfrmMain> v_;
};

TEST_F(SpoolerVentana, ShiftF9MuestraElComprobantePendiente) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string&) {};
  v_ = std::make_unique<TfrmMain>(false);
  v_->UltimoUsuario = LocalPOS.lastuser;
  v_->Incializar();
  v_->show();
  v_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v_.get()));
  // The window's spooler would retry the job; the folder keeps it here.
  v_->Spooler.reset();
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.PuertoImpresorasRed = PuertoLibre();

  TDatosComprobante d;
  d.TipoComprobante = "FCB";
  d.NumeroComprobante = 7;
  d.Fecha = Now();
  TRenglonComprobante r;
  r.sNombre = "Yerba";
  r.rCantidad = Currency::FromInt(1);
  r.rPrecioU = r.rTotal = Currency::FromInt(121);
  d.Renglones.push_back(r);
  d.Total = Currency::FromInt(121);
  ImprimirComprobantePorPOS(d, "127.0.0.1");
  TThread::EsperarLiberados();

  std::string titulo, contenido, impresora;
  int filas = -1;
  AlAbrirseDialogoDe<TfrmSpooler>([&](TfrmSpooler& f) {
    titulo = f.windowTitle().toStdString();
    filas = f.lbTrabajos->topLevelItemCount();
    if (filas > 0) {
      contenido = f.lbTrabajos->topLevelItem(0)->text(1).toStdString();
      impresora = f.lbTrabajos->topLevelItem(0)->text(2).toStdString();
    }
    f.done(1);
  });
  QTest::keyClick(v_.get(), Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_EQ(titulo, "Trabajos de Impresión");
  EXPECT_EQ(filas, 1);
  EXPECT_EQ(contenido, "Comprobante");
  EXPECT_EQ(impresora, "127.0.0.1");
}

}  // namespace
