#pragma once
// The back-office grid over one in-memory table (row height 32, row
// selection, title click, row colours through PrepararCanvas, money columns
// with the mask "#,##0.00", a footer with the count and the sums), and the
// message box signature the back-office screens share (tests answer it).
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/TModeloTabla.h"

using TMensajeOficina = std::function<int(const std::string& caption, const std::string& texto, uint8_t tipo,
                                          uint8_t botones)>;

// The folder the save dialog of an export starts in: the first connected
// removable drive when its folder exists, else "".
std::string CarpetaInicialExportar();

// A back-office grid over one in-memory table: the listed columns in order
// with their titles (the others hidden), money columns with the mask
// "#,##0.00", a footer line with the count under the first column and the
// sums of the summed columns.
class TGrillaOficina : public QWidget {
  Q_OBJECT
 public:
  struct Columna {
    std::string Campo, Titulo;
    bool Suma = false;
  };
  TGrillaOficina(TDataSet& tabla, std::vector<Columna> columnas, const QString& nombre, QWidget* parent);
  QTableView* Vista;
  QLabel* Pie;
  TModeloTabla* Modelo;
  // The style of a row's cells (selected or not); empty: the grid's own.
  std::function<void(int fila, bool seleccionada, QStyleOptionViewItem& opcion)> PrepararCanvas;
  // Columns, titles, widths and footer after a reload.
  void Refrescar();
  // The field of a visible column ("" for a hidden or missing one).
  std::string CampoDeColumna(int columna) const;
  QString TituloDeColumna(int columna) const;
  // Leads the grid with the 10-pixel marker column, which has no field
  // (the sales grid's voucher colour): model column 0, visual column 0.
  void AgregarMarcador();
  int AnchoMarcador() const;
  // Lets the cells of these fields be typed (whole numbers, or decimal ones
  // with '.' or ','; empty is 0), each change posted to the in-memory table
  // only and told by celdaEditada.
  void PermitirEdicion(const std::vector<std::string>& campos, bool decimales = false);
  // Takes the editing back: every cell read-only again.
  void QuitarEdicion();
  // The data set's row of the current grid row (moves the data set).
  void SeguirSeleccion();
 signals:
  void tituloPulsado(int columna);
  void filaCambiada();
  void celdaEditada(int fila);

 private:
  TDataSet& tabla_;
  std::vector<Columna> columnas_;
};

