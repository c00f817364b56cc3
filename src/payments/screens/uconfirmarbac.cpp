/*
 * Runs one card sale on a worker thread and brings its outcome back to the dialog on the main
 * thread. Showing the dialog starts the worker once; the worker creates the EMV program object,
 * blocks while the sale runs and hands the reply to a dialog method through Synchronize. Both
 * sides hold a small shared link, so the worker can outlive the dialog and still learn that it
 * closed. Closing sets the link's flag, which stops the running program and sends a late approval
 * to the log and a message box instead.
 */
#include "payments/screens/uconfirmarbac.h"

#include <QPointer>
#include <QShowEvent>

#include <atomic>
#include <sstream>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "payments/screens/uMarcoDispositivoPago.h"
#include "printing/uImpresion.h"
#include "ui/uMessageDlg.h"

namespace {

constexpr size_t kMaximoCampo = 255;
// Counts bytes: a 300-byte text keeps its first 255, a shorter one comes back unchanged.
std::string Cortar(const std::string& s) { return s.size() > kMaximoCampo ? s.substr(0, kMaximoCampo) : s; }

}  // namespace

// Owned jointly by the dialog and the worker through shared_ptr, so it lasts until the later of
// the two lets go of it.
struct TfrmConfirmarBAC::TEnlace {
  QPointer<TfrmConfirmarBAC> Dialogo;
  // Written on the main thread, read by the worker to stop the program.
  std::atomic<bool> Cerrado{false};
  // Both tests are needed: a closed dialog may still exist as an object, and a destroyed one
  // leaves the QPointer null. Called inside Synchronize, so the dialog cannot go away between the
  // test and the use.
  TfrmConfirmarBAC* Abierto() const { return !Cerrado && Dialogo ? Dialogo.data() : nullptr; }
};

TfrmConfirmarBAC::TfrmConfirmarBAC(QWidget* owner) : QDialog(owner), enlace_(std::make_shared<TEnlace>()) {
  enlace_->Dialogo = this;
  setObjectName("frmConfirmarBAC");
  setWindowTitle("Confirmar BAC");
  setFixedSize(520, 320);
  const TMarcoDispositivoPago m = CrearMarcoDispositivoPago(*this, "Confirmar BAC", "Esperando la terminal...");
  CaptionTitulo = m.CaptionTitulo;
  lblEstado = m.lblEstado;
  lblVentasTit2 = m.lblVentasTit2;
  lblTotal = m.lblTotal;
  Footer = m.Footer;
  actGrabar = m.actGrabar;
  actCancelar = m.actCancelar;
  Footer->Guardar->hide();
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmConfirmarBAC::actCancelarExecute);
  connect(actCancelar, &QAction::triggered, this, &TfrmConfirmarBAC::actCancelarExecute);
  // Kept for the layout's sake: the terminal's answer alone closes the dialog.
  actGrabar->setEnabled(false);
  Voucher.clear();
}

// Covers a dialog destroyed without passing through done(): the worker must still see it as
// closed.
TfrmConfirmarBAC::~TfrmConfirmarBAC() { enlace_->Cerrado = true; }

void TfrmConfirmarBAC::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends a show event again whenever a hidden window reappears; iniciado_ keeps that from
  // starting a second sale.
  if (!IniciarAlMostrar || iniciado_) return;
  iniciado_ = true;
  // Importe is copied into the worker here, so a change made after the dialog is shown does not
  // reach the terminal.
  auto* hilo = new TConfirmarBACThread(enlace_, Importe);
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

void TfrmConfirmarBAC::actCancelarExecute() { done(2); }

void TfrmConfirmarBAC::done(int resultado) {
  // Set before the base class closes the dialog, so a report delivered from here on finds
  // Abierto() null. Escape and the window's close button also arrive here, through
  // QDialog::reject().
  enlace_->Cerrado = true;
  QDialog::done(resultado);
}

void TfrmConfirmarBAC::ErrorInicializacion() {
  lblEstado->setText("Error al inicializar EMVInterop");
  MessageDlg("Error", "Error al inicializar EMVInterop", mtError, mbOK);
  done(2);
}

void TfrmConfirmarBAC::ErrorPrograma(const std::string& texto) {
  lblEstado->setText(QString::fromStdString("Error de la terminal BAC: " + texto));
}

void TfrmConfirmarBAC::AprobadaConError(const TTransaccionEMV& r) {
  lblEstado->setText(QString::fromStdString(TextoAprobadaConErrorBAC(r, Importe)));
}

// The amount comes from the caller, as requested for the sale; the other details come from the
// terminal's reply.
std::string TextoAprobadaConErrorBAC(const TTransaccionEMV& r, Currency importe) {
  return "La terminal BAC informó un pago aprobado (referencia " + r.NumeroReferencia + ", tarjeta " + r.MarcaTarjeta +
         " " + r.UltimosCuatro + ", importe " + AgregarSimboloMoneda(FormatearMonedaConMiles(importe, 2)) +
         ") y terminó con error (" + r.Error + "). No quedó registrado: verifíquelo en la terminal.";
}

void TfrmConfirmarBAC::Respuesta(const TTransaccionEMV& r) {
  lblEstado->setText(QString::fromStdString("EMVInterop Respuesta: " + r.RespuestaCruda));
  if (!r.Aprobada) {
    MessageDlg("Error", "Error, no se encontró la transacción.", mtError, mbOK);
    done(2);
    return;
  }
  UltimosCuatro = Cortar(r.UltimosCuatro);
  NumeroReferencia = Cortar(r.NumeroReferencia);
  MarcaTarjeta = Cortar(r.MarcaTarjeta);
  Voucher = Cortar(r.Voucher);
  // The card is already charged at this point, so a printer failure is logged and the dialog still
  // closes with 1; letting it escape would lose the payment's result.
  try {
    ImprimirVoucherBAC(Voucher);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfirmarBAC.ImprimirVoucherBAC", e.what());
  }
  done(1);
}

void ImprimirVoucherBAC(const std::string& voucher) {
  TTrabajoImpresion lineas;
  std::istringstream texto(voucher);
  for (std::string l; std::getline(texto, l);) {
    // getline splits at the line feed only, so "A\r\nB" arrives as "A\r" and "B" and is stored as
    // "A\n" and "B\n".
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lineas.push_back(l + "\n");
  }
  std::string impresora;
  {
    // The name is copied under the lock and the lock released before printing, so a slow printer
    // does not hold up other users of the settings.
    TGuardaBloqueo l(BloqueoConfiguracion);
    impresora = LocalPOS.Impresora;
  }
  EnviarTrabajoDeImpresion(impresora, "Voucher BAC", "Voucher BAC", lineas, true, false, true);
}

TConfirmarBACThread::TConfirmarBACThread(std::shared_ptr<TfrmConfirmarBAC::TEnlace> enlace, Currency importe)
    : TThread(true), Importe(importe), enlace_(std::move(enlace)) {}

void TConfirmarBACThread::Execute() {
  std::unique_ptr<TEMVInterop> emv;
  try {
    emv = std::make_unique<TEMVInterop>(RutaProgramaEMV());
  } catch (const std::exception& e) {
    LogErrorRutina("TConfirmarBACThread", e.what());
    Synchronize([this] {
      if (TfrmConfirmarBAC* d = enlace_->Abierto()) d->ErrorInicializacion();
    });
    return;
  }
  std::string terminal;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    terminal = LocalPOS.TerminalBacPOSID;
  }
  try {
    // Closing the dialog (or the program) kills the terminal program.
    const auto detener = [this] { return Terminated() || enlace_->Cerrado.load(); };
    // The reply is written into the member Resultado, which the report below reads. A failure
    // after an approval comes back as text in Resultado.Error, not as an exception.
    emv->EjecutarTransaccion(Resultado, "SALE", terminal, TextoMontoEMV(Importe), FacturaEMVAhora(), detener);
  } catch (const std::exception& e) {
    // The dialog shows why and stays open: the cashier cancels.
    LogErrorRutina("TConfirmarBACThread", e.what());
    const std::string texto = e.what();
    Synchronize([this, &texto] {
      if (TfrmConfirmarBAC* d = enlace_->Abierto()) d->ErrorPrograma(texto);
    });
    return;
  }
  if (!Resultado.Error.empty()) LogError("BAC: pago aprobado con error del programa: " + Resultado.Error);
  Synchronize([this] {
    if (TfrmConfirmarBAC* d = enlace_->Abierto()) {
      // Tested before Respuesta, which would otherwise take this approval as a normal one and
      // close with 1.
      if (!Resultado.Error.empty()) return d->AprobadaConError(Resultado);
      return d->Respuesta(Resultado);
    }
    if (!Resultado.Aprobada) {
      LogDebug("BAC: respuesta después de cerrado el diálogo, no aprobada: " + Resultado.RespuestaCruda);
      return;
    }
    const std::string texto = "La terminal BAC aprobó un pago después de cerrado su diálogo (referencia " +
                              Resultado.NumeroReferencia + ", tarjeta " + Resultado.MarcaTarjeta + " " +
                              Resultado.UltimosCuatro + "): importe " +
                              AgregarSimboloMoneda(FormatearMonedaConMiles(Importe, 2)) +
                              ". No quedó registrado en la venta: anúlelo en la terminal o cóbrelo de nuevo.";
    LogError(texto);
    MessageDlg("BAC", texto, mtError, mbOK);
  });
}
