// The scale set-up assistant offscreen: its catalogue and page flow, the
// serial tests against scales played on pseudo-terminals, the network tests
// against loopback scales, and the LAN search over 127.0.0.x with loopback
// listeners (one that hangs up before the test write, one entered as a
// network printer), including the assistant closed mid-search.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/uTiemposSerie.h"
#include "core/uValidaciones.h"
#include "devices/DispositivosPrueba.h"
#include "devices/ServidorBalanzaPrueba.h"
#include "devices/screens/uWizBalanzas.h"
#include "devices/uAsistenteBalanzas.h"
#include "devices/uBuscarBalanzasRed.h"
#include "platform/TThread.h"
#include "support/AplicacionPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

// Each test builds the real form, clicks its buttons with QTest and reads the outcome from labels,
// lists and the current page. The fixture shortens the global timings first, then gives the form a
// free port, a fake local address and a message hook that fills mensajes_. Helpers take a case
// from the model tile to the page under test. Serial and network tests finish within the click, so
// their labels are read at once, while the search runs in the background and needs events pumped
// until it ends. PuertosAsistente is global and is put back after each test.
std::string T(const QLabel* l) { return l->text().toStdString(); }

class AsistenteBalanzas : public AjustesDispositivos {
 protected:
  void SetUp() override {
    AjustesDispositivos::SetUp();
    // Copied before the changes below, so TearDown can put the values back. Without it the short
    // timeouts, and the ports set by PruebasPorRed, would reach later tests in the same process.
    puertos_ = PuertosAsistente;
    PuertosAsistente.LecturaSerialMs = 300;
    PuertosAsistente.EsperaSerialMs = 100;
    PuertosAsistente.EsperaTCPMs = 200;
    PuertosAsistente.ConexionMs = 1000;
    TiemposSerie.SondaLecturaMs = 60;
    // Built after the timings are in place. The hooks and search parameters set below belong to
    // this one form, so each test has to set them again on its own.
    f_ = std::make_unique<TfrmWizBalanzas>();
    f_->Mensaje = [this](const std::string& t) { mensajes_.push_back(t); };
    f_->ParametrosBusqueda.IPLocal = [] { return "127.0.0.9"; };
    f_->ParametrosBusqueda.Puerto = puerto_;
    f_->ParametrosBusqueda.ConexionMs = 300;
    f_->ParametrosBusqueda.PausaMs = 100;
    f_->ParametrosBusqueda.RondaMs = 5;
    // An address given here is left out of the results even if it answers. BusquedaEnLaRedLocal
    // puts a listener on it to prove that.
    f_->ParametrosBusqueda.Impresoras = [] { return std::vector<std::string>{"127.0.0.77"}; };
    f_->PuertoOnline = puerto_;
    f_->show();
  }
  void TearDown() override {
    // The form goes first, while the application still exists. The thread wait comes before the
    // settings are restored, so a thread that is still finishing does not see them change.
    f_.reset();
    TThread::EsperarLiberados();
    PuertosAsistente = puertos_;
    AjustesDispositivos::TearDown();
  }
  // The position in the catalogue is also the number in the tile's object name. An unknown model
  // is recorded as a failure and yields 0, so the test goes on with the first tile instead of
  // indexing out of range.
  int Indice(const std::string& modelo) const {
    for (size_t i = 0; i < f_->Catalogo.size(); ++i)
      if (f_->Catalogo[i].Modelo == modelo) return int(i);
    ADD_FAILURE() << modelo;
    return 0;
  }
  // The model's tile clicked, as the user does.
  void ElegirModelo(const std::string& modelo) {
    // Index 5, for example, looks up the child named "tarjeta5". The ASSERT below leaves only this
    // helper, not the calling test.
    auto* tarjeta = f_->sbBalanzas->findChild<QWidget*>(QString("tarjeta%1").arg(Indice(modelo)));
    ASSERT_NE(tarjeta, nullptr);
    QTest::mouseClick(tarjeta, Qt::LeftButton);
  }
  // Model, purpose and the serial page with `puerto` selected.
  void HastaCOM(const std::string& modelo, bool pesaje, const std::string& puerto) {
    ElegirModelo(modelo);
    QTest::mouseClick(pesaje ? f_->btnLineaDeCajas : f_->btnEnviarPLUs, Qt::LeftButton);
    // Set before the click that lists the ports. The dummy entry comes first, so the wanted port
    // is row 1 and a form that took the first row would fail. The lambda holds its own copy of the
    // name because it outlives this call.
    f_->ListarPuertosSerie = [puerto] { return std::vector<std::string>{"/dev/ninguno", puerto}; };
    QTest::mouseClick(f_->btnBuscarCOM, Qt::LeftButton);
    QTest::mouseClick(f_->imgCOM, Qt::LeftButton);
    ASSERT_EQ(f_->PageControl1->currentWidget(), f_->tsCOM);
    // Exactly two rows also on repeated calls: the list is refilled, not added to.
    ASSERT_EQ(f_->ListView1->topLevelItemCount(), 2);
    f_->ListView1->setCurrentItem(f_->ListView1->topLevelItem(1));
  }
  std::vector<std::string> Filas() const {
    std::vector<std::string> r;
    for (int i = 0; i < f_->lbNuevos->topLevelItemCount(); ++i)
      r.push_back(f_->lbNuevos->topLevelItem(i)->text(0).toStdString() + " " +
                  f_->lbNuevos->topLevelItem(i)->text(1).toStdString());
    return r;
  }
  // Pumps the event loop while waiting, since the results reach the widgets through it. Both
  // conditions count: a search that has ended but left its button disabled would swallow the next
  // click. False means the wait ran out.
  bool EsperarBusqueda() {
    return Esperar([&] {
      QApplication::processEvents();
      return !f_->Buscando() && f_->btnBuscarTCP->isEnabled();
    });
  }

  // Declared before f_ because members are destroyed in reverse order and no widget may outlive
  // the QApplication.
  AplicacionPrueba<QApplication> app_;
  TPuertosAsistente puertos_;
  // One port for the whole test: the form searches on it and the simulated scales listen on it.
  int puerto_ = PuertoLibre();
  std::unique_ptr<TfrmWizBalanzas> f_;
  std::vector<std::string> mensajes_;
};

TEST_F(AsistenteBalanzas, CatalogoYPaginas) {
  ASSERT_EQ(f_->Catalogo.size(), 8u);
  EXPECT_EQ(f_->Catalogo[0].Imagen(), "KRETZAURAECO");
  EXPECT_EQ(f_->Catalogo[5].ImagenManual(), "SYSTELCROMAOCLIPSEMANUAL");
  EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsPaso1);
  EXPECT_FALSE(f_->btnPopup->isEnabled());

  // The manual before any tile: the first entry's.
  QTest::mouseClick(f_->btnPopup1, Qt::LeftButton);
  EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsManual);
  EXPECT_EQ(f_->imgManual->property("recurso").toString().toStdString(), "KRETZAURAECOMANUAL");
  // The property checked above is only a name. A non-null pixmap shows that the picture was really
  // found and loaded.
  EXPECT_FALSE(f_->imgManual->pixmap().isNull());
  QTest::mouseClick(f_->btnPopup1, Qt::LeftButton);
  EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsPaso1);

  // The last two flags are read only when plus is set. The fourth row, for example, has no
  // weighing, so its checkout button must be disabled, and it offers both connections for PLUs.
  const struct {
    const char* modelo;
    bool pesaje, plus;      // the purposes offered
    bool plusCOM, plusLAN;  // the connections offered for PLUs
  } casos[] = {
      {"Elite", true, false, true, false},         {"Report TV", false, true, false, true},
      {"Croma o Clipse", true, true, true, false}, {"Cuora Max", false, true, true, true},
      {"Aura Eco", true, true, true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modelo);
    // Set directly because the previous case ends on tsPaso2, not on the page with the tiles.
    f_->PageControl1->setCurrentWidget(f_->tsPaso1);
    ElegirModelo(c.modelo);
    EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsPaso2);
    EXPECT_EQ(f_->btnLineaDeCajas->isEnabled(), c.pesaje);
    EXPECT_EQ(f_->btnEnviarPLUs->isEnabled(), c.plus);
    if (c.plus) {
      QTest::mouseClick(f_->btnEnviarPLUs, Qt::LeftButton);
      EXPECT_TRUE(f_->ModoPLUs);
      EXPECT_EQ(f_->imgCOM->isEnabled(), c.plusCOM);
      EXPECT_EQ(f_->imgLAN->isEnabled(), c.plusLAN);
      // Back to tsPaso2, where the other purpose can still be clicked in this same case.
      QTest::mouseClick(f_->btnPopup, Qt::LeftButton);
    }
    if (c.pesaje) {
      // The checkout line always reads over the serial port.
      QTest::mouseClick(f_->btnLineaDeCajas, Qt::LeftButton);
      EXPECT_TRUE(f_->ModoPesaje);
      // In the rows offering both purposes ModoPLUs was set a moment ago, so this shows that the
      // second choice clears the first.
      EXPECT_FALSE(f_->ModoPLUs);
      EXPECT_TRUE(f_->imgCOM->isEnabled());
      EXPECT_FALSE(f_->imgLAN->isEnabled());
      // A disabled picture does not react.
      QTest::mouseClick(f_->imgLAN, Qt::LeftButton);
      EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsPaso3);
      QTest::mouseClick(f_->btnPopup, Qt::LeftButton);
    }
  }

  // Back walks the pages back; the manual returns to where it came from.
  f_->PageControl1->setCurrentWidget(f_->tsPaso1);
  ElegirModelo("Cuora Max");
  EXPECT_EQ(T(f_->lblTitulo), "Systel Cuora Max");
  QTest::mouseClick(f_->btnEnviarPLUs, Qt::LeftButton);
  QTest::mouseClick(f_->imgLAN, Qt::LeftButton);
  EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsLAN);
  QTest::mouseClick(f_->btnPopup1, Qt::LeftButton);
  EXPECT_EQ(f_->imgManual->property("recurso").toString().toStdString(), "SYSTELCUORAMAXMANUAL");
  QTest::mouseClick(f_->btnPopup, Qt::LeftButton);
  EXPECT_EQ(f_->PageControl1->currentWidget(), f_->tsLAN);
  // Starting from tsLAN, three clicks reach tsPaso1. It is listed twice because the fourth click
  // meets a disabled button and must change nothing.
  for (QWidget* esperada : {f_->tsPaso3, f_->tsPaso2, f_->tsPaso1, f_->tsPaso1}) {
    QTest::mouseClick(f_->btnPopup, Qt::LeftButton);
    EXPECT_EQ(f_->PageControl1->currentWidget(), esperada);
  }
  EXPECT_FALSE(f_->btnPopup->isEnabled());
}

TEST_F(AsistenteBalanzas, PruebasPorPuertoSerie) {
  // The full record has 11 bytes. The second case below sends the same record cut to 10 and must
  // be rejected, so the length is checked before the table relies on it.
  const std::string aura = RegistroPruebaKretz('H');
  ASSERT_EQ(aura.size(), 11u);
  ASSERT_NE(aura.find("H010001"), std::string::npos);
  const struct {
    const char* caso;
    const char* modelo;
    bool pesaje;
    // An empty request stands for a scale that sends without being asked. In the reply with \x06
    // the literal is split because a hex escape takes every hex digit that follows, and "\x0600"
    // would be a single escape.
    std::vector<std::pair<std::string, std::string>> balanza;  // request -> reply
    // The exact text for the label. A reply of "1.250\r" is shown as 1.2500, with four decimals,
    // while "0.000\x03" proves that something is connected but does not count as a weight.
    std::string resultado;
  } casos[] = {
      {"Aura Eco que contesta el registro", "Aura Eco", false, {{"\x04", aura}}, kPruebaCorrecta},
      {"Aura Eco que contesta 10 bytes",
       "Aura Eco",
       false,
       {{"\x04", aura.substr(0, 10)}},
       "La comunicacion con la balanza no funciono. Prueba a velocidad 9600"},
      {"Croma que contesta 00",
       "Croma o Clipse",
       false,
       {{"\x03",
         "\x06"
         "00"}},
       kPruebaCorrecta},
      {"Croma que contesta otra cosa",
       "Croma o Clipse",
       false,
       {{"\x03", "99"}},
       "La comunicacion con la balanza no funciono. Prueba a velocidad 115200 Numero de equipo: 20"},
      {"pesaje continuo",
       "Aura Eco",
       true,
       {{"", "1.250\r"}},
       "Balanza conectada, se recibio el pesaje: 1.2500 - Envio de pesaje continuo"},
      {"pesaje en cero a pedido",
       "Aura Eco",
       true,
       {{"P\r", "0.000\x03"}},
       "Hay un equipo conectado, pero NO se recibio pesaje"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // A new pair of linked terminals for each case: the simulated scale holds one end and the form
    // opens the other. The scale is declared second, so it goes away before its terminal does.
    TSocatPty pty(CarpetaDePrueba());
    TDispositivoSimulado balanza(pty.ExtremoA(), c.balanza);
    f_->PageControl1->setCurrentWidget(f_->tsPaso1);
    HastaCOM(c.modelo, c.pesaje, pty.ExtremoB());
    QTest::mouseClick(f_->btnProbarCOM, Qt::LeftButton);
    EXPECT_TRUE(f_->lblProbandoCOM->isVisible());
    // Read without waiting: the probe has ended by the time the click returns.
    EXPECT_EQ(T(f_->lblProbandoCOM), c.resultado);
    EXPECT_TRUE(f_->btnProbarCOM->isEnabled());
  }
  // A port that cannot be opened: the weight probe reports no connection.
  f_->PageControl1->setCurrentWidget(f_->tsPaso1);
  HastaCOM("Aura Eco", true, CarpetaDePrueba() + "/no-existe");
  QTest::mouseClick(f_->btnProbarCOM, Qt::LeftButton);
  EXPECT_EQ(T(f_->lblProbandoCOM), "Error de conexion, no se recibieron valores");
  // Outcomes of a probe, failures included, go to the label and not to a message.
  EXPECT_TRUE(mensajes_.empty());
  // No row selected: the notice, and nothing else.
  f_->ListView1->clearSelection();
  // Qt keeps the current item apart from the selection, so clearing the selection alone would
  // leave a current row behind.
  f_->ListView1->setCurrentItem(nullptr);
  QTest::mouseClick(f_->btnProbarCOM, Qt::LeftButton);
  EXPECT_EQ(mensajes_, std::vector<std::string>{kSeleccioneBalanza});
  // Still the text of the previous probe, so no new one was started.
  EXPECT_EQ(T(f_->lblProbandoCOM), "Error de conexion, no se recibieron valores");
}

TEST_F(AsistenteBalanzas, PruebasPorRed) {
  // Both ports are replaced before the table below is built, because it copies their values.
  PuertosAsistente.PuertoKretz = PuertoLibre();
  PuertosAsistente.PuertoSystel = PuertoLibre();
  const struct {
    const char* caso;
    const char* modelo;
    int puerto;
    const char* respuesta;  // null: nobody listens
    std::string resultado;
  } casos[] = {
      {"Systel que contesta ACK", "Cuora Neo", PuertosAsistente.PuertoSystel, "ACK", kPruebaCorrecta},
      {"Systel que contesta otra cosa", "Cuora Neo", PuertosAsistente.PuertoSystel, "NAK",
       "Algo fallo. Hay conexion con la balanza, pero la respuesta no es la esperada (NAK)"},
      {"Kretz que devuelve el registro", "Report TV", PuertosAsistente.PuertoKretz, nullptr, ""},
      {"nadie escucha", "Cuora Neo", PuertosAsistente.PuertoSystel, nullptr,
       "Algo fallo. Verifique la conexion o dirección IP (127.0.0.1)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Lives for one case only. The last case reuses a port that earlier ones listened on and needs
    // it to be unattended.
    std::unique_ptr<ServidorBalanzaPrueba> servidor;
    std::string esperado = c.resultado;
    // Three situations: a reply in the row starts a server that sends it; no reply and no result
    // starts one that sends the record built here, and success is expected; no reply but a result
    // text starts nothing, so the connection fails.
    if (c.respuesta != nullptr) {
      servidor = std::make_unique<ServidorBalanzaPrueba>("127.0.0.1", c.puerto, c.respuesta);
    } else if (esperado.empty()) {
      servidor = std::make_unique<ServidorBalanzaPrueba>("127.0.0.1", c.puerto, RegistroPruebaKretz('D'));
      esperado = kPruebaCorrecta;
    }
    f_->PageControl1->setCurrentWidget(f_->tsPaso1);
    ElegirModelo(c.modelo);
    QTest::mouseClick(f_->btnEnviarPLUs, Qt::LeftButton);
    QTest::mouseClick(f_->imgLAN, Qt::LeftButton);
    ASSERT_EQ(f_->PageControl1->currentWidget(), f_->tsLAN);
    f_->lbNuevos->clear();
    // Entered by hand, so no search is needed. The list owns the row, and the clear() of the next
    // case deletes it.
    auto* fila = new QTreeWidgetItem(f_->lbNuevos, {"127.0.0.1", "Online"});
    f_->lbNuevos->setCurrentItem(fila);
    QTest::mouseClick(f_->btnProbarLAN, Qt::LeftButton);
    EXPECT_EQ(T(f_->lblProbandoLAN), esperado);
    EXPECT_TRUE(f_->btnProbarLAN->isEnabled());
  }
  f_->lbNuevos->clear();
  QTest::mouseClick(f_->btnProbarLAN, Qt::LeftButton);
  // A single message in total, so the cases above produced none.
  EXPECT_EQ(mensajes_, std::vector<std::string>{kSeleccioneBalanza});
}

TEST_F(AsistenteBalanzas, BusquedaEnLaRedLocal) {
  ServidorBalanzaPrueba balanza50("127.0.0.50", puerto_, "");
  ServidorBalanzaPrueba balanza77("127.0.0.77", puerto_, "");     // a configured network printer
  ServidorBalanzaPrueba cuelga("127.0.0.60", puerto_, "", true);  // hangs up before the test write
  ServidorBalanzaPrueba balanza201("127.0.0.201", puerto_, "");
  // A leftover row, which must be gone as soon as the search starts.
  f_->lbNuevos->addTopLevelItem(new QTreeWidgetItem({"de antes", "Online"}));
  QTest::mouseClick(f_->btnBuscarTCP, Qt::LeftButton);
  EXPECT_FALSE(f_->btnBuscarTCP->isEnabled());
  EXPECT_EQ(f_->lbNuevos->topLevelItemCount(), 0);
  ASSERT_TRUE(EsperarBusqueda());
  EXPECT_EQ(Filas(), (std::vector<std::string>{"127.0.0.50 Online", "127.0.0.201 Online"}));
  EXPECT_EQ(T(f_->lblNuevos1), "Dispositivos descubiertos: (127.0.0.X)");
  EXPECT_EQ(T(f_->lblNuevos), "254/254");
  EXPECT_FALSE(f_->BCMaterialProgressBarMarquee1->isVisible());
  // Shows that the search did reach this listener. Otherwise its absence from the list would prove
  // nothing.
  EXPECT_GE(cuelga.Conexiones(), 1);

  // A second search starts from an empty list.
  QTest::mouseClick(f_->btnBuscarTCP, Qt::LeftButton);
  EXPECT_TRUE(Filas().empty());
  ASSERT_TRUE(EsperarBusqueda());
  // Two again, not four: the second pass does not add to the first.
  EXPECT_EQ(Filas().size(), 2u);
}

TEST_F(AsistenteBalanzas, SinDireccionUtilNoSeListaNada) {
  // Would answer if 127.0.0.x were swept, so an empty list means that no prefix was taken from the
  // addresses below.
  ServidorBalanzaPrueba balanza("127.0.0.1", puerto_, "");
  // The loopback address, the same with a trailing comma, and one with only three numbers. The
  // counter still runs to 254/254, but the heading names no network.
  for (const char* ip : {"127.0.0.1", "127.0.0.1,", "10.0.0"}) {
    SCOPED_TRACE(ip);
    f_->ParametrosBusqueda.IPLocal = [ip] { return std::string(ip); };
    QTest::mouseClick(f_->btnBuscarTCP, Qt::LeftButton);
    ASSERT_TRUE(EsperarBusqueda());
    EXPECT_TRUE(Filas().empty());
    EXPECT_EQ(T(f_->lblNuevos), "254/254");
    EXPECT_EQ(T(f_->lblNuevos1), "Dispositivos Descubiertos:");
  }
}

TEST_F(AsistenteBalanzas, CerrarDuranteLaBusquedaLaDetiene) {
  ServidorBalanzaPrueba balanza("127.0.0.50", puerto_, "");
  f_->ParametrosBusqueda.PausaMs = 8000;  // the probe that connects waits long
  f_->ParametrosBusqueda.IPLocal = [] { return "127.0.0.9"; };
  QTest::mouseClick(f_->btnBuscarTCP, Qt::LeftButton);
  // The counter reaches its end while the probe that connected is still in its 8000 ms pause.
  // Closing at this point therefore falls inside a running search, as the ASSERT below confirms.
  ASSERT_TRUE(Esperar([&] {
    QApplication::processEvents();
    return T(f_->lblNuevos) == "254/254";
  }));
  ASSERT_TRUE(f_->Buscando());
  const auto inicio = std::chrono::steady_clock::now();
  f_->done(1);
  // Already false when done() returns, so closing does not leave the search to end later.
  EXPECT_FALSE(f_->Buscando());
  // The probe waiting out its pause was cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1500));
  EXPECT_TRUE(Filas().empty());
  f_.reset();
  // Runs the event loop once the form is gone, so that a late event aimed at it would show up
  // here.
  QTest::qWait(50);
}

}  // namespace
