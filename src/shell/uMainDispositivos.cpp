#include "shell/uMainDispositivos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTcpSocket>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "shell/uCajasMensaje.h"
#include "shell/uMain.h"
#include "ui/uMessageDlg.h"

namespace {

std::unique_ptr<TConectorCliSiTef> gCliSiTef;

constexpr int kPuertoCashlogy = 8092;

std::string Recortar(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

template <typename T>
T Simbolo(void* biblioteca, const char* nombre) {
  return biblioteca == nullptr ? nullptr : reinterpret_cast<T>(dlsym(biblioteca, nombre));
}

}  // namespace

const std::vector<std::string> kServidoresCliSiTefProduccion = {"tls-prod.fiservapp.com:443",
                                                                "tls-prod2.fiservapp.com:443"};

// ---------------------------------------------------------------------------
// The CliSiTef library

TConectorCliSiTef::TConectorCliSiTef(const std::string& carpeta)
    : ruta_((std::filesystem::path(carpeta) / kArchivoLibreria).string()) {
  std::error_code ec;
  if (!std::filesystem::exists(ruta_, ec)) return;
  biblioteca_ = dlopen(ruta_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (biblioteca_ == nullptr) {
    const char* e = dlerror();
    LogDebug("CliSiTef: no se pudo cargar la libreria " + ruta_ + ": " + (e != nullptr ? e : ""));
  }
}

TConectorCliSiTef::~TConectorCliSiTef() {
  if (biblioteca_ != nullptr) dlclose(biblioteca_);
}

int TConectorCliSiTef::ConfiguraIntSiTefInterativoEx(const std::string& servidor, const std::string& comercio,
                                                     const std::string& terminal, const std::string& parametros) {
  using F = int (*)(const char*, const char*, const char*, short, const char*);
  const auto f = Simbolo<F>(biblioteca_, "ConfiguraIntSiTefInterativoEx");
  if (f == nullptr) return -1;
  return f(servidor.c_str(), comercio.c_str(), terminal.c_str(), 0, parametros.c_str());
}

bool TConectorCliSiTef::PinPadPresente() {
  using F = int (*)();
  const auto f = Simbolo<F>(biblioteca_, "VerificaPresencaPinPad");
  return f != nullptr && f() == 1;
}

void TConectorCliSiTef::EscribirMensajePinPad(const std::string& texto) {
  using F = int (*)(const char*);
  if (const auto f = Simbolo<F>(biblioteca_, "EscreveMensagemPermanentePinPad")) f(texto.c_str());
}

TConectorCliSiTef* ConectorCliSiTef() { return gCliSiTef.get(); }
void LiberarConectorCliSiTef() { gCliSiTef.reset(); }

// ---------------------------------------------------------------------------
// The cash machine

TCashlogyThread::TCashlogyThread(bool CreateSuspended, int comando) : TThread(true), Comando(comando) {
  Direccion = LocalPOS.CashlogyIP;
  IniciarSiNoSuspendido(CreateSuspended);
}

void TCashlogyThread::Execute() {
  std::string host = Recortar(Direccion);
  int puerto = kPuertoCashlogy;
  if (const auto dos = host.rfind(':'); dos != std::string::npos) {
    puerto = std::atoi(host.c_str() + dos + 1);
    host.resize(dos);
  }
  QTcpSocket s;
  s.connectToHost(QString::fromStdString(host), static_cast<quint16>(puerto));
  if (!s.waitForConnected(TiempoEsperaMs)) {
    LogDebug("Cashlogy: sin conexión con " + Direccion + ": " + s.errorString().toStdString());
    return;
  }
  const QByteArray orden = Comando == 0 ? "#I#\r\n" : "#E#\r\n";
  s.write(orden);
  s.waitForBytesWritten(TiempoEsperaMs);
  QByteArray respuesta;
  while (!respuesta.contains('\n') && s.waitForReadyRead(TiempoEsperaMs)) respuesta += s.readAll();
  Exito = respuesta.startsWith("#0#");
  if (!Exito) LogDebug("Cashlogy: respuesta " + respuesta.trimmed().toStdString());
  s.disconnectFromHost();
}

// ---------------------------------------------------------------------------
// The window's devices

TMainDispositivos::TMainDispositivos(TfrmMain& ventana)
    : QObject(&ventana), Ventana(ventana), CarpetaRecursos(ObtenerDirectorioRecursos()) {
  setObjectName("MainDispositivos");
  QWidget* barra = ventana.lblSincro != nullptr ? ventana.lblSincro->parentWidget() : nullptr;
  imgCliSiTef = new QLabel("PIN pad", barra);
  imgCliSiTef->setObjectName("imgCliSiTef");
  imgCliSiTef->setToolTip("CliSiTef: PIN pad conectado");
  imgCliSiTef->setVisible(false);
  if (barra != nullptr && barra->layout() != nullptr) barra->layout()->addWidget(imgCliSiTef);
  connect(&ventana, &TfrmMain::Inicializada, this, &TMainDispositivos::ConfigurarCliSiTef);
  IniciarCashlogy();
}

TMainDispositivos::~TMainDispositivos() {
  // The end command runs to its end here: the window is going.
  if (!LocalPOS.Cashlogy) return;
  try {
    TCashlogyThread hilo(true, 1);
    hilo.Start();
    hilo.WaitFor();
    CashlogyOnTerminate(1, hilo.Exito);
  } catch (...) {
    LogExcepcion("FinalizarCashlogy");
  }
}

void TMainDispositivos::ConfigurarCliSiTef() {
  imgCliSiTef->setVisible(false);
  const std::string servidor = Recortar(LocalPOS.CliSiTefServer);
  const std::string comercio = Recortar(LocalPOS.CliSiTefComercio);
  const std::string terminal = Recortar(LocalPOS.CliSiTefTerminal);
  const std::string muxi = Recortar(LocalPOS.ClisiTefidMuxi);
  if (!LocalPOS.UsarCliSiTef || servidor.empty() || comercio.empty() || terminal.empty() || muxi.empty()) return;
  try {
    if (gCliSiTef) {
      imgCliSiTef->setVisible(gCliSiTef->PinPadPresente());
      return;
    }
    const std::string certificado = (std::filesystem::path(CarpetaRecursos) / "ca_cert_prod.pem").string();
    const auto& prod = kServidoresCliSiTefProduccion;
    const bool produccion = std::find(prod.begin(), prod.end(), Minusculas(servidor)) != prod.end();
    std::error_code ec;
    if (produccion && !std::filesystem::exists(certificado, ec)) {
      LogDebug("Error Clisitef. No existe el archivo: " + certificado);
      return;
    }
    gCliSiTef = std::make_unique<TConectorCliSiTef>(CarpetaRecursos);
    if (!std::filesystem::exists(gCliSiTef->RutaLibreria(), ec)) {
      LogDebug("Error Clisitef. No existe la libreria: " + gCliSiTef->RutaLibreria());
      return;
    }
    const std::string cuit = LocalPOS.sCUIT;
    const std::string base = ", Comercio=" + comercio + " Terminal=" + terminal + ", CUIT=" + cuit + ", IdMuxi=" + muxi;
    std::string parametros = "[CUIT=" + cuit + ";IdMuxi=" + muxi + ";CUITISV=" + LocalPOS.CliSiTefCUITISV + ";";
    if (produccion) {
      LogDebug("Clisitef: Usando SSL en produccion. Server:" + servidor + base +
               " TipoComunicacaoExterna=SSL, CaminhoCertificadoCA=" + certificado);
      parametros += "TipoComunicacaoExterna=SSL;CaminhoCertificadoCA=" + certificado + "]";
    } else {
      LogDebug("Clisitef: Homologacion. " + servidor + base);
      parametros += "]";
    }
    const int r = gCliSiTef->ConfiguraIntSiTefInterativoEx(servidor, comercio, terminal, parametros);
    if (r != 0) {
      LogDebug("CliSiTef: Error en configuracion retorno: " + std::to_string(r));
      gCliSiTef.reset();
      return;
    }
    if (gCliSiTef->PinPadPresente()) {
      LogDebug("CliSiTef: Pinpad ENCONTRADO");
      imgCliSiTef->setVisible(true);
      gCliSiTef->EscribirMensajePinPad(LocalPOS.sNombreFantasia);
    } else {
      LogDebug("CliSiTef: Pinpad NO encontrado");
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("CliSiTef: Error al configurar: ") + e.what());
  }
}

void TMainDispositivos::IniciarCashlogy() { ComandoCashlogy(0); }
void TMainDispositivos::FinalizarCashlogy() { ComandoCashlogy(1); }

void TMainDispositivos::ComandoCashlogy(int comando) {
  if (!LocalPOS.Cashlogy) return;
  auto* hilo = new TCashlogyThread(true, comando);
  QPointer<TMainDispositivos> yo(this);
  hilo->SetOnTerminate([yo](TThread* t) {
    auto* c = static_cast<TCashlogyThread*>(t);
    if (yo) yo->CashlogyOnTerminate(c->Comando, c->Exito);
  });
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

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
