#pragma once
// The numeric code keypad (supervisor codes, seller codes, quantities): an
// entry, a prompt, ten digit keys and "<-", and the footer's "GUARDAR" (F10,
// or Enter in the entry) and "CANCELAR" (Esc).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <string>

#include "ui/uControlesSVG.h"
#include "ui/uFormTeclado.h"
#include "ui/uKestrovaLiteBarras.h"

class TfrmInputNumberCode : public TfrmTeclado {
  Q_OBJECT

 public:
  explicit TfrmInputNumberCode(QWidget* owner = nullptr);

  QWidget* pnlNumerico;
  QLabel* Label1;  // the prompt
  QWidget* pnlNumeros;

 public slots:
  void SpeedButton1Click();   // every digit key
  void SpeedButton12Click();  // "<-"
  void actGrabarExecute();
  void actCancelarExecute();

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
