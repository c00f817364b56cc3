/*
 * Builds captioned entries whose number variants turn free text into a bounded value. A key press
 * reaches the base's event filter first; FiltrarTecla may swallow it there, and otherwise the
 * inner edit handles it. Text is not corrected while it is typed: parsing, clamping and rounding
 * happen when Value is called. Focus changes seen by the same filter set Enfocado, which both the
 * caption colour and the painted underline follow.
 */
#include "ui/uKestrovaLiteEdits.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "ui/KestrovaLiteGlobales.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uTema.h"
#include "ui/ukeyboard.h"

namespace {

const QColor kGris(0xB8, 0xAF, 0xA8);

// The caption above the entry while it has no focus: the light grey is
// readable on the dark background only; on the light one the theme's
// secondary text colour.
QColor ColorTitulo() { return TemaOscuro ? kGris : TKestrovaTheme::Instancia().ColorTextoSecundario; }

QString Separador() { return QString(QChar(SeparadorDecimal())); }

// The text read as the amount a person typed or pasted (LeerImporte:
// "1.234,56" and "1,234.56" alike, a lone mark as the locale reads it);
// false when it is not one.
bool LeerReal(const QString& texto, double& valor) {
  // The text goes through Currency before it becomes a double. On failure valor keeps what the
  // caller put there, so the caller supplies the fallback.
  const std::optional<Currency> leido = LeerImporte(texto.trimmed().toStdString());
  if (!leido) return false;
  valor = leido->ToDouble();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

TLiteFloatSpinEdit::TLiteFloatSpinEdit(QWidget* parent) : QLineEdit(parent) { setText("0" + Separador() + "00"); }

// Both reading and writing pass through here, so the two directions agree on the range. With
// MaxValue 100 and DecimalPlaces 2, 250.7 becomes 100 and 12.346 becomes 12.35. MinValue is tested
// last, so it wins if the bounds are ever set crosswise.
double TLiteFloatSpinEdit::Acotar(double v) const {
  if (v > MaxValue) v = MaxValue;
  if (v < MinValue) v = MinValue;
  return RedondearLite(DecimalPlaces, v);
}

double TLiteFloatSpinEdit::Value() const {
  double v = 0;
  // Unreadable or empty text counts as 0 and is still clamped: with MinValue 5 an empty entry
  // yields 5. The text shown is left as it is.
  if (!LeerReal(text(), v)) v = 0;
  return Acotar(v);
}

void TLiteFloatSpinEdit::SetValue(double v) {
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 shows as 0.3, and trailing zeros
  // go: 2.50 shows as "2,5" where the separator is a comma. QString::number writes a point
  // whatever the locale, hence the replacement below.
  QString t = QString::number(Acotar(v), 'g', 15);
  t.replace(".", Separador());
  setText(t);
}

void TLiteFloatSpinEdit::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  // With Ctrl or Alt held the key may be a shortcut, so it goes to QLineEdit. A plain mark is
  // fully handled by TeclearMarca; calling the base as well would insert it a second time.
  if (t.size() == 1 && (t[0] == '.' || t[0] == ',') && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    TeclearMarca(this, t[0].toLatin1());
    return;
  }
  QLineEdit::keyPressEvent(e);
}

TLiteSpinEdit::TLiteSpinEdit(QWidget* parent) : QLineEdit(parent) { setText("0"); }

int TLiteSpinEdit::Value() const {
  bool ok = false;
  // Parsing in 64 bits lets a number too large for int be clamped instead of rejected:
  // "3000000000" gives 2147483647 with the default MaxValue. Text beyond even 64 bits fails to
  // parse and counts as 0.
  long long v = text().trimmed().toLongLong(&ok);
  if (!ok) v = 0;
  if (v > MaxValue) v = MaxValue;
  if (v < MinValue) v = MinValue;
  return int(v);
}

void TLiteSpinEdit::SetValue(int v) {
  if (v > MaxValue) v = MaxValue;
  if (v < MinValue) v = MinValue;
  setText(QString::number(v));
}

// ---------------------------------------------------------------------------

TKestrovaLiteEditBase::TKestrovaLiteEditBase(QWidget* parent, QLineEdit* edit) : TKestrovaLiteBase(parent) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  auto* capas = new QVBoxLayout(this);
  // The two pixels kept free at the bottom are where paintEvent draws the underline; without them
  // the inner edit would cover it.
  capas->setContentsMargins(0, 0, 0, 2);
  capas->setSpacing(0);

  Titulo = new QLabel("Buscar", this);
  Titulo->setObjectName("Titulo");
  Titulo->setContentsMargins(4, 4, 4, 4);
  QFont f = Titulo->font();
  f.setBold(true);
  Titulo->setFont(f);
  QPalette pt = Titulo->palette();
  pt.setColor(QPalette::WindowText, ColorTitulo());
  Titulo->setPalette(pt);
  capas->addWidget(Titulo);

  auto* fila = new QHBoxLayout;
  fila->setContentsMargins(0, 0, 0, 0);
  fila->setSpacing(0);
  // The edit arrives without a parent from the derived constructor. setParent hands its ownership
  // to this widget, and the event filter installed below is what makes focus and key handling
  // work.
  Edit = edit;
  Edit->setParent(this);
  Edit->setObjectName("Edit");
  Edit->setFrame(false);
  Edit->setTextMargins(4, 4, 4, 4);
  Edit->installEventFilter(this);
  fila->addWidget(Edit, 1);

  TemaBoton = new TTemaBotonSVG(this);
  TemaBoton->SetImagenBoton(t.SVGFondoBoton());
  TemaBoton->EspacioTextoBoton = 12;
  TemaBoton->SetSliceScaling(4);
  TemaBoton->EspacioTextoGlifo = 0;
  ImagenesBoton = new TListaImagenesSVG(this);
  ImagenesBoton->Imagenes = {t.SVGConColorTexto(TKestrovaTheme::SVGRecurso("teclado"))};
  BotonTeclado = new TBotonSVG(this);
  BotonTeclado->setObjectName("BotonTeclado");
  BotonTeclado->SetTema(TemaBoton);
  BotonTeclado->SetImagenes(ImagenesBoton);
  BotonTeclado->SetIndiceImagen(0);
  BotonTeclado->setMaximumSize(30, 30);
  BotonTeclado->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  BotonTeclado->setFixedSize(30, 30);
  connect(BotonTeclado, &QAbstractButton::clicked, this, [this] { AbrirTeclado(this, Edit); });
  fila->addWidget(BotonTeclado);
  BotonTeclado->setVisible(LocalPOS.MostrarBotonTeclado);
  capas->addLayout(fila);
  AplicarTemaLite();
}

void TKestrovaLiteEditBase::SetTexto(const std::string& texto) {
  if (texto == texto_) return;
  texto_ = texto;
  Titulo->setText(QString::fromStdString(texto));
}

void TKestrovaLiteEditBase::AplicarTemaLite() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPalette p = Edit->palette();
  p.setColor(QPalette::Base, t.ColorFondo);
  p.setColor(QPalette::Window, t.ColorFondo);
  p.setColor(QPalette::Text, t.ColorTexto);
  Edit->setPalette(p);
  QPalette pt = Titulo->palette();
  // A theme change can come while the entry has the focus, so the caption colour is chosen again
  // from Enfocado.
  pt.setColor(QPalette::WindowText, Enfocado ? t.ColorPrimario : ColorTitulo());
  Titulo->setPalette(pt);
  update();
}

void TKestrovaLiteEditBase::paintEvent(QPaintEvent*) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPainter p(this);
  p.fillRect(rect(), t.ColorFondo);
  // The last pixel row is height - 1. At height 40 the focused underline fills rows 39 and 38, the
  // unfocused one row 39 only.
  const int abajo = height() - 1;
  if (Enfocado) {
    p.setPen(t.ColorPrimario);
    p.drawLine(0, abajo, width() - 1, abajo);
    p.drawLine(0, abajo - 1, width() - 1, abajo - 1);
  } else {
    p.setPen(kGris);
    p.drawLine(0, abajo, width() - 1, abajo);
  }
}

bool TKestrovaLiteEditBase::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == Edit) {
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
      // Enfocado is set before AlEntrar and update, so both see the new state. Focus events are
      // only observed here: they still go on to the edit, which needs them for its cursor.
      Enfocado = evento->type() == QEvent::FocusIn;
      QPalette pt = Titulo->palette();
      pt.setColor(QPalette::WindowText, Enfocado ? TKestrovaTheme::Instancia().ColorPrimario : ColorTitulo());
      Titulo->setPalette(pt);
      if (Enfocado) AlEntrar();
      update();
    } else if (evento->type() == QEvent::KeyPress) {
      // Returning true ends the event before the edit's own keyPressEvent runs.
      if (FiltrarTecla(static_cast<QKeyEvent*>(evento))) return true;
    }
  }
  return TKestrovaLiteBase::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------

TKestrovaLiteMaterialEdit::TKestrovaLiteMaterialEdit(QWidget* parent) : TKestrovaLiteEditBase(parent, new QLineEdit) {}

void TKestrovaLiteMaterialEdit::AlEntrar() { DirigirTeclado(Edit); }

TKestrovaLiteMaterialFloatSpinEdit::TKestrovaLiteMaterialFloatSpinEdit(QWidget* parent)
    : TKestrovaLiteEditBase(parent, new TLiteFloatSpinEdit) {
  // The inner edit's default of 0 places would round 12.75 to 13.
  EditNumero()->DecimalPlaces = 2;
}

bool TKestrovaLiteMaterialFloatSpinEdit::FiltrarTecla(QKeyEvent* e) {
  const QString s = e->text();
  if (s.size() != 1 || !s[0].isPrint()) return false;  // Backspace, Enter, arrows: not characters
  // The marks go on to the edit, which writes them in the locale's own.
  if (s == "." || s == ",") return false;
  if (s == "-") return !Edit->text().isEmpty();
  return !s[0].isDigit();
}

TKestrovaLiteMaterialSpinEdit::TKestrovaLiteMaterialSpinEdit(QWidget* parent)
    : TKestrovaLiteEditBase(parent, new TLiteSpinEdit) {}

bool TKestrovaLiteMaterialSpinEdit::FiltrarTecla(QKeyEvent* e) {
  // Keys are judged by code here, not by their text as in the decimal filter. Enter and "-"
  // therefore fall into the default branch and stop, while Tab must pass to move the focus on.
  switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete: return false;
    default: return !(e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9);
  }
}
