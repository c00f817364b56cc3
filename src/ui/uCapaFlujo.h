#pragma once
// TCapaFlujo: a layout that places its widgets left to right and starts a
// new row when the next one does not fit the width, so a row of buttons
// wraps on a narrow window instead of cutting their captions. Hidden
// widgets take no room. Its height follows the width (heightForWidth).
#include <QLayout>
#include <QList>

class TCapaFlujo : public QLayout {
 public:
  explicit TCapaFlujo(QWidget* padre = nullptr, int espacio = 6);
  ~TCapaFlujo() override;

  // Puts `w` at `indice` (0 first; out of range: last).
  void insertWidget(int indice, QWidget* w);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int indice) const override;
  QLayoutItem* takeAt(int indice) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int ancho) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& r) override;

 private:
  // Lays the items out in `r` (only measuring unless `aplicar`); answers the
  // height used.
  int Ubicar(const QRect& r, bool aplicar) const;
  QList<QLayoutItem*> items_;
};
