#pragma once
// The quick-access tile area of the sale screen (pnlBotonesRapidos): tiles
// for cash income and expense types, category items, customers, a
// "Favoritos" tile, families, and the block of favourite products, all
// customers, all families or all category items (ModoBotonesRapidos).
//
// The tiles come from sale/uAccesoRapido.h (GetNavigationButtons, then
// DisponerAccesoRapido); a click acts on the sale through the same unit:
// a product tile adds its product with the entry text as quantity or
// amount, a category tile opens the generic item dialog, a customer tile
// changes the customer, a family tile filters the products, a cash tile
// registers a movement. Errors of a rebuild or a click are logged and shown
// in the themed message box; the area keeps its previous tiles.
//
// The area also answers the button panel of the sale screen (ConectarPanel):
// product, family, customer, table, list, cash-movement, discount,
// quick-pay and data buttons act on the same sale, and a family button
// gives the panel the family's products for its browser.
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <string>
#include <vector>

#include "sale/uAccesoRapido.h"
#include "ui/uPanelItem.h"

class QGridLayout;
class QToolButton;
class QWidget;
class TMesaButton;
class TPanelPersonalizable;
class TVentaEnCurso;

// AplicarColoresPanelPersonalizable: the panel's normal colour is its own
// background, its hover colour the accent of the colour scheme in force,
// its pressed colour red; the buttons are recoloured.
void AplicarColoresPanelPersonalizable(TPanelPersonalizable& panel);

class TPanelAccesoRapido : public QScrollArea {
  Q_OBJECT
 public:
  explicit TPanelAccesoRapido(TVentaEnCurso& venta, QWidget* parent = nullptr);
  // A connected panel is let go: it keeps no pointer into this area and its
  // buttons do nothing until an area connects it again.
  ~TPanelAccesoRapido() override;

  // CargarBotonesAccesoRapido: the lists read again and the tiles rebuilt.
  void CargarBotonesAccesoRapido();
  // The same with lists already read (tests and the screens renderer).
  void Mostrar(const TListasAccesoRapido& listas, const TOpcionesAccesoRapido& opciones);

  int ModoBotonesRapidos = 0;
  std::string FiltroFamilia;
  // The entry text a product tile reads and clears. Empty: "".
  std::function<std::string()> TextoEntrada;
  std::function<void()> LimpiarEntrada;

  // The tiles shown, in order.
  std::vector<QToolButton*> Tiles() const { return tiles_; }
  // "Cambiar Nombre" of a product tile's menu: asks the new text (input box
  // "Acceso directo") and stores it as the product's button text.
  void MenuItem22Click(QToolButton* boton, const std::string& idProducto);
  // The input box of the rename (tests answer it). Empty: InputQuery.
  std::function<bool(std::string& texto)> PedirNombreBoton;
  // The columns of the last layout.
  int Columnas() const { return columnas_; }

  // FiltrarBotonesAccesoRapido: the product items (BotonesProductos) refilled
  // from TodosLosBotones ("FAVORITOS", "TODAS" or a family id), then
  // DespuesDeFiltrarBotones. TodosLosBotones is read from the database the
  // first time it is needed while empty.
  void FiltrarBotonesAccesoRapido(const std::string& filtro);
  std::vector<TItemAccesoRapido> TodosLosBotones;
  const std::vector<TItemAccesoRapido>& BotonesProductos() const { return listas_.Productos; }
  std::function<void()> DespuesDeFiltrarBotones;

  // Binds the events of the sale screen's button panel to this sale. The
  // panel is the window's; it keeps pointing at ItemsPanel() while this
  // area lives.
  void ConectarPanel(TPanelPersonalizable& panel);
  // The product items the panel's browser shows (BotonesProductos).
  const std::vector<TPanelItem>& ItemsPanel() const { return itemsPanel_; }
  // The table-button editor TfrmEditarBotonDeMesa on a table button, set by
  // the composition root where the area is made. Empty: logged.
  std::function<void(TMesaButton* boton)> EditarBotonDeMesa;
  // The panel's handlers (public for the window's commands and the tests).
  void PanelClickButtonProducto(QWidget* boton);
  void PanelClickButtonFamilia(QWidget* boton);
  void PanelClickButtonCliente(QWidget* boton);
  void PanelClickButtonMesa(TMesaButton* boton);
  void PanelClickButtonLista(QObject* boton);
  void PanelClickButtonMovCaja(QWidget* boton);
  void PanelClickButtonDescuentos(QWidget* boton);
  void PanelClickDataButton(QWidget* boton);

  // Tile clicks.
  void ClickBotonRapido(const TItemAccesoRapido& item);
  void ClickFavoritos();
  void ClickFamilias();
  void ClickTodosLosClientes();
  void ClickTodosLosRubros();

 protected:
  // The columns follow the width.
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Reconstruir();
  template <typename F>
  void Proteger(const char* rutina, F&& paso);

  TVentaEnCurso& venta_;
  TListasAccesoRapido listas_;
  TOpcionesAccesoRapido opciones_;
  QWidget* contenido_ = nullptr;
  QGridLayout* rejilla_ = nullptr;
  std::vector<QToolButton*> tiles_;
  int columnas_ = 3;
  std::vector<TPanelItem> itemsPanel_;
  QPointer<TPanelPersonalizable> panel_;
};
