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
#include <QScrollArea>
#include <functional>
#include <string>
#include <vector>

#include "sale/uAccesoRapido.h"

class QGridLayout;
class QToolButton;
class TVentaEnCurso;

class TPanelAccesoRapido : public QScrollArea {
  Q_OBJECT
 public:
  explicit TPanelAccesoRapido(TVentaEnCurso& venta, QWidget* parent = nullptr);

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
  // The columns of the last layout.
  int Columnas() const { return columnas_; }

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
};
