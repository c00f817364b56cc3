// The line editor dialog offscreen: the option buttons follow the group's
// limits, an accept short of a group's minimum is refused with its message,
// and a cancel from a line's double click leaves the line as it was.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "sale/EntradaPrueba.h"
#include "sale/screens/uEditarRenglon.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"

namespace {

// Drives the line editor over one in-memory option group whose minimum and maximum are both 2. The
// first test lends the editor two bare vectors and calls its accept action directly, first short
// of the minimum and then at it. The second opens the editor through the sale's double click
// handler on a real line and acts from the dialog hook, so that the cancel runs the same path as
// in the sale.
class EditarRenglonPrueba : public EntradaPrueba {
 protected:
  void SetUp() override {
    EntradaPrueba::SetUp();
    Catalogo();
    editor = std::make_unique<TfrmEditarRenglon>();
    editor->LeerComentariosRapidos = false;
    // Type 'O' gets the two rows of "Salsas"; for another type the list is empty, which leaves the
    // editor with no further section to offer.
    editor->Edicion().LeerFilas = [](const std::string&, char tipo) {
      std::vector<TFilaExtension> r;
      if (tipo != 'O') return r;
      for (const char* n : {"Alioli", "Barbacoa"}) {
        TFilaExtension f;
        f.id = std::string("pe-") + n;
        f.idProducto = std::string("p-") + n;
        f.sNombre = n;
        f.sAgruparPor = "Salsas";
        f.iCantMinimaOpcionales = 2;
        f.iCantMaximaOpcionales = 2;
        r.push_back(f);
      }
      return r;
    };
  }
  void TearDown() override {
    // The editor goes while the base fixture it was opened over still stands.
    editor.reset();
    EntradaPrueba::TearDown();
  }
  void Click(const char* id, bool mas) {
    QToolButton* b = editor->BotonFila(id, mas);
    // A fatal assertion leaves only this helper: the calling test goes on after a missing button.
    ASSERT_NE(b, nullptr) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Declared before the editor, since a widget needs a living QApplication and members are
  // destroyed in reverse order.
  AplicacionPrueba<QApplication> app_;
  std::unique_ptr<TfrmEditarRenglon> editor;
};

TEST_F(EditarRenglonPrueba, SalsasLimitanElMasYElAceptar) {
  std::vector<std::unique_ptr<TProductoOpcional>> opcionales, adicionales;
  editor->Edicion().OpcionalesLinea = &opcionales;
  editor->Edicion().AdicionalesLinea = &adicionales;
  editor->show();
  ASSERT_EQ(editor->Edicion().Seccion, TSeccionRenglon::srOpcionales);
  ASSERT_TRUE(editor->sbSecciones[4]->isVisible());
  EXPECT_FALSE(editor->sbSecciones[5]->isVisible());

  Click("pe-Alioli", true);
  EXPECT_TRUE(editor->BotonFila("pe-Barbacoa", true)->isEnabled());
  std::string titulo, texto;
  // Set before the accept because the message opens inside that call; the texts are copied out
  // while the dialog still exists.
  AlAbrirseDialogo([&](QDialog& d) {
    titulo = d.windowTitle().toStdString();
    for (QLabel* l : d.findChildren<QLabel*>()) texto += l->text().toStdString();
  });
  editor->actGrabarExecute();
  EXPECT_EQ(titulo, "Opcionales incompletos");
  EXPECT_NE(texto.find("Debe seleccionar al menos 2 opciones en \"Salsas\""), std::string::npos) << texto;
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(opcionales.empty());

  // Alioli now holds 2 of 2, so neither row can grow, and only the row with a count above zero can
  // shrink.
  Click("pe-Alioli", true);
  EXPECT_EQ(editor->CuentaFila("pe-Alioli")->text(), "2");
  EXPECT_FALSE(editor->BotonFila("pe-Alioli", true)->isEnabled());
  EXPECT_FALSE(editor->BotonFila("pe-Barbacoa", true)->isEnabled());
  EXPECT_TRUE(editor->BotonFila("pe-Alioli", false)->isEnabled());
  EXPECT_FALSE(editor->BotonFila("pe-Barbacoa", false)->isEnabled());
  editor->actGrabarExecute();
  EXPECT_EQ(editor->result(), 1);
  // Two units of one option make one entry with quantity 2, and Barbacoa at zero makes none.
  ASSERT_EQ(opcionales.size(), 1u);
  EXPECT_EQ(opcionales[0]->Cantidad(), 2);
}

TEST_F(EditarRenglonPrueba, CancelarDesdeElDobleClicNoTocaLaLinea) {
  Posicionar("A");
  TRengVentas* linea = venta->AgregarProducto(false);
  ASSERT_NE(linea, nullptr);
  linea->Opcionales.push_back(
      std::make_unique<TProductoOpcional>("Alioli", "pe-Alioli", "p-Alioli", "P", 1, "", "", "Salsas", 2, 2));
  linea->Opcionales.push_back(
      std::make_unique<TProductoOpcional>("Barbacoa", "pe-Barbacoa", "p-Barbacoa", "P", 1, "", "", "Salsas", 2, 2));
  const Currency cantidad = linea->Quantity(), precio = linea->Price();

  AlAbrirseDialogo([&](QDialog& d) {
    auto& e = static_cast<TfrmEditarRenglon&>(d);
    EXPECT_EQ(e.Edicion().Seccion, TSeccionRenglon::srCantidad);  // a line already in the sale
    e.sbSeccionClick(static_cast<int>(TSeccionRenglon::srOpcionales));
    // Both counts drop from 1 to 0, below the minimum of 2, and a 7 is typed as well, so the
    // Escape has real changes to discard.
    QTest::mouseClick(e.BotonFila("pe-Alioli", false), Qt::LeftButton);
    QTest::mouseClick(e.BotonFila("pe-Barbacoa", false), Qt::LeftButton);
    e.sbSeccionClick(static_cast<int>(TSeccionRenglon::srCantidad));
    QTest::keyClick(&e, Qt::Key_7);
    QTest::keyClick(&e, Qt::Key_Escape);
  });
  RengVentasOnDblClick(*venta, *linea, *editor);

  ASSERT_EQ(venta->CantidadRenglones(), 1);  // its groups still hold: not deleted
  EXPECT_EQ(linea->Quantity(), cantidad);
  EXPECT_EQ(linea->Price(), precio);
  ASSERT_EQ(linea->Opcionales.size(), 2u);
  for (const auto& o : linea->Opcionales) {
    EXPECT_FALSE(o->bEliminar()) << o->Nombre;
    EXPECT_EQ(o->Cantidad(), 1) << o->Nombre;
  }
}

}  // namespace
