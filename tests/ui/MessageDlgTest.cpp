// The themed message box: button sets, keys and modal results, the height
// rule, and the hooks it answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <thread>

#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "ui/uDialogosUI.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// Runs each test with its own QApplication and the light theme. A test hands AlAbrirseDialogo a
// callback, then calls MessageDlg, which blocks; the callback inspects the open box and must also
// end it with a key, a click or close, or the call would not return. Tests about size, pictures
// and colours use PrepararMessageDlg instead, which gives them the box without opening it. app_ is
// a member, so it exists before SetUp loads the theme and still exists when TearDown frees it.
class Mensaje : public testing::Test {
 protected:
  void SetUp() override { CargarTema(nullptr, "Kestrova", "Claro", 100); }
  void TearDown() override { TKestrovaTheme::Liberar(); }
  AplicacionPrueba<QApplication> app_;
};

// What the box showed when it opened.
struct Vista {
  // Holds copies as plain strings, so a test can compare them after the box is gone.
  std::string titulo, mensaje, encabezado, izquierdo, derecho;
  bool izquierdoVisible = false, derechoVisible = false;
};

// The cast to a reference throws std::bad_cast if some other dialog opened. isVisibleTo(&f) asks
// whether a button would show inside the box, so the answer does not depend on the window itself
// being on screen.
Vista Mirar(QDialog& d) {
  auto& f = dynamic_cast<Tfrmmessagedlg&>(d);
  return {f.windowTitle().toStdString(), f.Label1->text().toStdString(), f.Label2->text().toStdString(),
          f.btnNO->text().toStdString(), f.btnYES->text().toStdString(), f.btnNO->isVisibleTo(&f),
          f.btnYES->isVisibleTo(&f)};
}

TEST_F(Mensaje, TiposBotonesTeclasYResultados) {
  struct Caso {
    uint8_t tipo, botones;
    bool enterConfirma;
    Qt::Key tecla;
    int resultado;
    bool izquierdoVisible;
    const char* izquierdo;
    const char* derecho;
  };
  // Esc gives mrCancel when the set holds mbCancel and mrNo otherwise, even for mbYes alone. The
  // left button is hidden just for an error or information with mbOK alone; a warning with the
  // same mbOK shows it.
  const Caso casos[] = {
      // Error or information with OK: no left button, yet Esc answers 7.
      {mtError, mbOK, true, Qt::Key_Return, mrOk, false, "CANCELAR", "OK"},
      {mtError, mbOK, true, Qt::Key_Escape, mrNo, false, "CANCELAR", "OK"},
      {mtInformation, mbOK, true, Qt::Key_Enter, mrOk, false, "CANCELAR", "OK"},
      {mtInformation, mbOK | mbCancel, true, Qt::Key_Escape, mrCancel, true, "CANCELAR", "OK"},
      {mtError, mbOK | mbCancel, true, Qt::Key_Return, mrOk, true, "CANCELAR", "OK"},
      // Warning or confirmation with OK alone: a "CANCELAR" that answers 7.
      {mtWarning, mbOK, true, Qt::Key_Escape, mrNo, true, "CANCELAR", "OK"},
      {mtConfirmation, mbOK, true, Qt::Key_Return, mrOk, true, "CANCELAR", "OK"},
      {mtWarning, mbOK | mbCancel, true, Qt::Key_Escape, mrCancel, true, "CANCELAR", "OK"},
      {mtConfirmation, mbYes | mbNo, true, Qt::Key_Return, mrYes, true, "NO", "SÍ"},
      {mtConfirmation, mbYes | mbNo, true, Qt::Key_Escape, mrNo, true, "NO", "SÍ"},
      {mtError, mbYes | mbNo, true, Qt::Key_Escape, mrNo, true, "NO", "SÍ"},
      {mtInformation, mbYes | mbNo, true, Qt::Key_Return, mrYes, true, "NO", "SÍ"},
      {mtConfirmation, mbYes, true, Qt::Key_Escape, mrNo, true, "NO", "SÍ"},
      // Enter does nothing when it may not confirm; Esc still answers.
      {mtConfirmation, mbYes | mbNo, false, Qt::Key_Return, -1, true, "NO", "SÍ"},
      {mtConfirmation, mbYes | mbNo, false, Qt::Key_Escape, mrNo, true, "NO", "SÍ"},
  };
  for (const auto& c : casos) {
    // The rows have no names, so a failure prints their values. std::to_string promotes the
    // uint8_t fields to int, where streaming them directly would print characters.
    const std::string donde = "tipo " + std::to_string(c.tipo) + " botones " + std::to_string(c.botones) + " tecla " +
                              std::to_string(c.tecla) + " enter " + std::to_string(c.enterConfirma);
    Vista v;
    // Registered before MessageDlg because that call blocks. The box is read before the key is
    // sent, since the key may close it.
    AlAbrirseDialogo([&](QDialog& d) {
      v = Mirar(d);
      Tecla(d, c.tecla);
    });
    const int r = MessageDlg("Título", "¿Seguro?", c.tipo, c.botones, 0, 0, c.enterConfirma);
    EXPECT_EQ(r, c.resultado) << donde;
    EXPECT_EQ(v.izquierdoVisible, c.izquierdoVisible) << donde;
    EXPECT_TRUE(v.derechoVisible) << donde;
    EXPECT_EQ(v.izquierdo, c.izquierdo) << donde;
    EXPECT_EQ(v.derecho, c.derecho) << donde;
    EXPECT_EQ(v.titulo, "Título") << donde;
    EXPECT_EQ(v.mensaje, "¿Seguro?") << donde;
    EXPECT_EQ(v.encabezado, "Kestrova") << donde;
  }
}

TEST_F(Mensaje, LosBotonesYElCierreDeLaVentanaDanSuResultado) {
  struct Caso {
    uint8_t tipo, botones;
    bool derecho;
    int resultado;
  };
  const Caso casos[] = {{mtConfirmation, mbYes | mbNo, true, mrYes},
                        {mtConfirmation, mbYes | mbNo, false, mrNo},
                        {mtWarning, mbOK | mbCancel, false, mrCancel},
                        {mtInformation, mbOK, true, mrOk}};
  for (const auto& c : casos) {
    AlAbrirseDialogo([&](QDialog& d) {
      auto& f = dynamic_cast<Tfrmmessagedlg&>(d);
      // The point is the centre of btnYES but is used in the clicked button's own coordinates, so
      // it has to lie inside btnNO as well.
      QTest::mouseClick(c.derecho ? f.btnYES : f.btnNO, Qt::LeftButton, {}, f.btnYES->rect().center());
    });
    EXPECT_EQ(MessageDlg("t", "m", c.tipo, c.botones), c.resultado);
  }
  // Closing the window is not the same as Esc: with mbYes | mbNo it gives mrCancel, where Esc
  // gives mrNo.
  AlAbrirseDialogo([](QDialog& d) { d.close(); });
  EXPECT_EQ(MessageDlg("t", "m", mtConfirmation, mbYes | mbNo), mrCancel);
}

TEST_F(Mensaje, UnMensajeDeMasDe250BytesAgrandaLaVentana) {
  // Blanks after one word keep the text on one line, so only the rule
  // decides the height.
  auto relleno = [](std::string inicio, size_t bytes) {
    inicio.resize(bytes, ' ');
    return inicio;
  };
  std::string acentos;
  // "á" takes two bytes in UTF-8, so 60 of them make 120 bytes and the 140 blanks bring the text
  // to 260. Counting its 200 characters instead would leave the box at 271.
  for (int i = 0; i < 60; ++i) acentos += "á";
  acentos += std::string(140, ' ');  // 200 characters, 260 bytes
  struct Caso {
    std::string mensaje;
    int alto;
  };
  // The limit itself still gets the small box: 250 bytes give 271, 251 give 300.
  const Caso casos[] = {{"Hola", 271}, {relleno("Hola", 250), 271}, {relleno("Hola", 251), 300}, {acentos, 300}};
  for (const auto& c : casos) {
    auto f = PrepararMessageDlg("t", c.mensaje, mtWarning, mbOK, true);
    EXPECT_EQ(f->height(), c.alto) << c.mensaje.size();
    EXPECT_EQ(f->width(), 421);
  }
  // A long message of many words grows the box so nothing is cut.
  std::string largo;
  // Eight bytes 60 times make 480 bytes with places to wrap, so the height must pass the fixed 300
  // of the byte rule.
  for (int i = 0; i < 60; ++i) largo += "palabra ";
  auto f = PrepararMessageDlg("t", largo, mtWarning, mbOK, true);
  EXPECT_GT(f->height(), 300);
}

TEST_F(Mensaje, ElErrorLlevaElOctogonoYLosBotonesSusColoresFijos) {
  auto error = PrepararMessageDlg("t", "m", mtError, mbOK, true);
  auto aviso = PrepararMessageDlg("t", "m", mtWarning, mbOK, true);
  EXPECT_EQ(error->BCSVGViewer1->SVG(), TKestrovaTheme::SVGRecurso("error"));
  EXPECT_EQ(aviso->BCSVGViewer1->SVG(), TKestrovaTheme::SVGRecurso("aviso"));
  EXPECT_NE(error->BGRASVGTheme1->ImagenBoton().find("1EAC53FF"), std::string::npos);
  EXPECT_NE(error->BGRASVGTheme2->ImagenBoton().find("EF5658FF"), std::string::npos);
  // The colours stay in the dark theme too.
  CargarTema(nullptr, "Kestrova", "Oscuro", 100);
  auto oscuro = PrepararMessageDlg("t", "m", mtError, mbOK, true);
  EXPECT_NE(oscuro->BGRASVGTheme1->ImagenBoton().find("1EAC53FF"), std::string::npos);
  // Proves that the dark theme really took effect; without it, the unchanged button colour could
  // just mean that the theme never switched.
  EXPECT_EQ(oscuro->palette().color(QPalette::Window), QColor("#121212"));
}

TEST_F(Mensaje, ResponeLasPreguntasYAvisosDeLasBibliotecas) {
  std::string visto;
  AlAbrirseDialogo([&](QDialog& d) {
    visto = Mirar(d).titulo + "|" + Mirar(d).mensaje + "|" + Mirar(d).derecho;
    Tecla(d, Qt::Key_Return);
  });
  EXPECT_TRUE(PreguntarSiNoUI("¿Crear un archivo nuevo?", "Configuración"));
  EXPECT_EQ(visto, "Configuración|¿Crear un archivo nuevo?|SÍ");
  AlAbrirseDialogo([](QDialog& d) { Tecla(d, Qt::Key_Escape); });
  EXPECT_FALSE(PreguntarSiNoUI("¿Crear?", "Configuración"));

  // A notice from a worker thread is shown on the main thread, which the
  // worker waits for.
  AlAbrirseDialogo([&](QDialog& d) {
    // The final "0" is izquierdoVisible as a number: a plain notice has no left button.
    visto = Mirar(d).mensaje + "|" + Mirar(d).derecho + "|" + std::to_string(Mirar(d).izquierdoVisible);
    Tecla(d, Qt::Key_Return);
  });
  std::atomic<bool> terminado = false;
  // The main thread must keep processing events until the flag is set. Joining at once would
  // deadlock: the worker would wait for the main thread to show the notice while the main thread
  // waited for the worker.
  std::thread trabajador([&] {
    AvisoSimpleUI("No se pudo crear el campo");
    terminado = true;
  });
  while (!terminado) QApplication::processEvents(QEventLoop::AllEvents, 10);
  trabajador.join();
  EXPECT_EQ(visto, "No se pudo crear el campo|OK|0");
}

}  // namespace
