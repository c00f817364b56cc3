// The main window as a cashier sees it after the login: the demo company
// started for the first time against the cloud stand-in, its main window
// built by the composition root at 1280x768 and 1920x1080, three products
// scanned into the sale (entry, lines, totals, "COBRAR (F10)") beside the
// quick-access tiles.
//
// The login and the first synchronisation change the program's globals
// (hooks, settings, the open database), so each drawing is made by a child
// run of this program (DibujarVentanaConVenta) in a data folder of its own;
// the drawing registered here shows the picture it saved.
#include "support/tools/pantallas/Pantallas.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "data/uInicioDatos.h"
#include "sale/screens/uPantallaVenta.h"
#include "shell/uArranque.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "shell/uLogin.h"
#include "shell/ventana/uMain.h"
#include "support/NubePrueba.h"
#include "ui/uTema.h"

namespace {

// A folder removed with everything in it when the drawing ends.
struct TCarpetaTemporal {
  std::string ruta;
  TCarpetaTemporal() {
    char plantilla[] = "/tmp/kestrova-ventana-venta-XXXXXX";
    if (const char* d = mkdtemp(plantilla)) ruta = d;
  }
  ~TCarpetaTemporal() {
    std::error_code ec;
    if (!ruta.empty()) std::filesystem::remove_all(ruta, ec);
  }
};

void Esperar(int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A drawing made by a child run, shown at its own size.
std::unique_ptr<QWidget> VentanaConVenta(int ancho, int alto) {
  auto w = std::make_unique<QLabel>();
  const TCarpetaTemporal carpeta;
  const QString archivo = QString::fromStdString(carpeta.ruta + "/ventana.png");
  QProcess hijo;
  hijo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  hijo.start(QCoreApplication::applicationFilePath(),
             {"--ventana-venta", TemaOscuro ? "Oscuro" : "Claro", QString::number(ancho), QString::number(alto),
              archivo});
  if (!hijo.waitForFinished(240000) || hijo.exitCode() != 0) {
    std::fprintf(stderr, "kestrova_screens: la ventana con venta %dx%d no se dibujó\n", ancho, alto);
    return w;  // empty: the drawing fails
  }
  const QPixmap imagen(archivo);
  w->setPixmap(imagen);
  w->setFixedSize(imagen.size());
  return w;
}

void AgregarVentanaConVenta(std::vector<TPantalla>& p) {
  p.push_back({"TfrmMain_venta_1280x768", [] { return VentanaConVenta(1280, 768); }});
  p.push_back({"TfrmMain_venta_1920x1080", [] { return VentanaConVenta(1920, 1080); }});
}

const TRegistroPantallas registro(AgregarVentanaConVenta);

}  // namespace

int DibujarVentanaConVenta(const std::string& tema, int ancho, int alto, const std::string& archivo) {
  const TCarpetaTemporal carpeta;
  if (carpeta.ruta.empty()) return 1;
  setenv("XDG_CONFIG_HOME", carpeta.ruta.c_str(), 1);
  // Nothing leaves the loopback: the clock check and the updater ask closed
  // ports, the cloud is the stand-in.
  setenv("KESTROVA_URLHORAINTERNET", "http://127.0.0.1:9", 1);
  setenv("KESTROVA_URLACTUALIZACIONES", "http://127.0.0.1:9/", 1);
  try {
    NubePrueba nube;
    setenv("KESTROVA_URLAPI", nube.BaseApi().c_str(), 1);
    LocalPOS = TrecPOS{};
    PrepararCarpetas();
    InicializarGlobales();
    InstalarEnlaces();
    InicializarCapaDatos();
    PrepararConfiguracionInicial();
    // Questions are answered and notices logged: nothing waits for a click.
    CajasShell.Sistema = [](const std::string& t, const std::string& x, TIconoCaja, bool) {
      std::fprintf(stderr, "kestrova_screens: caja %s|%s\n", t.c_str(), x.c_str());
      return 1;
    };
    CajasShell.Tematica = [](const std::string& t, const std::string& x, int, int) {
      std::fprintf(stderr, "kestrova_screens: caja %s|%s\n", t.c_str(), x.c_str());
      return 1;
    };
    EnlacesDatos.AvisoSimple = [](const std::string& x) { std::fprintf(stderr, "kestrova_screens: aviso %s\n", x.c_str()); };
    QTimer cerrarModales;
    QObject::connect(&cerrarModales, &QTimer::timeout, [] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        if (auto* caja = qobject_cast<QMessageBox*>(m))
          std::fprintf(stderr, "kestrova_screens: caja cerrada %s\n", caja->text().toLocal8Bit().constData());
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
      }
    });
    cerrarModales.start(200);

    {
      TfrmLogin f;
      f.TimerEntrarEnabled->Temporizador = [](int32_t, std::function<void()> fin) { fin(); };
      f.edtUsuario->Edit->setText("admin@demo");
      f.edtPassword->Edit->setText("admin");
      f.btnEntrarClick();
      QElapsedTimer reloj;
      reloj.start();
      while (f.result() == 0 && reloj.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (f.result() != 1) {
        std::fprintf(stderr, "kestrova_screens: el ingreso a la empresa demo no terminó\n");
        return 1;
      }
    }
    LocalPOS.Apariencia = tema;
    LocalPOS.Color = "Kestrova";
    // The demo company's tables, with their bar.
    LocalPOS.MostrarBarraDeMesas = true;
    TfrmMain v(false);
    v.UltimoUsuario = LocalPOS.lastuser;
    v.Incializar();
    v.setWindowState(Qt::WindowNoState);
    v.resize(ancho, alto);
    v.show();
    Esperar(300);
    if (TPantallaVenta* p = PantallaVentaActual()) {
      for (const char* codigo : {"0023", "3*0001", "0034"}) {
        p->IngresarCodigo(codigo);
        Esperar(100);
      }
    }
    Esperar(700);
    const bool guardada = v.grab().save(QString::fromStdString(archivo), "PNG");
    v.FormClose();
    return guardada ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrova_screens: ventana con venta: %s\n", e.what());
    return 1;
  }
}
