#pragma once
// The riders list "Listado de Delivery": search (by the column whose title
// was clicked, "Nombre" at first), "Solo Activos", add and edit a rider in
// the dynamic form over the riders table handed in (the window's in-memory
// Delivery, so the rider picker sees changes at once; without one the form
// keeps its own copy), and the spreadsheet export.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "platform/TkbmMemTable.h"

class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;
class TfrmDynForm2;

class TfrmListDelivery : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmListDelivery(TkbmMemTable* delivery, QWidget* owner = nullptr);
  ~TfrmListDelivery() override;

  // False: the caller fills the tables (the screens tool); nothing is read
  // when the form shows.
  bool CargarAlMostrar = true;
  TkbmMemTable sqlqyDelivery;
  TkbmMemTable* Delivery;
  QLineEdit* edtBuscar;
  QCheckBox* chkSoloActivas;
  QTableView* dbgDelivery;
  QToolButton *btnAgregar, *btnEditar, *bbtnExportar;
  std::string ColumnaBusqueda = "Nombre";
  // Shows the dynamic form (tests answer it); its modal result.
  std::function<int(TfrmDynForm2&)> MostrarFormulario;
  // The save dialog's file, "" when cancelled.
  std::function<std::string()> ElegirArchivo;

  void MostrarDelivery();
  void actAgregarVendedorExecute();
  void actEditarVendedorExecute();
  void bbtnExportarClick();
  void dbgDeliveryTitleClick(int columna);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Editar(bool nuevo);
  std::unique_ptr<TkbmMemTable> propia_;
};

int AbrirListDelivery(QWidget* owner, TkbmMemTable* delivery);
