/*
 * Gathers desktop services for the screens: starting programs and the browser, restarting, camera
 * text, sound, zoom, printers, menus, shortcuts and waiting. The calls that depend on the rest of
 * the program test a member of EnlacesUI first and use a local default when it is empty. A restart
 * takes two steps: ReiniciarAplicacion stores the program's path and asks the program to end, and
 * a later IniciarReinicioPendiente starts that path. A camera that cannot be reached is just
 * logged, whereas a browser that cannot be started raises an Exception.
 */
#include "ui/uEscritorio.h"

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMenu>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QSoundEffect>
#include <QUdpSocket>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TDataSet.h"
#include "platform/TextoAscii.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uSeleccionarOpcion.h"

TEnlacesUI EnlacesUI;

namespace {

// AbrirWebApp and IniciarReinicioPendiente both start programs through here, so setting
// EnlacesUI.IniciarProceso replaces the real launch for both.
bool Iniciar(const std::string& programa, const std::vector<std::string>& argumentos, int64_t* pid) {
  if (EnlacesUI.IniciarProceso) return EnlacesUI.IniciarProceso(programa, argumentos, pid);
  return IniciarProcesoDesacoplado(programa, argumentos, pid);
}

// "dd/mm/yy HH:MM:ss", local time.
std::string Estampa() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto, p.segundo);
  return b;
}

// The program to start once this copy has ended (ReiniciarAplicacion).
std::string gProgramaAReiniciar;

}  // namespace

bool IniciarProcesoDesacoplado(const std::string& programa, const std::vector<std::string>& argumentos, int64_t* pid) {
  QStringList args;
  for (const auto& a : argumentos) args << QString::fromStdString(a);
  // qint64 and int64_t can be different types of the same size, so the id goes through a local
  // instead of passing pid straight to Qt. It also lets callers pass a null pid.
  qint64 id = 0;
  const bool ok = QProcess::startDetached(QString::fromStdString(programa), args, QString(), &id);
  if (pid) *pid = id;
  return ok;
}

void SalirDelPrograma() { QCoreApplication::quit(); }

TNavegador UbicarNavegador() {
  if (EnlacesUI.UbicarNavegador) return EnlacesUI.UbicarNavegador();
  return UbicarNavegadorJuntoAlPrograma();
}

// Takes the first candidate that is an executable file, the program's own directory before the
// user's. An empty Ruta means that neither was found, which is what AbrirWebApp tests.
TNavegador UbicarNavegadorJuntoAlPrograma() {
  // Beside the program, or where the download dialog unpacks the package
  // for this user (dialogs/uPaqueteNavegador.h).
  for (const QString& ruta : {QCoreApplication::applicationDirPath() + "/kestrova-browser",
                              QString::fromStdString(ObtenerDirectorioApp()) + "browser/kestrova-browser"}) {
    const QFileInfo f(ruta);
    if (f.isFile() && f.isExecutable()) return {ruta.toStdString(), true};
  }
  return {};
}

bool OfrecerDescargaNavegador() {
  if (!EnlacesUI.OfrecerDescargaNavegador) return false;
  RegistrarVistaPantalla("descargarbrowser", "Descargar Browser");
  const bool descargado = EnlacesUI.OfrecerDescargaNavegador();
  RegistrarVistaPantalla("main", "Main");
  return descargado;
}

// Returns the browser's process id, or 0 when the address is rejected or no browser is available.
// A browser that is found but does not start raises an Exception instead.
int64_t AbrirWebApp(const std::string& url, int offsetSuperior, bool pantallaCompleta, bool segundoMonitor) {
  // Only web addresses reach the browser: it is a program of its own, and
  // anything else (a file, a script) must never be opened through it.
  const QUrl direccion(QString::fromStdString(url), QUrl::TolerantMode);
  const QString esquema = direccion.scheme().toLower();
  if (!direccion.isValid() || (esquema != "http" && esquema != "https") || direccion.host().isEmpty()) {
    LogError("AbrirWebApp: dirección rechazada (solo http o https): " + url);
    return 0;
  }
  TNavegador navegador = UbicarNavegador();
  // A successful download is followed by a second search, since the dialog reports just that it
  // downloaded, not where.
  if (navegador.Ruta.empty() && OfrecerDescargaNavegador()) navegador = UbicarNavegador();
  if (navegador.Ruta.empty()) return 0;

  std::vector<std::string> args;
  if (navegador.OpcionesKiosco) {
    int ancho = 0, alto = 0, x = 0, y = 0;
    const auto pantallas = QGuiApplication::screens();
    // The second screen is used whole, without offsetSuperior. If there is none, the primary one
    // serves: at 1920x1080 with an offset of 40, the window is 1920x1040 at y 40.
    if (segundoMonitor && pantallas.size() > 1) {
      const QRect g = pantallas[1]->geometry();
      ancho = g.width();
      alto = g.height();
      x = g.left();
      y = g.top();
    } else if (QScreen* p = QGuiApplication::primaryScreen()) {
      ancho = p->geometry().width();
      alto = p->geometry().height() - offsetSuperior;
      y = offsetSuperior;
    }
    args = {"--url=" + url, "--width=" + std::to_string(ancho), "--height=" + std::to_string(alto),
            "--x=" + std::to_string(x), "--y=" + std::to_string(y)};
    if (pantallaCompleta) args.push_back("--fullscreen=true");
  } else {
    args = {"-app=" + url};
  }
  int64_t pid = 0;
  if (!Iniciar(navegador.Ruta, args, &pid)) throw Exception("No se pudo abrir el navegador " + navegador.Ruta);
  return pid;
}

void ReiniciarAplicacion(const std::string& motivo) {
  LogDebug(Estampa() + " - Restart APP (" + motivo + ")");
  // A failure while closing the servers is logged and the restart goes on.
  try {
    if (EnlacesUI.DetenerServidoresPrincipal) EnlacesUI.DetenerServidoresPrincipal();
  } catch (const std::exception& e) {
    LogDebug(std::string("ReiniciarAplicacion: ") + e.what());
  }
  bool pantallaCompleta = false;
  // mid(1) skips the program's own path. When a full-screen option is found, no path is stored, so
  // the program ends and HayReinicioPendiente stays false.
  for (const QString& a : QCoreApplication::arguments().mid(1))
    if (a == "-F" || a == "--fullscreen" || a.startsWith("--fullscreen=")) pantallaCompleta = true;
  if (!pantallaCompleta) gProgramaAReiniciar = QCoreApplication::applicationFilePath().toStdString();
  if (EnlacesUI.TerminarPrograma)
    EnlacesUI.TerminarPrograma();
  else
    SalirDelPrograma();
}

bool HayReinicioPendiente() { return !gProgramaAReiniciar.empty(); }

bool IniciarReinicioPendiente() {
  if (gProgramaAReiniciar.empty()) return false;
  const std::string programa = std::move(gProgramaAReiniciar);
  // A moved-from string has no guaranteed content, so it is cleared explicitly. This happens
  // before the launch, so a second call returns false even if the first one failed to start the
  // program.
  gProgramaAReiniciar.clear();
  int64_t pid = 0;
  if (Iniciar(programa, {}, &pid)) return true;
  LogError("ReiniciarAplicacion: no se pudo iniciar el programa de nuevo");
  return false;
}

std::string NombrePaqueteActualizacion() {
#if defined(Q_OS_MACOS) && defined(Q_PROCESSOR_X86_64)
  return "MACx64.zip";
#else
  return "OTHERxxx.zip";
#endif
}

void EnviarTextoACamara(const std::string& host, int puerto, const std::string& texto) {
  try {
    QHostAddress destino;
    // A literal IP address is used as it is; any other text goes through a name lookup that blocks
    // until it is answered.
    if (!destino.setAddress(QString::fromStdString(host))) {
      const QHostInfo info = QHostInfo::fromName(QString::fromStdString(host));
      if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        throw Exception(info.errorString().toStdString());
      destino = info.addresses().first();
    }
    QUdpSocket s;
    const QByteArray bytes = QByteArray::fromStdString(texto);
    // writeDatagram returns -1 on error. A full count means the system accepted the datagram, not
    // that the camera received it.
    if (s.writeDatagram(bytes, destino, quint16(puerto)) != bytes.size())
      throw Exception(s.errorString().toStdString());
  } catch (const std::exception& e) {
    LogError(std::string("No se puede enviar texto a camara: ") + e.what());
  }
}

void ReproducirSonido(const std::string& archivo) {
  static bool avisado = false;
  if (QMediaDevices::audioOutputs().isEmpty()) {
    // Without an output the sound is skipped; saying so once is enough.
    if (!avisado) LogDebug("ReproducirSonido: no hay salida de audio, no se reproducen sonidos");
    avisado = true;
    return;
  }
  static QSoundEffect* reproductor = nullptr;
  // One player, owned by the application, serves all calls, so a new sound takes the place of one
  // still playing.
  if (!reproductor) reproductor = new QSoundEffect(QCoreApplication::instance());
  reproductor->setSource(QUrl::fromLocalFile(QString::fromStdString(archivo)));
  reproductor->play();
}

void AplicarZoom(QWidget* principal) {
  if (!principal) return;
  const int zoom = LocalPOS.Zoom > 0 ? LocalPOS.Zoom : 100;
  // The unzoomed font height is stored on the first call and later calls scale from it, so zooms
  // do not pile up: 16 px at 150 gives 24, and going back to 100 gives 16 again.
  QVariant base = principal->property("KestrovaAltoFuenteDisenio");
  if (!base.isValid()) {
    const QFont f = principal->font();
    // pixelSize is -1 for a font sized in points; QFontInfo then gives the height really used.
    base = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    principal->setProperty("KestrovaAltoFuenteDisenio", base);
  }
  // Measured before the font changes, because the new font may lay the window out again; the
  // resize at the end restores this width.
  const int ancho = principal->width();
  QFont f = principal->font();
  f.setPixelSize(std::max(1, int(std::lround(base.toInt() * zoom / 100.0))));
  principal->setFont(f);
  principal->resize(ancho, principal->height());
}

// Ignores letter case, unlike ExisteImpresora, which needs the exact name.
bool EsImpresoraDeRed(const std::string& nombre) {
  const auto& lista = LocalPOS.Impresoras;
  const std::string buscado = AMinusculas(nombre);
  return std::any_of(lista.begin(), lista.end(), [&](const std::string& n) { return AMinusculas(n) == buscado; });
}

bool ExisteImpresora(const std::string& nombre) {
  if (nombre == "<Ninguna>") return false;
  const QStringList lista = QPrinterInfo::availablePrinterNames();
  return !lista.isEmpty() && lista.contains(QString::fromStdString(nombre));
}

bool FuenteDisponible(const std::string&) { return false; }

std::string ObtenerNombreEquipo() { return QSysInfo::machineHostName().left(255).toStdString(); }

// Options are separated by semicolons and may carry an id before a colon: "1:Caja;2:Banco" adds
// "1" with "1:Caja" and "2" with "2:Banco". Without a colon, the whole entry is also the id. Blank
// entries are skipped, and closing without accepting returns an empty string.
std::string SeleccionarOpcion(const std::string& titulo, const std::string& opciones) {
  TfrmSeleccionarOpcion f;
  const bool blanco = titulo.find_first_not_of(" \t") == std::string::npos;
  f.ComoSeleccionaOpcion(blanco ? "Seleccione una Opción" : titulo);
  size_t desde = 0;
  while (desde <= opciones.size()) {
    size_t hasta = opciones.find(';', desde);
    if (hasta == std::string::npos) hasta = opciones.size();
    const std::string item = opciones.substr(desde, hasta - desde);
    if (item.find_first_not_of(" \t") != std::string::npos) f.Lista->AddItem(item.substr(0, item.find(':')), item);
    desde = hasta + 1;
  }
  if (f.exec() != 1) return {};
  return f.IdElegido;
}

std::unique_ptr<QAction> ClonarMenuItem(QAction* origen) {
  if (!origen) return nullptr;
  auto copia = std::make_unique<QAction>(origen->text());
  copia->setObjectName(origen->objectName() + "Copia");
  copia->setShortcut(origen->shortcut());
  copia->setEnabled(origen->isEnabled());
  copia->setIcon(origen->icon());
  // The copy does no work of its own but triggers the original. With origen as context, the
  // connection ends if the original is destroyed first.
  QObject::connect(copia.get(), &QAction::triggered, origen, [origen] { origen->trigger(); });
  if (QMenu* sub = origen->menu()) {
    auto* menu = new QMenu(sub->title());
    for (QAction* hijo : sub->actions()) {
      if (hijo->isSeparator()) {
        menu->addSeparator();
        continue;
      }
      // Ownership passes from the unique_ptr to the menu through setParent, so the cloned entries
      // are deleted with it.
      QAction* c = ClonarMenuItem(hijo).release();
      c->setParent(menu);
      menu->addAction(c);
    }
    copia->setMenu(menu);
    // The sub-menu goes with the item that shows it.
    QObject::connect(copia.get(), &QObject::destroyed, [m = QPointer<QMenu>(menu)] { delete m.data(); });
  }
  return copia;
}

// Turns Meta into Ctrl, then merges the repeats this can leave: "Meta+Ctrl+P" becomes
// "Ctrl+Ctrl+P" and then "Ctrl+P".
QKeySequence AtajoLocal(const std::string& atajo) {
  std::string s = atajo;
  for (std::string::size_type p; (p = s.find("Meta+")) != std::string::npos;) s.replace(p, 5, "Ctrl+");
  for (std::string::size_type p; (p = s.find("Ctrl+Ctrl+")) != std::string::npos;) s.replace(p, 10, "Ctrl+");
  return QKeySequence(QString::fromStdString(s), QKeySequence::PortableText);
}

void IntercambiarPosicionBotones(QWidget* a, QWidget* b) {
  // Acts only while a stands to the left of b, so repeating the call does not swap them back.
  if (!a || !b || a->x() >= b->x()) return;
  // Inside a row layout the places are the layout's: swap them there.
  auto* fila = a->parentWidget() ? qobject_cast<QBoxLayout*>(a->parentWidget()->layout()) : nullptr;
  if (fila && fila->indexOf(a) >= 0 && fila->indexOf(b) >= 0) {
    // In a right-to-left row the left one has the higher index: order the
    // two by index, not by place.
    const int ia = fila->indexOf(a), ib = fila->indexOf(b);
    QWidget* primero = ia < ib ? a : b;
    QWidget* segundo = ia < ib ? b : a;
    const int desde = std::min(ia, ib), hasta = std::max(ia, ib);
    fila->removeWidget(a);
    fila->removeWidget(b);
    // Reinserted lowest index first, so that both indexes are in range again
    // and the second one lands where the other widget was.
    fila->insertWidget(desde, segundo);
    // With w, a, x, b in the row, removing both leaves w, x; inserting b at 1 and then a at 3
    // gives w, b, x, a.
    fila->insertWidget(hasta, primero);
    // Applies the new geometry at once, so x() is up to date for the next call's test.
    fila->activate();
    return;
  }
  const int xa = a->x();
  a->move(b->x(), a->y());
  b->move(xa, b->y());
}

void EnfocarEdit(QLineEdit* edit) {
  if (!edit) return;
  // A fully selected text is cleared; otherwise the text stays, and the caret read next is
  // restored after focusing.
  if (!edit->text().isEmpty() && edit->selectedText() == edit->text()) edit->clear();
  const int caret = edit->cursorPosition();
  if (edit->isEnabled() && edit->isVisible()) edit->setFocus(Qt::OtherFocusReason);
  edit->deselect();
  edit->setCursorPosition(caret);
}

// Opens the table if needed and leaves it open, at its end. The first entry becomes current, or
// none when there are no rows.
void CargarComboDesdeDataSet(TKestrovaLiteComboBox& combo, TDataSet& datos, const std::string& campoID,
                             const std::string& campoTexto) {
  combo.ClearItems();
  if (!datos.Active()) datos.Open();
  for (datos.First(); !datos.Eof(); datos.Next())
    combo.AddItem(datos.FieldByName(campoID).AsString(), datos.FieldByName(campoTexto).AsString());
  combo.setCurrentIndex(combo.count() > 0 ? 0 : -1);
}

// Events are handled during the wait, so clicks and timers can run other code, even the caller's,
// before this returns.
void EsperarMilisegundos(int milisegundos) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() <= milisegundos) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void RegistrarVistaPantalla(const std::string&, const std::string&) {}
void RegistrarEvento(const std::string&, const std::string&) {}
void TrasLogin() {}
void AlCerrarPrincipal() {}
void AbrirWebAppInterna(int64_t) {}
bool FinalizarPerifericos() { return false; }
