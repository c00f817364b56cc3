#pragma once
// The base of the back-office list screens (products, prices, and the later
// customer, supplier, seller, promotion, inventory and stock-history lists):
// a modal window with a header (caption in capitals, export button at its
// right), the filter panel TituloPanel, the grid over the screen's result
// table and a footer whose one "OK" button closes it.
//
// What it does for every list: F10 runs actGrabar (closes with 1), Escape
// closes with 2 anywhere in the window; a switch's caption label toggles the
// switch; a grid title click makes that column the search column
// (CampoFiltro) and shows "Filtar por " + its title; the export writes the
// result's rows to a spreadsheet after the save dialog (nothing for an empty
// list). A screen states its query, columns and filters and calls these.
#include <QLabel>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/uListProductos.h"
#include "platform/TModeloTabla.h"
#include "platform/TkbmMemTable.h"
#include "ui/uformbase.h"

class QAction;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QGridLayout;
class QTableView;
class QPushButton;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TKestrovaLiteComboBox;

// A caption label that reports clicks (the caption of a switch).
class TTituloInterruptor : public QLabel {
  Q_OBJECT

 public:
  explicit TTituloInterruptor(const QString& texto, QWidget* parent = nullptr) : QLabel(texto, parent) {}

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The grid model of a list: the selection mark Seleccionado as an editable
// check box, flag columns ('T'/'F') as read-only check boxes, the colour
// strip of sColor behind the first column, money columns with two decimals
// and any editable number column the screen names.
class TModeloLista : public TModeloTabla {
  Q_OBJECT

 public:
  explicit TModeloLista(TkbmMemTable& tabla, QObject* parent = nullptr);
  std::set<std::string> Banderas, Dinero, Editables;
  int ColumnaColor = -1;  // the view column painted with sColor (-1 none)

  Qt::ItemFlags flags(const QModelIndex& i) const override;
  QVariant data(const QModelIndex& i, int rol) const override;
  bool setData(const QModelIndex& i, const QVariant& valor, int rol) override;

 private:
  std::string Campo(const QModelIndex& i) const;
  TkbmMemTable& t_;
};

// The save dialog of an export: its answer is the chosen file, "" when
// cancelled.
struct TDialogoGuardar {
  std::string Titulo, Filtro, Extension, Nombre, Carpeta;
};
std::string ElegirArchivoGuardar(QWidget* owner, const TDialogoGuardar& d);
// The combo filled from the table's rows (id, the caption column), the
// first entry selected.
void LlenarComboLista(TKestrovaLiteComboBox* combo, TkbmMemTable& tabla, const char* caption);
// VerificarPermiso for the logged-in operator; a failed read refuses
// (logged under `rutina`).
bool PermisoLista(const std::string& tabla, const std::string& accion, const std::string& permiso,
                  const char* rutina);
// The platform's Yes/No box, caption "Confirmación", question icon.
bool ConfirmarLista(QWidget* owner, const std::string& texto);
// The platform's information box, caption "Información".
void InformarLista(QWidget* owner, const std::string& texto);

class TfrmListaBase : public TfrmBase {
  Q_OBJECT

 public:
  // `campoFiltro`: the screen unit's search column (it outlives the
  // screen); set to `campoInicial` here.
  TfrmListaBase(const char* nombre, const QString& caption, const std::string& titulo, std::string& campoFiltro,
                const std::string& campoInicial, QWidget* owner = nullptr);
  ~TfrmListaBase() override;

  TKestrovaLiteFormHeader* Header = nullptr;
  QPushButton* bbtnExportar = nullptr;
  QWidget* TituloPanel = nullptr;
  QGridLayout* Filtros = nullptr;  // TituloPanel's layout
  QTableView* Grilla = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actGrabar = nullptr, *actCancelar = nullptr;
  TkbmMemTable Resultado;            // the result table of the query
  std::unique_ptr<TModeloLista> Modelo;
  std::string& CampoFiltro;
  // The save dialog; tests answer it. Default: ElegirArchivoGuardar.
  std::function<std::string(const TDialogoGuardar&)> ElegirArchivo;

  // The list method; every filter change calls it.
  virtual void MostrarLista() = 0;
  void actGrabarExecute();
  void actCancelarExecute();
  // Writes the rows with these columns to a spreadsheet: nothing for an
  // empty list, else the save dialog (".xlsx" or ".ods"), starting in
  // `carpeta`; the sheet is `hoja` ("" the exporter's default).
  void ExportarLista(TDataSet& datos, const std::vector<std::string>& columnas, const std::string& carpeta = "",
                     const std::string& hoja = "");
  // A grid title click on the view column.
  virtual void TituloClick(int columna);
  // Shows only the named columns of the result, in that order.
  void MostrarColumnas(const std::vector<std::string>& columnas);
  void OcultarColumna(const std::string& campo, bool oculta);
  // Sets Seleccionado on every shown row, the grid's updates suspended; the
  // first row current afterwards.
  void MarcarTodos(int valor);

 protected:
  // A switch with its caption label (the label toggles it) at the row and
  // column of the filter panel; `alCambiar` runs on each change.
  QCheckBox* Interruptor(const char* nombre, const QString& caption, int fila, int columna,
                         const std::function<void()>& alCambiar, TTituloInterruptor** etiqueta = nullptr);
  // The filter "modificaciones en los últimos" N at the row and column of
  // the panel: its switch and caption, the "Con"/"Sin" combo, the count
  // (default 1, 0 to 9999) and the "Horas"/"Días" unit ("Días"); the count
  // and the mode re-run `alCambiar` while the switch is on.
  void CrearModificados(int fila, int columna, const std::function<void()>& alCambiar, QCheckBox*& interruptor,
                        QSpinBox*& cantidad, QComboBox*& conSin, QComboBox*& unidad);
  static std::optional<TModificados> LeerModificados(const QCheckBox* interruptor, const QSpinBox* cantidad,
                                                     const QComboBox* conSin, const QComboBox* unidad);
  // Where the title click writes "Filtar por ...".
  virtual void MostrarFiltro(const QString& texto) = 0;
  // Runs a handler in the action wrapper.
  std::function<void()> Accion(const char* rutina, std::function<void()> paso);
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::vector<std::string> columnas_;
};
