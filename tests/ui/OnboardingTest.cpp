// The guided tour: which steps show, where the box goes, its buttons, and
// the tour freeing itself and its steps when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uOnboarding.h"
#include "ui/uTema.h"

namespace {

// Gives each test a 1000 x 800 screen with a row of five buttons for a tour to explain. Nuevo
// builds a tour over them, MostrarPaso starts it at a step that can be shown, and the tour's own
// buttons move it on or close it. A closed tour deletes itself, so tests that look at it
// afterwards hold it in a QPointer, which turns null at that moment. Because the deletion comes
// later through the event loop, they must let events run before checking.
class Recorrido : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    pantalla_.setGeometry(0, 0, 1000, 800);
    for (int i = 0; i < 5; ++i) {
      auto* b = new QPushButton(QString("Botón %1").arg(i), &pantalla_);
      b->setObjectName(QString("b%1").arg(i));
      // Button i sits at x = 100 + 100 * i, so b2 is at (300, 100). All five leave room below for
      // the box, which makes "below, left-aligned" the normal placement.
      b->setGeometry(100 + 100 * i, 100, 80, 30);
      botones_.push_back(b);
    }
    pantalla_.show();
  }
  void TearDown() override { TKestrovaTheme::Liberar(); }

  // A tour over the screen with one step per button, the first current.
  QPointer<TfrmOnboarding> Nuevo() {
    // No test deletes the tour: it frees itself on closing. LiberarPasos makes it free the step
    // list too.
    auto* t = new TfrmOnboarding(&pantalla_);
    t->LiberarPasos = true;
    t->Pasos = new TOnboardingList();
    // Fixes the area used for placing the box, so the results do not depend on the real monitor.
    t->AreaPantalla = QRect(0, 0, 1000, 800);
    for (QPushButton* b : botones_)
      t->Pasos->Agregar(std::make_unique<TOnboardingStep>("Paso " + b->objectName().toStdString(), b, false, false,
                                                          nullptr, ""));
    t->PasoActual = 0;
    return t;
  }
  std::string Texto(TfrmOnboarding& t) { return t.lblTexto->text().toStdString(); }

  // Must stay before pantalla_: a QWidget needs a living QApplication, and members are destroyed
  // in reverse order. The buttons belong to pantalla_; botones_ just points at them.
  AplicacionPrueba<QApplication> app_;
  QWidget pantalla_;
  std::vector<QPushButton*> botones_;
};

TEST(UbicarCajaRecorrido, DebajoArribaOALaDerechaSegunElLugar) {
  struct Caso {
    const char* nombre;
    QPoint control;
    bool posDerecha, posArriba;
    QPoint posicion;
    bool arriba, derecha;
  };
  const QSize caja(362, 159), tamanio(80, 30);
  // Below means y = 100 + 30 = 130. At y = 700 the box would end at 730 + 159 = 889, past 800, so
  // it goes up to 700 - 159 = 541. At x = 900 it would end at 1262, past 1000, so its right edge
  // meets the control's: 900 + 80 - 362 = 618. The last two rows ask for a side even though there
  // is room.
  const Caso casos[] = {
      {"con lugar: debajo, a la izquierda", {100, 100}, false, false, {100, 130}, false, false},
      {"cerca del fondo: arriba", {100, 700}, false, false, {100, 541}, true, false},
      {"cerca del borde derecho: alineada a la derecha", {900, 100}, false, false, {618, 130}, false, true},
      {"en la esquina: arriba y a la derecha", {900, 700}, false, false, {618, 541}, true, true},
      {"arriba pedido", {100, 300}, false, true, {100, 141}, true, false},
      {"a la derecha pedido", {400, 100}, true, false, {118, 130}, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const TUbicacionRecorrido u =
        UbicarCajaRecorrido(c.control, tamanio, caja, QRect(0, 0, 1000, 800), c.posDerecha, c.posArriba);
    EXPECT_EQ(u.Posicion, c.posicion);
    EXPECT_EQ(u.Arriba, c.arriba);
    EXPECT_EQ(u.Derecha, c.derecha);
  }
}

TEST_F(Recorrido, EmpiezaEnElPrimerPasoVisibleYRecorreHastaListo) {
  botones_[0]->hide();
  botones_[1]->hide();
  QPointer<TfrmOnboarding> t = Nuevo();
  t->MostrarPaso();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->PasoActual, 2);
  // Hidden steps still count in the numbering: b2 is the third of five although it is the first
  // one shown.
  EXPECT_EQ(Texto(*t), "Paso b2\n3 de 5");
  EXPECT_EQ(t->pos(), botones_[2]->mapToGlobal(QPoint(0, 30)));
  EXPECT_TRUE(t->lblTop->isVisibleTo(t));
  EXPECT_FALSE(t->lblBottom->isVisibleTo(t));
  EXPECT_EQ(pantalla_.focusWidget(), botones_[2]);
  // Anterior stays enabled because the index is 2, even though both earlier steps are hidden.
  EXPECT_TRUE(t->btnAnterior->isEnabled());
  QTest::mouseClick(t->btnSiguiente, Qt::LeftButton);
  EXPECT_EQ(Texto(*t), "Paso b3\n4 de 5");
  QTest::mouseClick(t->btnSiguiente, Qt::LeftButton);
  EXPECT_EQ(Texto(*t), "Paso b4\n5 de 5");
  EXPECT_FALSE(t->btnSiguiente->isEnabled());
  EXPECT_EQ(t->btnSaltar->text().toStdString(), "Listo");
  // Back past the hidden steps: the hidden one is passed over forwards.
  QTest::mouseClick(t->btnAnterior, Qt::LeftButton);
  EXPECT_EQ(Texto(*t), "Paso b3\n4 de 5");
  EXPECT_EQ(t->btnSaltar->text().toStdString(), "Saltar");
  QTest::mouseClick(t->btnSaltar, Qt::LeftButton);
  EXPECT_TRUE(Esperar([&] { return t.isNull(); }, std::chrono::seconds(5), true));
}

TEST_F(Recorrido, EnElPrimerPasoAnteriorEstaDeshabilitado) {
  QPointer<TfrmOnboarding> t = Nuevo();
  t->MostrarPaso();
  EXPECT_EQ(Texto(*t), "Paso b0\n1 de 5");
  EXPECT_FALSE(t->btnAnterior->isEnabled());
  EXPECT_TRUE(t->btnSiguiente->isEnabled());
  EXPECT_EQ(t->btnSaltar->text().toStdString(), "Saltar");
  QTest::mouseClick(t->btnSiguiente, Qt::LeftButton);
  EXPECT_EQ(Texto(*t), "Paso b1\n2 de 5");
  t->close();
}

// Escape closes the tour wherever the focus is: the box never takes it from
// the screen it explains.
TEST_F(Recorrido, EscapeCierraElRecorrido) {
  QPointer<TfrmOnboarding> t = Nuevo();
  t->MostrarPaso();
  ASSERT_TRUE(t && t->isVisible());
  // The screen keeps the focus, as it does under the tour's box.
  QApplication::setActiveWindow(&pantalla_);
  ASSERT_EQ(QApplication::activeWindow(), &pantalla_);
  // The key goes to b3, which is not the button of the current step, so Escape has to work from
  // anywhere on the screen.
  QTest::keyClick(botones_[3], Qt::Key_Escape);
  EXPECT_TRUE(Esperar([&] { return t.isNull(); }, std::chrono::seconds(5), true));
}

TEST_F(Recorrido, SinPasosVisiblesSeCierraEnseguida) {
  for (QPushButton* b : botones_) b->hide();
  QPointer<TfrmOnboarding> t = Nuevo();
  t->MostrarPaso();
  // Closed before it was ever shown: it asked to be deleted, which the event
  // loop does (asked from the test's body, only sending the deferred deletes
  // runs it).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(t.isNull());
}

TEST_F(Recorrido, CercaDelBordeLaCajaVaArribaYALaDerecha) {
  // From here the box would end at 950 + 362 = 1312 and at 790 + 159 = 949, outside the area both
  // ways.
  botones_[4]->move(950, 760);
  QPointer<TfrmOnboarding> t = Nuevo();
  // MostrarPaso starts from the index it finds, so setting it first opens the tour directly on b4.
  t->PasoActual = 4;
  t->MostrarPaso();
  const QPoint p = botones_[4]->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(t->pos(), QPoint(p.x() - 362 + 80, p.y() - 159));
  EXPECT_FALSE(t->lblTop->isVisibleTo(t));
  // The label at the box's bottom edge faces the control when the box is above it, and its right
  // alignment follows the box's.
  EXPECT_TRUE(t->lblBottom->isVisibleTo(t));
  EXPECT_TRUE(t->lblBottom->alignment() & Qt::AlignRight);
  t->close();
}

TEST_F(Recorrido, UnPasoAgregadoParaUnControlOcultoNuncaAparece) {
  auto* t = new TfrmOnboarding(&pantalla_);
  t->LiberarPasos = true;
  t->Pasos = new TOnboardingList();
  botones_[1]->hide();
  t->Pasos->AgregarPaso("uno", botones_[0], false, false);
  t->Pasos->AgregarPaso("oculto", botones_[1], false, false);
  t->Pasos->AgregarPaso("dos", botones_[2], false, false);
  // Showing the button again proves that AgregarPaso decides when the step is added. Agregar, used
  // by Nuevo, keeps steps for hidden controls.
  botones_[1]->show();
  ASSERT_EQ(t->Pasos->Count(), 2);
  t->MostrarPaso();
  QTest::mouseClick(t->btnSiguiente, Qt::LeftButton);
  EXPECT_EQ(Texto(*t), "dos\n2 de 2");
  t->close();
}

TEST_F(Recorrido, UnControlEnOtraPestaniaCuentaYElCambioDePasoLaTrae) {
  auto* pestanas = new QTabWidget(&pantalla_);
  pestanas->setGeometry(0, 200, 600, 400);
  auto* hoja1 = new QWidget();
  auto* hoja2 = new QWidget();
  pestanas->addTab(hoja1, "Uno");
  pestanas->addTab(hoja2, "Dos");
  auto* enHoja2 = new QPushButton("En la hoja 2", hoja2);
  // A child added to a window that is already visible stays hidden until it is shown.
  pestanas->show();
  auto* t = new TfrmOnboarding(&pantalla_);
  t->LiberarPasos = true;
  t->Pasos = new TOnboardingList();
  // hoja2 is stored as the step's Referencia. The button is on a page that is not in front, yet
  // the step must be accepted.
  t->Pasos->AgregarPaso("en la hoja 2", enHoja2, false, false, hoja2);
  ASSERT_EQ(t->Pasos->Count(), 1);
  // Runs during MostrarPaso with PasoActual already set, and brings the step's page to the front.
  t->OnCambioPaso = [pestanas](TfrmOnboarding& g) {
    pestanas->setCurrentWidget(qobject_cast<QWidget*>((*g.Pasos)[g.PasoActual].Referencia.data()));
  };
  t->MostrarPaso();
  // The first page added is the current one by default, so this holds only if the callback ran.
  EXPECT_EQ(pestanas->currentWidget(), hoja2);
  EXPECT_TRUE(t->isVisible());
  t->close();
}

}  // namespace
