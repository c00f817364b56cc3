// The shared dialogs through the program on the demo company: the main
// window's guided tour over its visible controls, following a resize; the
// window's notice box over the inventory's stock recount; the promotion
// editor's record information.
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>

#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "promotions/screens/uNuevaPromocion.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/ventana/uMain.h"
#include "shell/uRecorridoPantalla.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uAviso.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uMessageDlg.h"
#include "ui/uOnboarding.h"

namespace {

class DialogosCompartidos : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  }
  void AbrirVentana() {
    v_ = std::make_unique<TfrmMain>(false);
    v_->UltimoUsuario = LocalPOS.lastuser;
    v_->Incializar();
    v_->resize(1280, 800);
    v_->show();
    v_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v_.get()));
  }
  void TearDown() override {
    if (v_) v_->FormClose();
    v_.reset();
    ShellPrueba::TearDown();
  }
  // Where the tour's box belongs for its current step now.
  static QPoint Esperada(TfrmOnboarding& t) {
    QWidget* c = (*t.Pasos)[t.PasoActual].Control;
    const QRect pantalla = c->screen()->geometry();
    return UbicarCajaRecorrido(c->mapToGlobal(QPoint(0, 0)), c->size(), t.size(), pantalla, false, false).Posicion;
  }
  std::unique_ptr<TfrmMain> v_;
};

TEST_F(DialogosCompartidos, ElRecorridoDeLaVentanaPasaPorSusControlesVisiblesYSigueSuTamanio) {
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  v_->Header->OnHeaderClick(hbAyuda);
  QPointer<TfrmOnboarding> t = v_->findChild<TfrmOnboarding*>();
  ASSERT_TRUE(t);
  EXPECT_EQ(RecorridoQueSigue(v_.get()), t.data());
  ASSERT_TRUE(t->isVisible());
  const int total = t->Pasos->Count();
  ASSERT_GE(total, 9);
  int vistos = 0, anterior = -1;
  while (true) {
    ASSERT_GT(t->PasoActual, anterior);
    anterior = t->PasoActual;
    TOnboardingStep& paso = (*t->Pasos)[t->PasoActual];
    SCOPED_TRACE(paso.ControlName);
    ASSERT_TRUE(paso.Control);
    EXPECT_TRUE(paso.Control->isVisible());
    EXPECT_TRUE(t->lblTexto->text().endsWith(QString("\n%1 de %2").arg(t->PasoActual + 1).arg(total)));
    EXPECT_EQ(t->pos(), Esperada(*t));
    ++vistos;
    if (!t->btnSiguiente->isEnabled()) break;
    QTest::mouseClick(t->btnSiguiente, Qt::LeftButton);
    if (t.isNull()) break;  // the remaining steps pointed at hidden controls
  }
  EXPECT_GE(vistos, 5);

  // From the start again: the box follows its control when the window
  // changes size.
  v_->Header->OnHeaderClick(hbAyuda);
  QPointer<TfrmOnboarding> u = RecorridoQueSigue(v_.get());
  ASSERT_TRUE(u);
  // The synchronisation panel sits on the status bar: it moves with the
  // window's height.
  while (u->btnSiguiente->isEnabled() && (*u->Pasos)[u->PasoActual].ControlName != "pnlSincro")
    QTest::mouseClick(u->btnSiguiente, Qt::LeftButton);
  const QPoint antes = u->pos();
  v_->resize(1000, 700);
  EXPECT_TRUE(Esperar([&] { return u->pos() == Esperada(*u); }, std::chrono::seconds(5), true));
  EXPECT_NE(u->pos(), antes);
  // Closed, the tour frees itself and the window's reference drops.
  QTest::mouseClick(u->btnSaltar, Qt::LeftButton);
  EXPECT_TRUE(Esperar([&] { return u.isNull(); }, std::chrono::seconds(5), true));
  EXPECT_EQ(RecorridoQueSigue(v_.get()), nullptr);
  v_->resize(1100, 700);
  QApplication::processEvents();
}

TEST_F(DialogosCompartidos, LaVentanaCreaLaCajaDeAvisosCompartida) {
  ASSERT_NO_FATAL_FAILURE(AbrirVentana());
  ASSERT_FALSE(frmAviso.isNull());
  EXPECT_EQ(frmAviso->parentWidget(), v_.get());
  ActualizarAvisoCompartido("Recalculando stock...");
  EXPECT_TRUE(frmAviso->isVisible());
  v_->FormClose();
  v_.reset();
  EXPECT_TRUE(frmAviso.isNull());
  ActualizarAvisoCompartido("");
}

TEST_F(DialogosCompartidos, LaInformacionDelEditorDePromocionesAbreLaInformacionDelRegistro) {
  ASSERT_TRUE(EnlacesNuevaPromocion.MostrarInfoRegistro);
  std::string error;
  ASSERT_TRUE(EjecutarQuery("Promociones",
                            "INSERT INTO Promociones (id, idEmpresa, sDescripcion, sLeyendaTicket, iTipo, bActivo,"
                            " sOperadorCreacion, fCreacion) VALUES ('promo-1', 'e', '2x1 Yerba', '2X1', 0, 'T',"
                            " 'admin', '2024-01-02T02:30:00.000Z')",
                            error))
      << error;
  // Three hours behind UTC, as the shop's clock.
  ZonaHoraria huso("<-03>3");
  std::string creacion, modificacion;
  AlAbrirseDialogoDe<TfrmNuevaPromocion>([&](TfrmNuevaPromocion& f) {
    AlAbrirseDialogoDe<TfrmInfoUsuarios>([&](TfrmInfoUsuarios& i) {
      creacion = i.Label1->text().toStdString();
      modificacion = i.Label2->text().toStdString();
      QTest::mouseClick(i.Footer->Cancelar, Qt::LeftButton);
    });
    QTest::mouseClick(f.btnPopup, Qt::LeftButton);
    f.done(mrCancel);
  });
  AbrirEditorPromocion("promo-1", nullptr);
  EXPECT_EQ(creacion, "Creado 01/01/2024 a las 23:30 por admin");
  EXPECT_EQ(modificacion, "Sin datos de modificación");
}

}  // namespace
