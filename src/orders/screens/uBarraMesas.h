#pragma once
// The thin bar of tables (vsBarraMesas) that both the main window and the
// table-selection screen show: one coloured slice per table of the range
// (orders/uEstadoMesas.h), a white line at each slice's left edge, the hint
// of the table under the mouse 100 ms after it stops (tmrBarraMesas), and
// the table of a clicked slice.
//
// Also the main window's table button (sbMesa): a tool button whose normal,
// pressed and hover colours follow the open table's state.
#include <QPoint>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "orders/uEstadoMesas.h"

class QTimer;

class TBarraMesas : public QWidget {
  Q_OBJECT
 public:
  explicit TBarraMesas(QWidget* parent = nullptr);

  // The states of the tables with an order, read at every repaint, hint and
  // click. Empty: every table free.
  std::function<std::map<int, TEstadoMesa>()> Estados;
  QTimer* tmrBarraMesas;
  // The last mouse position over the bar.
  QPoint PosicionBarraMesas;

  // The slices for the current range of tables (ObtenerRangoDeMesas) and
  // width.
  std::vector<TTramoBarra> Tramos() const;
  // The hint of the slice under the stored position (the timer stopped).
  void tmrBarraMesasTimer();
  // The table under the stored position (the timer stopped); 0 for none.
  int MesaBajoPosicion();

 signals:
  // A slice was clicked.
  void MesaElegida(int mesa);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// The table button: colours set by PintarBotonMesa (data/uDatosHelpers.h),
// each setter doing nothing when the colour is already set.
class TBotonMesaPrincipal : public QToolButton {
  Q_OBJECT
 public:
  explicit TBotonMesaPrincipal(QWidget* parent = nullptr);
  void SetColorNormal(uint32_t c);
  void SetColorActivo(uint32_t c);
  void SetColorHover(uint32_t c);
  uint32_t ColorNormal() const { return normal_; }

 private:
  void Aplicar();
  uint32_t normal_ = 0, activo_ = 0, hover_ = 0;
};
