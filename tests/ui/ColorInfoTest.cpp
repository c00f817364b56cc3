// The colour picker and the record information dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "ui/uColorPicker.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

class ColorInfo : public testing::Test {
 protected:
  void SetUp() override {
    CargarTema(nullptr, "Kestrova", "Claro", 100);
  }
  void TearDown() override { TKestrovaTheme::Liberar(); }
  AplicacionPrueba<QApplication> app_;
  // In a POSIX zone string a positive number lies west of Greenwich, so 3 means UTC-3. The string
  // carries its whole rule, with no daylight saving, so the dates expected below do not depend on
  // an installed zone database.
  ZonaHoraria huso_{"<-03>3"};  // the shop's clock, UTC-3
};

TEST_F(ColorInfo, ElSelectorDevuelveElColorElegidoOElDelLlamador) {
  struct Caso {
    const char* nombre;
    int muestra;  // swatch touched, -1 none
    Qt::Key tecla;
    int resultado;
    const char* color;
  };
  // A touched swatch goes into ColorHex at once and Esc does not undo it: "Cancelar" ends with the
  // colour of swatch 0. A caller that wants to keep its own colour has to look at the result of
  // exec().
  const Caso casos[] = {
      {"OK sin tocar", -1, Qt::Key_F10, mrOk, "#00AA11"},
      {"Indigo y OK", 3, Qt::Key_F10, mrOk, "#3F51B5"},
      {"Gris y Enter", 9, Qt::Key_Return, mrOk, "#9E9E9E"},
      {"Cancelar", 0, Qt::Key_Escape, mrCancel, "#F44336"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TfrmColorPicker f;
    f.ColorHex = "#00AA11";
    std::string actual;
    // Registered before exec(), which blocks until the dialog closes; the handler runs inside it,
    // and its key is what lets exec() return.
    AlAbrirseDialogo([&](QDialog&) {
      actual = f.Shape1->Color().name(QColor::HexRgb).toUpper().toStdString();
      if (c.muestra >= 0) QTest::mouseClick(f.Swatches[static_cast<size_t>(c.muestra)], Qt::LeftButton);
      Tecla(f, c.tecla);
    });
    EXPECT_EQ(f.exec(), c.resultado);
    EXPECT_EQ(actual, "#00AA11");
    EXPECT_EQ(f.ColorHex, c.color);
    EXPECT_EQ(f.windowTitle().toStdString(), "Color");
  }
}

TEST_F(ColorInfo, LaInformacionDelRegistroDiceQuienYCuandoEnHoraLocal) {
  struct Caso {
    const char* operador;
    const char* fecha;
    const char* creacion;
    const char* modificacion;
  };
  // 02:30 UTC less three hours is 23:30 of the day before, so the date changes with the time;
  // 03:05 just stays on its day, at 00:05. A blank operator drops the "por" part, and a missing
  // date drops the operator too.
  const Caso casos[] = {
      {"admin", "2024-01-02T02:30:00.000Z", "Creado 01/01/2024 a las 23:30 por admin",
       "Modificado 01/01/2024 a las 23:30 por admin"},
      {"admin", "2024-01-02T03:05:00.000Z", "Creado 02/01/2024 a las 00:05 por admin",
       "Modificado 02/01/2024 a las 00:05 por admin"},
      {"  ", "2024-06-15T15:00:00.000Z", "Creado 15/06/2024 a las 12:00", "Modificado 15/06/2024 a las 12:00"},
      {"admin", "", "Sin datos de creación", "Sin datos de modificación"},
      // A moment that does not read says so, never a date of 1899.
      {"admin", "ayer", "Sin datos de creación", "Sin datos de modificación"},
      {"admin", "2024-13-45T99:00:00Z", "Sin datos de creación", "Sin datos de modificación"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fecha);
    EXPECT_EQ(TextoCreacionRegistro(c.operador, c.fecha), c.creacion);
    EXPECT_EQ(TextoModificacionRegistro(c.operador, c.fecha), c.modificacion);
  }
}

TEST_F(ColorInfo, MostrarInfoRegistroEnseniaAmbasOracionesYCierraConCancelar) {
  std::string titulo, creacion, modificacion;
  // Starts as true so that the test fails if the handler never runs.
  bool guardarVisible = true;
  AlAbrirseDialogoDe<TfrmInfoUsuarios>([&](TfrmInfoUsuarios& f) {
    titulo = f.windowTitle().toStdString();
    creacion = f.Label1->text().toStdString();
    modificacion = f.Label2->text().toStdString();
    // True if either button shows, so the check below needs both hidden.
    guardarVisible = f.Footer->Guardar->isVisibleTo(&f) || f.Footer->Eliminar->isVisibleTo(&f);
    QTest::mouseClick(f.Footer->Cancelar, Qt::LeftButton);
  });
  // The two operators come first, then the two moments, creation before modification in both
  // pairs.
  MostrarInfoRegistro("admin", "", "2024-01-02T02:30:00.000Z", "");
  EXPECT_EQ(titulo, "INFORMACION DE MODIFICACIÓN");
  EXPECT_EQ(creacion, "Creado 01/01/2024 a las 23:30 por admin");
  EXPECT_EQ(modificacion, "Sin datos de modificación");
  EXPECT_FALSE(guardarVisible);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
