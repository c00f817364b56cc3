#pragma once
// TfrmWizBalanzas ("Asistente de Configuración de Balanzas"): guides the
// user through connecting a label scale and proves the connection works:
// model tile → purpose → serial or network → find the port or address →
// "Probar Balanza". It stores nothing.
//
// The network search (TPINGStarterThread) belongs to the assistant: closing
// it stops the search and waits for it, and the search's steps reach the
// page through guarded pointers, so nothing is written after it is gone.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/uAsistenteBalanzas.h"
#include "devices/uBuscarBalanzasRed.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TPINGStarterThread;

class TfrmWizBalanzas : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmWizBalanzas(QWidget* owner = nullptr);
  ~TfrmWizBalanzas() override;

  // Header and footer.
  QLabel* lblTitulo;
  QPushButton* btnPopup;   // back
  QPushButton* btnPopup1;  // manual
  QPushButton* btnOK;
  QStackedWidget* PageControl1;
  QWidget *tsPaso1, *tsPaso2, *tsPaso3, *tsCOM, *tsLAN, *tsManual;
  QScrollArea* sbBalanzas;
  QPushButton* btnLineaDeCajas;
  QPushButton* btnEnviarPLUs;
  QToolButton* imgCOM;
  QLabel* lblCOM;
  QToolButton* imgLAN;
  QLabel* lblLAN;
  QTreeWidget* ListView1;
  QProgressBar* pbCOM;
  QPushButton* btnBuscarCOM;
  QPushButton* btnProbarCOM;
  QLabel* lblProbandoCOM;
  QTreeWidget* lbNuevos;
  QLabel* lblNuevos;
  QLabel* lblNuevos1;
  QProgressBar* BCMaterialProgressBarMarquee1;
  QPushButton* btnBuscarTCP;
  QPushButton* btnProbarLAN;
  QLabel* lblProbandoLAN;
  QLabel* imgManual;

  // Form state.
  QWidget* PaginaAnterior = nullptr;
  bool ModoPesaje = false;
  bool ModoPLUs = false;
  int Seleccionada = 0;
  std::vector<TBalanzaItem> Catalogo;

  // The platform's serial ports (device names); empty: the /dev listing.
  std::function<std::vector<std::string>()> ListarPuertosSerie;
  // The network search's parameters (address, port, pauses).
  TParametrosBusquedaRed ParametrosBusqueda;
  // The port of the second connection that marks a row "Online".
  int PuertoOnline = 1001;
  // The plain message box ("Por favor seleccione una balanza.").
  std::function<void(const std::string&)> Mensaje;

  // Closing stops the network search and waits for it.
  void done(int r) override;

  void SeleccionarBalanzaClick(int indice);
  void btnLineaDeCajasClick();
  void btnEnviarPLUsClick();
  void imgCOMClick();
  void imgLANClick();
  void btnPopupClick();
  void btnPopup1Click();
  void ActualizarBotonAtras();
  void GetCOMPorts();
  void btnBuscarCOMClick();
  void btnProbarCOMClick();
  void btnProbarLANClick();
  void btnBuscarTCPClick();
  void BusquedaTerminada();
  // True while a network search runs.
  bool Buscando() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  class PaginaRed;
  void CrearTarjetasBalanzas();
  void DetenerBusqueda();
  void MostrarPagina(QWidget* pagina);
  std::unique_ptr<TPINGStarterThread> busqueda_;
};

// The settings form's and the main menu's assistant: created over `ventana`,
// themed, shown modally and freed.
int AbrirWizBalanzas(QWidget* ventana);
