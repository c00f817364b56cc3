#pragma once
// "Acerca de Kestrova": the program's version, the state and addresses of
// the local web apps on port 8000, a report of the machine refreshed every
// 3 seconds, the main window's shortcuts and, behind the hidden switch (the
// fourth click on the version, for an operator with actConfigOpciones), the
// maintenance tools and the day's debug log. The values come from
// dialogs/uPanelSistema.h; outside programs open through the launcher.
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "dialogs/screens/uLanzador.h"
#include "ui/uformbase.h"

class TKestrovaLiteFormFooter;

// A label or panel that runs its handler on a click.
class TEtiquetaClic : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> AlClic;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

class TfrmAbout : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* owner = nullptr, TLanzador& lanzador = LanzadorSistema());

  QTabWidget* pgMain;
  QWidget *tsGeneral, *tsServicios, *tsInforme, *tsAccesosRapidos, *tsHerramientas, *tsRegistro;
  TEtiquetaClic *lblVersion, *lblVersion1, *lblURL;
  QPushButton* btnDiagnostico;
  // Per web app (by panel name): state label and the two address labels.
  struct TFilaWebApp {
    QWidget* Panel;
    TEtiquetaClic* Icono;
    QLabel* Estado;
    TEtiquetaClic* Url;
    TEtiquetaClic* Url1;
  };
  std::map<std::string, TFilaWebApp> WebApps;
  QLabel *lblSistemaOperativo, *lblUptime, *lblUptimeApp, *lblTemperaturaActual, *lblTemperaturaPromedio,
      *lblMemoriaTotal, *lblMemoriaLibre, *lblProcesadorActual, *lblProcesadorPromedio, *lblAlmacenamientoTotal,
      *lblAlmacenamientoLibre;
  TEtiquetaClic *lblDireccionIPV4, *lblDireccionIPPublica;
  QListWidget* lbAccesoRapido;
  // The tools (each panel's caption label runs it).
  std::map<std::string, TEtiquetaClic*> Herramientas;
  QPlainTextEdit* mRegistro;
  QPushButton* btnRecargarRegistro;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGrabar, *actCancelar;
  QTimer* Timer;
  QTimer* tmrClick;
  int Clicks = 0;
  TRutasHerramientas Rutas;

  // Whether a page is offered now.
  bool PaginaVisible(QWidget* pagina) const;

  void TimerTimer();
  void tmrClickTimer();
  void lblVersionClick();
  void lblDireccionIPV4Click();
  void lblURLClick();
  void btnDiagnosticoClick();
  void tsRegistroShow();
  void btnRecargarRegistroClick();
  void lblBorrarDatosClick();
  void lblLimpiarPedidosClick();
  void lblRevisarFEClick();
  void lblSincronismoClick();
  void lblConfigurarDatosEmpresaClick();
  void EjecutarApp(const std::string& ruta);
  void CargarAccesosRapidos();
  void ConfigurarHerramientas();

  // Opens another dialog of the tools by form name ("TfrmBorrarDatos",
  // "TfrmSincronismo", "TfrmRevisarFE", "TfrmDatosEmpresa",
  // "TfrmDiagnostico"); the shell sets it (EnlacesMenu.AbrirFormulario).
  std::function<int(const std::string& formulario, QWidget* owner)> AbrirDialogo;

 protected:
  void FormShow() override;

 private:
  TLanzador& lanzador_;
};

// Opens the panel themed and modal over `owner` with the version line
// ("Version: ... - BD n"); its modal result.
int AbrirAbout(QWidget* owner, const std::string& version,
               std::function<int(const std::string&, QWidget*)> abrirDialogo);
