#include "dialogs/screens/uNuevoMovCaja.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"

TfrmNuevoMovCaja::TfrmNuevoMovCaja(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmNuevoMovCaja");
  setWindowTitle("Nuevo Movimiento de Caja");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(620, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  TituloPanel->setStyleSheet("background:#4A4A4A;");
  edtNumber = CrearEntradaTeclado(TituloPanel, this, 0);
  edtNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtNumber->setStyleSheet("background:#4A4A4A;color:white;border:none;");
  QFont f("Tahoma");
  f.setPixelSize(29);
  edtNumber->setFont(f);
  edtNumber->setText("0,00");
  capas->addWidget(TituloPanel);

  auto* centro = new QHBoxLayout;
  centro->setSpacing(0);
  pnlNumerico1 = new QWidget(this);
  pnlNumerico1->setObjectName("pnlNumerico1");
  pnlNumerico1->setStyleSheet("background:#666666;");
  const TTeclasNumericas teclas = CrearTeclasNumericas(pnlNumerico1, {.Ancho = 55});
  const char* montos[] = {"10", "20", "50", "100"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new TBotonBC(pnlNumerico1);
    b->setObjectName("btnMonto" + QString::number(i + 1));
    b->setText(montos[i]);
    b->setFixedSize(70, 55);
    b->setFocusPolicy(Qt::NoFocus);
    teclas.Rejilla->addWidget(b, i, 3);
    btnMonto[static_cast<size_t>(i)] = b;
  }
  centro->addWidget(pnlNumerico1);

  pnlNumerico = new QWidget(this);
  pnlNumerico->setObjectName("pnlNumerico");
  pnlNumerico->setStyleSheet("background:#666666;");
  auto* lado = new QVBoxLayout(pnlNumerico);
  Label1 = new QLabel(QString::fromUtf8("Observación:"), pnlNumerico);
  Label1->setObjectName("Label1");
  lado->addWidget(Label1);
  edtObservacion = new QPlainTextEdit(pnlNumerico);
  edtObservacion->setObjectName("edtObservacion");
  edtObservacion->setStyleSheet("background:white;color:black;");
  lado->addWidget(edtObservacion, 1);
  chkImprimir = new QCheckBox("Imprimir Comprobante", pnlNumerico);
  chkImprimir->setObjectName("chkImprimir");
  lado->addWidget(chkImprimir);
  centro->addWidget(pnlNumerico, 1);
  capas->addLayout(centro, 1);

  Pie = new QWidget(this);
  Pie->setObjectName("Pie");
  Pie->setStyleSheet("background:#4A4A4A;");
  auto* pie = new QHBoxLayout(Pie);
  pie->addStretch(1);
  btnAceptar = new QPushButton("OK", Pie);
  btnAceptar->setObjectName("btnAceptar");
  btnAceptar->setDefault(true);
  btnCancelar = new QPushButton("Cancelar", Pie);
  btnCancelar->setObjectName("btnCancelar");
  pie->addWidget(btnAceptar);
  pie->addWidget(btnCancelar);
  capas->addWidget(Pie);

  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
                           {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar"});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(btnAceptar, &QPushButton::clicked, actGrabar, &QAction::trigger);
  connect(btnCancelar, &QPushButton::clicked, actCancelar, &QAction::trigger);

  // FormCreate.
  PermitirDecimales = true;
  Entrada = new TEntradaMonto(edtNumber, actGrabar, PermitirDecimales, this);
  Entrada->ConectarTeclas(teclas);
  for (TBotonBC* b : btnMonto) Entrada->ConectarMontoRapido(b);
  // Seen before the shared key filter: the sign is the movement type's.
  edtNumber->installEventFilter(this);
  connect(edtNumber, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.contains('-')) edtNumber->setText(QString(t).remove('-'));
  });
}

void TfrmNuevoMovCaja::FormShow() {
  edtNumber->setFocus();
  edtNumber->selectAll();
}

bool TfrmNuevoMovCaja::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtNumber && evento->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() == Qt::Key_Minus || k->text() == "-") return true;
  }
  return TfrmBase::eventFilter(objeto, evento);
}

void TfrmNuevoMovCaja::actGrabarExecute() { done(mrOk); }
void TfrmNuevoMovCaja::actCancelarExecute() { done(mrCancel); }

bool MovCajaOfreceImprimir() {
  const std::string protocolo = LocalPOS.ProtocoloImpresoraPOS;
  return LocalPOS.UsarImpresoraPOS && (protocolo == "ESC/POS" || protocolo == "RASTER");
}

bool PedirNuevoMovimientoCaja(QWidget* owner, const std::string& nombreTipo, TNuevoMovimientoCaja& r) {
  TfrmNuevoMovCaja f(owner);
  f.setWindowTitle(QString::fromStdString("Movimiento de Caja: " + nombreTipo));
  f.chkImprimir->setVisible(MovCajaOfreceImprimir());
  AplicarTemaFormulario(&f);
  if (f.exec() != mrOk) return false;
  // What the keys let through (digits and one decimal separator) or what was
  // pasted, grouped in either locale ("1.234,56", "1,234.56"); a text that is
  // no amount is 0, which the callers refuse, never a part of it.
  const std::optional<Currency> leido = LeerImporte(f.edtNumber->text().toStdString());
  const Currency importe = leido ? *leido : Currency();
  r.Importe = importe < Currency() ? -importe : importe;
  r.Observacion = f.edtObservacion->toPlainText().toStdString();
  r.Imprimir = !f.chkImprimir->isHidden() && f.chkImprimir->isChecked();
  return true;
}
