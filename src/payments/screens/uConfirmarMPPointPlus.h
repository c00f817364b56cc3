#pragma once
// TfrmConfirmarMPPointPlus: collects one card payment on the Point Plus or
// Point Smart terminal linked to this point of sale ("/mpPointPlusDevice").
// Its worker (payments/uConfirmarMPPointPlusThread.h) creates the order,
// follows it with texts for the cashier and the customer and the
// connection grade, and has the payment verified once the terminal
// processed it: 1 only when the payment reads approved for the requested
// amount (less than 0.01 apart), 2 when it fails.
//
// Without a token or a linked terminal nothing starts. Esc (or "Cancelar",
// or closing the window) cancels the order on the terminal and closes with
// 2; when Mercado Pago refuses the cancel the dialog stays open with the
// "Cancelelo manualmente" text (status "CONFLICT"). F10 retries with a new
// reference.
//
// The caller writes lblTotal, Importe and Referencia, and reads IdOrden,
// Resultado, Estado and Aprobado after 1.
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uConfirmarMPPointPlusThread.h"

class QAction;
class QMovie;

// What the dialog says of a saved earlier order found paid.
std::string TextoOrdenAnteriorPagadaPointPlus(const std::string& idOrden, Currency pagado);

class TfrmConfirmarMPPointPlus : public TfrmMarcoConfirmarMP, public IVistaConfirmarMPPointPlus {
  Q_OBJECT

 public:
  explicit TfrmConfirmarMPPointPlus(QWidget* owner = nullptr);
  ~TfrmConfirmarMPPointPlus() override;

  Currency Importe, Aprobado;
  std::string Referencia, Estado, IdOrden;
  TResultMediosDePago Resultado;
  bool SinConexion = false;

  QWidget* pnlImage;
  QLabel *imgMP1, *imgWifiGrande;
  QMovie* Animacion;
  QAction *actReintentar, *actCancelar;

  bool TrabajoEnCurso() const;
  void reject() override { actCancelarExecute(); }

  void EnvioFinish(bool creada, const std::string& idOrden, const std::string& error, bool sinConexion) override;
  void EstadoFinish(const std::string& estado, Currency pagado) override;
  void CalidadFinish(int32_t porcentaje) override;
  void VerificarFinish(bool leido, const std::string& estado, Currency pagado, const std::string& idOrden,
                       const TResultMediosDePago& resultado, bool procesada) override;
  // The terminal reported the order paid and nothing confirmed it yet: the
  // choices show (read again, refund it, record it as approved).
  bool AprobacionSinConfirmar() const { return sinConfirmar_; }
  void FallarFinish(const std::string& estado) override;
  void OrdenAnteriorPagadaFinish(const std::string& idOrden, Currency pagado) override;
  void FinFinish() override;

 public slots:
  void actCancelarExecute();
  void actReintentarExecute();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;

 private:
  void Iniciar();
  void MostrarEstado(const std::string& texto);
  void ConsultarDeNuevo();
  void RevertirPago();
  void RegistrarAprobado();

  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarMPPointPlusThread> hilo_;
  bool iniciado_ = false;
  bool sinConfirmar_ = false;
  // The order this dialog created: forgotten once the dialog settles it.
  std::string ordenCreada_;
};
