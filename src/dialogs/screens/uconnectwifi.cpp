#include "dialogs/screens/uconnectwifi.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include "core/globales.h"
#include "platform/TextoAscii.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"

namespace {

// The masked prompt of the network's password; false when cancelled.
bool PedirClave(const std::string& ssid, std::string& clave) {
  TfrmInputQuery f;
  f.setWindowTitle("Clave WiFi");
  f.Edit->SetTexto("Ingrese la clave de la Red [" + ssid + "]");
  f.Edit->Edit->setEchoMode(QLineEdit::Password);
  if (f.exec() != mrOk) return false;
  clave = f.Edit->Edit->text().toStdString();
  return true;
}

QWidget* PanelEstado(QWidget* padre, const char* nombre, const char* texto, const char* boton, QLabel*& etiqueta,
                     QPushButton*& b) {
  auto* p = new QWidget(padre);
  p->setObjectName(nombre);
  auto* capa = new QHBoxLayout(p);
  etiqueta = new QLabel(QString::fromUtf8(texto), p);
  etiqueta->setAlignment(Qt::AlignCenter);
  etiqueta->setStyleSheet("QLabel { color: white; font-weight: bold; }");
  b = new QPushButton(QString::fromUtf8(boton), p);
  capa->addWidget(etiqueta, 1);
  capa->addWidget(b);
  p->hide();
  return p;
}

// Re-enables a button when the click ends, also after an error.
struct BotonOcupado {
  explicit BotonOcupado(QPushButton* b) : b_(b) { b_->setEnabled(false); }
  ~BotonOcupado() { b_->setEnabled(true); }
  QPushButton* b_;
};

}  // namespace

Tfrmconnectwifi::Tfrmconnectwifi(QWidget* owner, IRedesWifi& redes) : TfrmBase(owner), redes_(redes) {
  setObjectName("frmconnectwifi");
  setWindowTitle("Conección Wifi ");
  resize(700, 420);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  lvRedes = new QTreeWidget(this);
  lvRedes->setObjectName("lvRedes");
  lvRedes->setColumnCount(3);
  lvRedes->setHeaderLabels({"Nombre de la Red", "Intensidad", ""});
  lvRedes->setColumnWidth(0, 400);
  lvRedes->setColumnWidth(1, 150);
  lvRedes->setColumnWidth(2, 120);
  lvRedes->setRootIsDecorated(false);
  lvRedes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvRedes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lvRedes->setSortingEnabled(true);
  lvRedes->sortByColumn(0, Qt::DescendingOrder);
  capa->addWidget(lvRedes, 1);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  TituloPanel->setAutoFillBackground(true);
  TituloPanel->setStyleSheet("#TituloPanel { background: #4A4A4A; }");
  TituloPanel->setMinimumHeight(50);
  auto* estado = new QVBoxLayout(TituloPanel);
  pnlConectado = PanelEstado(TituloPanel, "pnlConectado", "WIFI Conectado a SSID - 65%", "Desconectar",
                             lblConectado, sbDesconectar);
  lblConectado->setObjectName("lblConectado");
  sbDesconectar->setObjectName("sbDesconectar");
  pnlDesconectado = PanelEstado(TituloPanel, "pnlDesconectado", "Conectar a SSID", "Conectar", lblDesconectado,
                                sbConectar);
  lblDesconectado->setObjectName("lblDesconectado");
  sbConectar->setObjectName("sbConectar");
  estado->addWidget(pnlConectado);
  estado->addWidget(pnlDesconectado);
  capa->addWidget(TituloPanel);

  tmrRefresh = new QTimer(this);
  tmrRefresh->setObjectName("tmrRefresh");
  tmrRefresh->setInterval(5000);
  connect(tmrRefresh, &QTimer::timeout, this, &Tfrmconnectwifi::tmrRefreshTimer);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  addAction(actCancelar);
  connect(actCancelar, &QAction::triggered, this, &Tfrmconnectwifi::actCancelarExecute);
  connect(lvRedes, &QTreeWidget::itemSelectionChanged, this, &Tfrmconnectwifi::lvRedesSelectItem);
  connect(sbConectar, &QPushButton::clicked, this, &Tfrmconnectwifi::sbConectarClick);
  connect(sbDesconectar, &QPushButton::clicked, this, &Tfrmconnectwifi::sbDesconectarClick);

  // FormCreate
  SSIDWifi.clear();
  Aviso = std::make_unique<TfrmAviso>(this);
  tmrRefresh->start();
}

Tfrmconnectwifi::~Tfrmconnectwifi() = default;

void Tfrmconnectwifi::FormShow() { tmrRefreshTimer(); }

void Tfrmconnectwifi::tmrRefreshTimer() {
  ConectadoWifi = false;
  pnlConectado->hide();
  pnlDesconectado->hide();
  const TEstadoWifi e = redes_.ListarRedesWifi();
  // A layer that lists networks fills the list and tells the connection.
  const QString elegido = QString::fromStdString(SSIDWifi);
  bool sigueEnLista = false;
  {
    const QSignalBlocker sin(lvRedes);
    lvRedes->clear();
    for (const TRedWifi& r : e.Redes) {
      auto* item = new QTreeWidgetItem(lvRedes, {QString::fromStdString(r.Nombre), QString::fromStdString(r.Intensidad),
                                                  QString::fromStdString(r.Extra)});
      if (item->text(0) == elegido && !elegido.isEmpty()) {
        lvRedes->setCurrentItem(item);
        sigueEnLista = true;
      }
    }
  }
  // The network chosen before the refresh is offered again.
  if (!e.Conectado && sigueEnLista) lvRedesSelectItem();
  if (e.Conectado) {
    ConectadoWifi = true;
    SSIDWifi = e.RedActual;
    lblConectado->setText(QString::fromStdString("WIFI Conectado a " + e.RedActual + " - " +
                                                 std::to_string(e.IntensidadActual) + "%"));
    pnlConectado->show();
  }
}

void Tfrmconnectwifi::lvRedesSelectItem() {
  const QList<QTreeWidgetItem*> elegidos = lvRedes->selectedItems();
  if (elegidos.isEmpty() || ConectadoWifi) return;
  SSIDWifi = elegidos.first()->text(0).toStdString();
  pnlConectado->hide();
  pnlDesconectado->show();
  if (!RecortarBlancos(SSIDWifi).empty()) {
    lblDesconectado->setText(QString::fromStdString("Conectar a " + SSIDWifi));
    sbConectar->setEnabled(true);
  } else {
    lblDesconectado->setText("Seleccione una red");
    sbConectar->setEnabled(false);
  }
}

void Tfrmconnectwifi::sbConectarClick() {
  const BotonOcupado ocupado(sbConectar);
  if (RecortarBlancos(SSIDWifi).empty() || ConectadoWifi) return;
  std::string clave;
  if (!PedirClave(SSIDWifi, clave)) return;
  if (clave.empty()) {
    MessageDlg("Error", "Debe ingresar una clave", mtError, mbOK);
    return;
  }
  Aviso->ActualizarMensaje("Conectando a [" + SSIDWifi + "]...");
  QThread::msleep(static_cast<unsigned long>(EsperaConectarMs));
  QApplication::processEvents();
  Aviso->repaint();
  QApplication::processEvents();
  const std::string texto = redes_.ConectarRedWifi(SSIDWifi, clave);
  Aviso->ActualizarMensaje("");
  MessageDlg("Coneccion WiFi", texto, mtInformation, mbOK);
}

void Tfrmconnectwifi::sbDesconectarClick() {
  const BotonOcupado ocupado(sbDesconectar);
  if (RecortarBlancos(SSIDWifi).empty() || !ConectadoWifi) return;
  if (MessageDlg(kNombreAplicacion, "Esta seguro de desconectarse y borrar la red [" + SSIDWifi + "]?",
                 mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  Aviso->ActualizarMensaje("Desconectando de la red");
  QApplication::processEvents();
  const std::string texto = redes_.OlvidarRedWifi(SSIDWifi);
  tmrRefreshTimer();
  Aviso->ActualizarMensaje("");
  MessageDlg("Coneccion WiFi", texto, mtInformation, mbOK);
}

void Tfrmconnectwifi::actCancelarExecute() { done(2); }

void Tfrmconnectwifi::actGrabarExecute() { done(1); }

int AbrirConexionWifi(QWidget* owner) {
  Tfrmconnectwifi f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
