#pragma once
// The customer account screens: the statement of one customer
// (TfrmExtractoCuenta) with its money actions, the collection dialog
// (TfrmPagoCuentaCorriente), the allocation of a credit to open sales
// (TfrmAsignarSaldo) and the balances of every account customer
// (TfrmEstadoDeCuenta). The work is done by the headless units
// (backoffice/uExtractoDeCuenta.h, upagocuentacorriente.h,
// uextractodecuentaasignarsaldo.h, uestadodecuenta.h); these forms show it.
//
// Plain messages, questions, the modal dialogs they open, the save dialog
// and the report preview are members a test may answer; empty members show
// the real dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "backoffice/uextractodecuentaasignarsaldo.h"
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class TfrmCobrar;
class TReporte;
class TKestrovaLiteFormHeader;

class TfrmPagoCuentaCorriente : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmPagoCuentaCorriente(QWidget* owner = nullptr);
  TKestrovaLiteFormHeader* CaptionTitulo;
  QComboBox* cbMedioDePago;
  QLineEdit* edtMonto;
  QLineEdit* edtReferencia;
  TMensajeOficina Mensaje;
  void actGrabarExecute();
  void actCancelarExecute() { done(2); }

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

class TfrmAsignarSaldo : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmAsignarSaldo(QWidget* owner = nullptr);
  TAsignacionSaldo Asignacion;
  TDataSet* sqlqyVentas = nullptr;  // the statement's rows, not owned
  TKestrovaLiteFormHeader* Encabezado;
  QListWidget* CheckListBox1;
  TMensajeOficina Mensaje;
  void CargarSaldosPendientes();
  void CheckListBox1ClickCheck();
  void actGrabarExecute();
  void actCancelarExecute() { done(2); }

 protected:
  void FormShow() override { CargarSaldosPendientes(); }

 private:
  void Mostrar();
  bool mostrando_ = false;
};

class TfrmExtractoCuenta : public TfrmBase {
  Q_OBJECT
 public:
  // `clientes` is the caller's customers table at the customer's row.
  explicit TfrmExtractoCuenta(TDataSet& clientes, QWidget* owner = nullptr);
  ~TfrmExtractoCuenta() override;

  TDataSet& Clientes;
  TkbmMemTable sqlqyVentas, sqlqyVentas1;
  bool ExtractoOnlineCargado = false;

  QComboBox* cbMostrar;
  QCheckBox *chkMostrarVentasContado, *chkMostrarMovimientosSaldoCero;
  QLabel *lblClienteRazonSocial, *lblLimite, *lblSaldo, *lblAviso;
  QPushButton *btbtnCargarSaldo, *btbtnPagar, *btbtnVerDetalle, *bbtnExportar, *btbtnAnularPago,
      *btbtnAsignarSaldo, *btnImprimir;
  TGrillaOficina *dbgVentas, *dbgVentas1;

  // What a test answers (empty: the real dialogs).
  TMensajeOficina Mensaje;
  std::function<int(TfrmPagoCuentaCorriente&)> MostrarCobranza;
  std::function<int(TfrmCobrar&)> MostrarCobro;
  std::function<int(TfrmAsignarSaldo&)> MostrarAsignacion;
  std::function<int(const std::string& idVenta)> MostrarVenta;
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;
  std::function<void(TReporte&)> MostrarReporte;
  // The main window's sales list reload after a change. Empty: nothing.
  std::function<void()> RefrescarVentas;

  void MostrarExtracto();
  void cbMostrarChange();
  void ActualizarBotones();
  void btbtnCargarSaldoClick();
  void btbtnPagarClick();
  void btbtnAnularPagoClick();
  void btbtnVerDetalleClick();
  void btbtnAsignarSaldoClick();
  void bbtnExportarClick();
  void btnImprimirClick();
  bool PrepararReporteExtracto(TReporte& reporte);
  void actGrabarExecute() { done(1); }
  void actCancelarExecute() { done(2); }

 protected:
  void FormShow() override;

 private:
  std::string idCliente() const;
  std::string TextoCliente() const;
  void Recibo(const std::string& idMovCaja, bool carga);
  int Avisar(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones);
};

class TfrmEstadoDeCuenta : public TfrmBase {
  Q_OBJECT
 public:
  // `clientes`: the main window's customers table (the statement opens on
  // its row of the customer).
  explicit TfrmEstadoDeCuenta(TkbmMemTable* clientes, QWidget* owner = nullptr);
  ~TfrmEstadoDeCuenta() override;
  TkbmMemTable* ClientesVentana;
  TkbmMemTable sqlqySaldos;
  QLineEdit* edtBuscar;
  QLabel* lblAviso;
  QPushButton *btnExtractoDeCuenta, *btnImprimir, *bbtnExportar1;
  TGrillaOficina* dbgVentas;
  TMensajeOficina Mensaje;
  std::function<std::string(const std::string& carpeta)> ElegirArchivo;
  std::function<void(TReporte&)> MostrarReporte;
  // Opens the statement over the window's table (empty: modal TfrmExtractoCuenta).
  std::function<void(TDataSet& clientes)> AbrirExtracto;
  // Whether showing the form queues the load (off for a drawing).
  bool CargarAlMostrar = true;

  void CargarEstadoDeCuenta();
  void FiltrarEstadoDeCuenta();
  void btnExtractoDeCuentaClick();
  void bbtnExportar1Click();
  void btnImprimirClick();
  void actGrabarExecute() { done(1); }

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The rows of a statement or balances list as the report's detail, the
// sum of `campoSuma` as the master's "total" ("0.00": each row's amount
// rounded to cents, as the detail prints it, summed as Currency) and the
// print stamp as its "impreso".
void LlenarReporteSaldos(TReporte& reporte, TDataSet& tabla, const std::vector<std::string>& campos,
                         const std::string& campoSuma);
// The report preview (EnlacesImpresion.VistaPreviaReporte), or the test's answer.
void PrevisualizarReporte(TReporte& reporte, const std::function<void(TReporte&)>& prueba);
