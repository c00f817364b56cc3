#pragma once
// The stock history of one product (TfrmHistorialStock, "Historial de
// Stock"): the list pattern of TfrmListaBase over stock/uHistorialStock.h,
// the switch "Mostrar desde último Inventario" (shown only when the product
// has one), the search, the export and the marking of the current line's
// document for upload. Escape closes with 2, "OK" with 1; F10 does nothing.
#include <string>

#include "catalogue/screens/uFormListaBase.h"
#include "stock/uHistorialStock.h"

class QLineEdit;

extern std::string CampoFiltroHistorialStock;

class TfrmHistorialStock : public TfrmListaBase {
  Q_OBJECT

 public:
  explicit TfrmHistorialStock(QWidget* owner = nullptr);

  std::string idProducto;
  QLabel *lblProducto, *lblDescripcion, *lblStock;
  std::string fUltimoInventario;
  double rCantidadUltimoInventario = -99999999.0;
  TkbmMemTable& sqlqyHistorial = Resultado;
  QCheckBox* chkUltimoInventario;
  TTituloInterruptor* lblUltimoInventario = nullptr;
  QLineEdit* edtBuscar;
  QLabel* lblFiltrar;
  QPushButton* bbtnVerificar;
  // The moment the month's start counts back from; Now() by default.
  std::function<TDateTime()> Ahora;

  void MostrarLista() override { MostrarHistorial(); }
  void MostrarHistorial();
  void FiltrarHistorial();
  std::string PrimerDiaDeStock() const;
  void bbtnVerificarClick();
  void bbtnExportarClick();

 protected:
  void FormShow() override;
  void MostrarFiltro(const QString& texto) override;
};

// The product list's and the closing screen's "Historial": modal over owner.
int AbrirHistorialStock(QWidget* owner, const std::string& codigo, const std::string& nombre, double stock,
                        const std::string& idProducto);
