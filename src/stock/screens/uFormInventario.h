#pragma once
// The inventory count (TfrmInventario, "Inventario de Productos"): the list
// pattern of TfrmListaBase over stock/uInventario.h. The counts are typed in
// the "Stock Fisico" column (double click or Enter) or imported from a
// spreadsheet; GUARDAR writes the differences as one inventory movement and
// closes with 1, after which the main window recalculates the stock.
#include <functional>
#include <optional>
#include <string>

#include "catalogue/screens/uFormListaBase.h"
#include "stock/uInventario.h"

class QLineEdit;
class QTimer;
class TfrmAviso;

extern std::string CampoFiltroInventario;

class TfrmInventario : public TfrmListaBase {
  Q_OBJECT

 public:
  explicit TfrmInventario(QWidget* owner = nullptr);

  TInventario Inventario;
  TkbmMemTable& sqlqyProductos = Resultado;
  // The main window's tables (set before showing): the editor's working copy
  // and the movements that take the saved rows.
  TkbmMemTable *Productos = nullptr, *MovStock = nullptr, *MovStockItems = nullptr;
  TkbmMemTable Familias, Proveedores;

  QCheckBox *chkFamilia, *chkProveedor, *chkSoloActivos, *chkDiferencias;
  TKestrovaLiteComboBox *cbFamilias, *cbProveedores;
  QLabel* lblFiltrar;
  QLineEdit* edtBuscar;
  QPushButton *bbtnImportar, *bbtnActualizar, *sbEditarProducto1, *btnHelp;
  QTimer* tmrFiltrar;
  // The notice shown while the stock is recalculated on opening.
  TfrmAviso* Aviso = nullptr;
  // The open dialog of the import and the count's entry; tests answer them.
  std::function<std::string()> ElegirPlanilla;
  std::function<std::optional<std::string>(const std::string& actual)> PedirCantidad;

  void MostrarLista() override { Inventario.MostrarProductos(); }
  void FiltrarProductos();
  void RecalcularAlAbrir();
  void actGrabarExecute();
  void bbtnImportarClick();
  void bbtnActualizarClick();
  void bbtnExportarClick();
  void sbEditarProducto1Click();
  void btnHelpClick();
  // Every close but a saved one asks first while counts are pending
  // (FormCloseQuery).
  void done(int r) override;
  // Edits the count of the current row (the grid's double click moves to
  // the clicked row first).
  void EditarStockFisico();

 protected:
  void FormShow() override;
  void MostrarFiltro(const QString& texto) override;
};

// The main window's "Inventario": the screen over its tables, shown modally.
int AbrirInventario(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* movStock, TkbmMemTable* movStockItems);
