#include "backoffice/screens/uGrillaOficina.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <map>

#include "core/uFormatosMoneda.h"
#include "platform/TextoAscii.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool EsColumnaDinero(const std::string& campo) {
  return !campo.empty() && campo[0] == 'r' && campo.size() > 1 && std::isupper(static_cast<unsigned char>(campo[1]));
}

class TDelegadoOficina : public QStyledItemDelegate {
 public:
  TDelegadoOficina(TGrillaOficina& g) : QStyledItemDelegate(&g), g_(g) {}
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    const std::string campo = g_.CampoDeColumna(i.column());
    const TDataSet& d = g_.Modelo->DataSet();
    const int indice = d.IndiceCampo(campo);
    if (indice >= 0 && (EsColumnaDinero(campo) || campo == "Neto" || campo == "Total" || campo.rfind("IVA", 0) == 0)) {
      const TValor& v = d.ValorEn(i.row(), indice);
      if (v.tipo() == TValor::Tipo::Real || v.tipo() == TValor::Tipo::Entero)
        o->text = Q(FormatearMonedaConMiles(
            Currency::FromDouble(v.tipo() == TValor::Tipo::Real ? v.real() : static_cast<double>(v.entero())), 2));
    }
    const bool seleccionada = (o->state & QStyle::State_Selected) != 0;
    if (seleccionada)
      o->palette.setColor(QPalette::HighlightedText, ColorTextoContraste(TKestrovaTheme::Instancia().ColorSeleccion));
    if (g_.PrepararCanvas) g_.PrepararCanvas(i.row(), seleccionada, *o);
  }

 private:
  TGrillaOficina& g_;
};

}  // namespace

// --- Grid ------------------------------------------------------------------------

TGrillaOficina::TGrillaOficina(TDataSet& tabla, std::vector<Columna> columnas, const QString& nombre, QWidget* parent)
    : QWidget(parent), tabla_(tabla), columnas_(std::move(columnas)) {
  setObjectName(nombre + "Panel");
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  Vista = new QTableView(this);
  Vista->setObjectName(nombre);
  Modelo = new TModeloTabla(tabla, this);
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
  if (!tabla_.Active() || c < 0 || c >= tabla_.FieldCount()) return {};
  return tabla_.Fields(c).FieldName();
}

QString TGrillaOficina::TituloDeColumna(int c) const { return Modelo->headerData(c, Qt::Horizontal).toString(); }

void TGrillaOficina::Refrescar() {
  QHeaderView* h = Vista->horizontalHeader();
  std::map<std::string, Currency> sumas;
  for (int c = 0; c < Modelo->columnCount(); ++c) {
    const std::string campo = CampoDeColumna(c);
    const auto it = std::find_if(columnas_.begin(), columnas_.end(), [&](const Columna& x) {
      return AMinusculas(x.Campo) == AMinusculas(campo);
    });
    Vista->setColumnHidden(c, it == columnas_.end());
    if (it == columnas_.end()) continue;
    Modelo->SetTitulo(campo, Q(it->Titulo));
    const int visual = static_cast<int>(it - columnas_.begin());
    if (h->visualIndex(c) != visual) h->moveSection(h->visualIndex(c), visual);
    if (it->Suma) {
      Currency s;
      for (int f = 0; f < tabla_.RecordCount(); ++f) {
        const TValor& v = tabla_.ValorEn(f, c);
        if (v.tipo() == TValor::Tipo::Real) s += Currency::FromDouble(v.real());
        if (v.tipo() == TValor::Tipo::Entero) s += Currency::FromInt(v.entero());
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
}

void TGrillaOficina::SeguirSeleccion() {
  const QModelIndex i = Vista->currentIndex();
  if (i.isValid() && tabla_.Active() && i.row() + 1 != tabla_.RecNo()) tabla_.SetRecNo(i.row() + 1);
  emit filaCambiada();
}

