// The theme object, its recolouring and the theme application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

#include "core/uContextoPOS.h"
#include "support/AplicacionPrueba.h"
#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"
#include "ui/uformbase.h"

namespace {

class Tema : public testing::Test {
 protected:
  // The theme object, the dark flag and the font zoom are global, so they are reset here to keep
  // one test from deciding the result of the next. The palette is saved because several tests
  // replace it for the whole application.
  void SetUp() override {
    TKestrovaTheme::Liberar();
    TemaOscuro = false;
    LocalPOS.ZoomFuentes = 0;
    paletaOriginal_ = QApplication::palette();
  }
  void TearDown() override {
    QApplication::setPalette(paletaOriginal_);
    TKestrovaTheme::Liberar();
    LocalPOS.ZoomFuentes = 0;
  }
  // Stands in for the system's mode: the theme judges dark or light by the window colour of the
  // application palette. The other roles keep their current colours.
  static void VentanaDelSistema(QColor c) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, c);
    QApplication::setPalette(p);
  }
  AplicacionPrueba<QApplication> app_;
  QPalette paletaOriginal_;
};

TEST_F(Tema, RecolorearSVGReemplazaSoloElPrimerColorDeLaLista) {
  struct Caso {
    const char* svg;
    QColor color;
    const char* esperado;
  };
  // Only one colour of the list is replaced, at every place it appears; the others stay, as
  // "#FFFFFF" does once "#000000" is found. Matching is case-sensitive, so "#FfFfFf" is left
  // alone. The new colour is written as a name where the cases expect one (White, Blue) and
  // otherwise as RRGGBBAA without a numeral: white with alpha 175 becomes FFFFFFAF, since 175 is
  // AF in hexadecimal.
  const Caso casos[] = {
      {R"(<a fill="#000000"/><b fill="#FFFFFF"/><c fill="#000000"/>)", Qt::white,
       R"(<a fill="White"/><b fill="#FFFFFF"/><c fill="White"/>)"},
      {R"(<a fill="#FFFFFF"/><b fill="#ffffff"/>)", QColor("#ec7543"), R"(<a fill="EC7543FF"/><b fill="#ffffff"/>)"},
      {R"(<a fill="#FfFfFf"/>)", Qt::red, R"(<a fill="#FfFfFf"/>)"},
      {R"(<a fill="Black"/><b fill="#1D1D1B"/>)", QColor(0, 0, 255), R"(<a fill="Blue"/><b fill="#1D1D1B"/>)"},
      {R"(<a fill="#1D1D1B"/>)", QColor(255, 255, 255, 175), R"(<a fill="FFFFFFAF"/>)"},
      {R"(<a fill="#123456"/>)", Qt::white, R"(<a fill="#123456"/>)"},
  };
  for (const auto& c : casos) EXPECT_EQ(TKestrovaTheme::RecolorearSVG(c.svg, c.color), c.esperado) << c.svg;
  // Here the caller names the colour to replace, and the lower-case spelling of the same colour
  // still does not match.
  EXPECT_EQ(TKestrovaTheme::ReemplazarColorSVG(R"(<a fill="#A9CCDB"/><b fill="#a9ccdb"/>)", Qt::black, "#A9CCDB"),
            R"(<a fill="Black"/><b fill="#a9ccdb"/>)");
}

TEST_F(Tema, LosColoresEscritosSinNumeralSeDibujan) {
  const std::string tile = TKestrovaTheme::SVGRecurso("boton");
  for (const QColor c :
       {QColor(30, 172, 83), QColor(Qt::white), QColor(255, 255, 255, 175), QColor(0xec, 0x75, 0x43)}) {
    // Goes through both steps, recolouring the text and drawing it, because the SVG reader has to
    // understand RRGGBBAA without a numeral and keep its alpha.
    const QImage img = ImagenDesdeSVG(TKestrovaTheme::RecolorearSVG(tile, c), QSize(48, 48));
    ASSERT_FALSE(img.isNull());
    // The centre of the 48 x 48 image lies inside the tile, away from its edges. The margin of 1
    // per channel below leaves room for rounding in the drawing.
    const QColor centro = img.pixelColor(24, 24);
    EXPECT_NEAR(centro.alpha(), c.alpha(), 1) << TKestrovaTheme::TextoColor(c);
    EXPECT_NEAR(centro.red(), c.red(), 1) << TKestrovaTheme::TextoColor(c);
    EXPECT_NEAR(centro.green(), c.green(), 1) << TKestrovaTheme::TextoColor(c);
    EXPECT_NEAR(centro.blue(), c.blue(), 1) << TKestrovaTheme::TextoColor(c);
  }
}

TEST_F(Tema, ElObjetoNaceConElJuegoOscuroYLosJuegosDifierenSoloEnSusCampos) {
  TKestrovaTheme& t = TKestrovaTheme::Instancia();
  EXPECT_EQ(t.ColorFondo, QColor("#121212"));
  EXPECT_EQ(&t, &TKestrovaTheme::Instancia());
  // These two are built directly and are separate from the shared instance, so loading the light
  // colours into one leaves both the other and the instance dark.
  TKestrovaTheme claro, oscuro;
  claro.CargarColoresClaros();
  EXPECT_EQ(claro.ColorFondo, QColor("#f6f6f6"));
  EXPECT_EQ(claro.ColorTexto, QColor("#304156"));
  EXPECT_EQ(claro.ColorPrimario, oscuro.ColorPrimario);
  EXPECT_EQ(claro.ColorLogo, oscuro.ColorLogo);
  EXPECT_EQ(oscuro.ColorLogo.alpha(), 175);
  EXPECT_EQ(claro.CSSColorNormal, "rgba(255,138,72,1)");
  EXPECT_EQ(oscuro.FuenteTitulos, "Roboto Medium");
  // The drawings come back already recoloured: the button background carries the primary colour
  // #ec7543 as EC7543FF, and the logo its alpha of 175 as AF.
  EXPECT_NE(t.SVGFondoBoton().find("EC7543FF"), std::string::npos);
  EXPECT_NE(t.SVGLogo().find("FFFFFFAF"), std::string::npos);
  EXPECT_NE(t.SVGFondoBotonAccion().find("\"White\""), std::string::npos);
}

TEST_F(Tema, CargarTemaEligeElJuegoSegunElNombreYElSistema) {
  struct Caso {
    QColor ventana;
    const char* tema;
    bool oscuro;
  };
  // The limit is 160: a window at 159 is dark and one at 160 is light. Red and green must both be
  // below it, so (160, 0, 0) still counts as light. "Oscuro" and "Claro" ignore the system, which
  // is why each is paired with a window of the opposite kind.
  const Caso casos[] = {
      {QColor(159, 159, 159), "Sistema", true}, {QColor(160, 160, 160), "Sistema", false},
      {QColor(160, 0, 0), "Sistema", false},    {QColor(250, 250, 250), "Oscuro", true},
      {QColor(0, 0, 0), "Claro", false},
  };
  for (const auto& c : casos) {
    VentanaDelSistema(c.ventana);
    EXPECT_EQ(TKestrovaTheme::SistemaEnModoOscuro(), c.ventana.red() < 160 && c.ventana.green() < 160) << c.tema;
    CargarTema(nullptr, "Kestrova", c.tema, 100);
    EXPECT_EQ(TemaOscuro, c.oscuro) << c.tema;
    EXPECT_EQ(TKestrovaTheme::Instancia().ColorFondo, QColor(c.oscuro ? "#121212" : "#f6f6f6")) << c.tema;
    EXPECT_EQ(ColorIconosTema, c.oscuro ? QColor(Qt::white) : QColor(Qt::black)) << c.tema;
  }
  // An unknown name keeps the set loaded before.
  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  // Names are compared with their case, so "claro" counts as unknown and the dark set stays.
  CargarTema(nullptr, "Kestrova", "claro", 100);
  EXPECT_TRUE(TemaOscuro);
  EXPECT_EQ(TKestrovaTheme::Instancia().ColorFondo, QColor("#121212"));
}

TEST_F(Tema, CargarTemaPoneLosAcentosDeLaPaletaMaterial) {
  VentanaDelSistema(QColor(240, 240, 240));
  // A name without a palette keeps the primary colour of the base set. "indigo" is one of them
  // because only "Indigo", with its capital, names the palette.
  for (const char* sinPaleta : {"Kestrova", "Purpura Real", "indigo"}) {
    // Begins each name with a new theme object, so the colour checked cannot be left over from the
    // previous load.
    TKestrovaTheme::Liberar();
    CargarTema(nullptr, sinPaleta, "Claro", 100);
    EXPECT_EQ(TKestrovaTheme::Instancia().ColorPrimario, QColor("#ec7543")) << sinPaleta;
  }
  // One palette drives several fields: its main shade becomes the primary, button and selection
  // colour, and the three CSS texts repeat it with opacity 1, 0.75 and 0.5. On this light system
  // the focus takes the dark shade, the same as ColorPrimarioOscuro.
  CargarTema(nullptr, "Indigo", "Claro", 100);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  EXPECT_EQ(t.ColorPrimario, QColor(63, 81, 181));
  EXPECT_EQ(t.ColorBoton, QColor(63, 81, 181));
  EXPECT_EQ(t.ColorSeleccion, QColor(63, 81, 181));
  EXPECT_EQ(t.ColorPrimarioOscuro, QColor(0x1A, 0x23, 0x7E));
  EXPECT_EQ(t.ColorTextoBoton, QColor(Qt::white));
  EXPECT_EQ(t.ColorFoco, QColor(0x1A, 0x23, 0x7E));
  EXPECT_EQ(t.CSSColorNormal, "rgba(63,81,181,1)");
  EXPECT_EQ(t.CSSColorHover, "rgba(63,81,181,0.75)");
  EXPECT_EQ(t.CSSColorActivo, "rgba(63,81,181,0.5)");
  // A light theme on a system in dark mode still takes shade 50 for focus;
  // a light accent gets black button text.
  VentanaDelSistema(QColor(30, 30, 30));
  CargarTema(nullptr, "Blue", "Claro", 100);
  EXPECT_EQ(TKestrovaTheme::Instancia().ColorFoco, QColor(0xE3, 0xF2, 0xFD));
  // The theme is not released between these loads, so each palette has to overwrite the accents of
  // the one before.
  CargarTema(nullptr, "Yellow", "Claro", 100);
  EXPECT_EQ(TKestrovaTheme::Instancia().ColorTextoBoton, QColor(Qt::black));
}

TEST_F(Tema, ElZoomRedondeaAlParYLaFormaTomaColoresYFuente) {
  struct Caso {
    double zoom;
    int alto;
  };
  // The size is 14 scaled by the zoom, with halves rounded to the even number: 125 gives 17.5 and
  // becomes 18, while 75 gives 10.5 and becomes 10. Rounding halves up would turn the last one
  // into 11.
  for (const Caso c : {Caso{100, 14}, Caso{125, 18}, Caso{150, 21}, Caso{75, 10}}) {
    QWidget form;
    CargarTema(&form, "Kestrova", "Claro", c.zoom);
    EXPECT_EQ(TKestrovaTheme::Instancia().TamanioFuenteEfectivo, c.alto) << c.zoom;
    EXPECT_EQ(form.font().pixelSize(), c.alto) << c.zoom;
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor("#f6f6f6"));
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor("#304156"));
  }
}

TEST_F(Tema, AplicarTemaAgrandaLasFuentesUnaSolaVez) {
  CargarTema(nullptr, "Kestrova", "Claro", 100);
  // A percentage added to the font sizes, so 20 multiplies them by 1.2. TearDown sets it back to
  // 0.
  LocalPOS.ZoomFuentes = 20;
  QWidget form;
  auto* chica = new QLabel("a", &form);
  auto* grande = new QLabel("b", &form);
  // Each label gets a font size of its own, one below 16 and one above, so both paths of the
  // enlargement run.
  QFont f = chica->font();
  f.setPixelSize(12);
  chica->setFont(f);
  f.setPixelSize(20);
  grande->setFont(f);
  AplicarTema(&form);
  // The 12 pixel font is first raised to 16, and 19.2 is cut to 19. The other is over that minimum
  // and goes straight from 20 to 24.
  EXPECT_EQ(chica->font().pixelSize(), 19);  // 1.2 x 16
  EXPECT_EQ(grande->font().pixelSize(), 24);
  // A second pass must leave the sizes alone; applying the factor again would take 24 to about 29.
  AplicarTema(&form);
  EXPECT_EQ(chica->font().pixelSize(), 19);
  EXPECT_EQ(grande->font().pixelSize(), 24);
}

TEST_F(Tema, AplicarTemaEstilaGrillasYBotonesPorSuClase) {
  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QWidget form;
  // The grid and the buttons sit one level down, so the theme has to reach nested widgets and not
  // just direct children of the form.
  auto* contenedor = new QWidget(&form);
  auto* grilla = new QTableView(contenedor);
  // Both settings differ from Qt's defaults, so the checks further down would notice if styling
  // the grid reset them.
  grilla->setSortingEnabled(true);
  grilla->setWordWrap(false);
  auto* gris = new TBotonBC(contenedor);
  // The tag selects the variant: 100 gives a button a grey background in its normal state, while
  // hover and pressed still take the dark primary colour.
  SetTag(gris, 100);
  auto* normal = new TBotonBC(contenedor);
  auto* icono = new TBotonSVG(contenedor);
  SetTag(icono, 1);
  auto* tema = new TTemaBotonSVG(&form);
  // The three lists differ in their tag. With none the black drawing turns white for the dark
  // theme, with 1 the white drawing turns black, and with 2 the drawing is not touched.
  auto* lista0 = new TListaImagenesSVG(&form);
  lista0->Imagenes = {R"(<p fill="#000000"/>)"};
  auto* lista1 = new TListaImagenesSVG(&form);
  SetTag(lista1, 1);
  lista1->Imagenes = {R"(<p fill="#FFFFFF"/>)"};
  auto* lista2 = new TListaImagenesSVG(&form);
  SetTag(lista2, 2);
  lista2->Imagenes = {R"(<p fill="#FFFFFF"/>)"};
  AplicarTema(&form);

  EXPECT_FALSE(grilla->showGrid());
  EXPECT_TRUE(grilla->isSortingEnabled());
  EXPECT_FALSE(grilla->wordWrap());
  EXPECT_EQ(grilla->verticalHeader()->defaultSectionSize(), 32);
  EXPECT_EQ(grilla->palette().color(QPalette::Base), t.ColorFondoGrilla);
  EXPECT_EQ(grilla->palette().color(QPalette::AlternateBase), t.ColorFilaAlterna);
  EXPECT_EQ(grilla->palette().color(QPalette::Highlight), t.ColorSeleccion);
  EXPECT_EQ(grilla->horizontalHeader()->palette().color(QPalette::Button), t.ColorPanel);

  EXPECT_EQ(gris->EstadoNormal.Fondo, QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(gris->EstadoHover.Fondo, t.ColorPrimarioOscuro);
  EXPECT_EQ(gris->EstadoPresionado.Fondo, t.ColorPrimarioOscuro);
  EXPECT_EQ(normal->EstadoNormal.Fondo, t.ColorBoton);
  EXPECT_EQ(normal->EstadoNormal.AltoFuente, t.TamanioFuente);
  EXPECT_EQ(icono->ColorTexto(), t.ColorIcono);
  EXPECT_EQ(icono->ColorFondo(), t.ColorFondo);
  EXPECT_EQ(tema->SliceScaling.Left, 10);
  EXPECT_EQ(tema->SliceScaling.Bottom, 10);
  EXPECT_EQ(lista0->Imagenes[0], R"(<p fill="White"/>)");
  EXPECT_EQ(lista1->Imagenes[0], R"(<p fill="Black"/>)");
  EXPECT_EQ(lista2->Imagenes[0], R"(<p fill="#FFFFFF"/>)");
  EXPECT_EQ(contenedor->palette().color(QPalette::Window), t.ColorFondo);
  EXPECT_EQ(contenedor->palette().color(QPalette::WindowText), t.ColorTexto);
}

TEST_F(Tema, UnaFormaMayorQueLaPantallaSeRecortaYLaVentanaTomaLaApariencia) {
  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  QWidget form;
  EXPECT_FALSE(EstablecerAparienciaVentana(&form, true));  // no native window yet
  const QSize pantalla = QApplication::primaryScreen()->geometry().size();
  // Larger than the screen in both directions, so the width and the height both have to be cut.
  form.resize(pantalla.width() + 300, pantalla.height() + 200);
  // Showing the form creates its native window; without one there is nothing to carry the
  // appearance.
  form.show();
  AplicarTema(&form);
  // The limit is the full geometry of the screen, not the area left free by panels or docks.
  EXPECT_EQ(form.size(), pantalla);
  ASSERT_NE(form.windowHandle(), nullptr);
  EXPECT_EQ(form.windowHandle()->property("apariencia").toString(), "NSAppearanceNameDarkAqua");
  // The argument alone decides the appearance: false gives the light one although the dark theme
  // is still loaded.
  EXPECT_TRUE(EstablecerAparienciaVentana(&form, false));
  EXPECT_EQ(form.windowHandle()->property("apariencia").toString(), "NSAppearanceNameAqua");
}

// A form of the base class marks its window after its own show handler.
class FormaDePrueba : public TfrmBase {
 public:
  // What the window's property held while FormShow ran, kept so the test can compare it with the
  // value after show().
  std::string aparienciaEnFormShow;

 protected:
  void FormShow() override {
    // An unset property converts to an empty string, so empty means that no appearance had been
    // given by then.
    aparienciaEnFormShow = windowHandle() ? windowHandle()->property("apariencia").toString().toStdString() : "";
  }
};

TEST_F(Tema, LaFormaBaseTomaLaAparienciaDelTemaTrasSuFormShow) {
  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  FormaDePrueba f;
  f.show();
  // Empty inside the handler and set once show() returns: together these two checks fix the order,
  // with the form's own handler first and the appearance after it.
  EXPECT_EQ(f.aparienciaEnFormShow, "");
  EXPECT_EQ(f.windowHandle()->property("apariencia").toString(), "NSAppearanceNameDarkAqua");
  EXPECT_EQ(f.windowTitle(), "Kestrova");
}

TEST_F(Tema, ColoresDeContrasteAclaradoYPorTag) {
  struct Caso {
    QColor fondo, texto;
  };
  // Light backgrounds take black text and dark ones white. The last colour is the main shade of
  // Indigo, whose button text is white as well.
  for (const Caso c : {Caso{QColor(0xFF, 0xFF, 0x00), Qt::black}, Caso{QColor(0, 0, 0x80), Qt::white},
                       Caso{Qt::black, Qt::white}, Caso{Qt::white, Qt::black}, Caso{QColor(63, 81, 181), Qt::white}})
    EXPECT_EQ(ColorTextoContraste(c.fondo), c.texto) << c.fondo.name().toStdString();
  // Each channel moves 20 % of the way to 255 and the fraction is dropped: 3F is 63, plus 38.4
  // makes 101, which is 65 in hexadecimal. FB is so near the top that it does not change.
  EXPECT_EQ(AclararColor(QColor(0xFB, 0x3F, 0x1A), 20), QColor(0xFB, 0x65, 0x47));
  AplicarEsquemaDeColores("AZUL");
  EXPECT_EQ(ColoresEsquema.Acento1, QColor(0x53, 0x6D, 0xFE));
  EXPECT_EQ(ColoresEsquema.Resaltado, QColor(0x30, 0x3E, 0x9F));
  EXPECT_EQ(ColoresEsquema.Degradado1, QColor(0x87, 0x7A, 0xAD));
  AplicarEsquemaDeColores("celeste");
  EXPECT_EQ(ColoresEsquema.Degradado3, QColor(0x03, 0xA9, 0xF5));
  // An unknown name does not keep the previous scheme: the colours of "celeste" give way to the
  // default orange ones.
  AplicarEsquemaDeColores("ninguno");
  EXPECT_EQ(ColoresEsquema.Acento1, QColor(0xFF, 0x7D, 0x00));
  EXPECT_EQ(ColoresEsquema.ResaltadoClaro, QColor(0xFB, 0x65, 0x47));
  // A tag with a colour of its own overrides the colour passed in, as 3 does for text and 6 for
  // backgrounds. Tags such as 0 and 9 return the colour received.
  EXPECT_EQ(ColorFuentePorTag(Qt::red, 3), QColor(Qt::black));
  EXPECT_EQ(ColorFuentePorTag(Qt::red, 0), QColor(Qt::red));
  EXPECT_EQ(ColorFondoPorTag(Qt::red, 6), QColor(0xFF, 0x7D, 0x00));
  EXPECT_EQ(ColorFondoPorTag(Qt::red, 9), QColor(Qt::red));
}

// An unticked box must show its square in either theme: a cashier has to see
// that there is something to tick.
TEST_F(Tema, LaCasillaSinMarcarSeVeEnAmbosTemas) {
  for (const char* tema : {"Claro", "Oscuro"}) {
    QWidget form;
    auto* casilla = new QCheckBox("Opcion", &form);
    auto* radio = new QRadioButton("Otra", &form);
    radio->move(0, 40);
    // The theme has to be loaded before it is applied, as AplicarTema works with the colours of
    // the current set.
    CargarTema(&form, "Kestrova", tema, 100);
    AplicarTema(&form);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(casilla), static_cast<QAbstractButton*>(radio)}) {
      // The form is never shown, so no layout has sized the control. It takes its preferred size
      // here, before the image and the indicator's rectangle are derived from it.
      b->adjustSize();
      QImage img(b->size(), QImage::Format_ARGB32);
      // Painted by hand because the render call leaves out the flag that draws the window
      // background; the control is then seen over the theme's own colour.
      img.fill(TKestrovaTheme::Instancia().ColorFondo);
      b->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
      QStyleOptionButton opcion;
      opcion.initFrom(b);
      // Asks the style where the indicator lies, so the label's text, which always contrasts,
      // cannot make the check pass.
      const QRect indicador = b->style()->subElementRect(
          qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opcion, b);
      // An empty rectangle would leave the loops without a pixel to look at.
      ASSERT_FALSE(indicador.isEmpty());
      const QColor fondo = TKestrovaTheme::Instancia().ColorFondo;
      int contraste = 0;
      // Keeps the strongest difference found at any pixel, so a thin outline is enough. right()
      // and bottom() are the last pixels inside a QRect, hence the inclusive limits.
      for (int x = indicador.left(); x <= indicador.right(); ++x)
        for (int y = indicador.top(); y <= indicador.bottom(); ++y)
          contraste = std::max(contraste, std::abs(img.pixelColor(x, y).lightness() - fondo.lightness()));
      // Lightness runs from 0 to 255. The light background #f6f6f6 has 246, so some pixel must be
      // at 196 or darker; the dark #121212 has 18 and needs one at 68 or lighter.
      EXPECT_GE(contraste, 50) << tema << " " << b->text().toStdString();
    }
  }
}

}  // namespace
