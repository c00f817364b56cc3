// The amount entry the touch dialogs share (key filter, keypad keys, quick
// amounts) under the C and the Argentine locale, and the quantity-and-legend
// prompt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uControlesSVG.h"
#include "ui/uInputNumberCode2.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTecladoMontos.h"
#include "ui/uTema.h"

namespace {

// The application object is a member, so it exists before SetUp loads the theme and outlives the
// release in TearDown. Each test therefore starts from the light set at zoom 100, whatever ran
// before it.
class TecladoMontos : public testing::Test {
 protected:
  void SetUp() override { CargarTema(nullptr, "Kestrova", "Claro", 100); }
  void TearDown() override { TKestrovaTheme::Liberar(); }
  AplicacionPrueba<QApplication> app_;
};

// A dialog of the family: the number edit, the twelve keys, the quick
// amounts 10, 20, 50 and 100.
struct DialogoMontos {
  // The edit and the action are created first because the entry takes both, and the keys must
  // exist before they are connected. The widgets belong to form, so the pointers kept here are
  // valid only while this object lives.
  explicit DialogoMontos(bool decimales) {
    auto* capas = new QVBoxLayout(&form);
    edit = new QLineEdit(&form);
    capas->addWidget(edit);
    aceptar = new QAction(&form);
    // Captures this, so the object has to stay where it was built. The count lets a test tell one
    // acceptance from none or several.
    QObject::connect(aceptar, &QAction::triggered, [this] { ++aceptados; });
    entrada = new TEntradaMonto(edit, aceptar, decimales, &form);
    auto* panel = new QWidget(&form);
    teclas = CrearTeclasNumericas(panel, {});
    entrada->ConectarTeclas(teclas);
    capas->addWidget(panel);
    // The order of this list fixes the indexes in montos: 0 is 10, 1 is 20, 2 is 50 and 3 is 100.
    // The case tables refer to the buttons by those indexes.
    for (const char* monto : {"10", "20", "50", "100"}) {
      auto* b = new TBotonBC(&form);
      b->setText(monto);
      entrada->ConectarMontoRapido(b);
      capas->addWidget(b);
      montos.push_back(b);
    }
    // Qt gives a widget the keyboard focus only in an active window, so the form is shown and
    // activated before the edit asks for it.
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
  }
  std::string Texto() const { return edit->text().toStdString(); }
  QWidget form;
  QLineEdit* edit;
  QAction* aceptar;
  TEntradaMonto* entrada;
  TTeclasNumericas teclas;
  std::vector<TBotonBC*> montos;
  int aceptados = 0;
};

// Each case types on the keyboard first and then presses keypad keys on the same edit; only the
// final text is compared.
TEST_F(TecladoMontos, FiltraLasTeclasEscritasYLasDelTecladoIgualEnAmbosLocales) {
  struct Caso {
    const char* locale;
    bool decimales;
    const char* escrito;   // typed on the keyboard ("" none)
    const char* teclado;   // keypad keys pressed afterwards: digits, '.' and '<' for "<-"
    const char* esperado;
  };
  // On an empty edit the first separator gives just "0", the second adds the mark and further ones
  // are dropped: ",,,5" under es_AR ends as "0,5". Either key serves as the decimal mark, so
  // "12.5." reads "12,5", yet in "1.234.56" the first dot ends up as grouping and the last as the
  // decimal comma. One minus is accepted, even after a digit. Without decimals, ".1,2." keeps the
  // opening zero and the digits: "012".
  const Caso casos[] = {
      {"C", true, ",", "", "0"},
      {"C", true, ",,", "", "0."},
      {"C", true, ",,,", "", "0."},
      {"es_AR.UTF-8", true, ",", "", "0"},
      {"es_AR.UTF-8", true, ",,", "", "0,"},
      {"es_AR.UTF-8", true, ",,,5", "", "0,5"},
      {"es_AR.UTF-8", true, "12.5.", "", "12,5"},
      // A grouped amount shows as it reads, in the locale's marks.
      {"es_AR.UTF-8", true, "1.234,56", "", "1.234,56"},
      {"es_AR.UTF-8", true, "1.234.567", "", "1.234.567"},
      {"en_US.UTF-8", true, "1,234.56", "", "1,234.56"},
      {"en_US.UTF-8", true, "2600,5", "", "2600.5"},
      {"C", true, "--1-", "", "-1"},
      {"es_AR.UTF-8", true, "1-2", "", "1-2"},
      {"C", true, "1a+x2", "", "12"},
      // The keypad keys meet the same filter as typed keys.
      {"C", true, "", "..5", "0.5"},
      {"es_AR.UTF-8", true, "", "..5.", "0,5"},
      {"es_AR.UTF-8", true, "", "12<3", "13"},
      {"es_AR.UTF-8", true, "", "1.234.56", "1.234,56"},
      {"en_US.UTF-8", true, "", "1.234.56", "1,234.56"},
      // Without decimals (the quantity of the legend prompt).
      {"es_AR.UTF-8", false, ".", "", "0"},
      {"es_AR.UTF-8", false, ".1,2.", "", "012"},
      {"C", false, "", ".7.", "07"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.escrito + " / " + c.teclado);
    // Declared before the dialog, so the entry is built, used and destroyed under the locale of
    // the case.
    LocaleDelPrograma locale(c.locale);
    // A locale that is not installed fails the test and ends it here, leaving the remaining cases
    // unrun.
    ASSERT_TRUE(locale.Disponible);
    DialogoMontos d(c.decimales);
    QTest::keyClicks(d.edit, QString::fromLatin1(c.escrito));
    for (const char* k = c.teclado; *k; ++k) {
      // Whatever is not '.' or '<' is taken as a digit and used as an index ('7' gives 7), so a
      // keypad string may hold nothing else.
      TBotonBC* b = *k == '.' ? d.teclas.Punto : *k == '<' ? d.teclas.Borrar : d.teclas.Digitos[*k - '0'];
      QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_EQ(d.Texto(), c.esperado);
  }
}

TEST_F(TecladoMontos, EnterAceptaYUnMontoRapidoSeSumaTodoSeleccionado) {
  struct Caso {
    const char* locale;
    const char* inicial;
    std::vector<int> montos;  // indexes of 10, 20, 50, 100
    const char* esperado;
  };
  // A click adds to the amount even though the previous click left it selected: 50 twice gives
  // "100,00". Results carry two decimals, so "2,5" plus 20 is "22,50". An empty text, a lone minus
  // and the unreadable "5-" count as zero, which is why "5-" plus 10 gives "10,00" and not 15.
  const Caso casos[] = {
      {"es_AR.UTF-8", "0,00", {2}, "50,00"},
      {"es_AR.UTF-8", "0,00", {2, 2}, "100,00"},
      {"C", "0.00", {2, 2}, "100.00"},
      {"es_AR.UTF-8", "", {3, 0}, "110,00"},
      {"es_AR.UTF-8", "2,5", {1}, "22,50"},
      {"C", "-", {0}, "10.00"},
      {"es_AR.UTF-8", "5-", {0}, "10,00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.inicial);
    LocaleDelPrograma locale(c.locale);
    ASSERT_TRUE(locale.Disponible);
    DialogoMontos d(true);
    // setText sends no key events, so the starting text reaches the edit without passing the key
    // filter.
    d.edit->setText(c.inicial);
    for (int i : c.montos) QTest::mouseClick(d.montos[static_cast<size_t>(i)], Qt::LeftButton);
    EXPECT_EQ(d.Texto(), c.esperado);
    EXPECT_EQ(d.edit->selectedText().toStdString(), c.esperado);
    // The next digit replaces the whole amount.
    QTest::keyClicks(d.edit, "7");
    EXPECT_EQ(d.Texto(), "7");
    QTest::keyClick(d.edit, Qt::Key_Return);
    // The dialog is new for each case, so a count of 1 also shows that neither the quick amounts
    // nor the digit triggered the action.
    EXPECT_EQ(d.aceptados, 1);
  }
}

TEST_F(TecladoMontos, ElPedidoDeCantidadYLeyendaDevuelveLoEscrito) {
  struct Caso {
    const char* nombre;
    bool enmascarar;
    const char* cantidad;  // typed in the quantity
    const char* leyenda;   // typed in the legend
    Qt::Key tecla;         // that ends the dialog
    bool aceptado;
    const char* numero;
    const char* texto;
  };
  // Cancelling returns two empty strings although both fields were filled in. Accepting needs no
  // quantity, and "2." comes back as "2" because the quantity takes no decimals.
  const Caso casos[] = {
      {"cancelado: falso y ambos vacíos", false, "3", "SIN SAL", Qt::Key_Escape, false, "", ""},
      {"aceptado sin cantidad: Numero vacío", false, "", "SIN SAL", Qt::Key_F10, true, "", "SIN SAL"},
      {"aceptado con Enter", false, "2.", "Sin TACC", Qt::Key_Return, true, "2", "Sin TACC"},
      {"enmascarado", true, "1234", "", Qt::Key_F10, true, "1234", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocaleDelPrograma locale("es_AR.UTF-8");
    ASSERT_TRUE(locale.Disponible);
    std::string caption, prompt, mostrado;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    int caracter = 0;
    // The handler is registered before the prompt is called, since the call returns only once the
    // dialog has ended. What it sees is stored in the locals above and checked afterwards; if it
    // never ran, the caption would still be empty and the check on it would fail.
    AlAbrirseDialogo([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmInputNumberCode2&>(d);
      caption = f.windowTitle().toStdString();
      prompt = f.Label1->text().toStdString();
      // The quantity has the focus as the dialog shows.
      EXPECT_EQ(QApplication::focusWidget(), f.edtNumber->Edit);
      QTest::keyClicks(f.edtNumber->Edit, c.cantidad);
      eco = f.edtNumber->Edit->echoMode();
      // Asks the style for the masking character, which is expected to be '*' even when the field
      // is not masked.
      caracter = f.edtNumber->Edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                       f.edtNumber->Edit);
      // Tab leaves the quantity (the key filter lets it through).
      QTest::keyClick(f.edtNumber->Edit, Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), f.edtNumber->Edit);
      // Focus is set explicitly, so the case does not depend on which widget follows the quantity
      // in the tab order.
      f.edtText->Edit->setFocus();
      QTest::keyClicks(f.edtText->Edit, QString::fromUtf8(c.leyenda));
      Tecla(d, c.tecla);
    });
    // Starting from a non-empty value shows that a cancelled prompt clears both strings and does
    // not merely leave them alone.
    std::string numero = "previo", texto = "previo";
    EXPECT_EQ(PedirCodigoYTexto("Leyenda Impresión", "Ingrese la cantidad:", numero, texto, c.enmascarar), c.aceptado);
    EXPECT_EQ(numero, c.numero);
    EXPECT_EQ(texto, c.texto);
    EXPECT_EQ(caption, "Leyenda Impresión");
    EXPECT_EQ(prompt, "Ingrese la cantidad:");
    EXPECT_EQ(eco, c.enmascarar ? QLineEdit::Password : QLineEdit::Normal);
    EXPECT_EQ(caracter, '*');
  }
}

}  // namespace
