#pragma once
// The customer picker (TfrmSeleccionarCliente, "Seleccionar Cliente"): a
// search edit over the main window's customer table; each change filters
// the table with FiltroSeleccionarCliente (catalogue/uListClientes.h).
// Enter (with rows) or a double click presses "OK" (result 1); Esc switches
// the filter off and closes (2). The caller reads the table's current row.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <memory>
#include <string>

#include "platform/TModeloTabla.h"
#include "ui/uformbase.h"

class TkbmMemTable;

class TfrmSeleccionarCliente : public TfrmBase {
  Q_OBJECT

 public:
  TfrmSeleccionarCliente(TkbmMemTable& clientes, QWidget* owner = nullptr);
  ~TfrmSeleccionarCliente() override;

  QLabel* Label1;
  QLineEdit* edtCliente;
  QTableView* dbgClientes;
  QPushButton* btnOk;
  TkbmMemTable& Clientes;

  void edtClienteChange();
  void dbgClientesDblClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::unique_ptr<TModeloTabla> modelo_;
};

// The picker captioned `titulo` over the customers, positioned first on
// `idCliente`; true with the id of the customer current at "OK".
bool SeleccionarCliente(TkbmMemTable& clientes, const std::string& titulo, const std::string& idCliente,
                        std::string& idElegido, QWidget* owner = nullptr);
