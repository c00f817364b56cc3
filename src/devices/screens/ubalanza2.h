#pragma once
// TfrmBalanzaUI: the point of sale as a labelling scale. The operator picks
// a product (search field, panel buttons), puts the goods on the serial
// scale or types the weight on the keypad, sees price per kilogram and
// amount, and prints a label whose barcode the till reads back. With
// automatic reading on, the scale is read every 750 ms; with automatic
// printing on too, one label prints per weighing (the next only after the
// scale was emptied).
//
// The weight read blocks; the timer stops while it lasts (the reader lets
// events run, so the screen paints) and starts again after it, so a read
// never starts inside another. Closing the screen stops the timer and gives
// the main window's product table back unfiltered.
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/uPesajeBalanza.h"
#include "ui/uPanelItem.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QPushButton;
class TChangeLabel;
class TPanelPersonalizable;
class TkbmMemTable;

// What the screen needs of the main window, filled by the composition root.
struct TEnlacesBalanzaUI {
  // The main window's product table, searched in place; null: none.
  std::function<TkbmMemTable*()> Productos;
  // Filters that table on a search text (the sale screen's product filter).
  std::function<void(TkbmMemTable& productos, const std::string& texto)> FiltrarProductos;
  // The products of a family for the panel's browser (the window's
  // quick-access filter).
  std::function<std::vector<TPanelItem>(const std::string& idFamilia)> ProductosFamilia;
};

class TfrmBalanzaUI : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBalanzaUI(TEnlacesBalanzaUI enlaces, QWidget* owner = nullptr);
  ~TfrmBalanzaUI() override;

  QLabel* lblProducto;
  TChangeLabel* lblPeso;
  QLabel* lblPrecio;
  QLabel* lblTotal;
  QLabel* lblInfo;
  QLabel* Label1;
  QLineEdit* edtProducto;
  QTableWidget* ProductosGrid;
  TPanelPersonalizable* PanelPersonalizable1;
  QToolButton* num[10];
  QToolButton* numM;
  QToolButton* numX;
  QToolButton* btn1;
  QToolButton* chkLeerAutoPrecio;
  QToolButton* chkImprimirAuto;
  QToolButton* btn2;
  QComboBox* cbFormato;
  QComboBox* cbImpresoras;
  QPushButton* btnImprimirBarCode;
  QPushButton* btnAceptar;
  QTimer* Timer1;

  TPesajeBalanza Estado;
  // The weight reader of the automatic reading (LeerPesoEnBalanza of the
  // settings' scale).
  std::function<double(const std::function<void(const std::string&)>& estado, double* leido)> LectorPeso;

  // Closing stops the reading and gives the product table back whole.
  void done(int r) override;

  // Handlers (names of the form layout).
  void RecalcularTotal();
  void lblPesoTextChanged();
  void Timer1Timer();
  void ButtonClick(int digito);
  void btn1MouseDown();
  void numMMouseDown();
  void numXMouseDown();
  void chkLeerAutoPrecioClick(bool encender);
  void edtProductoChange();
  void ElegirFilaGrilla();
  void PanelPersonalizable1ClickButtonProducto(QWidget* boton);
  void PanelPersonalizable1ClickButtonFamilia(QWidget* boton);
  void PanelPersonalizable1ClickDataButton(QWidget* boton);
  void PanelPersonalizable1EditTabs();
  void btnImprimirBarCodeClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  class Pantalla;
  void PonerPeso(const std::string& texto);
  // One key on the weight text: the key's rule, the text shown, and the
  // amount and code recalculated when `recalcular`.
  void EditarPeso(const char* rutina, const std::function<void()>& tecla, bool recalcular);
  void EnfocarImprimir();
  bool TeclaFormulario(int tecla);
  void MoverGrilla(int paso);

  TEnlacesBalanzaUI enlaces_;
  std::unique_ptr<Pantalla> pantalla_;
  std::vector<TPanelItem> itemsFamilia_;
  bool leyendo_ = false;
  bool cerrado_ = false;
};

// The menu's "Balanza": a new screen owned by `ventana`, themed, shown
// modally and freed. Answers the modal result.
int AbrirBalanzaUI(QWidget* ventana, TEnlacesBalanzaUI enlaces);

// A picture of the program's scale resources (":/balanzas/<nombre>.svg").
QString RecursoBalanza(const std::string& nombre);
