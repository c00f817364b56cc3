// The running program ending: the main window as the start-up creates it
// and runs it (CrearVentanaPrincipal, its event loop), after a real login on
// the demo company. A signal of the session's end closes it with nobody
// asked and keeps what the settings form accepted; a log-out ends this copy
// before the next starts, and a refused log-out starts none.
#include <csignal>

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "shell/ShellPrueba.h"
#include "shell/uArranque.h"
#include "shell/uCajasMensaje.h"
#include "shell/uConfiguracion.h"
#include "shell/ventana/uMain.h"
#include "shell/uTerminacion.h"
#include "support/DialogosPrueba.h"
#include "ui/uEnlacesUI.h"
#include "ui/uEscritorio.h"
#include "ui/uMessageDlg.h"

namespace {

class CierrePrograma : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    cajas_.clear();
    // A start of the program is recorded with what was still open then.
    EnlacesUI.IniciarProceso = [this](const std::string& programa, const std::vector<std::string>&, int64_t*) {
      arranques_.push_back({programa, VentanaPrincipal() != nullptr, ConexionGlobal && ConexionGlobal->Connected()});
      return true;
    };
  }

  // Runs the program's main window until its loop ends; `paso` runs once the
  // window is up and only the main loop runs.
  void Ejecutar(std::function<void(TfrmMain&)> paso) {
    auto* espera = new QTimer(QCoreApplication::instance());
    espera->setInterval(20);
    QObject::connect(espera, &QTimer::timeout, [espera, paso] {
      TfrmMain* v = VentanaPrincipal();
      if (v == nullptr || !v->isVisible() || QApplication::activeModalWidget() != nullptr ||
          QThread::currentThread()->loopLevel() != 1)
        return;
      espera->stop();
      espera->deleteLater();
      paso(*v);
    });
    espera->start();
    CrearVentanaPrincipal();
  }

  struct Arranque {
    std::string programa;
    bool conVentana, conBaseAbierta;
  };
  std::vector<Arranque> arranques_;
};

TEST_F(CierrePrograma, UnaSenalCierraSinPreguntarYGuardaLoAceptadoEnLaConfiguracion) {
  ASSERT_FALSE(LocalPOS.UsarBalanza);
  for (int senal : {SIGTERM, SIGINT}) {
    cajas_.clear();
    // A new run of the program, as a new start leaves it.
    DesmarcarProgramaTerminando();
    Ejecutar([senal](TfrmMain& v) {
      AlAbrirseDialogo([](QDialog& d) {
        auto& f = dynamic_cast<TfrmConfig&>(d);
        f.Casilla("UsarBalanza")->setChecked(!LocalPOS.UsarBalanza);
        f.actGrabarExecute();
      });
      v.Accion("actConfigOpciones")->trigger();
      std::raise(senal);
    });
    EXPECT_EQ(VentanaPrincipal(), nullptr);
    // Nobody was asked whether to leave.
    EXPECT_FALSE(AlgunaCaja("¿Confirma que desea salir?"));
    const bool aceptado = LocalPOS.UsarBalanza;
    LocalPOS.UsarBalanza = !aceptado;
    LeerConfiguracion();
    EXPECT_EQ(LocalPOS.UsarBalanza, aceptado) << "señal " << senal;
  }
  EXPECT_TRUE(arranques_.empty());
}

TEST_F(CierrePrograma, CerrarSesionTerminaEstaCopiaAntesDeIniciarLaOtra) {
  // OK to the log-out, No to any later question.
  CajasShell.Tematica = [this](const std::string& titulo, const std::string& texto, int, int) {
    cajas_.push_back(titulo + "|" + texto);
    return cajas_.size() == 1 ? mrOk : mrNo;
  };
  Ejecutar([](TfrmMain& v) { v.Accion("actConfigCerrarSesion")->trigger(); });
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|¿Está seguro de salir de su sesión?"});
  ASSERT_EQ(arranques_.size(), 1u);
  EXPECT_EQ(arranques_[0].programa, QCoreApplication::applicationFilePath().toStdString());
  EXPECT_FALSE(arranques_[0].conVentana);
  EXPECT_FALSE(arranques_[0].conBaseAbierta);
  EXPECT_FALSE(HayReinicioPendiente());
}

TEST_F(CierrePrograma, UnCierreDeSesionRechazadoNoIniciaOtraCopia) {
  // Cancel to the log-out: the session goes on; the session's end then
  // closes it with nothing started.
  CajasShell.Tematica = [this](const std::string& titulo, const std::string& texto, int, int) {
    cajas_.push_back(titulo + "|" + texto);
    return mrCancel;
  };
  bool siguio = false;
  Ejecutar([&siguio](TfrmMain& v) {
    v.Accion("actConfigCerrarSesion")->trigger();
    siguio = VentanaPrincipal() == &v && v.isVisible();
    std::raise(SIGTERM);
  });
  EXPECT_TRUE(siguio);
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|¿Está seguro de salir de su sesión?"});
  EXPECT_TRUE(arranques_.empty());
  EXPECT_FALSE(HayReinicioPendiente());
}

}  // namespace
