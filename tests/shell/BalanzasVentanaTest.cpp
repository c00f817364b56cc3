// The price upload to label scales as the start-up wires it, on the demo
// company: the product list from the window's menu, an Aura Eco on a
// pseudo-terminal and a Report NX (Nueva) on a loopback port, both ticked,
// "ACTUALIZAR".
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "devices/BalanzaKretzSimulada.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "catalogue/screens/uFormListProductos.h"
#include "shell/ventana/uMain.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

namespace {

// Answers every question with Yes and every notice with OK while it lives,
// recording their texts.
class Respondedor {
 public:
  Respondedor() {
    // The poll runs inside the nested event loop of a modal dialog, so it can answer while the
    // code that opened the dialog is still blocked. The lambda captures this; timer_ is a member,
    // so the connection ends with the object.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      // A dialog may stay the active modal widget over several 5 ms ticks. The property marks it
      // as answered, so its text is recorded once and the counts at the end of the test hold.
      if (!w || !w->isVisible() || w->property("respondido").toBool()) return;
      if (auto* m = qobject_cast<Tfrmmessagedlg*>(w)) {
        m->setProperty("respondido", true);
        Textos.push_back(m->Label1->text().toStdString());
        m->actYESExecute();
      } else if (auto* q = qobject_cast<QMessageBox*>(w)) {
        q->setProperty("respondido", true);
        Textos.push_back(q->text().toStdString());
        q->button(QMessageBox::Yes)->click();
      }
    });
    timer_.start(5);
  }
  std::vector<std::string> Textos;

 private:
  QTimer timer_;
};

// Keeps the process-wide scale timings and ports from leaking between tests: both are saved before
// a test changes them and put back afterwards.
class BalanzasVentana : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    tiempos_ = TiemposKretz;
    puertos_ = PuertosBalanza;
    TiemposKretz.LecturaMs = 150;
    TiemposKretz.PausaCada50Ms = 0;
    TiemposKretz.PausaProductoMs = 0;
  }
  void TearDown() override {
    TiemposKretz = tiempos_;
    PuertosBalanza = puertos_;
    // The list is global too; emptied so that a later test does not start with these two scales.
    ListaBalanzas.clear();
    ShellPrueba::TearDown();
  }

 private:
  TTiemposKretz tiempos_;
  TPuertosBalanza puertos_;
};

int ProductosEnviados(TBalanzaKretzSimulada& b) {
  int n = 0;
  // A frame counts only if it holds the marker and its checksum is valid, so a corrupted product
  // frame shows up as a shortfall.
  for (const auto& t : b.Tramas()) n += t.Registro.find("012005") != std::string::npos && t.ChecksumValido ? 1 : 0;
  return n;
}

TEST_F(BalanzasVentana, ElMenuAbreLaListaYCadaBalanzaTildadaRecibeLosProductosMarcados) {
  EmpresaDemoConNube();
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  // Set before the window is initialised, so a request to start the serial scanner reports success
  // without opening a port.
  EnlacesVentanaPrincipal.IniciarScannerSerial = [](const std::string&, QWidget*, std::function<void(int)>) {
    return true;
  };
  TfrmMain v(false);
  v.UltimoUsuario = LocalPOS.lastuser;
  v.Incializar();

  TSocatPty pty(CarpetaDePrueba());
  TBalanzaKretzSimulada aura(pty.ExtremoA(),
                             [](const std::string&, int) { return TBalanzaKretzSimulada::Respuesta11("H010500"); });
  TBalanzaKretzSimulada report([](const std::string&, int) { return TBalanzaKretzSimulada::Respuesta11("C010500"); });
  // The settings below give this scale only a host, so the port the simulator listens on has to be
  // set here.
  PuertosBalanza.Kretz = report.Puerto();
  std::filesystem::create_directories(ObtenerDirectorioApp());
  // Both scales start unticked, so the ticks come from the page. The models "0" and "4" are the
  // ones passed to ArmarRegistroProductoKretz when counting what to expect.
  EscribirArchivo(ArchivoBalanzas(),
                  "[{\"id\":\"a\",\"nombre\":\"Aura\",\"modelo\":\"0\",\"tipo\":\"0\",\"conexion\":\"" + pty.ExtremoB() +
                      "\",\"checked\":false},"
                      "{\"id\":\"b\",\"nombre\":\"Report\",\"modelo\":\"4\",\"tipo\":\"1\",\"conexion\":\"127.0.0.1\","
                      "\"checked\":false}]");

  Respondedor respuestas;
  int esperadosAura = 0, esperadosReport = 0, filas = 0;
  bool abierta = false;
  // Queued before the menu action is triggered, because trigger() returns only once the list is
  // closed.
  QTimer::singleShot(0, [&] {
    Esperar([] { return qobject_cast<TfrmListProductos*>(QApplication::activeModalWidget()) != nullptr; },
            std::chrono::seconds(20), true);
    auto* host = qobject_cast<TfrmListProductos*>(QApplication::activeModalWidget());
    if (!host) return;
    abierta = true;
    auto* pagina = host->findChild<TPaginaEnviarBalanza*>();
    if (!pagina || pagina->CheckListBox1->count() != 2) {
      // Closing the list lets trigger() return; filas is still 0, so the test fails at its
      // assertion instead of hanging.
      host->done(2);
      return;
    }
    // What each model can take of the list's products, all of them marked.
    TkbmMemTable& t = host->sqlqyProductos;
    filas = t.RecordCount();
    for (int i = 1; i <= t.RecordCount(); ++i) {
      t.SetRecNo(i);
      EXPECT_EQ(t.FieldByName("Seleccionado").AsInteger(), 1);
      TProductoKretz p;
      const std::string codigo = t.FieldByName("Codigo").AsString();
      // Codes that are empty, not all digits or longer than six digits are not expected on a
      // scale: "0003" becomes 3, "A12" is skipped. This also keeps std::stoi from throwing.
      // Skipped rows still count in filas.
      if (codigo.empty() || codigo.find_first_not_of("0123456789") != std::string::npos || codigo.size() > 6) continue;
      p.Codigo = std::stoi(codigo);
      p.Precio = t.FieldByName("Precio").AsFloat();
      // Counted per model, since a product that one model can take may yield no record for the
      // other.
      esperadosAura += ArmarRegistroProductoKretz(0, p) ? 1 : 0;
      esperadosReport += ArmarRegistroProductoKretz(4, p) ? 1 : 0;
    }
    pagina->CheckListBox1->item(0)->setCheckState(Qt::Checked);
    pagina->CheckListBox1->item(1)->setCheckState(Qt::Checked);
    pagina->btnActualizar->click();
    host->done(2);
  });
  v.Accion("actListProductos")->trigger();
  ASSERT_TRUE(abierta);
  ASSERT_GT(filas, 0);
  EXPECT_GT(esperadosAura, 0);
  EXPECT_EQ(ProductosEnviados(aura), esperadosAura);
  EXPECT_EQ(ProductosEnviados(report), esperadosReport);
  // Both questions and both summaries.
  int preguntas = 0, resumenes = 0;
  for (const auto& t : respuestas.Textos) {
    // The question names every marked row, not just the sendable ones: with 12 rows it must read
    // "¿Desea actualizar 12 precios en la balanza? ", trailing space included. Each scale asks
    // once and reports once, hence two of each.
    preguntas += t == "¿Desea actualizar " + std::to_string(filas) + " precios en la balanza? " ? 1 : 0;
    resumenes += t.starts_with("Transmisión exitosa: ") || t.starts_with("Resúmen del envio") ? 1 : 0;
  }
  EXPECT_EQ(preguntas, 2);
  EXPECT_EQ(resumenes, 2);
}

}  // namespace
