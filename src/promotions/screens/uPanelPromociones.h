#pragma once
// The promotions panel of the sale screen (pnlPromociones): the title
// "Se están aplicando estas promociones:", a scroll box with one notice
// (TPanelPromocion) per promotion of the sale with its amount, or "No se
// aplicaron promociones" when there is none, and the colour of the round
// button that shows the panel (grey: none, red: promotions applied, dark
// grey once the cashier looked).
//
// The panel shows the sums the engine computed (promotions/uSumasPromociones.h);
// it does no arithmetic of its own.
#include <QColor>
#include <QFrame>
#include <string>
#include <vector>

#include "promotions/uSumasPromociones.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

// One notice: the title above the body.
class TPanelPromocion : public QFrame {
  Q_OBJECT
 public:
  TPanelPromocion(QWidget* parent, const std::string& titulo, const std::string& cuerpo);
  std::string Titulo() const;
  void SetTitulo(const std::string& v);
  std::string Cuerpo() const;
  void SetCuerpo(const std::string& v);

 private:
  QLabel* titulo_;
  QLabel* cuerpo_;
};

class TPanelPromociones : public QFrame {
  Q_OBJECT
 public:
  explicit TPanelPromociones(QWidget* parent = nullptr);

  // MostrarPanelPromocion: one notice per entry with a legend and an
  // amount (an entry named like an existing notice updates it); an empty
  // list is LimpiarPanelPromocion.
  void MostrarPanelPromocion(const PromocionesArray& sumas);
  // Removes every notice; the button goes grey, "No se aplicaron
  // promociones" shows.
  void LimpiarPanelPromocion();
  // The cashier opened the panel: the button turns dark grey.
  void MarcarVisto();

  // The notices, in order.
  std::vector<TPanelPromocion*> Avisos() const;
  // The normal-state colour of sbMostrarPromociones.
  QColor ColorBotonMostrar() const { return colorBoton_; }

  QLabel* lblTitPromociones = nullptr;
  QScrollArea* sbPromociones = nullptr;
  QLabel* lblSinPromociones = nullptr;

 signals:
  void colorBotonCambiado(const QColor& color);

 private:
  void SetColorBoton(const QColor& c);
  QWidget* contenido_ = nullptr;
  QVBoxLayout* lista_ = nullptr;
  QColor colorBoton_ = QColor(0xE1E1E1);
};

// The amount as the notice shows it: money format with the currency symbol.
std::string TextoImportePromocion(Currency importe);
