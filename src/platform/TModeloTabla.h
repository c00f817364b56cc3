#pragma once
// A table model over any data set, for grids (QTableView): one column per
// field, one row per visible row, in the data set's order. It follows the
// data set's events: a reload or reorder resets it, a posted row changes one
// row, an appended or deleted row inserts or removes one.
//
// Headers show the field name unless a caption was given for that field.
// A grid's footer row (totals under the columns) is kept here too: SetPie
// gives a field's footer text, which the view reads with Pie() or through
// headerData(column, Qt::Horizontal, RolPie). Captions and footers are kept
// by field name, so they survive a reload that rebuilds the columns.
//
// Display texts: null → empty, whole numbers as they are, reals with up to
// 15 significant digits, texts as they are, flags "True"/"False".
//
// The data set must outlive the model.
#include <QAbstractTableModel>
#include <QString>
#include <map>
#include <string>

#include "platform/TDataSet.h"

class TModeloTabla : public QAbstractTableModel {
  Q_OBJECT

 public:
  // headerData(column, Qt::Horizontal, RolPie): the footer text of the column.
  static constexpr int RolPie = Qt::UserRole + 1;

  explicit TModeloTabla(TDataSet& ds, QObject* parent = nullptr);
  ~TModeloTabla() override;

  TDataSet& DataSet() const { return ds_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Caption of a field's column; an empty caption goes back to the name.
  void SetTitulo(const std::string& campo, const QString& titulo);
  // Footer text under a field's column; empty clears it.
  void SetPie(const std::string& campo, const QString& texto);
  QString Pie(int columna) const;
  void LimpiarPies();

  static QString TextoDeValor(const TValor& v);

 signals:
  // The data set's current row moved (0-based visible row; -1 when none).
  void filaActualCambiada(int fila);

 private:
  void AlEvento(TEventoDataSet e, int fila);
  void Reiniciar();
  std::string Clave(int columna) const;

  TDataSet& ds_;
  int observador_ = 0;
  // What the view was last told: kept apart from the data set so the counts
  // stay consistent between a change and its notification.
  int filas_ = 0;
  int columnas_ = 0;
  std::map<std::string, QString> titulos_;  // by lower-cased field name
  std::map<std::string, QString> pies_;
};
