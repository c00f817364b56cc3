/*
 * Turns the sums of a promotions pass into notices stacked in a scroll box, and tracks the colour
 * of the button that opens it. Each MostrarPanelPromocion starts from LimpiarPanelPromocion, then
 * adds or updates notices found by an object name built from the promotion id. Colour changes go
 * through SetColorBoton, which signals listeners. Errors while rebuilding are logged and do not
 * reach the caller.
 */
#include "promotions/screens/uPanelPromociones.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "ui/uTema.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The dashes are dropped, so "12-ab" gives "pnlPromo12ab"; ids that differ only in dashes share
// one notice.
QString NombreAviso(const std::string& id) {
  std::string n = "pnlPromo";
  for (char c : id)
    if (c != '-') n += c;
  return Q(n);
}

// Qt matches the first selector against the meta-object class name, so it must follow a rename of
// the class. The QLabel rule keeps the frame's border off the two texts.
const char* kEstiloAviso =
    "TPanelPromocion { border-radius: 8px; border: 1px solid %1; background: %2; }"
    "QLabel { border: none; background: transparent; color: %3; }";
}  // namespace

std::string TextoImportePromocion(Currency importe) { return AgregarSimboloMoneda(FormatearMoneda(importe)); }

TPanelPromocion::TPanelPromocion(QWidget* parent, const std::string& titulo, const std::string& cuerpo)
    : QFrame(parent) {
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(10, 6, 10, 6);
  capas->setSpacing(2);
  titulo_ = new QLabel(Q(titulo), this);
  titulo_->setObjectName("Titulo");
  titulo_->setWordWrap(true);
  QFont f = titulo_->font();
  f.setBold(true);
  titulo_->setFont(f);
  cuerpo_ = new QLabel(Q(cuerpo), this);
  cuerpo_->setObjectName("Cuerpo");
  cuerpo_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont g = cuerpo_->font();
  g.setPointSizeF(g.pointSizeF() * 1.2);
  g.setBold(true);
  cuerpo_->setFont(g);
  capas->addWidget(titulo_);
  capas->addWidget(cuerpo_);
  // The theme is read once, here: a notice already on screen keeps its colours until the panel is
  // rebuilt.
  const QString borde = TemaOscuro ? "#7a2e2e" : "#e5a3a3";
  const QString fondo = TemaOscuro ? "#3a1f1f" : "#fdecec";
  const QString texto = TemaOscuro ? "#f3e6e6" : "#3a1414";
  setStyleSheet(QString(kEstiloAviso).arg(borde, fondo, texto));
}

std::string TPanelPromocion::Titulo() const { return titulo_->text().toStdString(); }
void TPanelPromocion::SetTitulo(const std::string& v) { titulo_->setText(Q(v)); }
std::string TPanelPromocion::Cuerpo() const { return cuerpo_->text().toStdString(); }
void TPanelPromocion::SetCuerpo(const std::string& v) { cuerpo_->setText(Q(v)); }

TPanelPromociones::TPanelPromociones(QWidget* parent) : QFrame(parent) {
  setObjectName("pnlPromociones");
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(8, 8, 8, 8);
  capas->setSpacing(6);
  lblTitPromociones = new QLabel("Se están aplicando estas promociones:", this);
  lblTitPromociones->setObjectName("lblTitPromociones");
  lblTitPromociones->setWordWrap(true);
  QFont f = lblTitPromociones->font();
  f.setBold(true);
  lblTitPromociones->setFont(f);
  capas->addWidget(lblTitPromociones);
  sbPromociones = new QScrollArea(this);
  sbPromociones->setObjectName("sbPromociones");
  sbPromociones->setWidgetResizable(true);
  sbPromociones->setFrameShape(QFrame::NoFrame);
  contenido_ = new QWidget(sbPromociones);
  lista_ = new QVBoxLayout(contenido_);
  lista_->setContentsMargins(0, 0, 0, 0);
  lista_->setSpacing(6);
  lblSinPromociones = new QLabel("No se aplicaron promociones", contenido_);
  lblSinPromociones->setObjectName("lblSinPromociones");
  lblSinPromociones->setAlignment(Qt::AlignCenter);
  lista_->addWidget(lblSinPromociones);
  // The stretch stays the last item, which keeps the notices packed at the top.
  lista_->addStretch(1);
  sbPromociones->setWidget(contenido_);
  capas->addWidget(sbPromociones, 1);
  LimpiarPanelPromocion();
}

std::vector<TPanelPromocion*> TPanelPromociones::Avisos() const {
  std::vector<TPanelPromocion*> r;
  // The layout also holds the "none" label and the stretch; the cast gives null for both, so only
  // notices are returned.
  for (int i = 0; i < lista_->count(); ++i)
    if (auto* a = qobject_cast<TPanelPromocion*>(lista_->itemAt(i)->widget())) r.push_back(a);
  return r;
}

void TPanelPromociones::SetColorBoton(const QColor& c) {
  // Listeners hear real changes only; setting the same colour again is silent.
  if (c == colorBoton_) return;
  colorBoton_ = c;
  emit colorBotonCambiado(c);
}

void TPanelPromociones::LimpiarPanelPromocion() {
  sbPromociones->hide();
  try {
    // Avisos returns its own vector, so removing items from the layout does not disturb this loop.
    auto avisos = Avisos();
    for (auto it = avisos.rbegin(); it != avisos.rend(); ++it) {
      lista_->removeWidget(*it);
      // Deleted at once, not later: MostrarPanelPromocion searches the children by name right
      // after, and must not find an old notice.
      delete *it;
    }
    SetColorBoton(QColor(0xE1E1E1));
    lblTitPromociones->hide();
    lblSinPromociones->show();
  } catch (const std::exception& e) {
    LogErrorRutina("LimpiarPanelPromocion", e.what());
  }
  // Outside the try, so the box comes back even after an error.
  sbPromociones->show();
}

void TPanelPromociones::MostrarPanelPromocion(const PromocionesArray& sumas) {
  LimpiarPanelPromocion();
  if (sumas.empty()) return;
  sbPromociones->hide();
  try {
    for (const auto& e : sumas) {
      const QString nombre = NombreAviso(e.Id);
      const std::string cuerpo = TextoImportePromocion(e.Monto);
      // A repeated id replaces the earlier legend and amount; the amounts are not added.
      if (auto* existente = contenido_->findChild<TPanelPromocion*>(nombre, Qt::FindDirectChildrenOnly)) {
        existente->SetTitulo(e.Leyenda);
        existente->SetCuerpo(cuerpo);
        continue;
      }
      lblSinPromociones->hide();
      lblTitPromociones->show();
      SetColorBoton(QColor(255, 0, 0));
      if (e.Leyenda.empty() || e.Monto == Currency()) continue;
      auto* aviso = new TPanelPromocion(contenido_, e.Leyenda, cuerpo);
      aviso->setObjectName(nombre);
      // Inserted just before the stretch: with the label and the stretch alone the count is 2, so
      // the first notice goes to index 1 and the next to 2.
      lista_->insertWidget(lista_->count() - 1, aviso);
    }
  } catch (const std::exception& e) {
    LogErrorRutina("MostrarPanelPromocion", e.what());
  }
  sbPromociones->show();
}

// Lasts until the next rebuild, which sets grey or red again.
void TPanelPromociones::MarcarVisto() { SetColorBoton(QColor(0x666666)); }
