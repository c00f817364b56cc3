// The main window's timers and status indicators: when the synchronisation
// timer starts a pass, a refused cloud login, the computer's clock checked
// against the time service, the cloud API icon, and the daily backup.
#include <QAction>
#include <QLabel>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "services/uChequeos.h"
#include "shell/ServiciosPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainTimers.h"
#include "ui/uTema.h"
#include "support/EventosPrueba.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaHeader.h"

namespace {

class TimersVentana : public ServiciosPrueba {
 protected:
  void SetUp() override {
    ServiciosPrueba::SetUp();
    v_->CrearSincronizacion = [this]() -> tSincronizar* {
      ++pases_;
      return nullptr;
    };
    v_->Inicializado = true;
    v_->InicioInicializacion = ahora_;
    LocalPOS.VersionDatos = 5;
    LocalPOS.SegundosEntreSincro = 90;
    LocalPOS.UltimaSincronizacion = TDateTime(0);
    Servicio<TMainTimers>().EsperaTokenMs = 0;
  }
  int pases_ = 0;
};

TEST_F(TimersVentana, LaSincronizacionEsperaMasDeUnMinutoDesdeElInicioYElPeriodo) {
  // Never within the first whole minute of the initialisation, whatever the
  // last pass.
  for (double s : {0.0, 59.0, 119.0}) {
    ahora_ = v_->InicioInicializacion + Segundos(s);
    v_->tmrSincronizarTimer();
  }
  EXPECT_EQ(pases_, 0);
  ahora_ = v_->InicioInicializacion + Segundos(120);
  v_->tmrSincronizarTimer();
  EXPECT_EQ(pases_, 1);

  // A period of 90 s is one whole minute after the last good pass.
  LocalPOS.UltimaSincronizacion = ahora_;
  Avanzar(59);
  v_->tmrSincronizarTimer();
  EXPECT_EQ(pases_, 1);
  Avanzar(1);
  v_->tmrSincronizarTimer();
  EXPECT_EQ(pases_, 2);

  // Manual synchronisation blocks the timer (and is kept as the setting);
  // "&Sincronizar" still starts a pass.
  v_->Accion("actSincronizacionManual")->trigger();
  EXPECT_TRUE(LocalPOS.sincromanual);
  Avanzar(600);
  v_->tmrSincronizarTimer();
  EXPECT_EQ(pases_, 2);
  v_->Accion("actConfigSincronizar")->trigger();
  EXPECT_EQ(pases_, 3);
}

TEST_F(TimersVentana, UnTokenRechazadoAvisaUnaVezYApagaLaSincronizacionHastaSincronizar) {
  LocalPOS.TokenAPI = "login failed";
  auto& t = Servicio<TMainTimers>();
  t.tmrSegundosTimer();
  Avanzar(1);
  t.tmrSegundosTimer();
  ASSERT_EQ(cajas_.size(), 1u);
  EXPECT_EQ(cajas_[0], "Error|Error al verificar la cuenta online. El usuario y contraseña no son validos");
  EXPECT_FALSE(v_->SincronizacionHabilitada);
  EXPECT_EQ(v_->lblSincro->text().toStdString(), "Verifique usuario y contraseña para sincronizar.");
  EXPECT_EQ(LocalPOS.lastuser, "");

  // Off: neither the timer nor a pass request starts one.
  Avanzar(600);
  v_->tmrSincronizarTimer();
  v_->EjecutarSincronizacion();
  EXPECT_EQ(pases_, 0);
  // "&Sincronizar" turns it on again and starts a pass.
  v_->Accion("actConfigSincronizar")->trigger();
  EXPECT_TRUE(v_->SincronizacionHabilitada);
  EXPECT_EQ(pases_, 1);
  // A new refusal (a new marker after another token) is told again.
  LocalPOS.TokenAPI = "otro";
  t.tmrSegundosTimer();
  LocalPOS.TokenAPI = "login failed";
  t.tmrSegundosTimer();
  EXPECT_EQ(cajas_.size(), 2u);
}

TEST_F(TimersVentana, UnRelojMasDeTreintaMinutosCorridoSeMarcaEnRojoYSeRegistra) {
  EventosPrueba eventos;
  eventos.Capturar();
  TCheckInternetTime hora(true);
  hora.HoraLeida = true;
  auto& t = Servicio<TMainTimers>();
  t.ChequeoHora = &hora;
  QLabel* estado = v_->Header->Estado;

  hora.HoraInternet = ahora_ + Segundos(30 * 60);
  t.tmrSegundosTimer();
  EXPECT_FALSE(t.RelojErroneo);
  EXPECT_TRUE(eventos.Todos().empty());

  hora.HoraInternet = ahora_ + Segundos(31 * 60);
  t.tmrSegundosTimer();
  EXPECT_TRUE(t.RelojErroneo);
  for (const char* nombre : {"lblReloj", "lblFecha", "lblReloj1", "lblFecha1"}) {
    auto* l = v_->findChild<QLabel*>(nombre);
    ASSERT_NE(l, nullptr) << nombre;
    EXPECT_NE(l->styleSheet().toLower().indexOf("#ff0000"), -1) << nombre;
  }
  EXPECT_TRUE(estado->isVisibleTo(v_.get()));
  EXPECT_EQ(estado->text().toStdString(), "Aviso: la fecha y hora de este equipo parece estar mal.");
  EXPECT_TRUE(eventos.Hay(99, "Cambio de hora, la fecha esta mal admin@demo"));
  // Still wrong: no second row.
  t.tmrSegundosTimer();
  EXPECT_EQ(eventos.Todos().size(), 1u);

  // Trusted again: the theme's colour, the warning gone.
  hora.HoraInternet = ahora_;
  t.tmrSegundosTimer();
  EXPECT_FALSE(t.RelojErroneo);
  for (const char* nombre : {"lblReloj", "lblFecha", "lblReloj1", "lblFecha1"})
    EXPECT_EQ(v_->findChild<QLabel*>(nombre)->styleSheet().toLower().indexOf("#ff0000"), -1) << nombre;
  EXPECT_FALSE(estado->isVisibleTo(v_.get()));
  t.ChequeoHora = nullptr;
}

TEST_F(TimersVentana, ElIconoDeLaAPIMuestraCadaEstadoConSuColorYSuAyuda) {
  TCheckAPIConnection api(true, "http://127.0.0.1:9");
  auto& t = Servicio<TMainTimers>();
  t.ChequeoAPI = nullptr;  // the window's own checker is set aside here
  t.tmrSegundosTimer();
  EXPECT_FALSE(t.imgNoInternet->isVisibleTo(v_.get()));  // no checker, no icon
  t.ChequeoAPI = &api;
  api.UltimoAccesoOK = ahora_ - Segundos(120);
  api.Uptime = 3600;
  const struct {
    TAPIStatus estado;
    const char* color;  // the drawing's colour as the SVG text names it
    const char* primeraLinea;
    int lineas;
  } casos[] = {
      {asDisconnected, "Red", "Sin conexión a la API", 2},
      {asUnstable, "Yellow", "Conexión inestable a la API", 3},
      {asConnected, "Black", "API conectada", 2},
  };
  for (const auto& c : casos) {
    api.Estado = c.estado;
    t.tmrSegundosTimer();
    EXPECT_TRUE(t.imgNoInternet->isVisibleTo(v_.get()));
    const QString hint = t.imgNoInternet->toolTip();
    EXPECT_EQ(hint.split('\n').size(), c.lineas) << c.primeraLinea;
    EXPECT_EQ(hint.split('\n').front().toStdString(), c.primeraLinea);
    EXPECT_NE(t.imgNoInternet->SVG().find(std::string("\"") + c.color + "\""), std::string::npos) << c.color;
  }
  EXPECT_TRUE(t.imgNoInternet->toolTip().startsWith("API conectada\nUptime: "));
  // Connected, the icon takes the theme's icon colour: white on the dark
  // theme, where black would not be seen.
  const QColor antes = ColorIconosTema;
  ColorIconosTema = Qt::white;
  t.tmrSegundosTimer();
  EXPECT_NE(t.imgNoInternet->SVG().find("\"White\""), std::string::npos) << t.imgNoInternet->SVG();
  ColorIconosTema = antes;
  t.ChequeoAPI = nullptr;
}

TEST_F(TimersVentana, LaCopiaDiariaCorreUnaVezAlDiaDesdeSuHoraSiHoyNoHuboOtra) {
  int copias = 0;
  EnlacesVentanaPrincipal.MostrarBackup = [&copias] {
    ++copias;
    return 1;
  };
  LocalPOS.HoraBackup = "02:00";
  auto& t = Servicio<TMainTimers>();
  TDateTime ultimo = 0;
  t.UltimoBackup = [&ultimo] { return ultimo; };

  ahora_ = CodificarFechaHora(2026, 12, 18, 1, 59, 59);
  t.tmrSegundosTimer();
  EXPECT_EQ(copias, 0);
  // Past the hour on a tick whose seconds are not "00".
  ahora_ = CodificarFechaHora(2026, 12, 18, 2, 0, 37);
  t.tmrSegundosTimer();
  EXPECT_EQ(copias, 1);
  ahora_ = CodificarFechaHora(2026, 12, 18, 9, 0, 0);
  t.tmrSegundosTimer();
  EXPECT_EQ(copias, 1);
  // The next day, started late: once more.
  ahora_ = CodificarFechaHora(2026, 12, 19, 15, 12, 3);
  t.tmrSegundosTimer();
  EXPECT_EQ(copias, 2);
  // A day that already has its backup gets none.
  ultimo = CodificarFechaHora(2026, 12, 20, 0, 30, 0);
  ahora_ = CodificarFechaHora(2026, 12, 20, 2, 30, 0);
  t.tmrSegundosTimer();
  EXPECT_EQ(copias, 2);
}

TEST_F(TimersVentana, ElTicMantieneRelojEtiquetaDeSincronizacionYBarra) {
  auto& t = Servicio<TMainTimers>();
  ahora_ = CodificarFechaHora(2026, 12, 18, 10, 30, 15);
  LocalPOS.UltimaSincronizacion = ahora_ - Segundos(12 * 3600);
  // The bar's clock already shows the time (the first show sets it): the
  // clock row of the right column gets it all the same.
  v_->lblReloj->setText("10:30");
  t.tmrSegundosTimer();
  EXPECT_EQ(v_->lblReloj->text().toStdString(), "10:30");
  EXPECT_EQ(v_->findChild<QLabel*>("lblReloj1")->text().toStdString(), "10:30");
  EXPECT_FALSE(v_->lblFecha->text().isEmpty());
  EXPECT_EQ(v_->findChild<QLabel*>("lblFecha1")->text(), v_->lblFecha->text());
  EXPECT_TRUE(v_->lblSincro->font().bold());
  EXPECT_EQ(v_->lblSincro->property("tag").toInt(), 5);
  EXPECT_TRUE(v_->lblSincro->text().startsWith("Sincronizado "));
  // A recent pass: regular font, the colour kept.
  LocalPOS.UltimaSincronizacion = ahora_ - Segundos(59 * 60);
  t.tmrSegundosTimer();
  EXPECT_FALSE(v_->lblSincro->font().bold());
  EXPECT_EQ(v_->lblSincro->property("tag").toInt(), 5);
  // Offline mode overrides the label.
  v_->Accion("actMainModoOffline")->setChecked(true);
  t.tmrSegundosTimer();
  EXPECT_EQ(v_->lblSincro->text().toStdString(), "Sincronización Desactivada (Modo Offline)");
}

TEST_F(TimersVentana, LosIconosDeConectoresCaidosSiguenLoQueInformanLosConectores) {
  auto& t = Servicio<TMainTimers>();
  bool webCaido = false, lanCaido = false;
  EnlacesVentanaPrincipal.ConectorCarritoWebCaido = [&] { return webCaido; };
  EnlacesVentanaPrincipal.ConectorPedidosLANCaido = [&] { return lanCaido; };
  const struct {
    bool web, lan;
  } casos[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
  for (const auto& c : casos) {
    webCaido = c.web;
    lanCaido = c.lan;
    t.tmrSegundosTimer();
    EXPECT_EQ(!t.imgPedidosWebNO->isHidden(), c.web);
    EXPECT_EQ(!t.imgPedidosLanNO->isHidden(), c.lan);
  }
  // The window's watchdog stops the connector whose icon shows.
  int detenidos = 0;
  EnlacesVentanaPrincipal.DetenerConectorPedidosLAN = [&] { ++detenidos; };
  LocalPOS.HacerPedidosEnLAN = true;
  LocalPOS.IPKestrova = "192.168.0.10";
  lanCaido = true;
  t.tmrSegundosTimer();
  v_->tmrSincronizarTimer();
  EXPECT_FALSE(t.imgPedidosLanNO->isHidden());
  EXPECT_EQ(detenidos, 1);
}

}  // namespace
