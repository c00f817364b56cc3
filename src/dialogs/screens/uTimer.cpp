#include "dialogs/screens/uTimer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/uPrepararFormulario.h"

TfrmTimer::TfrmTimer(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmTimer");
  setWindowTitle("Salir");
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(366, 234);
  auto* capa = new QVBoxLayout(this);
  Label1 = new QLabel("¿Quiere apagar el sistema ahora?", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setWordWrap(true);
  Label3->setFixedHeight(54);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setFixedHeight(20);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setMinimum(0);
  capa->addWidget(Label1);
  capa->addWidget(Label3);
  capa->addWidget(ProgressBar1);
  capa->addStretch();
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(50);
  auto* botones = new QHBoxLayout(Panel1);
  const auto boton = [&](const char* nombre, const char* caption, int resultado) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Panel1);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    botones->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
    return b;
  };
  btnSuspender = boton("btnSuspender", "Suspender", 11);
  btnReiniciar = boton("btnReiniciar", "Reiniciar", 6);
  btnCancelar = boton("btnCancelar", "Cancelar", 2);
  btnApagar = boton("btnApagar", "Apagar", 10);
  capa->addWidget(Panel1);
  btnApagar->setDefault(true);
  setFocusProxy(btnApagar);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TfrmTimer::Timer1Timer);
  // FormCreate
  SetSegundos(30);
}

void TfrmTimer::SetSegundos(int segundos) {
  cuenta_.SetSegundos(segundos);
  ProgressBar1->setMaximum(segundos);
  ProgressBar1->setValue(segundos);
  MostrarTexto();
}

void TfrmTimer::MostrarTexto() { Label3->setText(QString::fromStdString(cuenta_.Texto())); }

void TfrmTimer::FormShow() {
  btnApagar->setFocus();
  Timer1->start();
}

void TfrmTimer::Timer1Timer() {
  const bool fin = cuenta_.Tick();
  ProgressBar1->setValue(cuenta_.Restantes() < 0 ? 0 : cuenta_.Restantes());
  MostrarTexto();
  if (fin) {
    Timer1->stop();
    btnApagar->click();
  }
}

int MostrarCuentaRegresivaSalida(int segundos, QWidget* owner) {
  TfrmTimer f(owner);
  AplicarTemaFormulario(&f);
  f.SetSegundos(segundos);
  return f.exec();
}
