// "Acerca de Kestrova" and "Datos Empresa": the shortcut list, the web apps'
// states and addresses, the machine report over fixture files of a system
// root with its refresh, the hidden tools page behind the permission, the
// deletion of all orders behind "CONFIRMO", the day's debug log, and the
// company data kept locally only where it differs from the cloud's.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/BaseLocalPrueba.h"
#include "dialogs/GuionDialogos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uAbout.h"
#include "dialogs/screens/uDatosEmpresa.h"
#include "dialogs/uEnlacesSistema.h"
#include "dialogs/uPanelSistema.h"
#include "entities/company/uDatosPOSEmpresa.h"
#include "platform/InfoSistema.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteBarras.h"

namespace {

// Stands in for the system launcher and keeps each address or program in the order requested, so a
// test can compare the whole sequence and nothing is really opened.
class LanzadorEspia : public TLanzador {
 public:
  void AbrirDireccion(const std::string& url) override { Direcciones.push_back(url); }
  void EjecutarApp(const std::string& ruta) override { Programas.push_back(ruta); }
  std::vector<std::string> Direcciones, Programas;
};

// Replaces the whole file, so a second call with the same path simulates a new reading. The
// temporary stream is closed at the end of the statement, which puts the text on disk before the
// form reads it.
void Escribir(const std::string& archivo, const std::string& texto) {
  std::filesystem::create_directories(std::filesystem::path(archivo).parent_path());
  std::ofstream(archivo, std::ios::binary | std::ios::trunc) << texto;
}

// The form works on global state: LocalPOS, the system root, the launcher and the links in
// EnlacesSistema. SetUp keeps the earlier values and points everything at fixtures, and TearDown
// undoes it so that no test sees another's settings.
class PanelSistema : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // Copied before any field is changed, since TearDown puts this whole record back.
    pos_ = LocalPOS;
    raizPrevia_ = RaizSistema();
    // The final slash matters, because the file paths below are appended to this string directly.
    raiz_ = CarpetaDePrueba() + "/raiz/";
    Escribir(raiz_ + "proc/meminfo", "MemTotal: 8000000 kB\nMemAvailable: 2000000 kB\n");
    // 100 of 800 ticks busy: 12.50 % since the machine started.
    Escribir(raiz_ + "proc/stat", "cpu  50 0 50 700 0 0 0 0 0 0\n");
    Escribir(raiz_ + "sys/class/thermal/thermal_zone0/type", "x86_pkg_temp\n");
    // A reading of zero, together with the stored TemperaturaCPU of 0.0, is what makes the report
    // show "--" instead of a temperature.
    Escribir(raiz_ + "sys/class/thermal/thermal_zone0/temp", "0\n");
    EstablecerRaizSistema(raiz_);
    VaciarMuestras();
    LocalPOS.TemperaturaCPU = 0.0;
    LocalPOS.InicioPrograma = Now();
    EstablecerLanzadorSistema(&espia_);
  }
  void TearDown() override {
    // The launcher in use points to the member espia_, so it has to be released before the fixture
    // is destroyed.
    EstablecerLanzadorSistema(nullptr);
    // Some links capture local variables of the test body by reference. Those variables are
    // already gone when TearDown runs, so the links must not outlive it.
    EnlacesSistema = {};
    EstablecerRaizSistema(raizPrevia_);
    VaciarMuestras();
    LocalPOS = pos_;
    BaseLocalPrueba::TearDown();
  }

  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  LanzadorEspia espia_;
  TrecPOS pos_;
  std::string raiz_, raizPrevia_;
};

// Returns the rows from top to bottom, so comparing the result checks the order as well as the
// texts.
std::vector<std::string> LineasLista(const QListWidget& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.count(); ++i) v.push_back(l.item(i)->text().toStdString());
  return v;
}

TEST_F(PanelSistema, LosAtajosDeLaVentanaOrdenadosEntreLosTitulos) {
  // Entries with an empty key, "Unknown" or "Desconocido" are left out of the list. The flag false
  // turns F7 into "Reservada para [Mesas]", and F2 comes before F5 although it is supplied last.
  // The link is set before the form is built because the list is checked straight after
  // construction.
  EnlacesSistema.AccionesVentana = [] {
    return std::vector<TAccionVentana>{
        {"F5", "Buscar cliente", true}, {"", "Sin atajo", true},         {"F7", "Mesas", false},
        {"Unknown", "Raro", true},      {"Desconocido", "Otro", true}, {"F2", "Consultar Precios", true},
    };
  };
  TfrmAbout f;
  EXPECT_EQ(LineasLista(*f.lbAccesoRapido),
            (std::vector<std::string>{"************PRINCIPAL************", "F2: Consultar Precios", "F5: Buscar cliente",
                                      "F7: Reservada para [Mesas]", "************GENERAL************",
                                      "ESC: Cancelar / Cerrar ventana", "F10: Guardar cambios"}));
}

TEST_F(PanelSistema, EstadoYColorDeCadaAplicacionWeb) {
  LocalPOS.bUsarPantallaAlCliente = true;
  LocalPOS.bUsarVerificadorDePrecios = false;
  LocalPOS.UsarKVS = true;
  LocalPOS.bUsarVentaYPreventaRemota = false;
  bool activo = false;
  // Captured by reference, so changing activo in the loop below starts or stops the server as the
  // form sees it.
  EnlacesSistema.ServidorHTTPActivo = [&] { return activo; };
  TfrmAbout f;
  f.TimerTimer();
  struct Caso {
    const char* panel;
    const char* detenido;
    const char* colorDetenido;
    const char* activo;
    const char* colorActivo;
  };
  // An application switched off in the settings says "Inactivo" whether or not the server runs.
  // One that is switched on depends on the server: "Error al iniciar" while it is stopped,
  // "Activo" once it runs. pnlOSS follows the server too, though this test sets no option for it.
  const Caso casos[] = {
      {"pnlCD", "Estado: Error al iniciar", "ff8080", "Estado: Activo", "39df1c"},
      {"pnlVP", "Estado: Inactivo", "e4523a", "Estado: Inactivo", "e4523a"},
      {"pnlKVS", "Estado: Error al iniciar", "ff8080", "Estado: Activo", "39df1c"},
      {"pnlVentaYPreventa", "Estado: Inactivo", "e4523a", "Estado: Inactivo", "e4523a"},
      {"pnlOSS", "Estado: Error al iniciar", "ff8080", "Estado: Activo", "39df1c"},
  };
  // The same form goes through both states, so the second pass also proves that a tick replaces
  // the earlier text and colour.
  for (bool corriendo : {false, true}) {
    activo = corriendo;
    f.TimerTimer();
    for (const Caso& c : casos) {
      const auto& fila = f.WebApps.at(c.panel);
      EXPECT_EQ(fila.Estado->text().toStdString(), corriendo ? c.activo : c.detenido) << c.panel;
      const std::string color = std::string("color: #") + (corriendo ? c.colorActivo : c.colorDetenido);
      // The casts give the list a single element type, as the address labels are of a class
      // derived from QLabel.
      for (QLabel* l : {fila.Estado, static_cast<QLabel*>(fila.Url), static_cast<QLabel*>(fila.Url1)})
        EXPECT_NE(l->styleSheet().toStdString().find(color), std::string::npos) << c.panel;
    }
  }
  // Addresses by host name and by IPv4; a click opens the hint.
  const std::string ip = ObtenerIPLocal();
  // Url carries the host name and Url1 the IPv4 address; both end in the application's own path.
  const auto& vp = f.WebApps.at("pnlVP");
  EXPECT_EQ(vp.Url1->text().toStdString(), "URL: http://" + ip + ":8000/vp/");
  EXPECT_EQ(vp.Url->text().toStdString(), "URL: http://" + LeerNombreEquipo() + ":8000/vp/");
  EXPECT_EQ(f.WebApps.at("pnlCD").Url1->text().toStdString(), "URL: http://" + ip + ":8000");
  // The four clicks are checked as one sequence. The icon of pnlCD opens the address by IP while
  // that of pnlOSS uses the host name, and the IPv4 label opens the server's root.
  QTest::mouseClick(vp.Url1, Qt::LeftButton);
  QTest::mouseClick(f.WebApps.at("pnlCD").Icono, Qt::LeftButton);
  QTest::mouseClick(f.WebApps.at("pnlOSS").Icono, Qt::LeftButton);
  QTest::mouseClick(f.lblDireccionIPV4, Qt::LeftButton);
  EXPECT_EQ(espia_.Direcciones,
            (std::vector<std::string>{"http://" + ip + ":8000/vp/", "http://" + ip + ":8000",
                                      "http://" + LeerNombreEquipo() + ":8000/oss/", "http://" + ip + ":8000"}));
}

TEST_F(PanelSistema, ElInformeSeLeeDelSistemaYSeRefrescaCadaTresSegundos) {
  // The public address comes through a link, so the test needs no network and can make the lookup
  // fail later.
  EnlacesSistema.IPPublica = [] { return std::string("200.1.2.3"); };
  TfrmAbout f;
  EXPECT_EQ(f.Timer->interval(), 3000);
  EXPECT_TRUE(f.Timer->isActive());
  f.show();  // FormShow fills every value at once
  EXPECT_EQ(f.lblTemperaturaActual->text().toStdString(), "--");
  EXPECT_EQ(f.lblTemperaturaPromedio->text().toStdString(), "--");
  EXPECT_EQ(f.lblProcesadorActual->text().toStdString(), "12.50%");
  // The kB of meminfo are units of 1024 bytes. The product is taken in 64 bits because the total,
  // 8000000 * 1024 = 8192000000, does not fit in 32.
  EXPECT_EQ(f.lblMemoriaLibre->text().toStdString(), TamanioATexto(int64_t{2000000} * 1024));
  EXPECT_EQ(f.lblMemoriaTotal->text().toStdString(), TamanioATexto(int64_t{8000000} * 1024));
  EXPECT_EQ(f.lblDireccionIPPublica->text().toStdString(), "200.1.2.3");

  // The next tick reads the machine again.
  Escribir(raiz_ + "proc/meminfo", "MemTotal: 8000000 kB\nMemAvailable: 1000000 kB\n");
  // The tick is called directly, which avoids waiting three seconds for the timer.
  f.TimerTimer();
  EXPECT_EQ(f.lblMemoriaLibre->text().toStdString(), TamanioATexto(int64_t{1000000} * 1024));
  EXPECT_TRUE(f.Timer->isActive());

  // A refresh that fails keeps what was shown; the timer goes on.
  Escribir(raiz_ + "proc/meminfo", "MemTotal: 8000000 kB\nMemAvailable: 500000 kB\n");
  // The file now says 500000 kB, yet the label must stay at 1000000: when one source throws, the
  // values that could be read are not shown either. The exception must also stay inside the tick,
  // or the test itself would fail.
  EnlacesSistema.IPPublica = []() -> std::string { throw std::runtime_error("sin red"); };
  f.TimerTimer();
  EXPECT_EQ(f.lblMemoriaLibre->text().toStdString(), TamanioATexto(int64_t{1000000} * 1024));
  EXPECT_EQ(f.lblDireccionIPPublica->text().toStdString(), "200.1.2.3");
  EXPECT_TRUE(f.Timer->isActive());
  f.close();
}

TEST_F(PanelSistema, LaCuartaPulsacionMuestraLasHerramientasSoloConPermiso) {
  struct Caso {
    const char* nombre;
    int32_t versionDatos;  // below 14 everything is granted; above it the missing
                           // permission tables make the check fail: refused
    bool visible;
  };
  for (const Caso& c : {Caso{"permitido", 5, true}, Caso{"falla la lectura", 20, false}}) {
    LocalPOS.VersionDatos = c.versionDatos;
    // A new form for each case starts the count of clicks from zero.
    TfrmAbout f;
    // The clicks go to lblVersion, lblVersion1 and lblVersion, so both labels feed the same count.
    // Three are not enough; the fourth one below triggers the permission check.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(i % 2 ? f.lblVersion1 : f.lblVersion, Qt::LeftButton);
    EXPECT_FALSE(f.PaginaVisible(f.tsHerramientas)) << c.nombre;
    EXPECT_FALSE(f.PaginaVisible(f.tsRegistro)) << c.nombre;
    QTest::mouseClick(f.lblVersion, Qt::LeftButton);
    EXPECT_EQ(f.PaginaVisible(f.tsHerramientas), c.visible) << c.nombre;
    EXPECT_EQ(f.PaginaVisible(f.tsRegistro), c.visible) << c.nombre;
  }
}

TEST_F(PanelSistema, LasHerramientasQueSeOfrecen) {
  for (int tipo : {1, 3}) {
    LocalPOS.iTipoPV = tipo;
    TfrmAbout f;
    // The form is never shown, so isVisible would be false for every panel. isHidden tells whether
    // the panel itself was hidden.
    EXPECT_EQ(!f.Herramientas.at("pnlRevisarFE")->isHidden(), tipo == 3) << tipo;
    // The system tools have no path on this platform.
    for (const char* p : {"pnlImpresoras", "pnlAsistenteHP", "pnlExporador", "pnlTerminal", "pnlAdministradorDeRedes"})
      EXPECT_TRUE(f.Herramientas.at(p)->isHidden()) << p;
    for (const char* p : {"pnlLimpiarDatos", "pnlLimpiarPedidos", "pnlSincronismo", "pnlConfigurarDatosEmpresa"})
      EXPECT_FALSE(f.Herramientas.at(p)->isHidden()) << p;
  }
  // The tool panels open their dialogs by name.
  TfrmAbout f;
  std::vector<std::string> abiertos;
  // Replaces the opening of real dialogs, which would block the test, and records the names. The
  // value 2 is also what the company data form returns when cancelled.
  f.AbrirDialogo = [&](const std::string& nombre, QWidget*) {
    abiertos.push_back(nombre);
    return 2;
  };
  // iTipoPV is still 3 after the loop above, the type for which pnlRevisarFE is offered.
  for (const char* p : {"pnlLimpiarDatos", "pnlSincronismo", "pnlConfigurarDatosEmpresa", "pnlRevisarFE"})
    QTest::mouseClick(f.Herramientas.at(p), Qt::LeftButton);
  QTest::mouseClick(f.btnDiagnostico, Qt::LeftButton);
  EXPECT_EQ(abiertos, (std::vector<std::string>{"TfrmBorrarDatos", "TfrmSincronismo", "TfrmDatosEmpresa",
                                                "TfrmRevisarFE", "TfrmDiagnostico"}));
}

TEST_F(PanelSistema, BorrarPedidosPideConfirmarYLaPalabra) {
  for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"})
    Sql(std::string("CREATE TABLE ") + t + " (id TEXT PRIMARY KEY, InsertedOn TEXT)");
  // Cases that delete nothing leave their rows behind, so OR REPLACE keeps the next load from
  // failing on the primary key.
  const auto cargar = [this] {
    for (const char* t : {"Pedidos", "PedidosItems", "Pedidosstock"})
      Sql(std::string("INSERT OR REPLACE INTO ") + t + " (id) VALUES ('1')");
  };
  // Adds up the three tables: one row in each gives "3", and "0" proves that none was forgotten.
  const auto quedan = [this] { return Valor("SELECT (SELECT count(*) FROM Pedidos) + (SELECT count(*) FROM PedidosItems)"
                                            " + (SELECT count(*) FROM Pedidosstock)"); };
  struct Caso {
    const char* nombre;
    int respuesta;
    const char* palabra;
    std::vector<std::string> mensajes;
    const char* restantes;
  };
  // Two barriers stand before the deletion: the question and then the typed word. The word is
  // accepted without regard to outer spaces or letter case, so "  confirmo " passes, while
  // "confirmar" leaves all three rows.
  const Caso casos[] = {
      {"cancelado", mrCancel, "CONFIRMO", {"¿Confirma eliminar todos los Pedidos/Mesas?"}, "3"},
      {"otra palabra", mrOk, "confirmar", {"¿Confirma eliminar todos los Pedidos/Mesas?"}, "3"},
      {"confirmado",
       mrOk,
       "  confirmo ",
       {"¿Confirma eliminar todos los Pedidos/Mesas?", "Se han eliminado todos los pedidos/mesas.\n"},
       "0"},
  };
  TfrmAbout f;
  for (const Caso& c : casos) {
    cargar();
    // Has to exist before the click, because the dialogs are answered while the click is being
    // handled. Each case gets its own script, so its lists of messages and prompts start empty.
    GuionDialogos guion(c.palabra);
    guion.RespuestaMensaje = c.respuesta;
    QTest::mouseClick(f.Herramientas.at("pnlLimpiarPedidos"), Qt::LeftButton);
    EXPECT_EQ(guion.Mensajes, c.mensajes) << c.nombre;
    EXPECT_EQ(quedan(), c.restantes) << c.nombre;
    // The word is asked for only after the question was answered with mrOk.
    EXPECT_EQ(guion.Prompts.size(), c.respuesta == mrOk ? 1u : 0u) << c.nombre;
  }
}

TEST_F(PanelSistema, ElRegistroMuestraElLogDelDiaDeInicio) {
  // The file name comes from the start date, here debug-20260304.log. The file of the following
  // day is there to show that it is not picked up.
  LocalPOS.InicioPrograma = CodificarFechaHora(2026, 3, 4, 9, 30);
  Escribir(ObtenerDirectorioLog() + "debug-20260304.log", "linea uno\nlinea dos\n");
  Escribir(ObtenerDirectorioLog() + "debug-20260305.log", "otro dia\n");
  TfrmAbout f;
  // Earlier text in the memo shows that loading replaces the content and does not append to it.
  f.mRegistro->setPlainText("previo");
  // Reveals the page directly instead of through the four clicks. Making it the current page is
  // what loads the log, as no button is pressed here.
  f.pgMain->setTabVisible(f.pgMain->indexOf(f.tsRegistro), true);
  f.pgMain->setCurrentWidget(f.tsRegistro);
  EXPECT_EQ(f.mRegistro->toPlainText().toStdString(), "linea uno\nlinea dos\n");
  // Without the file the memo keeps its text.
  std::filesystem::remove(ObtenerDirectorioLog() + "debug-20260304.log");
  f.mRegistro->setPlainText("previo");
  QTest::mouseClick(f.btnRecargarRegistro, Qt::LeftButton);
  EXPECT_EQ(f.mRegistro->toPlainText().toStdString(), "previo");
}

// Three sets of company data live in LocalPOS: the cloud's values (ending in Servidor), the local
// overrides (RazonSocial, NombreFantasia, CUIT) and the ones documents show (sRazonSocial,
// sNombreFantasia, sCUIT). An empty override lets the cloud's value through. The inherited
// TearDown restores them all.
class DatosEmpresa : public PanelSistema {
 protected:
  void SetUp() override {
    PanelSistema::SetUp();
    LocalPOS.sRazonSocialServidor = "Almacén Sur SRL";
    LocalPOS.sNombreFantasiaServidor = "El Sur";
    LocalPOS.sCUITServidor = "30-71234567-1";
    LocalPOS.RazonSocial = LocalPOS.NombreFantasia = LocalPOS.CUIT = "";
    // Called after both the cloud's values and the overrides are set, so that the shown values
    // start in step with them.
    AplicarDatosEmpresaLocales();
  }
  // Opens the form, types the three values and saves; its result.
  int Guardar(const std::string& razon, const std::string& fantasia, const std::string& cuit) {
    TfrmDatosEmpresa f;
    f.show();
    f.edtRazonSocial->Edit->setText(QString::fromStdString(razon));
    f.edtNombreFantasia->Edit->setText(QString::fromStdString(fantasia));
    f.edtCUIT->Edit->setText(QString::fromStdString(cuit));
    // Saving closes the form with result 1; cancelling gives 2.
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    return f.result();
  }
};

TEST_F(DatosEmpresa, SoloSeGuardaLoQueDifiereDeLaNube) {
  int acomodadas = 0;
  // Counts the requests to rearrange the interface; the three saves below must cause exactly one
  // each.
  EnlacesSistema.AcomodarInterfaz = [&] { ++acomodadas; };
  {
    // The edits open with the overrides only, empty at first.
    TfrmDatosEmpresa f;
    f.show();
    EXPECT_EQ(f.edtRazonSocial->Edit->text().toStdString(), "");
    EXPECT_EQ(f.edtNombreFantasia->Edit->text().toStdString(), "");
    EXPECT_EQ(f.edtCUIT->Edit->text().toStdString(), "");
  }
  struct Caso {
    const char* nombre;
    std::string razon, fantasia, cuit;
    // The overrides kept, then what documents show.
    std::string rRazon, rFantasia, rCuit, dRazon, dFantasia, dCuit;
  };
  // Values are trimmed and then compared with the cloud's without regard to case: "EL SUR "
  // matches "El Sur", so no override is kept. "almacÉn sur srl" is kept, because É and é count as
  // different letters in this comparison.
  const Caso casos[] = {
      {"distintos", " Sur Norte SA ", "Norte", "20-12345678-6", "Sur Norte SA", "Norte", "20-12345678-6",
       "Sur Norte SA", "Norte", "20-12345678-6"},
      {"el de la nube en otras letras", "  almacÉn sur srl", "EL SUR ", "30-71234567-1", "almacÉn sur srl", "", "",
       "almacÉn sur srl", "El Sur", "30-71234567-1"},
      {"vaciados", "", " ", "", "", "", "", "Almacén Sur SRL", "El Sur", "30-71234567-1"},
  };
  // The cases build on each other: the last one, with blank edits, must remove the override that
  // the second one left in RazonSocial.
  for (const Caso& c : casos) {
    EXPECT_EQ(Guardar(c.razon, c.fantasia, c.cuit), 1) << c.nombre;
    EXPECT_EQ(LocalPOS.RazonSocial, c.rRazon) << c.nombre;
    EXPECT_EQ(LocalPOS.NombreFantasia, c.rFantasia) << c.nombre;
    EXPECT_EQ(LocalPOS.CUIT, c.rCuit) << c.nombre;
    EXPECT_EQ(LocalPOS.sRazonSocial, c.dRazon) << c.nombre;
    EXPECT_EQ(LocalPOS.sNombreFantasia, c.dFantasia) << c.nombre;
    EXPECT_EQ(LocalPOS.sCUIT, c.dCuit) << c.nombre;
  }
  EXPECT_EQ(acomodadas, 3);
}

TEST_F(DatosEmpresa, CancelarDejaLoQueHabia) {
  // Creates overrides to lose; without them the checks after cancelling would prove nothing, hence
  // the ASSERT.
  ASSERT_EQ(Guardar("Otra SA", "Otra", "20-12345678-6"), 1);
  TfrmDatosEmpresa f;
  f.show();
  EXPECT_EQ(f.edtRazonSocial->Edit->text().toStdString(), "Otra SA");
  f.edtRazonSocial->Edit->setText("Cambiada");
  f.edtCUIT->Edit->clear();
  QTest::mouseClick(f.Footer->Cancelar, Qt::LeftButton);
  // Neither the changed name nor the emptied CUIT may reach LocalPOS.
  EXPECT_EQ(f.result(), 2);
  EXPECT_EQ(LocalPOS.RazonSocial, "Otra SA");
  EXPECT_EQ(LocalPOS.CUIT, "20-12345678-6");
  EXPECT_EQ(LocalPOS.sRazonSocial, "Otra SA");
}

}  // namespace
