#include "payments/screens/uconfirmarmptransferencia.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uConfirmarMPThread.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TConfirmarMPPanel::TConfirmarMPPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("ConfirmarMPPanel");
  setFrameShape(QFrame::StyledPanel);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(10, 10, 10, 10);
  capas->setSpacing(10);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  QFont grande = Label2->font();
  grande.setPixelSize(22);
  grande.setBold(true);
  Label2->setFont(grande);
  Boton = new QPushButton("CONFIRMAR", this);
  Boton->setObjectName("Boton");
  Boton->setMinimumHeight(44);
  capas->addWidget(Label1, 0, Qt::AlignTop);
  capas->addWidget(Boton, 1);
  capas->addWidget(Label2, 0, Qt::AlignBottom);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  connect(Boton, &QPushButton::clicked, this, [this] {
    if (OnConfirmar) OnConfirmar(*this);
  });
}

void TConfirmarMPPanel::SetDescripcion(const std::string& d) {
  if (d == descripcion_) return;
  descripcion_ = d;
  Label1->setText(Q(d));
}

void TConfirmarMPPanel::SetImporte(Currency importe) {
  if (conImporte_ && importe == importe_) return;
  conImporte_ = true;
  importe_ = importe;
  Label2->setText(Q(FormatearMoneda(importe)));
}

TfrmConfirmarMPTransferencia::TfrmConfirmarMPTransferencia(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarMPTransferencia", "Transferencia MP"),
      mp_(std::make_unique<tMercadoPago>()) {
  lblEsperandoPago->hide();
  sbOpciones = new QScrollArea(panel);
  sbOpciones->setObjectName("sbOpciones");
  sbOpciones->setWidgetResizable(true);
  sbOpciones->setFrameShape(QFrame::NoFrame);
  opciones_ = new QWidget(sbOpciones);
  listaOpciones_ = new QVBoxLayout(opciones_);
  listaOpciones_->setContentsMargins(0, 0, 0, 0);
  listaOpciones_->addStretch(1);
  sbOpciones->setWidget(opciones_);
  Cuerpo()->addWidget(sbOpciones, 3);

  lblEmpresa = new QLabel("Configurar Mercado Pago", panel);
  lblEmpresa->setObjectName("lblEmpresa");
  lblEmpresa->setAlignment(Qt::AlignCenter);
  lblEmpresa->setCursor(Qt::PointingHandCursor);
  Cuerpo()->addWidget(lblEmpresa);

  TAccionesDialogo acciones;
  TimerConfirmarManual = CrearConfirmacionManual([this] { actCancelarExecute(); }, [this] { ConfirmarManual(); },
                                                 "Confirmar", &acciones);
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
}

TfrmConfirmarMPTransferencia::~TfrmConfirmarMPTransferencia() {
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarMPTransferencia::TrabajoEnCurso() const {
  return hilo_ && hilo_->Started() && !hilo_->Finished();
}

std::vector<TConfirmarMPPanel*> TfrmConfirmarMPTransferencia::Paneles() const {
  std::vector<TConfirmarMPPanel*> r;
  for (int i = 0; i < listaOpciones_->count(); ++i)
    if (auto* p = qobject_cast<TConfirmarMPPanel*>(listaOpciones_->itemAt(i)->widget())) r.push_back(p);
  return r;
}

void TfrmConfirmarMPTransferencia::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  Estado.clear();
  IdPago.clear();
  if (!CuentaMercadoPagoConfigurada()) return;
  lblEmpresa->setText("");
  lblEmpresa->setCursor(Qt::ArrowCursor);
  lblEstado->setText("Esperando la Transferencia");
  TimerConfirmarManual->start(TiemposMercadoPago.ConfirmarManual);
  QTimer::singleShot(TiemposMercadoPago.Paso, this, [this] {
    if (cerrando_ || !isVisible()) return;
    IniciarProgreso();
    hilo_ = std::make_unique<TConfirmarMPTransferenciaThread>(*this, *mp_, cerrando_, Importe);
    hilo_->Start();
  });
}

void TfrmConfirmarMPTransferencia::Detener() {
  cerrando_ = true;
  TimerConfirmarManual->stop();
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarMPTransferencia::done(int resultado) {
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarMPTransferencia::actCancelarExecute() {
  Detener();
  EstadoDisplayMP(7);
  RefrescarDisplayMP("MP Cancelar");
  done(mrCancel);
}

void TfrmConfirmarMPTransferencia::closeEvent(QCloseEvent* e) {
  if (result() != mrOk) EstadoDisplayMP(7);
  Detener();
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarMPTransferencia::ConfirmarManual() {
  std::string id;
  if (!ConfirmacionManualMP(id) || !isVisible()) return;
  Detener();
  RefrescarDisplayMP("MP Confirmar");
  IdPago = id;
  Estado = "MANUAL";
  LogDebug("Mercado Pago transferencia: confirmada manualmente, operación " + IdPago);
  done(mrOk);
}

void TfrmConfirmarMPTransferencia::ObtenerTokenFinish() { lblEstado->setText(kTextoSinAutorizacionMP); }

void TfrmConfirmarMPTransferencia::ObtenerEmpresaFinish(const std::string& nombre) {
  NombreCuenta = nombre;
  setWindowTitle(Q("Esperando pago para " + nombre));
  lblEmpresa->setText(Q(nombre));
}

void TfrmConfirmarMPTransferencia::RecibirPagoFinish(const std::string& respuesta) {
  DetenerProgreso();
  lblEstado->setText("Por favor confirme uno de los siguientes pagos. Verifique que coincidan los totales.");
  std::vector<TTransferenciaMP> candidatos;
  try {
    candidatos = CandidatosTransferencia(respuesta, Importe);
  } catch (const std::exception& e) {
    // Without the check of the cash movements no transfer is offered.
    LogError(std::string("Mercado Pago transferencia: ") + e.what());
  }
  MostrarCandidatos(candidatos);
}

void TfrmConfirmarMPTransferencia::MostrarCandidatos(const std::vector<TTransferenciaMP>& candidatos) {
  for (TConfirmarMPPanel* p : Paneles()) delete p;
  for (const auto& c : candidatos) {
    auto* p = new TConfirmarMPPanel(opciones_);
    p->SetImporte(c.Importe);
    p->Referencia = c.Referencia;
    p->SetDescripcion(c.Descripcion);
    p->OnConfirmar = [this](TConfirmarMPPanel& elegido) { Elegir(elegido); };
    listaOpciones_->insertWidget(listaOpciones_->count() - 1, p);
    p->show();
  }
}

void TfrmConfirmarMPTransferencia::Elegir(TConfirmarMPPanel& p) {
  IdPago = Referencia = p.Referencia;
  Aprobado = p.Importe();
  done(mrOk);
}
