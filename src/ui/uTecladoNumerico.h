#pragma once
// The pieces the on-screen number keypads share: the large centred entry
// at the top, the grid of keys ("1" to "9" in three rows, then "." "0" "<-",
// or without "." a "0" two keys wide and "<-"), the entry's key filter and
// the posting of a key to an edit as if typed on the keyboard. The keypad
// dialogs themselves derive from TfrmTeclado (ui/uFormTeclado.h).
#include <QString>
#include <array>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;
class TBotonBC;

// The entry of a keypad: centred, frameless, with a 40 px font kept through
// the form preparation, inside `panel` (80 high); `filtro` sees its keys.
// maxLength 0 leaves the toolkit's own limit.
QLineEdit* CrearEntradaTeclado(QWidget* panel, QObject* filtro, int maxLength);

// The key filter of a keypad's entry: true when the key is dropped (or
// replaced by another). "." or "," in an empty edit gives "0"; otherwise,
// with `decimales`, they are typed as TeclearMarca types them, and without
// it they are dropped; "-" once; digits, backspace and Enter pass; every
// other printable key is dropped.
bool FiltrarTeclaNumerica(QLineEdit* edit, QKeyEvent* e, bool decimales = true);

// A "." or "," typed into `edit` in place of its selection, as MarcaTecleada
// (core/uFormatosMoneda.h) writes it: the decimal mark of the locale into a
// text without marks, the thousands regrouped when the cashier goes on with
// a grouped amount ("1.234,56" typed under es_AR shows "1.234,56"). False,
// the edit unchanged, when the key is refused.
bool TeclearMarca(QLineEdit* edit, char tecla);

struct TTeclasNumericas {
  QGridLayout* Rejilla = nullptr;
  std::array<TBotonBC*, 10> Digitos{};  // indexed by the digit
  TBotonBC* Punto = nullptr;            // nullptr without a "." key
  TBotonBC* Borrar = nullptr;           // "<-", named "SpeedButton12"
};

struct TOpcionesTeclas {
  int Ancho = 55;  // of one key; every key is 55 high, 8 apart
  bool ConPunto = true;
  bool SinFoco = true;  // keys that never take the focus from the entry
};

// Lays the keys out in a new grid of `panel`. Digit keys are named
// "SpeedButton" plus the digit, "." is "SpeedButtonPunto".
TTeclasNumericas CrearTeclasNumericas(QWidget* panel, const TOpcionesTeclas& opciones);

// `panel` centred between two stretches, for the form's column layout.
QHBoxLayout* CentrarPanel(QWidget* panel);

// Types `tecla` (`texto`) into the keypad's entry: the entry is readied for
// it, then a key press and release go through the event queue, so the key
// meets the same filter as one typed on the keyboard. They go to `edit`, or
// with `alFoco` to the widget of its window that has the focus (the edit,
// unless the cashier moved the focus inside the keypad).
void TeclearEnEntrada(QLineEdit* edit, int tecla, const QString& texto, bool alFoco);
