#pragma once
// The captioned edits of the compact kit: a caption above an underlined
// entry, with an optional button that opens the on-screen keyboard. Three
// kinds: free text, a decimal number and an integer; the two number edits
// wrap small edits that keep a value between a minimum and a maximum.
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBase.h"

// A decimal entry: Value reads the text as the amount a person typed or
// pasted (LeerImporte: "1.234,56" and "1,234.56" alike; 0 when it is not
// one), takes MaxValue when above it, then MinValue when below it, and
// rounds to DecimalPlaces halves away from zero; writing shows the value so
// treated in its shortest form, with the decimal separator in force.
class TLiteFloatSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TLiteFloatSpinEdit(QWidget* parent = nullptr);
  int DecimalPlaces = 0;
  double MaxValue = 2147483647;
  double MinValue = 0;
  double Value() const;
  void SetValue(double v);

 protected:
  // A typed "." or "," goes in as the amount keypad takes it (TeclearMarca):
  // the decimal separator in force into a text without marks, so "2600.50"
  // typed under es_AR shows "2600,50"; the thousands regrouped when the
  // cashier goes on with a grouped amount; refused after the decimals began.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  double Acotar(double v) const;
};

// An integer entry: Value reads the text (0 when it is not a whole number),
// clamped to MaxValue, then to MinValue.
class TLiteSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TLiteSpinEdit(QWidget* parent = nullptr);
  int MaxValue = 2147483647;
  int MinValue = 0;
  int Value() const;
  void SetValue(int v);
};

// What the three captioned edits share: the caption, the inner edit, the
// focus underline and the keyboard button.
class TKestrovaLiteEditBase : public TKestrovaLiteBase {
  Q_OBJECT

 public:
  QLabel* Titulo;                    // the caption label
  QLineEdit* Edit;                   // the inner edit
  bool Enfocado = false;             // true while the inner edit has the focus
  TBotonSVG* BotonTeclado;           // opens the on-screen keyboard
  TTemaBotonSVG* TemaBoton;          // its SVG theme
  TListaImagenesSVG* ImagenesBoton;  // its keyboard icon

  std::string Texto() const { return texto_; }
  // Stores and shows the caption when it differs from the one shown.
  void SetTexto(const std::string& texto);
  void AplicarTemaLite() override;

 protected:
  TKestrovaLiteEditBase(QWidget* parent, QLineEdit* edit);
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  // Key filter of the inner edit: true when the key is refused.
  virtual bool FiltrarTecla(QKeyEvent*) { return false; }
  virtual void AlEntrar() {}

 private:
  std::string texto_;
};

class TKestrovaLiteMaterialEdit : public TKestrovaLiteEditBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteMaterialEdit(QWidget* parent = nullptr);

 protected:
  // The focused edit becomes the target of an open keyboard window.
  void AlEntrar() override;
};

class TKestrovaLiteMaterialFloatSpinEdit : public TKestrovaLiteEditBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteMaterialFloatSpinEdit(QWidget* parent = nullptr);
  TLiteFloatSpinEdit* EditNumero() const { return static_cast<TLiteFloatSpinEdit*>(Edit); }

 protected:
  // "." and "," pass to the number edit (which writes them in the locale's
  // marks), "-" only into an empty entry; digits, Backspace and Enter pass,
  // every other character is refused.
  bool FiltrarTecla(QKeyEvent* e) override;
};

class TKestrovaLiteMaterialSpinEdit : public TKestrovaLiteEditBase {
  Q_OBJECT

 public:
  explicit TKestrovaLiteMaterialSpinEdit(QWidget* parent = nullptr);
  TLiteSpinEdit* EditNumero() const { return static_cast<TLiteSpinEdit*>(Edit); }

 protected:
  // Backspace, Tab, the arrows, Delete and the digit keys (also of the
  // numeric pad) pass; every other key is suppressed.
  bool FiltrarTecla(QKeyEvent* e) override;
};
