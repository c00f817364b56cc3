#pragma once
// TfrmCerrarCaja: the closing of the open cash box ("Cerrar Caja"). The
// "Caja" tab shows the totals of the box (backoffice/uCierreCaja.h) beside
// the bill count and its keypad; the other tabs list the stock of the
// favourite products or of a family, the closing reports and the couriers.
// OK (F10) commits the closing in one transaction, then prints the closing
// ticket or shows the page-size report, runs the fiscal Z when asked and
// closes with 1; Cancel (Esc) closes with 2 and stores nothing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <functional>
#include <map>
#include <string>

#include "backoffice/uCierreCaja.h"
#include "backoffice/uInformesCierre.h"
#include "ui/uformbase.h"

class TkbmMemTable;

class TfrmCerrarCaja : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmCerrarCaja(QWidget* owner = nullptr);
  ~TfrmCerrarCaja() override;

  TCierreCaja Cierre;
  // The main window's in-memory cash movements; the difference movement is
  // added to it after the commit. May be null.
  TkbmMemTable* TablaMovCaja = nullptr;
  // The main window's new-movement action; the screen's own follows its
  // enabled state. May be null (then disabled).
  QAction* AccionNuevoMovCajaPrincipal = nullptr;

  // The message box of the screen (MessageDlg); tests answer from a script.
  std::function<int(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones)> Mensaje;
  // Shows the page-size report (the print preview); tests draw it on a PDF.
  std::function<void(const TEncabezadoCierre&, const std::vector<TFilaInforme>&)> MostrarReporte;

  // Whether showing the screen reads the database (the pending-vouchers
  // notice, then AfterShow); off only for a drawing filled by hand.
  bool CalcularAlMostrar = true;

  // Recomputes and shows every total (run once the screen is shown).
  void ActualizarTotales();
  void MostrarTotales();
  // The movements list (one row per type) and the count's grid, from Cierre.
  void MostrarMovimientos();
  void LlenarBilletes();
  void AfterShow();

  // Title panel.
  QLabel *lblOperador, *lblPuntoDeVenta, *lblFechaApertura, *lblAvisoCAEA;
  QCheckBox *chkCierreZ, *chkImprimirInformeFinancieroPorFamilias;
  QPushButton *btnCaja, *btnStock, *btnInformes, *btnDelivery, *sbAgregarFamilia, *btnHelp;
  QStackedWidget* paginas;
  QWidget *pnlCaja, *pnlStock, *pnlInformes, *pnlDelivery;
  // Caja tab: the count and the totals.
  QTableWidget* dbgBilletesXMovCaja;
  QLineEdit* edtTotalBilletes;
  QLabel* lblFaltante;
  QWidget* pnlMovCaja;
  std::map<std::string, QWidget*> Paneles;  // pnlTarjetas, pnlEfectivo, ...
  std::map<std::string, QLabel*> Montos;    // lblTarjeta, lblEfectivo, ...
  std::array<QLabel*, 5> lblTotalPagar{};
  // Stock tab.
  QLineEdit* edtBuscar;
  QRadioButton *rbProductosFavoritos, *rbFavoritas, *rbFamilas;
  QComboBox* cbFamilias;
  QPushButton *bbtnActualizar, *btnImprimir;
  QTableWidget* dbgProductos;
  // Reports tab.
  QComboBox* cbInforme;
  QPushButton *bbtnMostrarInforme, *btnImprimirInforme;
  QTableWidget* dbgProductos1;
  // Delivery tab.
  QPushButton *bbtnMostrarDelivery, *btnImprimirDelivery;
  QTableWidget *dbgDelivery, *dbgDelivery1;
  // Footer.
  QPushButton *btnGuardar, *btnCancelar;
  QAction *actGrabar, *actCancelar, *actNuevoMovCaja;

  std::vector<TFilaStock> Productos;
  std::vector<TFilaInforme> Informe;
  std::vector<TFilaDelivery> Couriers;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();
  void actNuevoMovCajaExecute();
  void actMostrarCajaExecute() { MostrarTab(0); }
  void actMostrarStockExecute() { MostrarTab(1); }
  void actMostrarInformeExecute() { MostrarTab(2); }
  void actMostrarDeliveryExecute() { MostrarTab(3); }
  void bbtnActualizarClick();
  void bbtnMostrarInformeClick();
  void bbtnMostrarDeliveryClick();
  void btnImprimirInformeClick();
  void btnImprimirDeliveryClick();
  void actImprimirExecute();
  void edtBuscarChange();
  // A payment panel was clicked: the list of its type.
  void AbrirTotalTarjetas(int tipo);
  void btnHelpClick();

 public:
  // The guide's steps (control name, text), as the help button shows them.
  std::vector<std::pair<std::string, std::string>> PasosGuia() const;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void MostrarTab(int indice);
  // The counted total and the difference label; the total's own box is
  // left as typed when the change came from it.
  void RefrescarDiferencia(bool desdeElTotal = false);
  void ImprimirCierre();
  QWidget* PanelPago(const std::string& panel, const std::string& caption, const std::string& monto, int tipo);
  bool llenando_ = false;
};

// The form opened over `owner` by the main window's closing command on the
// open box, with the window's movements table and new-movement action;
// answers the modal result.
int AbrirCerrarCaja(QWidget* owner, TkbmMemTable* tblMovCaja, QAction* actNuevoMovCaja);
