/*
 * Paints buttons, icons and pictures from SVG text, which first passes through SVGLegible so that
 * QSvgRenderer understands its colours. A TTemaBotonSVG holds the button skin and a
 * TListaImagenesSVG the icons; a TBotonSVG points to both and repaints when either emits cambiado.
 * When painting, the button picks its state, has the theme draw the background and then centres
 * icon and caption over it. TBotonBC and TBotonColor use no SVG and fill a rounded shape with the
 * colour of their state.
 */
#include "ui/uControlesSVG.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>

// The tag lives in a dynamic property of the object; a null object and one never tagged both
// answer 0.
int Tag(const QObject* objeto) {
  if (!objeto) return 0;
  const QVariant v = objeto->property("Tag");
  return v.isValid() ? v.toInt() : 0;
}

void SetTag(QObject* objeto, int tag) {
  if (objeto) objeto->setProperty("Tag", tag);
}

// Reads "rgba(r, g, b, a)" itself, with a from 0 to 1, and leaves other forms such as "#RRGGBB" or
// a colour name to QColor. What neither can read becomes transparent, which callers take as no
// colour.
QColor ColorDesdeCSS(const std::string& css) {
  static const QRegularExpression kRgba(R"(^\s*rgba\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*([0-9.]+)\s*\)\s*$)");
  const QString texto = QString::fromStdString(css);
  const auto m = kRgba.match(texto);
  if (m.hasMatch()) {
    const double a = std::clamp(m.captured(4).toDouble(), 0.0, 1.0);
    // Out of range channels are clamped, since QColor would be invalid with them. The alpha is
    // rounded: 0.5 gives int(127.5 + 0.5) = 128.
    return QColor(std::clamp(m.captured(1).toInt(), 0, 255), std::clamp(m.captured(2).toInt(), 0, 255),
                  std::clamp(m.captured(3).toInt(), 0, 255), int(a * 255 + 0.5));
  }
  QColor c(texto.trimmed());
  return c.isValid() ? c : QColor(Qt::transparent);
}

// Rewrites colours given as eight hex digits without "#" into a six digit colour plus a separate
// opacity: fill="FF000080" becomes fill="#FF0000" fill-opacity="0.502". Colours that already have
// their "#" do not match, so passing a text through twice changes nothing more.
QByteArray SVGLegible(const std::string& svg) {
  static const QRegularExpression kAtributo(
      R"re(\b(fill|stroke|stop-color)(\s*=\s*")([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})")re");
  // The same colours inside a style attribute, where a colon and a semicolon take the place of the
  // equals sign and quotes.
  static const QRegularExpression kEstilo(R"(\b(fill|stroke|stop-color)(\s*:\s*)([0-9A-Fa-f]{6})([0-9A-Fa-f]{2})\b)");
  QString texto = QString::fromStdString(svg);
  auto opacidad = [](const QString& hex) { return QString::number(hex.toInt(nullptr, 16) / 255.0, 'g', 4); };
  // Copies the text between matches unchanged and writes each match anew. The result replaces
  // texto only after the loop, because the match positions refer to the old text.
  auto reemplazar = [&](const QRegularExpression& re, bool enEstilo) {
    QString salida;
    qsizetype desde = 0;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
      const auto m = it.next();
      salida += texto.mid(desde, m.capturedStart() - desde);
      const QString prop = m.captured(1);
      // The opacity of a gradient stop is called stop-opacity, not stop-color-opacity.
      const QString nombreOpacidad = prop == "stop-color" ? "stop-opacity" : prop + "-opacity";
      if (enEstilo)
        salida += prop + m.captured(2) + "#" + m.captured(3) + ";" + nombreOpacidad + ":" + opacidad(m.captured(4));
      else
        salida += prop + m.captured(2) + "#" + m.captured(3) + "\" " + nombreOpacidad + "=\"" +
                  opacidad(m.captured(4)) + "\"";
      desde = m.capturedEnd();
    }
    salida += texto.mid(desde);
    texto = salida;
  };
  reemplazar(kAtributo, false);
  // Works on the output of the first pass, since both share texto.
  reemplazar(kEstilo, true);
  return texto.toUtf8();
}

// The drawing is stretched to fill tamanio, whatever its own proportions. An invalid SVG or an
// empty size gives a null image.
QImage ImagenDesdeSVG(const std::string& svg, QSize tamanio) {
  QSvgRenderer r(SVGLegible(svg));
  if (!r.isValid() || tamanio.isEmpty()) return {};
  QImage img(tamanio, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  r.render(&p, QRectF(QPointF(0, 0), QSizeF(tamanio)));
  return img;
}

// ---------------------------------------------------------------------------

TTemaBotonSVG::TTemaBotonSVG(QObject* owner) : QObject(owner) { SetSliceScaling(4); }
TTemaBotonSVG::~TTemaBotonSVG() = default;

void TTemaBotonSVG::SetImagenBoton(const std::string& svg) {
  // The second test lets the first call build the renderer even if the text equals the initial
  // one.
  if (svg == imagen_ && svg_) return;
  imagen_ = svg;
  svg_ = std::make_unique<QSvgRenderer>(SVGLegible(svg));
  emit cambiado();
}

void TTemaBotonSVG::SetSliceScaling(int margen) {
  const TMargenes m{margen, margen, margen, margen};
  if (m == SliceScaling) return;
  SliceScaling = m;
  emit cambiado();
}

// Draws the skin as nine slices: corners keep their size, edges stretch along one axis and the
// centre along both. The tint and the disabled opacity are applied to the finished image, which is
// then put on p in one go.
void TTemaBotonSVG::Dibujar(QPainter& p, const QRect& area, TEstado estado) const {
  if (!svg_ || !svg_->isValid() || area.isEmpty()) return;
  const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // A drawing that states no size is taken as 48 by 48.
  const QSize base = svg_->defaultSize().isEmpty() ? QSize(48, 48) : svg_->defaultSize();
  // The drawing at a fixed scale, so the corners stay sharp whatever the
  // button's size; the slices are then taken from it.
  constexpr int k = 4;
  QImage fuente(base * k, QImage::Format_ARGB32_Premultiplied);
  fuente.fill(Qt::transparent);
  {
    // The inner block ends this painter before fuente is read as a source; the one below does the
    // same for destino.
    QPainter pf(&fuente);
    pf.setRenderHint(QPainter::Antialiasing);
    svg_->render(&pf, QRectF(QPointF(0, 0), QSizeF(fuente.size())));
  }
  // Allocated in device pixels but painted in logical ones: an area of 100 by 30 at ratio 2 gets
  // an image of 200 by 60 and is still addressed as 100 by 30.
  QImage destino((area.size() * dpr), QImage::Format_ARGB32_Premultiplied);
  destino.setDevicePixelRatio(dpr);
  destino.fill(Qt::transparent);
  {
    QPainter pd(&destino);
    pd.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal W = area.width(), H = area.height();
    // Slices in the target, cut down when the button is smaller than them.
    qreal L = SliceScaling.Left, R = SliceScaling.Right, T = SliceScaling.Top, B = SliceScaling.Bottom;
    // Keeps the slices from overlapping: with margins of 4 on a width of 6, both sides become 3
    // and the middle column has no width.
    if (L + R > W) L = R = W / 2;
    if (T + B > H) T = B = H / 2;
    const qreal sw = fuente.width(), sh = fuente.height();
    // Margins are in units of the drawing, so the source ones grow with k: a margin of 4 covers 16
    // pixels of fuente.
    const qreal sL = SliceScaling.Left * k, sR = SliceScaling.Right * k;
    const qreal sT = SliceScaling.Top * k, sB = SliceScaling.Bottom * k;
    // Slice borders: column i runs from entry i to i + 1, in the target (xd, yd) and in the source
    // (xs, ys).
    const qreal xd[4] = {0, L, W - R, W}, yd[4] = {0, T, H - B, H};
    const qreal xs[4] = {0, sL, sw - sR, sw}, ys[4] = {0, sT, sh - sB, sh};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const QRectF d(QPointF(xd[i], yd[j]), QPointF(xd[i + 1], yd[j + 1]));
        const QRectF s(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1]));
        // Skips slices that vanished in the target or in the source.
        if (d.width() > 0 && d.height() > 0 && s.width() > 0 && s.height() > 0) pd.drawImage(d, fuente, s);
      }
    const std::string* css = &ColorNormal;
    if (estado == TEstado::Hover) css = &ColorHover;
    if (estado == TEstado::Activo) css = &ColorActivo;
    if (estado == TEstado::Deshabilitado) css = &ColorDeshabilitado;
    const QColor tinte = ColorDesdeCSS(*css);
    if (tinte.alpha() > 0) {
      // SourceAtop colours only where the skin already has paint, so the transparent corners stay
      // transparent.
      pd.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      pd.fillRect(QRectF(0, 0, W, H), tinte);
    }
  }
  p.save();
  // The opacity is given on a scale of 0 to 255; save and restore keep it from reaching the
  // caption the button paints next.
  if (estado == TEstado::Deshabilitado) p.setOpacity(OpacidadDeshabilitado / 255.0);
  p.drawImage(area.topLeft(), destino);
  p.restore();
}

// ---------------------------------------------------------------------------

QPixmap TListaImagenesSVG::Pixmap(int indice, qreal escala) const {
  if (indice < 0 || indice >= int(Imagenes.size())) return {};
  // Rendered at the screen's resolution and then marked with that ratio: 24 by 24 at 1.5 makes 36
  // by 36 pixels that still measure 24 by 24 when painted.
  QImage img = ImagenDesdeSVG(Imagenes[size_t(indice)], QSize(Ancho, Alto) * escala);
  img.setDevicePixelRatio(escala);
  return QPixmap::fromImage(img);
}

void TListaImagenesSVG::Cambiar(int indice, const std::string& svg) {
  if (indice < 0) return;
  // Grows the list up to the index: writing to 5 in a list of 2 leaves 2, 3 and 4 empty.
  if (indice >= int(Imagenes.size())) Imagenes.resize(size_t(indice) + 1);
  Imagenes[size_t(indice)] = svg;
  emit cambiado();
}

// ---------------------------------------------------------------------------

TBotonSVG::TBotonSVG(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  // A click does not take the keyboard focus away from the field being edited.
  setFocusPolicy(Qt::NoFocus);
}

void TBotonSVG::SetTema(TTemaBotonSVG* tema) {
  // Without this the button would go on repainting for a theme it no longer uses.
  if (tema_) disconnect(tema_, nullptr, this, nullptr);
  tema_ = tema;
  if (tema_)
    connect(tema_, &TTemaBotonSVG::cambiado, this, [this] {
      // The theme's spacings enter into sizeHint, so the layout has to ask again, not just
      // repaint.
      updateGeometry();
      update();
    });
  update();
}

void TBotonSVG::SetImagenes(TListaImagenesSVG* imagenes) {
  if (imagenes_) disconnect(imagenes_, nullptr, this, nullptr);
  imagenes_ = imagenes;
  if (imagenes_) connect(imagenes_, &TListaImagenesSVG::cambiado, this, qOverload<>(&QWidget::update));
  updateGeometry();
  update();
}

void TBotonSVG::SetIndiceImagen(int indice) {
  indice_ = indice;
  updateGeometry();
  update();
}

void TBotonSVG::SetColorTexto(const QColor& c) {
  colorTexto_ = c;
  update();
}

void TBotonSVG::SetColorFondo(const QColor& c) {
  colorFondo_ = c;
  update();
}

void TBotonSVG::SetAlrededor(int margen) {
  // The margin shrinks contentsRect, which bounds the painted skin and, through hitButton, the
  // area that takes clicks.
  setContentsMargins(margen, margen, margen, margen);
  updateGeometry();
}

QSize TBotonSVG::sizeHint() const {
  const int espacio = tema_ ? tema_->EspacioTextoBoton : 12;
  const int glifoTexto = tema_ ? tema_->EspacioTextoGlifo : 0;
  const QFontMetrics fm(font());
  int w = 0, h = fm.height();
  const bool conImagen = imagenes_ && indice_ >= 0 && indice_ < int(imagenes_->Imagenes.size());
  if (conImagen) {
    w += imagenes_->Ancho;
    h = std::max(h, imagenes_->Alto);
  }
  // A gap is added only between an icon and a caption, and is at least 6, as in paintEvent; the
  // two must agree or the caption would not fit.
  if (!text().isEmpty()) w += fm.horizontalAdvance(text()) + (conImagen ? std::max(glifoTexto, 6) : 0);
  const QMargins m = contentsMargins();
  // Without a theme espacio is 12: a 24 by 24 icon alone, in a font no taller than that, asks for
  // 48 by 36.
  return QSize(w + 2 * espacio + m.left() + m.right(), h + 2 * std::max(espacio / 2, 6) + m.top() + m.bottom());
}

QSize TBotonSVG::minimumSizeHint() const { return sizeHint(); }

// A click on the outer margin does not count, although that margin belongs to the widget.
bool TBotonSVG::hitButton(const QPoint& pos) const { return contentsRect().contains(pos); }

void TBotonSVG::enterEvent(QEnterEvent* e) {
  QAbstractButton::enterEvent(e);
  update();
}
void TBotonSVG::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  update();
}

void TBotonSVG::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Fills the whole widget, margins included, while the skin covers just the contents.
  if (colorFondo_.alpha() > 0) p.fillRect(rect(), colorFondo_);
  const QRect area = contentsRect();
  auto estado = TTemaBotonSVG::TEstado::Normal;
  // The first match wins: a disabled button never looks pressed or hovered.
  if (!isEnabled())
    estado = TTemaBotonSVG::TEstado::Deshabilitado;
  else if (isDown())
    estado = TTemaBotonSVG::TEstado::Activo;
  else if (underMouse())
    estado = TTemaBotonSVG::TEstado::Hover;
  if (tema_) tema_->Dibujar(p, area, estado);

  const QFontMetrics fm(font());
  const bool conImagen = imagenes_ && indice_ >= 0 && indice_ < int(imagenes_->Imagenes.size());
  const int glifoTexto = tema_ ? std::max(tema_->EspacioTextoGlifo, 6) : 6;
  const int anchoTexto = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
  const int anchoGlifo = conImagen ? imagenes_->Ancho : 0;
  const int total = anchoTexto + anchoGlifo + (conImagen && anchoTexto ? glifoTexto : 0);
  // Icon, gap and caption are centred as one block: 24 + 6 + 50 = 80 in an area 100 wide starts at
  // 10 and puts the caption at 40.
  int x = area.left() + (area.width() - total) / 2;
  if (conImagen) {
    const QPixmap px = imagenes_->Pixmap(indice_, devicePixelRatioF());
    // Centred by the logical height, since the pixmap carries its own pixel ratio.
    p.drawPixmap(x, area.top() + (area.height() - imagenes_->Alto) / 2, px);
    x += anchoGlifo + (anchoTexto ? glifoTexto : 0);
  }
  if (anchoTexto) {
    p.setPen(colorTexto_);
    p.setFont(font());
    // The 2 extra pixels leave room for a last letter that reaches past its advance width.
    p.drawText(QRect(x, area.top(), anchoTexto + 2, area.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  }
}

// ---------------------------------------------------------------------------

TVisorSVG::TVisorSVG(QWidget* parent) : QWidget(parent) {}

void TVisorSVG::SetSVG(const std::string& svg) {
  svg_ = svg;
  update();
}

void TVisorSVG::SetColorFondo(const QColor& c, int opacidad) {
  fondo_ = c;
  // The opacity replaces the colour's alpha, except that a fully transparent colour stays
  // transparent.
  fondo_.setAlpha(c.alpha() == 0 ? 0 : opacidad);
  update();
}

void TVisorSVG::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (fondo_.alpha() > 0) p.fillRect(rect(), fondo_);
  QSvgRenderer r(SVGLegible(svg_));
  if (!r.isValid()) return;
  const QRect area = contentsRect().adjusted(Relleno, Relleno, -Relleno, -Relleno);
  QSizeF t = r.defaultSize().isEmpty() ? QSizeF(area.size()) : QSizeF(r.defaultSize());
  // Fits the drawing inside the area without distortion: 100 by 50 in 200 by 200 becomes 200 by
  // 100, placed 50 from the top by the centring below.
  t.scale(area.size(), Qt::KeepAspectRatio);
  const QRectF destino(area.left() + (area.width() - t.width()) / 2, area.top() + (area.height() - t.height()) / 2,
                       t.width(), t.height());
  p.setRenderHint(QPainter::Antialiasing);
  r.render(&p, destino);
}

// ---------------------------------------------------------------------------

TBotonBC::TBotonBC(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
  EstadoHover.Fondo = QColor(0xbf, 0x43, 0x0f);
  // A copy, so a later change to EstadoHover does not reach the pressed look.
  EstadoPresionado = EstadoHover;
}

const TEstadoBC& TBotonBC::EstadoActual() const {
  if (isDown()) return EstadoPresionado;
  if (underMouse()) return EstadoHover;
  return EstadoNormal;
}

QSize TBotonBC::sizeHint() const {
  QFont f = font();
  // Measured with the normal state's height only, so the hint does not change as the pointer comes
  // and goes. Zero or less keeps the widget's own font size.
  if (EstadoNormal.AltoFuente > 0) f.setPixelSize(EstadoNormal.AltoFuente);
  const QFontMetrics fm(f);
  return QSize(fm.horizontalAdvance(text()) + 24, fm.height() + 16);
}

void TBotonBC::enterEvent(QEnterEvent* e) {
  QAbstractButton::enterEvent(e);
  update();
}
void TBotonBC::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  update();
}

void TBotonBC::paintEvent(QPaintEvent*) {
  const TEstadoBC& e = EstadoActual();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath forma;
  // The half pixel inset puts the one pixel outline on pixel centres, where it is drawn sharp and
  // within the widget.
  forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), RedondeoX, RedondeoY);
  p.fillPath(forma, isEnabled() ? e.Fondo : e.Fondo.lighter(130));
  if (e.Borde) {
    p.setPen(e.Fondo.darker(130));
    p.drawPath(forma);
  }
  QFont f = font();
  if (!e.Fuente.empty()) f.setFamily(QString::fromStdString(e.Fuente));
  if (e.AltoFuente > 0) f.setPixelSize(e.AltoFuente);
  p.setFont(f);
  // The shadow is painted first, one pixel down and right, so that the caption covers it.
  if (e.SombraTexto) {
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(rect().translated(1, 1), Qt::AlignCenter, text());
  }
  p.setPen(e.ColorTexto);
  p.drawText(rect(), Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------

TBotonColor::TBotonColor(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
  setFocusPolicy(Qt::NoFocus);
}

QSize TBotonColor::sizeHint() const {
  const QFontMetrics fm(font());
  const int wTexto = text().isEmpty() ? 0 : fm.horizontalAdvance(text()) + 12;
  const int wIcono = icon().isNull() ? 0 : iconSize().width() + 8;
  // Never narrower than 42: a lone 16 pixel icon needs 24 and still gets 42.
  return QSize(std::max(42, wTexto + wIcono), std::max(fm.height(), iconSize().height()) + 12);
}

void TBotonColor::enterEvent(QEnterEvent* e) {
  QAbstractButton::enterEvent(e);
  update();
}
void TBotonColor::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  update();
}

void TBotonColor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = isDown() ? ColorPresionado : underMouse() ? ColorHover : ColorNormal;
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.fillPath(forma, c);
  QRect area = rect();
  if (!icon().isNull()) {
    const QSize t = iconSize();
    // A lone icon is centred; with a caption it moves to the left edge and the caption is centred
    // in what remains. A 16 pixel icon at 6 leaves the text from 26 on.
    const int x = text().isEmpty() ? (width() - t.width()) / 2 : 6;
    icon().paint(&p, QRect(QPoint(x, (height() - t.height()) / 2), t));
    area.setLeft(x + t.width() + 4);
  }
  if (!text().isEmpty()) {
    p.setPen(Qt::black);
    p.drawText(area, Qt::AlignCenter, text());
  }
}
