#pragma once
// The amount keypad TfrmInputNumberDecimal: asks for one non-zero amount
// with a caption and a prompt (the cash withdrawn with a wallet payment,
// ...). Its twelve keys type into the edit as the keyboard would: each key
// is posted as a key press and release to the focused edit, so it meets the
// same key filter as a typed key. Four quick-amount buttons add their value
// to the edit; their captions come from the setting "/Billetes" (a JSON
// array of at least four numbers, each truncated), "100", "200", "500" and
// "1000" otherwise.
//
// Accept refuses a text that is not a number ("Error: Número no valido.")
// and zero ("Error: El número no puede ser cero."), keeping the keypad open.
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "ui/uFormTeclado.h"

class QLabel;
class TBotonBC;

class TfrmInputNumberDecimal : public TfrmTeclado {
  Q_OBJECT

 public:
  static constexpr const char* kMensajeNoValido = "Error: Número no valido.";
  static constexpr const char* kMensajeCero = "Error: El número no puede ser cero.";

  explicit TfrmInputNumberDecimal(QWidget* owner = nullptr);

  // PedirNumero: true with the amount accepted in `numero` (0 first).
  static bool PedirNumero(const std::string& caption, const std::string& prompt, double& numero);

  QLabel* lblPrompt;
  QWidget* pnlNumeros;
  std::vector<TBotonBC*> BotonesBillete;
  // The plain notice of a refused amount. Empty: the themed notice box.
  std::function<void(const std::string&)> Aviso;

  // The edit read as LeerNumero reads it ("2600.50" and "2600,50" alike,
  // "1.234,56" and "1,234.56" alike); false when it is not a number.
  bool Valor(double& v) const;

 public slots:
  void SpeedButton1Click();   // the digit keys and "." (the decimal mark)
  void SpeedButton12Click();  // "<-"
  void BilleteClick();
  void actGrabarExecute();
  void actCancelarExecute();

 private:
  void Teclear(int tecla, const QString& texto);
  void LeerBilletes();
};
