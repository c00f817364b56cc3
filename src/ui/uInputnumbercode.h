#pragma once
// The numeric code keypad (supervisor codes, seller codes, quantities): an
// entry, a prompt, ten digit keys and "<-", and the footer's "GUARDAR" (F10,
// or Enter in the entry) and "CANCELAR" (Esc).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmInputNumberCode : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmInputNumberCode(QWidget* owner = nullptr);

  QWidget* TituloPanel;
  QLineEdit* edtNumber;
  QWidget* pnlNumerico;
  QLabel* Label1;  // the prompt
  QWidget* pnlNumeros;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;
  QAction* actCancelar;
  TTemaBotonSVG* BGRASVGTheme1;

 public slots:
  void SpeedButton1Click();   // every digit key
  void SpeedButton12Click();  // "<-"
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  // The key filter of the entry: true when the key is dropped (or has been
  // replaced by another).
  bool edtNumberKeyPress(QKeyEvent* e);

 private:
  void FormCreate();
  void Teclear(int tecla, const QString& texto);
};

// The keypad while PedirCodigo shows it; nullptr otherwise.
extern TfrmInputNumberCode* frmInputNumberCode;

// Shows the keypad with `caption` as title and `prompt` above the keys.
// `codigo` keeps its value only when it is "1" (shown as the starting
// value); masked shows "*" for every digit. True when accepted, with the
// typed code in `codigo`.
bool PedirCodigo(const std::string& caption, const std::string& prompt, std::string& codigo, bool enmascarado);
