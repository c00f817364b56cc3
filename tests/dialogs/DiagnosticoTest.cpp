// "Diagnóstico" with nothing reachable: the world-time service, the cloud
// and the tax authority stopped give "Error" on rows 1 to 3 and the test
// invoice still runs, after its question, with the stock setting off only
// while it runs; No to the question leaves that row "Sin Testear"; the
// credit-note row is never written; "Probar" is disabled and the dialog
// stays open until the run ends. (The run with every stand-in up is the
// shell's, on the demo company.)
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uDiagnostico.h"
#include "dialogs/uEnlacesSistema.h"
#include "dialogs/uPruebasDiagnostico.h"
#include "support/TestUtil.h"

namespace {

class Diagnostico : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    pos_ = LocalPOS;
    const std::string cerrado = "http://127.0.0.1:" + std::to_string(PuertoLibre());
    LocalPOS.URLHoraInternet = cerrado;
    LocalPOS.URLApi = cerrado + "/api/";
    LocalPOS.sPais = "Argentina";
    LocalPOS.NoPermitirVentasSinStock = true;
    EnlacesSistema.VentaDePrueba = [this] {
      stockDurante_.push_back(LocalPOS.NoPermitirVentasSinStock);
      return ventaOk_;
    };
  }
  void TearDown() override {
    TThread::EsperarLiberados();
    EnlacesSistema = {};
    LocalPOS = pos_;
    BaseLocalPrueba::TearDown();
  }
  std::vector<std::string> Filas(const TfrmDiagnostico& f) const {
    std::vector<std::string> v;
    for (QLabel* l : {f.lblResultInternet, f.lblResultKestrova, f.lblResultAFIP, f.lblResultFactura,
                      f.lblResultNotaDeCredito})
      v.push_back(l->text().toStdString());
    return v;
  }
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  TrecPOS pos_;
  std::vector<bool> stockDurante_;
  bool ventaOk_ = true;
};

TEST_F(Diagnostico, SinRedLasConexionesFallanYLaFacturaIgualCorre) {
  struct Caso {
    const char* nombre;
    int respuesta;  // to the question before the invoice
    bool ventaOk;
    const char* factura;
  };
  const Caso casos[] = {{"factura emitida", mrYes, true, "OK"},
                        {"factura fallida", mrYes, false, "Error"},
                        {"no se confirma", mrNo, true, "Sin Testear"}};
  for (const Caso& c : casos) {
    stockDurante_.clear();
    ventaOk_ = c.ventaOk;
    TfrmDiagnostico f;
    f.show();
    EXPECT_EQ(Filas(f), std::vector<std::string>(5, "Sin Testear")) << c.nombre;
    GuionDialogos guion;
    guion.RespuestaMensaje = c.respuesta;
    QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    EXPECT_FALSE(f.actGrabar->isEnabled()) << c.nombre;
    EXPECT_FALSE(f.btnAceptar->isEnabled()) << c.nombre;
    // While it runs the dialog does not close.
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible()) << c.nombre;
    ASSERT_TRUE(Esperar([&] { return f.actGrabar->isEnabled(); }, std::chrono::seconds(20), true)) << c.nombre;
    EXPECT_EQ(Filas(f), (std::vector<std::string>{"Error", "Error", "Error", c.factura, "Sin Testear"})) << c.nombre;
    EXPECT_EQ(guion.Mensajes, std::vector<std::string>{kPreguntaFacturaDePrueba}) << c.nombre;
    // The sale runs with the stock setting off; it is on again after.
    EXPECT_EQ(stockDurante_, c.respuesta == mrYes ? std::vector<bool>{false} : std::vector<bool>{}) << c.nombre;
    EXPECT_TRUE(LocalPOS.NoPermitirVentasSinStock) << c.nombre;
    QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible()) << c.nombre;
    EXPECT_EQ(f.result(), 2) << c.nombre;
  }
}

TEST_F(Diagnostico, ElHiloNoEscribeEnUnDialogoQueYaNoEsta) {
  int escrituras = 0;
  auto guardia = std::make_shared<int>(0);
  TDestinoDiagnostico d;
  d.Guardia = guardia;
  d.Resultado = [&](TFilaDiagnostico, bool) { ++escrituras; };
  d.Terminado = [&] { ++escrituras; };
  auto* hilo = new TDiagnosticoThread(std::move(d));
  hilo->FreeOnTerminate = true;
  guardia.reset();  // the dialog is gone before the first check ends
  hilo->Start();
  TThread::EsperarLiberados();
  EXPECT_EQ(escrituras, 0);
  EXPECT_TRUE(stockDurante_.empty());
}

}  // namespace
