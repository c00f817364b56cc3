// The button panel's editors: the button editor (choosers per kind,
// captions it proposes, search, shortcut choices, what OK and Esc leave on
// the button) and the tab editor (adding, deleting with the buttons kept
// reachable, renaming).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uEditarBotonPanelPersonalizable.h"
#include "ui/uEditarTabsPanelInteligente.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

// Whole-number columns are named "i" and a capital (iCuota); the rest are texts.
bool EsEntero(const std::string& campo) {
  // The size check keeps campo[1] in range, and the cast is needed because std::isupper is
  // undefined for a negative char. "iCuota" counts as a whole number; "id" does not, since its
  // second letter is lower case.
  return campo.size() > 1 && campo[0] == 'i' && std::isupper((unsigned char)campo[1]);
}

// Each test builds an editor with Editor(), drives its widgets directly or through a dialog
// script, and then reads the button or panel it was opened on. app_ is a member, so the
// application exists before SetUp loads the theme and outlives TearDown.
class Editores : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    std::filesystem::create_directories(ObtenerDirectorioApp());
  }
  void TearDown() override {
    // Runs pending deleteLater calls now, while the application and the theme still exist. No
    // event loop runs between here and the end of the test that would do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TKestrovaTheme::Liberar();
  }

  // An in-memory table with text columns and rows.
  static void Llenar(TkbmMemTable& t, const std::vector<std::string>& campos,
                     const std::vector<std::vector<std::string>>& filas) {
    // The column type comes from the name, and the value type below comes from the same check, so
    // the two cannot disagree.
    for (const auto& c : campos) t.AddFieldDef(c, EsEntero(c) ? TFieldType::ftInteger : TFieldType::ftString, 100);
    t.CreateTable();
    for (const auto& f : filas) {
      std::vector<TValor> v;
      // Cells of "i" columns must hold a number, because std::stoi throws on other text. A row may
      // be no longer than campos, which is indexed with the same i.
      for (size_t i = 0; i < f.size(); ++i)
        v.push_back(EsEntero(campos[i]) ? TValor::Entero(std::stoi(f[i])) : TValor::Texto(f[i]));
      t.AppendRecord(v);
    }
    t.First();
  }

  // An editor on a button, with its tables filled by hand.
  TfrmEditarBotonPanelPersonalizable* Editor(TBCButtonBase* boton) {
    // The editor is returned unshown, with its button set and its tables filled, so a test can
    // still prepare things before show() or exec(). It has no parent, and the tests close it with
    // done() or through exec().
    auto* f = new TfrmEditarBotonPanelPersonalizable;
    f->Boton = boton;
    // The rows differ in type and in the active flag so that the filters give different sets. By
    // kind, the products are p1, p2 and p3; by the word "pan", five rows match and "Leche Entera"
    // is the one left out.
    Llenar(f->Productos, {"id", "sCodProducto", "sNombre", "sTipoProducto", "bActivo"},
           {{"p1", "1", "Pan Lactal", "P", "T"},
            {"p2", "2", "Pan Rallado", "P", "T"},
            {"p3", "3", "Leche Entera", "P", "T"},
            {"r1", "4", "Panadería", "U", "T"},
            {"i1", "5", "Insumo Pan", "I", "T"},
            {"p4", "6", "Pan Viejo", "P", "F"}});
    Llenar(f->Clientes, {"id", "sCodCliente", "sRazonSocial", "sDomicilio", "sTelefono"},
           {{"c1", "1", "Almacén Sur", "Calle 1", "123"}});
    Llenar(f->Familias, {"id", "sFamilia"}, {{"f1", "Bebidas"}, {"f2", "Panificados"}});
    // The two rows differ in the sign of iSumaResta, which is what lets kinds 4 and 5 propose
    // different captions from the same table.
    Llenar(f->TiposMovCaja, {"id", "sTipoMovCaja", "iTipo", "iSumaResta", "bActivo"},
           {{"m1", "Aporte", "0", "1", "T"}, {"m2", "Retiro", "0", "-1", "T"}});
    Llenar(f->Tarjetas, {"id", "sDescripcion", "iCuota"}, {{"t1", "Visa", "3"}, {"t2", "Mastercard Gold Plus", "3"}});
    return f;
  }

  // Walks the table under whatever filter is in force, so the result is what the grid can show, in
  // table order. It leaves the cursor at the end, so a caller that needs a current row must move
  // it again.
  static std::vector<std::string> Visibles(TkbmMemTable& t, const char* campo) {
    std::vector<std::string> r;
    for (t.First(); !t.Eof(); t.Next()) r.push_back(t.FieldByName(campo).AsString());
    return r;
  }

  AplicacionPrueba<QApplication> app_;
};

// The text always fills 17 characters, with the instalments at the right end. For 3, the ending "
// - 3" takes 4 and leaves 13 for "Mastercard Go"; for 12, the ending takes 5 and leaves 12,
// "Mastercard G". Shorter names are padded with spaces.
TEST_F(Editores, TextoDeTarjeta) {
  struct Caso {
    const char* descripcion;
    int cuotas;
    const char* texto;
  };
  const Caso casos[] = {
      {"Visa", 3, "Visa          - 3"},
      {"Mastercard Gold Plus", 3, "Mastercard Go - 3"},
      {"Mastercard Gold Plus", 12, "Mastercard G - 12"},
      {"", 0, "              - 0"},
  };
  for (const Caso& c : casos) {
    const std::string t = TfrmEditarBotonPanelPersonalizable::AjustarTextoTarjeta(c.descripcion, c.cuotas);
    EXPECT_EQ(t, c.texto) << c.descripcion;
    EXPECT_EQ(t.size(), 17u) << c.descripcion;
  }
}

// Each word becomes its own LIKE condition joined by AND, so word order does not matter. Extra
// blanks yield no condition, and a quote is doubled so that "d'or" stays inside the quoted text.
TEST_F(Editores, FiltroDeBusqueda) {
  struct Caso {
    const char* texto;
    const char* filtro;
  };
  const Caso casos[] = {
      {"", ""},
      {"   ", ""},
      {"pan", "(sNombre LIKE '*pan*')"},
      {" pan  lac ", "(sNombre LIKE '*pan*') AND (sNombre LIKE '*lac*')"},
      {"d'or", "(sNombre LIKE '*d''or*')"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TfrmEditarBotonPanelPersonalizable::FiltroBusqueda("sNombre", c.texto), c.filtro) << c.texto;
}

TEST_F(Editores, CadaTipoMuestraSuSelectorYProponeSuTexto) {
  TBCMDButtonPanel boton;
  auto* f = Editor(&boton);
  f->show();
  struct Caso {
    int tipo;
    QWidget* selector;
    const char* texto;
    bool valor;
  };
  // The kind is also the index in cbListaAcciones. A null selector means that no grid may be on
  // show, and a null text means that the caption is not checked. Some kinds share a grid: 0 and 3
  // use the products, 4 and 5 the cash movements.
  const Caso casos[] = {
      {0, f->ProductosGrid, "Pan Lactal", false},
      {1, f->ClienteGrid, "Almacén Sur", false},
      {2, f->FamiliaGrid, "Bebidas", false},
      {3, f->ProductosGrid, "Panadería", false},
      {4, f->TiposMovCajaGrid, "Aporte", false},
      {5, f->TiposMovCajaGrid, "Retiro", false},
      {6, nullptr, "Descuento", true},
      {7, f->lbListas, nullptr, false},
      {8, nullptr, "EFECTIVO", false},
      {9, f->TarjetasGrid, "Visa          - 3", false},
      {10, nullptr, "CHEQUE", false},
      {11, nullptr, "TRANSFERENCIA", false},
  };
  // One editor goes through the kinds in turn, so every step must also undo the previous kind's
  // filter, page and enabled state.
  for (const Caso& c : casos) {
    f->cbListaAcciones->setCurrentIndex(c.tipo);
    if (c.selector) {
      EXPECT_EQ(f->Selectores->currentWidget(), c.selector) << c.tipo;
    } else {
      EXPECT_FALSE(f->Selectores->currentWidget()->inherits("QTableView")) << c.tipo;
    }
    if (c.texto) {
      EXPECT_EQ(f->edTexto->text().toStdString(), c.texto) << c.tipo;
    }
    EXPECT_EQ(f->sedValor->isEnabled(), c.valor) << c.tipo;
  }
  // Products show without insumos, rubros and inactive ones; rubros alone.
  f->cbListaAcciones->setCurrentIndex(0);
  // r1 is left out by its type "U", i1 by its type "I", and p4 by its active flag "F".
  EXPECT_EQ(Visibles(f->Productos, "id"), (std::vector<std::string>{"p1", "p2", "p3"}));
  f->cbListaAcciones->setCurrentIndex(3);
  EXPECT_EQ(Visibles(f->Productos, "id"), (std::vector<std::string>{"r1"}));
  f->done(mrCancel);
}

TEST_F(Editores, DescuentoConValor) {
  TBCMDButtonPanel boton;
  auto* f = Editor(&boton);
  f->show();
  f->cbListaAcciones->setCurrentIndex(6);
  f->sedValor->SetValue(15);
  EXPECT_EQ(f->edTexto->text(), "Descuento de 15%");
  // Other kinds leave the caption alone when the value changes.
  f->cbListaAcciones->setCurrentIndex(8);
  // The value control is disabled for this kind, but SetValue still changes it from code, so the
  // caption must depend on the kind and not just on the value.
  f->sedValor->SetValue(20);
  EXPECT_EQ(f->edTexto->text(), "EFECTIVO");
  f->done(mrCancel);
}

TEST_F(Editores, BuscarFiltraPorTodasLasPalabrasYVaciarMuestraTodo) {
  TBCMDButtonPanel boton;
  auto* f = Editor(&boton);
  f->show();
  f->cbListaAcciones->setCurrentIndex(0);
  // Both words must occur, in either case: "Pan Lactal" has them, while "Pan Rallado" lacks "lac".
  f->edBuscar->setText("pan LAC");
  EXPECT_EQ(Visibles(f->Productos, "id"), std::vector<std::string>{"p1"});
  f->edBuscar->setText("pan");
  // A search replaces the filter of the kind instead of narrowing it, so the rubro r1, the insumo
  // i1 and the inactive p4 appear although kind 0 hides them.
  EXPECT_EQ(Visibles(f->Productos, "id"), (std::vector<std::string>{"p1", "p2", "r1", "i1", "p4"}));
  f->edBuscar->setText("");
  // Clearing the search drops the filter altogether: six rows, not the three that kind 0 showed at
  // first.
  EXPECT_EQ(Visibles(f->Productos, "id").size(), 6u);
  f->cbListaAcciones->setCurrentIndex(9);
  f->edBuscar->setText("visa");
  EXPECT_EQ(Visibles(f->Tarjetas, "id"), std::vector<std::string>{"t1"});
  f->done(mrCancel);
}

TEST_F(Editores, OKDejaLoEditadoEnElBotonYEscNo) {
  TPanelPersonalizable panel;
  QWidget host;
  panel.ListaAcciones = &host;
  auto* otro = panel.AgregarBoton(panel.Area, "otro", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "Ctrl+2", true);
  ASSERT_NE(otro, nullptr);
  // The hint "p2" is the id of the second product row, which the editor has to find again when it
  // opens.
  auto* boton = panel.AgregarBoton(panel.Area, "Pan", 0, "p2", 96, 0, 0, 96, 60, Qt::red, 0, "Ctrl+5", true);

  // Esc: nothing changes.
  auto* f = Editor(boton);
  // The script has to be registered before exec(), which blocks until the dialog closes. It
  // changes the kind first so that Esc has an edit to discard.
  AlAbrirseDialogo([](QDialog& d) {
    auto& e = static_cast<TfrmEditarBotonPanelPersonalizable&>(d);
    e.cbListaAcciones->setCurrentIndex(8);
    Tecla(d, Qt::Key_Escape);
  });
  EXPECT_EQ(f->exec(), mrCancel);
  EXPECT_EQ(boton->Caption(), "Pan");
  EXPECT_EQ(Tag(boton), 0);
  EXPECT_EQ(boton->Hint, "p2");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Opening shows the button's row, its shortcut and the free shortcuts.
  f = Editor(boton);
  std::vector<std::string> atajos;
  AlAbrirseDialogo([&](QDialog& d) {
    auto& e = static_cast<TfrmEditarBotonPanelPersonalizable&>(d);
    for (int i = 0; i < e.cbAccesoRapido->count(); ++i) atajos.push_back(e.cbAccesoRapido->itemText(i).toStdString());
    // Llenar left the table on p1, so being on p2 shows that opening moved it to the button's
    // hint.
    EXPECT_EQ(e.Productos.FieldByName("id").AsString(), "p2");
    EXPECT_EQ(e.cbAccesoRapido->currentText(), "Ctrl+5");
    e.cbListaAcciones->setCurrentIndex(9);
    // Moves both the table and the grid's selection to the second card, so that the record and the
    // highlighted row agree when F10 accepts.
    e.Tarjetas.Last();
    e.TarjetasGrid->selectRow(1);
    e.cbAccesoRapido->setCurrentIndex(e.cbAccesoRapido->findText("Ctrl+F4"));
    e.ColorButton1->SetButtonColor(QColor(1, 2, 3));
    Tecla(d, Qt::Key_F10);
  });
  EXPECT_EQ(f->exec(), mrOk);
  // Ctrl+2 and Ctrl+5 are taken; the button's own comes last.
  EXPECT_EQ(atajos.size(), 1u + 8 + 12 + 1);
  EXPECT_EQ(std::count(atajos.begin(), atajos.end(), "Ctrl+2"), 0) << "taken by another button";
  EXPECT_EQ(atajos.back(), "Ctrl+5");
  EXPECT_EQ(boton->Caption(), "Mastercard Go - 3");
  EXPECT_EQ(Tag(boton), 9);
  EXPECT_EQ(boton->Hint, "t2");
  // The value comes from the card's iCuota, the same 3 that ends the caption.
  EXPECT_EQ(boton->Value, 3);
  EXPECT_EQ(boton->ShortCutText, "Ctrl+F4");
  EXPECT_EQ(boton->Color, QColor(1, 2, 3));
  ASSERT_TRUE(boton->Accion);
  EXPECT_EQ(boton->Accion->shortcut(), QKeySequence("Ctrl+F4"));
  // The action holds its own Tag and Hint, so OK has to update them together with the button's.
  auto* accion = qobject_cast<TAccionBoton*>(boton->Accion.data());
  EXPECT_EQ(accion->Tag, 9);
  EXPECT_EQ(accion->Hint, "t2");
}

TEST_F(Editores, ListasDelArchivoDeListas) {
  // The account name is the prefix of the lists' file name. Account and file must be in place
  // before Editor(), because the list is already filled before show().
  CuentaActual = "empresa";
  EscribirArchivo(ObtenerDirectorioApp() + "empresa_listas.json", R"({"listas":["Ofertas", 7, "Bebidas"]})");
  TBCMDButtonPanel boton;
  auto* f = Editor(&boton);
  ASSERT_EQ(f->lbListas->Items->count(), 3);
  EXPECT_EQ(f->lbListas->Items->item(0)->text(), "Ofertas");
  // An entry that is not text keeps its place with an empty caption, so "Bebidas" stays at row 2.
  EXPECT_EQ(f->lbListas->Items->item(1)->text(), "");
  f->show();
  f->cbListaAcciones->setCurrentIndex(7);
  f->lbListas->Items->setCurrentRow(2);
  EXPECT_EQ(f->edTexto->text(), "Bebidas");
  f->done(mrOk);
  EXPECT_EQ(boton.Hint, "");
  EXPECT_EQ(Tag(&boton), 7);
  // CuentaActual is global, so it is emptied again for the tests that follow.
  CuentaActual = "";
}

TEST_F(Editores, PestaniasAgregarEliminarYRenombrar) {
  TPanelPersonalizable panel;
  panel.SetTabs({"Uno", "Dos", "Tres"});
  TfrmEditarTabsPanelInteligente f;
  f.Pestanias = &panel;
  f.show();
  ASSERT_EQ(f.ListBox1->count(), 3);
  // The new name takes its number from the count after adding: three tabs give "Nueva Pestaña 4",
  // at index 3.
  f.Button1->click();
  EXPECT_EQ(f.ListBox1->item(3)->text(), "Nueva Pestaña 4");
  // Renaming the selected entry.
  f.ListBox1->setCurrentRow(1);
  EXPECT_EQ(f.Edit1->text(), "Dos");
  f.Edit1->setText("Postres");
  EXPECT_EQ(f.ListBox1->item(1)->text(), "Postres");
  // An empty box does not rename: the entry keeps its last non-empty name, so a tab cannot lose
  // its caption halfway through an edit.
  f.Edit1->setText("");
  EXPECT_EQ(f.ListBox1->item(1)->text(), "Postres");
  // The box is empty at this point, so the 25 typed characters are cut to the first 17, "Un nombre
  // largo d".
  QTest::keyClicks(f.Edit1, "Un nombre largo de veinte");
  EXPECT_EQ(f.Edit1->text().size(), 17);
  f.actOKExecute();
  EXPECT_EQ(panel.Tabs().size(), 4);
  EXPECT_EQ(panel.Tabs()[1].size(), 17);
  EXPECT_EQ(f.result(), mrOk);
}

TEST_F(Editores, EliminarUnaPestaniaNoDejaBotonesInalcanzables) {
  TPanelPersonalizable panel;
  panel.SetTabs({"A", "B", "C"});
  auto* enA = panel.AgregarBoton(panel.Area, "a", 0, "", 0, 0, 0, 96, 60, Qt::red, 0, "", true);
  auto* enB = panel.AgregarBoton(panel.Area, "b", 0, "", 96, 0, 0, 96, 60, Qt::red, 1, "", true);
  auto* enC = panel.AgregarMesa(panel.Area, "5", 5, "", 192, 0, 96, 60, false, false, 2);
  TfrmEditarTabsPanelInteligente f;
  f.Pestanias = &panel;
  f.show();
  // "Eliminar" deletes the selection; a single remaining tab stays.
  f.ListBox1->item(0)->setSelected(true);
  f.Button2->click();
  EXPECT_EQ(f.ListBox1->count(), 2);
  f.actOKExecute();
  EXPECT_EQ(panel.Tabs(), (QStringList{"B", "C"}));
  // Deleting index 0 of three maps tab 0 to 0, 1 to 0 and 2 to 1. Without the shift, enC would
  // stay on index 2 of a panel that has just two tabs and could not be reached.
  EXPECT_EQ(enA->Tab(), 0) << "a deleted tab's buttons go to the first tab";
  EXPECT_EQ(enB->Tab(), 0);
  EXPECT_EQ(enC->Tab(), 1) << "later tabs' buttons follow their tab";
  panel.SetTabActiva(1);
  // isHidden() is used because the panel itself is never shown here, so isVisible() would be false
  // for every button.
  EXPECT_FALSE(enC->isHidden());

  TfrmEditarTabsPanelInteligente g;
  g.Pestanias = &panel;
  g.show();
  // With everything selected, the deletion still leaves one entry; the second round tries the same
  // on a list that is already down to one.
  g.ListBox1->selectAll();
  g.Button2->click();
  EXPECT_EQ(g.ListBox1->count(), 1);
  g.ListBox1->selectAll();
  g.Button2->click();
  EXPECT_EQ(g.ListBox1->count(), 1);
  g.actCancelExecute();
  // The list was down to one entry, yet the panel keeps both tabs: deletions reach it on OK, not
  // while editing.
  EXPECT_EQ(panel.Tabs(), (QStringList{"B", "C"}));
}

}  // namespace
