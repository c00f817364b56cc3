#pragma once
// TfrmConvertirPSPaFV ("Facturacion de pendientes"): the sales that still
// need work with the tax authority, in one of two modes, "CAEA por
// Informar" (sales issued under the fortnight's advance code, not reported
// yet) and "PSP por facturar" (non-fiscal vouchers to convert), with the
// CAE/CAEA counts and the lines and payments of the selected sale. "Informar
// uno" reports (or converts) one sale, the oldest pending one in the CAEA
// mode; "Informar Todo" goes through the list, offering to mark a sale the
// authority keeps refusing as informed by hand. Every refresh ("Mostrar")
// stops the background informing first. The list, counts and operations
// are the headless einvoice/uConvertirPSPaFV.h.
//
// Footer: "OK" closes; Esc closes with 2, F10 with 1.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "einvoice/uConvertirPSPaFV.h"
#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmConvertirPSPaFV : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmConvertirPSPaFV(QWidget* owner = nullptr);

  // The search column: "sRazonSocial" at creation, then the field of a
  // clicked column title (always a field of the sales grid).
  std::string CampoBusqueda = "sRazonSocial";
  std::string UltimoError;
  TConteosCAE Conteos;
  // The sales listed, in grid order.
  TkbmMemTable Ventas;

  // The screen's message box (MessageDlg); tests answer from a script.
  std::function<int(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones)> Mensaje;
  // The operator's permission "actVerVentas" (VerificarPermiso); tests
  // replace it.
  std::function<bool()> PuedeVerVentas;
  // The lines and payments of a sale for the detail tabs
  // (CargarRenglonesVentaPendiente, CargarPagosVenta); a drawing replaces
  // it.
  std::function<void(const std::string& idVenta, TkbmMemTable& renglones, TkbmMemTable& pagos)> CargarDetalle;
  // Whether showing the screen queues "Mostrar"; off for a drawing filled
  // by hand.
  bool MostrarAlAbrir = true;

  // True when the current row is a pending CAEA sale with earlier pending
  // ones (which are then logged).
  bool ExisteCAEASinInformar();
  // Converts or reports the current row; false with UltimoError when the
  // report failed.
  bool ProcesarVentaActual();
  // The filter the controls describe.
  TFiltroPendientes Filtro() const;
  // The row of the grid made current (0-based), and the details with it.
  void IrAFila(int fila);
  // The sales grid and its footer from Ventas.
  void LlenarGrillaVentas();

  QComboBox* cbVentasPendientes;
  QCheckBox *chkSoloEstePV, *chkPreguntarCliente, *chkFiltroDeFecha;
  QDateEdit *deVentasDesde, *deVentasHasta;
  QLabel *lblHasta, *lblBuscarVenta;
  QLineEdit* edtBuscarVenta;
  QPushButton *btnMostrarVentas, *btnConvertirPSPaFV, *btnConvertirTodoPSPaFV, *btnRecargarRegistro, *btnOK;
  QWidget* pnlFiltros;
  QLabel *lblPorcentajeCAE, *lblPorcentajeCAEA, *lblPorcentajeCAEASinInformar, *lblTotalVentas, *lblPieVentas;
  TKestrovaLiteFormHeader* Titulo;
  QTableWidget *dbgVentas, *dbgVentasItems, *dbgDetallePagos;
  QTabWidget* pcDetalle;
  QPlainTextEdit* mRegistro;
  QProgressBar* pgInformar;
  QAction *Action1, *Action2;

 public slots:
  void btnMostrarVentasClick();
  void btnConvertirPSPaFVClick();
  void btnConvertirTodoPSPaFVClick();
  void cbVentasPendientesChange();
  void chkPreguntarClienteChange();
  void dbgVentasTitleClick(int columna);
  void edtBuscarVentaChange();
  void dssqlqyVentasDataChange();
  void tsRegistroShow();
  void btnRecargarRegistroClick() { tsRegistroShow(); }
  void Action1Execute() { done(2); }
  void Action2Execute() { done(1); }
  void btnCancelarClick() { done(2); }

 protected:
  void FormShow() override;

 private:
  // "Mostrar" itself (the click runs it inside the action wrapper).
  void Mostrar();
  void Habilitar(bool filtros);
  std::string TextoVenta(const char* campo) const;
  bool llenando_ = false;
};

// The screen created over `owner`, themed, shown modally and freed;
// answers the modal result.
int AbrirConvertirPSPaFV(QWidget* owner);

class TDataSet;
// The customer picker of the conversion and the CAEA report until the
// customer list screen exists: the option picker listing code and name of
// every row of `clientes`, captioned `titulo`, positioned on `idCliente`
// (on the first row when that one is not listed). True on OK with the
// picked id; false otherwise with the positioned row's id. `clientes` is
// left where it was.
bool ElegirClienteEnLista(TDataSet& clientes, const std::string& titulo, const std::string& idCliente,
                          std::string& idElegido);
