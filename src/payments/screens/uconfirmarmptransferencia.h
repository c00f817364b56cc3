#pragma once
// TfrmConfirmarMPTransferencia: confirms a payment the customer makes by
// transfer into the company's Mercado Pago account. Its worker (payments/
// uconfirmarmptransferenciathread.h) searches the incoming transfers of the
// last three minutes until one matches the amount; the dialog then lists
// every matching transfer not used yet, one TConfirmarMPPanel each, and the
// cashier confirms the right one: its reference becomes the payment id and
// its amount the approved amount (the caller books that amount, so a
// transfer short of the amount leaves the rest due).
//
// After 20 s, with "/PermitirPagoManualMP" on, the footer offers
// "Confirmar" (the manual confirmation of the QR dialog). Esc closes with 2.
//
// The caller writes lblTotal, Importe and Referencia; reads IdPago,
// Referencia and Aprobado after 1.
#include <QFrame>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uconfirmarmptransferenciathread.h"

class QAction;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One candidate transfer: the payer on the first label, the amount on the
// second, and "CONFIRMAR".
class TConfirmarMPPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TConfirmarMPPanel(QWidget* parent = nullptr);

  void SetDescripcion(const std::string& d);
  void SetImporte(Currency importe);
  const std::string& Descripcion() const { return descripcion_; }
  Currency Importe() const { return importe_; }
  std::string Referencia;

  QLabel *Label1, *Label2;
  QPushButton* Boton;
  std::function<void(TConfirmarMPPanel&)> OnConfirmar;

 private:
  std::string descripcion_;
  Currency importe_;
  bool conImporte_ = false;
};

class TfrmConfirmarMPTransferencia : public TfrmMarcoConfirmarMP, public IVistaConfirmarMPTransferencia {
  Q_OBJECT

 public:
  explicit TfrmConfirmarMPTransferencia(QWidget* owner = nullptr);
  ~TfrmConfirmarMPTransferencia() override;

  Currency Importe, Aprobado, CashOut;
  std::string IdPago, Referencia, Estado, NombreCuenta;

  QLabel* lblEmpresa;
  QScrollArea* sbOpciones;
  QAction *actGrabar, *actCancelar;
  QTimer* TimerConfirmarManual;

  bool TrabajoEnCurso() const;
  // The candidate panels, in order.
  std::vector<TConfirmarMPPanel*> Paneles() const;
  void reject() override { actCancelarExecute(); }

  void ObtenerTokenFinish() override;
  void ObtenerEmpresaFinish(const std::string& nombre) override;
  void RecibirPagoFinish(const std::string& respuesta) override;
  // One panel per candidate, replacing those shown.
  void MostrarCandidatos(const std::vector<TTransferenciaMP>& candidatos);

 public slots:
  void actCancelarExecute();
  void ConfirmarManual();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;

 private:
  void Detener();
  void Elegir(TConfirmarMPPanel& p);

  std::unique_ptr<tMercadoPago> mp_;
  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarMPTransferenciaThread> hilo_;
  QWidget* opciones_;
  QVBoxLayout* listaOpciones_;
  bool iniciado_ = false;
};
