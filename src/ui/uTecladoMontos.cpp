/*
 * Feeds one number edit from three sources: typed keys, on-screen keypad keys and quick-amount
 * buttons. A keypad click is posted as a key event, so it comes back through the event filter
 * installed by the constructor; a quick-amount click sets the whole text and bypasses that filter.
 * For a character key the filter drops it, lets the edit insert it, or writes a different text
 * itself.
 */
#include "ui/uTecladoMontos.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "ui/uControlesSVG.h"

// Step 1 must precede step 2: "." into an empty edit becomes "0" and so passes even when decimals
// are not allowed.
char FiltrarTeclaMonto(const std::string& texto, char tecla, bool permitirDecimales, char separador) {
  // 1.
  if ((tecla == '.' || tecla == ',') && texto.empty()) tecla = '0';
  // 2.
  if (tecla == '.' || tecla == ',') {
    if (!permitirDecimales) return 0;
    tecla = separador;
  }
  // 3.
  if (tecla == '-' && texto.find('-') != std::string::npos) return 0;
  // 4.
  const bool digito = tecla >= '0' && tecla <= '9';
  if (!digito && tecla != 8 && tecla != separador && tecla != 13 && tecla != '-') return 0;
  return tecla;
}

std::string SumarMontoRapido(const std::string& texto, const std::string& monto) {
  const auto leer = [](const std::string& t) {
    // Grouping goes first so that only the decimal mark is left: under es_AR "1.234,50" is read as
    // "1234,50", and adding "100" gives "1334,50".
    const char g = SeparadorGrupo();
    std::string sinMiles;
    for (char c : t)
      if (c != g) sinMiles.push_back(c);
    // A sign anywhere but in front makes no number ("5-" is not -5).
    if (sinMiles.find('-', 1) != std::string::npos) return Currency();
    return TextoAMoneda(sinMiles, Currency());
  };
  return FormatearMonedaSinMiles(leer(texto) + leer(monto), 2);
}

namespace {

// The toolkit's own style with "*" as the character of masked text.
class TEstiloAsterisco : public QProxyStyle {
 public:
  // QWidget::setStyle takes no ownership, so the style is made a child of the edit and dies with
  // it.
  explicit TEstiloAsterisco(QObject* owner) : QProxyStyle() { setParent(owner); }
  int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* w, QStyleHintReturn* r) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, opcion, w, r);
  }
};

}  // namespace

void MostrarAsteriscos(QLineEdit* edit, bool enmascarar) {
  // The check keeps repeated toggling from creating another style each time.
  if (dynamic_cast<TEstiloAsterisco*>(edit->style()) == nullptr) edit->setStyle(new TEstiloAsterisco(edit));
  edit->setEchoMode(enmascarar ? QLineEdit::Password : QLineEdit::Normal);
}

TEntradaMonto::TEntradaMonto(QLineEdit* edit, QAction* aceptar, bool permitirDecimales, QObject* owner)
    : QObject(owner), PermitirDecimales(permitirDecimales), edit_(edit), aceptar_(aceptar) {
  edit_->installEventFilter(this);
}

void TEntradaMonto::ConectarTeclas(const TTeclasNumericas& teclas) {
  for (TBotonBC* b : teclas.Digitos)
    if (b != nullptr) connect(b, &QAbstractButton::clicked, this, [this, b] { TeclaClick(b); });
  for (TBotonBC* b : {teclas.Punto, teclas.Borrar})
    if (b != nullptr) connect(b, &QAbstractButton::clicked, this, [this, b] { TeclaClick(b); });
}

void TEntradaMonto::ConectarMontoRapido(QAbstractButton* boton) {
  connect(boton, &QAbstractButton::clicked, this, [this, boton] { MontoRapidoClick(boton); });
}

void TEntradaMonto::TeclaClick(QAbstractButton* boton) {
  const QString caption = boton->text();
  // Tested before the caption is examined, so the backspace key works by object name even with
  // another caption.
  if (caption == "<-" || boton->objectName() == "SpeedButton12")
    return TeclearEnEntrada(edit_, Qt::Key_Backspace, QString(QChar('\b')), true);
  if (caption.isEmpty()) return;
  const QChar c = caption[0];
  if (c == '.') {
    const char d = SeparadorDecimal();
    return TeclearEnEntrada(edit_, d == ',' ? Qt::Key_Comma : Qt::Key_Period, QString(QChar(d)), true);
  }
  // Qt's digit key codes are consecutive: caption "7" gives Qt::Key_0 + 7, which is Qt::Key_7.
  if (c.isDigit()) TeclearEnEntrada(edit_, Qt::Key_0 + c.digitValue(), QString(c), true);
}

void TEntradaMonto::MontoRapidoClick(QAbstractButton* boton) {
  edit_->setText(QString::fromStdString(SumarMontoRapido(edit_->text().toStdString(), boton->text().toStdString())));
  // The next typed digit replaces the sum, while another quick amount still adds, because it reads
  // the text and not the selection.
  edit_->selectAll();
}

bool TEntradaMonto::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto != edit_ || evento->type() != QEvent::KeyPress) return false;
  auto* e = static_cast<QKeyEvent*>(evento);
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (aceptar_ != nullptr) aceptar_->trigger();
    // Enter is consumed even without an action, so it does not travel on to the dialog.
    return true;
  }
  // Keys without a character (arrows, Delete, Home) only move the caret.
  const QString s = e->text();
  // Tab, Delete and the Ctrl shortcuts carry a control character: they move
  // the focus or edit the text, as in any field (Backspace is filtered).
  if (s.size() == 1 && !s[0].isPrint() && s[0] != QChar(8)) return false;
  // An empty text passes to the edit; several characters at once or a non-ASCII one such as "ñ"
  // are dropped.
  if (s.size() != 1 || s[0].unicode() > 127) return !s.isEmpty();
  const char tecla = static_cast<char>(s[0].unicode());
  const char recibe = FiltrarTeclaMonto(edit_->text().toStdString(), tecla, PermitirDecimales, SeparadorDecimal());
  if (recibe == 0) return true;
  if (recibe == SeparadorDecimal() && (tecla == '.' || tecla == ',')) {
    TeclearMarca(edit_, tecla);
    return true;
  }
  if (recibe == tecla) return false;
  // Reached when "." or "," was turned into "0"; the original key is then swallowed.
  edit_->insert(QString(QChar(recibe)));
  return true;
}
