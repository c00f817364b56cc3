#include "payments/screens/uConfirmarMPPointPlus.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "payments/umercadopagopoint.h"
#include "payments/uMercadoPago.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

bool TerminalVinculada() {
  std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
  const std::string t = RecortarBlancos(LocalPOS.mpPointPlusDevice);
  return !t.empty() && t != kNingunaPointPlus;
}
}  // namespace

TfrmConfirmarMPPointPlus::TfrmConfirmarMPPointPlus(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarMPPointPlus",
                           "Esperando confirmación de Mercado Pago Point Plus/Smart") {
  CrearIndicadorConexion();

  pnlImage = CrearImagenTerminal(1, imgMP1, imgWifiGrande, Animacion);

  const TAccionesDialogo acciones =
      CrearAccionesReintentar([this] { actReintentarExecute(); }, [this] { actCancelarExecute(); });
  actReintentar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
}

TfrmConfirmarMPPointPlus::~TfrmConfirmarMPPointPlus() {
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarMPPointPlus::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarMPPointPlus::Iniciar() {
  if (!HayTokenMP() || !TerminalVinculada()) return;
  MostrarEstado("Solicitando autorización en Mercado Pago");
  QTimer::singleShot(TiemposMercadoPago.Paso, this, [this] {
    if (cerrando_ || !isVisible()) return;
    if (hilo_) hilo_->TerminarYEsperar();
    hilo_ = std::make_unique<TConfirmarMPPointPlusThread>(*this, cerrando_, Importe, Referencia);
    hilo_->Start();
  });
}

void TfrmConfirmarMPPointPlus::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  IdOrden.clear();
  Estado.clear();
  Iniciar();
}

void TfrmConfirmarMPPointPlus::MostrarEstado(const std::string& texto) {
  lblEstado->setText(Q(texto));
  lblEstado->show();
}

void TfrmConfirmarMPPointPlus::done(int resultado) {
  cerrando_ = true;
  if (hilo_) hilo_->Terminate();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarMPPointPlus::actCancelarExecute() {
  if (!isVisible() || result() == mrOk || result() == mrCancel) return;
  EstadoDisplayMP(7);
  bool cancelado = true;
  if (HayTokenMP() && !IdOrden.empty()) {
    {
      std::lock_guard<std::recursive_mutex> l(BloqueoDatosPOS);
      TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
    }
    cancelado = TMercadoPagoPointPlus::CancelarOrden(IdOrden);
  }
  if (cancelado) {
    Estado = "CANCELED";
    done(mrCancel);
    return;
  }
  // The terminal holds the payment: the dialog stays until it is settled.
  MostrarEstado(kTextoNoCancelablePointPlus);
  Estado = "CONFLICT";
  IdOrden.clear();
}

void TfrmConfirmarMPPointPlus::closeEvent(QCloseEvent* e) {
  if (result() == mrOk || result() == mrCancel) {
    TfrmMarcoConfirmarMP::closeEvent(e);
    return;
  }
  actCancelarExecute();
  if (isVisible() && result() != mrCancel) e->ignore();
}

void TfrmConfirmarMPPointPlus::actReintentarExecute() {
  if (hilo_) hilo_->TerminarYEsperar();
  cerrando_ = false;
  Referencia = NuevoGUID();
  Iniciar();
}

void TfrmConfirmarMPPointPlus::EnvioFinish(bool creada, const std::string& idOrden, const std::string& error,
                                           bool sinConexion) {
  SinConexion = sinConexion;
  if (!creada) {
    Estado = "ALREADY";
    MostrarEstado(
        "Error: Hay un cobro en curso, cancelelo manualmente en el Point presionando la tecla ROJA/INICIO. (" + error +
        ")");
  }
  if (sinConexion) {
    lblConexion->setText("Sin conexión");
    pnlConexion->show();
    imgMP1->hide();
    lblEsperandoPago->hide();
    MostrarEstado("Sin conexión a internet. Por favor reintente.");
    imgWifiGrande->show();
  } else if (idOrden.empty()) {
    pbGeneral->hide();
  } else {
    IdOrden = idOrden;
    lblEstado->hide();
    IniciarProgreso();
    EstadoDisplayMP(1);
    RefrescarDisplayMP("");
  }
}

void TfrmConfirmarMPPointPlus::EstadoFinish(const std::string& estado, Currency) {
  if (estado.empty()) return;
  Estado = estado;
  lblEstado->setText(Q(TextoEstadoPointPlus(estado)));
  lblEstado->setVisible(!imgWifiGrande->isVisibleTo(this));
  if (EstadoLiberaOrdenPointPlus(estado)) IdOrden.clear();
}

void TfrmConfirmarMPPointPlus::CalidadFinish(int32_t porcentaje) {
  const TIndicadorConexionPointPlus i = IndicadorConexionPointPlus(porcentaje);
  lblConexion->setText(Q(i.Texto));
  pnlConexion->setVisible(i.Panel);
  imgMP1->setVisible(i.Imagen);
  lblEsperandoPago->setVisible(i.Imagen);
  lblEstado->setVisible(i.Estado);
  imgWifiGrande->setVisible(i.WifiGrande);
}

void TfrmConfirmarMPPointPlus::VerificarFinish(bool leido, const std::string& estado, Currency pagado,
                                               const std::string& idOrden, const TResultMediosDePago& resultado) {
  Resultado = resultado;
  Estado = estado;
  std::string texto;
  if (VerificacionPointPlus(leido, estado, pagado, Importe, texto)) {
    Aprobado = pagado;
    if (!idOrden.empty()) IdOrden = idOrden;
    done(mrOk);
    return;
  }
  LogError("Mercado Pago Point Plus/Smart: " + texto);
  pbGeneral->hide();
  MostrarEstado(texto);
  done(mrCancel);
}

void TfrmConfirmarMPPointPlus::FallarFinish(const std::string& estado) {
  if (EstadoLiberaOrdenPointPlus(estado)) IdOrden.clear();
  pbGeneral->hide();
  MostrarEstado(TextoFalloPointPlus(estado));
  done(mrCancel);
}

void TfrmConfirmarMPPointPlus::FinFinish() { DetenerProgreso(); }
