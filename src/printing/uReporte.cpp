/*
 * Lays out and paints reports described by JSON templates, to PDF or to any paged device.
 * CargarPlantilla or CargarDefinicion fills the bands and their objects; the caller then changes
 * single objects by name and fills Maestro and Detalle, and Dibujar turns bands and rows into a
 * list of steps, measures them and paints them page by page. Loading must come first, because it
 * replaces all bands and with them any text, image or font assigned before. Positions are kept in
 * millimetres and converted with a per-thread resolution that Dibujar sets before it measures
 * anything.
 */
#include "printing/uReporte.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include <zint.h>

#include "core/uFormatosMoneda.h"
#include "platform/TextoAscii.h"
#include "platform/Exception.h"
#include "platform/Json.h"

// Templates are compiled into the printing library; a static library needs
// its resources registered by name once.
static void RegistrarRecursosReportes() {
  // The initializer of a local static runs once, even with several threads. The function stands
  // outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
  static const bool hecho = [] {
    Q_INIT_RESOURCE(reportes_recursos);
    return true;
  }();
  (void)hecho;
}

namespace {

constexpr int kResolucion = 300;  // dots per inch of the PDF pages
// Dots per inch of the device being drawn (the PDF writer's, or a printer's).
thread_local double dpi = kResolucion;

// One inch is 25.4 mm, so at 300 dots per inch 25.4 mm give 300 dots and 10 mm about 118. The
// result depends on `dpi`, which must already match the device.
double Px(double mm) { return mm * dpi / 25.4; }

// The name is lowered before the search, so the keys of a row must be in lower case to be found. A
// field the row does not have counts as empty text.
std::string Campo(const TFilaReporte& fila, const std::string& nombre) {
  const auto it = fila.find(AMinusculas(nombre));
  return it == fila.end() ? std::string() : it->second;
}

// The object's text with its fields replaced from `fila`.
std::string Expandir(const TObjetoReporte& o, const TFilaReporte& fila) {
  // Copies the text and puts field values in place of the bracketed names: "Mesa [mesa]" with mesa
  // = "5" gives "Mesa 5". The scan goes on behind the closing bracket of the template, so brackets
  // inside a value are not expanded again.
  const std::string& t = o.Texto;
  std::string r;
  size_t i = 0;
  while (i < t.size()) {
    const size_t a = t.find('[', i);
    const size_t b = a == std::string::npos ? std::string::npos : t.find(']', a + 1);
    // Covers both a text without further "[" and a "[" that is never closed; the rest is then
    // copied as it is.
    if (b == std::string::npos) {
      r += t.substr(i);
      break;
    }
    r += t.substr(i, a - i);
    std::string valor = Campo(fila, t.substr(a + 1, b - a - 1));
    // Any non-empty Formato asks for the money format; its content is not looked at. An empty
    // value stays empty and does not become zero.
    if (!o.Formato.empty() && !valor.empty()) {
      try {
        size_t usados = 0;
        const double v = std::stod(valor, &usados);
        // stod accepts a number followed by other text, so the count of used characters must equal
        // the length: "12 kg" uses only 2 of 5 and is left unchanged.
        if (usados == valor.size()) valor = FormatoMiles2(v);
      } catch (const std::exception&) {
        // Not a number: shown as it is.
      }
    }
    r += valor;
    i = b + 1;
  }
  return r;
}

QFont FuenteDe(const TObjetoReporte& o) {
  QFont f(QString::fromStdString(TReporte::FamiliaFuente(o.Fuente)));
  // Sizes of zero or less fall back to 8 points, because Qt does not accept them as a font size.
  f.setPointSizeF(o.Puntos > 0 ? o.Puntos : 8);
  f.setBold(o.Negrita);
  f.setUnderline(o.Subrayado);
  return f;
}

// Used for measuring and for drawing alike, so the height found by AltoBanda belongs to the same
// line breaks that DibujarBanda paints. An unknown alignment counts as left.
int Banderas(const TObjetoReporte& o) {
  int f = Qt::AlignTop;
  if (o.Alineacion == "centro")
    f |= Qt::AlignHCenter;
  else if (o.Alineacion == "derecha")
    f |= Qt::AlignRight;
  else
    f |= Qt::AlignLeft;
  if (o.Estirar || o.Ajustar) f |= Qt::TextWordWrap;
  return f;
}

// Height in mm the band takes with this row: its own, or more where a
// stretching text needs it.
double AltoBanda(const TBandaReporte& b, const TFilaReporte& fila, QPaintDevice& dispositivo) {
  double alto = b.Alto;
  for (const TObjetoReporte& o : b.Objetos) {
    if (!o.Visible || !o.Estirar || o.EsImagen) continue;
    const QString texto = QString::fromStdString(Expandir(o, fila));
    if (texto.isEmpty()) continue;
    const QFontMetricsF m(FuenteDe(o), &dispositivo);
    const QRectF r = m.boundingRect(QRectF(0, 0, Px(o.Ancho), 1e6), Banderas(o), texto);
    alto = std::max(alto, o.Y + r.height() * 25.4 / dpi + 0.5);
  }
  return alto;
}

// Paints the objects in template order, so a later one covers an earlier one. Each is an image, a
// bar code or a text, tested in that order. altoMm must be the height measured for the same row,
// as stretching objects are extended down to it.
void DibujarBanda(QPainter& p, const TBandaReporte& b, const TFilaReporte& fila, double xMm, double yMm,
                  double altoMm) {
  for (const TObjetoReporte& o : b.Objetos) {
    if (!o.Visible) continue;
    // Objects with a condition are shown only when the row's field equals the given text exactly;
    // a missing field compares as empty text.
    if (!o.VisibleCampo.empty() && Campo(fila, o.VisibleCampo) != o.VisibleValor) continue;
    const double alto = o.Estirar ? std::max(o.Alto, altoMm - o.Y) : o.Alto;
    const QRectF r(Px(xMm + o.X), Px(yMm + o.Y), Px(o.Ancho), Px(alto));
    if (o.EsImagen) {
      if (o.Imagen.isNull()) continue;
      // Kept in proportion inside its frame, at the top left.
      const QSizeF s = QSizeF(o.Imagen.size()).scaled(r.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(r.topLeft(), s), o.Imagen);
      continue;
    }
    if (!o.CodigoBarras.empty()) {
      const QImage codigo = ImagenCodigoBarras(o.CodigoBarras, Expandir(o, fila), o.ConTexto);
      // Modules stay sharp: no smoothing when the picture is stretched.
      if (!codigo.isNull()) p.drawImage(r, codigo);
      continue;
    }
    const QString texto = QString::fromStdString(Expandir(o, fila));
    if (texto.isEmpty()) continue;
    // Comes after the test for empty text, so an object without text paints no background either.
    if (!o.Fondo.empty()) p.fillRect(r, QColor(QString::fromStdString(o.Fondo)));
    p.setFont(FuenteDe(o));
    p.setPen(o.Color.empty() ? QColor(Qt::black) : QColor(QString::fromStdString(o.Color)));
    p.drawText(r, Banderas(o), texto);
  }
}

// This reader and the two below return the default both for a missing key and for a value of
// another type: "alto": "12" as a string counts as absent and is not converted.
double Num(const nlohmann::json& j, const char* k, double d) {
  const auto it = j.find(k);
  return it != j.end() && it->is_number() ? it->get<double>() : d;
}
std::string Txt(const nlohmann::json& j, const char* k, const std::string& d = {}) {
  const auto it = j.find(k);
  return it != j.end() && it->is_string() ? it->get<std::string>() : d;
}
bool Bool(const nlohmann::json& j, const char* k, bool d) {
  const auto it = j.find(k);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : d;
}

}  // namespace

// Returns a null image for an unknown type, unsuitable data or a failure of the encoder, and the
// caller then leaves the place blank instead of stopping the report.
QImage ImagenCodigoBarras(const std::string& tipo, const std::string& datos, bool conTexto) {
  std::string texto = datos;
  int simbologia = 0;
  if (tipo == "ean13") {
    simbologia = BARCODE_EANX;
    // Only a 12-digit code and a complete 13-digit one are EAN-13 codes.
    if ((texto.size() != 12 && texto.size() != 13) ||
        !std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return {};
  } else if (tipo == "code128b") {
    simbologia = BARCODE_CODE128B;
  } else if (tipo == "code128c") {
    // Code 128 takes subset C by itself for a run of digits.
    simbologia = BARCODE_CODE128;
  } else if (tipo == "codabar") {
    simbologia = BARCODE_CODABAR;
    const auto arranque = [](char c) { return c >= 'A' && c <= 'D'; };
    // Codabar needs a start and a stop letter from A to D. "12345" is sent as "A12345A"; data that
    // already begins with such a letter is taken to bring its own pair.
    if (texto.empty() || !arranque(texto.front())) texto = "A" + texto + "A";
  } else {
    return {};
  }
  if (texto.empty()) return {};
  zint_symbol* s = ZBarcode_Create();
  if (s == nullptr) return {};
  s->symbology = simbologia;
  s->show_hrt = conTexto ? 1 : 0;
  s->scale = 2;
  QImage r;
  // Zint's codes below ZINT_ERROR are success or warnings, so a symbol with a warning is still
  // drawn.
  if (ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(texto.data()), static_cast<int>(texto.size())) <
          ZINT_ERROR &&
      ZBarcode_Buffer(s, 0) < ZINT_ERROR && s->bitmap != nullptr) {
    // The QImage is built over Zint's own buffer, with three bytes per pixel and no padding
    // between rows. The deep copy is needed because ZBarcode_Delete frees that buffer before the
    // image is returned.
    r = QImage(s->bitmap, s->bitmap_width, s->bitmap_height, s->bitmap_width * 3, QImage::Format_RGB888).copy();
  }
  ZBarcode_Delete(s);
  return r;
}

// Values closer to zero than half a cent are set to zero first, so -0.004 does not appear as a
// zero with a minus sign.
std::string FormatoMiles2(double valor) {
  // Rounded to cents as money, with the locale's separators; a number beyond
  // the money range raises and the field is shown as it is.
  return FormatearMonedaConMiles(Currency::FromDouble(std::fabs(valor) < 0.005 ? 0.0 : valor), 2);
}

// Replaces two font names from the templates by free families and uses Arial's replacement for an
// empty name too. Other names pass unchanged.
std::string TReporte::FamiliaFuente(const std::string& nombre) {
  if (nombre == "Monaco") return "DejaVu Sans Mono";
  if (nombre == "Arial" || nombre.empty()) return "Liberation Sans";
  return nombre;
}

// The resources must be registered before the file is opened, or the path would not be found.
// Names are lowered, so the resource files need lower-case names.
void TReporte::CargarPlantilla(const std::string& nombre) {
  RegistrarRecursosReportes();
  QFile f(QString::fromStdString(":/reportes/" + AMinusculas(nombre) + ".json"));
  if (!f.open(QIODevice::ReadOnly)) throw Exception("No se encuentra el reporte " + nombre + ".");
  CargarDefinicion(f.readAll().toStdString());
}

void TReporte::CargarDefinicion(const std::string& texto) {
  nlohmann::json j;
  try {
    // Parsed before any member is touched, so a text that is not valid JSON raises and leaves the
    // report loaded earlier as it was.
    j = TextoAJson(texto);
  } catch (const std::exception& e) {
    throw Exception(std::string("Reporte inválido: ") + e.what());
  }
  bandas_.clear();
  titulo_ = Txt(j, "titulo");
  rollo_ = Bool(j, "rollo", false);
  const nlohmann::json pagina = j.value("pagina", nlohmann::json::object());
  // Without a page size the report is A4 upright, 210 by 297 mm.
  ancho_ = Num(pagina, "ancho", 210);
  alto_ = Num(pagina, "alto", 297);
  const nlohmann::json margenes = pagina.value("margenes", nlohmann::json::array());
  // Position 0 is the left margin, 1 the top and 3 the bottom, as Dibujar uses them. Missing or
  // non-numeric entries count as zero.
  for (size_t i = 0; i < 4; ++i) margenes_[i] = i < margenes.size() && margenes[i].is_number() ? margenes[i].get<double>() : 0;
  for (const auto& jb : j.value("bandas", nlohmann::json::array())) {
    TBandaReporte b;
    b.Nombre = Txt(jb, "nombre");
    // A band without a type is printed once after the detail. Dibujar picks out five types by
    // name, so a band of another type is loaded but not painted.
    b.Tipo = Txt(jb, "tipo", "final");
    b.Alto = Num(jb, "alto", 0);
    // At least one column, since the layout divides by this number.
    b.Columnas = std::max(1, static_cast<int>(Num(jb, "columnas", 1)));
    b.AnchoColumna = Num(jb, "anchoColumna", 0);
    b.PorColumnas = Txt(jb, "orden") == "columnas";
    for (const auto& jo : jb.value("objetos", nlohmann::json::array())) {
      TObjetoReporte o;
      o.Nombre = Txt(jo, "nombre");
      o.Texto = Txt(jo, "texto");
      o.Fuente = Txt(jo, "fuente", "Arial");
      o.Alineacion = Txt(jo, "alineacion", "izquierda");
      o.Color = Txt(jo, "color");
      o.Formato = Txt(jo, "formato");
      o.X = Num(jo, "x", 0);
      o.Y = Num(jo, "y", 0);
      o.Ancho = Num(jo, "ancho", 10);
      o.Alto = Num(jo, "alto", 4);
      o.Puntos = Num(jo, "puntos", 8);
      o.Negrita = Bool(jo, "negrita", false);
      o.Subrayado = Bool(jo, "subrayado", false);
      o.Estirar = Bool(jo, "estirar", false);
      o.EsImagen = Bool(jo, "imagen", false);
      o.Visible = Bool(jo, "visible", true);
      o.Fondo = Txt(jo, "fondo");
      o.CodigoBarras = Txt(jo, "codigoBarras");
      o.ConTexto = Bool(jo, "conTexto", true);
      o.Ajustar = Bool(jo, "ajustar", false);
      if (const auto si = jo.find("visibleSi"); si != jo.end() && si->is_object()) {
        o.VisibleCampo = Txt(*si, "campo");
        o.VisibleValor = Txt(*si, "valor");
      }
      b.Objetos.push_back(std::move(o));
    }
    bandas_.push_back(std::move(b));
  }
}

// Searches the bands in template order and returns the first object with that name, so a repeated
// name reaches only the first. The pointer is good until the next load, which rebuilds the bands.
TObjetoReporte* TReporte::Objeto(const std::string& nombre) {
  for (auto& b : bandas_)
    for (auto& o : b.Objetos)
      if (o.Nombre == nombre) return &o;
  return nullptr;
}

// A name the template does not have is ignored, here and in the other setters, so the same code
// can serve templates with different objects. The text may contain bracketed fields, which are
// replaced when painting.
void TReporte::AsignarTexto(const std::string& nombre, const std::string& texto) {
  if (auto* o = Objeto(nombre)) o->Texto = texto;
}

// Returns the text as held, with its bracketed fields not yet replaced.
std::string TReporte::TextoDe(const std::string& nombre) const {
  for (const auto& b : bandas_)
    for (const auto& o : b.Objetos)
      if (o.Nombre == nombre) return o.Texto;
  return {};
}

void TReporte::AsignarVisible(const std::string& nombre, bool visible) {
  if (auto* o = Objeto(nombre)) o->Visible = visible;
}

void TReporte::AsignarImagen(const std::string& nombre, const QImage& imagen) {
  if (auto* o = Objeto(nombre)) o->Imagen = imagen;
}

void TReporte::AsignarFuente(const std::string& nombre, const std::string& fuente) {
  if (auto* o = Objeto(nombre)) o->Fuente = fuente;
}

// Takes effect at the next Dibujar and is overwritten by loading a definition. For a roll only the
// width counts, as the height is worked out from the content.
void TReporte::FijarPagina(double anchoMm, double altoMm) {
  ancho_ = anchoMm;
  alto_ = altoMm;
}

QByteArray TReporte::ExportarPDF() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter w(&buffer);
  // Set before Dibujar, which reads the resolution back from the device. The bytes are complete
  // when Dibujar returns, because it ends the painter and so finishes the document.
  w.setResolution(kResolucion);
  w.setTitle(QString::fromStdString(titulo_));
  w.setCreator("Kestrova");
  Dibujar(w);
  return bytes;
}

// Works in two passes: first all bands are measured and put in order, then the page size is fixed
// and the steps are painted. The size of a roll depends on the measured heights, so the passes
// cannot be merged.
void TReporte::Dibujar(QPagedPaintDevice& w) const {
  // The device gets no margins of its own; those of the template are added to the coordinates, and
  // both together would shift the content.
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  // Must precede the first AltoBanda. The 300 dots remain as a fallback for a device that reports
  // no resolution.
  dpi = w.logicalDpiX() > 0 ? w.logicalDpiX() : kResolucion;
  const auto deTipo = [&](const char* tipo) {
    std::vector<const TBandaReporte*> r;
    for (const auto& b : bandas_)
      if (b.Tipo == tipo) r.push_back(&b);
    return r;
  };
  const auto inicio = deTipo("inicio"), cabecera = deTipo("cabecera"), detalle = deTipo("detalle"),
             final_ = deTipo("final"), pie = deTipo("pie");
  // The bands in print order with the row each one shows.
  // A step is one band; a band of n columns shows up to n rows (null: an
  // empty position).
  struct Paso {
    const TBandaReporte* banda;
    std::vector<const TFilaReporte*> filas;
    double alto;
  };
  // Header and footer repeat on each page, so their heights are taken off the space for the body.
  // They are filled from Maestro, not from a detail row.
  double altoCabecera = 0, altoPie = 0;
  for (const auto* b : cabecera) altoCabecera += AltoBanda(*b, Maestro, w);
  for (const auto* b : pie) altoPie += AltoBanda(*b, Maestro, w);
  std::vector<Paso> pasos;
  for (const auto* b : inicio) pasos.push_back({b, {&Maestro}, AltoBanda(*b, Maestro, w)});
  for (const auto* b : detalle) {
    if (b->Columnas <= 1) continue;
    // Label sheets: the rows in lines of n; down the columns a page holds
    // as many lines as its body fits.
    const size_t n = static_cast<size_t>(b->Columnas);
    // Example: a page of 297 mm with margins of 10 above and below and no header or footer leaves
    // 277 mm, which holds 11 lines of 25 mm. A roll has no such bound, so all its rows fall in one
    // block.
    const double cuerpo = (rollo_ ? 1e9 : alto_) - margenes_[1] - margenes_[3] - altoCabecera - altoPie;
    // Zero means filling across, where the page plays no part. Down the columns there is at least
    // one line, even when the band is higher than the body, since a capacity of zero would never
    // advance the loop.
    const size_t lineasPagina = b->PorColumnas && b->Alto > 0 ? std::max<size_t>(1, static_cast<size_t>(cuerpo / b->Alto)) : 0;
    for (size_t inicioPagina = 0; inicioPagina < Detalle.size();) {
      const size_t capacidad = lineasPagina > 0 ? lineasPagina * n : n;
      const size_t enPagina = std::min(capacidad, Detalle.size() - inicioPagina);
      const size_t lineas = (enPagina + n - 1) / n;
      for (size_t l = 0; l < lineas; ++l) {
        Paso paso{b, std::vector<const TFilaReporte*>(n, nullptr), b->Alto};
        for (size_t c = 0; c < n; ++c) {
          const size_t k = lineasPagina > 0 ? c * lineas + l : l * n + c;
          if (k < enPagina) {
            paso.filas[c] = &Detalle[inicioPagina + k];
            // The whole line takes the height of its tallest label.
            paso.alto = std::max(paso.alto, AltoBanda(*b, *paso.filas[c], w));
          }
        }
        pasos.push_back(std::move(paso));
      }
      inicioPagina += enPagina;
    }
  }
  // Each row prints all its one-column bands before the next row begins. These steps come after
  // those of the multi-column bands.
  for (const auto& fila : Detalle)
    for (const auto* b : detalle)
      if (b->Columnas <= 1) pasos.push_back({b, {&fila}, AltoBanda(*b, fila, w)});
  for (const auto* b : final_) pasos.push_back({b, {&Maestro}, AltoBanda(*b, Maestro, w)});

  double alto = alto_;
  // A roll is one page as long as its content, and at least 20 mm.
  if (rollo_) {
    alto = margenes_[1] + margenes_[3] + altoCabecera + altoPie;
    for (const Paso& p : pasos) alto += p.alto;
    alto = std::max(alto, 20.0);
  }
  // A page wider than high is the portrait size turned.
  w.setPageSize(QPageSize(QSizeF(std::min(ancho_, alto), std::max(ancho_, alto)), QPageSize::Millimeter,
                          QString(), QPageSize::ExactMatch));
  w.setPageOrientation(ancho_ > alto ? QPageLayout::Landscape : QPageLayout::Portrait);

  QPainter p;
  if (!p.begin(&w)) throw Exception("No se pudo generar el reporte " + titulo_ + ".");
  const double x = margenes_[0];
  // Lower edge of the body and at the same time the top of the footer.
  const double limite = alto - margenes_[3] - altoPie;
  double y = 0;
  paginas_ = 1;
  const auto empezarPagina = [&] {
    y = margenes_[1];
    for (const auto* b : cabecera) {
      const double h = AltoBanda(*b, Maestro, w);
      DibujarBanda(p, *b, Maestro, x, y, h);
      y += h;
    }
  };
  const auto terminarPagina = [&] {
    double yp = limite;
    for (const auto* b : pie) {
      const double h = AltoBanda(*b, Maestro, w);
      DibujarBanda(p, *b, Maestro, x, yp, h);
      yp += h;
    }
  };
  empezarPagina();
  // Where the body begins below the header; the page break compares against it.
  const double inicioCuerpo = y;
  const auto nuevaPagina = [&] { w.newPage(); };
  for (const Paso& paso : pasos) {
    // A step that does not fit goes to a new page, unless it would be the first on this one. A
    // band higher than the body is therefore painted where it is, instead of leaving an empty page
    // before it.
    if (y + paso.alto > limite && y > inicioCuerpo) {
      terminarPagina();
      nuevaPagina();
      ++paginas_;
      empezarPagina();
    }
    // Empty positions are skipped but keep their place, as each column's offset comes from its
    // index.
    for (size_t c = 0; c < paso.filas.size(); ++c)
      if (paso.filas[c] != nullptr)
        DibujarBanda(p, *paso.banda, *paso.filas[c], x + static_cast<double>(c) * paso.banda->AnchoColumna, y,
                     paso.alto);
    y += paso.alto;
  }
  // The loop closes a page only when another follows, so the last one gets its footer here. A
  // report without detail rows still has one page with header and footer.
  terminarPagina();
  p.end();
}
