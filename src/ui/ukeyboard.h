#pragma once
// The on-screen keyboard window that the captioned edits and the search box
// open beside themselves: a window titled "Teclado", always on top, that
// types into one edit (its target). Its keys send the characters to the
// target; the window never takes the focus from it.
#include <QPointer>
#include <QWidget>

class QLineEdit;

class TfrmKeyboard : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmKeyboard(QWidget* parent = nullptr);
  // The edit it types into (set by its opener).
  QPointer<QLineEdit> Edit;
  // Types one key into the target: a character, "<-" (erase) or " ".
  void Pulsar(const QString& tecla);

 protected:
  // Stores the window's size under KeyboardWidth and KeyboardHeight.
  void closeEvent(QCloseEvent* e) override;
};

// The keyboard window open now, if any.
TfrmKeyboard* TecladoAbierto();
// Frees the open keyboard window and opens a new one for `edit`, below
// `control`, centred on it as far as the screen's left edge allows.
TfrmKeyboard* AbrirTeclado(QWidget* control, QLineEdit* edit);
// Makes `edit` the target of the open keyboard window; nothing when none is
// open.
void DirigirTeclado(QLineEdit* edit);
