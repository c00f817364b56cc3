#include "sale/screens/uRengVentasPanel.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

const char* kPropSeccion = "seccion";

Currency DeSpin(const QDoubleSpinBox* e) { return Currency::FromDouble(e->value()); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString ColorCss(const QColor& c) { return c.name(QColor::HexRgb); }

// The line colour of the row; the stock and return marks are set below.
QColor ColorLineaFila() { return TemaOscuro ? QColor("#1f1f1f") : QColor("#d8d2cf"); }

}  // namespace

TRengVentasPanel::TRengVentasPanel(TRengVentas& renglon, QWidget* parent) : QFrame(parent), renglon_(renglon) {
  setObjectName("BasePanel");
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(10, 6, 10, 6);
  raiz->setSpacing(4);
  auto* fila = new QHBoxLayout();
  fila->setSpacing(8);
  raiz->addLayout(fila);

  // Name column.
  auto* nombre = new QVBoxLayout();
  nombre->setSpacing(0);
  LabelCodigo = new QLabel(this);
  LabelProducto = new QLabel(this);
  LabelProducto->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srCantidad));
  LabelProducto->setCursor(Qt::PointingHandCursor);
  LabelProducto->setWordWrap(true);
  EdtNombre = new QLineEdit(this);
  nombre->addWidget(LabelProducto);
  nombre->addWidget(EdtNombre);
  nombre->addWidget(LabelCodigo);
  fila->addLayout(nombre, 1);

  // Quantity column.
  BtnMenos = new QToolButton(this);
  BtnMenos->setText("−");
  BtnMas = new QToolButton(this);
  BtnMas->setText("+");
  BtnOpciones = new QToolButton(this);
  BtnOpciones->setText("…");
  BtnOpciones->setToolTip("Opciones");
  EdtCantidad = new QDoubleSpinBox(this);
  EdtCantidad->setObjectName("EdtCantidad");
  EdtCantidad->setRange(-1e12, 1e12);
  EdtCantidad->setButtonSymbols(QAbstractSpinBox::NoButtons);
  EdtCantidad->setMaximumWidth(75);
  EdtCantidad->setAlignment(Qt::AlignCenter);
  for (QToolButton* b : {BtnMenos, BtnMas, BtnOpciones}) {
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
  }
  fila->addWidget(BtnOpciones);
  fila->addWidget(BtnMenos);
  fila->addWidget(EdtCantidad);
  fila->addWidget(BtnMas);

  // Price column.
  EdtPrecio = new QDoubleSpinBox(this);
  EdtPrecio->setObjectName("EdtPrecio");
  EdtPrecio->setRange(-1e12, 1e12);
  EdtPrecio->setButtonSymbols(QAbstractSpinBox::NoButtons);
  EdtPrecio->setMaximumWidth(100);
  EdtPrecio->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LblSubtotal = new QLabel(this);
  LblSubtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LblSubtotal->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srPrecio));
  LblSubtotal->setCursor(Qt::PointingHandCursor);
  BtnEliminar = new QToolButton(this);
  BtnEliminar->setText("✕");
  BtnEliminar->setToolTip("Eliminar renglón");
  BtnEliminar->setCursor(Qt::PointingHandCursor);
  BtnEliminar->setAutoRaise(true);
  LblPromocion = new QLabel("P", this);
  LblPromocion->setAlignment(Qt::AlignCenter);
  fila->addWidget(EdtPrecio);
  fila->addWidget(LblSubtotal);
  fila->addWidget(LblPromocion);
  fila->addWidget(BtnEliminar);

  // Detail strip: promotion and discount badges side by side, options under
  // them.
  Detalle = new QWidget(this);
  auto* detalle = new QVBoxLayout(Detalle);
  detalle->setContentsMargins(0, 0, 0, 0);
  detalle->setSpacing(4);
  auto* badges = new QHBoxLayout();
  badges->setSpacing(6);
  BadgePromocion = new QLabel(Detalle);
  BadgeDescuento = new QLabel(Detalle);
  BadgeDescuento->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srDescuento));
  BadgeOpciones = new QLabel(Detalle);
  BadgeOpciones->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srOpcionales));
  BadgeOpciones->setWordWrap(true);
  const QString verde = "background:rgb(232,245,233); color:rgb(67,160,71); border-radius:6px; padding:4px 8px;";
  BadgePromocion->setStyleSheet(verde);
  BadgeOpciones->setStyleSheet(verde);
  BadgeDescuento->setStyleSheet(
      "background:rgb(255,235,238); color:rgb(229,57,53); border-radius:6px; padding:4px 8px;");
  badges->addWidget(BadgePromocion, 1);
  badges->addWidget(BadgeDescuento, 1);
  detalle->addLayout(badges);
  detalle->addWidget(BadgeOpciones);
  raiz->addWidget(Detalle);

  for (QWidget* w : {static_cast<QWidget*>(LabelProducto), static_cast<QWidget*>(LabelCodigo),
                     static_cast<QWidget*>(LblSubtotal), static_cast<QWidget*>(BadgeDescuento),
                     static_cast<QWidget*>(BadgeOpciones), static_cast<QWidget*>(EdtCantidad),
                     static_cast<QWidget*>(EdtPrecio)})
    w->installEventFilter(this);

  connect(BtnMenos, &QToolButton::pressed, this, [this] { Proteger("RestarUno", [this] { renglon_.RestarUno(); }); });
  connect(BtnMas, &QToolButton::pressed, this, [this] { Proteger("SumarUno", [this] { renglon_.SumarUno(); }); });
  connect(BtnOpciones, &QToolButton::clicked, this, [this] {
    if (renglon_.OnDblClick) renglon_.OnDblClick(renglon_);
  });
  connect(BtnEliminar, &QToolButton::clicked, this, [this] {
    BtnEliminar->setEnabled(false);  // a second click cannot start a second deletion
    emit eliminarSolicitado(this);
  });
  connect(EdtCantidad, &QDoubleSpinBox::editingFinished, this, [this] { ConfirmarCantidad(); });
  connect(EdtPrecio, &QDoubleSpinBox::editingFinished, this, [this] { ConfirmarPrecio(); });
  connect(EdtNombre, &QLineEdit::textEdited, this, [this](const QString& t) {
    Proteger("EdtNombre", [&] { renglon_.SetNombreEditado(t.toStdString()); });
  });

  AplicarFuentes();
  renglon_.AlCambiarVista = [this] { Refrescar(); };
  Refrescar();
}

TRengVentasPanel::~TRengVentasPanel() { renglon_.AlCambiarVista = nullptr; }

template <typename F>
void TRengVentasPanel::Proteger(const char* rutina, F&& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(std::string("TRengVentasPanel.") + rutina, e.what());
    if (EnlacesVenta.MostrarError) EnlacesVenta.MostrarError("Error", e.what());
    Refrescar();
  }
}

void TRengVentasPanel::ConfirmarCantidad() {
  if (refrescando_ || eliminado_ || renglon_.Inicializando()) return;
  const Currency v = DeSpin(EdtCantidad);
  if (v == renglon_.Quantity()) return;
  // Lowering a quantity needs a supervisor, as the line's own setter.
  if (LocalPOS.RequiereCodigoSupervisor.Get() && renglon_.Quantity() != Currency() && renglon_.Quantity() > v) {
    if (EnlacesVenta.MostrarError)
      EnlacesVenta.MostrarError("Error", "No se puede setear una cantidad menor a la ya ingresada.");
    Refrescar();
    return;
  }
  Proteger("ConfirmarCantidad", [&] {
    renglon_.SetValorEditorCantidad(v);
    renglon_.ConfirmarEdicion();
  });
}

void TRengVentasPanel::ConfirmarPrecio() {
  if (refrescando_ || eliminado_ || renglon_.Inicializando()) return;
  const Currency v = DeSpin(EdtPrecio);
  if (v == renglon_.Price()) return;
  Proteger("ConfirmarPrecio", [&] {
    renglon_.SetValorEditorPrecio(v);
    renglon_.ConfirmarEdicion();
  });
}

void TRengVentasPanel::AplicarFuentes() {
  const TKestrovaTheme& tema = TKestrovaTheme::Instancia();
  const double zoom = LocalPOS.ZoomFuentes / 100.0 + 1;
  // No font of the row smaller than 16 × (zoom + 1).
  auto alto = [&](double tam) { return RedondearPar(zoom * std::max(16.0, tam)); };
  const double base = tema.TamanioFuente * 1.3;
  QFont fila = FuenteTema(tema.FuenteTexto, alto(base));
  QFont negrita = fila;
  negrita.setBold(true);
  QFont codigo = FuenteTema(tema.FuenteTexto, alto(tema.TamanioFuente * 0.75));
  codigo.setBold(true);
  QFont editor = FuenteTema(tema.FuenteTexto, alto(base * 0.8));
  QFont editorNegrita = editor;
  editorNegrita.setBold(true);
  QFont badge = FuenteTema(tema.FuenteTexto, alto(tema.TamanioFuente * 0.85));
  LabelProducto->setFont(negrita);
  EdtNombre->setFont(fila);
  LblSubtotal->setFont(negrita);
  LblPromocion->setFont(negrita);
  LabelCodigo->setFont(codigo);
  EdtCantidad->setFont(editor);
  EdtPrecio->setFont(editorNegrita);
  for (QToolButton* b : {BtnMenos, BtnMas, BtnOpciones, BtnEliminar}) b->setFont(negrita);
  for (QLabel* l : {BadgePromocion, BadgeDescuento, BadgeOpciones}) l->setFont(badge);
  const QString texto = ColorCss(tema.ColorTexto);
  LabelProducto->setStyleSheet("color:" + texto);
  LblSubtotal->setStyleSheet("color:" + texto);
  LblPromocion->setStyleSheet("color:rgb(67,160,71)");
  LabelCodigo->setStyleSheet("color:" + ColorCss(tema.ColorTextoSecundario));
  const QString campo = "background:#ffffff; color:#000000; border:none; border-radius:8px; padding:2px 6px;";
  EdtCantidad->setStyleSheet("QDoubleSpinBox{" + campo + "}");
  EdtPrecio->setStyleSheet("QDoubleSpinBox{" + campo + "}");
  // The subtotal is at least as wide as the largest usual amount.
  LblSubtotal->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance("$999.999,00"));
}

void TRengVentasPanel::Refrescar() {
  refrescando_ = true;
  const TRengVentas& r = renglon_;
  LabelCodigo->setText("COD " + Q(r.CodigoProducto()));
  LabelProducto->setText(Q(r.Nombre()));
  const bool editaNombre = r.EsServicioORubro();
  LabelProducto->setVisible(!editaNombre);
  EdtNombre->setVisible(editaNombre);
  if (editaNombre && !EdtNombre->hasFocus()) EdtNombre->setText(Q(r.NombreEditado()));

  EdtCantidad->setDecimals(r.DecimalesEditorCantidad());
  EdtCantidad->setValue(r.ValorEditorCantidad().ToDouble());
  EdtPrecio->setDecimals(std::clamp(LocalPOS.iCantidadDecimales, 0, 4));
  EdtPrecio->setValue(r.ValorEditorPrecio().ToDouble());
  const bool cantidades = !eliminado_ && r.ControlesCantidadHabilitados() && r.EditarCantidades && r.PuedeEditar;
  for (QWidget* w : {static_cast<QWidget*>(BtnMenos), static_cast<QWidget*>(BtnMas),
                     static_cast<QWidget*>(EdtCantidad)})
    w->setEnabled(cantidades);
  EdtPrecio->setEnabled(!eliminado_ && r.EditarPrecioUnitario && r.PuedeEditar);
  BtnOpciones->setVisible(r.BotonOpcionesVisible());
  LblSubtotal->setText(Q(MonedaATexto(r.Subtotal())));
  LblPromocion->setVisible(r.MarcadorPromocion());
  LblPromocion->setToolTip(Q(r.HintPromocion()));

  QColor fondo = ColorLineaFila();
  switch (r.ColorFila()) {
    case TColorRenglon::SinStock:
    case TColorRenglon::Devolver: fondo = QColor(254, 161, 161); break;
    case TColorRenglon::Agregar: fondo = QColor(160, 254, 163); break;
    case TColorRenglon::Normal: break;
  }
  if (eliminado_) fondo = TemaOscuro ? QColor("#2a2a2a") : QColor("#eeeeee");
  QPalette pal = palette();
  pal.setColor(QPalette::Window, fondo);
  setPalette(pal);
  if (!eliminado_) {
    // The stock and return marks are light: the texts on them stay dark.
    const QString texto = r.ColorFila() != TColorRenglon::Normal ? QString("#000000")
                                                                  : ColorCss(TKestrovaTheme::Instancia().ColorTexto);
    LabelProducto->setStyleSheet("color:" + texto);
    LblSubtotal->setStyleSheet("color:" + texto);
  }

  const TDetalleRenglon d = r.Detalle();
  BadgePromocion->setVisible(d.Promocion);
  BadgeDescuento->setVisible(d.Descuento);
  BadgeOpciones->setVisible(d.Opciones);
  BadgePromocion->setText("🏷 " + Q(d.TituloPromocion) + "  (-" + Q(MonedaATexto(d.ImportePromocion)) + ")");
  BadgeDescuento->setText("🏷 " + Q(d.TextoDescuento) + "  (-" + Q(MonedaATexto(d.ImporteDescuento)) + ")");
  BadgeOpciones->setText("🏷 " + Q(d.TextoOpciones));
  Detalle->setVisible(d.Promocion || d.Descuento || d.Opciones);
  refrescando_ = false;
}

void TRengVentasPanel::MostrarEliminado() {
  eliminado_ = true;
  QFont f = LabelProducto->font();
  f.setStrikeOut(true);
  LabelProducto->setFont(f);
  LabelProducto->setStyleSheet("color:" + ColorCss(TKestrovaTheme::Instancia().ColorTextoSecundario));
  LblSubtotal->setFont(f);
  LblSubtotal->setStyleSheet("color:" + ColorCss(TKestrovaTheme::Instancia().ColorTextoSecundario));
  BtnEliminar->setEnabled(false);
  BtnOpciones->setEnabled(false);
  EdtNombre->setEnabled(false);
  LabelCodigo->setText(LabelCodigo->text() + "  ·  ELIMINADO");
  Refrescar();
}

bool TRengVentasPanel::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::Wheel && (objeto == EdtCantidad || objeto == EdtPrecio)) return true;
  if (evento->type() == QEvent::KeyPress && objeto == EdtCantidad && !eliminado_) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Down) {
      Proteger("RestarUno", [this] { renglon_.RestarUno(); });
      return true;
    }
    if (tecla == Qt::Key_Up) {
      Proteger("SumarUno", [this] { renglon_.SumarUno(); });
      return true;
    }
  }
  if (evento->type() == QEvent::MouseButtonRelease && !eliminado_) {
    const QVariant seccion = objeto->property(kPropSeccion);
    if (seccion.isValid() && renglon_.OnClickSeccion)
      renglon_.OnClickSeccion(renglon_, static_cast<TSeccionRenglon>(seccion.toInt()));
  }
  if (evento->type() == QEvent::MouseButtonDblClick && (objeto == LabelProducto || objeto == LabelCodigo) &&
      !eliminado_ && renglon_.OnDblClick) {
    renglon_.OnDblClick(renglon_);
    return true;
  }
  return QFrame::eventFilter(objeto, evento);
}

void TRengVentasPanel::mouseDoubleClickEvent(QMouseEvent* evento) {
  if (!eliminado_ && renglon_.OnDblClick) renglon_.OnDblClick(renglon_);
  QFrame::mouseDoubleClickEvent(evento);
}
