#pragma once
// The payment devices the main window connects at start: the Clover card
// terminal (its connector comes from the payment terminals' factory through
// EnlacesVentanaPrincipal.CrearConectorClover and is kept as the process's
// one connector, payments/uCloverBase.h) with its status icon
// imgClover, the CliSiTef PIN pad (the vendor's library, loaded at run time
// from the resources folder) with its icon imgCliSiTef, and the Cashlogy
// cash machine (one command per TCashlogyThread, payments/ucashlogy.h).
//
// The PIN pad's connector is the payment terminals' TCliSiTefConnector
// (payments/uCliSiTefConnector.h), configured here. The cash machine gets
// its initialise command ("#I#") at start and its end command ("#E#") when
// the window goes, which then closes the machine's connection. The
// connectors are process-wide (the payment screens use them) and are set
// and cleared on the main thread.
#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include <atomic>

#include "payments/uCliSiTefConnector.h"
#include "payments/ucashlogy.h"
#include "platform/TThread.h"

class QLabel;
class TVisorSVG;
class TfrmMain;
class ICloverConnector;

// The two production servers of the card processor, from the settings
// CliSiTefServidorProduccion1 and 2 (compared in lower case; any other
// server is homologation).
std::vector<std::string> ServidoresCliSiTefProduccion();

// The process-wide Clover connector (CloverConnector()), or nullptr.
ICloverConnector* ConectorClover();
// Closes and frees it (the settings form turning Clover off, the shutdown).
void LiberarConectorClover();
// The fixed values the Clover connector is created with.
inline constexpr const char* kCloverApplicationName = "Kestrova Desktop";
inline constexpr const char* kCloverApplicationId = "com.kestrova.desktop:3.0.2";

class TMainDispositivos : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window: the Clover and PIN-pad icons go into
  // its status bar; the Clover and CliSiTef set-up run when the
  // initialisation ends, the Cashlogy initialise command at once; the
  // destruction closes the Clover connector and runs the end command.
  explicit TMainDispositivos(TfrmMain& ventana);
  ~TMainDispositivos() override;

  TfrmMain& Ventana;
  TVisorSVG* imgClover;
  TVisorSVG* imgCliSiTef;
  // Where the certificate "ca_cert_prod.pem" and, unless the setting
  // CliSiTefLibreria names another file, the library are looked for (the
  // resources folder; tests set their own).
  std::string CarpetaRecursos;

  // Creates and starts the Clover connector when there is none (the
  // settings form closes the old one first).
  void ConfigurarClover();
  // The connector's events (main thread).
  void CloverOnPairingCode();
  void CloverOnDeviceReady(bool nube);
  void CloverOnDeviceConnected();
  void CloverOnDeviceDisconnected();
  // The connector's state: 0 none, 1 not connected, 2 connected not ready,
  // 3 ready.
  static int EstadoClover();
  // Closes and frees the connector and hides its icon.
  void CerrarClover();

  // Clicks on the status icons: one system box telling what the connector
  // says of its device (connected and ready, missing, not ready).
  void imgCloverClick();
  void imgCliSiTefClick();
  // Makes the icons named imgClover and imgCliSiTef in the window answer a
  // left click with the handlers above (run again when the icons change).
  void ConectarClicsIconos();

  // Configures the PIN pad, or re-checks it when a connector exists: with
  // "/UsarCliSiTef" on and server, store, terminal and IdMuxi set, the
  // connector is made, configured for homologation or (a production server,
  // with its certificate) SSL, and a present PIN pad shows the icon and the
  // company's trade name (its legal name when blank). A refused
  // configuration frees the connector.
  void ConfigurarCliSiTef();
  void IniciarCashlogy();
  void FinalizarCashlogy();
  // The end of a cash-machine command, on the main thread.
  void CashlogyOnTerminate(int comando, bool exito);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void ComandoCashlogy(int comando);
};
