// The comment catalogue and its picker, the deletion-reason picker, and the
// deleted order lines report: its period and seller filter, its reasons,
// the reason upkeep and the spreadsheet export read back with unzip.
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/screens/uComentarios.h"
#include "dialogs/screens/uEliminados.h"
#include "dialogs/screens/uMotivoEliminacion.h"
#include "dialogs/uConsultaEliminados.h"
#include "core/uFormatosFecha.h"
#include "platform/FechaHora.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "catalogue/screens/uDynForm.h"
#include "ui/uDynForm2.h"
#include "BaseDialogos.h"

namespace {

// The Completar helpers only register what to do when a dialog appears, so a test calls them
// before the action that opens it. The insert helpers write rows straight into the tables, which
// leaves ids and moments under the test's control.
class ComentariosMotivos : public BaseDialogos {
 protected:
  // Both values are spliced into the SQL as they come, so a single quote in them has to be doubled
  // by the caller. With borrado the row exists but carries a DeletedOn, which takes it out of the
  // picker.
  void Comentario(const std::string& id, const std::string& texto, bool borrado = false) {
    Sql("INSERT INTO Comentarios (id, sComentario, DeletedOn) VALUES ('" + id + "', '" + texto + "', " +
                        (borrado ? "'2026-01-01T00:00:00.000Z'" : "NULL") + ")");
  }
  // A removed line at a UTC moment.
  void Eliminado(const std::string& id, const std::string& motivo, const std::string& vendedor,
                 const std::string& momentoUTC, const std::string& linea = "1 x MILANESA") {
    // Table 4 and the operator 'cajero' are fixed here because the report test reads them back.
    // The quote rule of Comentario holds here too.
    Sql("INSERT INTO PedidosItemsEliminados (id, idMotivo, sOperador, sVendedor, iMesa, fEliminacion, sLinea) "
        "VALUES ('" + id + "', '" + motivo + "', 'cajero', '" + vendedor + "', 4, '" + momentoUTC + "', '" + linea +
        "')");
  }
  // Reasons are looked up by their text, since the tests do not know the ids of the rows they
  // start with.
  std::string IdMotivo(const std::string& texto) {
    return Valor("SELECT id FROM MotivosEliminacion WHERE sMotivo = '" + texto + "'");
  }
  // The dynamic form on top: its text edit gets `texto`, then GUARDAR.
  static void CompletarDynForm(const std::string& texto) {
    // The text is captured by value because the lambda runs after this helper has returned.
    AlAbrirseDialogoDe<TfrmDynForm2>([texto](TfrmDynForm2& f) {
      // Each line edit found in the form receives the same text, so this suits a form that asks
      // for one value.
      for (QLineEdit* e : f.findChildren<QLineEdit*>()) e->setText(QString::fromStdString(texto));
      QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    });
  }
  // The record editor of a reason on top: its reason edit gets `texto`,
  // then GUARDAR.
  static void CompletarMotivo(const std::string& texto) {
    AlAbrirseDialogoDe<TfrmDynForm>([texto](TfrmDynForm& f) {
      // The cast gives null when the name is unknown or belongs to another kind of control, and
      // the next check stops before it is used.
      auto* motivo = qobject_cast<QLineEdit*>(f.Control("edtsmotivo"));
      // A fatal assertion leaves only this lambda, not the test that registered it.
      ASSERT_NE(motivo, nullptr);
      motivo->setText(QString::fromStdString(texto));
      QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    });
  }
  // Walks the table from its first row and leaves the cursor at the end, so a caller that needs a
  // current row must position it again.
  static std::vector<std::string> Columna(TkbmMemTable& t, const char* campo) {
    std::vector<std::string> v;
    for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName(campo).AsString());
    return v;
  }
};

TEST_F(ComentariosMotivos, PickerAgregaElComentarioElegido) {
  Comentario("k1", "sin sal");
  Comentario("k2", "bien cocido");
  Comentario("k3", "borrado", true);
  // What the order-line dialog does with the choice: ", " after a text.
  std::string linea = "sin sal";
  // Registered before ElegirComentario, which does not return until the dialog closes.
  AlAbrirseDialogoDe<TfrmComentarios>([](TfrmComentarios& f) {
    // Three rows were inserted, but k3 has a DeletedOn, so two are offered.
    EXPECT_EQ(f.Comentarios.RecordCount(), 2);
    // One step down from the starting row "sin sal" reaches "bien cocido".
    QTest::keyClick(f.ProductosGrid, Qt::Key_Down);
    QTest::keyClick(f.ProductosGrid, Qt::Key_Return);
  });
  std::string elegido;
  ASSERT_TRUE(ElegirComentario(elegido));
  EXPECT_EQ(elegido, "bien cocido");
  linea += ", " + elegido;
  EXPECT_EQ(linea, "sin sal, bien cocido");
  // Esc: nothing chosen.
  AlAbrirseDialogoDe<TfrmComentarios>([](TfrmComentarios& f) { QTest::keyClick(f.ProductosGrid, Qt::Key_Escape); });
  // The variable starts with a text so that a cancelled choice can be seen to leave it untouched,
  // not merely empty.
  std::string nada = "previo";
  EXPECT_FALSE(ElegirComentario(nada));
  EXPECT_EQ(nada, "previo");
}

TEST_F(ComentariosMotivos, AltaYEdicionDeComentarios) {
  TfrmComentarios f;
  f.show();
  // Edit on an empty list does nothing.
  f.sbEditarPromocionClick();
  EXPECT_EQ(Valor("SELECT count(*) FROM Comentarios"), "0");
  // An empty text is refused by the dynamic form; cancel leaves the list.
  AlAbrirseDialogoDe<TfrmDynForm2>([](TfrmDynForm2& f) {
    // Saving with the text still empty must keep the form open. The handler then has to cancel it
    // itself, or the call that opened it would never return.
    QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    f.done(mrCancel);
  });
  f.sbAgregarPromocionClick();
  EXPECT_TRUE(AlgunMensajeCon("El campo \"Comentario\" es requerido."));
  EXPECT_EQ(f.Comentarios.RecordCount(), 0);
  CompletarDynForm("sin sal");
  f.sbAgregarPromocionClick();
  // The three facts are joined into one text: the comment, an id of 36 characters (the length of a
  // hyphenated GUID, 32 digits and 4 hyphens) and an UpdatedOn that is still null.
  EXPECT_EQ(Valor("SELECT sComentario || '|' || length(id) || '|' || ifnull(UpdatedOn, 'pendiente') FROM Comentarios"),
            "sin sal|36|pendiente");
  EXPECT_EQ(f.Comentarios.RecordCount(), 1);
  CompletarDynForm("sin sal ni pimienta");
  f.sbEditarPromocionClick();
  // group_concat joins all the rows, so a single text proves that the edit changed the row instead
  // of adding a second one.
  EXPECT_EQ(Valor("SELECT group_concat(sComentario) FROM Comentarios"), "sin sal ni pimienta");
}

TEST_F(ComentariosMotivos, MotivoElegidoEnOrdenDeTabla) {
  std::string id;
  AlAbrirseDialogoDe<TfrmMotivoEliminacion>([](TfrmMotivoEliminacion& f) {
    std::vector<std::string> motivos;
    for (f.Motivos.First(); !f.Motivos.Eof(); f.Motivos.Next())
      motivos.push_back(f.Motivos.FieldByName("sMotivo").AsString());
    EXPECT_EQ(motivos, (std::vector<std::string>{"ANULACION", "DEMORADO", "ERROR DE INGRESO", "FALTA COCCION",
                                                  "NO HABIA", "PLATO FRIO"}));
    // The loop above left the table at its end. Going back to the first row makes the five steps
    // down land on the sixth reason, PLATO FRIO.
    f.Motivos.First();
    for (int i = 0; i < 5; ++i) QTest::keyClick(f.ProductosGrid, Qt::Key_Down);
    QTest::keyClick(f.ProductosGrid, Qt::Key_Return);
  });
  EXPECT_EQ(ElegirMotivoEliminacion(id), mrOk);
  EXPECT_EQ(id, IdMotivo("PLATO FRIO"));
  AlAbrirseDialogoDe<TfrmMotivoEliminacion>([](TfrmMotivoEliminacion& f) { f.actCancelar->trigger(); });
  EXPECT_EQ(ElegirMotivoEliminacion(id), mrCancel);
}

TEST_F(ComentariosMotivos, PeriodoYVendedorDelReporte) {
  const std::string frio = IdMotivo("PLATO FRIO");
  // 19/12/2026 00:00:00 and 23:59:59.950 local (UTC-3), and the days around.
  Eliminado("e1", frio, "Ana", "2026-12-19T03:00:00.000Z");
  // The doubled quote is SQL escaping; the stored seller is Juan O'Neil.
  Eliminado("e2", frio, "Juan O''Neil", "2026-12-20T02:59:59.950Z");
  // One millisecond before the day starts: 02:59:59.999 UTC is 23:59:59.999 on the 18th in local
  // time.
  Eliminado("e3", frio, "Ana", "2026-12-19T02:59:59.999Z");
  // Midnight of the 20th in local time, so the end of the period must leave it out.
  Eliminado("e4", frio, "Ana", "2026-12-20T03:00:00.000Z");
  // This line falls at 09:00 local time, inside the day, yet no case expects it: a line whose
  // reason has no row is not listed.
  Eliminado("e5", "motivo-que-no-existe", "Ana", "2026-12-19T12:00:00.000Z");
  Eliminado("e6", frio, "50%_off", "2026-12-19T13:00:00.000Z");
  // The line stays in the expected results at 10:00:00, so a DeletedOn on the removed line itself
  // does not hide it.
  Sql("UPDATE PedidosItemsEliminados SET DeletedOn = '2026-12-19T14:00:00.000Z' WHERE id = 'e6'");
  const TDateTime dia = CodificarFechaHora(2026, 12, 19);
  struct Caso {
    const char* nombre;
    TDateTime desde, hasta;
    std::string vendedor;
    std::vector<std::string> fechas;
  };
  // Equal dates cover the whole day and an inverted period gives no rows. The seller matches as a
  // part of the name, without regard to case: "ana" finds Ana and "o'n" finds Juan O'Neil. If "%_"
  // worked as a pattern it would match every seller, but only "50%_off" is expected.
  const Caso casos[] = {
      {"un día entero", dia, dia, "", {"19/12/2026 00:00:00", "19/12/2026 10:00:00", "19/12/2026 23:59:59"}},
      {"hasta antes de desde", dia, dia - 1, "", {}},
      {"un vendedor", dia, dia, "ana", {"19/12/2026 00:00:00"}},
      {"una comilla, literal", dia, dia, "o'n", {"19/12/2026 23:59:59"}},
      {"comodines, literales", dia, dia, "%_", {"19/12/2026 10:00:00"}},
  };
  for (const Caso& k : casos) {
    TkbmMemTable t;
    CargarEliminados(k.desde, k.hasta, k.vendedor, t);
    EXPECT_EQ(Columna(t, "fEliminacion"), k.fechas) << k.nombre;
  }
  TkbmMemTable t;
  CargarEliminados(dia, dia, "", t);
  // Rows come in time order, so the first one is e1.
  t.First();
  EXPECT_EQ(t.FieldByName("sMotivo").AsString(), "PLATO FRIO");
  EXPECT_EQ(t.FieldByName("iMesa").AsString(), "4");
  EXPECT_EQ(t.FieldByName("sOperador").AsString(), "cajero");
}

TEST_F(ComentariosMotivos, ReporteExportaYMantieneMotivos) {
  // Stamped with the present moment so that it falls in the period the report opens with.
  Eliminado("e1", IdMotivo("DEMORADO"), "Ana", FechaAISO(Now()), "2 x PAPAS");
  TfrmEliminados f;
  f.show();
  // On this form Motivos holds the deleted lines, while the reasons are in the combo.
  ASSERT_EQ(f.Motivos.RecordCount(), 1);
  // The combo is sorted by text.
  ASSERT_EQ(f.cbFamilias->count(), 6);
  EXPECT_EQ(f.cbFamilias->itemText(0).toStdString(), "ANULACION");
  // Typing a seller narrows the list at each key.
  QTest::keyClicks(f.edtFiltro->Edit, "Z");
  EXPECT_EQ(f.Motivos.RecordCount(), 0);
  f.edtFiltro->Edit->clear();
  EXPECT_EQ(f.Motivos.RecordCount(), 1);

  const std::string archivo = CarpetaDePrueba() + "/eliminados";
  AlAbrirseDialogoDe<QFileDialog>([](QFileDialog& d) {
    d.setDirectory(QString::fromStdString(CarpetaDePrueba()));
    // This is the object name of the name entry in Qt's own file dialog; a native dialog would not
    // have it.
    auto* nombre = d.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nombre, nullptr);
    nombre->setText("eliminados");
    // QFileDialog makes done() protected, so it is called through QDialog, where it is public. The
    // call is virtual and still reaches the file dialog's version.
    static_cast<QDialog&>(d).done(QDialog::Accepted);
  });
  f.bbtnExportarClick();
  // The lambda returns a value, so it can use EXPECT but not ASSERT, which needs a void function.
  const std::string hoja = [&] {
    std::string salida;
    // The save dialog adds the default ".xlsx".
    EXPECT_TRUE(std::filesystem::exists(archivo + ".xlsx"));
    // With -p, unzip writes the contents of all the entries to its output, so hoja is the text of
    // the whole workbook. If the command cannot run, hoja stays empty and the searches below fail.
    if (FILE* p = ::popen(("unzip -p '" + archivo + ".xlsx'").c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) salida.append(buf, n);
      ::pclose(p);
    }
    return salida;
  }();
  for (const char* c : kColumnasEliminados) EXPECT_NE(hoja.find(c), std::string::npos) << c << " en " << hoja;
  EXPECT_NE(hoja.find("2 x PAPAS"), std::string::npos);

  // A new reason and an edited one, written locally and waiting for upload.
  CompletarMotivo("SE CAYO");
  f.btnNewFamiliaClick();
  EXPECT_EQ(Valor("SELECT length(id) || '|' || ifnull(UpdatedOn, 'pendiente') FROM MotivosEliminacion "
                  "WHERE sMotivo = 'SE CAYO'"),
            "36|pendiente");
  EXPECT_EQ(f.cbFamilias->count(), 7);
  // The edit button works on the reason selected in the combo, so DEMORADO is selected first.
  f.cbFamilias->setCurrentIndex(f.cbFamilias->findText("DEMORADO"));
  CompletarMotivo("MUY DEMORADO");
  f.btnEditFamiliaClick();
  EXPECT_EQ(Valor("SELECT sMotivo FROM MotivosEliminacion WHERE id = '" + IdMotivo("MUY DEMORADO") + "'"),
            "MUY DEMORADO");
  f.Motivos.First();
  // The removed line stores the reason's id and not its text, so it shows the new wording once the
  // report has reloaded.
  EXPECT_EQ(f.Motivos.FieldByName("sMotivo").AsString(), "MUY DEMORADO");
  // The footer's only button closes the report as a cancel.
  EXPECT_FALSE(f.Footer->Cancelar->isVisible());
  QTest::mouseClick(f.Footer->Guardar, Qt::LeftButton);
  EXPECT_EQ(f.result(), mrCancel);
}

}  // namespace
