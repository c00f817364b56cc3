// The start-up splash: its size and look, the bar's painting and the Alt key
// that shows the table being loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "shell/ventana/uMain.h"
#include "support/AplicacionPrueba.h"

namespace {

TEST(Splash, TamanioBarraYTeclaAlt) {
  AplicacionPrueba<QApplication> app;
  TfrmSplash s;
  EXPECT_EQ(s.size(), QSize(476, 199));
  EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(s.ProgressBar1->height(), 7);
  EXPECT_EQ(s.ProgressBar1->Posicion, 30);  // the design value of 100
  EXPECT_EQ(s.Label1->text().toStdString(), "Inicializando");
  s.show();
  EXPECT_TRUE(s.Label1->isHidden());

  // Half the range: white up to x 2, then #FF8000 to the half, white after.
  s.ProgressBar1->Fijar(100, 50);
  const QImage barra = s.ProgressBar1->grab().toImage();
  const int ancho = barra.width(), medio = ancho / 2;
  for (int y : {0, barra.height() - 1}) {
    EXPECT_EQ(barra.pixelColor(1, y), QColor(Qt::white)) << y;
    EXPECT_EQ(barra.pixelColor(2, y), QColor(0xFF, 0x80, 0x00)) << y;
    EXPECT_EQ(barra.pixelColor(medio - 1, y), QColor(0xFF, 0x80, 0x00)) << y;
    EXPECT_EQ(barra.pixelColor(medio + 1, y), QColor(Qt::white)) << y;
  }
  // The initialisation's steps set the text and the bar.
  s.Paso(3, "PuntosVenta");
  EXPECT_EQ(s.Texto(), "PuntosVenta");
  EXPECT_EQ(s.Progreso(), 3);
  EXPECT_TRUE(s.Label1->isHidden());
  QTest::keyClick(&s, Qt::Key_A);
  EXPECT_TRUE(s.Label1->isHidden());
  QTest::keyPress(&s, Qt::Key_Alt);
  EXPECT_FALSE(s.Label1->isHidden());
}

}  // namespace
