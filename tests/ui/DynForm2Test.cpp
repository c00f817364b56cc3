// The dynamic data-entry form: its controls built from the items, the
// values shown from the record and written back, the required and numeric
// checks, and the data set left as it was on a failure or a cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "platform/TkbmMemTable.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/LocalePrueba.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// The tests share one pattern: items are added to a form, Construir binds it to the memory table
// t, the controls are filled in, and Guardar or Esc ends the edit. In these tests a last argument
// of 1 to Construir starts a new row and 0 edits the current one. After that the table is checked
// for its row count, its values and its return to dsBrowse.
class DynForm2 : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    t.AddFieldDef("id", TFieldType::ftString, 36);
    t.AddFieldDef("sComentario", TFieldType::ftString, 100);
    t.AddFieldDef("iOrden", TFieldType::ftInteger);
    t.AddFieldDef("rImporte", TFieldType::ftFloat);
    t.AddFieldDef("iChico", TFieldType::ftSmallint);
    t.AddFieldDef("sTipo", TFieldType::ftString, 36);
    t.AddFieldDef("bActivo", TFieldType::ftString, 1);
    t.AddFieldDef("bFavorito", TFieldType::ftString, 1);
    t.CreateTable();
  }
  void TearDown() override { TKestrovaTheme::Liberar(); }

  // Presses "GUARDAR"; answers the text of the message box the save showed
  // ("" none), closing it.
  static std::string Guardar(TfrmDynForm2& f) {
    // A failed save opens a modal box inside the click, so mouseClick does not return until that
    // box closes. The timer keeps firing in the box's own event loop, and there it reads the text
    // and closes the box. It must therefore be started before the click; otherwise a save that
    // fails would block the test.
    std::string mensaje;
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      // With no modal window the cast gets null and answers null, so a save without a message just
      // lets the timer tick.
      if (auto* m = qobject_cast<Tfrmmessagedlg*>(QApplication::activeModalWidget())) {
        mensaje = m->Label1->text().toStdString();
        m->done(mrOk);
      }
    });
    vigia.start();
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    return mensaje;
  }
  template <typename T>
  T* Control(TfrmDynForm2& f, const char* campo) {
    // Gives null both when the field has no control and when its control is of another class, so a
    // null check on the result also tests the type chosen for the field.
    return qobject_cast<T*>(f.BuscarControl(campo));
  }

  AplicacionPrueba<QApplication> app_;
  TkbmMemTable t;
};

TEST_F(DynForm2, LosControlesSiguenElOrdenDeLosItemsDeArribaAAbajoYConTab) {
  TfrmDynForm2 f;
  // The third argument of these items is 2, 3, 1, 4, yet the label with 1 is expected third from
  // the top: the position follows the order of the AgregarItem calls, not that number.
  f.AgregarItem(new TDynFormItem("A", "sComentario", 2, false, true));
  f.AgregarItem(new TDynFormItem("B", "iOrden", 3, false, true));
  f.AgregarItem(new TDynFormItem("Etiqueta", "lbl", 1, false, true));
  f.AgregarItem(new TDynFormItem("C", "rImporte", 4, false, true));
  f.Construir("Alta", &t, 1);
  f.show();
  // Keyboard focus belongs to the active window; without this, QApplication::focusWidget() could
  // be null when Tab is sent.
  QApplication::setActiveWindow(&f);
  EXPECT_EQ(f.windowTitle().toStdString(), "Alta");
  EXPECT_EQ(f.Header->Caption(), "Alta");
  EXPECT_GE(f.width(), 660);
  auto* a = Control<TKestrovaLiteMaterialEdit>(f, "sComentario");
  auto* b = Control<TKestrovaLiteMaterialSpinEdit>(f, "iOrden");
  auto* l = Control<QLabel>(f, "lbl");
  auto* c = Control<TKestrovaLiteMaterialFloatSpinEdit>(f, "rImporte");
  ASSERT_TRUE(a && b && l && c);
  EXPECT_EQ(a->Texto(), "A");
  EXPECT_LT(a->y(), b->y());
  EXPECT_LT(b->y(), l->y());
  EXPECT_LT(l->y(), c->y());
  a->Edit->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), b->Edit);
  // The label lies between the two number entries but takes no focus, so this Tab goes from iOrden
  // straight to rImporte.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c->Edit);
}

TEST_F(DynForm2, UnAltaEscribeCadaItemYUnChequeoFallidoNoDejaFila) {
  struct Caso {
    const char* nombre;
    const char* comentario;   // typed in the required text "Comentario"
    const char* importe;      // typed in the decimal "Importe" (field iChico: at most 32767)
    const char* orden;        // typed in the integer "Orden"
    bool ordenRequerido;
    std::string mensaje;      // of the failed save, "" when it posts
  };
  const std::string conversion =
      "Error al convertir el valor numérico en el campo \"Importe\". Por favor, use \",\" como separador decimal "
      "según su configuración regional.";
  // 40000 is a valid number but exceeds the 32767 a Smallint holds, so it gives the conversion
  // message. "12.5" fails because the es_AR locale uses a comma as the decimal separator. An
  // integer of 0 counts as missing only when the item is required, and "-5" is read as 0, so it
  // posts in the last case, where the item is not required.
  const Caso casos[] = {
      {"todo bien", "Sin sal", "12", "3", true, ""},
      {"texto requerido vacío", "", "12", "3", true, "El campo \"Comentario\" es requerido."},
      {"número que el campo no guarda", "Sin sal", "40000", "3", true, conversion},
      {"pegado con punto bajo la coma", "Sin sal", "12.5", "3", true, conversion},
      {"entero requerido en cero", "Sin sal", "12", "0", true, "El campo \"Orden\" es requerido."},
      {"entero no requerido en cero", "Sin sal", "12", "0", false, ""},
      {"negativo leído como cero", "Sin sal", "12", "-5", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Set before the form is built and kept for the whole case, because the decimal separator
    // depends on it; the object lives until the end of the iteration.
    LocaleDelPrograma locale("es_AR.UTF-8");
    ASSERT_TRUE(locale.Disponible);
    // The table is shared by all the cases, so it is emptied for the row counts below to speak of
    // this case alone.
    t.EmptyDataSet();
    TfrmDynForm2 f;
    // For the id item the first argument is the value to store, not a caption: "nuevo-id" must end
    // up in the field.
    f.AgregarItem(new TDynFormItem("nuevo-id", "id", 0, false, true));
    f.AgregarItem(new TDynFormItem("Comentario", "sComentario", 2, true, true));
    f.AgregarItem(new TDynFormItem("Importe", "iChico", 4, true, true));
    f.AgregarItem(new TDynFormItem("Orden", "iOrden", 3, c.ordenRequerido, true));
    f.AgregarItem(new TDynFormItem("Tipo", "sTipo", 5, true, true, 1));
    f.Construir("Comentario", &t, 1);
    f.show();
    // setText puts the text in without key events, as a paste would, so the check made on saving
    // is tested even for text that typing might not allow.
    Control<TKestrovaLiteMaterialEdit>(f, "sComentario")->Edit->setText(c.comentario);
    Control<TKestrovaLiteMaterialFloatSpinEdit>(f, "iChico")->Edit->setText(c.importe);
    Control<TKestrovaLiteMaterialSpinEdit>(f, "iOrden")->Edit->setText(c.orden);
    Control<TKestrovaLiteComboBox>(f, "sTipo")->AddItem("t1", "Mostrador");
    Control<TKestrovaLiteComboBox>(f, "sTipo")->setCurrentIndex(-1);
    EXPECT_EQ(Guardar(f), c.mensaje);
    // Holds for both outcomes: a failed check must also leave the insert state, so no half-made
    // row stays pending.
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    if (!c.mensaje.empty()) {
      EXPECT_EQ(t.RecordCount(), 0);
      // After a failure the form stays open with what was typed, so the user can correct it and
      // save again.
      EXPECT_TRUE(f.isVisible());
      continue;
    }
    EXPECT_EQ(f.result(), mrOk);
    ASSERT_EQ(t.RecordCount(), 1);
    t.First();
    EXPECT_EQ(t.FieldByName("id").AsString(), "nuevo-id");
    EXPECT_EQ(t.FieldByName("sComentario").AsString(), "Sin sal");
    EXPECT_EQ(t.FieldByName("iChico").AsInteger(), 12);
    // For "-5" atoi gives -5 and max turns it into 0, the value the form is expected to store; "3"
    // stays 3.
    EXPECT_EQ(t.FieldByName("iOrden").AsInteger(), std::max(0, std::atoi(c.orden)));
    // A required combo without a selection does not stop the save.
    EXPECT_TRUE(t.FieldByName("sTipo").IsNull());
  }
}

// The form is built once and saved twice. The failed save abandons its insert, so the second one
// has to start a new insert by itself; the count of 1 shows that the first attempt left no row and
// that the retry added one.
TEST_F(DynForm2, UnGuardadoFallidoYCorregidoAgregaUnaSolaFila) {
  TfrmDynForm2 f;
  f.AgregarItem(new TDynFormItem("Comentario", "sComentario", 2, true, true));
  f.Construir("Comentario", &t, 1);
  f.show();
  EXPECT_EQ(Guardar(f), "El campo \"Comentario\" es requerido.");
  Control<TKestrovaLiteMaterialEdit>(f, "sComentario")->Edit->setText("Bien cocido");
  EXPECT_EQ(Guardar(f), "");
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("sComentario").AsString(), "Bien cocido");
}

TEST_F(DynForm2, UnAltaCanceladaNoDejaFila) {
  TfrmDynForm2 f;
  f.AgregarItem(new TDynFormItem("Comentario", "sComentario", 2, true, true));
  f.Construir("Comentario", &t, 1);
  // Has to be set up before exec, which blocks until the dialog is closed.
  AlAbrirseDialogo([](QDialog& d) { Tecla(d, Qt::Key_Escape); });
  EXPECT_EQ(f.exec(), mrCancel);
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
}

TEST_F(DynForm2, EnEdicionMuestraElRegistroYLoGuardaSinPerderDecimales) {
  struct Caso {
    TValor activo;   // bActivo stored
    bool marcado;    // the check box shown
  };
  // Only a capital "T" counts as checked; "t", "1" and null all show an unchecked box.
  const Caso casos[] = {
      {TValor::Texto("T"), true}, {TValor::Texto("t"), false}, {TValor::Texto("1"), false}, {TValor(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.activo.texto()));
    LocaleDelPrograma locale("es_AR.UTF-8");
    ASSERT_TRUE(locale.Disponible);
    t.EmptyDataSet();
    // The values follow the order of the AddFieldDef calls in SetUp: id, sComentario, iOrden,
    // rImporte, iChico, sTipo, bActivo, bFavorito.
    t.AppendRecord({TValor::Texto("id1"), TValor::Texto("Viejo"), TValor::Entero(7), TValor::Real(12.3456),
                    TValor::Entero(1), TValor::Texto("t0"), c.activo, TValor::Texto("F")});
    // Construir with 0 edits the current record, so the table must be on the row before the form
    // is built.
    t.First();
    TfrmDynForm2 f;
    f.AgregarItem(new TDynFormItem("Comentario", "sComentario", 2, true, true));
    // The last false makes this control hidden.
    f.AgregarItem(new TDynFormItem("Orden", "iOrden", 3, false, false));
    f.AgregarItem(new TDynFormItem("Importe", "rImporte", 4, true, true));
    f.AgregarItem(new TDynFormItem("Activo", "bActivo", 6, false, true));
    // For bFavorito the first argument is the state of the switch: "T" shows it checked although
    // the record holds "F", and "T" is what gets saved.
    f.AgregarItem(new TDynFormItem("T", "bFavorito", 7, false, true));
    f.AgregarItem(new TDynFormItem("Tipo", "sTipo", 5, false, true, 2));
    f.Construir("Editar", &t, 0);
    f.show();
    EXPECT_EQ(Control<TKestrovaLiteMaterialEdit>(f, "sComentario")->Edit->text().toStdString(), "Viejo");
    // All four decimals must be shown, because the save reads this entry back: rounding to 12,35
    // here would change the stored 12.3456 without the user touching it.
    EXPECT_EQ(Control<TKestrovaLiteMaterialFloatSpinEdit>(f, "rImporte")->Edit->text().toStdString(), "12,3456");
    EXPECT_EQ(Control<QCheckBox>(f, "bActivo")->isChecked(), c.marcado);
    EXPECT_TRUE(f.swFavorito->isVisible());
    EXPECT_TRUE(f.swFavorito->isChecked());
    // A hidden control is built, filled by the caller and saved.
    auto* orden = Control<TKestrovaLiteMaterialSpinEdit>(f, "iOrden");
    ASSERT_NE(orden, nullptr);
    EXPECT_FALSE(orden->isVisible());
    orden->EditNumero()->SetValue(42);
    // The form builds the combo without these entries; the caller adds them as key and text. Index
    // 1 is "Mesa", and since the item was made with mode 2, its key "t2" is stored in place of
    // "t0".
    auto* tipo = Control<TKestrovaLiteComboBox>(f, "sTipo");
    tipo->AddItem("t1", "Mostrador");
    tipo->AddItem("t2", "Mesa");
    tipo->setCurrentIndex(1);
    EXPECT_EQ(Guardar(f), "");
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("iOrden").AsInteger(), 42);
    EXPECT_DOUBLE_EQ(t.FieldByName("rImporte").AsFloat(), 12.3456);
    // An unchecked box writes "F", so a stored "t", "1" or null is normalized by the save.
    EXPECT_EQ(t.FieldByName("bActivo").AsString(), c.marcado ? "T" : "F");
    EXPECT_EQ(t.FieldByName("bFavorito").AsString(), "T");
    EXPECT_EQ(t.FieldByName("sTipo").AsString(), "t2");
  }
}

TEST_F(DynForm2, ElComboGuardaSuEntradaSegunSuModo) {
  struct Caso {
    int modo;
    const char* texto;
    std::string guardado;  // "" when the save is abandoned with an error
  };
  // The entry has the key "id-mesa" and the text of the case. Modes 0 and 1 store from the text
  // and mode 2 stores the key. Mode 0 is tried on the integer field iOrden: "15" converts, while
  // "Mesa" cannot, so that save must fail.
  const Caso casos[] = {{0, "15", "15"}, {1, "Mesa", "Mesa"}, {2, "Mesa", "id-mesa"}, {0, "Mesa", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    t.EmptyDataSet();
    TfrmDynForm2 f;
    f.AgregarItem(new TDynFormItem("Tipo", c.modo == 0 ? "iOrden" : "sTipo", 5, false, true, c.modo));
    f.Construir("Tipo", &t, 1);
    f.show();
    auto* combo = Control<TKestrovaLiteComboBox>(f, c.modo == 0 ? "iOrden" : "sTipo");
    combo->AddItem("id-mesa", c.texto);
    combo->setCurrentIndex(0);
    const std::string mensaje = Guardar(f);
    if (c.guardado.empty()) {
      // The error is told by the action wrapper; nothing is left behind.
      EXPECT_NE(mensaje, "");
      // The conversion fails after the insert has begun, so the insert must be cancelled for the
      // table to be empty and browsing again.
      EXPECT_EQ(t.RecordCount(), 0);
      EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
      continue;
    }
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName(c.modo == 0 ? "iOrden" : "sTipo").AsString(), c.guardado);
  }
}

}  // namespace
