#pragma once
// TfrmConfirmarCliSiTef: one card payment or one card refund on the PIN pad
// through the CliSiTef connector (payments/uCliSiTefConnector.h).
//
// Shown, it queues the transaction on the main thread: with the PIN pad
// present it first undoes what the library still holds as incomplete
// (function 130, then one undo per pending record the library reported),
// then starts the payment or refund and answers every step of the library
// in OnCliSiTef: the library's texts go to the title, its questions and
// menus to the themed boxes and the option picker, the amount, instalments
// and refund data are typed in, receipts print on the PIN pad's printer.
// An authorised transaction is confirmed and the dialog closes with 1
// (Resultado "approved"); a refused one or a failed start leaves the dialog
// open with "cancel" until the operator cancels. Without a PIN pad nothing
// reaches the library; only Cancel (Esc) closes, with 2.
//
// Cancel during a transaction closes the dialog and detaches it from the
// connector: the library is answered "interrupt" until it ends, and a
// transaction it still authorises is undone, never left charged without a
// sale.
//
// The caller writes lblTotal and the fields below before showing it and
// reads NombreTarjeta, Resultado and ReferenciaTransaccion after it closes.
// Main thread only.
#include <QLabel>
#include <QProgressBar>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class QAction;
class TVisorSVG;

class TfrmConfirmarCliSiTef : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmConfirmarCliSiTef(QWidget* owner = nullptr);
  ~TfrmConfirmarCliSiTef() override;

  // Written by the caller.
  Currency Importe;         // charged or refunded (its absolute value is sent)
  std::string Descripcion;  // shown in lblDescripcion
  std::string Factura;      // the sale's voucher id without dashes
  int32_t Tipo = 0;         // 0 debit, 1 credit, 3 QR
  int32_t Cuotas = 1;       // 0 counts as 1
  bool Devolucion = false;  // a refund of an earlier payment
  std::string FechaPagoADevolver;  // refund: "DDMMYYYY" of the refunded payment
  // In for a refund (the refunded payment's reference), out: field 134.
  std::string ReferenciaTransaccion;
  // Out.
  std::string NombreTarjeta;  // field 132, mapped to a brand name
  std::string Resultado;      // "approved", "cancel" or ""

  // A record the library reported as incomplete.
  struct TPendiente {
    std::string Factura, Fecha, Hora;
  };
  const std::vector<TPendiente>& Pendientes() const { return pendientes_; }

  QWidget *TituloPanel, *panel, *pnlTotal;
  QLabel *CaptionTitulo, *lblDescripcion, *lblVentasTit2, *lblTotal;
  TVisorSVG* imgMP;
  QProgressBar* pbGeneral;
  TKestrovaLiteFormFooter* Footer;
  QAction *actCancelar, *actReintentar;

  // Whether showing the dialog queues the transaction (the drawings of the
  // form clear it).
  bool IniciarAlMostrar = true;

  // The library's function code and the amount text it is sent.
  static int CodigoFuncion(int32_t tipo, bool devolucion);
  static std::string TextoImporte(Currency importe);
  // The additional parameters of the start (credit only).
  static std::string ParametrosAdicionales(int32_t tipo, int32_t cuotas);
  // The brand name of a field-132 code (the code itself when unknown).
  static std::string NombreMarca(const std::string& codigo);

  // The transaction (queued by showing the dialog), and whether it has
  // ended (approved, refused, failed or cut short by Cancel).
  void EjecutarTransaccion();
  bool TransaccionTerminada() const { return terminada_; }
  // The answer to one step of the library.
  void OnCliSiTef(int Cmd, int TipoDeCampo, int16_t MinLength, int16_t MaxLength, const std::string& InputData,
                  std::string& OutputData, int& Continua);

  // Esc and the title bar's close cancel.
  void reject() override { actCancelarExecute(); }

 public slots:
  void actCancelarExecute();

 protected:
  void FormShow() override;
  void done(int resultado) override;

 private:
  void Titulo(const std::string& texto);
  void LimpiarPendientes();
  // The option picker over "code:text;..." titled with the header text;
  // false when nothing was chosen.
  bool ElegirOpcion(const std::string& opciones, std::string& codigo);
  // Prints a receipt; a failure offers one reprint.
  void ImprimirComprobante(const std::string& texto, bool avisar);
  void Detach();

  std::vector<TPendiente> pendientes_;
  int actual_ = -1;  // the pending record being filled (-1 before the first)
  std::string encabezado_;
  std::string textoImporte_;
  bool cerrado_ = false;
  bool enCurso_ = false;
  bool terminada_ = false;
};
