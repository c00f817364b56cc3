#pragma once
// Two windowless-looking painted controls. TThemeButton keeps a visual state
// from the mouse and from enabling, and repaints when that state or its
// caption changes. TMesaButton draws one restaurant table: a rounded square
// or an ellipse coloured by the table's condition (gold selected, red
// occupied, green free; grey when disabled), the table number in large bold
// digits, the customer's name at the bottom, the minutes since the table was
// opened with a clock icon and the number of diners with a diners icon.
//
// Neither control handles clicks itself: the owner watches their mouse
// events (the button panel installs an event filter).
#include <QString>
#include <QWidget>
#include <string>

#include "platform/FechaHora.h"

class TThemeButton : public QWidget {
  Q_OBJECT

 public:
  enum TEstadoVisual { tbNormal = 0, tbHover = 1, tbPressed = 2, tbDisabled = 3 };
  explicit TThemeButton(QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  // A different caption repaints (the toolkit's text change).
  void SetCaption(const QString& caption);
  bool Enabled() const { return isEnabled(); }
  // Enabled → normal, disabled → disabled; repaints.
  void SetEnabled(bool valor);
  TEstadoVisual EstadoVisual() const { return estado_; }
  // The id of the row the button stands for; never shown as a tooltip.
  std::string Hint;

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void paintEvent(QPaintEvent*) override {}
  void changeEvent(QEvent* e) override;

 private:
  QString caption_;
  TEstadoVisual estado_ = tbNormal;
};

class TMesaButton : public TThemeButton {
  Q_OBJECT

 public:
  explicit TMesaButton(QWidget* parent = nullptr);

  // Stored only: the caller repaints (as ActualizarMesa of the panel does).
  int Comensales = 0;
  int NroMesa = 0;
  TDateTime HoraApertura = 0;

  bool Grande() const { return grande_; }
  bool Ocupado() const { return ocupado_; }
  bool Redondo() const { return redondo_; }
  bool Seleccionado() const { return seleccionado_; }
  // These repaint only when the value changes.
  void SetGrande(bool v);
  void SetOcupado(bool v);
  void SetRedondo(bool v);
  void SetSeleccionado(bool v);
  int Tab() const { return tab_; }
  void SetTab(int v) { tab_ = v; }

  // The table drawn into an image of the button's size (transparent where
  // the shape leaves nothing), exactly as the screen shows it.
  QImage Imagen() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void Dibujar(QPainter& p) const;
  bool grande_ = false;
  bool ocupado_ = false;
  bool redondo_ = false;
  bool seleccionado_ = false;
  int tab_ = 0;
};
