/*
 * Runs connection and invoice checks on a thread that frees itself, and shows each answer in its
 * row. actGrabarExecute packs what the thread may ask of the dialog into a TDestinoDiagnostico:
 * write a row, put a question, report the end. probando_ ties the two lifetimes together: it is
 * set before the thread starts and cleared by Terminado, and in between done and closeEvent keep
 * the dialog open.
 */
#include "dialogs/screens/uDiagnostico.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogs/uPruebasDiagnostico.h"
#include "dialogs/screens/uPieSistema.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmDiagnostico::TfrmDiagnostico(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmDiagnostico");
  setWindowTitle("Diagnóstico");
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  CaptionTItulo = new TKestrovaLiteFormHeader(this);
  CaptionTItulo->setObjectName("CaptionTItulo");
  CaptionTItulo->SetCaption("Diagnóstico");
  capa->addWidget(CaptionTItulo);
  // Builds one row below the last and returns its right-hand label, which later takes the result.
  const auto fila = [&](const char* panel, const char* caption, const char* resultado) {
    auto* p = new QWidget(this);
    p->setObjectName(panel);
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(16, 8, 16, 8);
    h->addWidget(new QLabel(QString::fromUtf8(caption), p), 1);
    auto* r = new QLabel("Sin Testear", p);
    r->setObjectName(resultado);
    r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(r);
    capa->addWidget(p);
    return r;
  };
  lblResultInternet = fila("pnlInternet", "Conexión a Internet", "lblResultInternet");
  lblResultKestrova = fila("pnlKestrova", "Conexión a Kestrova", "lblResultKestrova");
  lblResultAFIP = fila("pnlAFIP", "Conexión a AFIP", "lblResultAFIP");
  lblResultFactura = fila("pnlFactura", "Emisión de Factura", "lblResultFactura");
  lblResultNotaDeCredito = fila("pnlNotaDeCredito", "Emisión de Nota de Crédito", "lblResultNotaDeCredito");
  capa->addStretch();

  const TPieSistema pie = CrearPieSistema(
      this, capa, "Probar", [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); },
      [this] { actCancelarExecute(); });
  actGrabar = pie.actGrabar;
  actCancelar = pie.actCancelar;
  btnAceptar = pie.btnAceptar;
  btnCancelar = pie.btnCancelar;
  resize(460, 380);
}

void TfrmDiagnostico::actGrabarExecute() {
  if (!actGrabar->isEnabled()) return;
  actGrabar->setEnabled(false);
  probando_ = true;
  // Indexed by TFilaDiagnostico, so this order must match the enumerators' values: a result for
  // row 1 goes to lblResultKestrova.
  QLabel* filas[] = {lblResultInternet, lblResultKestrova, lblResultAFIP, lblResultFactura, lblResultNotaDeCredito};
  TDestinoDiagnostico d;
  d.Guardia = guardia_;
  // The array is captured by value, since the local one is gone by the time results arrive.
  d.Resultado = [filas](TFilaDiagnostico f, bool ok) { filas[f]->setText(ok ? "OK" : "Error"); };
  // Anything but Yes, a closed box included, counts as no.
  d.ConfirmarFactura = [] {
    return MessageDlg("Diagnóstico", kPreguntaFacturaDePrueba, mtConfirmation, mbYes | mbNo) == mrYes;
  };
  // This is the one place that clears probando_; until it runs, the dialog can neither close nor
  // start another run.
  d.Terminado = [this] {
    probando_ = false;
    actGrabar->setEnabled(true);
  };
  auto* hilo = new TDiagnosticoThread(std::move(d));
  // Set before Start, as a short run could end first. After Start the thread may already be freed,
  // so hilo must not be used again.
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

void TfrmDiagnostico::actCancelarExecute() { done(2); }

// QDialog's accept and reject come through here too, so this test also covers Escape.
void TfrmDiagnostico::done(int r) {
  // The run writes into this dialog: it stays until the run is over.
  if (probando_) return;
  TfrmBase::done(r);
}

// Ignoring the event leaves the window open when its frame's close button is pressed.
void TfrmDiagnostico::closeEvent(QCloseEvent* e) {
  if (probando_) {
    e->ignore();
    return;
  }
  TfrmBase::closeEvent(e);
}

int AbrirDiagnostico(QWidget* owner) {
  TfrmDiagnostico f(owner);
  AplicarTemaFormulario(&f);
  IntercambiarPosicionBotones(f.btnAceptar, f.btnCancelar);
  return f.exec();
}
