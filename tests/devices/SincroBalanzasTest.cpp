// The scale synchronisation jobs: the worker's dispatch and its Kretz
// routes against scripted scales, and the screen's pass, job panels,
// "Cancelar" and closing, driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <array>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "devices/BalanzaKretzSimulada.h"
#include "devices/ServidorBalanzaPrueba.h"
#include "devices/SincroBalanzasPrueba.h"
#include "devices/screens/uSincroBalanzas.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uRegistrosKretz.h"
#include "support/AplicacionPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using V = std::vector<std::string>;
using Sim = TBalanzaKretzSimulada;
using Reloj = std::chrono::steady_clock;

// A scale of the link's format that accepts every record but those holding
// `rechazado`, answered with code "02".
Sim::Regla AceptaMenos(const std::string& tipo, const std::string& rechazado = "\x01") {
  // The lambda copies both strings because the scale calls it long after this function has
  // returned. The default \x01 is a control character that the records of these tests do not hold,
  // so nothing is refused; an empty default would be found in every record and refuse them all.
  return [tipo, rechazado](const std::string& r, int) {
    return Sim::RespuestaEnlace(tipo, r.find(rechazado) != std::string::npos ? "02" : "01");
  };
}

class SincroKretz : public SincroBalanzasBase {
 protected:
  // The base runs first, then the Kretz waits are cut. With 150 ms per answer and three attempts,
  // a record that gets no answer costs about 450 ms, which is what the limits in the stop and
  // cancel tests are built on.
  void SetUp() override {
    SincroBalanzasBase::SetUp();
    TiemposKretz.RespuestaMs = 150;
    TiemposKretz.OcupadaMs = 20;
    TiemposKretz.LineaSerialMs = 20;
    TiemposKretz.ConexionMs = 1000;
    LocalPOS.CodeBarDecimales = 2;
  }
  void CuatroProductos() {
    AgregarProducto(productos, "42", "Manzana", 12.5);
    AgregarProducto(productos, "43", "Pera", 1);
    AgregarProducto(productos, "12A", "Mal codigo", 1);
    AgregarProducto(productos, "44", "Queso", 3);
  }
};

// The refused text is in capitals because the record carries the name that way, while the memo
// keeps it as typed. Product 12A gets no line and enters neither total, so 2 correct and 1 failed
// come from 4 rows; the bar still makes 4 steps.
TEST_F(SincroKretz, TCPInformaCadaProductoYElCierre) {
  CuatroProductos();
  Sim balanza(AceptaMenos("F", "PERA"), Sim::Generacion::Sincro, "F");
  PuertosBalanza.Kretz = balanza.Puerto();
  TTrabajoPrueba j(0, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  EXPECT_EQ(memo, (V{"Por sincronizar 4 registros.", "Tipo equipo nuevo: F",
                     "Puerto: " + std::to_string(balanza.Puerto()), "Host: 127.0.0.1", "Equipo: 20",
                     "42: Manzana --> OK", "43: Pera --> ERROR: Error balanza: 02", "44: Queso --> OK",
                     "Actualización completada. \r\nCorrectos: 2\r\nFallos: 1"}));
  EXPECT_EQ(j.pasos, 4);
  // Without the configuration: S1 to S4, the products and S9, all valid.
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  // The expected records come from the same builder the job uses, so this pins which records go,
  // their order and their arguments, not their bytes.
  V esperados;
  for (int n : {1, 2, 3, 4}) esperados.push_back(RegistroSincroKretz(n, "F", 20, 0, c));
  const V r = balanza.Registros();
  // The refused record goes three times.
  ASSERT_EQ(r.size(), 4u + 1 + 3 + 1 + 1);
  EXPECT_EQ(V(r.begin(), r.begin() + 4), esperados);
  EXPECT_EQ(r.back(), RegistroSincroKretz(9, "F", 20, 0, c));
  for (const auto& t : balanza.Tramas()) EXPECT_TRUE(t.ChecksumValido) << t.Registro;
  EXPECT_EQ(r[4], ArmarRegistroPLUKretz("F", 20, "42", "Manzana", true, 12.5, 0));
}

// With the configuration the job sends S1 to S8, the product and S9: 10 records. The options are
// set on the thread object before Correr starts it, so the worker sees them from its first step.
// The key, given as the text 3, reaches record S5 as a number.
TEST_F(SincroKretz, TCPConConfiguracionEnviaS5aS8) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  Sim balanza(AceptaMenos("F"), Sim::Generacion::Sincro, "F");
  PuertosBalanza.Kretz = balanza.Puerto();
  TTrabajoPrueba j(0, "1", "127.0.0.1", productos);
  j.t->EnviarConfiguracion = true;
  j.t->Clave = "3";
  j.Correr();
  const TConfigRegistrosKretz c = ConfigRegistrosKretz();
  const V r = balanza.Registros();
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[4], RegistroSincroKretz(5, "F", 20, 3, c));
  EXPECT_EQ(r[5].substr(0, 7), "F201070");
}

// The five heading lines are written before the connection is tried, so the error is the sixth and
// last line: no product line and no closing totals follow it. Model 4 also shows that the
// equipment letter follows the model, H here and F for model 0.
TEST_F(SincroKretz, TCPPuertoCerrado) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  PuertosBalanza.Kretz = PuertoLibre();
  TTrabajoPrueba j(4, "1", "127.0.0.1", productos);
  const V memo = j.Correr();
  ASSERT_EQ(memo.size(), 6u);
  EXPECT_EQ(memo[1], "Tipo equipo nuevo: H");
  EXPECT_EQ(memo[5].rfind("Error al conectar con balanza: Error TCP: ", 0), 0u) << memo[5];
}

// Over the serial line the memo has no equipment, port or host lines. Silence is reported as a
// checksum error, and an unanswered record does not end the job: S1 to S4, the product and S9 are
// each tried three times, 6 x 3 = 18.
TEST_F(SincroKretz, SerieBalanzaMuda) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  TSocatPty pty(CarpetaDePrueba());
  Sim balanza(pty.ExtremoA(), [](const std::string&, int) { return std::string(); }, Sim::Generacion::Sincro, "F");
  TTrabajoPrueba j(0, "0", pty.ExtremoB(), productos);
  const V memo = j.Correr();
  EXPECT_EQ(memo, (V{"Por sincronizar 1 registros.", "42: Manzana --> ERROR: Error checksum en respuesta",
                     "Actualización completada. \r\nCorrectos: 0\r\nFallos: 1"}));
  // Three attempts of each record, the scale number 01 over the line.
  const V r = balanza.Registros();
  ASSERT_EQ(r.size(), 18u);
  EXPECT_EQ(r[0], RegistroSincroKretz(1, "F", 1, 0, ConfigRegistrosKretz()));
}

// The memo stays empty, without even the line that announces the number of rows, so these jobs end
// before they touch the connection.
TEST_F(SincroKretz, RutasSinTrabajoTerminanEnseguida) {
  AgregarProducto(productos, "42", "Manzana", 12.5);
  // Report TV and the scale database have no serial route; code 2 none at all.
  for (const auto& [modelo, tipo] : std::vector<std::pair<int, const char*>>{{6, "0"}, {9, "0"}, {2, "1"}}) {
    SCOPED_TRACE(modelo);
    TTrabajoPrueba j(modelo, tipo, "/dev/null", productos);
    EXPECT_TRUE(j.Correr().empty());
  }
}

// Left alone, this job would send 4 + 30 + 1 records three times each, 105 frames at 150 ms, or
// about 16 seconds. Waiting for three frames makes sure it is under way before the stop, and the
// limits on time and frames then show that the rest was cut.
TEST_F(SincroKretz, LaDetencionCortaEntreRegistros) {
  for (int i = 1; i <= 30; ++i) AgregarProducto(productos, std::to_string(i), "P" + std::to_string(i), 1);
  Sim balanza([](const std::string&, int) { return std::string(); }, Sim::Generacion::Sincro, "F");
  PuertosBalanza.Kretz = balanza.Puerto();
  TTrabajoPrueba j(0, "1", "127.0.0.1", productos);
  j.t->Start();
  ASSERT_TRUE(Esperar([&] { return balanza.Tramas().size() >= 3; }));
  const auto antes = Reloj::now();
  j.t->TerminarYEsperar();
  // At most the record in progress: three attempts of 150 ms.
  EXPECT_LT(Reloj::now() - antes, std::chrono::seconds(2));
  EXPECT_LT(balanza.Tramas().size(), 12u);
}

// Every plain message box the screen opens, recorded and closed.
class Avisos {
 public:
  // A modal box runs its own event loop inside the click that opened it, so the test could not go
  // on to close it. This timer fires within that loop and does it. It needs the application
  // object, so create it after the fixture's SetUp and before the click.
  Avisos() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // A box may still be the active one at the next tick; the property marks it so that its text
      // is recorded once.
      if (!q || !q->isVisible() || q->property("visto").toBool()) return;
      q->setProperty("visto", true);
      Textos.push_back(q->text().toStdString());
      q->accept();
    });
    timer_.start(5);
  }
  V Textos;

 private:
  QTimer timer_;
};

class PantallaSincro : public SincroKretz {
 protected:
  // The application is created after the base is set up and destroyed before the base is torn
  // down. Removing the scales file keeps a list saved by an earlier test from showing up in this
  // one.
  void SetUp() override {
    SincroKretz::SetUp();
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    std::filesystem::create_directories(ObtenerDirectorioApp());
    std::filesystem::remove(ArchivoBalanzas());
  }
  void TearDown() override {
    app_.reset();
    SincroKretz::TearDown();
  }
  // Marks scales as ticked and writes them out, as the screen reads them.
  static void Tildar(std::initializer_list<size_t> indices) {
    for (size_t i : indices) ListaBalanzas[i]->checked = true;
    GuardarBalanzas();
  }
  // The key of a job is the position of its scale in the list, as text, and it ends the names of
  // the job's widgets: memo0, progressbar0, btnCancelar0. The fallback text tells a missing panel
  // from an empty memo.
  static std::string Memo(TfrmSincroBalanzas& f, const std::string& clave) {
    auto* m = f.findChild<QPlainTextEdit*>(QString::fromStdString("memo" + clave));
    return m ? m->toPlainText().toStdString() : "<sin memo>";
  }
  // Within this fixture it hides the Esperar of the test utilities. It runs the event loop while
  // it waits, so that events for the screen are handled on this thread; with a plain sleep the
  // widgets would stay as they were.
  static bool Esperar(const std::function<bool()>& listo) {
    const auto fin = Reloj::now() + std::chrono::seconds(30);
    while (!listo()) {
      if (Reloj::now() > fin) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }
  // The closing line also appears when products failed, so this means ended, not succeeded.
  static bool Termino(TfrmSincroBalanzas& f, const std::string& clave) {
    return Memo(f, clave).find("Actualización completada.") != std::string::npos;
  }
  // The unmarked row lies between marked ones, so a pass that ignored the mark would show 50
  // between 43 and 44 and announce 4 rows.
  void TresMarcados() {
    AgregarProducto(productos, "42", "Manzana", 12.5);
    AgregarProducto(productos, "43", "Pera", 1);
    AgregarProducto(productos, "50", "No marcado", 1, 0);
    AgregarProducto(productos, "44", "Queso", 3);
  }

 private:
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
};

TEST_F(PantallaSincro, DosBalanzasDosTrabajosYNoSeRepiten) {
  TresMarcados();
  // Three scales on three loopback addresses, one port: each accepts every record.
  PuertosBalanza.Kretz = PuertoLibre();
  const std::string acepta = Sim::RespuestaEnlace("F", "01");
  ServidorBalanzaPrueba uno("127.0.0.1", PuertosBalanza.Kretz, acepta);
  ServidorBalanzaPrueba dos("127.0.0.2", PuertosBalanza.Kretz, acepta);
  ServidorBalanzaPrueba tres("127.0.0.3", PuertosBalanza.Kretz, acepta);
  AgregarBalanza("Uno", "0", "1", "127.0.0.1");
  AgregarBalanza("Dos", "0", "1", "127.0.0.2");
  AgregarBalanza("Tres", "0", "1", "127.0.0.3");
  Tildar({0, 1});
  Avisos avisos;
  TfrmSincroBalanzas f;
  CopiarDatasetEnMemoria(f.Productos, productos, true);
  ASSERT_EQ(f.CheckListBox1->count(), 3);
  EXPECT_EQ(f.CheckListBox1->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(f.CheckListBox1->item(2)->checkState(), Qt::Unchecked);
  f.btnActualizar->click();
  ASSERT_NE(f.PanelTrabajo("0"), nullptr);
  ASSERT_NE(f.PanelTrabajo("1"), nullptr);
  EXPECT_EQ(f.PanelTrabajo("2"), nullptr);
  EXPECT_EQ(f.Trabajos.size(), 2u);
  EXPECT_EQ(f.Seleccionados, 3);
  ASSERT_TRUE(Esperar([&] { return Termino(f, "0") && Termino(f, "1"); }));
  for (const char* clave : {"0", "1"}) {
    SCOPED_TRACE(clave);
    const std::string m = Memo(f, clave);
    EXPECT_EQ(m.rfind("Por sincronizar 3 registros.\n", 0), 0u) << m;
    EXPECT_NE(m.find("\n42: Manzana --> OK\n43: Pera --> OK\n44: Queso --> OK\n"), std::string::npos) << m;
    EXPECT_NE(m.find("Fallos: 0"), std::string::npos) << m;
  }
  EXPECT_NE(Memo(f, "1").find("Host: 127.0.0.2"), std::string::npos);
  EXPECT_EQ(f.findChild<QProgressBar*>("progressbar0")->value(), 3);
  // A whole job, opening records included, uses one connection, so this count also tells how many
  // jobs reached the scale.
  EXPECT_EQ(uno.Conexiones(), 1);
  EXPECT_EQ(dos.Conexiones(), 1);
  EXPECT_TRUE(avisos.Textos.empty());
  // The screen's table is back to every row.
  EXPECT_FALSE(f.Productos.Filtered());

  // Again, with the third scale ticked too: only it gets a job.
  f.CheckListBox1->item(2)->setCheckState(Qt::Checked);
  f.btnActualizar->click();
  // A finished job keeps its panel, and with it its key. Both scales are therefore refused with a
  // notice, and the pass still goes on to the third.
  EXPECT_EQ(avisos.Textos, (V{"Ya esta en uso la impresora numero 0", "Ya esta en uso la impresora numero 1"}));
  ASSERT_NE(f.PanelTrabajo("2"), nullptr);
  ASSERT_TRUE(Esperar([&] { return Termino(f, "2"); }));
  EXPECT_EQ(uno.Conexiones(), 1);
  EXPECT_EQ(tres.Conexiones(), 1);

  // "Cancelar" on a finished job removes only its panel; the key is free again.
  f.findChild<QPushButton*>("btnCancelar0")->click();
  EXPECT_EQ(f.PanelTrabajo("0"), nullptr);
  EXPECT_NE(f.PanelTrabajo("1"), nullptr);
  EXPECT_EQ(f.Trabajos.count("0"), 0u);
}

// An unsupported model ends the pass where it stands: the job of scale 0 has already started and
// stays, and scale 2 is not reached although it is ticked and valid. A connection of blanks counts
// as none and gives the same notice as having no scale ticked. In each case the filter on the
// products must be gone afterwards.
TEST_F(PantallaSincro, ElPaseSeCortaYAvisa) {
  TresMarcados();
  Sim a(AceptaMenos("F"), Sim::Generacion::Sincro, "F");
  PuertosBalanza.Kretz = a.Puerto();
  const struct {
    const char* caso;
    std::vector<std::array<const char*, 3>> balanzas;  // modelo, conexion, tildada
    bool ninguno;                                      // no row marked
    V avisos;
    V paneles;
  } casos[] = {
      {"modelo 2 entre dos",
       {{"0", "127.0.0.1", "T"}, {"2", "127.0.0.1", "T"}, {"0", "127.0.0.1", "T"}},
       false,
       {"Modelo NO soportado. Utilice las exportaciones de archivo TXT o CSV para importarlos desde direvi."},
       {"0"}},
      {"sin conexion", {{"0", " \t", "T"}}, false, {"Seleccione una método de conexión con la balanza."}, {}},
      {"ninguna tildada", {{"0", "127.0.0.1", "F"}}, false, {"Seleccione una método de conexión con la balanza."}, {}},
      {"nada marcado", {{"0", "127.0.0.1", "T"}}, true, {"No hay registros seleccionados"}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    ListaBalanzas.clear();
    for (const auto& b : c.balanzas) {
      AgregarBalanza(std::string("B") + b[0], b[0], "1", b[1]);
      ListaBalanzas.back()->checked = std::string(b[2]) == "T";
    }
    GuardarBalanzas();
    Avisos avisos;
    TfrmSincroBalanzas f;
    CopiarDatasetEnMemoria(f.Productos, productos, true);
    if (c.ninguno)
      for (f.Productos.First(); !f.Productos.Eof(); f.Productos.Next()) {
        f.Productos.Edit();
        // Clears the marks in the screen's own copy; the fixture's table keeps them.
        f.Productos.FieldByName("Seleccionado").SetAsInteger(0);
        f.Productos.Post();
      }
    f.btnActualizar->click();
    EXPECT_EQ(avisos.Textos, c.avisos);
    V paneles;
    for (size_t i = 0; i < c.balanzas.size(); ++i)
      if (f.PanelTrabajo(std::to_string(i))) paneles.push_back(std::to_string(i));
    EXPECT_EQ(paneles, c.paneles);
    EXPECT_FALSE(f.Productos.Filtered());
  }
}

// The file is read while the screen is still open, so the tick must be saved when it changes, not
// on closing. The list is then emptied and loaded again to show that the file alone restores it,
// with the other scale still unticked.
TEST_F(PantallaSincro, UnTildeLlegaAlArchivoEnseguida) {
  AgregarBalanza("Uno", "0", "1", "127.0.0.1");
  AgregarBalanza("Dos", "8", "0", "/dev/ttyUSB0");
  GuardarBalanzas();
  {
    TfrmSincroBalanzas f;
    f.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    EXPECT_NE(LeerArchivo(ArchivoBalanzas()).find(R"("nombre":"Dos","modelo":"8","tipo":"0","conexion":"/dev/ttyUSB0","checked":true)"),
              std::string::npos)
        << LeerArchivo(ArchivoBalanzas());
  }
  ListaBalanzas.clear();
  CargarBalanzas();
  ASSERT_EQ(ListaBalanzas.size(), 2u);
  EXPECT_FALSE(ListaBalanzas[0]->checked);
  EXPECT_TRUE(ListaBalanzas[1]->checked);
}

// Each job would take about 16 seconds against a silent scale, so ending both within 4 seconds
// shows that they were cut short. Cancelling must free the panel and the key of the first job at
// once, and leave the second for the closing to stop.
TEST_F(PantallaSincro, CancelarYCerrarAMitadDeTrabajo) {
  for (int i = 1; i <= 30; ++i) AgregarProducto(productos, std::to_string(i), "P" + std::to_string(i), 1);
  Sim muda([](const std::string&, int) { return std::string(); }, Sim::Generacion::Sincro, "F");
  PuertosBalanza.Kretz = muda.Puerto();
  AgregarBalanza("Uno", "0", "1", "127.0.0.1");
  AgregarBalanza("Dos", "0", "1", "127.0.0.1");
  Tildar({0, 1});
  {
    TfrmSincroBalanzas f;
    CopiarDatasetEnMemoria(f.Productos, productos, true);
    f.btnActualizar->click();
    ASSERT_TRUE(Esperar([&] { return muda.Tramas().size() >= 4; }));
    const auto antes = Reloj::now();
    f.findChild<QPushButton*>("btnCancelar0")->click();
    EXPECT_EQ(f.PanelTrabajo("0"), nullptr);
    EXPECT_EQ(f.Trabajos.count("0"), 0u);
    // Closing with the second job still running waits for it.
    f.actCancelarExecute();
    EXPECT_TRUE(f.Trabajos.empty());
    EXPECT_LT(Reloj::now() - antes, std::chrono::seconds(4));
  }
  // Nothing is left to write into the freed screen. The stand-in serves one
  // connection after another: what the second job sent before it ended may
  // still wait unread, so it is read to its end first.
  ASSERT_TRUE(Esperar([&] { return muda.Ocioso(); }));
  const size_t tramas = muda.Tramas().size();
  // Runs whatever was still queued for this thread; an event that used the destroyed screen would
  // show itself here.
  QCoreApplication::processEvents();
  // Longer than two answer waits of 150 ms, so a job that was still alive would have sent at least
  // one more frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(muda.Tramas().size(), tramas);
}

}  // namespace
