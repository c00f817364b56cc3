/*
 * Runs one installation on a worker thread behind a button with two roles. actGrabarExecute starts
 * the thread, whose callbacks lead to MostrarProgreso and DescargaFinalizada. Success sets
 * Descargado, after which the same action closes the dialog instead of starting a download.
 * Cancelling only asks the worker to stop; the waiting is left to the destructor.
 */
#include "dialogs/screens/uDescargarBrowser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogs/uPaqueteNavegador.h"
#include "dialogs/screens/uPieSistema.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uPrepararFormulario.h"

TfrmDescargarBrowser::TfrmDescargarBrowser(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmDescargarBrowser");
  setWindowTitle("Descargar Browser");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  CaptionTitulo->SetCaption("Descargar Kestrova Browser");
  capa->addWidget(CaptionTitulo);
  auto* cuerpo = new QVBoxLayout;
  cuerpo->setContentsMargins(16, 12, 16, 12);
  lblStatus = new QLabel("Haga clic en el botón Descargar para comenzar la descarga.", this);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setWordWrap(true);
  pbStatus = new QProgressBar(this);
  pbStatus->setObjectName("pbStatus");
  pbStatus->setTextVisible(false);
  Label1 = new QLabel("0%", this);
  Label1->setObjectName("Label1");
  cuerpo->addWidget(lblStatus);
  cuerpo->addWidget(pbStatus);
  cuerpo->addWidget(Label1, 0, Qt::AlignRight);
  capa->addLayout(cuerpo, 1);
  const TPieSistema pie = CrearPieSistema(
      this, capa, "Descargar", [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); },
      [this] { actCancelarExecute(); });
  actGrabar = pie.actGrabar;
  actCancelar = pie.actCancelar;
  btnAceptar = pie.btnAceptar;
  btnCancelar = pie.btnCancelar;
  resize(460, 220);
  // FormCreate
  Descargado = false;
}

TfrmDescargarBrowser::~TfrmDescargarBrowser() {
  // The worker reports to this dialog: it ends before the dialog goes.
  guardia_.reset();
  // hilo_ is null if no download was started. The wait is needed because the worker's callbacks
  // capture this.
  if (hilo_) hilo_->TerminarYEsperar();
}

void TfrmDescargarBrowser::actGrabarExecute() {
  if (Descargado) {
    done(1);
    return;
  }
  // The action is disabled from the first press until success, so a second press can't replace
  // hilo_ while its thread runs.
  if (!actGrabar->isEnabled()) return;
  actGrabar->setEnabled(false);
  lblStatus->setText("Descargando...");
  hilo_ = std::make_unique<TfrmDescargarBrowserThread>(
      guardia_, [this](bool error) { DescargaFinalizada(error); },
      [this](int64_t total, int64_t posicion) { MostrarProgreso(total, posicion); });
  hilo_->Start();
}

void TfrmDescargarBrowser::actCancelarExecute() {
  // Only an unfinished worker is asked to stop. An exception from the request is swallowed so that
  // the dialog still closes.
  if (hilo_ && !hilo_->Finished()) {
    try {
      hilo_->Terminate();
    } catch (...) {
    }
  }
  done(2);
}

void TfrmDescargarBrowser::MostrarProgreso(int64_t total, int64_t posicion) {
  // A total below 1 means no usable size: the bar shows 0 of 1, because a maximum of 0 would turn
  // it into Qt's busy indicator. QProgressBar takes int, hence the caps, but the percentage uses
  // the 64-bit values: 1,500,000,000 of 3,000,000,000 reads 50%.
  const bool conTotal = total >= 1;
  pbStatus->setMaximum(conTotal ? static_cast<int>(std::min<int64_t>(total, INT32_MAX)) : 1);
  pbStatus->setValue(conTotal ? static_cast<int>(std::min<int64_t>(posicion, INT32_MAX)) : 0);
  Label1->setText(conTotal ? QString::number(posicion * 100 / total) + "%" : QString("0%"));
  // Lets the bar repaint between updates. A press on Cancelar can therefore be handled in here,
  // before this call returns.
  QCoreApplication::processEvents();
}

void TfrmDescargarBrowser::DescargaFinalizada(bool error) {
  if (!error) {
    Descargado = true;
    lblStatus->setText("Se ha descargado correctamente.");
    actGrabar->setText("Salir");
    actGrabar->setEnabled(true);
  } else {
    Descargado = false;
    lblStatus->setText("Error al descargar");
    pbStatus->setValue(0);
  }
}

bool OfrecerDescargaBrowser(QWidget* owner) {
  TfrmDescargarBrowser f(owner);
  AplicarTemaFormulario(&f);
  f.exec();
  // The flag is returned, not the modal result, so cancelling after a successful download still
  // answers true.
  return f.Descargado;
}
