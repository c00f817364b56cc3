#pragma once
// The price list (TfrmListPrecios, "Cambio de Precios"): the list pattern of
// TfrmListaBase over the preview query of catalogue/uListPrecios.h, the
// price rule of the lower panel "Modificar precios masivamente" (applied by
// "Previsualizar"), and "Cambiar", which writes the previewed prices of the
// ticked rows into the working copy and the database.
#include <string>

#include "catalogue/screens/uFormListaBase.h"
#include "catalogue/uListPrecios.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class TKestrovaLiteComboBox;
class TKestrovaLiteMaterialFloatSpinEdit;

extern std::string CampoFiltroListPrecios;

class TfrmListPrecios : public TfrmListaBase {
  Q_OBJECT

 public:
  explicit TfrmListPrecios(TkbmMemTable* productos, TkbmMemTable* extendido = nullptr, QWidget* owner = nullptr);

  TkbmMemTable* Productos;
  TkbmMemTable Familias, Proveedores;
  TkbmMemTable& sqlqyProductos = Resultado;

  QCheckBox *chkFamilia, *chkProveedor, *chkSoloActivos, *chkConMovimiento, *chkModificados;
  TKestrovaLiteComboBox *cbFamilias, *cbProveedores;
  QSpinBox *edtDias, *edtUltDias;
  QComboBox *cbConSinMovimientos, *cbHorasDias, *cbListaDePrecios, *cbMargen, *cbUsarPrecio, *cbRedondeo;
  QLabel* lblFiltrar;
  QLineEdit* edtBuscar;
  QDoubleSpinBox* edtMargen;
  QCheckBox *chkUsarRedondeo, *chkModificarCosto;
  QPushButton *btnPrevisualizar, *btnCambiar, *btnEditar;
  QAction *actCambiarPrecios, *actEditarProducto, *actOk;
  QMenu* PopupMenu;

  void MostrarLista() override { MostrarProductos(); }
  void MostrarProductos();
  // The grid after a load: the columns shown, their widths, the count.
  void AjustarGrilla();
  void AcomodarInterfazAlOperador();
  void actCambiarPreciosExecute();
  void actEditarProductoExecute();
  void actExportarProductosExecute();
  void MenuItem1Click() { MarcarTodos(1); }
  void MenuItem2Click() { MarcarTodos(0); }
  void cbMargenChange();
  // The rule and the filters as the lower and upper panels hold them.
  TReglaPrecio Regla() const;
  TFiltrosPrecios EstadoFiltros() const;

 protected:
  void FormShow() override;
  void MostrarFiltro(const QString& texto) override;
  void keyPressEvent(QKeyEvent* e) override;  // does nothing: Escape reaches actCancelar

 private:
  TkbmMemTable propia_;
  TkbmMemTable* extendido_;
};

int AbrirListPrecios(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* extendido = nullptr);
