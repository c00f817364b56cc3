/*
 * Builds the parts of an on-screen keypad and provides the key handling behind them.
 * TeclearEnEntrada posts key events through the application queue, so an event filter on the entry
 * sees them like physical keys. FiltrarTeclaNumerica judges such a key and passes decimal marks to
 * TeclearMarca, which rewrites the text itself. The builders connect no clicks; the caller does
 * that with the buttons in the returned struct.
 */
#include "ui/uTecladoNumerico.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/uFormatosMoneda.h"
#include "ui/uControlesSVG.h"
#include "ui/uEscritorio.h"
#include "ui/uPrepararFormulario.h"

QLineEdit* CrearEntradaTeclado(QWidget* panel, QObject* filtro, int maxLength) {
  panel->setFixedHeight(80);
  auto* titulo = new QVBoxLayout(panel);
  titulo->setContentsMargins(15, 10, 15, 10);
  auto* edit = new QLineEdit(panel);
  edit->setObjectName("edtNumber");
  edit->setAlignment(Qt::AlignCenter);
  edit->setFrame(false);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  QFont fn = edit->font();
  fn.setPixelSize(40);
  edit->setFont(fn);
  // The entry keeps its large font through the form preparation.
  SetTag(edit, -1);
  edit->installEventFilter(filtro);
  titulo->addWidget(edit);
  return edit;
}

bool FiltrarTeclaNumerica(QLineEdit* edit, QKeyEvent* e, bool decimales) {
  const QString s = e->text();
  // False leaves the key to the edit, so Backspace and Enter are never judged here.
  if (s.size() != 1 || !s[0].isPrint()) return false;  // Backspace, arrows, Enter
  const QChar c = s[0];
  if ((c == '.' || c == ',') && edit->text().isEmpty()) {
    edit->insert("0");
    return true;
  }
  if (c == '.' || c == ',') {
    // The result is ignored because the key is swallowed whether the mark was written or refused.
    if (decimales) TeclearMarca(edit, c.toLatin1());
    return true;
  }
  if (c == '-') return edit->text().contains('-');
  return !c.isDigit();
}

bool TeclearMarca(QLineEdit* edit, char tecla) {
  const QString texto = edit->text();
  int desde = edit->cursorPosition(), hasta = desde;
  if (edit->hasSelectedText()) {
    // The caret may stand at either end of a selection, so the range comes from the selection's
    // start and length.
    desde = edit->selectionStart();
    hasta = desde + int(edit->selectedText().size());
  }
  const std::optional<std::string> antes =
      MarcaTecleada(texto.left(desde).toStdString(), texto.mid(hasta).toStdString(), tecla);
  if (!antes) return false;
  // Everything up to the end of the selection is typed over, as one edit
  // the cashier can undo.
  edit->setSelection(0, hasta);
  edit->insert(QString::fromStdString(*antes));
  return true;
}

TTeclasNumericas CrearTeclasNumericas(QWidget* panel, const TOpcionesTeclas& opciones) {
  constexpr int kAlto = 55;
  constexpr int kSeparacion = 8;
  TTeclasNumericas t;
  t.Rejilla = new QGridLayout(panel);
  t.Rejilla->setSpacing(kSeparacion);
  t.Rejilla->setContentsMargins(0, 0, 0, 0);
  const auto tecla = [&](const QString& texto, const QString& nombre, int ancho) {
    auto* b = new TBotonBC(panel);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(ancho, kAlto);
    if (opciones.SinFoco) b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  for (int i = 1; i <= 9; ++i) {
    t.Digitos[i] = tecla(QString::number(i), "SpeedButton" + QString::number(i), opciones.Ancho);
    // Three keys to a row from the top: 5 lands in row 1, column 1, and 7 in row 2, column 0.
    t.Rejilla->addWidget(t.Digitos[i], (i - 1) / 3, (i - 1) % 3);
  }
  if (opciones.ConPunto) {
    t.Punto = tecla(".", "SpeedButtonPunto", opciones.Ancho);
    t.Rejilla->addWidget(t.Punto, 3, 0);
    t.Digitos[0] = tecla("0", "SpeedButton0", opciones.Ancho);
    t.Rejilla->addWidget(t.Digitos[0], 3, 1);
  } else {
    // The wide "0" also covers the gap between the two columns: with the default width, 2 * 55 + 8
    // = 118 pixels.
    t.Digitos[0] = tecla("0", "SpeedButton0", 2 * opciones.Ancho + kSeparacion);
    t.Rejilla->addWidget(t.Digitos[0], 3, 0, 1, 2);
  }
  t.Borrar = tecla("<-", "SpeedButton12", opciones.Ancho);
  t.Rejilla->addWidget(t.Borrar, 3, 2);
  return t;
}

QHBoxLayout* CentrarPanel(QWidget* panel) {
  // Created without a parent; the caller must add it to a layout, which then owns it.
  auto* centrado = new QHBoxLayout;
  centrado->addStretch(1);
  centrado->addWidget(panel);
  centrado->addStretch(1);
  return centrado;
}

void TeclearEnEntrada(QLineEdit* edit, int tecla, const QString& texto, bool alFoco) {
  EnfocarEdit(edit);
  // Lets pending events, focus changes among them, run before the focused widget is read.
  QApplication::processEvents();
  QWidget* destino = alFoco ? QApplication::focusWidget() : edit;
  // With no focused widget, or one in another window, the keys go to the edit.
  if (destino == nullptr || destino->window() != edit->window()) destino = edit;
  // The queue takes ownership of posted events, so they must be heap-allocated and not deleted
  // here.
  QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
  QApplication::postEvent(destino, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, texto));
  // Delivers both events before returning, so a caller can read the updated text at once.
  QApplication::processEvents();
}
