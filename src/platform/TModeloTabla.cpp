/*
 * Shows a data set as a Qt table model, reading cells straight from it and keeping no copy of the
 * values. What the model does keep is the row and column count last announced to Qt; the data
 * set's events reach AlEvento, which compares those counts with the current ones and announces
 * either one precise change or a reset. Titles and footers are held by lower-case field name, so
 * they follow a field to another column when the layout changes.
 */
#include "platform/TModeloTabla.h"

#include "platform/TextoAscii.h"

TModeloTabla::TModeloTabla(TDataSet& ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
  filas_ = ds_.RecordCount();
  columnas_ = ds_.FieldCount();
  // The callback holds this model's address, so the destructor must remove it; the data set has to
  // outlive the model for that call to work.
  observador_ = ds_.AgregarObservador([this](TEventoDataSet e, int fila) { AlEvento(e, fila); });
}

TModeloTabla::~TModeloTabla() { ds_.QuitarObservador(observador_); }

int TModeloTabla::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : filas_; }
int TModeloTabla::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnas_; }

QString TModeloTabla::TextoDeValor(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: return QString();
    case TValor::Tipo::Entero: return QString::number(v.entero());
    // Fifteen significant digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001.
    // Dates are stored as reals, so they come out as plain numbers here.
    case TValor::Tipo::Real: return QString::number(v.real(), 'g', 15);
    case TValor::Tipo::Texto: {
      const std::string_view t = v.texto();
      return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    case TValor::Tipo::Logico: return v.logico() ? QStringLiteral("True") : QStringLiteral("False");
  }
  return QString();
}

QVariant TModeloTabla::data(const QModelIndex& index, int role) const {
  // Checked against the data set's present counts, not filas_ and columnas_: the rows change
  // before the event arrives, and an index made earlier may already point past the end.
  if (!index.isValid() || index.row() >= ds_.RecordCount() || index.column() >= ds_.FieldCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return TextoDeValor(ds_.ValorEn(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) {
    const TFieldType t = ds_.Fields(index.column()).DataType();
    if (EsTipoEntero(t) || EsTipoReal(t)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

std::string TModeloTabla::Clave(int columna) const {
  if (columna < 0 || columna >= ds_.FieldCount()) return {};
  return AMinusculas(ds_.Fields(columna).FieldName());
}

QVariant TModeloTabla::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (section < 0 || section >= ds_.FieldCount()) return {};
  if (role == RolPie) return Pie(section);
  if (role != Qt::DisplayRole) return {};
  auto it = titulos_.find(Clave(section));
  if (it != titulos_.end()) return it->second;
  return QString::fromStdString(ds_.Fields(section).FieldName());
}

void TModeloTabla::SetTitulo(const std::string& campo, const QString& titulo) {
  if (titulo.isEmpty())
    titulos_.erase(AMinusculas(campo));
  else
    titulos_[AMinusculas(campo)] = titulo;
  // Only columns already announced to Qt are signalled; a title for a field not present yet is
  // kept and found by headerData once the field exists.
  if (const int i = ds_.IndiceCampo(campo); i >= 0 && i < columnas_) emit headerDataChanged(Qt::Horizontal, i, i);
}

void TModeloTabla::SetPie(const std::string& campo, const QString& texto) {
  if (texto.isEmpty())
    pies_.erase(AMinusculas(campo));
  else
    pies_[AMinusculas(campo)] = texto;
  if (const int i = ds_.IndiceCampo(campo); i >= 0 && i < columnas_) emit headerDataChanged(Qt::Horizontal, i, i);
}

QString TModeloTabla::Pie(int columna) const {
  auto it = pies_.find(Clave(columna));
  return it == pies_.end() ? QString() : it->second;
}

void TModeloTabla::LimpiarPies() {
  pies_.clear();
  if (columnas_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columnas_ - 1);
}

void TModeloTabla::Reiniciar() {
  beginResetModel();
  // The counts change between the begin and end calls, so rowCount and columnCount answer the new
  // layout as soon as views read the model again.
  filas_ = ds_.RecordCount();
  columnas_ = ds_.FieldCount();
  endResetModel();
}

// The data set tells what happened after the fact; a change that does not
// match the counts the view knows (a new row hidden by the filter, a reload
// of another layout) resets the view instead.
void TModeloTabla::AlEvento(TEventoDataSet e, int fila) {
  const int n = ds_.RecordCount();
  const bool mismasColumnas = ds_.FieldCount() == columnas_;
  switch (e) {
    case TEventoDataSet::Reiniciado: Reiniciar(); break;
    case TEventoDataSet::FilaCambiada:
      if (mismasColumnas && n == filas_ && fila >= 0 && fila < n) {
        if (columnas_ > 0) emit dataChanged(index(fila, 0), index(fila, columnas_ - 1));
      } else {
        Reiniciar();
      }
      break;
    case TEventoDataSet::FilaInsertada:
      // With 5 rows known, a row inserted at 2 must leave n = 6; if n is still 5, announcing an
      // insertion would put the view's count out of step with the data.
      if (mismasColumnas && n == filas_ + 1 && fila >= 0 && fila < n) {
        beginInsertRows(QModelIndex(), fila, fila);
        filas_ = n;
        endInsertRows();
      } else {
        Reiniciar();
      }
      break;
    case TEventoDataSet::FilaBorrada:
      // The removed row's index belongs to the old count, hence the test against filas_: deleting
      // the last of 5 rows gives fila = 4 and n = 4.
      if (mismasColumnas && n == filas_ - 1 && fila >= 0 && fila < filas_) {
        beginRemoveRows(QModelIndex(), fila, fila);
        filas_ = n;
        endRemoveRows();
      } else {
        Reiniciar();
      }
      break;
    case TEventoDataSet::Desplazado: break;
  }
  // Sent after every event, plain moves included, since an insertion, deletion or reset can also
  // change the current row. RecNo is 0 without a row, so listeners then get -1.
  emit filaActualCambiada(ds_.RecNo() - 1);
}
