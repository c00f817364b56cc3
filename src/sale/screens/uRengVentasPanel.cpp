/*
 * Shows one sale line as an editable row and carries the cashier's input back to the line object
 * it holds by reference. Buttons, editors and label clicks act on that object, and its
 * AlCambiarVista callback, set to Refrescar, rewrites the widgets from the line's state. Two flags
 * guard the way back: refrescando_ while the widgets are being written, and eliminado_ once the
 * row is shown as deleted. A deletion is requested by signal and not done here. The line must
 * outlive the panel, whose destructor still writes to it.
 */
#include "sale/screens/uRengVentasPanel.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

// Name of the dynamic property that holds a TSeccionRenglon as an int. eventFilter reads it on a
// mouse press to tell which section was hit; a widget without it yields an invalid variant and
// reports nothing.
const char* kPropSeccion = "seccion";

// The editor's double becomes a Currency before it is compared with the line, so "unchanged" is
// decided in the line's own unit and not on binary fractions.
Currency DeSpin(const QDoubleSpinBox* e) { return Currency::FromDouble(e->value()); }

// The unit price in the money format of the row's amount (grouped, the
// configured decimals), read back to the same amount; a price typed without
// grouping ("12.5" or "12,5") is read as any typed amount.
class TEditorMonedaRenglon : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

 protected:
  QString textFromValue(double valor) const override {
    return QString::fromStdString(FormatearMonedaConMiles(Currency::FromDouble(valor), decimals()));
  }
  double valueFromText(const QString& texto) const override {
    return LeerMonedaConMiles(texto.toStdString(), Currency()).ToDouble();
  }
  // Checks the characters and not their order, so "1--2" passes and is left to valueFromText.
  // Blank text is Intermediate, which lets the cashier clear the field while typing. The marks
  // accepted are the configured ones, because the text shown here can carry group separators.
  QValidator::State validate(QString& texto, int&) const override {
    const QString permitidos = QString("0123456789- ") + QChar(SeparadorDecimal()) + QChar(SeparadorGrupo());
    for (const QChar c : texto)
      if (!permitidos.contains(c)) return QValidator::Invalid;
    return texto.trimmed().isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
  }
};

// The quantity as a cashier reads it: whole units without decimals, a weighed
// quantity with the decimals it needs ("1,25", never "3,0000"), in the
// locale's decimal mark; what it shows, or what is typed with either mark,
// reads back to the same quantity.
class TEditorCantidadRenglon : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;

 protected:
  QString textFromValue(double valor) const override {
    std::string texto = FormatearMonedaSinMiles(Currency::FromDouble(valor), std::clamp(decimals(), 0, 4));
    const size_t marca = texto.find(SeparadorDecimal());
    // Zeros are cut only after a decimal mark; without this test "100" would shrink to "1". The
    // loop stops at the mark at the latest: "1,2500" becomes "1,25", and "3,0000" becomes "3,".
    if (marca != std::string::npos) {
      while (texto.back() == '0') texto.pop_back();
      // Nothing is left after the mark, so the mark goes too: "3," becomes "3".
      if (texto.size() == marca + 1) texto.pop_back();
    }
    return QString::fromStdString(texto);
  }
  double valueFromText(const QString& texto) const override {
    const std::string t = texto.trimmed().toStdString();
    // LeerImporte has the first say; TextoAMoneda reads the text when it returns no value.
    const std::optional<Currency> leida = LeerImporte(t);
    return (leida ? *leida : TextoAMoneda(t, Currency())).ToDouble();
  }
  QValidator::State validate(QString& texto, int&) const override {
    // Both point and comma are accepted here whatever mark is configured, unlike in the price
    // editor. As there, the order of the characters is not checked.
    const QString permitidos = QString("0123456789-., ");
    for (const QChar c : texto)
      if (!permitidos.contains(c)) return QValidator::Invalid;
    return texto.trimmed().isEmpty() ? QValidator::Intermediate : QValidator::Acceptable;
  }
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString ColorCss(const QColor& c) { return c.name(QColor::HexRgb); }

// The line colour of the row; the stock and return marks are set below.
QColor ColorLineaFila() { return TemaOscuro ? QColor("#1f1f1f") : QColor("#d8d2cf"); }

// The price-tag icon of the badges.
QPixmap IconoEtiqueta(const QColor& color, int lado) {
  QPixmap p(lado, lado);
  // A new pixmap holds undefined pixels, so it is cleared before drawing; the badge's background
  // then shows around the tag.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(color);
  // The coordinates are fractions of the side, so the icon scales with it. With a side of 16 the
  // hole is centred at (11.52, 4.48) with a radius of 1.28.
  const double l = lado;
  QPainterPath tag;
  tag.moveTo(l * 0.08, l * 0.45);
  tag.lineTo(l * 0.45, l * 0.08);
  tag.lineTo(l * 0.92, l * 0.08);
  tag.lineTo(l * 0.92, l * 0.55);
  tag.lineTo(l * 0.55, l * 0.92);
  tag.closeSubpath();
  QPainterPath ojal;
  ojal.addEllipse(QPointF(l * 0.72, l * 0.28), l * 0.08, l * 0.08);
  // The hole is cut out of the shape rather than painted over it, so it shows the badge's
  // background whatever its colour.
  g.drawPath(tag.subtracted(ojal));
  return p;
}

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
  // A press on the product name counts as a press on the quantity section.
  LabelProducto->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srCantidad));
  LabelProducto->setCursor(Qt::PointingHandCursor);
  LabelProducto->setWordWrap(true);
  // Shares its place with LabelProducto: Refrescar shows one of the two, depending on whether the
  // line's name can be edited.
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
  EdtCantidad = new TEditorCantidadRenglon(this);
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
  EdtPrecio = new TEditorMonedaRenglon(this);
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
  const QColor verdeClaro(232, 245, 233), verde(67, 160, 71);
  BadgePromocion = CrearBadge(verdeClaro, verde, TSeccionRenglon::srDescuento, TextoPromocion, &ImportePromocion);
  BadgeDescuento = CrearBadge(QColor(255, 235, 238), QColor(229, 57, 53), TSeccionRenglon::srDescuento,
                              TextoDescuento, &ImporteDescuento);
  BadgeOpciones = CrearBadge(verdeClaro, verde, TSeccionRenglon::srOpcionales, TextoOpciones, nullptr);
  TextoOpciones->setWordWrap(true);
  badges->addWidget(BadgePromocion, 1);
  badges->addWidget(BadgeDescuento, 1);
  detalle->addLayout(badges);
  detalle->addWidget(BadgeOpciones);
  raiz->addWidget(Detalle);

  // These widgets send their events through eventFilter, which handles section presses, double
  // clicks on the labels, and the keys and wheel of the two editors. The rows added later by
  // AgregarAdicionalVisual install the filter themselves.
  for (QWidget* w : {static_cast<QWidget*>(LabelProducto), static_cast<QWidget*>(LabelCodigo),
                     static_cast<QWidget*>(LblSubtotal), static_cast<QWidget*>(BadgeDescuento),
                     static_cast<QWidget*>(BadgeOpciones), static_cast<QWidget*>(EdtCantidad),
                     static_cast<QWidget*>(EdtPrecio)})
    w->installEventFilter(this);

  // Acts when the button goes down, not on release. The step goes through the line's own method,
  // and the editor gets its new value from Refrescar.
  connect(BtnMenos, &QToolButton::pressed, this, [this] { Proteger("RestarUno", [this] { renglon_.RestarUno(); }); });
  connect(BtnMas, &QToolButton::pressed, this, [this] { Proteger("SumarUno", [this] { renglon_.SumarUno(); }); });
  // Opens the same hook as a double click on the row.
  connect(BtnOpciones, &QToolButton::clicked, this, [this] {
    if (renglon_.OnDblClick) renglon_.OnDblClick(renglon_);
  });
  connect(BtnEliminar, &QToolButton::clicked, this, [this] {
    BtnEliminar->setEnabled(false);  // a second click cannot start a second deletion
    // The panel just asks: it neither removes the line nor marks itself as deleted here.
    // MostrarEliminado does the marking when it is called.
    emit eliminarSolicitado(this);
  });
  // editingFinished comes when the editor loses the focus, and setValue does not emit it. Enter is
  // confirmed in eventFilter; the later loss of focus then finds the value already in the line and
  // does nothing.
  connect(EdtCantidad, &QDoubleSpinBox::editingFinished, this, [this] { ConfirmarCantidad(); });
  connect(EdtPrecio, &QDoubleSpinBox::editingFinished, this, [this] { ConfirmarPrecio(); });
  // textEdited fires for the user's typing and not for setText, so the name Refrescar writes is
  // not sent back to the line.
  connect(EdtNombre, &QLineEdit::textEdited, this, [this](const QString& t) {
    Proteger("EdtNombre", [&] { renglon_.SetNombreEditado(t.toStdString()); });
  });

  // Fonts and first refresh come last because both touch the labels that CrearBadge has filled in.
  AplicarFuentes();
  renglon_.AlCambiarVista = [this] { Refrescar(); };
  Refrescar();
}

// A rounded badge: the tag icon (drawn, so it shows whatever fonts the
// system has), its text and, when asked, the amount on the right.
QFrame* TRengVentasPanel::CrearBadge(const QColor& fondo, const QColor& texto, TSeccionRenglon seccion,
                                     QLabel*& etiqueta, QLabel** importe) {
  // The badge belongs to Detalle, so it disappears with the strip. The text label is returned
  // through the reference, and the amount label through the pointer; a null pointer means a badge
  // without an amount.
  auto* badge = new QFrame(Detalle);
  badge->setObjectName("Badge");
  badge->setProperty(kPropSeccion, static_cast<int>(seccion));
  // A QLabel is also a QFrame, so the rule names the object; a plain QFrame selector would match
  // the labels inside the badge as well.
  badge->setStyleSheet(QString("QFrame#Badge{background:%1; border-radius:6px;} QLabel{color:%2; background:transparent;}")
                           .arg(ColorCss(fondo), ColorCss(texto)));
  auto* capas = new QHBoxLayout(badge);
  capas->setContentsMargins(8, 3, 8, 3);
  capas->setSpacing(6);
  auto* icono = new QLabel(badge);
  icono->setPixmap(IconoEtiqueta(texto, 16));
  capas->addWidget(icono);
  etiqueta = new QLabel(badge);
  capas->addWidget(etiqueta, 1);
  if (importe) {
    *importe = new QLabel(badge);
    (*importe)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    capas->addWidget(*importe);
  }
  return badge;
}

TRengVentasPanel::~TRengVentasPanel() {
  // Closing a row that holds the focus finishes its editor's editing: that
  // must not reach a panel that is half destroyed.
  for (QObject* editor : {static_cast<QObject*>(EdtCantidad), static_cast<QObject*>(EdtPrecio),
                          static_cast<QObject*>(EdtNombre)})
    editor->disconnect(this);
  // The line can go on changing after its panel is gone; a callback left in place would call
  // Refrescar on a destroyed object.
  renglon_.AlCambiarVista = nullptr;
}

// Runs a step that changes the line and keeps its exceptions from escaping into Qt's event loop.
// On failure the error is logged and shown, and Refrescar replaces what was typed with what the
// line holds. The error hook may be empty.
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
  // Ignores an end of editing caused by Refrescar itself, by a deleted row, or while the line is
  // still being set up.
  if (refrescando_ || eliminado_ || renglon_.Inicializando()) return;
  const Currency v = DeSpin(EdtCantidad);
  // Passing through the editor without changing it must not count as an edit.
  if (v == renglon_.Quantity()) return;
  // Lowering a quantity needs a supervisor, as the line's own setter.
  if (LocalPOS.RequiereCodigoSupervisor.Get() && renglon_.Quantity() != Currency() && renglon_.Quantity() > v) {
    // With 5 in the line, 3 is refused and the refresh puts the line's value back, while 6 goes
    // on. A line at zero is exempt, so going from 0 to -1 also goes on.
    if (EnlacesVenta.MostrarError)
      EnlacesVenta.MostrarError("Error", "No se puede setear una cantidad menor a la ya ingresada.");
    Refrescar();
    return;
  }
  Proteger("ConfirmarCantidad", [&] {
    // ConfirmarEdicion takes no value, so the typed quantity has to be in the line before it is
    // called.
    renglon_.SetValorEditorCantidad(v);
    renglon_.ConfirmarEdicion();
  });
}

// Follows the same path as ConfirmarCantidad, but without the supervisor check.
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
  // ZoomFuentes is a percentage added to the normal size: 0 gives 1 and 25 gives 1.25.
  const double zoom = LocalPOS.ZoomFuentes / 100.0 + 1;
  // No font of the row smaller than 16 × (zoom + 1).
  auto alto = [&](double tam) { return RedondearPar(zoom * std::max(16.0, tam)); };
  // The floor of 16 applies before the zoom. With a theme size of 14 and a zoom of 1.25, the base
  // is 18.2 and gives 22.75 before rounding, while the code's 10.5 is raised to 16 and gives 20.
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
  for (QLabel* l : {TextoPromocion, ImportePromocion, TextoDescuento, ImporteDescuento, TextoOpciones})
    l->setFont(badge);
  // Refrescar sets the name and subtotal colours again to suit the row's background, so it has to
  // run after this method, as the constructor does.
  const QString texto = ColorCss(tema.ColorTexto);
  LabelProducto->setStyleSheet("color:" + texto);
  LblSubtotal->setStyleSheet("color:" + texto);
  LblPromocion->setStyleSheet("color:rgb(67,160,71)");
  LabelCodigo->setStyleSheet("color:" + ColorCss(tema.ColorTextoSecundario));
  // The editors stay black on white under the light and the dark theme alike.
  const QString campo = "QDoubleSpinBox{background:#ffffff; color:#000000; border:none; border-radius:8px; "
                        "padding:2px 6px;} QDoubleSpinBox:disabled{background:#d6d6d6; color:#7a7a7a;}";
  EdtCantidad->setStyleSheet(campo);
  EdtPrecio->setStyleSheet(campo);
  // The subtotal is at least as wide as the largest usual amount.
  LblSubtotal->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance("$999.999,00"));
}

void TRengVentasPanel::Refrescar() {
  // Disabling or hiding a focused editor takes its focus away and can end its editing. The flag
  // makes the confirm methods ignore that, so a refresh never writes to the line through them.
  refrescando_ = true;
  const TRengVentas& r = renglon_;
  LabelCodigo->setText("COD " + Q(r.CodigoProducto()) + (eliminado_ ? "  ·  ELIMINADO" : ""));
  LabelProducto->setText(Q(r.Nombre()));
  const bool editaNombre = r.EsServicioORubro();
  LabelProducto->setVisible(!editaNombre);
  EdtNombre->setVisible(editaNombre);
  // While the cashier is typing the name it is left alone: setText would move the cursor to the
  // end.
  if (editaNombre && !EdtNombre->hasFocus()) EdtNombre->setText(Q(r.NombreEditado()));

  // Decimals go before the value because setValue rounds to the decimals in force: 1.25 written
  // while the editor still has 0 decimals would lose its fraction.
  EdtCantidad->setDecimals(r.DecimalesEditorCantidad());
  EdtCantidad->setValue(r.ValorEditorCantidad().ToDouble());
  EdtPrecio->setDecimals(std::clamp(LocalPOS.iCantidadDecimales, 0, 4));
  EdtPrecio->setValue(r.ValorEditorPrecio().ToDouble());
  // All four conditions must hold for the buttons and the quantity editor. The price below depends
  // on its own permission, so one can be locked while the other is open.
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
  // Lines without stock and returned lines share the same red. A deleted row overrides any of
  // these colours just below.
  switch (r.ColorFila()) {
    case TColorRenglon::SinStock:
    case TColorRenglon::Devolver: fondo = QColor(254, 161, 161); break;
    case TColorRenglon::Agregar: fondo = QColor(160, 254, 163); break;
    case TColorRenglon::Normal: break;
  }
  if (eliminado_) fondo = TemaOscuro ? QColor("#2a2a2a") : QColor("#eeeeee");
  // The colour is painted through the palette, which works because the constructor turned on
  // autoFillBackground. A style sheet on the panel would also reach its child widgets.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, fondo);
  setPalette(pal);
  // A deleted row is skipped so that the grey set by MostrarEliminado stays.
  if (!eliminado_) {
    // The stock and return marks are light: the texts on them stay dark.
    const QString texto = r.ColorFila() != TColorRenglon::Normal ? QString("#000000")
                                                                  : ColorCss(TKestrovaTheme::Instancia().ColorTexto);
    LabelProducto->setStyleSheet("color:" + texto);
    LblSubtotal->setStyleSheet("color:" + texto);
    for (QToolButton* b : {BtnMenos, BtnMas, BtnOpciones, BtnEliminar})
      b->setStyleSheet("QToolButton{color:" + texto +
                       "; background:transparent; border:none;} QToolButton:disabled{color:#8c8c8c;}");
  }

  // Taken once, so the badges, their texts and the strip's visibility all come from the same state
  // of the line.
  const TDetalleRenglon d = r.Detalle();
  BadgePromocion->setVisible(d.Promocion);
  BadgeDescuento->setVisible(d.Descuento);
  BadgeOpciones->setVisible(d.Opciones);
  TextoPromocion->setText(Q(d.TituloPromocion));
  ImportePromocion->setText("(-" + Q(MonedaATexto(d.ImportePromocion)) + ")");
  TextoDescuento->setText(Q(d.TextoDescuento));
  ImporteDescuento->setText("(-" + Q(MonedaATexto(d.ImporteDescuento)) + ")");
  TextoOpciones->setText(Q(d.TextoOpciones));
  // With no badge to show the whole strip is hidden, and the layout gives its height back.
  Detalle->setVisible(d.Promocion || d.Descuento || d.Opciones);
  refrescando_ = false;
}

void TRengVentasPanel::MostrarEliminado() {
  // Set before the final Refrescar, which reads it to add the deleted mark, choose the background
  // and disable the editors. It also silences the confirm methods and the clicks, and no method
  // here sets it back.
  eliminado_ = true;
  QFont f = LabelProducto->font();
  f.setStrikeOut(true);
  LabelProducto->setFont(f);
  // A mid grey reads on the light and the dark deleted row alike.
  LabelProducto->setStyleSheet("color:#8c8c8c");
  LblSubtotal->setFont(f);
  LblSubtotal->setStyleSheet("color:#8c8c8c");
  // These three are disabled here because Refrescar does not touch their enabled state.
  BtnEliminar->setEnabled(false);
  BtnOpciones->setEnabled(false);
  EdtNombre->setEnabled(false);
  Refrescar();
}

bool TRengVentasPanel::eventFilter(QObject* objeto, QEvent* evento) {
  // Turning the wheel with the pointer over an editor must not change a quantity or a price.
  if (evento->type() == QEvent::Wheel && (objeto == EdtCantidad || objeto == EdtPrecio)) return true;
  if (evento->type() == QEvent::KeyPress && (objeto == EdtCantidad || objeto == EdtPrecio) && !eliminado_) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      // The key is handled here and consumed, so the editor does not process it as well.
      if (objeto == EdtCantidad) {
        ConfirmarCantidad();
      } else {
        ConfirmarPrecio();
      }
      // The request to move the focus waits until this key event is over. With the panel as
      // context, the call is dropped if the panel is destroyed first.
      QTimer::singleShot(0, this, [this] { emit enfocarEntradaSolicitado(); });
      return true;
    }
  }
  if (evento->type() == QEvent::KeyPress && objeto == EdtCantidad && !eliminado_) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // The arrows take the same path as the buttons, with the line's own rules, instead of the spin
    // box's stepping. The price editor is not included and keeps Qt's behaviour.
    if (tecla == Qt::Key_Down) {
      Proteger("RestarUno", [this] { renglon_.RestarUno(); });
      return true;
    }
    if (tecla == Qt::Key_Up) {
      Proteger("SumarUno", [this] { renglon_.SumarUno(); });
      return true;
    }
  }
  // A press on a label inside a badge reaches the badge, so each click
  // reports its section once.
  if (evento->type() == QEvent::MouseButtonPress && !eliminado_) {
    // The press is reported but not consumed: it goes on to the widget, so an editor or label
    // still reacts as usual.
    const QVariant seccion = objeto->property(kPropSeccion);
    if (seccion.isValid() && renglon_.OnClickSeccion)
      renglon_.OnClickSeccion(renglon_, static_cast<TSeccionRenglon>(seccion.toInt()));
  }
  if (evento->type() == QEvent::MouseButtonDblClick && (objeto == LabelProducto || objeto == LabelCodigo) &&
      !eliminado_ && renglon_.OnDblClick) {
    renglon_.OnDblClick(renglon_);
    // Consumed, because otherwise the double click would pass from the label to the panel, and
    // mouseDoubleClickEvent would call OnDblClick a second time.
    return true;
  }
  return QFrame::eventFilter(objeto, evento);
}

// Adds a row to the display and nothing to the line: the caller supplies the name, quantity and
// amount, and clears the rows before filling them again.
void TRengVentasPanel::AgregarAdicionalVisual(const std::string& nombre, Currency cantidad, Currency importe) {
  const TKestrovaTheme& tema = TKestrovaTheme::Instancia();
  // The container is created with the first row, so a line without extras does not carry it. It
  // goes at the end of the panel's layout, under the detail strip.
  if (Adicionales == nullptr) {
    Adicionales = new QWidget(this);
    Adicionales->setObjectName("Adicionales");
    auto* capa = new QVBoxLayout(Adicionales);
    // Half the theme's font size with the fraction dropped: 15 gives a margin of 7.
    const int margen = static_cast<int>(tema.TamanioFuente / 2);
    capa->setContentsMargins(margen, 4, margen, 8);
    capa->setSpacing(0);
    layout()->addWidget(Adicionales);
  }
  const QColor verde(80, 175, 76), gris(66, 66, 66);
  auto* fila = new QFrame(Adicionales);
  fila->setObjectName("AdicionalVisual");
  fila->setFixedHeight(36);
  fila->setStyleSheet("QFrame#AdicionalVisual{background:rgb(233,245,232); border-radius:6px; "
                      "border-left:4px solid rgb(80,175,76);} QLabel{background:transparent;}");
  fila->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srAdicionales));
  fila->installEventFilter(this);
  auto* capa = new QHBoxLayout(fila);
  capa->setContentsMargins(10, 2, 10, 2);
  auto etiqueta = [&](const QString& texto, const QColor& color, double escala) {
    auto* l = new QLabel(texto, fila);
    QFont f = l->font();
    f.setPointSizeF(std::max(8.0, tema.TamanioFuente * escala));
    l->setFont(f);
    l->setStyleSheet("color:" + ColorCss(color));
    l->setProperty(kPropSeccion, static_cast<int>(TSeccionRenglon::srAdicionales));
    l->installEventFilter(this);
    return l;
  };
  // A whole quantity is one whose raw value is a multiple of the scale: 2 is shown as "2" and 0.5
  // as "0.50". QString::number writes a point whatever the locale.
  const bool entera = cantidad.Raw() % Currency::kEscala == 0;
  const QString textoCantidad = entera ? QString::number(cantidad.Raw() / Currency::kEscala)
                                       : QString::number(cantidad.ToDouble(), 'f', 2);
  capa->addWidget(etiqueta("+", verde, 1.1));
  capa->addWidget(etiqueta(textoCantidad, gris, 1.0));
  capa->addWidget(etiqueta(Q(nombre), gris, 1.0), 1);
  capa->addWidget(etiqueta(Q(MonedaATexto(importe)), verde, 1.0));
  Adicionales->layout()->addWidget(fila);
  fila->show();
  // LimpiarAdicionalesVisuales leaves the container hidden, so it has to be shown again.
  Adicionales->show();
}

void TRengVentasPanel::LimpiarAdicionalesVisuales() {
  if (Adicionales == nullptr) return;
  const QList<QFrame*> filas = Adicionales->findChildren<QFrame*>("AdicionalVisual", Qt::FindDirectChildrenOnly);
  // Deleted at once and not with deleteLater, so CantidadAdicionalesVisuales gives 0 right
  // afterwards and new rows do not mix with old ones. Deleting a row also takes it out of the
  // layout.
  for (auto i = filas.size(); i > 0; --i) delete filas[i - 1];
  // The empty container is kept for the next rows.
  Adicionales->hide();
}

int TRengVentasPanel::CantidadAdicionalesVisuales() const {
  if (Adicionales == nullptr) return 0;
  // Counts the existing row widgets instead of keeping a counter that could get out of step. The
  // search covers direct children, which is where the rows are created.
  return static_cast<int>(Adicionales->findChildren<QFrame*>("AdicionalVisual", Qt::FindDirectChildrenOnly).size());
}

void TRengVentasPanel::mouseDoubleClickEvent(QMouseEvent* evento) {
  // Receives double clicks on the free area of the row and those its child widgets let through;
  // the name and code labels are dealt with in eventFilter.
  if (!eliminado_ && renglon_.OnDblClick) renglon_.OnDblClick(renglon_);
  QFrame::mouseDoubleClickEvent(evento);
}
