#pragma once
// The product list (TfrmListProductos, "Listado de Productos"): the list
// pattern of TfrmListaBase over the product query of catalogue/uListProductos.h,
// a selection mark on every row, a five-column search of the loaded rows
// (500 ms after the last key), the price-list choice, the product editor,
// the stock history, the families, the bulk changes of "Cambiar Valores",
// the catalogue export, the two scale files and the scale library's
// "Enviar a balanza" page (EnlacesCatalogo.PaginaEnviarABalanza), and the
// label printing of the pages "Precios" and "Códigos de barras" with the
// ticking from the companion app's selection file (catalogue/uEtiquetasProductos.h).
#include <string>
#include <vector>

#include "catalogue/screens/uFormListaBase.h"
#include "catalogue/uEtiquetasProductos.h"
#include "catalogue/uListProductos.h"
#include "printing/uImpresion.h"
#include "printing/uReporte.h"

class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class TKestrovaLiteComboBox;
class TKestrovaLiteMaterialEdit;

// The unit's search column (not used by this screen's own search).
extern std::string CampoFiltroListProductos;

class TfrmListProductos : public TfrmListaBase {
  Q_OBJECT

 public:
  // `productos`: the main window's working copy (loaded on show when null
  // or closed). `extendido`: its Productosextendido, for the editor.
  explicit TfrmListProductos(TkbmMemTable* productos, TkbmMemTable* extendido = nullptr, QWidget* owner = nullptr);
  ~TfrmListProductos() override;

  TkbmMemTable* Productos;
  TkbmMemTable Familias, Proveedores;
  TkbmMemTable& sqlqyProductos = Resultado;
  TkbmMemTable sqlqyProductos1;  // the catalogue export
  std::vector<std::string> NombresFamilias;  // the scale upload's departments

  QCheckBox *chkFamilia, *chkProveedor, *chkFaltantes, *chkSoloActivos, *chkFraccionables, *chkOferta,
      *chkMovimientos, *chkSinVentas, *chkModificados;
  TTituloInterruptor* lblOferta = nullptr;
  TKestrovaLiteComboBox *cbFamilias, *cbProveedores, *cbFamiliasOpciones;
  QComboBox *cbListaDePrecios, *cbConSinMovimientos, *cbHorasDias, *BCOpciones;
  QLabel* lblListaDePrecios;
  QSpinBox *edtHoras, *edtDias, *edtUltDias;
  QToolButton *btnNuevaFamilia, *btnEditarFamilia;
  TKestrovaLiteMaterialEdit* edtBuscar;
  QTimer* tmrFiltrar;
  QTabWidget* pcOpciones;
  QWidget *tsPrecios, *tsCodigos, *tsBalanza = nullptr, *tsCambiarValores;
  QCheckBox* chkActivo;
  QPushButton *sbCambiarValores, *sbExportarBalanzaTXT, *sbExportarBalanzaCSV, *btnHistorial, *btnEditarProducto;
  QAction *actEditarProducto, *actHistorialProducto, *actNuevaFamilia, *actEditarFamilia;
  QMenu* PopupMenu;

  // Label printing.
  QComboBox *cbImpresorasPrecio, *cbImpresorasBarra, *cbFormato, *cbFormato1, *cbFormatoPrecio;
  QSpinBox *sedCopiarBarCode, *sedCopiarPrecios;
  QPushButton *btnImprimirPrecio, *btnImprimirBarCode, *sbSeleccionarDesdeAlmarix;
  QAction *actImprimirPrecio, *actImprimirBarCode, *actSeleccionarDesdeAlmarix, *actSeleccionarDesdeAlmarixButton;
  TPlantillasEtiquetas Plantillas;
  TReporte frProductos;  // the label sheets over the shown product rows
  void actImprimirPrecioExecute();
  void actImprimirBarCodeExecute();
  void actSeleccionarDesdeAlmarixExecute();
  void CargarEtiquetasPersonalizadas();
  void ArmarPlantillasZPL();
  // From the current row to the last: every shown row filled with the
  // chosen barcode kind's raw template and written to the open job.
  void PrintBarCode();
  // The raw price label of the current row, written to the open job.
  void PrintPrice();
  // Appends the text's bytes unchanged to the open job.
  void PrintString(const std::string& texto);
  // Loads the report template into frProductos over the shown rows and lays
  // its pages out; false with the reason in `error` (logged).
  bool CargarPlantillaReporte(const std::string& nombre, std::string& error);

  void MostrarLista() override { MostrarProductos(); }
  void MostrarProductos();
  // The grid after a load: the columns shown, their widths and strip.
  void AjustarGrilla();
  void AcomodarInterfazAlOperador();
  void MenuItem1Click() { MarcarTodos(1); }
  void MenuItem2Click() { MarcarTodos(0); }
  void edtBuscarChange();
  void tmrFiltrarTimer();
  void BCOpcionesChange();
  void sbCambiarValoresClick();
  void actNuevaFamiliaExecute();
  void actEditarFamiliaExecute();
  void actEditarProductoExecute();
  void actHistorialProductoExecute();
  void actExportarProductosExecute();
  void sbExportarBalanzaCSVClick();
  void sbExportarBalanzaTXTClick();
  // The filters as the query takes them.
  TFiltrosProductos EstadoFiltros() const;

 protected:
  void FormShow() override;
  void MostrarFiltro(const QString&) override {}
  void TituloClick(int) override {}  // this screen's search covers fixed columns
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CargarFamilias();
  void EditarFamilia(bool nueva);
  void ExportarBalanza(bool csv);
  // The opening steps of both print actions; false to stop. Leaves the
  // rows filtered to the ticked ones.
  bool PrepararImpresion(QComboBox* impresoras, QSpinBox* copias, bool talles, int& nCopias);
  std::shared_ptr<IImpresorasSistema> Impresoras() const;
  TTrabajoImpresion trabajo_;
  QByteArray pdf_;  // the laid-out pages of the last loaded sheet
  TkbmMemTable propia_;
  TkbmMemTable* extendido_;
  QWidget* tabBalanza_ = nullptr;  // the scrolling tab holding tsBalanza
};

// Creates the list over the working copy, themes it, shows it modally and
// frees it; the modal result.
int AbrirListProductos(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* extendido = nullptr);
