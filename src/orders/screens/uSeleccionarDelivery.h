#pragma once
// The rider picker "Delivery": the riders of the table handed in (code -
// surname name) and the observation of a delivery order.
#include <QDialog>

#include <string>

class QComboBox;
class QPlainTextEdit;
class TDataSet;

class TfrmSeleccionarDelivery : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSeleccionarDelivery(QWidget* owner = nullptr);
  TDataSet* Delivery = nullptr;
  std::string IdDelivery, Observacion;
  QComboBox* cbDelivery;
  QPlainTextEdit* mmObservacion;
  // Fills the combo and the observation (the form's show).
  void FormShow();
  void actGrabarExecute() { done(1); }
  void actCancelarExecute() { done(2); }

 protected:
  void showEvent(QShowEvent* e) override;
};

// Shows the picker over the riders table; true, with both values replaced,
// when the user accepts. With no riders the combo stays empty and the rider
// is left as it was.
bool SeleccionarDelivery(TDataSet* delivery, std::string& idDelivery, std::string& observacion,
                         QWidget* owner = nullptr);
