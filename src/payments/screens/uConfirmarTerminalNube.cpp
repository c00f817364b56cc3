/*
 * Runs a payment on a cloud-driven terminal with two parties: a worker thread that sends and
 * polls, and a dialog updated on the main thread. Iniciar starts the worker, whose Execute calls
 * the provider's overrides and hands each result over through EnPrincipal. A reported approval
 * goes to Confirmar, which either takes the payment or leaves the dialog open on its choices. The
 * cerrando_ flag, shared by both threads, makes late worker steps fall away; sinConfirmar_ blocks
 * cancelling while an approval awaits a decision.
 */
#include "payments/screens/uConfirmarTerminalNube.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "platform/TextoAscii.h"
#include "ui/uMessageDlg.h"

TTiemposTerminalNube TiemposTerminalNube;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------------------
// Worker

TConfirmarTerminalNubeThread::TConfirmarTerminalNubeThread(TfrmConfirmarTerminalNube& dialogo,
                                                           const std::atomic<bool>& cerrando)
    : TTrabajoMP(cerrando), d_(dialogo) {}

TConfirmarTerminalNubeThread::~TConfirmarTerminalNubeThread() { TerminarYEsperar(); }

void TConfirmarTerminalNubeThread::EnPrincipal(const std::function<void()>& paso) {
  if (Detener()) return;
  // The steps passed in capture locals of the worker by reference, which holds only because
  // Synchronize returns after the step has run.
  Synchronize([&] {
    // The dialog may have started closing while this call waited.
    if (!Detener()) paso();
  });
}

void TConfirmarTerminalNubeThread::Execute() {
  // A false from Enviar ends the worker without PasoFinal, so the dialog stays open with whatever
  // text Enviar left on it.
  if (!d_.Enviar(*this)) return;
  std::string estado;
  TResultMediosDePago resultado;
  for (;;) {
    if (Detener()) return;
    std::string leido, id;
    Currency pagado;
    try {
      // The return value is not used: the poll goes by the status text alone, and Confirmar is
      // where a successful read is required.
      d_.ConsultarEstado(Clave, leido, pagado, id, resultado);
    } catch (const std::exception& e) {
      // The clients do not raise; should one, the poll goes on while the
      // dialog shows.
      LogError(std::string("Consulta del pago: ") + e.what());
      continue;
    }
    estado = leido;
    EnPrincipal([&] {
      d_.Resultado = resultado;
      // A poll that brings no id keeps the one found earlier.
      if (!id.empty()) d_.IdPago = id;
      d_.EstadoPoll(leido);
    });
    if (Esperar(TiemposTerminalNube.Paso)) return;
    const int32_t calidad = d_.Calidad();
    EnPrincipal([&] { d_.CalidadPoll(calidad); });
    if (Detener()) return;
    // Other statuses, "CANCELED" and blank included, keep the poll going; leaving through Detener
    // or Esperar skips PasoFinal, as the dialog is already closing.
    if (estado == "RECHAZADO" || estado == "APPROVED") break;
  }
  EnPrincipal([&] { d_.PasoFinal(estado); });
}

// ---------------------------------------------------------------------------
// Texts

TIndicadorTerminalNube IndicadorTerminalNube(int32_t calidad, bool estadoSiEstable) {
  // Grades 90 and up are stable, 30 to 89 unstable, and 29 or less no connection. The values
  // follow the field order Texto, Panel, Imagen, Estado, WifiGrande.
  if (calidad >= 90) return {"Conexión estable", false, true, estadoSiEstable, false};
  if (calidad < 30) return {"Sin conexión", true, false, false, true};
  return {"Conexión inestable", true, true, false, false};
}

Currency DosDecimalesPar(Currency importe) {
  const int64_t r = importe.Raw();
  // Raw units are ten-thousandths, so q counts cents and resto what lies below them. 1.2350 is raw
  // 12350: q 123, resto 50, odd, so it becomes 1.24; 1.2250 gives q 122, even, and stays 1.22.
  int64_t q = r / 100, resto = r % 100;
  // Division truncates towards zero, so a negative remainder is moved into 0..99 first. For
  // -1.2350, q -123 and resto -50 become -124 and 50; -124 is even, giving -1.24.
  if (resto < 0) {
    resto += 100;
    --q;
  }
  if (resto > 50 || (resto == 50 && (q % 2 != 0))) ++q;
  return Currency::FromRaw(q * 100);
}

std::string TextoEstadoTerminalNube(const std::string& e) {
  // Trimming serves only this blank test; the comparisons below need the exact status, without
  // surrounding spaces.
  if (RecortarBlancos(e).empty()) return "";
  if (e == "APPROVED") return "Pago aprobado, verificando detalles...";
  if (e == "CANCELED") return "El proceso de pago fue cancelado";
  if (e == "RECHAZADO") return "El pago fue rechazado, reintente nuevamente o pruebe otro medio de pago";
  return "Respuesta no esperada: (" + e + ")";
}

// ---------------------------------------------------------------------------
// Dialog

TfrmConfirmarTerminalNube::TfrmConfirmarTerminalNube(QWidget* owner, const char* nombre, const char* proveedor)
    : TfrmMarcoConfirmarMP(owner, nombre, (std::string("Esperando confirmación de ") + proveedor).c_str()),
      proveedor_(proveedor) {
  setWindowTitle("Confirmando Pago");
  resize(492, 550);
  CrearIndicadorConexion();
  lblConexion->setText("Intermitente");
  lblEsperandoPago->setText("Esperando pago...");
  lblEsperandoPago->hide();
  // This text remains on screen when the provider is not configured, because Iniciar then returns
  // before replacing it.
  lblEstado->setText(Q("Verifique esten configurados los parametros de " + proveedor_ +
                       " en la página de configuración de su Empresa."));

  pnlImage = CrearImagenTerminal(0, imgMP1, imgWifiGrande, Animacion);

  const TAccionesDialogo acciones =
      CrearAccionesReintentar([this] { actReintentarExecute(); }, [this] { actCancelarExecute(); });
  actReintentar = acciones.Aceptar;
  actReintentar->setVisible(false);
  actCancelar = acciones.Cancelar;

  CrearPanelConflicto([this] { ConsultarDeNuevo(); }, [this] { RevertirPago(); }, [this] { RegistrarAprobado(); });
}

TfrmConfirmarTerminalNube::~TfrmConfirmarTerminalNube() {
  // The derived destructor stopped the worker already.
  cerrando_ = true;
  // MarcarMostrado is not called here: the derived part is gone by now and the method is pure
  // virtual in this class.
  hilo_.reset();
}

void TfrmConfirmarTerminalNube::DetenerTrabajo() {
  // The flag goes up before the join so that the worker sees it and leaves its loop, instead of
  // being waited for while it still polls.
  cerrando_ = true;
  hilo_.reset();
  MarcarMostrado(false);
}

bool TfrmConfirmarTerminalNube::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarTerminalNube::Iniciar() {
  if (!Configurado()) return;
  MostrarEstado(TextoInicio());
  QTimer::singleShot(TiemposTerminalNube.Paso, this, [this] {
    // The dialog may have been closed during the pause; without this test a payment would be
    // requested with nobody watching it.
    if (cerrando_ || !isVisible()) return;
    // Assigning hilo_ destroys the previous worker, so it is ended first and two workers never
    // drive the terminal for the same dialog.
    if (hilo_) hilo_->TerminarYEsperar();
    MarcarMostrado(true);
    hilo_ = std::make_unique<TConfirmarTerminalNubeThread>(*this, cerrando_);
    hilo_->Start();
  });
}

void TfrmConfirmarTerminalNube::FormShow() {
  // Showing the dialog again must not start a second payment, hence the one-time flag. Referencia
  // and Importe are left alone because the caller has already written them.
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  IdPago.clear();
  IdOperacion.clear();
  Estado.clear();
  Descripcion.clear();
  Iniciar();
}

void TfrmConfirmarTerminalNube::MostrarEstado(const std::string& texto) {
  lblEstado->setText(Q(texto));
  lblEstado->show();
}

void TfrmConfirmarTerminalNube::VistaEsperando() {
  lblEstado->hide();
  IniciarProgreso();
  EstadoDisplayMP(1);
  RefrescarDisplayMP("");
  repaint();
}

void TfrmConfirmarTerminalNube::done(int resultado) {
  cerrando_ = true;
  MarcarMostrado(false);
  // Only asks the worker to stop. PasoFinal reaches this method while the worker waits inside
  // EnPrincipal, so joining here would leave each thread waiting for the other.
  if (hilo_) hilo_->Terminate();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarTerminalNube::actCancelarExecute() {
  if (!isVisible() || result() == mrOk || result() == mrCancel) return;
  // An approved payment is settled by one of the choices, never by a cancel.
  if (sinConfirmar_) return;
  EstadoDisplayMP(7);
  // With no provider configured there is nothing to withdraw, so the cancel counts as granted.
  bool cancelado = true;
  if (Configurado()) cancelado = CancelarEnProveedor();
  if (cancelado) {
    // The provider is asked before closing, but the notice is shown after done, when the worker
    // has been told to stop and its steps no longer reach the dialog.
    const std::string aviso = AvisoTrasCancelar(true);
    Estado = "CANCELED";
    done(mrCancel);
    Avisar(aviso);
    return;
  }
  // The terminal holds the payment: the dialog stays until it is settled.
  MostrarEstado(kTextoNoCancelableTerminalNube);
  // sinConfirmar_ stays false here, so the choices do not appear and the cashier can cancel again.
  // A worker still polling goes on, overwrites this status and can still bring an approval to
  // Confirmar.
  Estado = "CONFLICT";
  LiberarOperacion();
}

void TfrmConfirmarTerminalNube::closeEvent(QCloseEvent* e) {
  if (result() == mrOk || result() == mrCancel) {
    TfrmMarcoConfirmarMP::closeEvent(e);
    return;
  }
  if (sinConfirmar_) {
    e->ignore();
    return;
  }
  EstadoDisplayMP(3);
  actCancelarExecute();
  cerrando_ = true;
  // A granted cancel has already closed the dialog and given its notice, so only the refused case
  // continues and the cashier is not told twice.
  if (result() != mrCancel) {
    // The provider kept the payment and the window closes all the same.
    const std::string aviso = AvisoTrasCancelar(false);
    done(mrCancel);
    Avisar(aviso);
  }
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarTerminalNube::Avisar(const std::string& aviso) {
  if (aviso.empty()) return;
  LogError(proveedor_ + ": " + aviso);
  MessageDlg(proveedor_, aviso, mtWarning, mbOK);
}

void TfrmConfirmarTerminalNube::actReintentarExecute() {
  if (sinConfirmar_) {
    ConsultarDeNuevo();
    return;
  }
  // The old worker must be finished before the next two lines: it reads the same cerrando_ flag,
  // and Enviar reads Referencia from the worker thread.
  if (hilo_) hilo_->TerminarYEsperar();
  cerrando_ = false;
  Referencia = NuevoGUID();
  Iniciar();
}

void TfrmConfirmarTerminalNube::EstadoPoll(const std::string& estado) {
  Estado = estado;
  if (!RecortarBlancos(estado).empty() && isVisible()) {
    lblEstado->setText(Q(TextoEstadoTerminalNube(estado)));
    if (estado == "CANCELED" || estado == "RECHAZADO") LiberarOperacion();
  }
  // isVisibleTo tells whether the image is hidden relative to the dialog, whatever the dialog's
  // own visibility. The status text gives way while the no-connection image is up.
  lblEstado->setVisible(!imgWifiGrande->isVisibleTo(this));
}

void TfrmConfirmarTerminalNube::CalidadPoll(int32_t calidad) {
  const TIndicadorTerminalNube i = IndicadorTerminalNube(calidad, EstadoConConexionEstable());
  lblConexion->setText(Q(i.Texto));
  pnlConexion->setVisible(i.Panel);
  imgMP1->setVisible(i.Imagen);
  lblEsperandoPago->setVisible(i.Imagen);
  // This overrides what EstadoPoll showed one pause earlier: the status text survives only on a
  // stable connection, and only for providers whose EstadoConConexionEstable is true.
  lblEstado->setVisible(i.Estado);
  imgWifiGrande->setVisible(i.WifiGrande);
}

void TfrmConfirmarTerminalNube::PasoFinal(const std::string& estado) {
  if (estado != "APPROVED") {
    if (estado == "CANCELED") {
      LiberarOperacion();
      MostrarEstado("El proceso de pago fue cancelado");
    } else {
      MostrarEstado("Respuesta no esperada: (" + estado + ")");
    }
    pbGeneral->hide();
    done(mrCancel);
    return;
  }
  Confirmar();
}

void TfrmConfirmarTerminalNube::Confirmar() {
  // The terminal said "APPROVED": the status is read once more before the
  // payment is taken, a few times when the read fails.
  std::string verificado, id;
  Currency pagado;
  bool leido = false;
  // The first successful read ends the loop even if its status is not "APPROVED"; further attempts
  // are for failed reads only.
  for (int i = 0; i < kLecturasConfirmacion && !leido; ++i) {
    verificado.clear();
    id.clear();
    try {
      // The worker object is kept after it finishes, so its Clave still serves when
      // ConsultarDeNuevo repeats the reading.
      leido = ConsultarEstado(hilo_ ? hilo_->Clave : std::string(), verificado, pagado, id, Resultado);
    } catch (const std::exception& e) {
      LogError(std::string("Verificación del pago: ") + e.what());
    }
    if (!leido) LogError(proveedor_ + ": la verificación " + std::to_string(i + 1) + " no confirmó el pago");
  }
  if (!id.empty()) IdPago = id;
  const Currency d = pagado - Importe;
  // The limit is raw 100, or 0.01, exclusive. It absorbs the rounding of the request: 10.0050 is
  // asked as 10.00, a gap of raw 50, and passes, while a gap of exactly 0.01 does not.
  const bool cerca = !CompararImporte() || (d < Currency() ? -d : d) < Currency::FromRaw(100);
  if (leido && verificado == "APPROVED" && cerca) {
    Estado = verificado;
    Aprobado = pagado;
    sinConfirmar_ = false;
    cerrando_ = true;
    done(mrOk);
    return;
  }
  std::string motivo;
  if (!leido)
    motivo = "El pago no fue aprobado. Estado: " + verificado;
  else if (verificado != "APPROVED")
    motivo = "Estado del pago no es APPROVED: " + verificado;
  else
    motivo = "El monto recibido no coincide con el esperado. Esperado: $" + MonedaATextoPunto(Importe, 2) +
             ", Recibido: $" + MonedaATextoPunto(pagado, 2);
  LogError(proveedor_ + ": aprobación sin confirmar (" + ReferenciaAprobada() + "): " + motivo);
  // The terminal reported the payment approved: the cashier decides, the
  // dialog never closes by itself.
  Aprobado = pagado;
  Estado = "CONFLICT";
  // From here on cancelling and closing return at once. The flag is cleared only by a confirmed
  // read, a reversal or annulment, or RegistrarAprobado.
  sinConfirmar_ = true;
  pbGeneral->hide();
  MostrarEstado(TextoAprobacionSinConfirmar(motivo, ReferenciaAprobada()));
  btnRevertirPago->setText(PuedeRevertir() ? "Revertir el pago" : "Ya lo anulé en la terminal");
  pnlConflicto->show();
}

void TfrmConfirmarTerminalNube::ConsultarDeNuevo() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  MostrarEstado("Consultando el estado del pago...");
  // Painted now because Confirmar occupies the main thread with its requests and the text would
  // not show until they end.
  repaint();
  Confirmar();
}

void TfrmConfirmarTerminalNube::RevertirPago() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  const std::string ref = ReferenciaAprobada();
  if (!PuedeRevertir()) {
    // Nothing to send: the cashier annulled it on the terminal.
    LogError(proveedor_ + ": el cajero informa el pago " + ref + " anulado en la terminal");
    Estado = "CANCELED";
    sinConfirmar_ = false;
    done(mrCancel);
    return;
  }
  std::string error;
  bool revertido = false;
  try {
    revertido = RevertirEnProveedor(error);
  } catch (const std::exception& e) {
    // An exception counts as a failed reversal: sinConfirmar_ stays set and the choices remain
    // available.
    error = e.what();
  }
  if (revertido) {
    LogError(proveedor_ + ": pago " + ref + " revertido");
    Estado = "REVERSED";
    sinConfirmar_ = false;
    done(mrCancel);
    return;
  }
  LogError(proveedor_ + ": la reversión del pago " + ref + " falló: " + error);
  MostrarEstado("No se pudo revertir el pago (" + error + "). Referencia: " + ref +
                ". Reintente, regístrelo como aprobado o reviértalo en la terminal.");
}

void TfrmConfirmarTerminalNube::RegistrarAprobado() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  const std::string ref = ReferenciaAprobada();
  LogError(proveedor_ + ": el cajero registra como aprobado el pago " + ref + " sin confirmación");
  // For Unicobros this may be the request's own reference when no coupon id was ever read, so the
  // record still has something to be traced by. Aprobado keeps the figure Confirmar left.
  IdPago = ref;
  Estado = "APPROVED";
  sinConfirmar_ = false;
  cerrando_ = true;
  done(mrOk);
}

