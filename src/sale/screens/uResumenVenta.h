#pragma once
// The summary under the sale lines and the header row above them.
//
// pnlTotales stacks the net, discounts, taxes and total panels (pnlTotalNeto,
// pnlTotalDescuentos, pnlTotalImpuestos, pnlTotal), each a caption on the
// left and its amount on the right; the line counter lblLineas sits in the
// total's row.
// pnlTituloRenglon names the columns of the line rows; its unit-price title
// sits a fixed distance left of the subtotal title.
//
// The widgets show what they are given: the totals come from TTotalesVenta
// (sale/uTotalesVenta.h), the texts from the sale screen.
#include <QWidget>
#include <string>

class QLabel;
struct TTotalesVenta;

class TResumenVenta : public QWidget {
  Q_OBJECT
 public:
  explicit TResumenVenta(QWidget* parent = nullptr);

  // Net and taxes as amount text, the discounts row only when promotions
  // plus discounts are not zero (with `textoDescuentos`), the total, and
  // the line counter.
  void Mostrar(const TTotalesVenta& totales, const std::string& textoDescuentos, const std::string& textoLineas);
  // Hides the net and taxes panels for good (a Monotributo company).
  void OcultarImpuestos();
  // The height of pnlTotales: pnlTotal's plus each visible one of the net,
  // discounts and taxes panels; set only when it differs.
  void AcomodarAltura();

  QWidget *pnlTotalNeto, *pnlTotalDescuentos, *pnlTotalImpuestos, *pnlTotal;
  QLabel *lblNetoDesc, *lblNeto, *lblDescuentosDesc, *lblDescuentos, *lblImpuestosDesc, *lblImpuestos,
      *lblTotalDesc1, *lblTotal, *lblLineas;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool impuestosOcultos_ = false;
};

class TTituloRenglon : public QWidget {
  Q_OBJECT
 public:
  explicit TTituloRenglon(QWidget* parent = nullptr);
  // lblTitPrecioU's left := lblTitSubTotal's left - 110 pixels at 96 dpi,
  // scaled to the screen's density.
  void UbicarPrecioUnitario();

  QLabel *lblTitProducto, *lblTitCantidad, *lblTitPrecioU, *lblTitDescuento, *lblTitSubTotal;

 protected:
  void resizeEvent(QResizeEvent* evento) override;
};
