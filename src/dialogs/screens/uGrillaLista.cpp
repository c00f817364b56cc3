#include "dialogs/screens/uGrillaLista.h"

#include <QAction>
#include <QHeaderView>
#include <QDialog>
#include <QKeyEvent>
#include <QVBoxLayout>

TGrillaLista::TGrillaLista(const char* nombre, TkbmMemTable& tabla,
                           std::vector<std::pair<std::string, QString>> columnas, QWidget* parent)
    : QTableView(parent), tabla_(tabla), columnas_(std::move(columnas)) {
  setObjectName(nombre);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setFrameShape(QFrame::NoFrame);
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  modelo_ = std::make_unique<TModeloTabla>(tabla_);
  for (const auto& [campo, titulo] : columnas_) modelo_->SetTitulo(campo, titulo);
  setModel(modelo_.get());
  connect(modelo_.get(), &QAbstractItemModel::modelReset, this, &TGrillaLista::SoloColumnas);
  connect(modelo_.get(), &QAbstractItemModel::layoutChanged, this, &TGrillaLista::SoloColumnas);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& actual) {
    if (!actual.isValid() || !tabla_.Active() || tabla_.RecNo() == actual.row() + 1) return;
    tabla_.SetRecNo(actual.row() + 1);
  });
  connect(modelo_.get(), &TModeloTabla::filaActualCambiada, this, [this](int fila) {
    if (fila >= 0 && currentIndex().row() != fila) selectRow(fila);
  });
  SoloColumnas();
}

TGrillaLista::~TGrillaLista() { setModel(nullptr); }

void TGrillaLista::SoloColumnas() {
  for (int i = 0; i < tabla_.FieldCount(); ++i) setColumnHidden(i, true);
  int visual = 0;
  for (const auto& c : columnas_) {
    const int i = tabla_.IndiceCampo(c.first);
    if (i < 0) continue;
    setColumnHidden(i, false);
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(i), visual++);
  }
}

void TGrillaLista::Recargar() {
  SoloColumnas();
  if (tabla_.Active() && !tabla_.IsEmpty()) {
    tabla_.First();
    selectRow(0);
  }
}

void TGrillaLista::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && enter_ != nullptr) {
    enter_->trigger();
    return;
  }
  QTableView::keyPressEvent(e);
}

QVBoxLayout* PrepararDialogoLista(QDialog& f, const char* nombre, const char* caption) {
  f.setObjectName(nombre);
  f.setWindowTitle(QString::fromUtf8(caption));
  f.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  f.resize(679, 328);
  auto* capas = new QVBoxLayout(&f);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  return capas;
}

TGrillaLista* GrillaDeUnaColumna(TkbmMemTable& tabla, const char* campo, const char* titulo, QWidget* padre) {
  auto* g = new TGrillaLista("ProductosGrid", tabla, {{campo, QString::fromUtf8(titulo)}}, padre);
  QFont letra = g->font();
  letra.setPixelSize(16);
  g->setFont(letra);
  return g;
}
