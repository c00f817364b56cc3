#pragma once
// The row panel of a sale line: shows one TRengVentas (sale/uRengVentas.h)
// on the sale screen and forwards its editors to it.
//
// The panel holds no arithmetic: what the cashier types into the quantity
// and price editors is handed to the line (SetValorEditorCantidad /
// SetValorEditorPrecio, then ConfirmarEdicion), the minus and plus buttons
// and the Up and Down keys run RestarUno and SumarUno, and the panel
// repaints from the line every time the line says its view changed. The
// line stays the object the rest of the program talks to: its published
// properties and events are the line's own; the panel only fires the line's
// OnDblClick and OnClickSeccion.
//
// The delete button does not delete: deletion asks for a supervisor code and
// a reason on the sale screen, so the panel emits eliminarSolicitado and the
// screen answers; MostrarEliminado then greys the row out.
//
// An error raised by the line while an editor is confirmed (a promoted price
// below zero, a recalculation that failed) is logged and shown through
// EnlacesVenta.MostrarError; the editor goes back to the line's value.
#include <QFrame>
#include <string>

#include "platform/Currency.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TRengVentas;
enum class TSeccionRenglon;

class TRengVentasPanel : public QFrame {
  Q_OBJECT
 public:
  // Takes the line's view hook; the line must outlive the panel.
  TRengVentasPanel(TRengVentas& renglon, QWidget* parent = nullptr);
  ~TRengVentasPanel() override;

  TRengVentas& Renglon() const { return renglon_; }
  // Rereads everything the row shows from the line.
  void Refrescar();
  // The deleted look: the row greyed, the name struck through, every
  // control disabled.
  void MostrarEliminado();
  // One nested row under the line for an add-on shown with it: "+", the
  // quantity (whole when it has no decimals, else "0.00"), the name and the
  // amount, in the order added.
  void AgregarAdicionalVisual(const std::string& nombre, Currency cantidad, Currency importe);
  // Removes every nested add-on row and hides their container.
  void LimpiarAdicionalesVisuales();
  // Hides the row (an add-on line shown nested under its parent).
  void OcultarRenglon() { hide(); }
  int CantidadAdicionalesVisuales() const;

  // The row's controls, named as the sale screen knows them.
  QLabel* LabelCodigo = nullptr;
  QLabel* LabelProducto = nullptr;
  QLineEdit* EdtNombre = nullptr;
  QToolButton* BtnMenos = nullptr;
  QToolButton* BtnMas = nullptr;
  QToolButton* BtnOpciones = nullptr;
  QDoubleSpinBox* EdtCantidad = nullptr;
  QDoubleSpinBox* EdtPrecio = nullptr;
  QLabel* LblSubtotal = nullptr;
  QToolButton* BtnEliminar = nullptr;
  QLabel* LblPromocion = nullptr;
  // The detail strip and its badges: each a rounded frame with the tag
  // icon, its text and, for promotion and discount, the amount on the right.
  QWidget* Detalle = nullptr;
  QFrame* BadgePromocion = nullptr;
  QFrame* BadgeDescuento = nullptr;
  QFrame* BadgeOpciones = nullptr;
  QLabel* TextoPromocion = nullptr;
  QLabel* ImportePromocion = nullptr;
  QLabel* TextoDescuento = nullptr;
  QLabel* ImporteDescuento = nullptr;
  QLabel* TextoOpciones = nullptr;
  // The nested add-on rows' container (created on first use).
  QWidget* Adicionales = nullptr;

 signals:
  void eliminarSolicitado(TRengVentasPanel* panel);
  // Enter in the quantity or price editor: the value was confirmed and the
  // focus goes back to the product entry (emitted after the current event).
  void enfocarEntradaSolicitado();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void mouseDoubleClickEvent(QMouseEvent* evento) override;

 private:
  void ConfirmarCantidad();
  void ConfirmarPrecio();
  template <typename F>
  void Proteger(const char* rutina, F&& paso);
  void AplicarFuentes();
  QFrame* CrearBadge(const QColor& fondo, const QColor& texto, TSeccionRenglon seccion, QLabel*& etiqueta,
                     QLabel** importe);

  TRengVentas& renglon_;
  bool refrescando_ = false;
  bool eliminado_ = false;
};
