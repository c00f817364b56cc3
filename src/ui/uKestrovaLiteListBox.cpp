/*
 * Shows a list whose rows are drawn from records held beside the QListWidget, matched by row
 * number alone. AddItem appends to both sides, the delegate reads the record for the row it
 * paints, and Elegir turns the current row into ID, Text and a callback. Any insertion, removal or
 * sorting done on Items alone would break that match.
 */
#include "ui/uKestrovaLiteListBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "ui/uKestrovaTheme.h"

namespace {

// Rows: the selected one framed in ColorFoco and filled with ColorSeleccion,
// the others alternating ColorFondoGrilla (even) and ColorFilaAlterna (odd);
// the text 10 pixels (at 96 dots per inch) from the left, centred, clipped.
class TDelegadoListBox : public QStyledItemDelegate {
 public:
  explicit TDelegadoListBox(TKestrovaLiteListBox* lista) : QStyledItemDelegate(lista), lista_(lista) {}

  void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& indice) const override {
    const TKestrovaTheme& t = TKestrovaTheme::Instancia();
    const bool seleccionada = opt.state & QStyle::State_Selected;
    const QColor fondo =
        seleccionada ? t.ColorSeleccion : (indice.row() % 2 == 0 ? t.ColorFondoGrilla : t.ColorFilaAlterna);
    const QColor marco = seleccionada ? t.ColorFoco : fondo;
    p->save();
    p->fillRect(opt.rect, fondo);
    p->setPen(marco);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, so
    // the size is cut by one to keep the frame inside the row.
    p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
    // The font of the panel's parent, as the panel takes its parent's font.
    QWidget* padre = lista_->parentWidget();
    p->setFont(padre ? padre->font() : lista_->font());
    p->setPen(t.ColorTexto);
    // Adding 0.5 before the cast rounds to the nearest pixel: at 96 dpi the margin is 10, at 120
    // dpi 12.5 becomes 13.
    const int margen = int(10 * lista_->logicalDpiX() / 96.0 + 0.5);
    const QRect texto = opt.rect.adjusted(margen, 0, 0, 0);
    const TKestrovaLiteListBoxData* d = lista_->Data(indice.row());
    p->setClipRect(opt.rect);
    p->drawText(texto, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                d ? QString::fromStdString(d->Text) : indice.data().toString());
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(100, 2 * QFontMetrics(lista_->font()).height());
  }

 private:
  TKestrovaLiteListBox* lista_;
};

}  // namespace

TKestrovaLiteListBox::TKestrovaLiteListBox(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  Items = new QListWidget(this);
  Items->setObjectName("Items");
  Items->setFrameShape(QFrame::NoFrame);
  Items->setFocusPolicy(Qt::NoFocus);
  Items->setUniformItemSizes(true);
  Items->setItemDelegate(new TDelegadoListBox(this));
  capas->addWidget(Items);
  // A click on a new row raises both currentRowChanged and itemClicked, so OnSelectItem runs more
  // than once and its handler must bear repeats. itemClicked is still needed, since clicking the
  // row already current changes no row.
  connect(Items, &QListWidget::currentRowChanged, this, [this] { Elegir(); });
  connect(Items, &QListWidget::itemClicked, this, [this] { Elegir(); });
  connect(Items, &QListWidget::itemDoubleClicked, this, [this] { Elegir(); });
  AplicarColores();
}

TKestrovaLiteListBox::~TKestrovaLiteListBox() {
  // The list widget is a child that Qt deletes only after this object's members are gone, so it is
  // emptied here while the records still exist.
  Items->clear();
  datos_.clear();
}

void TKestrovaLiteListBox::AplicarColores() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QPalette p = palette();
  p.setColor(QPalette::Window, t.ColorPanel);
  setPalette(p);
  QPalette pl = Items->palette();
  pl.setColor(QPalette::Base, t.ColorFondo);
  pl.setColor(QPalette::Window, t.ColorFondo);
  Items->setPalette(pl);
}

void TKestrovaLiteListBox::changeEvent(QEvent* e) {
  QFrame::changeEvent(e);
  // Rows are twice the font height of the panel.
  if (e->type() == QEvent::FontChange) Items->doItemsLayout();
}

void TKestrovaLiteListBox::AddItem(const std::string& id, const std::string& text) {
  // The record goes in before its row, so Data already finds it when the row appears. Holding
  // records by pointer keeps their addresses stable when the vector grows.
  datos_.push_back(std::make_unique<TKestrovaLiteListBoxData>(TKestrovaLiteListBoxData{id, text}));
  Items->addItem(QString::fromStdString(text));
}

const TKestrovaLiteListBoxData* TKestrovaLiteListBox::Data(int fila) const {
  if (fila < 0 || size_t(fila) >= datos_.size()) return nullptr;
  return datos_[size_t(fila)].get();
}

void TKestrovaLiteListBox::Elegir() {
  // With no current row currentRow is -1, Data gives null and the last choice stays. ID and Text
  // are set before the callback, so a handler can read them from the sender.
  const TKestrovaLiteListBoxData* d = Data(Items->currentRow());
  if (!d) return;
  ID = d->ID;
  Text = d->Text;
  if (OnSelectItem) OnSelectItem(this, *d);
}
