#pragma once
// The VAT books of a date range, "IVA Ventas" (TfrmIVAVentas) and "IVA
// Compras" (TfrmIVACompras): today's vouchers at once, "Mostrar" for
// another range, the footer sums and the export.
#include <QDateEdit>
#include <QDialog>
#include <functional>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"
#include "platform/TkbmMemTable.h"

class TfrmLibroIVA : public QDialog {
  Q_OBJECT
 public:
  // `compras`: the purchases book.
  TfrmLibroIVA(bool compras, QWidget* owner = nullptr);
  ~TfrmLibroIVA() override;
  TkbmMemTable Tabla;
  QDateEdit *deVentasDesde, *deVentasHasta;
  TGrillaOficina* dbgVentas;
  // The file the export writes to ("" cancelled); tests set it.
  std::function<std::string()> ElegirArchivo;
 public slots:
  void btnMostrarVentasClick();
  void bbtnExportarClick();

 private:
  bool compras_;
};

class TfrmIVAVentas : public TfrmLibroIVA {
  Q_OBJECT
 public:
  explicit TfrmIVAVentas(QWidget* owner = nullptr) : TfrmLibroIVA(false, owner) {}
};
class TfrmIVACompras : public TfrmLibroIVA {
  Q_OBJECT
 public:
  explicit TfrmIVACompras(QWidget* owner = nullptr) : TfrmLibroIVA(true, owner) {}
};
