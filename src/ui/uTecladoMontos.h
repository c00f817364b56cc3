#pragma once
// The amount entry the touch dialogs share: a number edit that takes only
// the characters of a number, on-screen keypad keys that become real key
// presses on that edit (so they meet the same filter as typed keys), and
// quick-amount buttons that add their amount to the edit. The new cash
// movement and the department item dialogs, and the quantity of the
// quantity-and-legend prompt, use it.
//
// Main thread only.
#include <QObject>
#include <string>

#include "ui/uTecladoNumerico.h"

class QAbstractButton;
class QAction;
class QLineEdit;

// The key filter of the number edit: the character the edit receives for
// `tecla` typed into an edit holding `texto`, or 0 when the key is dropped.
//  1. "." or "," into an empty edit becomes "0";
//  2. a "." or "," still: with decimals the separator, which the edit types
//     as TeclearMarca does (in place of the key, so a second decimal mark is
//     refused and a grouped amount regrouped: "1.234,56" typed under es_AR
//     shows "1.234,56"), without decimals dropped;
//  3. "-" is dropped when the text already holds one;
//  4. anything but a digit, backspace (8), the separator, Enter (13) or "-"
//     is dropped.
char FiltrarTeclaMonto(const std::string& texto, char tecla, bool permitirDecimales, char separador);

// A quick-amount button: the edit's text and the button's caption read as
// amounts (the grouping separator left out, the locale's decimal separator;
// 0 when unreadable), added, and written back as "0.00" with the locale's
// decimal separator.
std::string SumarMontoRapido(const std::string& texto, const std::string& monto);

// The edit shows every character as "*" when masked.
void MostrarAsteriscos(QLineEdit* edit, bool enmascarar);

// Puts the shared behaviour on one number edit: the key filter (Enter runs
// `aceptar`), the keypad keys and the quick-amount buttons. Owned by the
// dialog; the edit and the action must outlive it.
class TEntradaMonto : public QObject {
  Q_OBJECT

 public:
  TEntradaMonto(QLineEdit* edit, QAction* aceptar, bool permitirDecimales, QObject* owner);
  bool PermitirDecimales;

  // The digit keys, "." and "<-" of a keypad.
  void ConectarTeclas(const TTeclasNumericas& teclas);
  void ConectarMontoRapido(QAbstractButton* boton);
  // One keypad key: the edit takes the focus without moving its caret, and
  // one key press and release go to the focused control through the event
  // queue. A digit key sends the first character of its caption, "<-"
  // backspace and "." the decimal mark of the locale.
  void TeclaClick(QAbstractButton* boton);
  void MontoRapidoClick(QAbstractButton* boton);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  QLineEdit* edit_;
  QAction* aceptar_;
};
