// Notifications and weather on the main window: the notifications file read,
// trimmed and ordered, the panel toggled, and the weather asked of the cloud
// stand-in and shown with its icon.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/TThread.h"
#include "shell/ServiciosPrueba.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "support/NubePrueba.h"
#include "ui/uControlesSVG.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// The notification tests reach the service through its file: they write notif.json, load it, then
// look at the panels or at the file left behind. Dates are days counted from ahora_, so expiry
// follows the test clock and not the day the tests run.
class NotificacionesVentana : public ServiciosPrueba {
 protected:
  fs::path Archivo() const { return fs::path(ObtenerDirectorioApp()) / "notif.json"; }
  // Binary mode keeps the size on disk equal to the length of texto, which the size limit test
  // relies on. The stream is a temporary, so the file is closed and complete on return.
  void Escribir(const std::string& texto) {
    fs::create_directories(Archivo().parent_path());
    std::ofstream(Archivo(), std::ios::binary | std::ios::trunc) << texto;
  }
  json Leer() const {
    std::ifstream f(Archivo(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return json::parse(ss.str());
  }
  // fechaDias is relative to the test clock, negative for the past: -3 is three days ago.
  // Vigencia, when present, is five days ahead whatever the date.
  json Entrada(double fechaDias, const char* titulo, bool conVigencia = true) const {
    json e = {{"Fecha", FechaAISO(ahora_ + fechaDias)}, {"Titulo", titulo}, {"Cuerpo", "Texto"}};
    if (conVigencia) e["Vigencia"] = FechaAISO(ahora_ + 5);
    return e;
  }
};

TEST_F(NotificacionesVentana, ElArchivoSeLeeNuevasPrimeroYSinVigenciaSeQuita) {
  // Account, then id, then entry. The older a-1 stands before b-2, so the expected order cannot
  // come from the file's own. c-3 lacks only Vigencia and d-4 only Cuerpo. Panels carry the id
  // without its hyphen: b-2 becomes b2.
  json archivo = {
      {"demo",
       {{"a-1", Entrada(-3, "Vieja")},
        {"b-2", Entrada(-1, "Nueva")},
        {"c-3", Entrada(-2, "Sin vigencia", false)},
        {"d-4", {{"Fecha", FechaAISO(ahora_ - 1)}, {"Vigencia", FechaAISO(ahora_ + 1)}, {"Titulo", "Sin cuerpo"}}}}},
      {"otra", {{"x", Entrada(-1, "Ajena")}}}};
  Escribir(archivo.dump());
  auto& n = Servicio<TMainNotificaciones>();
  n.CargarNotificaciones();
  // Newer first; the expired one and the one without a body get no panel.
  EXPECT_EQ(n.Mostradas(), (std::vector<std::string>{"b2", "a1"}));
  EXPECT_TRUE(n.HayNuevas());
  EXPECT_TRUE(n.lblSinNotificaciones->isHidden());
  // Removed from the file at once; the other account's untouched.
  const json leido = Leer();
  EXPECT_FALSE(leido["demo"].contains("c-3"));
  EXPECT_TRUE(leido["demo"].contains("a-1"));
  EXPECT_TRUE(leido["otra"].contains("x"));

  // A later load keeps the panels and drops them once expired.
  n.CargarNotificaciones();
  EXPECT_EQ(n.Mostradas().size(), 2u);
  // Six days in seconds, one more than the five days Entrada gives, so both remaining panels are
  // past their Vigencia.
  Avanzar(6 * 86400.0);
  n.CargarNotificaciones();
  EXPECT_TRUE(n.Mostradas().empty());
  EXPECT_FALSE(n.lblSinNotificaciones->isHidden());
}

TEST_F(NotificacionesVentana, UnArchivoDeMasDe250000BytesSeBorraAntesDeLeerlo) {
  auto& n = Servicio<TMainNotificaciones>();
  // The limit itself and one byte more: 250000 is still read and kept, 250001 is deleted.
  for (const std::uintmax_t tamano : {std::uintmax_t{250000}, std::uintmax_t{250001}}) {
    json archivo = {{"demo", {{"a", Entrada(-1, "Uno")}}}, {"relleno", ""}};
    const std::string base = archivo.dump();
    // base already counts the empty relleno with its quotes, and x needs no escaping, so each x
    // adds one byte. With a base of 150 bytes, 249850 of them give exactly 250000.
    archivo["relleno"] = std::string(tamano - base.size(), 'x');
    Escribir(archivo.dump());
    ASSERT_EQ(fs::file_size(Archivo()), tamano);
    n.CargarNotificaciones();
    EXPECT_EQ(fs::exists(Archivo()), tamano == 250000) << tamano;
  }
}

TEST_F(NotificacionesVentana, LaPrioridadManda) {
  // The last number outranks the second: c goes first with 2 although its 5 is the lowest. Those
  // tied at 1 follow from high to low, 12, 11, 10, which gives b, d, a.
  std::vector<TrecNotificaciones> l = {
      {"a", 10, 0, "", "", 1}, {"b", 12, 0, "", "", 1}, {"c", 5, 0, "", "", 2}, {"d", 11, 0, "", "", 1}};
  OrdenarNotificacionesPanel(l);
  std::string orden;
  for (const auto& r : l) orden += r.id;
  EXPECT_EQ(orden, "cbda");
}

TEST_F(NotificacionesVentana, ElBotonAlternaElPanelSalvoConPromocionesAbiertas) {
  auto& n = Servicio<TMainNotificaciones>();
  n.actMainMostrarNotificacionesExecute();
  // isHidden reads the widget's own flag, so these checks do not depend on the window being on
  // screen.
  EXPECT_FALSE(n.pnlNotificaciones->isHidden());
  EXPECT_TRUE(v_->pnlBotonesRapidos->isHidden());
  n.actMainMostrarNotificacionesExecute();
  EXPECT_TRUE(n.pnlNotificaciones->isHidden());
  EXPECT_FALSE(v_->pnlBotonesRapidos->isHidden());
  auto* promociones = new QWidget(v_.get());
  // The object name is all that marks this widget as the promotions panel, since no pointer is
  // handed to the service. The window owns it as its parent.
  promociones->setObjectName("pnlPromociones");
  promociones->show();
  // The second toggle left the quick buttons visible. They are hidden by hand so that the last
  // check shows the refused toggle does not bring them back.
  v_->pnlBotonesRapidos->hide();
  n.actMainMostrarNotificacionesExecute();
  EXPECT_TRUE(n.pnlNotificaciones->isHidden());
  EXPECT_TRUE(v_->pnlBotonesRapidos->isHidden());
}

TEST_F(NotificacionesVentana, ElClimaSePideALaNubeYSeMuestraConSuIcono) {
  NubePrueba nube;
  LocalPOS.URLApi = nube.BaseApi();
  nube.Responder("GET", "WeatherCaches/getWeatherData", 200,
                 R"({"data":{"weather":[{"description":"nubes dispersas","icon":"10d"}],)"
                 R"("main":{"temp":18.7,"temp_min":-2.3,"temp_max":21.2},"name":"Córdoba"}})");
  auto& n = Servicio<TMainNotificaciones>();
  // Neither place nor coordinates: no request.
  LocalPOS.sLocalidad = " ";
  n.actConfigActualizarClimaExecute();
  EXPECT_EQ(n.PedidosClima, 0);
  LocalPOS.sLocalidad = "Villa María";
  LocalPOS.sPais = "Argentina";
  n.actConfigActualizarClimaExecute();
  // The answer arrives asynchronously, and the label holds dashes until then.
  ASSERT_TRUE(Esperar([&] { return n.lbltempactual->text() != "--"; }));
  // Decimals are cut towards zero, not rounded: 18.7 shows 18, where rounding would give 19, and
  // -2.3 shows -2, where rounding down would give -3.
  EXPECT_EQ(n.lbltempactual->text().toStdString(), "18 °C");
  EXPECT_EQ(n.lbltempmin->text().toStdString(), "Min: -2 °C");
  EXPECT_EQ(n.lbltempmax->text().toStdString(), "Max: 21 °C");
  EXPECT_EQ(n.lblLocalidad->text().toStdString(), "Córdoba");
  EXPECT_EQ(n.lblClima->text().toStdString(), "nubes dispersas");
  EXPECT_EQ(n.IconoMostrado, 5);
  EXPECT_EQ(n.imgClima->SVG().find("#A9CCDB"), std::string::npos);
  // The clock row shows the same temperature and icon, the place as hint.
  EXPECT_EQ(n.lbltempactual1->text().toStdString(), "18 °C");
  EXPECT_EQ(n.lbltempactual1->toolTip().toStdString(), "Córdoba");
  EXPECT_EQ(n.imgClima1->SVG(), n.imgClima->SVG());
  EXPECT_EQ(n.imgClima1->toolTip().toStdString(), "nubes dispersas");
  EXPECT_DOUBLE_EQ(v_->UltimoClima, ahora_);
  const auto pedidos = nube.Peticiones("GET", "WeatherCaches/getWeatherData");
  ASSERT_EQ(pedidos.size(), 1u);
  // Place and country are joined by a comma and percent-encoded as UTF-8: the space becomes %20, í
  // becomes %C3%AD and the comma %2C.
  EXPECT_NE(pedidos[0]["ruta"].get<std::string>().find("city=Villa%20Mar%C3%ADa%2CArgentina"), std::string::npos);

  // An icon out of range shows the fallback; an unknown temperature nothing.
  for (const auto& [icono, mostrado] : std::vector<std::pair<int, int>>{{49, 48}, {-1, 48}, {0, 0}}) {
    // 49 and -1 lie just outside the range at either end and become 48; 0 is a real icon and must
    // not be taken for a missing one.
    TClima c;
    c.Localidad = "Alta Gracia";
    c.TempActual = "20";
    c.Icono = icono;
    n.ClimaOnComplete(c);
    EXPECT_EQ(n.IconoMostrado, mostrado) << icono;
  }
  // Without a temperature the whole answer is dropped, its place included, so the labels keep what
  // the last turn of the loop left.
  TClima desconocido;
  desconocido.Localidad = "Otra";
  n.ClimaOnComplete(desconocido);
  EXPECT_EQ(n.lblLocalidad->text().toStdString(), "Alta Gracia");
  EXPECT_EQ(n.lbltempactual->text().toStdString(), "20 °C");
}

TEST_F(NotificacionesVentana, LaFilaDelRelojRepartePanel8) {
  auto& n = Servicio<TMainNotificaciones>();
  // Qt holds back resize events for hidden widgets, so the window must be shown for the row to be
  // laid out on each resize.
  v_->show();
  // The temperature takes half the panel plus 20, the filler half minus 60,
  // the icon the rest.
  for (const auto& [ancho, temp, relleno] :
       std::vector<std::tuple<int, int, int>>{{300, 170, 90}, {301, 170, 90}, {100, 70, 0}}) {
    // Halves are whole numbers: 301 gives 150, the same widths as 300. At 100 the filler would be
    // 50 - 60 = -10 and stops at 0.
    n.Panel8->resize(ancho, 40);
    EXPECT_EQ(n.lbltempactual1->maximumWidth(), temp) << ancho;
    EXPECT_EQ(n.lblRellenoTemp->maximumWidth(), relleno) << ancho;
  }
}

TEST_F(NotificacionesVentana, LosCodigosDeIconoDelClima) {
  // The final letter can change the icon (01d is 32, 01n is 31). Unknown and empty codes both give
  // 48.
  const std::pair<const char*, int> casos[] = {{"01d", 32}, {"01n", 31}, {"02d", 18}, {"02n", 29},
                                               {"04n", 19}, {"09d", 6},  {"10n", 5},  {"11d", 0},
                                               {"13n", 43}, {"50d", 19}, {"99x", 48}, {"", 48}};
  for (const auto& [codigo, icono] : casos) EXPECT_EQ(IconoClima(codigo), icono) << codigo;
  TClima c;
  // A temperature that is not a number and a missing weather list leave the fallback values
  // instead of failing.
  LeerRespuestaClima(R"({"data":{"main":{"temp":"x"}}})", c);
  EXPECT_EQ(c.Icono, 48);
  EXPECT_EQ(c.Descripcion, "");
  EXPECT_EQ(c.TempActual, "--");
}

TEST_F(NotificacionesVentana, ElClimaPorLugarOPorCoordenadasYSusReintentos) {
  NubePrueba nube;
  LocalPOS.URLApi = nube.BaseApi();
  auto& n = Servicio<TMainNotificaciones>();
  const std::string ruta = "WeatherCaches/getWeatherData";
  // The .7 makes a rounded temperature visible: 11 is sent as 11.7 and must show as 11.
  const auto respuesta = [](int temp) {
    return R"({"data":{"weather":[{"description":"despejado","icon":"01d"}],"main":{"temp":)" + std::to_string(temp) +
           R"(.7,"temp_min":1,"temp_max":30},"name":"Lugar"}})";
  };
  struct Caso {
    const char* localidad;
    const char* pais;
    double lat, lon;
    const char* consulta;  // what the request asks
  };
  const Caso casos[] = {
      {"San Luis", "Argentina", 0, 0, "getWeatherData?city=San%20Luis%2CArgentina"},
      // Fewer than six characters: by coordinates, four decimals each.
      {"Azul", " ", -36.77698, -59.8585, "getWeatherData?lat=-36.7770&lon=-59.8585"},
  };
  int temp = 10;
  for (const Caso& c : casos) {
    LocalPOS.sLocalidad = c.localidad;
    LocalPOS.sPais = c.pais;
    LocalPOS.rLatitud = c.lat;
    LocalPOS.rLongitud = c.lon;
    // Each answer carries a new temperature, 11 and then 12, so the wait below cannot be satisfied
    // by the label left from the previous case.
    nube.Responder("GET", ruta, 200, respuesta(++temp));
    n.actConfigActualizarClimaExecute();
    ASSERT_TRUE(Esperar([&] { return n.lbltempactual->text() == QString::number(temp) + " °C"; })) << c.localidad;
    const auto pedidos = nube.Peticiones("GET", ruta);
    ASSERT_FALSE(pedidos.empty());
    EXPECT_NE(pedidos.back()["ruta"].get<std::string>().find(c.consulta), std::string::npos)
        << pedidos.back()["ruta"].get<std::string>();
  }
  // A first attempt that fails: the second one answers.
  const size_t antes = nube.Peticiones("GET", ruta).size();
  // Answers are served in the order given, so a single update meets the bad one first and then
  // 13.7. The count of two more requests proves that it retried.
  nube.Responder("GET", ruta, 200, "no es json");
  nube.Responder("GET", ruta, 200, respuesta(++temp));
  n.actConfigActualizarClimaExecute();
  ASSERT_TRUE(Esperar([&] { return n.lbltempactual->text() == QString::number(temp) + " °C"; }));
  EXPECT_EQ(nube.Peticiones("GET", ruta).size(), antes + 2);
  // Three failed attempts: the thread gives up with its dashes and the
  // header keeps what it showed.
  nube.Responder("GET", ruta, 200, "no es json", 3);
  n.actConfigActualizarClimaExecute();
  ASSERT_TRUE(Esperar([&] { return nube.Peticiones("GET", ruta).size() == antes + 5; }));
  // The third request having arrived does not mean its answer has been handled. The thread must
  // finish and its queued events run before an unchanged label proves anything.
  TThread::EsperarLiberados();
  QCoreApplication::processEvents();
  EXPECT_EQ(n.lbltempactual->text(), QString::number(temp) + " °C");
  // Still two requests from the retry plus three from the failures: there was no fourth attempt.
  EXPECT_EQ(nube.Peticiones("GET", ruta).size(), antes + 5);
}

}  // namespace
