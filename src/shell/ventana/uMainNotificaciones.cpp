/*
 * Builds the notification and weather widgets inside the main window's existing layouts and keeps
 * them up to date. Notifications from a JSON file and a database table are merged into one sorted
 * list, and each entry is matched to its panel by object name, so a repeated load does not
 * duplicate panels. Weather makes a round trip: a request starts a worker thread, the worker
 * parses the answer into a TClima of its own, and the result is queued back to the main thread,
 * where labels and icons change. The notification button's colour and nuevas_ change together, set
 * by a load that finds something new and cleared by the command.
 */
#include "shell/ventana/uMainNotificaciones.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/api/uClienteApi.h"
#include "dialogs/screens/uPanelNotificacion.h"
#include "entities/company/Notificaciones.h"
#include "platform/ClienteHttp.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "shell/uCajasMensaje.h"
#include "shell/ventana/uMain.h"
#include "sync/uContextoSincro.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

constexpr uint32_t kPila4MiB = 4194304;
// In bytes. The comparison is strict, so a file of exactly 250000 bytes is still read.
constexpr std::uintmax_t kTamanoMaximoNotif = 250000;
const QColor kRojo(255, 0, 0);         // colour value 255
const QColor kGris(0x66, 0x66, 0x66);  // colour value 6710886

// Panel object names are built from ids without dashes, so "a-1" becomes "Notifa1". Any code that
// looks a panel up by name must strip the id the same way.
std::string SinGuiones(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
  return s;
}

// Precise to the minute. The text is part of the id given to notifications from the table, so a
// change of format would change those ids and the panels already shown would no longer be matched.
std::string FechaCorta(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  char b[24];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d", p.dia, p.mes, p.anio, p.hora, p.minuto);
  return b;
}

// The notification button's bell, white on the button's colour.
constexpr const char* kCampanaSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#FFFFFF\" d=\"M12 22c1.1 0 2-.9 "
    "2-2h-4c0 1.1.89 2 2 2zm6-6v-5c0-3.07-1.64-5.64-4.5-6.32V4c0-.83-.67-1.5-1.5-1.5s-1.5.67-1.5 1.5v.68C7.63 5.36 6 "
    "7.92 6 11v5l-2 2v1h16v-1l-2-2z\"/></svg>";

// Draws at twice the nominal side, so a 20 px icon has a 40 x 40 pixmap and stays sharp when
// scaled. The painter must end before the pixmap is handed to the icon, because it is still bound
// to it until then.
QIcon IconoSVG(const char* svg, int lado) {
  QSvgRenderer r{QByteArray(svg)};
  QPixmap p(lado * 2, lado * 2);
  p.fill(Qt::transparent);
  QPainter g(&p);
  r.render(&g);
  g.end();
  return QIcon(p);
}

// Reads the expiries of the file's ISO UTC texts ("yyyy-mm-dd?HH:nn:ss.zzz?").
TDateTime FechaDeTexto(const json& valor, TDateTime porDefecto) {
  // A missing or non-text value takes the caller's default, and that default decides the entry's
  // fate: see the two calls in CargarNotificaciones.
  if (!valor.is_string()) return porDefecto;
  return ISOAFechaLocal(valor.get<std::string>());
}

// The weather request on a thread of its own; the answer reaches the
// window's handler on the main thread, also after a failure.
class TClimaWorker : public TThread {
 public:
  // Created suspended, so the caller can set FreeOnTerminate before Start. The target is kept as a
  // QPointer because the window may be destroyed while the request is still running.
  TClimaWorker(TMainNotificaciones& destino, std::string url, bool avisar)
      : TThread(true, kPila4MiB), destino_(&destino), url_(std::move(url)), avisar_(avisar) {}

 protected:
  // Tries up to three times and stops early when the thread or the program is ending. Only an
  // exception leads to another attempt: an answer that parses but holds no temperature ends the
  // loop with TempActual still "--", which ClimaOnComplete treats as no answer.
  void Execute() override {
    TClima clima;
    for (int intento = 0; intento < 3 && !Terminated() && !AplicacionTerminando(); ++intento) {
      // Each attempt starts afresh: a failed one leaves nothing half read.
      clima = TClima{};
      try {
        TClienteHttp http;
        PrepararClienteHttp(http);
        // Short: the program waits for this thread when it closes.
        http.TiempoConexion = 5000;
        http.TiempoLecturaEscritura = 10000;
        http.EstablecerCabecera("User-Agent", LocalPOS.AgenteDeUsuario.Get());
        http.Get(url_);
        // A proxy that could not resolve the service answers with a page of
        // its own: that is a failed attempt too.
        if (AMayusculas(http.Razon()).find("HOST NAME RESOLUTION") != std::string::npos)
          throw Exception("tOpenClima: " + http.Razon());
        LeerRespuestaClima(http.Cuerpo(), clima);
        break;
      } catch (const std::exception& e) {
        LogDebug(std::string("tOpenClima: ") + e.what());
      }
    }
    // The queued function captures copies and never `this`, because the worker may already have
    // freed itself when the main thread runs it. The pointer is tested there, on the thread that
    // owns the window.
    QPointer<TMainNotificaciones> destino = destino_;
    TThread::Queue([destino, clima, avisar = avisar_] {
      if (destino) destino->ClimaOnComplete(clima, avisar);
    });
  }

 private:
  QPointer<TMainNotificaciones> destino_;
  std::string url_;
  bool avisar_;
};

// 49 weather drawings: a sun, a moon, a cloud, rain, a storm, snow, mist; the
// other indexes and the fallback are a plain cloud. Every drawing keeps the
// light-blue "#A9CCDB" parts that the window turns transparent.
std::string DibujoClima(int i) {
  const std::string inicio = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>";
  const std::string nube =
      "<path fill=\"#000000\" d=\"M19.35 10.04C18.67 6.59 15.64 4 12 4 9.11 4 6.6 5.64 5.35 8.04 2.34 8.36 0 10.91 0 "
      "14c0 3.31 2.69 6 6 6h13c2.76 0 5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96z\"/>";
  // The cases are the indexes that IconoClima returns. One without a case of its own, such as 18
  // for "02d", is drawn as the plain cloud, so a new index in that table needs a case here to look
  // different.
  switch (i) {
    case 32:  // clear day
      return inicio +
             "<circle fill=\"#000000\" cx=\"12\" cy=\"12\" r=\"5\"/><circle fill=\"#A9CCDB\" cx=\"12\" cy=\"12\" "
             "r=\"2\"/></svg>";
    case 31:  // clear night
      return inicio + "<path fill=\"#000000\" d=\"M12 3a9 9 0 1 0 9 9 7 7 0 0 1-9-9z\"/></svg>";
    case 5:
    case 6:  // rain
      return inicio + nube +
             "<path fill=\"#A9CCDB\" d=\"M7 21l1-3h1l-1 3zM11 21l1-3h1l-1 3zM15 21l1-3h1l-1 3z\"/></svg>";
    case 0:  // storm
      return inicio + nube + "<path fill=\"#A9CCDB\" d=\"M11 12h3l-2 4h2l-4 6 1-4H9z\"/></svg>";
    case 43:  // snow
      return inicio + nube +
             "<circle fill=\"#A9CCDB\" cx=\"8\" cy=\"16\" r=\"1\"/><circle fill=\"#A9CCDB\" cx=\"12\" cy=\"17\" "
             "r=\"1\"/></svg>";
    default: return inicio + nube + "</svg>";
  }
}

}  // namespace

// The sort is stable, so entries equal in both keys keep their loading order, the file's before
// the table's. A notification of priority 2 from yesterday comes before one of priority 1 from
// today. Entries from the file keep the default priority of 1, as the load reads none for them.
void OrdenarNotificacionesPanel(std::vector<TrecNotificaciones>& lista) {
  std::stable_sort(lista.begin(), lista.end(), [](const TrecNotificaciones& a, const TrecNotificaciones& b) {
    if (a.Prioridad != b.Prioridad) return a.Prioridad > b.Prioridad;
    return a.Fecha > b.Fecha;
  });
}

// Matches the whole code, with day and night listed apart: "01d" gives 32 and "01n" gives 31,
// while "10d" and "10n" both give 5. The fallback 48 must stay equal to kIconosClima - 1, the
// index SVGClima falls back to.
int IconoClima(const std::string& c) {
  static const std::map<std::string, int> tabla = {
      {"01d", 32}, {"01n", 31}, {"02d", 18}, {"02n", 29}, {"03d", 19}, {"03n", 19},
      {"04d", 19}, {"04n", 19}, {"09d", 6},  {"09n", 6},  {"10d", 5},  {"10n", 5},
      {"11d", 0},  {"11n", 0},  {"13d", 43}, {"13n", 43}, {"50d", 19}, {"50n", 19},
  };
  const auto it = tabla.find(c);
  return it == tabla.end() ? 48 : it->second;
}

// Fills in what the answer holds and leaves the rest of `clima` as it came, so the caller must
// pass a fresh TClima to get the "--" defaults for absent values. Text that TextoAJson rejects
// with an exception reaches the worker, which counts it as a failed attempt.
void LeerRespuestaClima(const std::string& texto, TClima& clima) {
  const json j = TextoAJson(texto);
  const json* datos = j.is_object() && j.contains("data") ? &j["data"] : nullptr;
  const auto entero = [](const json& v) -> std::string {
    if (!v.is_number()) throw std::runtime_error("temperatura no numérica");
    return std::to_string(TruncarAInt32(v.get<double>()));  // refuses an absurd value
  };
  // Set before the early return, so an answer without usable data still carries the fallback icon
  // instead of index 0, which is the storm.
  clima.Icono = 48;
  if (datos == nullptr || !datos->is_object()) return;
  if (datos->contains("weather") && (*datos)["weather"].is_array() && !(*datos)["weather"].empty()) {
    const json& w = (*datos)["weather"][0];
    // The type is checked first because the implicit conversion from JSON to std::string throws on
    // anything that is not text.
    if (w.contains("description") && w["description"].is_string()) clima.Descripcion = w["description"];
    if (w.contains("icon") && w["icon"].is_string()) clima.Icono = IconoClima(w["icon"]);
  }
  if (datos->contains("main") && (*datos)["main"].is_object()) {
    const json& m = (*datos)["main"];
    if (m.contains("temp")) {
      // A current temperature that cannot be read becomes "--" and does not raise. The minimum and
      // maximum below have no such guard: a bad value there raises and fails the attempt.
      try {
        clima.TempActual = entero(m["temp"]);
      } catch (...) {
        clima.TempActual = "--";
      }
    }
    if (m.contains("temp_min")) clima.TempMin = "Min: " + entero(m["temp_min"]);
    if (m.contains("temp_max")) clima.TempMax = "Max: " + entero(m["temp_max"]);
  }
  if (datos->contains("name") && (*datos)["name"].is_string()) clima.Localidad = (*datos)["name"];
}

// Accepts any index: -1 and 49 both give drawing 48, since the valid range is 0 to 48.
std::string SVGClima(int indice) {
  return DibujoClima(indice >= 0 && indice < kIconosClima ? indice : kIconosClima - 1);
}

// Widgets are created under the parents of pnlBotonesRapidos and lblReloj, so the window must have
// built those first. Signals and event filters are connected after the widgets they use exist. No
// notification is loaded here: that waits for the window's Inicializada signal.
TMainNotificaciones::TMainNotificaciones(TfrmMain& ventana) : QObject(&ventana), Ventana(ventana) {
  setObjectName("MainNotificaciones");

  // The panel takes the quick-access buttons' place in the right column.
  QWidget* columna = ventana.pnlBotonesRapidos != nullptr ? ventana.pnlBotonesRapidos->parentWidget() : nullptr;
  pnlNotificaciones = new QWidget(columna);
  pnlNotificaciones->setObjectName("pnlNotificaciones");
  pnlNotificaciones->setFocusPolicy(Qt::StrongFocus);
  auto* capaPanel = new QVBoxLayout(pnlNotificaciones);
  capaPanel->setContentsMargins(0, 0, 0, 0);
  sbNotificaciones = new QScrollArea(pnlNotificaciones);
  sbNotificaciones->setObjectName("sbNotificaciones");
  sbNotificaciones->setWidgetResizable(true);
  auto* contenido = new QWidget(sbNotificaciones);
  capa_ = new QVBoxLayout(contenido);
  capa_->setContentsMargins(4, 4, 4, 4);
  lblSinNotificaciones = new QLabel("No hay notificaciones nuevas", contenido);
  lblSinNotificaciones->setObjectName("lblSinNotificaciones");
  lblSinNotificaciones->setAlignment(Qt::AlignCenter);
  capa_->addWidget(lblSinNotificaciones);
  // The stretch must stay the last item of the layout. It pushes the panels to the top, and
  // CargarNotificaciones inserts each new panel just before it.
  capa_->addStretch(1);
  sbNotificaciones->setWidget(contenido);
  capaPanel->addWidget(sbNotificaciones);
  pnlNotificaciones->setVisible(false);
  if (columna != nullptr && columna->layout() != nullptr) columna->layout()->addWidget(pnlNotificaciones);

  // The clock row at the top of the right column: the time and date, and
  // the weather's icon and temperature.
  pnlReloj1 = new QWidget(columna);
  pnlReloj1->setObjectName("pnlReloj1");
  auto* capaReloj = new QHBoxLayout(pnlReloj1);
  capaReloj->setContentsMargins(4, 2, 4, 2);
  auto* hora = new QVBoxLayout();
  lblReloj1 = new QLabel(pnlReloj1);
  lblReloj1->setObjectName("lblReloj1");
  QFont grande = lblReloj1->font();
  grande.setPointSizeF(grande.pointSizeF() * 1.8);
  grande.setBold(true);
  lblReloj1->setFont(grande);
  lblFecha1 = new QLabel(pnlReloj1);
  lblFecha1->setObjectName("lblFecha1");
  hora->addWidget(lblReloj1);
  hora->addWidget(lblFecha1);
  capaReloj->addLayout(hora);
  Panel8 = new QWidget(pnlReloj1);
  Panel8->setObjectName("Panel8");
  auto* capa8 = new QHBoxLayout(Panel8);
  capa8->setContentsMargins(0, 0, 0, 0);
  // No spacing and no margins, because the widths that eventFilter computes assume the whole of
  // Panel8 is shared by the filler, the icon and the temperature.
  capa8->setSpacing(0);
  lblRellenoTemp = new QLabel(Panel8);
  lblRellenoTemp->setObjectName("lblRellenoTemp");
  imgClima1 = new TVisorSVG(Panel8);
  imgClima1->setObjectName("imgClima1");
  imgClima1->Relleno = 2;
  imgClima1->setMinimumSize(24, 24);
  lbltempactual1 = new QLabel("--", Panel8);
  lbltempactual1->setObjectName("lbltempactual1");
  lbltempactual1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  capa8->addWidget(lblRellenoTemp);
  capa8->addWidget(imgClima1, 1);
  capa8->addWidget(lbltempactual1);
  capaReloj->addWidget(Panel8, 1);
  // Installed after the filler and the temperature label are created, since the resize handler
  // sets the width of both.
  Panel8->installEventFilter(this);
  // Placing the row at index 0 needs insertWidget, which QBoxLayout has and the QLayout base does
  // not.
  if (auto* capaColumna = columna != nullptr ? qobject_cast<QBoxLayout*>(columna->layout()) : nullptr)
    capaColumna->insertWidget(0, pnlReloj1);

  // The weather block and the notification button beside the clock.
  QWidget* barra = ventana.lblReloj != nullptr ? ventana.lblReloj->parentWidget() : nullptr;
  auto* clima = new QWidget(barra);
  clima->setObjectName("pnlClima");
  auto* capaClima = new QHBoxLayout(clima);
  capaClima->setContentsMargins(0, 0, 0, 0);
  imgClima = new TVisorSVG(clima);
  imgClima->setObjectName("imgClima");
  imgClima->Relleno = 2;
  imgClima->setFixedSize(36, 36);
  auto* textos = new QVBoxLayout();
  textos->setSpacing(0);
  lblLocalidad = new QLabel(clima);
  lblLocalidad->setObjectName("lblLocalidad");
  lblClima = new QLabel(clima);
  lblClima->setObjectName("lblClima");
  auto* temps = new QHBoxLayout();
  lbltempactual = new QLabel("--", clima);
  lbltempactual->setObjectName("lbltempactual");
  lbltempmin = new QLabel("Min: --", clima);
  lbltempmin->setObjectName("lbltempmin");
  lbltempmax = new QLabel("Max: --", clima);
  lbltempmax->setObjectName("lbltempmax");
  // The three temperatures read apart ("22 °C  Min: 14 °C  Max: 27 °C").
  temps->setSpacing(10);
  temps->addWidget(lbltempactual);
  temps->addWidget(lbltempmin);
  temps->addWidget(lbltempmax);
  textos->addWidget(lblLocalidad);
  textos->addWidget(lblClima);
  textos->addLayout(temps);
  capaClima->addWidget(imgClima);
  capaClima->addLayout(textos);
  sbMostrarNotificaciones = new QPushButton(clima);
  sbMostrarNotificaciones->setIcon(IconoSVG(kCampanaSVG, 20));
  sbMostrarNotificaciones->setIconSize(QSize(20, 20));
  sbMostrarNotificaciones->setObjectName("sbMostrarNotificaciones");
  sbMostrarNotificaciones->setToolTip("Notificaciones");
  sbMostrarNotificaciones->setFixedSize(34, 34);
  capaClima->addWidget(sbMostrarNotificaciones);
  if (barra != nullptr && barra->layout() != nullptr) {
    // Index 1 makes the block the second item of a horizontal bar. Any other kind of layout gets
    // it through its own addWidget.
    auto* capaBarra = qobject_cast<QHBoxLayout*>(barra->layout());
    if (capaBarra != nullptr)
      capaBarra->insertWidget(1, clima);
    else
      barra->layout()->addWidget(clima);
  }
  PintarBoton(false);

  auto* mostrar = new QAction("Notificaciones", this);
  mostrar->setObjectName("actMainMostrarNotificaciones");
  ventana.addAction(mostrar);
  connect(mostrar, &QAction::triggered, this, &TMainNotificaciones::actMainMostrarNotificacionesExecute);
  // The button triggers the action instead of calling the method, so a click and the command
  // follow one path.
  connect(sbMostrarNotificaciones, &QPushButton::clicked, mostrar, &QAction::trigger);
  if (QAction* a = ventana.Accion("actConfigActualizarClima"))
    connect(a, &QAction::triggered, this, [this] { actConfigActualizarClimaExecute(true); });
  // Uses the default avisar = false, so a refresh asked for through this hook shows no message box
  // when it fails. The command and the icon clicks pass true.
  ventana.ActualizarClima = [this] { actConfigActualizarClimaExecute(); };
  // A click on either weather icon asks for the weather as the command does.
  imgClima->installEventFilter(this);
  imgClima1->installEventFilter(this);
  connect(&ventana, &TfrmMain::Inicializada, this, &TMainNotificaciones::CargarNotificaciones);
}

// The one place that changes nuevas_ after construction, so HayNuevas and the visible colour
// cannot disagree. The radius of 17 is half of the button's fixed 34 px side, which makes it a
// circle.
void TMainNotificaciones::PintarBoton(bool rojo) {
  nuevas_ = rojo;
  const QColor c = rojo ? kRojo : kGris;
  sbMostrarNotificaciones->setStyleSheet(
      QString("QPushButton { background-color: %1; color: white; border-radius: 17px; }").arg(c.name()));
}

// Reads the layout instead of keeping a second list. The stretch has no widget, and the "no
// notifications" label lacks the "Notif" prefix, so both are skipped. The ids come back without
// their dashes, because mid(5) cuts the prefix from a name that SinGuiones already changed.
std::vector<std::string> TMainNotificaciones::Mostradas() const {
  std::vector<std::string> r;
  for (int i = 0; i < capa_->count(); ++i)
    if (QWidget* w = capa_->itemAt(i)->widget(); w != nullptr && w->objectName().startsWith("Notif"))
      r.push_back(w->objectName().mid(5).toStdString());
  return r;
}

void TMainNotificaciones::CargarNotificaciones() {
  // One reading of the clock serves the whole load, so the file entries and the panels are judged
  // against the same moment.
  const TDateTime ahora = Ventana.Ahora();
  UltimaCarga = ahora;
  int mostradas = 0;
  const fs::path archivo = fs::path(ObtenerDirectorioApp()) / "notif.json";
  // Starts as an empty object so that a missing or blank file goes through the same steps as a
  // file with no entries.
  json datos = json::object();
  bool cambiado = false;
  try {
    // 2. An oversized file is dropped before it is read.
    std::error_code ec;
    if (fs::exists(archivo, ec) && fs::file_size(archivo, ec) > kTamanoMaximoNotif) {
      LogDebug("Borrando notificacciones por tamaño: " + archivo.string());
      fs::remove(archivo, ec);
    }
    // 3. The account's notifications of the file.
    std::vector<TrecNotificaciones> lista;
    if (fs::exists(archivo, ec)) {
      std::ifstream f(archivo, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      const std::string texto = ss.str();
      if (!RecortarBlancos(texto).empty()) datos = TextoAJson(texto);
    }
    const std::string cuenta = CuentaActual.Get();
    // Indexing adds the account's key when it is absent, and the next line turns that null into an
    // object. This stays in memory unless an entry expired, since the file is rewritten only when
    // `cambiado` is true.
    json& deCuenta = datos[cuenta];
    if (!deCuenta.is_object()) deCuenta = json::object();
    std::vector<std::string> vencidas;
    for (auto it = deCuenta.begin(); it != deCuenta.end(); ++it) {
      const json& n = it.value();
      TrecNotificaciones r;
      r.id = it.key();
      const json vacio;
      // An entry without a valid-until text is given one 360 days in the past, so it counts as
      // expired and is removed from the file. One without a date counts as issued now.
      r.Vigencia = FechaDeTexto(n.is_object() && n.contains("Vigencia") ? n["Vigencia"] : vacio, ahora - 360);
      r.Fecha = FechaDeTexto(n.is_object() && n.contains("Fecha") ? n["Fecha"] : vacio, ahora);
      if (n.is_object() && n.contains("Titulo") && n["Titulo"].is_string()) r.Titulo = n["Titulo"];
      if (n.is_object() && n.contains("Cuerpo") && n["Cuerpo"].is_string()) r.Cuerpo = n["Cuerpo"];
      // Ids are collected and erased after the loop, because erasing inside it would invalidate
      // the iterator. The expired entry still joins the list, so that the panel loop can find a
      // panel already on screen for it and remove it.
      if (ahora > r.Vigencia) vencidas.push_back(r.id);
      lista.push_back(std::move(r));
    }
    for (const std::string& id : vencidas) deCuenta.erase(id);
    cambiado = !vencidas.empty();

    // 4. The synchronised table (expired rows are deleted there).
    try {
      // The leading :: selects the global function that reads the table; without it the name would
      // mean this method. The inner try keeps the file's notifications on screen when the table
      // cannot be read.
      for (const TNotificacion& n : ::CargarNotificaciones()) {
        TrecNotificaciones r;
        // The id is made from the title and the date to the minute, so the same row gives the same
        // panel name at the next load. Two rows that share both are shown as one panel.
        r.id = "bd" + n.titulo + FechaCorta(n.fecha);
        r.Fecha = n.fecha;
        r.Vigencia = n.vencimiento;
        r.Titulo = n.titulo;
        r.Cuerpo = n.cuerpo;
        r.Prioridad = n.prioridad;
        lista.push_back(std::move(r));
      }
    } catch (...) {
      LogDebug("Error al cargar notificaciones desde BD.");
    }

    // 5-6. In panel order: panels already shown stay until they expire; new
    // valid ones turn the button red and get a panel.
    OrdenarNotificacionesPanel(lista);
    for (const TrecNotificaciones& r : lista) {
      QString nombre = QString::fromStdString("Notif" + SinGuiones(r.id));
      // Object names with characters other than these are kept as given.
      auto* existente = sbNotificaciones->widget()->findChild<TPanelNotificacion*>(nombre, Qt::FindDirectChildrenOnly);
      if (existente != nullptr) {
        ++mostradas;
        // The panel's own expiry decides, as it was when the panel was created. Later changes to
        // the entry's texts or dates do not reach a panel already shown. Deleting the panel also
        // takes it out of the layout.
        if (ahora > existente->Vigencia) {
          delete existente;
          --mostradas;
        }
        continue;
      }
      if (r.Vigencia < ahora) continue;
      PintarBoton(true);
      // An entry without a title or a body gets no panel and is not counted as shown.
      if (r.Titulo.empty() || r.Cuerpo.empty()) continue;
      auto* panel =
          new TPanelNotificacion(sbNotificaciones->widget(), r.Titulo, r.Cuerpo, r.Fecha, r.Vigencia, r.Prioridad);
      panel->setObjectName(nombre);
      // With the label and the stretch alone, count() is 2 and the first panel goes to index 1;
      // the next goes to 2, before the stretch again. New panels therefore follow those of earlier
      // loads, and the sorted order holds within one load.
      capa_->insertWidget(capa_->count() - 1, panel);
      ++mostradas;
    }
  } catch (const std::exception& e) {
    LogError(std::string("CargarNotificaciones: ") + e.what());
    lblSinNotificaciones->setText("Hubo un error al cargar las notificaciones");
  }
  // 7. The removals reach the file.
  if (cambiado) {
    try {
      std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
      f << datos.dump();
    } catch (...) {
      LogExcepcion("CargarNotificaciones/notif.json");
    }
  }
  // The label appears only when no panel was counted, so an error text set above stays hidden
  // while there are panels on screen.
  lblSinNotificaciones->setVisible(mostradas == 0);
}

// Shows the panel if it was hidden, hides it if it was shown, and swaps the quick-access buttons
// the opposite way. While pnlPromociones is open, both stay hidden. isHidden is used because
// isVisible is also false whenever a parent is not on screen, which would break the toggle.
void TMainNotificaciones::actMainMostrarNotificacionesExecute() {
  QWidget* promociones = Ventana.findChild<QWidget*>("pnlPromociones");
  const bool hayPromociones = promociones != nullptr && !promociones->isHidden();
  pnlNotificaciones->setVisible(pnlNotificaciones->isHidden() && !hayPromociones);
  const bool notif = !pnlNotificaciones->isHidden();
  Ventana.pnlBotonesRapidos->setVisible(!notif && !hayPromociones);
  if (notif)
    pnlNotificaciones->setFocus();
  else if (!Ventana.pnlBotonesRapidos->isHidden())
    Ventana.pnlBotonesRapidos->setFocus();
  // Any use of the command marks the notifications as seen, also when it closes the panel.
  PintarBoton(false);
}

void TMainNotificaciones::actConfigActualizarClimaExecute(bool avisar) {
  try {
    const std::string localidad = RecortarBlancos(LocalPOS.sLocalidad);
    // A coordinate of 0 counts as not set. Without a locality both coordinates are needed.
    if (localidad.empty() && (LocalPOS.rLatitud == 0 || LocalPOS.rLongitud == 0)) {
      if (avisar) CajaTematica(kNombreAplicacion, kClimaSinLugar, mtInformation, mbOK);
      return;
    }
    std::string lugar = LocalPOS.sLocalidad;
    if (!RecortarBlancos(LocalPOS.sPais).empty()) lugar += "," + LocalPOS.sPais;
    std::string url = BaseApi() + "WeatherCaches/getWeatherData?";
    // A place text shorter than 6 bytes is not used as a city. With no locality and country "ES"
    // the text is ",ES", 3 bytes, so the coordinates are sent; "Lugo,ES" has 7 bytes and is sent
    // as the city.
    if (lugar.size() < 6) {
      char coordenadas[96];
      std::snprintf(coordenadas, sizeof coordenadas, "lat=%.4f&lon=%.4f", LocalPOS.rLatitud, LocalPOS.rLongitud);
      url += coordenadas;
    } else {
      url += "city=" + TClienteHttp::CodificarURL(lugar);
    }
    auto* hilo = new TClimaWorker(*this, url, avisar);
    // Must be set before Start. From Start on the thread may finish and free itself at any time,
    // so `hilo` must not be used afterwards.
    hilo->FreeOnTerminate = true;
    ++PedidosClima;
    hilo->Start();
  } catch (const std::exception& e) {
    LogError(std::string("actConfigActualizarClimaExecute: ") + e.what());
  }
}

// Runs on the main thread, queued by the worker. Without a temperature it returns before touching
// anything, so the last good weather and UltimoClima stay as they were.
void TMainNotificaciones::ClimaOnComplete(const TClima& clima, bool avisar) {
  if (clima.TempActual == "--") {
    if (avisar) CajaTematica(kNombreAplicacion, kClimaSinRespuesta, mtInformation, mbOK);
    return;
  }
  lblLocalidad->setText(QString::fromStdString(clima.Localidad));
  Ventana.UltimoClima = Ventana.Ahora();
  lbltempactual->setText(QString::fromStdString(clima.TempActual + " °C"));
  // The unit is added only to a real value: "Min: 14" becomes "Min: 14 °C", while the default
  // "Min: --" stays as it is.
  lbltempmin->setText(QString::fromStdString(clima.TempMin + (clima.TempMin.ends_with("--") ? "" : " °C")));
  lbltempmax->setText(QString::fromStdString(clima.TempMax + (clima.TempMax.ends_with("--") ? "" : " °C")));
  lbltempactual1->setText(lbltempactual->text());
  lbltempactual1->setToolTip(QString::fromStdString(clima.Localidad));
  imgClima->setToolTip(QString::fromStdString(clima.Descripcion));
  imgClima1->setToolTip(imgClima->toolTip());
  lblClima->setText(QString::fromStdString(clima.Descripcion));
  // The same clamp as in SVGClima, repeated so that IconoMostrado records the index really drawn:
  // 60 is stored as 48.
  IconoMostrado = clima.Icono >= 0 && clima.Icono < kIconosClima ? clima.Icono : kIconosClima - 1;
  // The theme colour goes in first, then the light-blue parts get a colour with alpha 0. The
  // second step looks for "#A9CCDB" in the result of the first, so the drawings must keep that
  // exact colour.
  const std::string svg = TKestrovaTheme::RecolorearSVG(SVGClima(IconoMostrado), ColorIconosTema);
  imgClima->SetSVG(TKestrovaTheme::ReemplazarColorSVG(svg, QColor(0, 0, 0, 0), "#A9CCDB"));
  imgClima1->SetSVG(imgClima->SVG());
}

bool TMainNotificaciones::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == Panel8 && evento->type() == QEvent::Resize) {
    // With a width of 200 the temperature gets 120 and the filler 40, which leaves 40 for the
    // icon. Below 120 the filler would be negative, so it is held at 0. The event still goes on to
    // the base class.
    const int ancho = Panel8->width();
    lbltempactual1->setFixedWidth(std::max(ancho / 2 + 20, 0));
    lblRellenoTemp->setFixedWidth(std::max(ancho / 2 - 60, 0));
  }
  if ((objeto == imgClima || objeto == imgClima1) && evento->type() == QEvent::MouseButtonRelease) {
    actConfigActualizarClimaExecute(true);
    // Consumes the release, so the icon does not process it as well.
    return true;
  }
  return QObject::eventFilter(objeto, evento);
}
