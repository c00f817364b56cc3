// The notice box: its messages, its three timers, OK, F10 and Esc, and the
// program's shared box that goes with its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "support/AplicacionPrueba.h"
#include "support/TestUtil.h"
#include "ui/uAviso.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

// The box needs a live QApplication and a loaded theme, so app_ is the first member and CargarTema
// runs in SetUp. TearDown deletes the owner before it frees the theme, and app_ goes last, when
// the fixture itself is destroyed.
class Aviso : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    duenio_ = std::make_unique<QWidget>();
    duenio_->resize(1024, 768);
    duenio_->show();
  }
  void TearDown() override {
    duenio_.reset();
    TKestrovaTheme::Liberar();
  }
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<QWidget> duenio_;
};

// What a script must leave behind. okVisible and caption are each checked twice, on actOk and on
// btnCancelar, so the two must agree.
struct Estado {
  bool visible;
  bool okVisible;
  std::string caption;  // of actOk at the end
  int cuenta;           // CuentaRegresiva at the end
  bool esperando;       // tmrWait running
  bool cerrando;        // tmrAutoClose running
};

// Runs one script on a fresh box: a text is a message ("" the end of the
// operation), "espera" the 5-second wait running out, "tic" one step of the
// closing countdown (each only while its timer runs), "F10" and "Esc" keys.
// Answers the captions actOk took meanwhile.
std::vector<std::string> Ejecutar(TfrmAviso& a, const std::vector<std::string>& pasos) {
  std::vector<std::string> captions;
  std::string ultimo = a.actOk->text().toStdString();
  // QAction::changed also fires when the visibility changes, so a caption is kept only when it
  // differs from the last one. The starting caption is not recorded: a script that merely brings
  // the first "Ok" into view answers an empty list.
  QObject::connect(a.actOk, &QAction::changed, [&] {
    const std::string c = a.actOk->text().toStdString();
    if (c != ultimo) captions.push_back(ultimo = c);
  });
  for (const std::string& p : pasos) {
    if (p == "espera") {
      // The slot is called by hand instead of waiting for the timer; the check before it catches a
      // step that the running box could not take at this point.
      EXPECT_TRUE(a.tmrWait->isActive()) << "la espera no corría";
      a.tmrWaitTimer();
    } else if (p == "tic") {
      EXPECT_TRUE(a.tmrAutoClose->isActive()) << "la cuenta regresiva no corría";
      a.tmrAutoCloseTimer();
    } else if (p == "F10" || p == "Esc") {
      QApplication::setActiveWindow(&a);
      QTest::keyClick(&a, p == "F10" ? Qt::Key_F10 : Qt::Key_Escape);
    } else {
      a.ActualizarMensaje(p);
    }
    QCoreApplication::processEvents();
  }
  // The lambda refers to locals of this function, while the caller goes on using the box, so the
  // connection must not outlive the call.
  QObject::disconnect(a.actOk, &QAction::changed, nullptr, nullptr);
  return captions;
}

TEST_F(Aviso, SigueSusMensajesYSusTemporizadores) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> pasos;
    Estado fin;
    std::vector<std::string> captions;  // taken by actOk, in order
  };
  // The expected counts give the rule: a new text sets CuentaRegresiva to 3, the wait running out
  // to 5, a blank or repeated text to 1. A tic shows OK(n), takes one off and closes the box at 0.
  // So "Uno", "", "Dos" goes 3, 1, 3; two tics then show OK(3) and OK(2) and leave 1. The caption
  // is "Ok" until the first close and "OK" afterwards.
  const Caso casos[] = {
      {"vacío con la caja visible: OK(1) y se oculta", {"Cobrando...", "", "tic"}, {false, false, "OK", 0, false, false},
       {"OK(1)", "OK"}},
      {"vacío con la caja oculta: sigue oculta, la cuenta corre una vez", {"", "tic"},
       {false, false, "OK", 0, false, false}, {"OK(1)", "OK"}},
      {"el mismo texto dos veces", {"Cobrando...", "espera", "Cobrando..."}, {true, false, "Ok", 1, true, false}, {}},
      {"5 s sin llamadas: Ok la primera vez", {"Cobrando...", "espera"}, {true, true, "Ok", 5, false, false}, {}},
      {"OK después de un cierre", {"Uno", "", "tic", "Dos", "espera"}, {true, true, "OK", 5, false, false},
       {"OK(1)", "OK"}},
      {"F10 con OK a la vista cierra", {"Cobrando...", "espera", "F10"}, {false, true, "OK", 5, false, false}, {"OK"}},
      {"un texto nuevo en la cuenta regresiva: cierra tres pasos después",
       {"Uno", "", "Dos", "tic", "tic"}, {true, false, "OK(2)", 1, true, true}, {"OK(3)", "OK(2)"}},
      {"... y al tercer paso se cierra", {"Uno", "", "Dos", "tic", "tic", "tic"}, {false, false, "OK", 0, false, false},
       {"OK(3)", "OK(2)", "OK(1)", "OK"}},
      {"Esc no hace nada", {"Cobrando...", "Esc"}, {true, false, "Ok", 3, true, false}, {}},
      {"un texto de blancos es el fin", {"Cobrando...", " \t\r\n"}, {true, false, "Ok", 1, true, true}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TfrmAviso a(duenio_.get());
    const std::vector<std::string> captions = Ejecutar(a, c.pasos);
    EXPECT_EQ(a.isVisible(), c.fin.visible);
    // The action's visibility is its own flag, and isVisibleTo ignores that the box is hidden, so
    // OK still counts as visible after F10 has closed the box.
    EXPECT_EQ(a.actOk->isVisible(), c.fin.okVisible);
    EXPECT_EQ(a.btnCancelar->isVisibleTo(&a), c.fin.okVisible);
    EXPECT_EQ(a.actOk->text().toStdString(), c.fin.caption);
    EXPECT_EQ(a.btnCancelar->text().toStdString(), c.fin.caption);
    EXPECT_EQ(CuentaRegresiva, c.fin.cuenta);
    EXPECT_EQ(a.tmrWait->isActive(), c.fin.esperando);
    EXPECT_EQ(a.tmrAutoClose->isActive(), c.fin.cerrando);
    EXPECT_EQ(captions, c.captions);
  }
}

TEST_F(Aviso, MuestraElTextoTalCualYGiraMientrasEstaVisible) {
  TfrmAviso a(duenio_.get());
  a.ActualizarMensaje("  Recalculando stock...  ");
  EXPECT_EQ(a.lblInfo->text().toStdString(), "  Recalculando stock...  ");
  EXPECT_TRUE(a.Timer2->isActive());
  const int antes = a.BCRadialProgressBar1->Angulo;
  a.Timer2Timer();
  // The angle wraps at a full turn: from 350 one step of 10 gives 0.
  EXPECT_EQ(a.BCRadialProgressBar1->Angulo, (antes + 10) % 360);
  a.close();
  EXPECT_FALSE(a.Timer2->isActive());
  EXPECT_TRUE(a.lblInfo->text().isEmpty());
}

TEST_F(Aviso, LosTemporizadoresInyectadosCierranYOfrecenOKSolos) {
  // Here the timers really run, with short intervals so that the test is quick; the 5 seconds of
  // each wait are just an upper limit.
  TfrmAviso a(duenio_.get(), {.Espera = 150, .Cierre = 40, .Giro = 10});
  a.ActualizarMensaje("Descargando...");
  ASSERT_TRUE(a.isVisible());
  EXPECT_TRUE(Esperar([&] { return a.actOk->isVisible(); }, std::chrono::seconds(5), true));
  a.ActualizarMensaje("");
  EXPECT_FALSE(a.actOk->isVisible());
  EXPECT_TRUE(Esperar([&] { return !a.isVisible(); }, std::chrono::seconds(5), true));
}

TEST_F(Aviso, LaCajaCompartidaSeVaConSuVentana) {
  // A bare pointer, since deleting the window in the middle of the test is the event being tested.
  auto* ventana = new QWidget();
  ventana->show();
  CrearAvisoCompartido(ventana);
  ASSERT_FALSE(frmAviso.isNull());
  EXPECT_EQ(frmAviso->parentWidget(), ventana);
  ActualizarAvisoCompartido("Copiando...");
  EXPECT_TRUE(frmAviso->isVisible());
  delete ventana;
  EXPECT_TRUE(frmAviso.isNull());
  // The owner gone, a late message is dropped instead of reaching a freed box.
  ActualizarAvisoCompartido("Copiando...");
  ActualizarAvisoCompartido("");
  EXPECT_TRUE(frmAviso.isNull());
}

}  // namespace
