// The SVG looks of ordinary push buttons and check boxes: the box drawn in
// the colourising colour of its state, the tile of the button theme under
// the caption, and which controls of a form take the style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

#include "support/AplicacionPrueba.h"
#include "ui/uEstiloSVG.h"
#include "ui/uKestrovaTheme.h"

namespace {

class EstiloSVG : public testing::Test {
 protected:
  void SetUp() override { TKestrovaTheme::Liberar(); }
  void TearDown() override { TKestrovaTheme::Liberar(); }

  // The check box indicator drawn by the style alone, 24 by 24 pixels.
  QImage Casilla(TEstiloSVG& estilo, QStyle::State estado) {
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QStyleOptionButton o;
    o.rect = QRect(0, 0, 24, 24);
    o.state = estado;
    estilo.drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, nullptr);
    return img;
  }
  static bool Parecido(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3 && std::abs(a.alpha() - b.alpha()) <= 3;
  }

  AplicacionPrueba<QApplication> app_;
};

TEST_F(EstiloSVG, LaCasillaSeColoreaSegunSuEstado) {
  TTemaBotonSVG botones;
  TTemaCasillaSVG casillas;
  casillas.ColorNormal = "rgba(33,150,243,1)";
  casillas.ColorHover = "rgba(33,150,243,0.75)";
  casillas.ColorActivo = "rgba(33,150,243,0.5)";
  TEstiloSVG estilo(&botones, &casillas);
  const auto E = QStyle::State_Enabled;
  const struct {
    const char* caso;
    QStyle::State estado;
    QPoint punto;
    QColor esperado;
  } casos[] = {
      // Inside the ticked box, under and left of the tick.
      {"marcada", E | QStyle::State_On, {6, 18}, QColor(33, 150, 243, 255)},
      {"marcada bajo el puntero", E | QStyle::State_On | QStyle::State_MouseOver, {6, 18}, QColor(33, 150, 243, 191)},
      {"marcada presionada",
       E | QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver,
       {6, 18},
       QColor(33, 150, 243, 128)},
      {"marcada deshabilitada", QStyle::State_On, {6, 18}, QColor(127, 127, 127, 178)},
      // The empty box: its border coloured, its middle left as it was.
      {"vacía, borde", E | QStyle::State_Off, {4, 12}, QColor(33, 150, 243, 255)},
      {"vacía, centro", E | QStyle::State_Off, {12, 12}, QColor(0, 0, 0, 0)},
      {"vacía bajo el puntero, borde",
       E | QStyle::State_Off | QStyle::State_MouseOver,
       {4, 12},
       QColor(33, 150, 243, 191)},
  };
  for (const auto& c : casos) {
    const QColor real = Casilla(estilo, c.estado).pixelColor(c.punto);
    EXPECT_TRUE(Parecido(real, c.esperado)) << c.caso << ": " << real.name(QColor::HexArgb).toStdString();
  }
  // Once the theme is gone the base style draws the box again.
  TEstiloSVG sinTema(&botones, nullptr);
  EXPECT_FALSE(Parecido(Casilla(sinTema, E | QStyle::State_On).pixelColor(6, 18), QColor(33, 150, 243, 255)));
}

TEST_F(EstiloSVG, ElBotonLlevaElMosaicoDelTemaYSoloBotonesYCasillasTomanElEstilo) {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  QWidget form;
  auto* capa = new QVBoxLayout(&form);
  auto* boton = new QPushButton("Probar");
  auto* casilla = new QCheckBox("Usar Sonidos");
  auto* radio = new QRadioButton("Importe");
  auto* etiqueta = new QLabel("Zoom:");
  for (QWidget* w : std::initializer_list<QWidget*>{boton, casilla, radio, etiqueta}) capa->addWidget(w);
  auto* tema = new TTemaBotonSVG(&form);
  tema->SetImagenBoton(t.SVGFondoBoton());
  tema->SetSliceScaling(10);
  tema->ColorNormal = "rgba(0,0,0,0)";
  auto* estilo = new TEstiloSVG(tema, new TTemaCasillaSVG(&form), &form);
  AplicarEstiloSVG(&form, estilo);
  EXPECT_EQ(boton->style(), estilo);
  EXPECT_EQ(casilla->style(), estilo);
  EXPECT_NE(radio->style(), estilo);
  EXPECT_NE(etiqueta->style(), estilo);
  EXPECT_TRUE(boton->testAttribute(Qt::WA_Hover));

  boton->resize(120, 40);
  const auto centro = [&] { return boton->grab().toImage().pixelColor(60, 4); };
  EXPECT_TRUE(Parecido(centro(), t.ColorBoton)) << centro().name().toStdString();
  // A new tile reaches the button at once.
  tema->SetImagenBoton(TKestrovaTheme::RecolorearSVG(TKestrovaTheme::SVGRecurso("boton"), QColor(0, 128, 0)));
  EXPECT_TRUE(Parecido(centro(), QColor(0, 128, 0))) << centro().name().toStdString();
  // Disabled, the tile is greyed.
  boton->setEnabled(false);
  EXPECT_FALSE(Parecido(centro(), QColor(0, 128, 0))) << centro().name().toStdString();
}

}  // namespace
