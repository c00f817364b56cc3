#pragma once
// TfrmConfirmarClover: collects one payment on the Clover terminal of the
// process (payments/uCloverBase.h, CloverConnector(): the LAN device or the
// cloud service alike). Once on screen it starts the sale for the amount and
// the sale's reference; the title then mirrors the device's screen text and
// up to four of the device's option keys show as buttons. It closes with 1
// when the connector reports the payment approved (whatever amount the device
// approved), handing over the connector's payment record, and with 2 when the
// payment is cancelled, cannot start, or the cashier cancels; a refused sale
// leaves the refusal in the title until the cashier cancels.
//
// The connector's events are this dialog's only between its creation and its
// close; calls queued for the dialog die with it, so a late approval never
// reaches a closed dialog. An approval that answers another sale (its
// external id or amount differ) never pays this one: it shows in lblAviso
// with its reference and amount while this sale goes on, and is offered
// (TfrmAvisoPagoTardioClover) once the dialog closed; an approval arriving
// after the dialog closed (its own, late) is offered at once: recorded in
// its sale while that sale's collection is on screen, or reversed at the
// device.
//
// The caller writes lblTotal, Importe and ReferenciaExterna before showing it
// and reads Resultado, IdPago and gsResultPago ("approved", "cancel",
// "error", or empty) after.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "payments/uCloverBase.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

inline constexpr const char* kTextoCloverNoConectado =
    "Clover no está conectado. Verificá la configuración en Periféricos.";

class TfrmConfirmarClover : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmConfirmarClover(QWidget* owner = nullptr);
  ~TfrmConfirmarClover() override;

  // Written by the caller.
  Currency Importe;
  std::string ReferenciaExterna;
  // The collection the payment belongs to: a late approval is offered to it
  // (the providers object lives for the whole process). nullptr offers only
  // the reversal.
  TProveedoresPago* Proveedores = nullptr;
  // Read by the caller.
  TResultMediosDePago Resultado;
  std::string IdPago;
  std::string gsResultPago;
  // The connector's last screen text and option list (a JSON array).
  std::string TextoPantalla;
  std::string ListaOpciones = "[]";
  // Whether showing the dialog starts the sale (the drawings of the form
  // clear it).
  bool IniciarAlMostrar = true;

  QWidget *TituloPanel, *panel, *pnlTotal, *pnlImage, *pnlBotones;
  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel *lblVentasTit2, *lblTotal, *imgMP;
  // An approval that is not this sale's, told while the sale goes on.
  QLabel* lblAviso;
  QPushButton *btnButton1, *btnButton2, *btnButton3, *btnButton4;
  QProgressBar* pbGeneral;
  TKestrovaLiteFormFooter* Footer;
  QAction *actCancelar, *actReintentar;

  // The connector's events.
  void UIState(const std::string& UIText, const std::string& InputOptions);
  void OnPaymentOK(const std::string& idPago);
  void OnPagoAjeno(const TPagoClover& pago);
  void OnSaleResponseFail(const std::string& mensaje);
  void OnPaymentCancel();
  // Rebuilds the option buttons from a JSON array text.
  void MostrarBotones(const std::string& opciones);
  // The key value of an option button ("" none).
  static std::string Tecla(const QPushButton* boton);

  void reject() override { actCancelarExecute(); }

 public slots:
  void actCancelarExecute();
  void btnClick();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;

 private:
  void Iniciar();
  void Refrescar();
  void FormClose();
  // Closes with the result once the current event is over.
  void CerrarLuego(int resultado);

  ICloverConnector* conector_ = nullptr;
  bool iniciado_ = false;
  bool cerrado_ = false;
  // Approvals of other sales told while this one was open.
  std::vector<TPagoClover> ajenos_;
};
