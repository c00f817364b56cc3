#pragma once
// The table QR code dialog "Impresion de QR de mesas": the ordering address
// of the table in seMesa (orders/uQRMesas.h) shown as a QR code and as a
// link, printed on an A4 page ("Imp. A4": the page in the print preview,
// printer "/Impresora") or as a receipt ticket on "/Impresora" ("Imp. POS").
#include <QDialog>
#include <QImage>
#include <string>

class QLabel;
class QPainter;
class QPushButton;
class QSpinBox;

class TfrmQRMesas : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmQRMesas(QWidget* owner = nullptr);

  QLabel* BarcodeQR;
  QLabel* Label1;
  QSpinBox* seMesa;
  QPushButton* btnImprimir;
  QPushButton* bttnImprimirComandera;
  QPushButton* btnAceptar;
  // The local IPv4 address (ObtenerIPLocal unless a test sets it).
  std::string IPLocal;
  // The address of the table shown.
  std::string Direccion() const { return direccion_; }

  void seMesaChange();
  void btnImprimirClick();
  void bttnImprimirComanderaClick();
  void Label1Click();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  std::string direccion_;
};

// The A4 page of table `mesa`'s code: the heading "Para hacer su pedido
// escanee el siguiente código", the code of `direccion` and "Mesa N",
// painted on `p` over a page of `ancho` x `alto` pixels.
void PintarPaginaQRMesa(QPainter& p, int ancho, int alto, const std::string& direccion, int mesa);
