// "Salir": the kiosk exit countdown's count, its text and bar, and the
// choice each button or the end of the count returns.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uTimer.h"
#include "support/DialogosPrueba.h"

namespace {

class CuentaRegresiva : public testing::Test {
 protected:
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
};

TEST_F(CuentaRegresiva, TreintaTicsSinRespuestaApaganConLaBarraDeLlenaAVacia) {
  TfrmTimer f;
  // One millisecond per tick, so the thirty ticks pass at once instead of taking half a minute.
  f.Timer1->setInterval(1);
  std::vector<int> barra;
  // Connected after the dialog is built, so the initial value of 30 is not among those recorded.
  QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, [&](int v) { barra.push_back(v); });
  EXPECT_EQ(f.ProgressBar1->maximum(), 30);
  EXPECT_EQ(f.ProgressBar1->value(), 30);
  EXPECT_EQ(f.Label3->text().toStdString(), "El sistema se apagará automaticamente en 30 segundos.");
  // Letting the count run out returns 10, the same code as the btnApagar button.
  EXPECT_EQ(f.exec(), 10);
  std::vector<int> esperada;
  // Thirty values, 29 down to 0: each tick moves the bar once and none is skipped or repeated.
  for (int v = 29; v >= 0; --v) esperada.push_back(v);
  EXPECT_EQ(barra, esperada);
  EXPECT_FALSE(f.Timer1->isActive());
}

TEST_F(CuentaRegresiva, ConUnSegundoElTextoNoTieneSingular) {
  TfrmTimer f;
  // A count of 2 also becomes the bar's maximum; one tick called by hand then leaves 1 in the text
  // and in the bar.
  f.SetSegundos(2);
  f.Timer1Timer();
  EXPECT_EQ(f.Label3->text().toStdString(), "El sistema se apagará automaticamente en 1 segundos.");
  EXPECT_EQ(f.ProgressBar1->value(), 1);
  EXPECT_EQ(f.ProgressBar1->maximum(), 2);
}

TEST_F(CuentaRegresiva, CadaBotonDevuelveSuEleccion) {
  struct Caso {
    // The object name of the button to click; an empty name stands for closing the window, which
    // gives 2 like btnCancelar.
    const char* boton;
    int resultado;
  };
  const std::vector<Caso> casos = {
      {"btnApagar", 10}, {"btnReiniciar", 6}, {"btnSuspender", 11}, {"btnCancelar", 2}, {"", 2}};
  for (const Caso& c : casos) {
    // A copy the lambda can keep by value.
    const std::string boton = c.boton;
    AlAbrirseDialogoDe<TfrmTimer>([boton](TfrmTimer& f) {
      if (boton.empty())
        f.close();  // the title bar's close
      else
        QTest::mouseClick(f.findChild<QPushButton*>(QString::fromStdString(boton)), Qt::LeftButton);
    });
    EXPECT_EQ(MostrarCuentaRegresivaSalida(30), c.resultado) << (boton.empty() ? "cerrar" : boton);
  }
}

TEST_F(CuentaRegresiva, ElFocoEstaEnApagar) {
  AlAbrirseDialogoDe<TfrmTimer>([](TfrmTimer& f) {
    // With the focus there, a key press on the newly opened dialog acts on that button.
    EXPECT_EQ(f.focusWidget(), f.btnApagar);
    EXPECT_EQ(f.size(), QSize(366, 234));
    f.done(2);
  });
  EXPECT_EQ(MostrarCuentaRegresivaSalida(30), 2);
}

}  // namespace
