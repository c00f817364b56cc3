/*
 * Lets the user pick a destination table and hands the move to MoverPedidoDeMesa. The first show
 * runs FormShow, which fills the combo with the tables on offer, or gives a notice and closes when
 * there is nothing to move or nowhere to go. The caller sets MesaOrigen before showing the dialog,
 * since both the list and the move start from it.
 */
#include "orders/screens/ucambiodemesa.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uMesas.h"
#include "orders/uMoverMesa.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {
void Aviso(const std::string& texto) { MessageDlg("Cambio de Mesa", texto, mtInformation, mbOK); }
}  // namespace

TfrmCambioDeMesa::TfrmCambioDeMesa(QWidget* owner) : QDialog(owner) {
  setObjectName("frmCambioDeMesa");
  setWindowTitle("Cambio de Mesa");
  resize(360, 210);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("CAMBIO DE MESA");
  capas->addWidget(Header);
  auto* cuerpo = new QWidget(this);
  auto* capaCuerpo = new QVBoxLayout(cuerpo);
  capaCuerpo->setContentsMargins(16, 12, 16, 12);
  capaCuerpo->addWidget(new QLabel("Mesa de Destino:", cuerpo));
  cbMesaDestino = new TKestrovaLiteComboBox(cuerpo);
  cbMesaDestino->setObjectName("cbMesaDestino");
  capaCuerpo->addWidget(cbMesaDestino);
  capas->addWidget(cuerpo, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  CrearAccionesDialogo(this, [this] { btnAceptarClick(); }, [this] { done(mrCancel); }, {.Footer = Footer});
  Footer->Eliminar->hide();
  AplicarTema(this);
}

void TfrmCambioDeMesa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends a show event at every show; the flag keeps a later one from refilling the combo and
  // losing the choice.
  if (mostrado_) return;
  mostrado_ = true;
  if (CargarAlMostrar) FormShow();
}

void TfrmCambioDeMesa::FormShow() {
  int32_t desde = 1, hasta = 1;
  ObtenerRangoDeMesas(desde, hasta);
  MesaDestino = MesaOrigen;
  const auto cerrar = [this](const char* texto) {
    Aviso(texto);
    // Called directly, done() would run inside showEvent, before exec() has entered its loop; the
    // zero timer leaves the close to the event loop.
    QTimer::singleShot(0, this, [this] { done(mrCancel); });
  };
  if (!HayPedidosConMesa()) return cerrar("Error: No hay pedidos que mover.");
  cbMesaDestino->clear();
  for (int n : MesasLibresParaMover(desde, hasta)) cbMesaDestino->addItem(QString::number(n));
  if (cbMesaDestino->count() == 0) return cerrar("Error: No hay mas mesas disponibles.");
  cbMesaDestino->setCurrentIndex(0);
}

void TfrmCambioDeMesa::btnAceptarClick() {
  try {
    MesaDestino = MoverPedidoDeMesa(MesaOrigen, cbMesaDestino->currentText().trimmed().toStdString());
  } catch (const std::exception& e) {
    // Nothing moved: the dialog stays open for another choice.
    LogErrorRutina("TfrmCambioDeMesa.btnAceptarClick", e.what());
    MesaDestino = MesaOrigen;
    Aviso(e.what());
    return;
  }
  done(mrOk);
}

// Esc and the title bar's close button arrive here; QDialog's own reject() would end with 0
// instead of mrCancel.
void TfrmCambioDeMesa::reject() { done(mrCancel); }
