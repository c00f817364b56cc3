// The serial scanner and the serial scale through the program: logged in on
// the demo company, the main window created as the program creates it puts
// the scanner on its sale screen's product entry; codes sent on a
// pseudo-terminal become sale lines (a quantity typed before with "3*"), the
// status icon follows the scanner, and a fractional product takes the
// weight a scale on another pseudo-terminal sends.
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTiemposSerie.h"
#include "data/uEnlacesDatos.h"
#include "devices/DispositivosPrueba.h"
#include "devices/ScannerSerial.h"
#include "platform/Currency.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"
#include "ui/uControlesSVG.h"

namespace {

using namespace std::chrono_literals;

class ScannerSerialVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    tiempos_ = TiemposSerie;
    EmpresaDemoConNube();
  }
  void TearDown() override {
    FinalizarScannerSerial();
    TiemposSerie = tiempos_;
    ShellPrueba::TearDown();
  }
  TTiemposSerie tiempos_;
};

TEST_F(ScannerSerialVentana, LosCodigosEscaneadosSonRenglonesDeLaVenta) {
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  std::vector<std::string> errores;
  EnlacesVenta.MostrarError = [&](const std::string& t, const std::string& x) { errores.push_back(t + "|" + x); };
  Sql("UPDATE Productos SET bEsFraccionado = CASE WHEN sCodProducto = '0003' THEN 'T' ELSE 'F' END");

  TSocatPty scanner(CarpetaDePrueba(), "scanner", "puerto-scanner");
  TSocatPty balanza(CarpetaDePrueba(), "balanza", "puerto-balanza");
  TDispositivoSimulado escala(balanza.ExtremoA(), {{"", "0,750\r"}});
  TiemposSerie.BalanzaLecturaMs = 500;
  LocalPOS.UsarScannerSerial = true;
  LocalPOS.PuertoScannerSerial = scanner.ExtremoB();
  LocalPOS.UsarBalanza = true;
  LocalPOS.PuertoSerialBalanza = balanza.ExtremoB();
  LocalPOS.ModoSerialBalanza = 0;
  LocalPOS.LimiteDePesoBalanza = 15;

  auto v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(HiloScanner, nullptr);
  // The icon follows the thread: active once the port is open.
  ASSERT_TRUE(Esperar([&] { return v->EstadoScanner == 1; }, 10s, true));
  EXPECT_TRUE(v->imgScannerSerial->isVisible());
  EXPECT_EQ(v->imgScannerSerial->toolTip().toStdString(), "Scanner activo");

  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(scanner.ExtremoA(), 9600));
  const auto renglones = [&] { return p->Venta().CantidadRenglones(); };
  ASSERT_TRUE(escaner.Escribir("7790000001007\r"));
  ASSERT_TRUE(Esperar([&] { return renglones() == 1; }, 10s, true)) << (errores.empty() ? "" : errores.back());

  QTest::keyClicks(p->edtProducto, "3*");
  ASSERT_TRUE(escaner.Escribir("7790000001014\r"));
  ASSERT_TRUE(Esperar([&] { return renglones() == 2; }, 10s, true)) << (errores.empty() ? "" : errores.back());

  // The fractional product asks the scale, which sends "0,750".
  ASSERT_TRUE(escaner.Escribir("0003\r"));
  ASSERT_TRUE(Esperar([&] { return renglones() == 3; }, 20s, true)) << (errores.empty() ? "" : errores.back());

  std::vector<Currency> cantidades;
  for (TRengVentas* l : p->Venta().Renglones()) cantidades.push_back(l->Quantity());
  EXPECT_EQ(cantidades, (std::vector<Currency>{Currency::FromInt(1), Currency::FromInt(3), Currency::FromDouble(0.75)}));
  EXPECT_TRUE(p->edtProducto->text().isEmpty());
  EXPECT_TRUE(errores.empty()) << errores.front();

  // Closing the window stops the scanner; the thread frees itself.
  v->FormClose();
  EXPECT_EQ(HiloScanner, nullptr);
}

}  // namespace
