#include "ui/uMessageDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

constexpr int kAncho = 421;

void PrepararTemaBoton(TTemaBotonSVG* tema) {
  tema->SetImagenBoton(TKestrovaTheme::SVGRecurso("boton"));
  tema->SetSliceScaling(10);
  tema->ColorNormal = "rgba(0,0,0,0)";
  tema->ColorHover = "rgba(255,255,255,0.5)";
  tema->ColorActivo = "rgba(0,0,0,0.5)";
  tema->ColorDeshabilitado = "rgba(127,127,127,0.7)";
}

TBotonSVG* NuevoBoton(QWidget* parent, TTemaBotonSVG* tema, const char* caption, int resultado, const char* nombre) {
  auto* b = new TBotonSVG(parent);
  b->setObjectName(nombre);
  b->setText(caption);
  b->ModalResult = resultado;
  b->setCursor(Qt::PointingHandCursor);
  b->SetTema(tema);
  b->setFixedSize(125, 45);
  return b;
}

}  // namespace

Tfrmmessagedlg::Tfrmmessagedlg(QWidget* owner) : QDialog(owner) {
  setObjectName("frmmessagedlg");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();

  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  BGRASVGTheme2 = new TTemaBotonSVG(this);
  BGRASVGTheme2->setObjectName("BGRASVGTheme2");
  PrepararTemaBoton(BGRASVGTheme1);
  PrepararTemaBoton(BGRASVGTheme2);

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  BCSVGViewer1 = new TVisorSVG(this);
  BCSVGViewer1->setObjectName("BCSVGViewer1");
  BCSVGViewer1->setFixedHeight(72);
  BCSVGViewer1->SetColorFondo(Qt::white, 128);
  capas->addWidget(BCSVGViewer1);

  Label2 = new QLabel("Kestrova", this);
  Label2->setObjectName("Label2");
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setWordWrap(true);
  QFont f2 = FuenteTema(t.FuenteTexto, 16);
  f2.setBold(true);
  Label2->setFont(f2);
  Label2->setContentsMargins(0, 8, 0, 0);
  capas->addWidget(Label2);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setFont(FuenteTema(t.FuenteTexto, 16));
  Label1->setContentsMargins(10, 10, 10, 20);
  Label1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  capas->addWidget(Label1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(100);
  Panel1->setMinimumWidth(kAncho);
  auto* botones = new QHBoxLayout(Panel1);
  botones->setContentsMargins(50, 5, 50, 50);
  btnNO = NuevoBoton(Panel1, BGRASVGTheme2, "NO", mrNo, "btnNO");
  btnYES = NuevoBoton(Panel1, BGRASVGTheme1, "SÍ", mrYes, "btnYES");
  const QFont fb = FuenteTema(t.FuenteTitulos, 16);
  btnNO->setFont(fb);
  btnYES->setFont(fb);
  botones->addWidget(btnNO);
  botones->addStretch(1);
  botones->addWidget(btnYES);
  capas->addWidget(Panel1);

  actYES = new QAction(this);
  actYES->setObjectName("actYES");
  actYES->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(actYES, &QAction::triggered, this, &Tfrmmessagedlg::actYESExecute);
  addAction(actYES);
  actNO = new QAction(this);
  actNO->setObjectName("actNO");
  actNO->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(actNO, &QAction::triggered, this, &Tfrmmessagedlg::actNOExecute);
  addAction(actNO);
  connect(btnYES, &QAbstractButton::clicked, this, [this] { done(btnYES->ModalResult); });
  connect(btnNO, &QAbstractButton::clicked, this, [this] { done(btnNO->ModalResult); });

  Ajustar();
}

void Tfrmmessagedlg::SetAltoBase(int alto) {
  altoBase_ = alto;
  Ajustar();
}

void Tfrmmessagedlg::Ajustar() {
  // Fixed width; the height the rule asks for, or what the wrapped message
  // needs when that is more.
  const int anchoTexto = kAncho - Label1->contentsMargins().left() - Label1->contentsMargins().right();
  const int altoMensaje = Label1->heightForWidth(kAncho) > 0
                              ? Label1->heightForWidth(kAncho)
                              : QFontMetrics(Label1->font())
                                    .boundingRect(QRect(0, 0, anchoTexto, 10000), Qt::TextWordWrap, Label1->text())
                                    .height();
  const int necesario = BCSVGViewer1->height() + Label2->sizeHint().height() + altoMensaje + Panel1->height();
  setFixedSize(kAncho, std::max(altoBase_, necesario));
}

void Tfrmmessagedlg::actYESExecute() { done(btnYES->ModalResult); }
void Tfrmmessagedlg::actNOExecute() { done(btnNO->ModalResult); }
void Tfrmmessagedlg::reject() { done(mrCancel); }

std::unique_ptr<Tfrmmessagedlg> PrepararMessageDlg(const std::string& caption, const std::string& mensaje, uint8_t tipo,
                                                   uint8_t botones, bool enterConfirma, QWidget* owner) {
  // 1.
  auto f = std::make_unique<Tfrmmessagedlg>(owner ? owner : QApplication::activeWindow());
  // 2.
  if (!enterConfirma) f->actYES->setShortcuts({});
  // 3.
  f->setWindowTitle(QString::fromStdString(caption));
  f->Label1->setText(QString::fromStdString(mensaje));
  // 4. Long messages (in bytes of UTF-8).
  f->SetAltoBase(mensaje.size() > 250 ? 300 : 271);
  // 5.
  f->BCSVGViewer1->SetSVG(TKestrovaTheme::SVGRecurso(tipo == mtError ? "error" : "aviso"));
  // 6.
  if (tipo == mtError || tipo == mtInformation) f->btnNO->hide();
  // 7. - 9.
  auto comoOK = [&] {
    f->btnYES->show();
    f->btnYES->ModalResult = mrOk;
    f->btnYES->setText("OK");
    f->btnNO->setText("CANCELAR");
  };
  if (botones & mbCancel) comoOK();
  if (botones & mbOK) {
    comoOK();
  } else if (botones & mbYes) {
    f->btnYES->show();
    f->btnYES->ModalResult = mrYes;
  }
  // 10.
  if (botones & mbCancel) {
    f->btnNO->show();
    f->btnNO->ModalResult = mrCancel;
  } else if (botones & mbNo) {
    f->btnNO->show();
    f->btnNO->ModalResult = mrNo;
  }
  // 11. The whole-form theme, then the two fixed button colours.
  AplicarTema(f.get());
  f->BGRASVGTheme1->SetImagenBoton(
      TKestrovaTheme::RecolorearSVG(TKestrovaTheme::SVGRecurso("boton"), QColor(30, 172, 83)));
  f->BGRASVGTheme2->SetImagenBoton(
      TKestrovaTheme::RecolorearSVG(TKestrovaTheme::SVGRecurso("boton"), QColor(239, 86, 88)));
  f->BCSVGViewer1->SetColorFondo(Qt::white, 128);
  return f;
}

int MessageDlg(const std::string& caption, const std::string& mensaje, uint8_t tipo, uint8_t botones, uint8_t ayuda,
               uint8_t botonPredeterminado, bool enterConfirma) {
  (void)ayuda;
  (void)botonPredeterminado;
  auto f = PrepararMessageDlg(caption, mensaje, tipo, botones, enterConfirma);
  // 12.
  return f->exec();
}
