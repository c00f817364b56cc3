#include "ui/uPrepararFormulario.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <cmath>

#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaLiteBase.h"
#include "ui/uTema.h"

namespace {

// The form font: its name is never set, so it is the platform's default.
QString FamiliaFormulario() { return QApplication::font().family(); }

void Familia(QWidget* w) {
  QFont f = w->font();
  f.setFamily(FamiliaFormulario());
  w->setFont(f);
}

void ColorTexto(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

void Ajustar(QWidget* form, QWidget* w) {
  const int tag = Tag(w);
  if (qobject_cast<QPushButton*>(w)) w->setFixedHeight(22);
  if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
    if (tag != -1) Familia(w);
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (tag != -1) {
      QFont f = e->font();
      f.setFamily(FamiliaFormulario());
      f.setPointSize(12);
      e->setFont(f);
      if (tag != 7) ColorTexto(e, QApplication::palette().color(QPalette::Text));
    }
  }
  if (auto* pestanas = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < pestanas->count(); ++i)
      if (QWidget* hoja = pestanas->widget(i); hoja && Tag(hoja) != -1) {
        Familia(hoja);
        ColorTexto(hoja, Qt::black);
      }
  }
  if (qobject_cast<QDateEdit*>(w)) w->setFixedWidth(90);
  if (auto* b = qobject_cast<TBotonBC*>(w)) {
    const int alto = int(std::lround(13 * w->logicalDpiY() / 96.0));
    const QColor texto = ColorTextoContraste(b->EstadoNormal.Fondo);
    for (TEstadoBC* e : {&b->EstadoNormal, &b->EstadoHover, &b->EstadoPresionado}) {
      e->Fuente = FamiliaFormulario().toStdString();
      e->ColorTexto = texto;
      e->AltoFuente = alto;
    }
    b->EstadoHover.Fondo = AclararColor(b->EstadoNormal.Fondo, 20);
    b->update();
  }
  if (auto* b = qobject_cast<TBotonColor*>(w); b && tag != -1) {
    QFont f = b->font();
    f.setFamily(FamiliaFormulario());
    f.setPointSize(8);
    b->setFont(f);
    b->ColorHover = AclararColor(b->ColorNormal, 20);
    b->ColorPresionado = QColor(255, 0, 0);
    if (tag == 4) b->ColorNormal = ColorFondoPorTag(b->ColorNormal, 4);
    b->update();
  }
  if ((qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && tag != -1) {
    Familia(w);
    ColorTexto(w, ColorFuentePorTag(w->palette().color(QPalette::WindowText), tag));
  }
  // A plain panel (not one of the program's own controls).
  if (w->metaObject() == &QFrame::staticMetaObject && tag != -1) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColorFuentePorTag(Qt::white, tag));
    p.setColor(QPalette::Window, ColorFondoPorTag(p.color(QPalette::Window), tag));
    w->setPalette(p);
  }
  if (auto* caja = qobject_cast<QScrollArea*>(w); caja && tag != -1) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Window, ColorFondoPorTag(p.color(QPalette::Window), tag));
    caja->setPalette(p);
  }
  if (auto* g = qobject_cast<QAbstractItemView*>(w)) Familia(g);
  (void)form;
}

// The controls the form holds itself: the walk does not enter the program's
// own controls nor the inner parts of the toolkit's composite controls.
bool EsCompuesto(const QWidget* w) {
  return qobject_cast<const TKestrovaLiteBase*>(w) || w->inherits("TKestrovaHeader") ||
         w->inherits("TKestrovaLiteListBox") || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

void Recorrer(QWidget* form, QWidget* contenedor) {
  for (QObject* hijo : contenedor->children()) {
    auto* w = qobject_cast<QWidget*>(hijo);
    if (!w || w->isWindow()) continue;
    Ajustar(form, w);
    if (!EsCompuesto(w)) Recorrer(form, w);
  }
}

}  // namespace

void AplicarTemaFormulario(QWidget* form) {
  if (!form) return;
  AplicarTema(form);
  Recorrer(form, form);
}
