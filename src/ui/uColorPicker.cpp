/*
 * Builds the dialog in code and keeps two things in step, Shape1 for the eye and ColorHex for the
 * caller. A swatch's clicked signal reaches ElegirColor, which updates both; the two actions
 * merely close the dialog with a result. FormShow goes the other way and fills Shape1 from the
 * preset ColorHex.
 */
#include "ui/uColorPicker.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"

const std::array<const char*, 10> TfrmColorPicker::kColores = {
    "#F44336", "#E91E63", "#9C27B0", "#3F51B5", "#2196F3", "#4CAF50", "#FFEB3B", "#FF9800", "#795548", "#9E9E9E",
};

TShapeColor::TShapeColor(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_StyledBackground);
}

void TShapeColor::SetColor(const QColor& c) {
  color_ = c;
  setStyleSheet(QString("background-color: %1; border: 1px solid #606060; border-radius: 6px;").arg(c.name()));
}

void TShapeColor::mouseReleaseEvent(QMouseEvent* e) {
  // Sliding off the shape before letting go cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QFrame::mouseReleaseEvent(e);
}

TfrmColorPicker::TfrmColorPicker(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmColorPicker");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle("Color");
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Color");
  capas->addWidget(Header);

  auto* cuerpo = new QWidget(this);
  auto* rejilla = new QGridLayout(cuerpo);
  rejilla->setContentsMargins(16, 16, 16, 16);
  rejilla->setSpacing(10);
  Shape1 = new TShapeColor(cuerpo);
  Shape1->setObjectName("Shape1");
  Shape1->setFixedSize(110, 110);
  rejilla->addWidget(Shape1, 0, 0, 2, 1);
  for (size_t i = 0; i < Swatches.size(); ++i) {
    auto* s = new TShapeColor(cuerpo);
    s->setObjectName("Shape" + QString::number(i + 2));
    s->setFixedSize(50, 50);
    // Five swatches to a row, with column 0 left to Shape1: i = 7 lands in row 1, column 3.
    rejilla->addWidget(s, static_cast<int>(i / 5), static_cast<int>(i % 5) + 1);
    Swatches[i] = s;
  }
  capas->addWidget(cuerpo, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actOKExecute(); }, [this] { actCancelarExecute(); },
      {.NombreAceptar = "actOK", .CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .ConEnter = true,
       .Footer = Footer});
  actOK = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  // Runs last because it uses the footer and the swatches created above.
  FormCreate();
}

void TfrmColorPicker::FormCreate() {
  Footer->Eliminar->hide();
  for (size_t i = 0; i < Swatches.size(); ++i) {
    Swatches[i]->SetColor(QColor(kColores[i]));
    TShapeColor* s = Swatches[i];
    // The pointer is captured by value, so each connection keeps its own swatch.
    connect(s, &TShapeColor::clicked, this, [this, s] { ElegirColor(s); });
  }
}

// Reads ColorHex on showing, not on construction, so that the caller can set it in between.
void TfrmColorPicker::FormShow() { Shape1->SetColor(QColor(QString::fromStdString(ColorHex))); }

void TfrmColorPicker::ElegirColor(TShapeColor* Sender) {
  if (Sender == nullptr) return;
  Shape1->SetColor(Sender->Color());
  // QColor::name answers in lower case and HexRgb leaves out the alpha: "#f44336" becomes
  // "#F44336".
  ColorHex = Sender->Color().name(QColor::HexRgb).toUpper().toStdString();
}

void TfrmColorPicker::actOKExecute() { done(mrOk); }
// ColorHex already changed when a swatch was touched and is not restored here, so the caller must
// look at the result before using it.
void TfrmColorPicker::actCancelarExecute() { done(mrCancel); }
