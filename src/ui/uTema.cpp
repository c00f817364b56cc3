#include "ui/uTema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaLiteBase.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaTheme.h"

bool TemaOscuro = false;
QColor ColorIconosTema{Qt::black};
std::string FuenteElegida = "default";

namespace {

QColor Rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

const TPaletaMaterial kPaletas[] = {
    {"Red", Rgb(0xFFEBEE), Rgb(0xE57373), Rgb(0xF44336), Rgb(0xB71C1C)},
    {"Pink", Rgb(0xFCE4EC), Rgb(0xF06292), Rgb(0xE91E63), Rgb(0x880E4F)},
    {"Purple", Rgb(0xF3E5F5), Rgb(0xBA68C8), Rgb(0x9C27B0), Rgb(0x4A148C)},
    {"Deep Purple", Rgb(0xEDE7F6), Rgb(0x9575CD), Rgb(0x673AB7), Rgb(0x311B92)},
    {"Indigo", Rgb(0xE8EAF6), Rgb(0x7986CB), Rgb(0x3F51B5), Rgb(0x1A237E)},
    {"Blue", Rgb(0xE3F2FD), Rgb(0x64B5F6), Rgb(0x2196F3), Rgb(0x0D47A1)},
    {"Light Blue", Rgb(0xE1F5FE), Rgb(0x4FC3F7), Rgb(0x03A9F4), Rgb(0x01579B)},
    {"Cyan", Rgb(0xE0F7FA), Rgb(0x4DD0E1), Rgb(0x00BCD4), Rgb(0x006064)},
    {"Teal", Rgb(0xE0F2F1), Rgb(0x4DB6AC), Rgb(0x009688), Rgb(0x004D40)},
    {"Green", Rgb(0xE8F5E9), Rgb(0x81C784), Rgb(0x4CAF50), Rgb(0x1B5E20)},
    {"Light Green", Rgb(0xF1F8E9), Rgb(0xAED581), Rgb(0x8BC34A), Rgb(0x33691E)},
    {"Lime", Rgb(0xF9FBE7), Rgb(0xDCE775), Rgb(0xCDDC39), Rgb(0x827717)},
    {"Yellow", Rgb(0xFFFDE7), Rgb(0xFFF176), Rgb(0xFFEB3B), Rgb(0xF57F17)},
    {"Amber", Rgb(0xFFF8E1), Rgb(0xFFD54F), Rgb(0xFFC107), Rgb(0xFF6F00)},
    {"Orange", Rgb(0xFFF3E0), Rgb(0xFFB74D), Rgb(0xFF9800), Rgb(0xE65100)},
    {"Deep Orange", Rgb(0xFBE9E7), Rgb(0xFF8A65), Rgb(0xFF5722), Rgb(0xBF360C)},
    {"Brown", Rgb(0xEFEBE9), Rgb(0xA1887F), Rgb(0x795548), Rgb(0x3E2723)},
    {"Grey", Rgb(0xFAFAFA), Rgb(0xE0E0E0), Rgb(0x9E9E9E), Rgb(0x212121)},
    {"Blue Grey", Rgb(0xECEFF1), Rgb(0x90A4AE), Rgb(0x607D8B), Rgb(0x263238)},
};

// Controls that style themselves: the walk leaves them and what they hold
// alone. Named by class, so controls built later join by name alone.
constexpr const char* kConEstiloPropio[] = {
    "TAccesosRapidosButton",
    "TMesaButton",
    "TPanelPersonalizable",
    "TKestrovaHeader",
    "TKestrovaLiteMaterialEdit",
    "TKestrovaLiteMaterialSpinEdit",
    "TKestrovaLiteMaterialFloatSpinEdit",
    "TKestrovaLiteFormFooter",
};

bool TieneEstiloPropio(const QWidget* w) {
  for (const char* clase : kConEstiloPropio)
    if (w->inherits(clase)) return true;
  return false;
}

bool FuenteInstalada(const QStringList& familias, const std::string& nombre) {
  const QString n = QString::fromStdString(nombre);
  if (familias.contains(n, Qt::CaseInsensitive)) return true;
  // "Roboto Medium" is also the family "Roboto" in the style "Medium".
  const int corte = n.lastIndexOf(' ');
  if (corte <= 0) return false;
  const QString familia = n.left(corte), estilo = n.mid(corte + 1);
  return familias.contains(familia, Qt::CaseInsensitive) &&
         QFontDatabase::styles(familia).contains(estilo, Qt::CaseInsensitive);
}

void ColoresBase(QWidget* w, const TKestrovaTheme& t) {
  QPalette pal = w->palette();
  for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(rol, t.ColorTexto);
  for (auto rol : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(rol, t.ColorFondo);
  // An entry's hint three quarters of the way from the background to the
  // text: dimmer than what is typed, readable in both sets (the platform's
  // half-transparent black vanished on the dark background).
  const QColor& a = t.ColorTexto;
  const QColor& f = t.ColorFondo;
  pal.setColor(QPalette::PlaceholderText, QColor((3 * a.red() + f.red()) / 4, (3 * a.green() + f.green()) / 4,
                                                 (3 * a.blue() + f.blue()) / 4));
  w->setPalette(pal);
}

void EstilarGrilla(QAbstractItemView* g, const TKestrovaTheme& t) {
  QPalette pal = g->palette();
  pal.setColor(QPalette::Text, t.ColorTexto);
  pal.setColor(QPalette::WindowText, t.ColorTexto);
  pal.setColor(QPalette::Base, t.ColorFondoGrilla);
  pal.setColor(QPalette::Window, t.ColorFondoGrilla);
  pal.setColor(QPalette::AlternateBase, t.ColorFilaAlterna);
  pal.setColor(QPalette::Highlight, t.ColorSeleccion);
  pal.setColor(QPalette::HighlightedText, ColorTextoContraste(t.ColorSeleccion));
  g->setPalette(pal);
  g->setProperty("ColorFoco", t.ColorFoco);
  g->setAlternatingRowColors(true);
  g->setFrameShape(QFrame::NoFrame);
  if (auto* tabla = qobject_cast<QTableView*>(g)) {
    tabla->setShowGrid(false);
    tabla->verticalHeader()->setDefaultSectionSize(32);
    for (QHeaderView* h : {tabla->horizontalHeader(), tabla->verticalHeader()}) {
      QPalette ph = h->palette();
      ph.setColor(QPalette::Button, t.ColorPanel);
      ph.setColor(QPalette::Window, t.ColorPanel);
      ph.setColor(QPalette::ButtonText, t.ColorTexto);
      ph.setColor(QPalette::WindowText, t.ColorTexto);
      h->setPalette(ph);
    }
  }
}

// The style draws a box's outline a shade darker than the window colour and
// fills it with the base colour: on the dark theme's background the unticked
// box vanished. There the box takes a window colour two thirds of the way to
// the text (never painted: a box fills no background) and a base a step above
// the background, so its square shows. The light theme keeps the style's own.
void EstilarCasilla(QWidget* w, const TKestrovaTheme& t) {
  const QColor& fondo = t.ColorFondo;
  if (fondo.lightness() >= 128) return;
  const QColor& texto = t.ColorTexto;
  const QColor claro((2 * texto.red() + fondo.red()) / 3, (2 * texto.green() + fondo.green()) / 3,
                     (2 * texto.blue() + fondo.blue()) / 3);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, claro);
  pal.setColor(QPalette::Base, fondo.lighter(180));
  w->setPalette(pal);
  w->setAutoFillBackground(false);
}

void EstilarCombo(QComboBox* c, const TKestrovaTheme& t) {
  QPalette pal = c->palette();
  pal.setColor(QPalette::Button, t.ColorBoton);
  pal.setColor(QPalette::ButtonText, t.ColorTextoBoton);
  pal.setColor(QPalette::Highlight, t.ColorSeleccion);
  pal.setColor(QPalette::HighlightedText, ColorTextoContraste(t.ColorSeleccion));
  c->setPalette(pal);
  if (c->view()) {
    QPalette pv = c->view()->palette();
    pv.setColor(QPalette::Highlight, t.ColorSeleccion);
    pv.setColor(QPalette::HighlightedText, ColorTextoContraste(t.ColorSeleccion));
    c->view()->setPalette(pv);
  }
}

void RecorrerControl(QWidget* w, const TKestrovaTheme& t) {
  if (TieneEstiloPropio(w)) return;
  ColoresBase(w, t);
  if (qobject_cast<QLabel*>(w)) w->setAutoFillBackground(false);
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) EstilarCasilla(w, t);
  if (auto* b = qobject_cast<TBotonSVG*>(w)) {
    b->SetColorFondo(t.ColorFondo);
    b->SetColorTexto(Tag(b) == 1 ? t.ColorIcono : t.ColorTextoBoton);
  }
  if (auto* p = qobject_cast<QProgressBar*>(w)) {
    QPalette pal = p->palette();
    pal.setColor(QPalette::Highlight, t.ColorPrimario);
    p->setPalette(pal);
  }
  if (auto* b = qobject_cast<TBotonBC*>(w)) AplicarTemaBCButton(b);
  if (auto* c = qobject_cast<QComboBox*>(w)) EstilarCombo(c, t);
  if (auto* c = qobject_cast<TKestrovaLiteComboBox*>(w)) {
    // The drop-down button looks like a flat button (no shadow, no tag rule).
    TBotonBC modelo;
    AplicarTemaBCButton(&modelo);
    c->EstadoNormal = modelo.EstadoNormal;
    c->EstadoHover = modelo.EstadoHover;
    c->update();
  }
  if (auto* g = qobject_cast<QAbstractItemView*>(w)) {
    // A grid is styled as one piece: its headers and viewport are its own.
    EstilarGrilla(g, t);
    return;
  }
  for (QObject* hijo : w->children())
    if (auto* hw = qobject_cast<QWidget*>(hijo); hw && !hw->isWindow()) RecorrerControl(hw, t);
}

// SVG themes of the container get slice scaling 10; its compact controls
// their theme hook; then each child container the same way.
void TemasSVGYControlesLite(QWidget* contenedor) {
  for (auto* tema : contenedor->findChildren<TTemaBotonSVG*>(Qt::FindDirectChildrenOnly)) tema->SetSliceScaling(10);
  for (QObject* hijo : contenedor->children()) {
    auto* w = qobject_cast<QWidget*>(hijo);
    if (!w || w->isWindow()) continue;
    if (auto* lite = qobject_cast<TKestrovaLiteBase*>(w)) lite->AplicarTemaLite();
    if (!w->children().isEmpty()) TemasSVGYControlesLite(w);
  }
}

int AgrandarAlto(double factor, int alto) { return RedondearPar(factor * std::max(16, std::abs(alto))); }

void AgrandarFuentes(QWidget* w, double factor) {
  QFont f = w->font();
  f.setPixelSize(AgrandarAlto(factor, AltoFuente(f)));
  w->setFont(f);
  if (auto* b = qobject_cast<TBotonBC*>(w)) {
    const int alto = RedondearPar(factor * QFontMetrics(f).boundingRect("sample").height());
    for (TEstadoBC* e : {&b->EstadoNormal, &b->EstadoHover, &b->EstadoPresionado}) e->AltoFuente = alto;
    b->update();
  }
  for (QObject* hijo : w->children())
    if (auto* hw = qobject_cast<QWidget*>(hijo); hw && !hw->isWindow()) AgrandarFuentes(hw, factor);
}

}  // namespace

int RedondearPar(double valor) {
  if (const std::optional<int> n = PixelesDesdeReal(valor)) return *n;
  // A size beyond any screen (a huge zoom or factor) stops at the pixel
  // limit instead of an undefined conversion.
  return std::isnan(valor) ? 0 : valor > 0 ? kMaximoPixeles : -kMaximoPixeles;
}

int AltoFuente(const QFont& fuente) {
  if (fuente.pixelSize() > 0) return fuente.pixelSize();
  return QFontInfo(fuente).pixelSize();
}

QFont FuenteTema(const std::string& nombre, int alto) {
  QString familia = QString::fromStdString(nombre);
  QFont::Weight peso = QFont::Normal;
  static const std::pair<const char*, QFont::Weight> kPesos[] = {
      {" Medium", QFont::Medium}, {" Bold", QFont::Bold}, {" Light", QFont::Light}};
  for (const auto& [sufijo, p] : kPesos)
    if (familia.endsWith(sufijo)) {
      familia.chop(int(qstrlen(sufijo)));
      peso = p;
    }
  QFont f(familia);
  f.setWeight(peso);
  if (alto > 0) f.setPixelSize(alto);
  return f;
}

const TPaletaMaterial* PaletaMaterial(const std::string& nombre) {
  for (const auto& p : kPaletas)
    if (nombre == p.Nombre) return &p;
  return nullptr;
}

void CargarTema(QWidget* form, const std::string& esquema, const std::string& tema, double zoom) {
  TKestrovaTheme& t = TKestrovaTheme::Instancia();
  // 1. Fonts, when both families are installed.
  const QStringList familias = QFontDatabase::families();
  if (FuenteInstalada(familias, t.FuenteTexto) && FuenteInstalada(familias, t.FuenteTitulos)) {
    FuenteElegida = t.FuenteTexto;
    t.TamanioFuente = 14;
  }
  // 2. The set.
  if (tema == "Sistema") {
    TemaOscuro = TKestrovaTheme::SistemaEnModoOscuro();
    TemaOscuro ? t.CargarColoresOscuros() : t.CargarColoresClaros();
  } else if (tema == "Oscuro") {
    t.CargarColoresOscuros();
    TemaOscuro = true;
  } else if (tema == "Claro") {
    t.CargarColoresClaros();
    TemaOscuro = false;
  }
  // 3.
  ColorIconosTema = TemaOscuro ? QColor(Qt::white) : QColor(Qt::black);
  // 5. The zoomed font height (halves to even).
  t.TamanioFuenteEfectivo = RedondearPar(zoom / 100.0 * t.TamanioFuente);
  // 4. The form.
  if (form) {
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, t.ColorFondo);
    for (auto rol : {QPalette::WindowText, QPalette::Text}) pal.setColor(rol, t.ColorTexto);
    form->setPalette(pal);
    form->setAutoFillBackground(true);
    form->setFont(FuenteTema(t.FuenteTexto, t.TamanioFuenteEfectivo));
  }
  // 6. The Material scheme over the accents.
  if (const TPaletaMaterial* p = PaletaMaterial(esquema)) {
    t.ColorPrimario = t.ColorEncabezado = t.ColorBordeFoco = t.ColorBoton = t.ColorSeleccion = p->Tono500;
    t.ColorPrimarioOscuro = p->Tono900;
    t.ColorTextoBoton = ColorTextoContraste(t.ColorBoton);
    t.ColorFoco = (TKestrovaTheme::SistemaEnModoOscuro() || tema == "Oscuro") ? p->Tono50 : p->Tono900;
    t.ColorLinea = p->Tono300;
    const std::string rgb = std::to_string(p->Tono500.red()) + "," + std::to_string(p->Tono500.green()) + "," +
                            std::to_string(p->Tono500.blue());
    t.CSSColorNormal = "rgba(" + rgb + ",1)";
    t.CSSColorHover = "rgba(" + rgb + ",0.75)";
    t.CSSColorActivo = "rgba(" + rgb + ",0.5)";
  }
}

bool EstablecerAparienciaVentana(QWidget* control, bool oscuro) {
  if (!control) return false;
  QWidget* ventana = control->window();
  QWindow* nativa = ventana ? ventana->windowHandle() : nullptr;
  if (!control->testAttribute(Qt::WA_WState_Created) || !nativa) return false;
  nativa->setProperty("apariencia", oscuro ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua");
  return true;
}

void AplicarTemaBCButton(TBotonBC* boton) {
  if (!boton) return;
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  TEstadoBC& n = boton->EstadoNormal;
  n.ColorTexto = t.ColorTextoBoton;
  n.AltoFuente = t.TamanioFuente;
  n.Fuente = t.FuenteTexto;
  n.Borde = false;
  n.Fondo = t.ColorBoton;
  n.AnchoLuzBorde = 0;
  n.SombraTexto = false;
  boton->RedondeoX = boton->RedondeoY = 4;
  boton->EstadoHover = n;
  boton->EstadoHover.Fondo = t.ColorPrimarioOscuro;
  boton->EstadoPresionado = boton->EstadoHover;
  if (Tag(boton) == 100) n.Fondo = QColor(0x80, 0x80, 0x80);
  boton->update();
}

void AplicarTema(QWidget* form) {
  if (!form) return;
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  // 1.
  EstablecerAparienciaVentana(form, TemaOscuro);
  // 2. The form and every control in it.
  RecorrerControl(form, t);
  form->setAutoFillBackground(true);
  // 3.
  TemasSVGYControlesLite(form);
  // 4. Image lists of the form: tag 0 in the button text colour, tag 1 in
  // the icon colour.
  for (auto* lista : form->findChildren<TListaImagenesSVG*>(Qt::FindDirectChildrenOnly)) {
    const int tag = Tag(lista);
    if (tag != 0 && tag != 1) continue;
    const QColor c = tag == 0 ? t.ColorTextoBoton : t.ColorIcono;
    for (size_t i = 0; i < lista->Imagenes.size(); ++i)
      lista->Cambiar(int(i), TKestrovaTheme::RecolorearSVG(lista->Imagenes[i], c));
  }
  // 5. The extra font percentage, once per form.
  const int extra = LocalPOS.ZoomFuentes;
  if (extra != 0 && Tag(form) != 99) {
    AgrandarFuentes(form, extra / 100.0 + 1);
    SetTag(form, 99);
  }
  // 6. Never larger than the screen.
  if (QScreen* pantalla = form->screen()) {
    const QSize s = pantalla->geometry().size();
    if (form->width() > s.width()) form->resize(s.width(), form->height());
    if (form->height() > s.height()) form->resize(form->width(), s.height());
  }
}
