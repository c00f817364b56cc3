// The code keypad and the text prompt: their keys, filters and results.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"
#include "ui/uinputquery.h"

namespace {

// Each test runs with a QApplication and a loaded theme; app_ is built before SetUp and destroyed
// after TearDown, so the theme is loaded and released while the application object exists. The
// dialogs are opened by blocking calls (PedirCodigo, InputQuery), so a test first hands
// AlAbrirseDialogo a lambda that will drive the open dialog. That lambda must end by closing the
// dialog, and the results are checked once the call returns.
class Entrada : public testing::Test {
 protected:
  void SetUp() override { CargarTema(nullptr, "Kestrova", "Claro", 100); }
  void TearDown() override { TKestrovaTheme::Liberar(); }
  AplicacionPrueba<QApplication> app_;
};

// Types the keys into the entry that has the focus; the names are the keys
// ("F10", "Esc", "Enter") or characters.
void Teclear(QDialog& d, const std::vector<std::string>& teclas) {
  // A string that is not one of the three key names is typed character by character, so " nuevo"
  // sends six key presses in one element.
  for (const auto& t : teclas) {
    if (t == "F10")
      Tecla(d, Qt::Key_F10);
    else if (t == "Esc")
      Tecla(d, Qt::Key_Escape);
    else if (t == "Enter")
      Tecla(d, Qt::Key_Return);
    else
      QTest::keyClicks(d.focusWidget() ? d.focusWidget() : &d, QString::fromStdString(t));
  }
}

TEST_F(Entrada, ElTecladoNumericoFiltraLasTeclasYDevuelveElCodigo) {
  struct Caso {
    std::string inicial;
    bool enmascarado;
    std::vector<std::string> teclas;
    bool aceptado;
    std::string codigo;  // the code after the call
    std::string visto;   // what the entry showed before the last key
  };
  // The initial code is offered only in some cases: an unmasked "1" is shown and returned, while
  // "25", or "1" when masked, starts as an empty entry. A comma on an empty entry gives "0" and a
  // second one adds nothing, so ",", ",", "5" ends as "05". A minus counts only at the start: "-",
  // "1", "-", "2" gives "-12".
  const Caso casos[] = {
      {"1", false, {"F10"}, true, "1", "1"},
      {"25", false, {"F10"}, true, "", ""},
      {"25", false, {"7", "F10"}, true, "7", "7"},
      {"", false, {",", "F10"}, true, "0", "0"},
      {"", false, {",", ",", "5", "Enter"}, true, "05", "05"},
      {"", false, {"-", "1", "-", "2", "F10"}, true, "-12", "-12"},
      {"", false, {"1", "a", "x", "2", "Enter"}, true, "12", "12"},
      {"", true, {"4", "3", "2", "1", "F10"}, true, "4321", "****"},
      {"1", true, {"F10"}, true, "", ""},
      {"1", false, {"9", "Esc"}, false, "1", "9"},
  };
  for (const auto& c : casos) {
    std::string codigo = c.inicial, visto;
    AlAbrirseDialogo([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmInputNumberCode&>(d);
      EXPECT_EQ(frmInputNumberCode, &f);
      f.edtNumber->setFocus();
      // The entry starts with its text selected; typing replaces it.
      std::vector<std::string> antes(c.teclas.begin(), c.teclas.end() - 1);
      // The last key closes the dialog, so it is held back until the entry's content has been
      // read.
      Teclear(d, antes);
      // displayText gives what is painted, "****" for a masked 4321, where text() would give the
      // digits.
      visto = f.edtNumber->displayText().toStdString();
      Teclear(d, {c.teclas.back()});
    });
    const bool aceptado = PedirCodigo("Supervisor", "Ingrese el código", codigo, c.enmascarado);
    const std::string donde = c.inicial + " " + std::to_string(c.enmascarado) + " " + std::to_string(c.teclas.size());
    EXPECT_EQ(aceptado, c.aceptado) << donde;
    // After Esc the variable must still hold "1", although the entry showed "9".
    EXPECT_EQ(codigo, c.codigo) << donde;
    EXPECT_EQ(visto, c.visto) << donde;
    // The global pointer is set while the dialog is open and must be null again after an accepted
    // or a cancelled call.
    EXPECT_EQ(frmInputNumberCode, nullptr);
  }
}

TEST_F(Entrada, LasTeclasDePantallaPasanPorElMismoFiltro) {
  std::string codigo, titulo, pregunta;
  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmInputNumberCode&>(d);
    titulo = f.windowTitle().toStdString();
    pregunta = f.Label1->text().toStdString();
    EXPECT_FALSE(f.Footer->Eliminar->isVisibleTo(&f));
    // Five clicks leave three characters: "705" shows that SpeedButton3 followed by SpeedButton12
    // adds nothing to the code.
    for (const char* nombre : {"SpeedButton7", "SpeedButton0", "SpeedButton3", "SpeedButton12", "SpeedButton5"}) {
      auto* b = f.findChild<QAbstractButton*>(nombre);
      ASSERT_NE(b, nullptr) << nombre;
      b->click();
    }
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton, {}, f.Footer->Guardar->contentsRect().center());
  });
  EXPECT_TRUE(PedirCodigo("Vendedor", "Código del vendedor", codigo, false));
  EXPECT_EQ(codigo, "705");
  EXPECT_EQ(titulo, "Vendedor");
  EXPECT_EQ(pregunta, "Código del vendedor");

  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmInputNumberCode&>(d);
    QTest::mouseClick(f.Footer->Cancelar, Qt::LeftButton, {}, f.Footer->Cancelar->contentsRect().center());
  });
  EXPECT_FALSE(PedirCodigo("Vendedor", "Código", codigo, false));
  // Closing the window must count as a cancel, like the Cancelar button above.
  AlAbrirseDialogo([](QDialog& d) { d.close(); });
  EXPECT_FALSE(PedirCodigo("Vendedor", "Código", codigo, false));
}

TEST_F(Entrada, ElPedidoDeTextoAceptaConF10OEnterYCancelaConEsc) {
  struct Caso {
    std::vector<std::string> teclas;
    bool aceptado;
    std::string valor;
  };
  const Caso casos[] = {
      {{" nuevo", "F10"}, true, "Mesa 4 nuevo"},
      {{"!", "Enter"}, true, "Mesa 4!"},
      {{"zzz", "Esc"}, false, "Mesa 4"},
  };
  for (const auto& c : casos) {
    std::string valor = "Mesa 4", prompt;
    AlAbrirseDialogo([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmInputQuery&>(d);
      prompt = f.Edit->Titulo->text().toStdString();
      // isVisibleTo tells whether the button would show if the dialog were shown, so the check
      // does not depend on the dialog being on screen yet.
      EXPECT_FALSE(f.Footer->Eliminar->isVisibleTo(&f));
      f.Edit->Edit->setFocus();
      // Moves the cursor to the end and drops any selection, so the keys are added after "Mesa 4"
      // instead of replacing it.
      f.Edit->Edit->end(false);
      Teclear(d, c.teclas);
    });
    EXPECT_EQ(InputQuery("Mesa", "Nombre de la mesa", valor), c.aceptado);
    // valor goes in as the initial text and comes out as the result; on Esc it must stay "Mesa 4"
    // even though "zzz" was typed.
    EXPECT_EQ(valor, c.valor);
    EXPECT_EQ(prompt, "Nombre de la mesa");
  }
}

}  // namespace
