/*
 * Connects the main window to the Clover terminal, the CliSiTef PIN pad and the Cashlogy cash
 * machine, and shows the first two as icons in the status bar. The constructor builds the icons
 * hidden and starts Cashlogy at once, while Clover and CliSiTef wait for the window's Inicializada
 * signal. The two card connectors live in process-wide slots, so the handlers fetch them anew and
 * test for null instead of keeping a pointer. Clover's events lead from connected to ready, and
 * only the ready event shows its icon.
 */
#include "shell/ventana/uMainDispositivos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/uyappy.h"
#include "platform/TextoAscii.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {


// A PIN pad's keys, for imgCliSiTef.
constexpr const char* kTecladoSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M0 0h24v24H0z\" fill=\"none\"/><path fill=\"#000000\" d=\"M12 19c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 "
    "2-2-.9-2-2-2zM6 1c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0 6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0 "
    "6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm12-8c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm-6 8c-1.1 0-2 .9-2 "
    "2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm6 0c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0-6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 "
    "2-2-.9-2-2-2zm-6 0c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0-6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2z\"/>"
    "</svg>";

// A card terminal, for imgClover.
constexpr const char* kTerminalSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"\"/>"
    "<path fill=\"#000000\" d=\"M17 2H7C5.9 2 5 2.9 5 4v16c0 1.1.9 2 2 2h10c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm0 "
    "8H7V4h10v6zM9 13h2v2H9v-2zm0 3h2v2H9v-2zm4-3h2v2h-2v-2zm0 3h2v2h-2v-2z\"/></svg>";

}  // namespace

// Both settings are trimmed and lower-cased because ConfigurarCliSiTef compares them with a
// lower-cased server name: " Pos.Example " and "pos.example" count as the same server. A blank
// setting yields an empty entry, which cannot match since that method has already turned away an
// empty server.
std::vector<std::string> ServidoresCliSiTefProduccion() {
  return {AMinusculas(RecortarBlancos(LocalPOS.CliSiTefServidorProduccion1)),
          AMinusculas(RecortarBlancos(LocalPOS.CliSiTefServidorProduccion2))};
}

ICloverConnector* ConectorClover() { return CloverConnector(); }

// Ownership leaves the process-wide slot before Close is called, so the connector is freed when
// this returns even if closing throws. Exceptions stop here because the destructor of
// TMainDispositivos calls this. With no connector there is nothing to do.
void LiberarConectorClover() {
  std::unique_ptr<ICloverConnector> c = TakeCloverConnector();
  if (!c) return;
  try {
    c->Close();
  } catch (const std::exception& e) {
    LogDebug(std::string("Clover: error al cerrar: ") + e.what());
  } catch (...) {
    LogExcepcion("LiberarConectorClover");
  }
}

// ---------------------------------------------------------------------------
// The window's devices

TMainDispositivos::TMainDispositivos(TfrmMain& ventana)
    : QObject(&ventana), Ventana(ventana), CarpetaRecursos(ObtenerDirectorioRecursos()) {
  setObjectName("MainDispositivos");
  QWidget* barra = ventana.pnlEstado;
  imgClover = new TVisorSVG(barra);
  imgClover->setObjectName("imgClover");
  imgClover->Relleno = 2;
  imgClover->setFixedSize(28, 22);
  imgClover->SetSVG(TKestrovaTheme::RecolorearSVG(kTerminalSVG, ColorIconosTema));
  imgClover->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(imgClover);
  imgCliSiTef = new TVisorSVG(barra);
  imgCliSiTef->setObjectName("imgCliSiTef");
  imgCliSiTef->Relleno = 2;
  imgCliSiTef->setFixedSize(28, 22);
  imgCliSiTef->SetSVG(TKestrovaTheme::RecolorearSVG(kTecladoSVG, ColorIconosTema));
  imgCliSiTef->setToolTip("CliSiTef: PIN pad conectado");
  imgCliSiTef->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(imgCliSiTef);
  ConectarClicsIconos();
  connect(&ventana, &TfrmMain::Inicializada, this, [this] {
    ConectarClicsIconos();
    if (LocalPOS.UsarClover && !RecortarBlancos(LocalPOS.CloverHost).empty()) ConfigurarClover();
    ConfigurarCliSiTef();
  });
  IniciarCashlogy();
}

// The card connectors go first, then the cash machine. The end command does not go through
// ComandoCashlogy, whose callback would look for an object that is being destroyed; a local thread
// is waited for instead and its result reported directly. The main thread blocks for as long as
// the command takes.
TMainDispositivos::~TMainDispositivos() {
  LiberarConectorClover();
  LiberarConectorCliSiTef();
  // The Yappy keys and session token go with the window.
  TYappy::ClearState();
  // The end command runs to its end here: the window is going.
  if (!LocalPOS.Cashlogy) return;
  try {
    TCashlogyThread hilo(true);
    hilo.Orden.Modo = kCashlogyFinalizar;
    hilo.Start();
    hilo.WaitFor();
    CashlogyOnTerminate(kCashlogyFinalizar, hilo.Orden.Exito);
  } catch (...) {
    LogExcepcion("FinalizarCashlogy");
  }
  CerrarConexionCashlogy();
}

// Builds the parameters from the settings, hands the new connector to the process-wide slot and
// starts it. An existing connector is left untouched, so changed settings need it released first.
// With no factory linked, or one that returns nothing, the method ends quietly.
void TMainDispositivos::ConfigurarClover() {
  try {
    if (CloverConnector() != nullptr) return;
    TParametrosClover p;
    // Only 0 selects the LAN mode; another value, say 2, becomes 1, the cloud mode. The mode
    // decides the address below: the terminal's host for 0, the sandbox or production URL for 1.
    p.Modo = LocalPOS.CloverMode == 0 ? 0 : 1;
    const std::string base = LocalPOS.CloverUseSandbox ? LocalPOS.CloverURLSandbox : LocalPOS.CloverURLProduccion;
    p.ApplicationId = kCloverApplicationId;
    p.PosName = kCloverApplicationName;
    p.PosSerial = LocalPOS.CloverRemoteAppId;
    p.Direccion = p.Modo == 0 ? LocalPOS.CloverHost : base;
    p.AuthenticationToken = LocalPOS.CloverAuthenticationToken;
    p.DeviceId = LocalPOS.CloverDeviceID;
    p.BearerToken = LocalPOS.CloverBearerToken;
    if (!EnlacesVentanaPrincipal.CrearConectorClover) return;
    std::unique_ptr<ICloverConnector> nuevo = EnlacesVentanaPrincipal.CrearConectorClover(p);
    if (!nuevo) return;
    SetCloverConnector(std::move(nuevo));
    ICloverConnector* c = CloverConnector();
    // The connector may outlive this object (it is process-wide): its
    // events reach the window only while it is there.
    QPointer<TMainDispositivos> yo(this);
    c->SetOnPairingCode([yo](ICloverConnector*) {
      if (yo) yo->CloverOnPairingCode();
    });
    // The token's setting follows the mode this connector was built for,
    // not a mode changed in the settings while it runs.
    c->SetOnDeviceReady([yo, nube = p.Modo != 0](ICloverConnector*) {
      if (yo) yo->CloverOnDeviceReady(nube);
    });
    c->SetOnDeviceConnected([yo](ICloverConnector*) {
      if (yo) yo->CloverOnDeviceConnected();
    });
    c->SetOnDeviceDisconnected([yo](ICloverConnector*) {
      if (yo) yo->CloverOnDeviceDisconnected();
    });
    // Started last, so an event raised during Initialize already finds its handler in place.
    c->Initialize();
  } catch (const std::exception& e) {
    LogError(std::string("ConfigurarClover: ") + e.what());
  } catch (...) {
    LogExcepcion("ConfigurarClover");
  }
}

void TMainDispositivos::CloverOnPairingCode() {
  ICloverConnector* c = CloverConnector();
  if (c == nullptr) return;
  CajaSistema("Información", "En el dispositivo Clover Ingrese el Codigo: " + c->GetPairingCode(),
              TIconoCaja::Informacion);
}

void TMainDispositivos::CloverOnDeviceReady(bool nube) {
  ICloverConnector* c = CloverConnector();
  if (c == nullptr) return;
  // Each token keeps its own setting, saved with the settings: the LAN
  // pairing token, or the cloud's bearer token, so that switching modes
  // never offers one to the other.
  std::string hint;
  if (nube) {
    LocalPOS.CloverBearerToken = c->GetAuthenticationToken();
    hint = std::string("Clover Cloud Display - ") + (LocalPOS.CloverUseSandbox ? "SANDBOX" : "PRODUCTION") +
           " (Device: " + LocalPOS.CloverDeviceID + ")";
  } else {
    LocalPOS.CloverAuthenticationToken = c->GetAuthenticationToken();
    hint = "Clover conectado (" + c->GetModel() + "/" + c->GetMerchantName() + ")";
  }
  imgClover->setToolTip(QString::fromStdString(hint));
  imgClover->setVisible(true);
}

// Being connected does not show the icon yet: this step asks for pairing, and the icon waits for
// the ready event.
void TMainDispositivos::CloverOnDeviceConnected() {
  if (ICloverConnector* c = CloverConnector()) c->StartPairing();
}

void TMainDispositivos::CloverOnDeviceDisconnected() { imgClover->setVisible(false); }

// The tests run from missing to ready and the first that fails fixes the result: a connector that
// is connected but not ready gives 2.
int TMainDispositivos::EstadoClover() {
  ICloverConnector* c = CloverConnector();
  if (c == nullptr) return 0;
  if (!c->IsConnected()) return 1;
  return c->IsReady() ? 3 : 2;
}

// The icon is hidden here explicitly, so it does not depend on a disconnect event from a connector
// that is being freed.
void TMainDispositivos::CerrarClover() {
  LiberarConectorClover();
  imgClover->setVisible(false);
}

// Looks the icons up by object name through the whole window rather than through the two fields,
// so a replacement icon with the same name is covered as well. eventFilter chooses the handler by
// that name too, so renaming an icon breaks its click.
void TMainDispositivos::ConectarClicsIconos() {
  for (const char* nombre : {"imgClover", "imgCliSiTef"})
    for (QWidget* icono : Ventana.findChildren<QWidget*>(nombre)) {
      icono->installEventFilter(this);
      icono->setCursor(Qt::PointingHandCursor);
    }
}

// Acts on the release of the left button over a known icon and swallows that event; the rest goes
// on to the base class. The cast is valid because the event type is tested first. A standard
// exception is logged and the event still counts as handled, so it does not travel into Qt's event
// loop.
bool TMainDispositivos::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
    const QString nombre = objeto->objectName();
    try {
      if (nombre == "imgClover") {
        imgCloverClick();
        return true;
      }
      if (nombre == "imgCliSiTef") {
        imgCliSiTefClick();
        return true;
      }
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmMain." + nombre.toStdString() + "Click", e.what());
      return true;
    }
  }
  return QObject::eventFilter(objeto, evento);
}

void TMainDispositivos::imgCloverClick() {
  ICloverConnector* c = CloverConnector();
  if (c == nullptr) {
    CajaSistema("Error", "No hay conector Clover", TIconoCaja::Error);
    return;
  }
  if (!c->IsConnected() || !c->IsReady()) {
    CajaSistema("Error", "El dispositivo Clover no esta listo.", TIconoCaja::Informacion);
    return;
  }
  CajaSistema("Información",
              "Clover: " + c->GetModel() + "\nMerchantName: " + c->GetMerchantName() + "\nSerial: " +
                  c->GetSerial() + "\nMerchantId: " + c->GetMerchantId() + "\n",
              TIconoCaja::Informacion);
}

void TMainDispositivos::imgCliSiTefClick() {
  TCliSiTefConnector* c = ConectorCliSiTef();
  if (c == nullptr) {
    CajaSistema("Error", "No esta el conector de Posnet.", TIconoCaja::Error);
    return;
  }
  if (!c->LibreriaCargada() || !c->PinPad().IsPresent()) {
    CajaSistema("Error", "El equipo Posnet no esta listo.", TIconoCaja::Informacion);
    return;
  }
  CajaSistema("Información", "Dispositivo Posnet conectado.", TIconoCaja::Informacion);
}

// The icon is hidden first, so an early return leaves it hidden. The method then goes through
// settings, existing connector, certificate, library and configuration, and stops at the first
// that is lacking. Blanks do not count as a value: a terminal made of spaces is empty after
// trimming and ends the set-up.
void TMainDispositivos::ConfigurarCliSiTef() {
  imgCliSiTef->setVisible(false);
  const std::string servidor = RecortarBlancos(LocalPOS.CliSiTefServer);
  const std::string comercio = RecortarBlancos(LocalPOS.CliSiTefComercio);
  const std::string terminal = RecortarBlancos(LocalPOS.CliSiTefTerminal);
  const std::string muxi = RecortarBlancos(LocalPOS.ClisiTefidMuxi);
  if (!LocalPOS.UsarCliSiTef || servidor.empty() || comercio.empty() || terminal.empty() || muxi.empty()) return;
  bool creado = false, configurado = false;
  try {
    // An existing connector is not configured again; its icon is just brought up to date with the
    // PIN pad's presence.
    if (TCliSiTefConnector* c = ConectorCliSiTef()) {
      imgCliSiTef->setVisible(c->LibreriaCargada() && c->PinPad().IsPresent());
      return;
    }
    const std::string certificado = (std::filesystem::path(CarpetaRecursos) / "ca_cert_prod.pem").string();
    const auto prod = ServidoresCliSiTefProduccion();
    const bool produccion = std::find(prod.begin(), prod.end(), AMinusculas(servidor)) != prod.end();
    std::error_code ec;
    if (produccion && !std::filesystem::exists(certificado, ec)) {
      LogDebug("Error Clisitef. No existe el archivo: " + certificado);
      return;
    }
    AsignarConectorCliSiTef(std::make_unique<TCliSiTefConnector>(CarpetaRecursos, LocalPOS.CliSiTefLibreria));
    // The two flags tell the handler below how far this call got: creado without configurado means
    // a connector this call left half made. One that already existed does not set creado and
    // stays.
    creado = true;
    TCliSiTefConnector& c = *ConectorCliSiTef();
    if (!std::filesystem::exists(c.RutaLibreria(), ec)) {
      LogDebug("Error Clisitef. No existe la libreria: " + c.RutaLibreria());
      return;
    }
    const std::string cuit = LocalPOS.sCUIT;
    const std::string base = ", Comercio=" + comercio + " Terminal=" + terminal + ", CUIT=" + cuit + ", IdMuxi=" + muxi;
    // The parameters form one bracketed list of name=value pairs. With CUIT 1, IdMuxi 2 and
    // CUITISV 3, homologation sends "[CUIT=1;IdMuxi=2;CUITISV=3;]"; production adds the SSL type
    // and the certificate path before the closing bracket.
    std::string parametros = "[CUIT=" + cuit + ";IdMuxi=" + muxi + ";CUITISV=" + LocalPOS.CliSiTefCUITISV + ";";
    if (produccion) {
      LogDebug("Clisitef: Usando SSL en produccion. Server:" + servidor + base +
               " TipoComunicacaoExterna=SSL, CaminhoCertificadoCA=" + certificado);
      parametros += "TipoComunicacaoExterna=SSL;CaminhoCertificadoCA=" + certificado + "]";
    } else {
      LogDebug("Clisitef: Homologacion. " + servidor + base);
      parametros += "]";
    }
    // A result other than 0 is a refusal. The connector is then freed, so a later call starts over
    // instead of finding one that it would only re-check.
    const int r = c.ConfiguraIntSiTefInterativoEx(servidor, comercio, terminal, parametros);
    if (r != 0) {
      LogDebug("CliSiTef: Error en configuracion retorno: " + std::to_string(r));
      LiberarConectorCliSiTef();
      return;
    }
    configurado = true;
    if (c.PinPad().IsPresent()) {
      LogDebug("CliSiTef: Pinpad ENCONTRADO");
      imgCliSiTef->setVisible(true);
      const std::string nombre = RecortarBlancos(LocalPOS.sNombreFantasia).empty() ? LocalPOS.sRazonSocial
                                                                                    : LocalPOS.sNombreFantasia;
      c.PinPad().WriteMessage(nombre, true);
    } else {
      LogDebug("CliSiTef: Pinpad NO encontrado");
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("CliSiTef: Error al configurar: ") + e.what());
    // A connector the failure left unconfigured is not offered at the
    // checkout; a configured one whose PIN pad did not answer stays.
    if (creado && !configurado) {
      LiberarConectorCliSiTef();
      imgCliSiTef->setVisible(false);
    }
  }
}

void TMainDispositivos::IniciarCashlogy() { ComandoCashlogy(0); }
void TMainDispositivos::FinalizarCashlogy() { ComandoCashlogy(1); }

// Runs one command on its own thread and returns without waiting. The callback and FreeOnTerminate
// are set before Start because the thread frees itself when it ends: a quick command could already
// be gone, so hilo must not be touched afterwards. The QPointer drops the result if this object
// has gone first.
void TMainDispositivos::ComandoCashlogy(int comando) {
  if (!LocalPOS.Cashlogy) return;
  auto* hilo = new TCashlogyThread(true);
  hilo->Orden.Modo = comando;
  QPointer<TMainDispositivos> yo(this);
  hilo->SetOnTerminate([yo](TThread* t) {
    const TOrdenCashlogy& o = static_cast<TCashlogyThread*>(t)->Orden;
    if (yo) yo->CashlogyOnTerminate(o.Modo, o.Exito);
  });
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

// Command 0 reports success and failure; the end command reports only a failure. Exceptions stop
// here because the destructor calls this too.
void TMainDispositivos::CashlogyOnTerminate(int comando, bool exito) {
  try {
    if (comando == 0 && !exito)
      CajaTematica("Error", "Error al inicializar Cashlogy", mtError, mbOK);
    else if (comando == 0)
      CajaTematica("Error", "¡Cashlogy Inicializado!", mtInformation, mbOK);
    else if (!exito)
      CajaTematica("Error", "Error al finalizar Cashlogy", mtError, mbOK);
  } catch (...) {
    LogExcepcion("CashlogyOnTerminate");
  }
}
