// The scale list, the scale editor and the product list's page "Enviar a
// balanza", driven offscreen with scripted dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/globales.h"
#include "devices/BalanzaKretzSimulada.h"
#include "devices/SubidaKretzPrueba.h"
#include "devices/screens/uEnlacesBalanzas.h"
#include "devices/screens/uListBalanzas.h"
#include "devices/screens/uNuevaBalanza.h"
#include "devices/screens/uPaginaEnviarBalanza.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uMessageDlg.h"

namespace {

using V = std::vector<std::string>;

// Drives the scale screens without a user and checks widgets, message texts, the stored list and
// the frames a simulated scale receives. A call that opens a dialog returns only after it closes,
// so the tests register the dialog's answer first and then make the call. The screens share the
// global ListaBalanzas and its file, so both are checked. The fixture replaces the source of
// serial port names, so the ports offered come from the test and not from the machine.
class PantallasBalanzas : public SubidaKretzBase {
 protected:
  void SetUp() override {
    SubidaKretzBase::SetUp();
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    std::filesystem::create_directories(ObtenerDirectorioApp());
    enlaces_ = EnlacesBalanzas;
    // The function reads puertos when it is called, so a test can change the list just before it
    // builds an editor. It holds a pointer to this fixture, which is why TearDown must put the old
    // functions back.
    EnlacesBalanzas.PuertosSerie = [this] { return puertos; };
  }
  void TearDown() override {
    EnlacesBalanzas = enlaces_;
    app_.reset();
    SubidaKretzBase::TearDown();
  }
  // The next themed message boxes: their texts recorded, each answered with
  // Yes/OK or No/Cancel in turn.
  void ResponderMensajes(std::vector<bool> respuestas) {
    if (respuestas.empty()) return;
    AlAbrirseDialogoDe<Tfrmmessagedlg>([this, respuestas](Tfrmmessagedlg& d) mutable {
      mensajes.push_back(d.Label1->text().toStdString());
      const bool si = respuestas.front();
      respuestas.erase(respuestas.begin());
      // The next box is armed before this one is answered, because the answer may let the tested
      // code open another at once. With {false, true} the first box arms {true} and then presses
      // No; the empty list ends the chain.
      ResponderMensajes(respuestas);
      if (si)
        d.actYESExecute();
      else
        d.actNOExecute();
    });
  }

  std::vector<std::string> puertos;
  std::vector<std::string> mensajes;

 private:
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  TEnlacesBalanzas enlaces_;
};

TEST_F(PantallasBalanzas, ListaVaciaYPrimeraBalanza) {
  TfrmListBalanzas lista;
  EXPECT_EQ(lista.lbBalanzas->count(), 0);
  EXPECT_FALSE(lista.btnEditar->isEnabled());
  EXPECT_FALSE(lista.btnEliminar->isEnabled());
  EXPECT_FALSE(std::filesystem::exists(ArchivoBalanzas()));

  AlAbrirseDialogoDe<TfrmNuevaBalanza>([](TfrmNuevaBalanza& f) {
    EXPECT_EQ(f.cbModelo->count(), 10);
    EXPECT_FALSE(f.edtIP->isVisibleTo(&f));
    f.edtNombre->Edit->setText("Mostrador");
    f.cbModelo->setCurrentIndex(4);
    f.cbTipo->setCurrentIndex(1);
    f.edtIP->Edit->setText("127.0.0.1");
    f.actGuardar->trigger();
  });
  lista.btnAgregarClick();
  ASSERT_EQ(ListaBalanzas.size(), 1u);
  EXPECT_EQ(lista.lbBalanzas->count(), 1);
  EXPECT_EQ(lista.lbBalanzas->item(0)->text().toStdString(), "Mostrador (127.0.0.1)");
  // The id is generated, so its length is checked and its value goes into the expected text. The
  // file is compared byte for byte, key order included, with modelo and tipo as strings holding
  // the combo indexes 4 and 1 chosen above.
  const std::string id = ListaBalanzas[0]->id;
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(LeerArchivo(ArchivoBalanzas()), "[{\"id\":\"" + id +
                                                "\",\"nombre\":\"Mostrador\",\"modelo\":\"4\",\"tipo\":\"1\","
                                                "\"conexion\":\"127.0.0.1\",\"checked\":false}]");
  // Edit and delete act on the current row. This one selection serves the rest of the test,
  // through the cancelled edit and the refused delete.
  lista.lbBalanzas->setCurrentRow(0);
  EXPECT_TRUE(lista.btnEditar->isEnabled());
  EXPECT_TRUE(lista.btnEliminar->isEnabled());

  // Editing and cancelling changes nothing.
  const std::string archivo = LeerArchivo(ArchivoBalanzas());
  AlAbrirseDialogoDe<TfrmNuevaBalanza>([](TfrmNuevaBalanza& f) {
    EXPECT_EQ(f.edtNombre->Edit->text(), "Mostrador");
    EXPECT_EQ(f.cbModelo->currentIndex(), 4);
    EXPECT_TRUE(f.edtIP->isVisibleTo(&f));
    f.edtNombre->Edit->setText("Otro");
    f.actCancelar->trigger();
  });
  lista.btnEditarClick();
  EXPECT_EQ(ListaBalanzas[0]->nombre, "Mostrador");
  EXPECT_EQ(LeerArchivo(ArchivoBalanzas()), archivo);

  // Deleting asks with the entry's text; Cancel keeps it, OK removes it.
  ResponderMensajes({false});
  lista.btnEliminarClick();
  EXPECT_EQ(ListaBalanzas.size(), 1u);
  ResponderMensajes({true});
  lista.btnEliminarClick();
  EXPECT_EQ(mensajes, (V{"¿Confirma eliminar la balanza \"Mostrador (127.0.0.1)\"?",
                         "¿Confirma eliminar la balanza \"Mostrador (127.0.0.1)\"?"}));
  EXPECT_TRUE(ListaBalanzas.empty());
  EXPECT_EQ(LeerArchivo(ArchivoBalanzas()), "[]");
  EXPECT_FALSE(lista.btnEditar->isEnabled());
  EXPECT_FALSE(lista.btnEliminar->isEnabled());
}

TEST_F(PantallasBalanzas, ElEditorGuardaElControlVisibleYPideTodosLosCampos) {
  const std::string lleneTodo = "Por favor, llene todos los campos antes de guardar.";
  const struct {
    const char* caso;
    std::vector<std::string> puertos;
    std::string nombre;
    std::vector<int> tipos;  // the kinds chosen in turn; the last one stays
    std::string conexion;    // saved; empty: refused
  } casos[] = {
      {"serie tras pasar por TCP", {"/dev/ttyA", "/dev/ttyB"}, "Caja", {1, 0}, "/dev/ttyB"},
      {"TCP tras pasar por serie", {"/dev/ttyA"}, "Caja", {0, 1}, "10.0.0.7"},
      {"sin puertos serie", {}, "Caja", {0}, ""},
      {"sin nombre", {"/dev/ttyA"}, "", {0}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    puertos = c.puertos;
    mensajes.clear();
    TfrmNuevaBalanza f;
    EXPECT_EQ(f.cbConexionBalanza->count(), static_cast<int>(c.puertos.size()));
    // isVisible is true only while the window itself is shown, so the checks in the loop below
    // need this call.
    f.show();
    f.edtNombre->Edit->setText(QString::fromStdString(c.nombre));
    // Picks the last port: index 1 of two, 0 of one. Without ports this is -1, which in Qt means
    // no selection, so there is no connection to save and the editor must refuse.
    f.cbConexionBalanza->setCurrentIndex(f.cbConexionBalanza->count() - 1);
    f.edtIP->Edit->setText("10.0.0.7");
    for (int t : c.tipos) {
      f.cbTipo->setCurrentIndex(t);
      EXPECT_EQ(f.cbConexionBalanza->isVisible(), t == 0);
      EXPECT_EQ(f.edtIP->isVisible(), t == 1);
    }
    if (c.conexion.empty()) ResponderMensajes({true});
    f.actGuardarExecute();
    if (c.conexion.empty()) {
      EXPECT_EQ(mensajes, V{lleneTodo});
      EXPECT_FALSE(f.TomarNueva());
      EXPECT_TRUE(f.isVisible());
    } else {
      const auto b = f.TomarNueva();
      ASSERT_TRUE(b);
      EXPECT_EQ(b->conexion, c.conexion);
      EXPECT_EQ(b->tipo, std::to_string(c.tipos.back()));
      EXPECT_FALSE(b->checked);
    }
  }
}

TEST_F(PantallasBalanzas, LaPaginaEnviaALasBalanzasTildadas) {
  AgregarProducto(productos, "1", "Queso", 100.5);
  AgregarProducto(productos, "2", "Pan", 20);
  TBalanzaKretzSimulada balanza([](const std::string&, int) { return TBalanzaKretzSimulada::Respuesta11("C010500"); });
  PuertosBalanza.Kretz = balanza.Puerto();
  AgregarBalanza("Report", "4", "1", "127.0.0.1");
  AgregarBalanza("Aura", "0", "0", "/dev/no-existe");
  GuardarBalanzas();
  // With the list emptied after saving, the two rows of the page can come only from the file.
  ListaBalanzas.clear();

  int marcados = 0;
  TPaginaEnviarBalanza pagina(nullptr, productos, [&] { ++marcados; });
  ASSERT_EQ(pagina.CheckListBox1->count(), 2);
  EXPECT_EQ(pagina.CheckListBox1->item(0)->text().toStdString(), "Report (127.0.0.1)");
  EXPECT_EQ(pagina.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(pagina.chkEnviarConfiguracion->isChecked());

  // Nothing ticked.
  ResponderMensajes({true});
  pagina.btnActualizar->click();
  EXPECT_EQ(mensajes, V{"Seleccione una método de conexión con la balanza."});

  // The first ticked: the system question, then the summary.
  mensajes.clear();
  pagina.CheckListBox1->item(0)->setCheckState(Qt::Checked);
  std::vector<std::string> preguntas;
  // The system question comes first and the themed summary second. The summary's answer is armed
  // before Yes is clicked, because the upload and its summary run before the click on
  // btnActualizar returns.
  AlAbrirseDialogoDe<QMessageBox>([&](QMessageBox& m) {
    preguntas.push_back(m.windowTitle().toStdString() + "|" + m.text().toStdString());
    ResponderMensajes({true});
    m.button(QMessageBox::Yes)->click();
  });
  pagina.btnActualizar->click();
  EXPECT_EQ(preguntas, V{"Confirmación|¿Desea actualizar 2 precios en la balanza? "});
  EXPECT_EQ(mensajes, V{"Transmisión exitosa: 2 productos actualizados correctamente"});
  EXPECT_EQ(balanza.Tramas().size(), 10u);  // R1, R8, R2, R3, R4, R10, two products, R11, R12
  // Progress counts products, 2 of 2, not the ten frames sent.
  EXPECT_EQ(pagina.pgActualizarBalanza->value(), 2);
  EXPECT_EQ(pagina.pgActualizarBalanza->maximum(), 2);
  EXPECT_TRUE(pagina.btnActualizar->isEnabled());
  EXPECT_TRUE(pagina.actActualizarBalanza->isEnabled());
  // Neither the refusal with nothing ticked nor the successful upload calls the function handed to
  // the page.
  EXPECT_EQ(marcados, 0);
}

}  // namespace
