#pragma once
// The settings form of the point of sale ("Configuraciones"): five pages of
// device, printer, service, integration and interface settings over the
// settings fields of LocalPOS.
//
// The form reads LocalPOS when it is shown and changes it only when it is
// accepted: every control is copied into a working copy of the settings,
// the chosen point of sale is written to the table Configuracion, and only
// then does the copy replace LocalPOS, so an accepted form commits all its
// values and a failed save commits none. A setting whose control the user
// did not touch keeps its stored value, also where the control cannot show
// it (a stored name missing from its list, the zoom on a screen that hides
// the zoom box). config.json receives the values when the store next saves.
//
// The buttons of the pages (tests, device links, deletions, backups) act at
// once and are not undone by cancelling. What they reach of the main window
// and of later subsystems goes through EnlacesConfiguracion
// (shell/enlaces/uEnlacesConfiguracion.h); messages go through CajasShell
// (shell/uCajasMensaje.h).
//
// Opening from the main window:
//   int r = MostrarConfiguracion(this, puntosDeVenta);  // 1 accepted, 2 cancelled
// and, when r == 1, apply the accepted settings to the main window.
#include <QAction>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/uCamposConfiguracion.h"
#include "dialogs/uBorradoDatos.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "ui/uEstiloSVG.h"

class TfrmOnboarding;
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uformbase.h"

// The scale-label prefix and sum code as the weighed-product reader expects
// them for a label format (1 to 6): format 1 and 2 append "0" to a one-digit
// prefix; the sum code becomes 5 digits (formats 1 and 3) or 4 (format 2),
// padded on the left with "9" or keeping its last digits; formats 4 to 6
// keep both as typed.
void NormalizarCodigosBalanza(int formato, std::string& inicio, std::string& suma);
// The typed confirmation word is checked with EsPalabraConfirmacion
// (dialogs/uBorradoDatos.h).
// The serial ports of this computer, as device paths ("/dev/ttyUSB0", ...),
// sorted; throws when the device folder cannot be read.
std::vector<std::string> EnumerarPuertosSerie();

class TfrmConfig : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmConfig(QWidget* owner = nullptr);
  ~TfrmConfig() override;

  TKestrovaLiteFormHeader* CaptionTitulo;
  QPushButton* btnImpresorasRed;
  QPushButton* btnHelp;
  QTabWidget* pgOpciones;
  QWidget *tsGeneral, *tsImpresion, *tsServicios, *tsIntegraciones, *tsAsistentes;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;    // F10
  QAction* actCancelar;  // Esc

  // Tab "General".
  QComboBox *cbApariencia, *cbColor;
  TKestrovaLiteMaterialSpinEdit* edtZoom;
  QLabel* lblZoom;
  QSlider* tbZoomFuentes;
  QTimeEdit* HoraBackup;
  QCheckBox* chkLimpiarBackupsAntiguos;
  TKestrovaLiteMaterialEdit* edtMantenerBackups;
  QCheckBox* chkRangoDeMesas;
  TKestrovaLiteMaterialSpinEdit *seRangoDesde, *seRangoHasta, *sedCantidadFavoritos, *sedFilasFamilias,
      *sedFilasClientes, *sedCantidadVentas;
  TKestrovaLiteMaterialFloatSpinEdit* sedButtonSize;
  TKestrovaLiteMaterialEdit *edtInicioCodigo, *edtCodigoDeSuma, *idClienteGenerico;
  QRadioButton *rbImporte, *rbCantidad;
  QRadioButton* rbFormato[6];
  QLabel* lblDecimales;
  QComboBox *cbCodeBarDecimales, *cbPuntosVenta;
  QCheckBox *EditarPrecioUnitario, *AgruparProductosIdenticos, *PermitirCantNegativas;
  TKestrovaGroupBox *gbArchivos, *gbPantallaCliente, *gbImpresoraPredet, *gbImpresoraFiscal, *gbAlternativa;

  // Tab "Impresoras".
  QRadioButton *rbImpresionManual, *rbImpresionNormal, *rbImpresionSerial;
  QComboBox *cbImpresoras, *cbProtocoloImpresoraPOS, *cbPapelImpresoraPOS, *cbBarCode, *cbPapeles,
      *cbTipoProtocoloSerial, *cbPuertoSerial, *cbVelocidadSerial, *cbPuertoSerial2, *cbTipoProtocoloSerial2,
      *cbImpresoraPOSComanda, *cbIndiceComandera, *cbProtocoloImpresoraPOSComanda, *cbImpresoraPOSComandaCopia;
  QLabel *lblPuerto, *lblVel, *lblBarCode, *lblAvisoLogo;
  QPushButton *bbtnCargarPuertos, *bbtnCargarPuertos2, *btnProbarImpresora;
  TKestrovaLiteMaterialEdit *EditIPImpresora, *edtEncabezado1, *edtEncabezado2, *edtPie;
  TKestrovaLiteMaterialSpinEdit *SpinEditCopias, *SpinEditAnchoAlternativo;
  QCheckBox* chkImprimirCopiaComandasEn;

  // Tab "Servicios".
  QComboBox *cbTipoPantallaSecundaria, *cbPuertoSerialCD, *cbKVS;
  QPushButton* bbtnCargarPuertosCD;
  TKestrovaLiteMaterialEdit *edtTextoCD, *edtPedidosEnLAN;
  QCheckBox *chkLimpiarPedidosAlIniciar, *chkLimpiarDatosAlIniciar, *chkInformarCAEADeFondo;
  TKestrovaLiteMaterialSpinEdit *seDiasPedidosALimpiar, *seDiasDatosALimpiar;
  QPushButton *btnBorrarPedidos, *btnBorrarVentas, *btnBorrarCache, *btnBorrarDatos;

  // Tab "Integraciones".
  TKestrovaLiteMaterialSpinEdit* seLimiteDePesoBalanza;
  QComboBox *cbPuertoSerialBalanza, *cbModoSerialBalanza, *cbMPPointPlusDevice, *cbListaDePreciosTiendaNube,
      *cbUnicobrosDevice, *cbUnicobrosDeviceCompany, *cboCloverMode, *cboCloverDevice, *cbPuertoScannerSerial;
  QPushButton *bbtnCargarPuertosBalanza, *bbtnCargarPuertosScannerSerial, *bbtnCargarMPPointPlusDevices,
      *bbtnVincularMPPointPlus, *bbtnDesvincularMPPointPlus, *bbtnVincularMPPointPlusInfo, *bbtnCargarUnicobrosDevices,
      *btnProbarCamara, *btnProbarClisitef, *btnProbarPOSBac, *btnSincronizarAhora, *btnProbarClover,
      *btnCargarCloverDevices, *btnDescargarArchivos;
  TKestrovaLiteMaterialEdit *edtMPDevice_Name, *edtCliSefServer, *edtCliSefComercio, *edtCliSefTerminal,
      *edtCliSefidMuxi, *edtCamaraIP, *edtCamaraPuerto, *edtTiendaNubeMinutos, *edtSuperPosAccessToken,
      *edtSuperPosHost, *edtTerminalPOSID, *edtCashlogyIP, *edtPaywayTerminalID, *edtCloverHost, *edtCloverBearerToken,
      *edtCloverMerchantId;
  QCheckBox *chkImprimirCuponMP, *chkUsarClover;
  QLabel* lblEstadoClover;
  TKestrovaGroupBox* gbClover;
  // The guide of the last help request; null once it has freed itself.
  QPointer<TfrmOnboarding> frmOnboarding;
  QWidget *pnlCloverLocal, *pnlCloverNube;

  // Tab "Asistentes".
  QPushButton *Button2, *Button3, *btnBackup, *btnBackupExterno;

  // The looks of the form's push buttons (the theme's button tile) and check
  // boxes (the theme's three accent colours), and the style that draws them.
  TTemaBotonSVG* BGRASVGTheme1;
  TTemaCasillaSVG* BGRASVGThemeCheckBox;
  TEstiloSVG* EstiloSVG;
  // Takes the tile and the colours from the theme object as it is now.
  void ColorearTemasSVG();

  // The check box bound to a key of the plain check-box lists; nullptr for
  // a key the form does not show.
  QCheckBox* Casilla(const std::string& clave) const;
  // The settings the form would store now (what acceptance copies into
  // LocalPOS), starting from `base`.
  void CopiarControles(TCamposConfiguracion& base);

  // Form state.
  int PVAlMostrar = 0;
  int ZoomAlMostrar = 0;
  bool MesasCambiadas = false;
  bool Cargado = false;
  std::string ImpresoraPrincipal;
  std::string Comanderas[9];
  std::string ComanderaCopiaElegida;
  std::vector<TDispositivoPointPlus> DispositivosPP;
  std::vector<TDispositivoClover> DispositivosClover;

 public slots:
  void FormShow() override;
  void actGrabarExecute();
  void actCancelarExecute();
  void pgOpcionesChange();
  void rbImporteChange();
  void chkRangoDeMesasChange();
  void seRangoDesdeChange();
  void chkImprimirTiqueDeCambioChange();
  void chkLimpiarBackupsAntiguosChange();
  void cbIndiceComanderaChange();
  void UsarImpresoraPOSChange();
  void cbTipoProtocoloSerialChange();
  void btnProbarImpresoraClick();
  void btnImpresorasRedClick();
  void btnProbarCamaraClick();
  void bbtnCargarPuertosCDClick();
  void btnProbarPOSBacClick();
  void btnProbarClisitefClick();
  void chkUsarCloverChange();
  void btnProbarCloverClick();
  void btnCargarCloverDevicesClick();
  void cboCloverDeviceChange();
  void ActualizarPanelesCloverMode();
  void MostrarEstadoClover();
  void cbMPPointPlusDeviceChange();
  void bbtnCargarMPPointPlusDevicesClick();
  void bbtnVincularMPPointPlusClick();
  void bbtnDesvincularMPPointPlusClick();
  void bbtnCargarUnicobrosDevicesClick();
  void btnBorrarCacheClick();
  void btnBorrarDatosClick();
  void btnBorrarPedidosClick();
  void btnBorrarVentasClick();
  void chkLimpiarDatosAlIniciarChange();
  void chkInformarCAEADeFondoChange();
  void btnDescargarArchivosClick();
  void btnHelpClick();

 private:
  struct TVinculo;
  std::vector<std::unique_ptr<TVinculo>> vinculos_;
  std::vector<std::pair<std::string, QCheckBox*>> casillas_;
  void CargarPuertos(QComboBox* lista, const std::string& guardado);
  bool PreguntarConfirmo();

  // Ties a control to its setting (load and save), and the plain check boxes
  // of a group to their flags.
  void VincularCasillas(QVBoxLayout* g,
                        std::initializer_list<std::tuple<const char*, const char*, bool TCamposConfiguracion::*>> lista);
  void VincularTexto(TKestrovaLiteMaterialEdit* e, std::string TCamposConfiguracion::*f);
  void VincularEntero(TKestrovaLiteMaterialSpinEdit* e, int32_t TCamposConfiguracion::*f);
  void VincularValor(QComboBox* c, std::string TCamposConfiguracion::*f);
  void VincularOpcion(QComboBox* c, int32_t TCamposConfiguracion::*f);

  // The construction of the form, page by page and group by group (each
  // group function adds its box to the page's layout), then the handlers,
  // the steps that read the data and the theme.
  void CrearPaginaGeneral();
  void CrearGrupoApariencia(QVBoxLayout* pagina);
  void CrearGrupoBackup(QVBoxLayout* pagina);
  void CrearGrupoMesas(QVBoxLayout* pagina);
  void CrearGrupoPesables(QVBoxLayout* pagina);
  void CrearGrupoPuntoDeVenta(QVBoxLayout* pagina);
  void CrearGrupoOtrosGeneral(QVBoxLayout* pagina);
  void CrearPaginaImpresoras();
  void CrearGrupoImpresoraPredet(QVBoxLayout* pagina);
  void CrearGrupoImpresoraFiscal(QVBoxLayout* pagina);
  void CrearGrupoAlternativa(QVBoxLayout* pagina);
  void CrearGrupoComandas(QVBoxLayout* pagina);
  void CrearGrupoOtrosImpresion(QVBoxLayout* pagina);
  void CrearPaginaServicios();
  void CrearGrupoPantallaCliente(QVBoxLayout* pagina);
  void CrearGruposPedidos(QVBoxLayout* pagina);
  void CrearGruposLimpieza(QVBoxLayout* pagina);
  void CrearGruposCAEAyKVS(QVBoxLayout* pagina);
  void CrearPaginaIntegraciones();
  void CrearGruposBalanzaYPoint(QVBoxLayout* pagina);
  void CrearGrupoFiserv(QVBoxLayout* pagina);
  void CrearGruposPointPlusYCamara(QVBoxLayout* pagina);
  void CrearGruposTiendaNubeYMercadoPago(QVBoxLayout* pagina);
  void CrearGruposBACYCashlogy(QVBoxLayout* pagina);
  void CrearGruposUnicobrosYPayway(QVBoxLayout* pagina);
  void CrearGrupoClover(QVBoxLayout* pagina);
  void CrearGruposScannerYArchivos(QVBoxLayout* pagina);
  void CrearPaginaAsistentes();
  void ConectarControles();
  void ConectarBotones();
  void LeerDatosYTema();
};

// The themed input box (the installed EnlacesConfiguracion.PedirTexto).
bool PedirTextoConfiguracion(const std::string& titulo, const std::string& prompt, std::string& respuesta);

// Creates the form over `owner`, fills the point-of-sale list with
// `puntosDeVenta` (the current one selected), themes it, shows it modally
// and frees it. Returns its modal result: 1 accepted, 2 cancelled.
int MostrarConfiguracion(QWidget* owner, const std::vector<int>& puntosDeVenta);
