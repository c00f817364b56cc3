// The printer administration forms offscreen: the spooler form (job rows,
// the delete button and question, the job preview without the ticket
// commands, the warning of a stopped CUPS queue), the network printer list
// (trimmed entries, blanks ignored, cancel keeps the setting) and the
// discovery wizard (roles, states of the private CUPS queues, the sweep of
// listeners on 127.0.0.x from the local address 127.0.0.5, no call after
// the window closed).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/FechaHora.h"
#include "printing/screens/uConfigImpresoras.h"
#include "printing/screens/uEscPosPreview.h"
#include "printing/screens/uSpooler.h"
#include "printing/screens/uWizprinters.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uTrabajosSpooler.h"
#include "services/uSpooler.h"
#include "support/CupsPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/PantallaPrueba.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

namespace {

// Drives the printer forms headless, mostly by clicking their keys and calling their slots, then
// reads the widgets, the files and the settings back. The fixture gives each test a job folder and
// writes job files into it, while the printer names, the links and the probe options are
// program-wide state that the tests set before using a form. A form that asks a question does so
// inside the call that triggers it, so the answer is registered first and the outcome checked
// right after. In those answers 1 confirms and 2 declines. The network search instead runs in the
// background, so its tests wait on a condition before checking.
std::string Base64(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// Points the forms at a job folder under the test folder, and puts the global printing state back
// to empty so one test's printers or probe ports do not reach the next.
class AdministracionImpresoras : public PantallaPrueba {
 protected:
  void SetUp() override {
    PantallaPrueba::SetUp();
    carpeta_ = CarpetaDePrueba() + "/spooler";
    std::filesystem::create_directories(carpeta_);
  }
  void TearDown() override {
    // These globals outlive the forms, so they are cleared by hand. Assigning {} drops the
    // installed functions, including lambdas that refer to things of the finished test.
    EnlacesImpresion = {};
    LocalPOS.Impresora.clear();
    LocalPOS.Comandera1.clear();
    LocalPOS.Comandera3.clear();
    descubrimiento_impresoras::OpcionesSondeo() = {};
    PantallaPrueba::TearDown();
  }
  // Writes one job file and returns its path. The base64 step lets datos hold control and zero
  // bytes inside the JSON; nombre and contenido go in unescaped, so they must not contain quotes
  // or backslashes.
  std::string Trabajo(const std::string& nombre, const std::string& contenido, const std::string& datos) {
    const std::string ruta = carpeta_ + "/" + nombre + ".tmp";
    EscribirArchivo(ruta, R"({"time":"05/03/2026 10:00:00:000","content":")" + contenido +
                              R"(","host":"192.168.0.9","status":"Pendiente","owner":"cajero","data":")" +
                              Base64(datos) + "\"}");
    return ruta;
  }
  std::string carpeta_;
};

TEST_F(AdministracionImpresoras, ListaDeTrabajosYEliminarConPregunta) {
  TfrmSpooler f;
  // A folder that does not exist gives an empty list, not an error.
  f.Carpeta = carpeta_ + "/no-existe";
  f.Refrescar();
  EXPECT_EQ(f.lbTrabajos->topLevelItemCount(), 0);
  // The form is never shown here, so isVisible would be false for everything; isVisibleTo tells
  // whether the button would appear once the form did.
  EXPECT_FALSE(f.Footer->Eliminar->isVisibleTo(&f));

  f.Carpeta = carpeta_;
  // The later job is written first, so finding Comanda in row 0 shows that the rows follow the
  // file names and not the order of writing.
  Trabajo("2026-03-05-10-00-00-002", "Recibo", "b");
  const std::string primero = Trabajo("2026-03-05-10-00-00-001", "Comanda", "a");
  EscribirArchivo(carpeta_ + "/2026-03-05-10-00-00-003.tmp", "{medio escrito");
  // Only the .tmp files count as jobs: four files are in the folder and three rows are expected.
  EscribirArchivo(carpeta_ + "/otro.json", "{}");
  f.Refrescar();
  ASSERT_EQ(f.lbTrabajos->topLevelItemCount(), 3);
  EXPECT_EQ(f.lbTrabajos->topLevelItem(2)->text(3), "Dañado") << "a file that is not JSON is listed as damaged";
  EXPECT_EQ(f.lbTrabajos->topLevelItem(0)->text(1), "Comanda");
  EXPECT_EQ(f.lbTrabajos->topLevelItem(0)->text(4), "cajero");
  EXPECT_TRUE(f.lbTrabajos->isColumnHidden(TfrmSpooler::kColumnaArchivo));

  // Delete with nothing selected does nothing.
  QTest::keyClick(f.lbTrabajos, Qt::Key_Delete);
  EXPECT_EQ(LeerTrabajosSpooler(carpeta_).size(), 3u);

  f.lbTrabajos->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(f.Footer->Eliminar->isVisibleTo(&f));
  f.Refrescar();  // the selection survives a refresh
  ASSERT_EQ(f.lbTrabajos->selectedItems().size(), 1);

  std::string pregunta;
  // Must be registered before the key press, because the dialog opens and closes within that call.
  // Here the answer is 2, so the file has to remain.
  AlAbrirseDialogo([&](QDialog& d) {
    pregunta = dynamic_cast<Tfrmmessagedlg&>(d).Label1->text().toStdString();
    d.done(2);
  });
  QTest::keyClick(f.lbTrabajos, Qt::Key_Delete);
  EXPECT_EQ(pregunta, "¿Confirma Eliminar el trabajo de impresión?");
  EXPECT_TRUE(std::filesystem::exists(primero));

  AlAbrirseDialogo([](QDialog& d) { d.done(1); });
  QTest::keyClick(f.lbTrabajos, Qt::Key_Delete);
  EXPECT_FALSE(std::filesystem::exists(primero));
  ASSERT_EQ(f.lbTrabajos->topLevelItemCount(), 2);
  // The selection passes to the row that took the deleted one's place, so repeated deletes need no
  // new click.
  EXPECT_TRUE(f.lbTrabajos->topLevelItem(0)->isSelected());

  // The damaged job is deleted like any other.
  f.lbTrabajos->clearSelection();
  f.lbTrabajos->topLevelItem(1)->setSelected(true);
  AlAbrirseDialogo([](QDialog& d) { d.done(1); });
  QTest::keyClick(f.lbTrabajos, Qt::Key_Delete);
  EXPECT_FALSE(std::filesystem::exists(carpeta_ + "/2026-03-05-10-00-00-003.tmp"));
  ASSERT_EQ(f.lbTrabajos->topLevelItemCount(), 1);
  EXPECT_EQ(f.lbTrabajos->topLevelItem(0)->text(1), "Recibo");
}

TEST_F(AdministracionImpresoras, VistaPreviaSinLogoNiComandos) {
  // Lengths are explicit because the data holds a zero byte, where a plain literal would be cut.
  // The literals are split after \x1B because a following 3, a or E would be read as more hex
  // digits. The image command takes 11 bytes: five of header and six of dots (2 columns of 3
  // bytes), so the newline closing that literal is left out.
  const std::string logo = std::string("\x1B@\x1B" "3\x18", 5) + std::string("\x1B*\x21\x02\x00\xFF\xFF\xFF\xFF\xFF\xFF\n", 11) +
                           std::string("\x1B" "3\x1E", 3) + "\n\n\n";
  const std::string ticket = std::string("\x1B" "a1", 3) + std::string("\x1B" "E\x01", 3) + std::string("\x1D!\x10", 3) +
                             "TOTAL" + std::string("\x1D!\x00", 3) + std::string("\x1B" "E\x00", 3) + "\n" +
                             std::string("\x1B" "a0", 3) + "Gracias\n" + std::string("\x1DVB", 3);
  TfrmEscPosPreview v;
  v.ArchivoTrabajo = Trabajo("2026-03-05-10-00-00-001", "Comprobante", logo + ticket);
  v.show();
  // What survives is the three line feeds after the logo and the two text lines; alignment, bold,
  // size and cut commands leave no stray characters such as the "a1" or "E" of their bytes.
  EXPECT_EQ(v.mVistaPrevia->toPlainText().toStdString(), "\n\n\nTOTAL\nGracias\n");
  v.close();

  // A job without the logo's end loses only its ESC @; a gone job shows nothing.
  EXPECT_EQ(LimpiarComandosVistaPrevia(std::string("\x1B@", 2) + "hola"), "hola");
  TfrmEscPosPreview vacia;
  vacia.ArchivoTrabajo = carpeta_ + "/no-esta.tmp";
  vacia.show();
  EXPECT_TRUE(vacia.mVistaPrevia->toPlainText().isEmpty());
}

TEST_F(AdministracionImpresoras, AvisoDeUnaColaDetenida) {
  CupsPrueba cups;
  cups.AgregarCola("Ticketera");
  cups.AgregarCola("Cocina");
  // The CUPS object is created once, when the lambda is built, and each call returns that captured
  // one.
  EnlacesImpresion.ImpresorasSistema = [i = CrearImpresorasCUPS()] { return i; };
  LocalPOS.Impresora = "Ticketera";
  LocalPOS.Comandera1 = "Cocina";
  TfrmSpooler f;
  f.Carpeta = carpeta_;
  f.RevisarImpresoras();
  EXPECT_FALSE(f.lblAviso->isVisibleTo(&f));

  cups.Detener("Ticketera");
  f.RevisarImpresoras();
  EXPECT_TRUE(f.lblAviso->isVisibleTo(&f));
  EXPECT_EQ(f.lblAviso->text().toStdString(), "* La impresora: (Ticketera) esta en un estado de ERROR.");

  // The wizard lists both queues with their states and the roles.
  LocalPOS.Comandera3 = "Cocina";
  TfrmWizprinters w;
  w.CargarInstalados();
  ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
  // Each row is recognised by its name, so the test does not depend on the order in which CUPS
  // lists the queues. Cocina holds two roles at once, C1 and C3, and must be marked in both
  // columns.
  for (int i = 0; i < 2; ++i) {
    const QTreeWidgetItem* fila = w.ListView1->topLevelItem(i);
    const bool ticketera = fila->text(0) == "Ticketera";
    EXPECT_EQ(fila->text(1), ticketera ? "Detenida" : "Lista");
    EXPECT_EQ(fila->text(2), ticketera ? "X" : " ");
    EXPECT_EQ(fila->text(3), ticketera ? " " : "X");  // C1
    EXPECT_EQ(fila->text(5), ticketera ? " " : "X");  // C3
    EXPECT_EQ(fila->text(4), " ");
  }
}

TEST_F(AdministracionImpresoras, ListaDeImpresorasDeRed) {
  LocalPOS.Impresoras = {"10.0.0.1"};
  const auto agregar = [](const std::string& texto) {
    // texto is captured by value because the handler runs later, inside btnAgregarClick, when the
    // parameter of agregar is already gone.
    AlAbrirseDialogo([texto](QDialog& d) {
      d.findChild<QLineEdit*>()->setText(QString::fromStdString(texto));
      Tecla(d, Qt::Key_F10);
    });
  };
  {
    TfrmConfigImpresoras f;
    f.show();
    EXPECT_FALSE(f.btnEditar->isEnabled());
    EXPECT_FALSE(f.btnEliminar->isEnabled());
    agregar("  192.168.0.50 ");
    f.btnAgregarClick();
    agregar("   ");
    f.btnAgregarClick();
    ASSERT_EQ(f.lbImpresoras->count(), 2);
    f.actCancelarExecute();
    EXPECT_EQ(f.result(), 2);
  }
  EXPECT_EQ(LocalPOS.Impresoras, std::vector<std::string>{"10.0.0.1"});
  {
    TfrmConfigImpresoras f;
    f.show();
    agregar("  192.168.0.50 ");
    f.btnAgregarClick();
    f.lbImpresoras->item(0)->setSelected(true);
    EXPECT_TRUE(f.btnEliminar->isEnabled());
    std::string pregunta;
    AlAbrirseDialogo([&](QDialog& d) {
      pregunta = dynamic_cast<Tfrmmessagedlg&>(d).Label1->text().toStdString();
      d.done(1);
    });
    f.btnEliminarClick();
    EXPECT_EQ(pregunta, "¿Confirma eliminar la impresora \"10.0.0.1\"?");
    f.actGuardarExecute();
    EXPECT_EQ(f.result(), 1);
  }
  // The exact comparison also proves the trimming: the address was typed with spaces around it and
  // is stored without them.
  EXPECT_EQ(LocalPOS.Impresoras, std::vector<std::string>{"192.168.0.50"});
}

// A listener on one loopback address and port, accepting and closing.
class Escucha {
 public:
  Escucha(const std::string& ip, int puerto) {
    s_ = socket(AF_INET, SOCK_STREAM, 0);
    int si = 1;
    // Lets the bind succeed even if earlier connections on the same port are still in TIME_WAIT.
    setsockopt(s_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    if (bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(s_, 64) != 0)
      throw std::runtime_error("no se puede escuchar en " + ip);
  }
  ~Escucha() { close(s_); }

 private:
  int s_ = -1;
};

TEST_F(AdministracionImpresoras, BusquedaEnLaRedLocal) {
  // A reference to the shared options, not a copy; they are set before the search starts, and
  // TearDown restores the defaults.
  auto& o = descubrimiento_impresoras::OpcionesSondeo();
  o.PuertoSondeo = PuertoLibre();
  o.PuertoImpresion = PuertoLibre();
  o.PausaMs = 1;
  o.EsperaSondeoMs = 300;
  o.EsperaImpresionMs = 300;
  o.IPLocal = [] { return "127.0.0.5"; };
  Escucha ambos1("127.0.0.7", o.PuertoSondeo), ambos2("127.0.0.7", o.PuertoImpresion);
  Escucha sondeo("127.0.0.8", o.PuertoSondeo);
  Escucha cruda("127.0.0.9", o.PuertoImpresion);
  Escucha conocida("127.0.0.10", o.PuertoSondeo);
  LocalPOS.Impresoras = {"127.0.0.10"};

  TfrmWizprinters w;
  w.btnBuscarClick();
  EXPECT_FALSE(w.btnBuscar->isEnabled());
  // The button is disabled during the search, so its return marks the end; the counter and list
  // are checked only after that.
  ASSERT_TRUE(Esperar([&] { return w.btnBuscar->isEnabled(); }, std::chrono::seconds(60), true));
  EXPECT_EQ(w.lblNuevos->text(), "254/254");
  EXPECT_EQ(w.lblNuevos1->text(), "Dispositivos descubiertos: (127.0.0.X)");
  EXPECT_FALSE(w.BCMaterialProgressBarMarquee1->isVisibleTo(&w));
  // A map, so the order in which devices were found does not matter.
  std::map<std::string, std::string> hallados;
  for (int i = 0; i < w.lbNuevos->topLevelItemCount(); ++i)
    hallados[w.lbNuevos->topLevelItem(i)->text(0).toStdString()] = w.lbNuevos->topLevelItem(i)->text(1).toStdString();
  EXPECT_EQ(hallados, (std::map<std::string, std::string>{{"127.0.0.7", "Online"}, {"127.0.0.8", "Offline"}}));

  // Only the loopback address: nothing is probed or found, the label stays.
  o.IPLocal = [] { return "127.0.0.1"; };
  TfrmWizprinters solo;
  solo.btnBuscarClick();
  ASSERT_TRUE(Esperar([&] { return solo.btnBuscar->isEnabled(); }, std::chrono::seconds(60), true));
  EXPECT_EQ(solo.lbNuevos->topLevelItemCount(), 0);
  EXPECT_EQ(solo.lblNuevos1->text(), "Dispositivos Descubiertos:");
  // The counter still reaches the end even though no address was probed.
  EXPECT_EQ(solo.lblNuevos->text(), "254/254");
}

TEST_F(AdministracionImpresoras, CerrarDuranteLaBusquedaNoRecibeLlamadas) {
  auto& o = descubrimiento_impresoras::OpcionesSondeo();
  o.PuertoSondeo = PuertoLibre();
  o.PausaMs = 50;
  o.IPLocal = [] { return "127.0.0.5"; };
  Escucha sondeo("127.0.0.8", o.PuertoSondeo);
  // A weak pointer, so that the test itself does not keep the search alive; it expires once the
  // window and the threads have let go of it.
  std::weak_ptr<descubrimiento_impresoras::TBusquedaImpresoras> busqueda;
  {
    auto w = std::make_unique<TfrmWizprinters>();
    w->btnBuscarClick();
    busqueda = w->Buscador;
    // Runs the event loop briefly so that the search gets going before the window is destroyed.
    QTest::qWait(20);
  }
  // The threads end by themselves; queued calls to the gone window never run
  // (AddressSanitizer would stop here).
  ASSERT_TRUE(Esperar([&] { return busqueda.expired(); }, std::chrono::seconds(60), true));
  // Runs the event loop once more, so that a call still queued for the destroyed window would be
  // delivered inside this test.
  QTest::qWait(50);
}

}  // namespace
