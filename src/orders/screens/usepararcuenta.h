#pragma once
// The bill-split dialog "Separar Cuenta": one list per sub-account with the
// table's items (one entry per unit; a fractional quantity, or one of more
// than 999 units, as one entry),
// ">" and "<" buttons between neighbouring lists that move the selected
// entry, and the save (F10 or "Guardar"), which writes the split into the
// table's order in place (orders/uSeparacionCuentas.h) and closes with 1;
// "Cancelar" or Esc closes with 2. The caller sets CantidadCuentas and Mesa
// before showing it and reopens the table afterwards.
#include <QDialog>
#include <vector>

#include "orders/uSeparacionCuentas.h"

class QAction;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QScrollArea;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;

class TfrmSepararCuenta : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSepararCuenta(QWidget* owner = nullptr);

  int CantidadCuentas = 2;
  int Mesa = 0;
  // False: the lists come from Entradas as set by the caller (the screens
  // tool), not from the table's order.
  bool CargarAlMostrar = true;
  TKestrovaLiteFormHeader* Header;
  QScrollArea* sbMain;
  TKestrovaLiteFormFooter* Footer;
  QAction* actOK;
  QAction* actCancelar;
  // Index 0 is sub-account 1; each list's entries are in Entradas.
  std::vector<QListWidget*> Listas;
  std::vector<std::vector<TProducto>> Entradas;

  // Moves the selected entry of list `desde` (0-based) to the end of list
  // `hacia`; nothing without a selection.
  void Mover(int desde, int hacia);
  // The ">" button between sub-accounts K-1 and K, and its "<".
  QPushButton* BotonDerecha(int k) const;
  QPushButton* BotonIzquierda(int k) const;

 public slots:
  void actOKExecute();
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void FormShow();
  void ConstruirListas();
  QHBoxLayout* capaListas_ = nullptr;
  bool mostrado_ = false;
};
