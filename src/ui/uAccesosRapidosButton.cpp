/*
 * Paints a shortcut tile and obtains its picture. The first paint starts CargarImagen, which
 * either renders a built-in drawing at once or starts a THiloImagen that downloads the picture
 * into a cache file. When that thread ends, its handler passes the result to ImagenDescargada,
 * which loads the file and repaints. Each paint then stacks the background with the picture, the
 * caption band, the caption and the favourite mark, with colours that SetPanelItem chose from the
 * item's type.
 */
#include "ui/uAccesosRapidosButton.h"

#include <unistd.h>

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/ClienteHttp.h"
#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// THiloImagen

THiloImagen::THiloImagen() : TThread(true, 4u * 1024u * 1024u) {}

namespace {

// A name beside the cache file that no other download uses.
std::string NombreTemporal(const std::string& archivo) {
  static std::atomic<uint64_t> contador{0};
  // The process id separates programs sharing the cache and the counter separates threads of one
  // program. Staying in the same folder lets the final rename work without copying between file
  // systems.
  return archivo + ".descarga." + std::to_string(::getpid()) + "." + std::to_string(++contador);
}

}  // namespace

// Runs on the download thread: URLImagen must be set before Start, and ArchivoImagen and Exists
// are to be read once it has ended. Standard exceptions end in the log, leaving Exists to tell the
// outcome.
void THiloImagen::Execute() {
  // 1.
  Exists = false;
  try {
    ArchivoImagen = ArchivoImagenCache(URLImagen);
  } catch (const std::exception& e) {
    LogErrorRutina("THiloImagen " + URLImagen, e.what());
    return;
  }
  std::error_code ec;
  // 2. A cached picture is never fetched again.
  if (fs::exists(ArchivoImagen, ec)) {
    Exists = true;
    return;
  }
  // 3.
  try {
    // An error here is not examined; a missing folder shows up below, when the temporary file
    // cannot be written.
    fs::create_directories(fs::path(ArchivoImagen).parent_path(), ec);
    TClienteHttp cliente;
    cliente.SeguirRedirecciones = true;
    cliente.EstablecerCabecera("User-Agent", LocalPOS.AgenteDeUsuario);
    cliente.Get(URLImagen);
    // The decoding check below wraps these bytes without copying them, so they must stay alive and
    // unchanged until it is done.
    const std::string& cuerpo = cliente.Cuerpo();
    const bool correcto = cliente.Estado() >= 200 && cliente.Estado() <= 299;
    // Only a picture is kept: an error page or a cut answer would sit in the
    // cache for good, since a cached file is never asked for again.
    if (correcto && QImage::fromData(QByteArray::fromRawData(cuerpo.data(), static_cast<int>(cuerpo.size()))).isNull())
      LogError("THiloImagen: la respuesta de " + URLImagen + " no es una imagen");
    else if (correcto) {
      // Written under another name first, because any file at the final path counts as a complete
      // picture for step 2, even in another thread.
      const std::string temporal = NombreTemporal(ArchivoImagen);
      {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        f.write(cuerpo.data(), static_cast<std::streamsize>(cuerpo.size()));
        // Closed before the check, since buffered bytes may fail to reach the disk only at this
        // point.
        f.close();
        if (!f) {
          fs::remove(temporal, ec);
          throw Exception("no se pudo escribir " + temporal);
        }
      }
      fs::rename(temporal, ArchivoImagen, ec);
      if (ec) fs::remove(temporal, ec);
    } else {
      LogError("THiloImagen: " + URLImagen + " respondió " + std::to_string(cliente.Estado()));
    }
  } catch (const std::exception& e) {
    LogErrorRutina("THiloImagen " + URLImagen, e.what());
  }
  // The disk is asked rather than the result of this download, so a file that another download put
  // there meanwhile also counts.
  Exists = fs::exists(ArchivoImagen, ec);
}

// ---------------------------------------------------------------------------
// TAccesosRapidosButton

namespace {

// The alpha byte is ignored, so a plain 0xRRGGBB value gives an opaque colour.
QColor Hex(uint32_t rgb) { return QColor::fromRgb(rgb); }

// 1.0 at 96 dpi; at 120 dpi it is 1.25, and a margin of 8 becomes 10 pixels.
double Escala(const QWidget& w) { return w.logicalDpiX() / 96.0; }

// The built-in picture of a Tag.
QImage ImagenIncorporada(int tag) {
  const char* nombre = (tag == 0 || tag == 3) ? ":/ui/producto.svg"
                       : tag == 1             ? ":/ui/cliente.svg"
                       : tag == 2             ? ":/ui/rubro.svg"
                                              : ":/ui/guinda_kestrova.svg";
  QSvgRenderer r{QString(nombre)};
  if (!r.isValid()) return {};
  QImage img(96, 96, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before the drawing is rendered over it.
  img.fill(Qt::transparent);
  QPainter p(&img);
  r.render(&p);
  return img;
}

}  // namespace

TAccesosRapidosButton::TAccesosRapidosButton(QWidget* parent) : QToolButton(parent) {
  // Makes Qt repaint when the pointer enters or leaves, which keeps the hover colour up to date.
  setAttribute(Qt::WA_Hover);
  StateNormal.Color = Hex(0xA6CAF0);
  StateHover.Color = Hex(0xB7DEFF);
  StateActive.Color = QColor(255, 0, 0);
  StateDisabled.Color = Hex(0xC8C8C8);
}

QString TAccesosRapidosButton::CaptionVisible(const QString& caption) {
  // Up to 36 characters stay whole; 37 or more become 32 plus the 4 of " ...", so the result never
  // exceeds 36.
  return caption.size() > 36 ? caption.left(32) + " ..." : caption;
}

void TAccesosRapidosButton::ColoresPorTipo(int tipo, QColor& normal, QColor& hover) {
  // Each row gives hover before normal, the reverse of the parameter order.
  static const struct {
    int tipo;
    uint32_t hover, normal;
  } tabla[] = {
      {TPanelItem::tpProducto, 0xB7DEFF, 0xA6CAF0}, {TPanelItem::tpCliente, 0xFFB500, 0xFFA500},
      {TPanelItem::tpFamilia, 0xE4DEF7, 0xCFCAE1},  {TPanelItem::tpEgreso, 0xFD717B, 0xFD5764},
      {TPanelItem::tpIngreso, 0xDCFDAF, 0xBBFD65},  {TPanelItem::tpRubro, 0xCD9783, 0xBE785D},
  };
  for (const auto& f : tabla)
    if (f.tipo == tipo) {
      normal = Hex(f.normal);
      hover = Hex(f.hover);
      return;
    }
  normal = ColoresEsquema.Acento1;
  hover = ColoresEsquema.Acento2;
}

void TAccesosRapidosButton::SetPanelItem(const TPanelItem* item) {
  // Only these five fields decide whether anything changed; a difference elsewhere in the item is
  // neither stored nor repainted.
  const bool igual = (item == nullptr && !item_) ||
                     (item != nullptr && item_ && item->Id == item_->Id && item->Tipo == item_->Tipo &&
                      item->Caption == item_->Caption && item->Favorito == item_->Favorito &&
                      item->URLImagen == item_->URLImagen);
  if (igual) return;
  if (item == nullptr) {
    // The state colours of the previous item remain; paintEvent treats a non-transparent tile
    // without an item as an empty slot.
    item_.reset();
  } else {
    // Keeps a copy, so later changes to the caller's item need another call. The tile's own text,
    // URLImagen and loaded picture are not touched here.
    item_ = *item;
    StateActive.Color = QColor(255, 0, 0);
    ColoresPorTipo(item->Tipo, StateNormal.Color, StateHover.Color);
  }
  update();
}

void TAccesosRapidosButton::SetDibujarFavorito(bool v) {
  dibujarFavorito_ = v;
  update();
}

void TAccesosRapidosButton::SetTransparente(bool v) {
  transparente_ = v;
  update();
}

void TAccesosRapidosButton::CargarImagen() {
  if (ImagenCargada) return;
  // Set before the work starts, so repaints during a download do not start a second one, and a
  // failed download is not retried while the flag stays set.
  ImagenCargada = true;
  if (LocalPOS.MostrarImagenesEnBotones && !URLImagen.empty()) {
    auto* hilo = new THiloImagen;
    hilo->URLImagen = URLImagen;
    // The handler runs on the main thread; a tile destroyed meanwhile is
    // seen as gone there and the end of the download is ignored.
    QPointer<TAccesosRapidosButton> yo(this);
    hilo->SetOnTerminate([yo](TThread* t) {
      if (yo == nullptr) return;
      yo->HiloImagen = nullptr;
      yo->ImagenDescargada(static_cast<const THiloImagen&>(*t));
    });
    // Everything is set before Start: from then on the thread may end and free itself, so this
    // method does not use the pointer again.
    hilo->FreeOnTerminate = true;
    HiloImagen = hilo;
    hilo->Start();
    return;
  }
  Imagen = ImagenIncorporada(Tag(this));
}

void TAccesosRapidosButton::ImagenDescargada(const THiloImagen& hilo) {
  if (!hilo.Exists) return;
  QImage leida;
  // A file that is no readable picture leaves the picture empty.
  if (leida.load(QString::fromStdString(hilo.ArchivoImagen))) Imagen = leida;
  update();
}

void TAccesosRapidosButton::DibujarFondo(QPainter& lienzo, int altoBanda) {
  // The tile is composed on its own layer so that the composition modes below change only its
  // pixels, not what the widget already shows behind it.
  QImage capa(size(), QImage::Format_ARGB32_Premultiplied);
  capa.fill(Qt::transparent);
  {
    QPainter p(&capa);
    p.setRenderHint(QPainter::Antialiasing);
    // 1. and 2.
    const bool abajo = isDown() || (isCheckable() && isChecked());
    // The order is the priority: disabled beats pressed or checked, which beats hover.
    const TEstadoColorTile& e = !isEnabled() ? StateDisabled
                                : abajo      ? StateActive
                                : underMouse() ? StateHover
                                               : StateNormal;
    p.setBrush(e.Color);
    if (e.BorderWidth > 0)
      p.setPen(QPen(e.BorderColor, e.BorderWidth));
    else
      p.setPen(QPen(e.Color, 1));
    // 3. The border inside the rectangle.
    const qreal medio = std::max(1, e.BorderWidth) / 2.0;
    // A pen is centred on its path, so the rectangle shrinks by half its width: 1.5 for a border
    // of 3, and 0.5 for the 1-pixel pen used without a border.
    p.drawRoundedRect(QRectF(rect()).adjusted(medio, medio, -medio, -medio), 8, 8);
    // 4.
    if (transparente_) {
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      // Only the alpha of this colour matters: it scales the opacity of the layer to 200/255,
      // about 78%.
      p.fillRect(capa.rect(), QColor(0, 0, 0, 200));
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // 5.
    if (LocalPOS.MostrarImagenesEnBotones && !Imagen.isNull()) {
      const QRect area(0, 0, width(), std::max(0, height() - altoBanda));
      if (!URLImagen.empty()) {
        // Covers the area and crops the centre: a 400x200 picture in a 100x80 area becomes 160x80,
        // and the crop starts at x = 30.
        const QImage cubre = Imagen.scaled(area.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect origen((cubre.width() - area.width()) / 2, (cubre.height() - area.height()) / 2, area.width(),
                           area.height());
        // Replaces the pixels instead of blending, so the tile colour does not show through
        // transparent parts of the picture and the reduced opacity does not apply to it.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(area, cubre, origen);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      } else {
        // Fits whole and centred, blended over the tile colour: 96x96 in a 100x80 area becomes
        // 80x80 at x = 10.
        const QImage cabe = Imagen.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(area.x() + (area.width() - cabe.width()) / 2, area.y() + (area.height() - cabe.height()) / 2,
                    cabe);
      }
    }
  }
  // Drawn after the block above, whose end finishes the painter still working on the layer.
  lienzo.drawImage(0, 0, capa);
}

void TAccesosRapidosButton::paintEvent(QPaintEvent*) {
  // 1.
  CargarImagen();
  QPainter p(this);
  // 2. An empty slot.
  if (!item_ && !transparente_) {
    const QWidget* padre = parentWidget();
    // Filled with the parent's window colour, so the empty slot blends into the panel.
    p.fillRect(rect(), padre != nullptr ? padre->palette().color(QPalette::Window) : palette().color(QPalette::Window));
    return;
  }
  const bool imagenes = LocalPOS.MostrarImagenesEnBotones;
  const int m8 = static_cast<int>(std::lround(8 * Escala(*this)));
  QFont fuente = font();
  fuente.setFamily("Helvetica Neue");
  p.setFont(fuente);
  const int altoTexto = p.fontMetrics().height();
  // The band takes 4.5 text heights: with text 16 high it is 72, so a tile of 120 keeps 48 for the
  // picture. On a tile lower than the band this goes negative and DibujarFondo clamps the picture
  // area to zero height.
  const int topeBanda = height() - static_cast<int>(std::lround(4.5 * altoTexto));
  // 3. A transparent tile shows its background only while hot or pressed.
  const bool abajo = isDown() || (isCheckable() && isChecked());
  if (!transparente_ || (isEnabled() && (abajo || underMouse()))) DibujarFondo(p, imagenes ? height() - topeBanda : 0);
  // 4. and 5.
  const QString caption = CaptionVisible(text());
  const QRect areaTexto = imagenes ? QRect(QPoint(m8, topeBanda), QPoint(width() - m8, height() - m8))
                                   : rect().adjusted(m8, m8, -m8, -m8);
  // Hover is left out: the text contrast is still taken from the normal colour, so the caption
  // does not change colour under the pointer.
  QColor fondo = !isEnabled() ? StateDisabled.Color : abajo ? StateActive.Color : StateNormal.Color;
  // 6.
  if (imagenes) {
    p.fillRect(QRect(0, topeBanda, width(), height() - topeBanda), Qt::white);
    p.fillRect(QRect(0, topeBanda, width(), 2), TKestrovaTheme::Instancia().ColorPrimario);
    // The caption now lies on the white band, so its contrast must be computed against white.
    fondo = Qt::white;
  }
  // 7. and 8.
  p.setPen(transparente_ ? QColor(Qt::black) : ColorTextoContraste(fondo));
  p.drawText(areaTexto, Qt::AlignCenter | Qt::TextWordWrap, caption);
  // 9.
  if (item_ && item_->Favorito && dibujarFavorito_) {
    const int m6 = static_cast<int>(std::lround(6 * Escala(*this)));
    // right() is the last pixel inside the area, hence the + 1: with right 91 and a side of 6 the
    // mark covers 86 to 91.
    const QRect marca(areaTexto.right() - m6 + 1, areaTexto.top(), m6, m6);
    p.fillRect(marca, QColor(255, 187, 50));
    p.setPen(QColor(118, 65, 6));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel outline reaches one pixel beyond the rectangle's width and height, so it is
    // reduced to stay on the filled square.
    p.drawRect(marca.adjusted(0, 0, -1, -1));
  }
}
