#include "backoffice/screens/uGrillaOficina.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "core/uFormatosMoneda.h"
#include "dialogs/uRutinasBackup.h"
#include "platform/TextoAscii.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool EsColumnaDinero(const std::string& campo) {
  return !campo.empty() && campo[0] == 'r' && campo.size() > 1 && std::isupper(static_cast<unsigned char>(campo[1]));
}

bool EsColumnaImporte(const std::string& campo) {
  return EsColumnaDinero(campo) || campo == "Neto" || campo == "Total" || campo.rfind("IVA", 0) == 0;
}

// The amount of a cell: a number, or a text that reads as one (a column a
// query returns as text); none for anything else.
std::optional<Currency> ImporteDeValor(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Real: return Currency::FromDouble(v.real());
    case TValor::Tipo::Entero: return Currency::FromInt(v.entero());
    case TValor::Tipo::Texto: return LeerImporte(std::string(v.texto()));
    default: return std::nullopt;
  }
}

class TDelegadoOficina : public QStyledItemDelegate {
 public:
  TDelegadoOficina(TGrillaOficina& g) : QStyledItemDelegate(&g), g_(g) {}
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const bool seleccionada = (o->state & QStyle::State_Selected) != 0;
    if (seleccionada)
      o->palette.setColor(QPalette::HighlightedText, ColorTextoContraste(TKestrovaTheme::Instancia().ColorSeleccion));
    if (g_.PrepararCanvas) g_.PrepararCanvas(i.row(), seleccionada, *o);
  }

 private:
  TGrillaOficina& g_;
};

// The grid's model: read-only but for the columns the grid lets be typed
// (the cash tab's bill quantities): a whole number, or empty for 0.
class TModeloOficina : public TModeloTabla {
 public:
  using TModeloTabla::TModeloTabla;
  std::set<std::string> Editables;  // lower-case field names
  // The editable cells take decimal numbers ('.' or ',') instead of whole
  // ones; AlEditar is told the row of every accepted change.
  bool Decimales = false;
  std::function<void(int fila)> AlEditar;
  // 1 when the grid leads with the marker column (no field), else 0.
  int Desplazamiento = 0;
  // The money columns (lower-case field names), as the grid's columns spell
  // them: a table made from the cloud's structure has lower-case names.
  std::set<std::string> Importes;

  void PonerMarcador() {
    beginResetModel();
    Desplazamiento = 1;
    endResetModel();
  }
  int columnCount(const QModelIndex& padre = QModelIndex()) const override {
    return TModeloTabla::columnCount(padre) + (TModeloTabla::columnCount(padre) > 0 ? Desplazamiento : 0);
  }
  // The money columns show money in the locale with the mask "#,##0.00"
  // (the edit text stays the plain value).
  QVariant data(const QModelIndex& i, int rol) const override {
    if (!i.isValid() || i.column() < Desplazamiento) return {};
    const int c = i.column() - Desplazamiento;
    const TDataSet& d = DataSet();
    if (rol == Qt::DisplayRole && i.row() < d.RecordCount() && c < d.FieldCount() &&
        Importes.count(AMinusculas(d.Fields(c).FieldName())))
      if (const auto importe = ImporteDeValor(d.ValorEn(i.row(), c))) return Q(FormatearMonedaConMiles(*importe, 2));
    // A decimal cell edits its number in the locale's decimal mark, no
    // grouping, so the text read back unchanged is the same number ("2,125"
    // under es_AR; "2.125" there would read as 2125).
    if (rol == Qt::EditRole && Decimales && i.row() < d.RecordCount() && c < d.FieldCount() &&
        Editables.count(Campo(i.column())))
      if (const TValor& v = d.ValorEn(i.row(), c); v.tipo() == TValor::Tipo::Real || v.tipo() == TValor::Tipo::Entero)
        if (const auto numero = ImporteDeValor(v)) return Q(FormatearMonedaParaEditar(*numero));
    return TModeloTabla::data(createIndex(i.row(), c), rol);
  }
  QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override {
    if (orientacion != Qt::Horizontal) return TModeloTabla::headerData(seccion, orientacion, rol);
    if (seccion < Desplazamiento) return rol == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return TModeloTabla::headerData(seccion - Desplazamiento, orientacion, rol);
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = TModeloTabla::flags(i);
    if (i.isValid() && Editables.count(Campo(i.column()))) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
    if (rol != Qt::EditRole || !i.isValid() || !Editables.count(Campo(i.column()))) return false;
    const QString texto = valor.toString().trimmed();
    bool ok = texto.isEmpty();
    TDataSet& d = DataSet();
    if (Decimales) {
      // The amount a person typed or pasted, grouped or not, in either
      // locale ("1.234,56", "1,234.56"); text that is no amount is refused.
      const std::optional<Currency> leido = ok ? std::optional<Currency>(Currency()) : LeerImporte(texto.toStdString());
      if (!leido) return false;
      const double n = leido->ToDouble();
      d.SetRecNo(i.row() + 1);
      d.Edit();
      d.Fields(i.column() - Desplazamiento).SetAsFloat(n);
    } else {
      const qlonglong n = ok ? 0 : texto.toLongLong(&ok);
      if (!ok) return false;
      d.SetRecNo(i.row() + 1);
      d.Edit();
      d.Fields(i.column() - Desplazamiento).SetAsInteger(n);
    }
    d.Post();
    if (AlEditar) AlEditar(i.row());
    return true;
  }
  // The field of a model column ("" for the marker or none).
  std::string Campo(int c) const {
    const TDataSet& d = DataSet();
    c -= Desplazamiento;
    return d.Active() && c >= 0 && c < d.FieldCount() ? AMinusculas(d.Fields(c).FieldName()) : std::string();
  }
};

}  // namespace

std::string CarpetaInicialExportar() {
  const std::string carpeta = PrimeraUnidadUSB();
  return !carpeta.empty() && QDir(Q(carpeta)).exists() ? carpeta : std::string();
}

// --- Grid ------------------------------------------------------------------------

TGrillaOficina::TGrillaOficina(TDataSet& tabla, std::vector<Columna> columnas, const QString& nombre, QWidget* parent)
    : QWidget(parent), tabla_(tabla), columnas_(std::move(columnas)) {
  setObjectName(nombre + "Panel");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  Vista = new QTableView(this);
  Vista->setObjectName(nombre);
  auto* modelo = new TModeloOficina(tabla, this);
  for (const Columna& c : columnas_)
    if (EsColumnaImporte(c.Campo)) modelo->Importes.insert(AMinusculas(c.Campo));
  Modelo = modelo;
  Vista->setModel(Modelo);
  Vista->setItemDelegate(new TDelegadoOficina(*this));
  Vista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Vista->setSelectionMode(QAbstractItemView::SingleSelection);
  Vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Vista->setAlternatingRowColors(true);
  Vista->verticalHeader()->setDefaultSectionSize(32);
  Vista->verticalHeader()->setVisible(false);
  Vista->horizontalHeader()->setSectionsMovable(true);
  Vista->setStyleSheet("QTableView { alternate-background-color: rgb(216, 210, 207); }");
  l->addWidget(Vista, 1);
  Pie = new QLabel(this);
  Pie->setObjectName(nombre + "Pie");
  Pie->setStyleSheet("QLabel { background: rgb(135, 206, 235); color: black; padding: 2px; }");
  l->addWidget(Pie);
  connect(Vista->horizontalHeader(), &QHeaderView::sectionClicked, this, &TGrillaOficina::tituloPulsado);
  connect(Vista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { SeguirSeleccion(); });
}

std::string TGrillaOficina::CampoDeColumna(int c) const {
  c -= static_cast<const TModeloOficina*>(Modelo)->Desplazamiento;
  if (!tabla_.Active() || c < 0 || c >= tabla_.FieldCount()) return {};
  return tabla_.Fields(c).FieldName();
}

void TGrillaOficina::AgregarMarcador() { static_cast<TModeloOficina*>(Modelo)->PonerMarcador(); }

int TGrillaOficina::AnchoMarcador() const { return static_cast<int>(10 * Vista->logicalDpiX() / 96.0); }

void TGrillaOficina::PermitirEdicion(const std::vector<std::string>& campos, bool decimales) {
  auto* m = static_cast<TModeloOficina*>(Modelo);
  m->Decimales = decimales;
  m->AlEditar = [this](int fila) { emit celdaEditada(fila); };
  for (const std::string& c : campos) m->Editables.insert(AMinusculas(c));
  Vista->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
}

QString TGrillaOficina::TituloDeColumna(int c) const { return Modelo->headerData(c, Qt::Horizontal).toString(); }

void TGrillaOficina::Refrescar() {
  QHeaderView* h = Vista->horizontalHeader();
  const int marcador = static_cast<TModeloOficina*>(Modelo)->Desplazamiento;
  std::map<std::string, Currency> sumas;
  for (int c = marcador; c < Modelo->columnCount(); ++c) {
    const std::string campo = CampoDeColumna(c);
    const auto it = std::find_if(columnas_.begin(), columnas_.end(), [&](const Columna& x) {
      return AMinusculas(x.Campo) == AMinusculas(campo);
    });
    Vista->setColumnHidden(c, it == columnas_.end());
    if (it == columnas_.end()) continue;
    Modelo->SetTitulo(campo, Q(it->Titulo));
    const int visual = static_cast<int>(it - columnas_.begin()) + marcador;
    if (h->visualIndex(c) != visual) h->moveSection(h->visualIndex(c), visual);
    if (it->Suma) {
      Currency s;
      for (int f = 0; f < tabla_.RecordCount(); ++f) {
        if (const auto importe = ImporteDeValor(tabla_.ValorEn(f, c - marcador))) s += *importe;
      }
      sumas[it->Titulo] = s;
    }
  }
  QString pie = QString::number(tabla_.Active() ? tabla_.RecordCount() : 0);
  for (const Columna& c : columnas_)
    if (c.Suma && sumas.count(c.Titulo)) pie += "    " + Q(c.Titulo) + ": " + Q(FormatearMonedaConMiles(sumas[c.Titulo], 2));
  Pie->setText(pie);
  if (tabla_.Active() && !tabla_.IsEmpty()) {
    Vista->resizeColumnsToContents();
    Vista->selectRow(std::max(0, tabla_.RecNo() - 1));
  }
  // Fitting the widths widens the marker: it goes back to 10 pixels (at
  // 96 dots per inch), first and fixed.
  if (marcador > 0 && Modelo->columnCount() > 0) {
    if (h->visualIndex(0) != 0) h->moveSection(h->visualIndex(0), 0);
    h->setSectionResizeMode(0, QHeaderView::Fixed);
    if (h->minimumSectionSize() > AnchoMarcador()) h->setMinimumSectionSize(AnchoMarcador());
    Vista->setColumnWidth(0, AnchoMarcador());
  }
}

void TGrillaOficina::SeguirSeleccion() {
  const QModelIndex i = Vista->currentIndex();
  if (i.isValid() && tabla_.Active() && i.row() + 1 != tabla_.RecNo()) tabla_.SetRecNo(i.row() + 1);
  emit filaCambiada();
}


void TGrillaOficina::QuitarEdicion() {
  static_cast<TModeloOficina*>(Modelo)->Editables.clear();
  Vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
