#pragma once
// TfrmConfirmarTerminalNube: the layout and the flow the Payway and the
// Unicobros confirmation dialogs share (uConfirmarPayway.h,
// uConfirmarUnicobros.h): a card terminal driven through a cloud API.
//
// Flow: shown with the provider configured, the dialog writes its starting
// text, waits TiemposTerminalNube.Paso ms and starts its worker, which runs
// the provider's steps before the payment and the payment request
// (Enviar), then polls the outcome (one status request, the status text,
// TiemposTerminalNube.Paso ms, the connection indicator) until the status
// is "APPROVED" or "RECHAZADO" or the dialog closes. Then, on the main
// thread, "APPROVED" is checked once more (Unicobros also compares the
// amount: less than 0.01 apart) and the dialog closes with 1; any other
// end of the poll closes it with 2.
//
// An approval the terminal reported is never dropped: the confirming read
// is tried kLecturasConfirmacion times; when none confirms it (the read
// fails, answers another status or another amount) the dialog stays open
// with status "CONFLICT" and three choices (pnlConflicto): read again
// (also F10), reverse the payment at the provider (Unicobros has no
// reversal: the cashier says it was annulled at the terminal) or record it
// as approved with the provider's reference (result 1). Esc and closing
// the window do nothing then.
//
// Esc, "Cancelar" and the footer's button ask the provider to drop the
// payment (customer display state 7): granted (or nothing configured) ->
// "CANCELED" and 2; refused -> the "Cancelelo manualmente" text, status
// "CONFLICT", the dialog stays. Closing the window (state 3) runs the
// cancel and ends with 2 whatever its outcome. Before either close with 2
// the provider may name a payment the terminal charged or still holds
// (AvisoTrasCancelar); once closed, that text is logged and shown to the
// cashier. F10 retries with a new reference.
//
// The caller writes lblTotal, Importe and Referencia (and the Payway
// method and instalments), reads IdPago, Estado, Resultado and Aprobado.
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "checkout/uProveedoresPago.h"
#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uConfirmarMPThread.h"
#include "platform/Currency.h"

class QAction;
class QMovie;
class TfrmConfirmarTerminalNube;

// The pause of each poll step and before the worker starts (ms).
struct TTiemposTerminalNube {
  int32_t Paso = 250;
};
extern TTiemposTerminalNube TiemposTerminalNube;

// The worker: the dialog's Enviar, then the poll; every step that touches
// the dialog runs on the main thread and is dropped once it closes.
class TConfirmarTerminalNubeThread : public TTrabajoMP {
 public:
  TConfirmarTerminalNubeThread(TfrmConfirmarTerminalNube& dialogo, const std::atomic<bool>& cerrando);
  ~TConfirmarTerminalNubeThread() override;

  using TTrabajoMP::Detener;
  // Runs `paso` on the main thread unless the worker is stopping (these
  // workers log no step names).
  void EnPrincipal(const std::function<void()>& paso);
  // The key of the status requests: the payment id (Payway) or the
  // reference (Unicobros), set by Enviar.
  std::string Clave;

 protected:
  void Execute() override;

 private:
  TfrmConfirmarTerminalNube& d_;
};

// How the dialogs show the connection grade.
struct TIndicadorTerminalNube {
  std::string Texto;
  bool Panel = false, Imagen = true, Estado = false, WifiGrande = false;
};
TIndicadorTerminalNube IndicadorTerminalNube(int32_t calidad, bool estadoSiEstable);
// An amount rounded to two decimals, ties to even (what the terminals are
// asked for).
Currency DosDecimalesPar(Currency importe);
// The status text of a poll; "" leaves the label as it is.
std::string TextoEstadoTerminalNube(const std::string& estado);

inline constexpr const char* kTextoNoCancelableTerminalNube =
    "El pago enviado no puede ser cancelado. Cancelelo manualmente en el dispositivo.";

class TfrmConfirmarTerminalNube : public TfrmMarcoConfirmarMP {
  Q_OBJECT
  friend class TConfirmarTerminalNubeThread;

 public:
  ~TfrmConfirmarTerminalNube() override;

  Currency Importe, Aprobado;
  std::string Referencia, IdPago, IdOperacion, Estado, Descripcion;
  TResultMediosDePago Resultado;

  QWidget* pnlImage;
  QLabel *imgMP1, *imgWifiGrande;
  QMovie* Animacion;
  QAction *actReintentar, *actCancelar;

  bool TrabajoEnCurso() const;
  // The terminal approved and nothing confirmed it yet: the choices show.
  bool AprobacionSinConfirmar() const { return sinConfirmar_; }
  void reject() override { actCancelarExecute(); }

 public slots:
  void actCancelarExecute();
  void actReintentarExecute();

 protected:
  TfrmConfirmarTerminalNube(QWidget* owner, const char* nombre, const char* proveedor);

  // The provider's points.
  virtual bool Configurado() = 0;
  // On the worker: the steps before the poll and the payment request,
  // their displays through hilo.EnPrincipal. True when the poll follows.
  virtual bool Enviar(TConfirmarTerminalNubeThread& hilo) = 0;
  // One status request (worker or main thread).
  virtual bool ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado, std::string& id,
                               TResultMediosDePago& resultado) = 0;
  virtual bool CancelarEnProveedor() = 0;
  // Reverses an approved payment at the provider; false with the reason.
  // Without a reversal the provider's dialog says so in
  // TextoRevertir/PuedeRevertir.
  virtual bool RevertirEnProveedor(std::string& error) = 0;
  virtual bool PuedeRevertir() const = 0;
  // The reference the cashier checks at the terminal and the line keeps.
  virtual std::string ReferenciaAprobada() const = 0;
  virtual int32_t Calidad() = 0;
  virtual bool CompararImporte() const = 0;
  // The status label shown on a stable connection.
  virtual bool EstadoConConexionEstable() const = 0;
  // The client's "dialog showing" flag.
  virtual void MarcarMostrado(bool mostrado) = 0;
  // Clears the operation id (Unicobros).
  virtual void LiberarOperacion() {}
  // After the provider answered the cancel, on the main thread, just before
  // the dialog closes with 2 (`cancelado` false: refused, as the window
  // closes all the same): the notice of a payment the sale will not record,
  // "" none. The poll's steps no longer reach the dialog by the time the
  // notice shows.
  virtual std::string AvisoTrasCancelar(bool cancelado) {
    (void)cancelado;
    return {};
  }

  // Stops and joins the worker: every derived destructor calls it first, as
  // the worker calls the provider's points.
  void DetenerTrabajo();

  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;
  void MostrarEstado(const std::string& texto);
  // The waiting view: status hidden, progress running, customer display 1.
  void VistaEsperando();
  // lblEstado: the starting text.
  std::string TextoInicio() const { return "Inicializando " + proveedor_ + "... espere..."; }

 private:
  void Iniciar();
  void EstadoPoll(const std::string& estado);
  void CalidadPoll(int32_t calidad);
  void PasoFinal(const std::string& estado);
  // The confirming reads of an approval: result 1, or the choices.
  void Confirmar();
  void ConsultarDeNuevo();
  void RevertirPago();
  void RegistrarAprobado();
  // Logs and shows a notice of AvisoTrasCancelar ("" nothing).
  void Avisar(const std::string& aviso);

  std::string proveedor_;
  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarTerminalNubeThread> hilo_;
  bool iniciado_ = false;
  bool sinConfirmar_ = false;
};
