#pragma once
// The dialog every on-screen number keypad is (the discount, amount and code
// keypads): a dialog with a title and a close button, laid out in a column
// without margins whose first row is the panel "TituloPanel" with the large
// entry "edtNumber" and whose last is the footer "Footer" (no delete
// button): "Guardar" (F10, or Enter in the entry) accepts and "Cancelar"
// (Esc) cancels. The entry passes only what a number can hold
// (FiltrarTeclaNumerica); each show focuses it with its text selected. A
// keypad builds its own rows between the two.
#include <QLineEdit>
#include <functional>

#include "ui/uformbase.h"

class QAction;
class QKeyEvent;
class QVBoxLayout;
class TKestrovaLiteFormFooter;
class TTemaBotonSVG;

class TfrmTeclado : public TfrmBase {
  Q_OBJECT

 public:
  QWidget* TituloPanel = nullptr;
  QLineEdit* edtNumber = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction* actGrabar = nullptr;
  QAction* actCancelar = nullptr;
  TTemaBotonSVG* BGRASVGTheme1 = nullptr;  // its image left to the keypad

 protected:
  // `decimales`: the entry takes one decimal separator; without it, only
  // digits and one "-".
  TfrmTeclado(QWidget* owner, bool decimales) : TfrmBase(owner), decimales_(decimales) {}

  // The form named `nombre`, `ancho` x `alto`, and its first row; the
  // column the keypad adds its rows to.
  QVBoxLayout* CrearMarco(const char* nombre, int ancho, int alto, int maxLength);
  // The last row of `capas` and the actions running `aceptar`, `cancelar`,
  // and the button theme "BGRASVGTheme1".
  void CrearPie(QVBoxLayout* capas, std::function<void()> aceptar, std::function<void()> cancelar);

  // The entry's key filter: true when the key is dropped (or replaced by
  // another); Enter triggers actGrabar.
  bool edtNumberKeyPress(QKeyEvent* e);
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool decimales_;
};
