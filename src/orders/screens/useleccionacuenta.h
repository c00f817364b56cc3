#pragma once
// The sub-account chooser "Seleccionar Cuenta": one table-style button per
// sub-account of the table's items (captions 0, 1, 2 ...; 0 is the whole
// table). A click chooses it (modal result 1); typing a number highlights
// the button of that sub-account and the next key press accepts it.
#include <QDialog>
#include <vector>

class QGridLayout;
class QScrollArea;
class TKestrovaLiteFormHeader;
class TKestrovaLiteMaterialEdit;
class TMesaButton;

class TfrmSeleccionaCuenta : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSeleccionaCuenta(QWidget* owner = nullptr);

  int Mesa = 0;
  int CuentaElegida = 0;
  TKestrovaLiteFormHeader* Header;
  TKestrovaLiteMaterialEdit* editNumeroDeMesa;
  QScrollArea* sbMesas;
  std::vector<TMesaButton*> Botones;
  // False: the caller adds the buttons (the screens tool); nothing is read.
  bool CargarAlMostrar = true;
  // The button of sub-account `cuenta`, next in the grid.
  void AgregarBoton(int cuenta);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void FormShow();
  void Elegir(TMesaButton* b);
  TMesaButton* BotonDelTexto() const;
  QGridLayout* grilla_ = nullptr;
  bool mostrado_ = false;
};

// True when table `mesa` may be opened, with `cuenta` the sub-account to
// load (0: the whole table): without iCuenta in the local PedidosItems or
// without items in numbered sub-accounts at once 0; otherwise the chooser's
// choice. False when the chooser was closed without a choice.
bool SeleccionarCuentaDeMesa(int mesa, int& cuenta);
