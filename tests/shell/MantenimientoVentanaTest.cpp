// The maintenance dialogs as the start-up installs them, reached through the
// main window on the demo company: the change list at the first show and
// from its command, the Wi-Fi icon, the kiosk close countdown, the deletion
// and re-sync dialogs by name, and the login's wipe box.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "core/uContextoPOS.h"
#include "dialogs/screens/uBorrarDatos.h"
#include "dialogs/screens/uChangeLog.h"
#include "dialogs/screens/uSincronismo.h"
#include "dialogs/screens/uTimer.h"
#include "dialogs/screens/uconnectwifi.h"
#include "dialogs/uNovedades.h"
#include "shell/ContadorModal.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainMenu.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"

namespace {

// Each test gets a change list of its own under the test folder, with one known line in it. The
// dialogs are modal, so a Contador has to exist before the call that opens one: its function
// answers the dialog from inside that call, and Veces can be checked as soon as the call returns.
class MantenimientoVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    CarpetaNovedades = CarpetaDePrueba() + "/compartida/";
    std::filesystem::create_directories(CarpetaNovedades);
    EscribirArchivo(ArchivoNovedades(), "Cambios de esta versión\n");
  }
  void TearDown() override {
    // The folder name is a global that outlives the test, so it is emptied here to keep the next
    // test from inheriting it.
    CarpetaNovedades.clear();
    ShellPrueba::TearDown();
  }
  // Builds and initialises the main window without showing it; the caller owns it. Log in first,
  // since the window takes its user from LocalPOS.lastuser. The serial scanner link is replaced
  // beforehand by one that reports success and never calls back, so no port is needed.
  std::unique_ptr<TfrmMain> Ventana(bool pantallaCompleta = false) {
    EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget*, std::function<void(int)>) {
      return true;
    };
    auto v = std::make_unique<TfrmMain>(pantallaCompleta);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    return v;
  }
};

TEST_F(MantenimientoVentana, TrasSubirLaVersionLaListaSeVeUnaVezAlIniciarYSiempreConElComando) {
  EmpresaDemoConNube();
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  LocalPOS.ChangeLog = "0.0.9";
  LocalPOS.VersionPrograma = "0.1.0.0";
  Contador<TfrmChangeLog> listas([](TfrmChangeLog& f) {
    EXPECT_EQ(f.ChangeLog->toPlainText().toStdString(), "Cambios de esta versión\n");
    f.Footer->Guardar->click();
  });
  auto v = Ventana();
  auto* display = v->findChild<TMainDisplay*>();
  ASSERT_NE(display, nullptr);
  // Called directly because the window is never shown in this test.
  display->IniciarDespuesDeMostrar();
  EXPECT_EQ(listas.Veces, 1);
  // The next start (the version now shown) does not show it again.
  display->IniciarDespuesDeMostrar();
  EXPECT_EQ(listas.Veces, 1);
  // The window's command always does.
  v->Accion("actChangelog")->trigger();
  EXPECT_EQ(listas.Veces, 2);
  v->FormClose();
}

TEST_F(MantenimientoVentana, ElIconoWiFiAbreElDialogoSinRedes) {
  EmpresaDemoConNube();
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  auto v = Ventana();
  Contador<Tfrmconnectwifi> wifi([](Tfrmconnectwifi& f) {
    EXPECT_EQ(f.lvRedes->topLevelItemCount(), 0);
    // isHidden() looks at the panel's own state, so it holds even if a parent is not on screen.
    EXPECT_TRUE(f.pnlConectado->isHidden());
    EXPECT_TRUE(f.pnlDesconectado->isHidden());
    f.actCancelar->trigger();
  });
  auto* menu = v->findChild<TMainMenu*>();
  ASSERT_NE(menu, nullptr);
  menu->imgWifiClick();
  EXPECT_EQ(wifi.Veces, 1);
  v->FormClose();
}

TEST_F(MantenimientoVentana, EnPantallaCompletaCerrarCuentaYApagarTerminaCancelarSigue) {
  EmpresaDemoConNube();
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  auto v = Ventana(true);
  // Captured by reference: changing it between calls picks the button for the next countdown, and
  // an empty name means no button is pressed.
  std::string boton = "btnCancelar";
  Contador<TfrmTimer> cuentas([&](TfrmTimer& f) {
    EXPECT_EQ(f.Cuenta().Total(), 30);
    if (boton.empty())
      f.Timer1->setInterval(1);  // nobody answers: the count runs out
    else
      QTest::mouseClick(f.findChild<QPushButton*>(QString::fromStdString(boton)), Qt::LeftButton);
  });
  // False keeps the window open, the outcome of cancelling.
  EXPECT_FALSE(v->FormCloseQuery());
  // "Apagar" (also at the end of the count), "Reiniciar" and "Suspender" let
  // the program end.
  for (const char* b : {"btnApagar", "btnReiniciar", "btnSuspender", ""}) {
    boton = b;
    EXPECT_TRUE(v->FormCloseQuery()) << b;
  }
  // One cancelled, three ended by a button and one run out: 1 + 3 + 1 = 5.
  EXPECT_EQ(cuentas.Veces, 5);
  v->FormClose();
}

TEST_F(MantenimientoVentana, LosDialogosDeBorradoYSincronismoSeAbrenPorNombre) {
  Contador<TfrmBorrarDatos> borrar([](TfrmBorrarDatos& f) { f.actCancelar->trigger(); });
  Contador<TfrmSincronismo> sincronismo([](TfrmSincronismo& f) { f.actCancelar->trigger(); });
  // The 2 is the result of the cancelled dialog, handed back through the link; neither a main
  // window nor a login is needed.
  EXPECT_EQ(EnlacesMenu.AbrirFormulario("TfrmBorrarDatos", nullptr, ""), 2);
  EXPECT_EQ(EnlacesMenu.AbrirFormulario("TfrmSincronismo", nullptr, ""), 2);
  EXPECT_EQ(borrar.Veces, 1);
  EXPECT_EQ(sincronismo.Veces, 1);
}

TEST_F(MantenimientoVentana, ElLoginPideLaPalabraEnSuCaja) {
  Contador<TfrmLavarropas> caja([](TfrmLavarropas& f) {
    QTest::keyClicks(f.Edit1, "confirmo");
    QTest::keyClick(f.Edit1, Qt::Key_Return);
  });
  // Blocks until the Return key above accepts the box, then brings back the typed word together
  // with the result 1.
  const TRespuestaLavarropas r = EnlacesShell.Lavarropas();
  EXPECT_EQ(caja.Veces, 1);
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(r.Texto, "confirmo");
  EXPECT_FALSE(r.BorrarConfiguracion);
}

}  // namespace
